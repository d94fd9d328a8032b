// The update check as the idle handler runs it, in-process with two instances and a loopback
// version service: the automatic check once per process and silent, "Online Update Check" Off,
// the on-demand check's message box, and every instance's update icon following the result.
#include "core/CorvelV2.h"
#include "tests/support/FakeEditorUI.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tools/HostApplication.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{

constexpr int kUpdateIconIdx = 19;

struct PlugDeleter
{
  void operator()(CorvelV2* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};
using PlugPtr = std::unique_ptr<CorvelV2, PlugDeleter>;

// One instance with its editor stand-in.
struct Instance
{
  PlugPtr plug{new CorvelV2(InstanceInfo{})};
  FakeEditorUI ui;

  double Icon() const { return ui.GetControlValue(kUpdateIconIdx); }
};

class UpdateCheckInstances : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_NE(mServer.Port(), 0);
    // A fresh process as far as the update check can tell.
    gAutoUpdateCheckDone = false;
    gUpdateAvailable = false;
    for (Instance& instance : mInstances)
    {
      ASSERT_EQ(Component(instance)->initialize(mHost.Context()), vst3::kResultOk);
      instance.plug->SetUpdateIconControlIdx(kUpdateIconIdx);
      instance.plug->SetLayoutDone(true);
    }
  }
  void TearDown() override
  {
    for (Instance& instance : mInstances)
    {
      instance.plug->DetachUI();
      Component(instance)->terminate();
    }
    gAutoUpdateCheckDone = true;
    gUpdateAvailable = false;
  }

  static vst3::IComponent* Component(Instance& instance) { return instance.plug.get(); }
  void SetOnlineUpdateCheck(Instance& instance, int on)
  {
    instance.plug->GetParam(kOnlineUpdateCheck)->Set(on);
    instance.plug->OnParamChange(kOnlineUpdateCheck, kParamSourceUI, -1);
  }
  void OpenEditors()
  {
    for (Instance& instance : mInstances)
      instance.plug->AttachUI(&instance.ui);
  }
  void TickAll()
  {
    for (Instance& instance : mInstances)
      instance.plug->OnIdleTick();
  }
  void RequestCheck(Instance& instance)
  {
    instance.plug->OnParamChange(kActionCheckForUpdate, kParamSourceUI, -1);
  }

  corveltest::LoopbackHttpServer mServer;
  corveltest::ScopedEnvironmentVariable mService{kUpdateUrlEnvironmentVariable, mServer.Address()};
  corvelhost::HostApplication mHost{"corvel-host"};
  std::array<Instance, 2> mInstances;
};

TEST_F(UpdateCheckInstances, TheAutomaticCheckRunsOncePerProcessAndShowsNothing)
{
  mServer.Answer("2.3.13");
  // No editor, no check.
  TickAll();
  EXPECT_EQ(mServer.Requests(), 0);

  OpenEditors();
  mInstances[0].plug->OnIdleTick();
  EXPECT_EQ(mServer.Requests(), 1);
  EXPECT_EQ(mServer.LastRequestLine(), "GET /versioncheck?productname=CorvelV2 HTTP/1.1");
  EXPECT_TRUE(gAutoUpdateCheckDone);
  EXPECT_TRUE(gUpdateAvailable);
  EXPECT_EQ(mInstances[0].Icon(), 1.0);

  // The second instance finds the check done and lights its icon from the result.
  for (int tick = 0; tick < 3; ++tick)
    TickAll();
  EXPECT_EQ(mServer.Requests(), 1);
  EXPECT_EQ(mInstances[1].Icon(), 1.0);
  for (const Instance& instance : mInstances)
    EXPECT_TRUE(instance.ui.mMessageBoxes.empty());

  // Switching the setting off and on again starts no second automatic check.
  SetOnlineUpdateCheck(mInstances[1], 0);
  SetOnlineUpdateCheck(mInstances[1], 1);
  TickAll();
  EXPECT_EQ(mServer.Requests(), 1);
}

