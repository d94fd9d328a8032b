// The bundle's objects called the way a C host calls them: through raw function pointers taken
// from the vtables at the slot numbers of the binary interface, independent of our C++
// declarations. A declaration that adds, drops or reorders a virtual shows here.
#include "platform/vst3sdk/FUID.h"
#include "platform/vst3sdk/IAudioProcessor.h"
#include "platform/vst3sdk/IComponent.h"
#include "platform/vst3sdk/IEditController.h"
#include "platform/vst3sdk/IPluginFactory.h"
#include "tools/HostApplication.h"
#include "tools/MemoryStream.h"
#include "tools/Vst3Module.h"

#include <gtest/gtest.h>

namespace
{

using vst3::int32;
using vst3::tresult;
using vst3::uint32;

// The function pointer at a slot of the object's first vtable.
template <class Fn> Fn Slot(void* object, int slot)
{
  void** vtable = *static_cast<void***>(object);
  return reinterpret_cast<Fn>(vtable[slot]);
}

void* Query(void* object, const vst3::Iid& iid)
{
  void* result = nullptr;
  Slot<tresult (*)(void*, const char*, void**)>(object, 0)(object, iid.bytes, &result);
  return result;
}

uint32 Release(void* object)
{
  return Slot<uint32 (*)(void*)>(object, 2)(object);
}

TEST(VtableSlots, FactoryComponentProcessorAndControllerAnswerAtTheirSlots)
{
  std::string error;
  auto module = corvelhost::Vst3Module::Load(CORVEL_BUNDLE_PATH, error);
  ASSERT_TRUE(module) << error;
  void* factory = module->Factory();

  EXPECT_EQ((Slot<int32 (*)(void*)>(factory, 4)(factory)), 2); // countClasses
  void* factory3 = Query(factory, vst3::IPluginFactory3::kIid);
  ASSERT_NE(factory3, nullptr);
  vst3::PClassInfoW infoW{};
  EXPECT_EQ((Slot<tresult (*)(void*, int32, vst3::PClassInfoW*)>(factory3, 8)(factory3, 0, &infoW)),
            vst3::kResultOk);
  EXPECT_STREQ(infoW.subCategories, "Fx|EQ");
  Release(factory3);

  void* component = nullptr;
  const vst3::FUID audio(0xF2AEE70D, 0x00DE4F4E, 0x4F565241, 0x4F563530);
  ASSERT_EQ((Slot<tresult (*)(void*, const char*, const char*, void**)>(factory, 6)(
                factory, audio.GetTuid(), vst3::IComponent::kIid.bytes, &component)),
            vst3::kResultOk);

  corvelhost::HostApplication host;
  EXPECT_EQ((Slot<tresult (*)(void*, void*)>(component, 3)(component, host.Context())),
            vst3::kResultOk); // initialize
  EXPECT_EQ((Slot<int32 (*)(void*, int32, int32)>(component, 7)(component, vst3::kAudio, vst3::kOutput)), 1);
  vst3::BusInfo bus{};
  EXPECT_EQ((Slot<tresult (*)(void*, int32, int32, int32, vst3::BusInfo*)>(component, 8)(
                component, vst3::kAudio, vst3::kInput, 0, &bus)),
            vst3::kResultOk);
  EXPECT_EQ(bus.channelCount, 2);

  void* processor = Query(component, vst3::IAudioProcessor::kIid);
  ASSERT_NE(processor, nullptr);
  EXPECT_EQ((Slot<tresult (*)(void*, int32)>(processor, 5)(processor, vst3::kSample64)), vst3::kResultTrue);
  EXPECT_EQ((Slot<uint32 (*)(void*)>(processor, 6)(processor)), 0u);  // getLatencySamples
  EXPECT_EQ((Slot<uint32 (*)(void*)>(processor, 10)(processor)), 0u); // getTailSamples
  Release(processor);

  void* controller = Query(component, vst3::IEditController::kIid);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ((Slot<int32 (*)(void*)>(controller, 8)(controller)), 16); // getParameterCount
  EXPECT_DOUBLE_EQ((Slot<double (*)(void*, vst3::ParamID, double)>(controller, 12)(controller, 5, 0.5)),
                   1384.375);
  // The controller's own state pair (slots 6 and 7) keeps nothing and accepts any stream.
  corvelhost::MemoryStream stream;
  EXPECT_EQ(
      (Slot<tresult (*)(void*, void*)>(controller, 6)(controller, static_cast<vst3::IBStream*>(&stream))),
      vst3::kResultOk);
  // createView: the editor's view, which the caller releases; no view of any other name.
  void* view = Slot<void* (*)(void*, const char*)>(controller, 17)(controller, "editor");
  EXPECT_NE(view, nullptr);
  if (view) Release(view);
  EXPECT_EQ((Slot<void* (*)(void*, const char*)>(controller, 17)(controller, "other")), nullptr);
  Release(controller);

  EXPECT_EQ((Slot<tresult (*)(void*)>(component, 4)(component)), vst3::kResultOk); // terminate
  EXPECT_EQ(Release(component), 0u);
}

} // namespace
