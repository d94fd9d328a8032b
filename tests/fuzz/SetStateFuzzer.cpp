// Fuzz target: arbitrary bytes handed to a plug-in's setState (and setComponentState) through its
// component interface, as a host restores a project. Whatever the bytes, the plug-in must not
// crash or read outside a buffer, must keep every parameter in its range, and must still save a
// state that restores. One instance serves the whole run, as in a DAW that loads project after
// project: after each input the default state is restored and must give the defaults back.
#include "tests/fuzz/FuzzSupport.h"
#include "tools/HostApplication.h"
#include "tools/MemoryStream.h"
#include "tools/PluginInstance.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

struct Run
{
  corvelhost::HostApplication host{"corvel-fuzz"};
  std::unique_ptr<corvelhost::PluginInstance> instance;
  std::vector<uint8_t> defaultState;
  std::vector<double> defaultValues;

  CorvelV2& Plug() { return *static_cast<CorvelV2*>(instance->Component()); }

  std::vector<uint8_t> SaveState()
  {
    corvelhost::MemoryStream saved;
    if (instance->Component()->getState(&saved) != vst3::kResultOk) __builtin_trap();
    return saved.Bytes();
  }

  // A project loaded: the component first, then the controller, from the same bytes.
  void LoadState(const std::vector<uint8_t>& bytes, bool mustSucceed)
  {
    corvelhost::MemoryStream componentStream(bytes);
    const vst3::tresult component = instance->Component()->setState(&componentStream);
    corvelhost::MemoryStream controllerStream(bytes);
    const vst3::tresult controller = instance->Controller()->setComponentState(&controllerStream);
    if (mustSucceed && (component != vst3::kResultOk || controller != vst3::kResultOk)) __builtin_trap();
  }
};

// Lives for the whole process; reachable to the end, so the leak checker leaves it alone.
Run* gRun = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  corvelfuzz::UsePrivateDataHome();
  gRun = new Run;
  vst3::IPluginFactory* factory = GetModuleFactory();
  std::string error;
  gRun->instance = corvelhost::PluginInstance::Create(factory, GetProcessorClassID(), error);
  factory->release();
  if (!gRun->instance || gRun->instance->Initialize(gRun->host.Context()) != vst3::kResultOk) __builtin_trap();
  gRun->defaultState = gRun->SaveState();
  gRun->defaultValues = corvelfuzz::ParameterValues(gRun->Plug());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Run& run = *gRun;
  run.LoadState(std::vector<uint8_t>(data, data + size), false);
  corvelfuzz::CheckParameters(run.Plug());

  corvelhost::MemoryStream again(run.SaveState());
  if (run.instance->Component()->setState(&again) != vst3::kResultOk) __builtin_trap();

  run.LoadState(run.defaultState, true);
  corvelfuzz::CheckDefaultsAreBack(run.Plug(), run.defaultValues, run.SaveState(), run.defaultState);
  return 0;
}
