// Fuzz target: arbitrary bytes handed to a plug-in's setState (and setComponentState) through its
// component interface, as a host restores a project. Whatever the bytes, the plug-in must not
// crash or read outside a buffer, must keep every parameter in its range, and must still save a
// state that restores.
#include "tests/fuzz/FuzzSupport.h"
#include "tools/HostApplication.h"
#include "tools/MemoryStream.h"
#include "tools/PluginInstance.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  corvelfuzz::UsePrivateDataHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static corvelhost::HostApplication host("corvel-fuzz");
  vst3::IPluginFactory* factory = GetModuleFactory();
  std::string error;
  auto instance = corvelhost::PluginInstance::Create(factory, GetProcessorClassID(), error);
  factory->release();
  if (!instance || instance->Initialize(host.Context()) != vst3::kResultOk) __builtin_trap();

  const std::vector<uint8_t> bytes(data, data + size);
  corvelhost::MemoryStream componentStream(bytes);
  instance->Component()->setState(&componentStream);
  corvelhost::MemoryStream controllerStream(bytes);
  instance->Controller()->setComponentState(&controllerStream);
  corvelfuzz::CheckParameters(*static_cast<CorvelV2*>(instance->Component()));

  corvelhost::MemoryStream saved;
  if (instance->Component()->getState(&saved) != vst3::kResultOk) __builtin_trap();
  corvelhost::MemoryStream again(saved.Bytes());
  if (instance->Component()->setState(&again) != vst3::kResultOk) __builtin_trap();
  return 0;
}
