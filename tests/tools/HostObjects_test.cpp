// The host tool's own objects: the run loop it lends to plug-ins and its memory stream.
#include "tools/HostApplication.h"
#include "tools/MemoryStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace
{

// The reference count is public, so tests can check that the host takes a reference on register
// and gives it back on unregister.
class CountingTimer final : public vst3::ITimerHandler
{
public:
  vst3::tresult queryInterface(const vst3::TUID, void**) override { return vst3::kNoInterface; }
  vst3::uint32 addRef() override { return ++mRefs; }
  vst3::uint32 release() override { return --mRefs; }
  void onTimer() override { ++mTicks; }
  int mTicks = 0;
  vst3::uint32 mRefs = 1;
};

// Unregisters another timer from the loop at its first tick.
class UnregisteringTimer final : public vst3::ITimerHandler
{
public:
  UnregisteringTimer(corvelhost::HostApplication& host, vst3::ITimerHandler& target)
      : mHost(host), mTarget(target)
  {
  }
  vst3::tresult queryInterface(const vst3::TUID, void**) override { return vst3::kNoInterface; }
  // The reference count is fixed rather than counted, since the object lives on the test's stack.
  vst3::uint32 addRef() override { return 2; }
  vst3::uint32 release() override { return 1; }
  void onTimer() override
  {
    // mDone makes the removal happen once. Later ticks do nothing, where a second unregister would
    // be refused.
    if (!mDone) mHost.unregisterTimer(&mTarget);
    mDone = true;
  }

private:
  corvelhost::HostApplication& mHost;
  vst3::ITimerHandler& mTarget;
  bool mDone = false;
};

// Records the descriptor of the last dispatch, so a test can see which descriptor the loop
// reported.
class CountingEventHandler final : public vst3::IEventHandler
{
public:
  vst3::tresult queryInterface(const vst3::TUID, void**) override { return vst3::kNoInterface; }
  vst3::uint32 addRef() override { return ++mRefs; }
  vst3::uint32 release() override { return --mRefs; }
  void onFDIsSet(vst3::FileDescriptor fd) override { mLastFd = fd; }
  int mLastFd = -1;
  vst3::uint32 mRefs = 1;
};

TEST(HostRunLoop, TimersFireWhenPumpedAndStopWhenUnregistered)
{
  corvelhost::HostApplication host;
  CountingTimer timer;
  // An interval of zero and a null handler are both refused.
  EXPECT_EQ(host.registerTimer(&timer, 0), vst3::kInvalidArgument);
  EXPECT_EQ(host.registerTimer(nullptr, 10), vst3::kInvalidArgument);
  ASSERT_EQ(host.registerTimer(&timer, 10), vst3::kResultOk);
  EXPECT_EQ(timer.mRefs, 2u);
  // RunUntil pumps the loop until the predicate holds or ten seconds pass.
  EXPECT_TRUE(host.RunUntil([&] { return timer.mTicks >= 2; }, std::chrono::seconds(10)));
  EXPECT_EQ(host.unregisterTimer(&timer), vst3::kResultOk);
  // A timer that is no longer registered is refused rather than ignored.
  EXPECT_EQ(host.unregisterTimer(&timer), vst3::kInvalidArgument);
  EXPECT_EQ(timer.mRefs, 1u);
  // A witness on the same interval ticks twice: the unregistered timer would have been due.
  const int ticks = timer.mTicks;
  // The witness has the same 10 ms interval. By its second tick the removed timer would have been
  // due, so its unchanged count shows it was not called.
  CountingTimer witness;
  ASSERT_EQ(host.registerTimer(&witness, 10), vst3::kResultOk);
  EXPECT_TRUE(host.RunUntil([&] { return witness.mTicks >= 2; }, std::chrono::seconds(10)));
  EXPECT_EQ(timer.mTicks, ticks);
  EXPECT_EQ(host.unregisterTimer(&witness), vst3::kResultOk);
}

// RunTicks(n, timeout) succeeds once every registered timer has fired at least n times since the
// call.
TEST(HostRunLoop, RunTicksWaitsForEveryTimersFiringsNotForTime)
{
  using namespace std::chrono_literals;
  corvelhost::HostApplication host;
  // With no timers the condition already holds, so even a zero timeout succeeds.
  EXPECT_TRUE(host.RunTicks(5, 0ms)); // no timer: nothing to wait for
  CountingTimer fast, slow;
  ASSERT_EQ(host.registerTimer(&fast, 1), vst3::kResultOk);
  ASSERT_EQ(host.registerTimer(&slow, 30), vst3::kResultOk);
  // The 30 ms timer needs about 90 ms for three firings. The 1 ms timer fires more often
  // meanwhile, but only the minimum of three is checked.
  ASSERT_TRUE(host.RunTicks(3, 10s));
  EXPECT_GE(slow.mTicks, 3);
  EXPECT_GE(fast.mTicks, 3);

  // A timer that cannot fire within the timeout fails the wait; one that goes meanwhile no longer
  // counts.
  CountingTimer hourly;
  // 3600 * 1000 ms is one hour, far past the 50 ms timeout.
  ASSERT_EQ(host.registerTimer(&hourly, 3600 * 1000), vst3::kResultOk);
  EXPECT_FALSE(host.RunTicks(1, 50ms));
  UnregisteringTimer remover(host, hourly);
  ASSERT_EQ(host.registerTimer(&remover, 1), vst3::kResultOk);
  // The remover's first tick unregisters the hourly timer, after which only fast, slow and remover
  // must reach two firings.
  EXPECT_TRUE(host.RunTicks(2, 10s));
  EXPECT_EQ(hourly.mTicks, 0);
  // The three left are fast, slow and remover, since the hourly timer was removed.
  EXPECT_EQ(host.NumTimers(), 3);
  for (vst3::ITimerHandler* timer : std::initializer_list<vst3::ITimerHandler*>{&fast, &slow, &remover})
    EXPECT_EQ(host.unregisterTimer(timer), vst3::kResultOk);
}

TEST(HostRunLoop, APluginsLongCallbacksDoNotCountAsWaiting)
{
  // An editor drawing itself anew on a loaded machine: each tick works 250 ms. Waiting for two ticks
  // with a timeout of 200 ms still succeeds, since the timeout bounds the waiting only.
  class WorkingTimer final : public vst3::ITimerHandler
  {
  public:
    vst3::tresult queryInterface(const vst3::TUID, void**) override { return vst3::kNoInterface; }
    vst3::uint32 addRef() override { return 2; }
    vst3::uint32 release() override { return 1; }
    void onTimer() override
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      ++mTicks;
    }
    int mTicks = 0;
  };
  corvelhost::HostApplication host;
  WorkingTimer timer;
  ASSERT_EQ(host.registerTimer(&timer, 1), vst3::kResultOk);
  // Two firings take 2 × 250 = 500 ms inside the callback, more than the 200 ms timeout. The wait
  // still succeeds, and TimeInCallbacks accounts for those 500 ms.
  EXPECT_TRUE(host.RunTicks(2, std::chrono::milliseconds(200)));
  EXPECT_GE(timer.mTicks, 2);
  EXPECT_GE(host.TimeInCallbacks(), std::chrono::milliseconds(500));
  EXPECT_EQ(host.unregisterTimer(&timer), vst3::kResultOk);
}

