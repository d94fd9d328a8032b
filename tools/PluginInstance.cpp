/*
 * Creates a plug-in object through its factory and wraps it. The component interface is requested
 * at creation, and the processor and controller are queried from that same object, so only
 * single-component plug-ins are accepted. The wrapper tracks whether initialize succeeded so that
 * its destructor terminates only then. The describe and lookup methods read buses and parameters
 * through those interfaces and turn UTF-16 names into UTF-8.
 */
#include "tools/PluginInstance.h"

#include "platform/vst3sdk/StringConvert.h"

#include <cinttypes>
#include <cstdio>

namespace corvelhost
{

std::unique_ptr<PluginInstance> PluginInstance::Create(vst3::IPluginFactory* factory, const vst3::FUID& cid,
                                                       std::string& error)
{
  void* obj = nullptr;
  const vst3::tresult result = factory->createInstance(cid.GetTuid(), vst3::IComponent::kIid.bytes, &obj);
  if (result != vst3::kResultOk || !obj)
  {
    error = "the factory did not create the component (result " + std::to_string(result) + ")";
    return nullptr;
  }
  std::unique_ptr<PluginInstance> instance(new PluginInstance());
  instance->mComponent = vst3::InterfacePtr<vst3::IComponent>::Adopt(static_cast<vst3::IComponent*>(obj));
  instance->mProcessor = vst3::InterfacePtr<vst3::IAudioProcessor>::Query(instance->mComponent.Get());
  instance->mController = vst3::InterfacePtr<vst3::IEditController>::Query(instance->mComponent.Get());
  // On this failure the wrapper is destroyed uninitialised, so it releases the interfaces without
  // calling terminate.
  if (!instance->mProcessor || !instance->mController)
  {
    error = "the component is not also audio processor and edit controller";
    return nullptr;
  }
  return instance;
}

PluginInstance::~PluginInstance()
{
  if (mInitialized) Terminate();
  // The queried interfaces are released before the component they came from.
  mController.Reset();
  mProcessor.Reset();
  mComponent.Reset();
}

vst3::tresult PluginInstance::Initialize(vst3::FUnknown* hostContext)
{
  const vst3::tresult result = mComponent->initialize(hostContext);
  // Any result other than kResultOk leaves the object counted as uninitialised, so the destructor
  // will not terminate it.
  mInitialized = result == vst3::kResultOk;
  return result;
}

vst3::tresult PluginInstance::Terminate()
{
  // The flag is cleared first, so the destructor does not terminate a second time even if
  // terminate fails.
  mInitialized = false;
  return mComponent->terminate();
}

std::vector<BusDescription> PluginInstance::DescribeBuses() const
{
  std::vector<BusDescription> buses;
  for (vst3::BusDirection dir : {vst3::kInput, vst3::kOutput})
  {
    const vst3::int32 count = mComponent->getBusCount(vst3::kAudio, dir);
    for (vst3::int32 i = 0; i < count; ++i)
    {
      BusDescription bus;
      bus.direction = dir;
      bus.index = i;
      // Buses whose info cannot be read are skipped, so bus.index keeps the plug-in's own index,
      // which can differ from the bus's position in the list.
      if (mComponent->getBusInfo(vst3::kAudio, dir, i, &bus.info) != vst3::kResultOk) continue;
      bus.name = vst3::Utf16ToUtf8(bus.info.name, 128);
      mProcessor->getBusArrangement(dir, i, &bus.arrangement);
      buses.push_back(bus);
    }
  }
  return buses;
}

std::string PluginInstance::ParamText(vst3::ParamID id, double normalized) const
{
  vst3::String128 text = {};
  // A failing call yields an empty text rather than an error.
  if (mController->getParamStringByValue(id, normalized, text) != vst3::kResultOk) return "";
  return vst3::Utf16ToUtf8(text, 128);
}

std::vector<ParamDescription> PluginInstance::DescribeParameters(int maxListedSteps) const
{
  std::vector<ParamDescription> params;
  const vst3::int32 count = mController->getParameterCount();
  for (vst3::int32 i = 0; i < count; ++i)
  {
    ParamDescription desc;
    if (mController->getParameterInfo(i, &desc.info) != vst3::kResultOk) continue;
    desc.title = vst3::Utf16ToUtf8(desc.info.title, 128);
    desc.units = vst3::Utf16ToUtf8(desc.info.units, 128);
    const vst3::ParamID id = desc.info.id;
    desc.minPlain = mController->normalizedParamToPlain(id, 0.0);
    desc.maxPlain = mController->normalizedParamToPlain(id, 1.0);
    desc.defaultPlain = mController->normalizedParamToPlain(id, desc.info.defaultNormalizedValue);
    desc.defaultText = ParamText(id, desc.info.defaultNormalizedValue);
    const int steps = desc.info.stepCount;
    // With 4 steps, the texts at 0, 0.25, 0.5, 0.75 and 1 are listed, which is steps + 1 in all.
    if (steps > 0 && steps <= maxListedSteps)
      for (int k = 0; k <= steps; ++k)
      {
        const double normalized = static_cast<double>(k) / steps;
        desc.stepTexts.emplace_back(normalized, ParamText(id, normalized));
      }
    params.push_back(desc);
  }
  return params;
}

int PluginInstance::FindParameter(const std::string& name) const
{
  const vst3::int32 count = mController->getParameterCount();
  for (vst3::int32 i = 0; i < count; ++i)
  {
    vst3::ParameterInfo info{};
    // The first parameter whose title matches wins; the index is returned, not the parameter id.
    if (mController->getParameterInfo(i, &info) == vst3::kResultOk &&
        vst3::Utf16ToUtf8(info.title, 128) == name)
      return i;
  }
  return -1;
}

std::string ArrangementText(vst3::SpeakerArrangement arrangement)
{
  // 64 bytes hold "0x", up to 16 hex digits and the longest suffix.
  char text[64];
  const char* name = arrangement == vst3::Speakers::kMono     ? " (mono)"
                     : arrangement == vst3::Speakers::kStereo ? " (stereo)"
                                                              : "";
  std::snprintf(text, sizeof(text), "0x%" PRIX64 "%s", arrangement, name);
  return text;
}

} // namespace corvelhost
