#pragma once
// One plug-in object as a host drives it, through its component, processor and controller
// interfaces only. The object is terminated (when initialised) and released when this goes.
#include "platform/vst3sdk/FUID.h"
#include "platform/vst3sdk/IAudioProcessor.h"
#include "platform/vst3sdk/IComponent.h"
#include "platform/vst3sdk/IEditController.h"
#include "platform/vst3sdk/IPluginFactory.h"
#include "platform/vst3sdk/InterfacePtr.h"

#include <memory>
#include <string>
#include <vector>

namespace corvelhost
{

struct BusDescription
{
  vst3::BusDirection direction = 0;
  int index = 0;
  vst3::BusInfo info{};
  std::string name;
  vst3::SpeakerArrangement arrangement = 0;
};

struct ParamDescription
{
  vst3::ParameterInfo info{};
  std::string title;
  std::string units;
  double minPlain = 0.0;
  double maxPlain = 0.0;
  double defaultPlain = 0.0;
  std::string defaultText;
  // For stepped parameters with few steps: the text of every step (normalised value, text).
  std::vector<std::pair<double, std::string>> stepTexts;
};

class PluginInstance
{
public:
  // Creates an object of the class through the factory, asking for its component interface.
  static std::unique_ptr<PluginInstance> Create(vst3::IPluginFactory* factory, const vst3::FUID& cid,
                                                std::string& error);
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  vst3::tresult Initialize(vst3::FUnknown* hostContext);
  vst3::tresult Terminate();
  bool IsInitialized() const { return mInitialized; }

  vst3::IComponent* Component() const { return mComponent.Get(); }
  vst3::IAudioProcessor* Processor() const { return mProcessor.Get(); }
  vst3::IEditController* Controller() const { return mController.Get(); }

  std::vector<BusDescription> DescribeBuses() const;
  // Step texts are listed for parameters of at most maxListedSteps steps.
  std::vector<ParamDescription> DescribeParameters(int maxListedSteps = 32) const;
  std::string ParamText(vst3::ParamID id, double normalized) const;
  // The parameter index whose title is name, or -1.
  int FindParameter(const std::string& name) const;

private:
  PluginInstance() = default;

  vst3::InterfacePtr<vst3::IComponent> mComponent;
  vst3::InterfacePtr<vst3::IAudioProcessor> mProcessor;
  vst3::InterfacePtr<vst3::IEditController> mController;
  bool mInitialized = false;
};

// "0x3 (L R)"-style text of an arrangement.
std::string ArrangementText(vst3::SpeakerArrangement arrangement);

} // namespace corvelhost
