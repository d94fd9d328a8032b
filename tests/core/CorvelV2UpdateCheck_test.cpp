// The update check as the idle handler runs it, in-process with two instances and a loopback
// version service: the automatic check once per process and silent, "Online Update Check" Off,
// the on-demand check's message box, every instance's update icon following the result, and a
// request made while a check runs waiting for that check. The check runs in the background, so
// the tests tick the idle handlers until its outcome has arrived.
#include "core/CorvelV2.h"
#include "tests/support/FakeEditorUI.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tools/HostApplication.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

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
  // Ticks every instance, or only the one given, until done() holds; false when it did not
  // within the deadline.
  bool TickUntil(const std::function<bool()>& done, Instance* only = nullptr)
  {
    return corveltest::PollUntil(done, std::chrono::seconds(30),
                                 [&]
                                 {
                                   if (only)
                                     only->plug->OnIdleTick();
                                   else
                                     TickAll();
                                   std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                 });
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
  EXPECT_TRUE(gAutoUpdateCheckDone);
  ASSERT_TRUE(TickUntil([&] { return mInstances[0].Icon() == 1.0; }, &mInstances[0]))
      << "the automatic check's result never lit the icon";
  EXPECT_EQ(mServer.Requests(), 1);
  EXPECT_EQ(mServer.LastRequestLine(), "GET /versioncheck?productname=CorvelV2 HTTP/1.1");
  EXPECT_TRUE(gUpdateAvailable);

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
  ASSERT_TRUE(TickUntil([&] { return mInstances[0].Icon() == 0.0; }, &mInstances[0]))
      << "the failed check never put the icon out";
  EXPECT_FALSE(gUpdateAvailable);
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
  ASSERT_TRUE(TickUntil([&] { return !mInstances[1].ui.mMessageBoxes.empty(); }, &mInstances[1]))
      << "the on-demand check never showed its result";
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
      {"2.3.13", "Plugin update is available", 1.0}, {"2.3.12", "Plugin is up to date", 0.0},
      {"2.4.0", "Plugin update is available", 1.0},  {"2.3.11", "Older plugin version available", 0.0},
      {"10.0.0", "Plugin update is available", 1.0}, {"v2.3.12", "Product not found", 0.0},
      {"10.0.0", "Plugin update is available", 1.0}, {nullptr, "Service not available", 0.0},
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
    ASSERT_TRUE(TickUntil([&] { return !mInstances[0].ui.mMessageBoxes.empty(); }))
        << "the on-demand check never showed its result";
    TickAll(); // the other instance's icon follows at its next tick
    ASSERT_EQ(mInstances[0].ui.mMessageBoxes.size(), 1u);
    EXPECT_EQ(mInstances[0].ui.mMessageBoxes[0], std::string("Check for update: ") + c.message);
    EXPECT_EQ(gUpdateAvailable, c.icon == 1.0);
    EXPECT_EQ(mInstances[0].Icon(), c.icon);
    EXPECT_EQ(mInstances[1].Icon(), c.icon);
  }
  EXPECT_EQ(mServer.Requests(), expectedRequests);
  EXPECT_TRUE(mInstances[1].ui.mMessageBoxes.empty());
}

TEST_F(UpdateCheckInstances, ARequestWhileACheckRunsWaitsForThatChecksResult)
{
  gAutoUpdateCheckDone = true;
  mServer.Stall(); // the check stays pending until the service drops it
  OpenEditors();
  RequestCheck(mInstances[0]);
  ASSERT_TRUE(TickUntil([&] { return mServer.Requests() == 1; })) << "the check never reached the service";
  EXPECT_TRUE(mInstances[0].ui.mMessageBoxes.empty());

  // The second instance asks while the first instance's check runs, and its editor closes before
  // the check ends: it shows the same result once its editor is open again.
  RequestCheck(mInstances[1]);
  mInstances[1].plug->OnIdleTick();
  mInstances[1].plug->DetachUI();
  mServer.DropStalled();
  ASSERT_TRUE(TickUntil([&] { return !mInstances[0].ui.mMessageBoxes.empty(); }))
      << "the check never showed its result";
  EXPECT_EQ(mInstances[0].ui.mMessageBoxes[0], "Check for update: Service not available");
  EXPECT_TRUE(mInstances[1].ui.mMessageBoxes.empty());
  mInstances[1].plug->AttachUI(&mInstances[1].ui);
  mInstances[1].plug->OnIdleTick();
  ASSERT_EQ(mInstances[1].ui.mMessageBoxes.size(), 1u);
  EXPECT_EQ(mInstances[1].ui.mMessageBoxes[0], "Check for update: Service not available");
  EXPECT_EQ(mServer.Requests(), 1);
  EXPECT_EQ(mServer.Connections(), 1);
}

} // namespace