TEST_F(UpdateCheckInstances, AFailedAutomaticCheckPutsALitIconOut)
{
  OpenEditors();
  SetOnlineUpdateCheck(mInstances[0], 0);
  SetOnlineUpdateCheck(mInstances[1], 0);
  gUpdateAvailable = true; // from an earlier check
  TickAll();
  ASSERT_EQ(mInstances[0].Icon(), 1.0);

  // The service is gone now.
  corveltest::ScopedEnvironmentVariable gone(kUpdateUrlEnvironmentVariable, "http://127.0.0.1:1");
  SetOnlineUpdateCheck(mInstances[0], 1);
  mInstances[0].plug->OnIdleTick();
  EXPECT_TRUE(gAutoUpdateCheckDone);
  EXPECT_FALSE(gUpdateAvailable);
  EXPECT_EQ(mInstances[0].Icon(), 0.0);
  EXPECT_TRUE(mInstances[0].ui.mMessageBoxes.empty());
}

TEST_F(UpdateCheckInstances, WithOnlineUpdateCheckOffOnlyTheOnDemandCheckAsks)
{
  mServer.Answer("2.3.13");
  for (Instance& instance : mInstances)
    SetOnlineUpdateCheck(instance, 0);
  OpenEditors();
  TickAll();
  EXPECT_EQ(mServer.Requests(), 0);
  EXPECT_FALSE(gAutoUpdateCheckDone);

  RequestCheck(mInstances[1]);
  TickAll();
  EXPECT_EQ(mServer.Requests(), 1);
  ASSERT_EQ(mInstances[1].ui.mMessageBoxes.size(), 1u);
  EXPECT_EQ(mInstances[1].ui.mMessageBoxes[0], "Check for update: Plugin update is available");
  EXPECT_TRUE(mInstances[0].ui.mMessageBoxes.empty());
  EXPECT_FALSE(gAutoUpdateCheckDone);
  // The first instance ticked before the check; its next tick lights its icon too.
  EXPECT_EQ(mInstances[1].Icon(), 1.0);
  mInstances[0].plug->OnIdleTick();
  EXPECT_EQ(mInstances[0].Icon(), 1.0);
  EXPECT_EQ(mServer.Requests(), 1); // a request is carried out once
}

TEST_F(UpdateCheckInstances, TheOnDemandCheckShowsItsResultAndBothIconsFollow)
{
  gAutoUpdateCheckDone = true;
  OpenEditors();
  const struct
  {
    const char* answer; // null: the service is unreachable
    const char* message;
    double icon;
  } cases[] = {
      {"2.3.13", "Plugin update is available", 1.0},
      {"2.3.12", "Plugin is up to date", 0.0},
      {"2.4.0", "Plugin update is available", 1.0},
      {"2.3.11", "Older plugin version available", 0.0},
      {"10.0.0", "Plugin update is available", 1.0},
      {"v2.3.12", "Product not found", 0.0},
      {"10.0.0", "Plugin update is available", 1.0},
      {nullptr, "Service not available", 0.0},
  };
  int expectedRequests = 0;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.message);
    std::unique_ptr<corveltest::ScopedEnvironmentVariable> unreachable;
    if (c.answer)
    {
      mServer.Answer(c.answer);
      ++expectedRequests;
    }
    else
    {
      unreachable = std::make_unique<corveltest::ScopedEnvironmentVariable>(kUpdateUrlEnvironmentVariable,
                                                                            "http://127.0.0.1:1");
    }
    mInstances[0].ui.mMessageBoxes.clear();
    RequestCheck(mInstances[0]);
    TickAll();
    ASSERT_EQ(mInstances[0].ui.mMessageBoxes.size(), 1u);
    EXPECT_EQ(mInstances[0].ui.mMessageBoxes[0], std::string("Check for update: ") + c.message);
    EXPECT_EQ(gUpdateAvailable, c.icon == 1.0);
    EXPECT_EQ(mInstances[0].Icon(), c.icon);
    EXPECT_EQ(mInstances[1].Icon(), c.icon);
  }
  EXPECT_EQ(mServer.Requests(), expectedRequests);
  EXPECT_TRUE(mInstances[1].ui.mMessageBoxes.empty());
}

} // namespace