TEST(HostRunLoop, PumpingDescriptorsCallsNoTimer)
{
  corvelhost::HostApplication host;
  CountingTimer timer;
  CountingEventHandler handler;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(host.registerEventHandler(&handler, fds[0]), vst3::kResultOk);
  ASSERT_EQ(host.registerTimer(&timer, 1), vst3::kResultOk);
  // Past the timer's due time (waking later only makes it more due).
  std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  // PumpDescriptors returns the number of handlers it called: here the one readable pipe. The due
  // timer is left alone.
  EXPECT_EQ(host.PumpDescriptors(), 1);
  EXPECT_EQ(handler.mLastFd, fds[0]);
  EXPECT_EQ(timer.mTicks, 0);
  // PumpOnce counts the due timer and the still-readable pipe: 1 + 1 = 2.
  EXPECT_EQ(host.PumpOnce(), 2); // the timer was due, and the byte is still unread
  EXPECT_EQ(timer.mTicks, 1);
  EXPECT_EQ(host.unregisterTimer(&timer), vst3::kResultOk);
  EXPECT_EQ(host.unregisterEventHandler(&handler), vst3::kResultOk);
  close(fds[0]);
  close(fds[1]);
}

TEST(HostRunLoop, EventHandlersHearReadableDescriptors)
{
  corvelhost::HostApplication host;
  CountingEventHandler handler;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(host.registerEventHandler(&handler, fds[0]), vst3::kResultOk);
  // Nothing written yet, so nothing is readable and PumpOnce calls no one.
  EXPECT_EQ(host.PumpOnce(), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(host.PumpOnce(), 1);
  EXPECT_EQ(handler.mLastFd, fds[0]);
  EXPECT_EQ(host.unregisterEventHandler(&handler), vst3::kResultOk);
  // Unregistering gives back the reference taken at registration.
  EXPECT_EQ(handler.mRefs, 1u);
  close(fds[0]);
  close(fds[1]);
}

TEST(HostApplication, OffersItsNameAndOptionallyItsRunLoop)
{
  corvelhost::HostApplication host("My Host");
  vst3::String128 name = {};
  ASSERT_EQ(host.getName(name), vst3::kResultOk);
  // The name is written as UTF-16 into the String128, so its first unit is u'M'.
  EXPECT_EQ(name[0], u'M');
  EXPECT_EQ(host.getName(nullptr), vst3::kInvalidArgument);
  void* obj = nullptr;
  ASSERT_EQ(host.queryInterface(vst3::IRunLoop::kIid.bytes, &obj), vst3::kResultOk);
  static_cast<vst3::IRunLoop*>(obj)->release();
  // With the run loop withheld, the query fails and clears the out pointer.
  host.SetOffersRunLoop(false);
  EXPECT_EQ(host.queryInterface(vst3::IRunLoop::kIid.bytes, &obj), vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(host.RefCount(), 1u);
}

TEST(MemoryStream, ShortReadsReportTheirCountAndSeeksStayInside)
{
  corvelhost::MemoryStream stream({1, 2, 3, 4, 5});
  char buffer[8] = {};
  vst3::int32 read = -1;
  // Position 3 of 5 bytes leaves 2 to read. An 8-byte read returns kResultOk with a count of 2,
  // putting bytes 4 and 5 in the buffer.
  ASSERT_EQ(stream.seek(3, vst3::IBStream::kIBSeekSet, nullptr), vst3::kResultOk);
  EXPECT_EQ(stream.read(buffer, 8, &read), vst3::kResultOk);
  EXPECT_EQ(read, 2);
  EXPECT_EQ(buffer[1], 5);
  vst3::int64 position = 0;
  // The end is 5, so -1 from the end gives position 4.
  EXPECT_EQ(stream.seek(-1, vst3::IBStream::kIBSeekEnd, &position), vst3::kResultOk);
  EXPECT_EQ(position, 4);
  // 4 - 10 = -6 lies before the start and is refused. Mode 9 is no seek mode, so it is refused
  // too.
  EXPECT_EQ(stream.seek(-10, vst3::IBStream::kIBSeekCur, nullptr), vst3::kInvalidArgument);
  EXPECT_EQ(stream.seek(0, 9, nullptr), vst3::kInvalidArgument);
  char more[2] = {7, 8};
  // Writing at position 4 overwrites the last byte with 7 and appends 8, which grows the stream to
  // 6 bytes.
  EXPECT_EQ(stream.write(more, 2, nullptr), vst3::kResultOk);
  EXPECT_EQ(stream.Bytes().size(), 6u);
  EXPECT_EQ(stream.Bytes()[5], 8);
}

TEST(MemoryStream, AWriteOnlyStreamRefusesEverythingElse)
{
  corvelhost::MemoryStream stream;
  stream.SetWriteOnly(true);
  char byte = 1;
  vst3::int32 count = -1;
  EXPECT_EQ(stream.read(&byte, 1, &count), vst3::kNotImplemented);
  // A refused read still sets its count, to 0.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(stream.seek(0, vst3::IBStream::kIBSeekSet, nullptr), vst3::kNotImplemented);
  vst3::int64 position = 0;
  EXPECT_EQ(stream.tell(&position), vst3::kNotImplemented);
  EXPECT_EQ(stream.write(&byte, 1, &count), vst3::kResultOk);
  EXPECT_EQ(count, 1);
}

} // namespace
