/*
 * Drives a ProcessingSession from its own thread. Run sleeps until each block is due, moves the
 * values queued by Automate into parameter changes, and processes silent inputs. One mutex guards
 * the stop flag, the queue and the counters. The condition variable wakes Run for Stop, and wakes
 * the waits after each block.
 */
#include "tools/AudioThread.h"

#include <algorithm>

namespace corvelhost
{

namespace
{
using Clock = std::chrono::steady_clock;
} // namespace

AudioThread::AudioThread(PluginInstance& instance, const ProcessingSetup& setup)
    : mInstance(instance), mSession(instance, setup)
{
  // At least one frame and one channel each, so the pointer arrays are never empty. The pointers
  // taken below stay valid because these vectors are not resized afterwards.
  const size_t frames = static_cast<size_t>(std::max(setup.maxBlockSize, 1));
  mSilence.assign(static_cast<size_t>(std::max(mSession.InputBuffers(), 1)),
                  std::vector<double>(frames, 0.0));
  mOutput.assign(static_cast<size_t>(std::max(mSession.OutputBuffers(), 1)),
                 std::vector<double>(frames, 0.0));
  for (const std::vector<double>& channel : mSilence)
    mInputPointers.push_back(channel.data());
  for (std::vector<double>& channel : mOutput)
    mOutputPointers.push_back(channel.data());
}

AudioThread::~AudioThread()
{
  Stop();
}

vst3::tresult AudioThread::Start()
{
  if (IsRunning()) return vst3::kResultOk;
  const vst3::tresult started = mSession.Start();
  if (started != vst3::kResultOk) return started;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Cleared before the thread exists, so a flag left by an earlier Stop does not end the new Run
    // at once.
    mStopRequested = false;
  }
  mThread = std::thread([this] { Run(); });
  return vst3::kResultOk;
}

void AudioThread::Stop()
{
  if (IsRunning())
  {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mStopRequested = true;
    }
    mChanged.notify_all();
    mThread.join();
  }
  // The thread is joined first, so process() is not in flight when the session is switched off.
  // This also runs when no thread was running.
  mSession.Stop();
}

void AudioThread::Automate(vst3::ParamID id, vst3::ParamValue normalized)
{
  std::lock_guard<std::mutex> lock(mMutex);
  mPending.push_back({id, normalized});
  ++mAutomated;
}

template <class Done> bool AudioThread::WaitFor(Done done, std::chrono::milliseconds timeout)
{
  std::unique_lock<std::mutex> lock(mMutex);
  // The wait also ends when the thread is gone or stopping, but only done() decides the result, so
  // those cases give false.
  return mChanged.wait_for(lock, timeout, [&] { return done() || !mThread.joinable() || mStopRequested; }) &&
         done();
}

bool AudioThread::WaitUntilProcessed(std::chrono::milliseconds timeout)
{
  return WaitFor([this] { return mProcessed == mAutomated; }, timeout);
}

bool AudioThread::WaitForBlocks(uint64_t count, std::chrono::milliseconds timeout)
{
  uint64_t target = 0;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // The target is relative to the count now: with 5 blocks done and count 2, the wait ends at 7.
    target = mBlocks + count;
  }
  return WaitFor([this, target] { return mBlocks >= target; }, timeout);
}

uint64_t AudioThread::BlocksProcessed() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mBlocks;
}

vst3::tresult AudioThread::LastResult() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mLastResult;
}

void AudioThread::Run()
{
  const ProcessingSetup& setup = mSession.Setup();
  const int frames = setup.maxBlockSize;
  // One block's duration: 512 frames at 48000 Hz gives about 10.7 ms.
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frames / setup.sampleRate));
  std::vector<Change> taken;
  Clock::time_point due = Clock::now();
  for (;;)
  {
    uint64_t takenUpTo = 0;
    {
      std::unique_lock<std::mutex> lock(mMutex);
      // The device asks for the next block when the last one has played.
      mChanged.wait_until(lock, due, [this] { return mStopRequested; });
      if (mStopRequested) return;
      // taken is empty here, so the swap leaves mPending empty. takenUpTo is read under the same
      // lock, so it counts exactly the values swapped out.
      taken.swap(mPending);
      takenUpTo = mAutomated;
    }
    mChanges.Clear();
    for (const Change& change : taken)
      mChanges.Add(change.id, 0, change.value);
    taken.clear();
    const vst3::tresult result = mSession.Process(mInputPointers.data(), mOutputPointers.data(), frames,
                                                  mChanges.Empty() ? nullptr : &mChanges);
    {
      std::lock_guard<std::mutex> lock(mMutex);
      // Published only after process() returns, so WaitUntilProcessed cannot succeed before the
      // block carrying the values is done.
      mProcessed = takenUpTo;
      ++mBlocks;
      mLastResult = result;
    }
    mChanged.notify_all();
    // A thread that fell behind (a loaded machine) does not rush to catch up.
    due = std::max(due + period, Clock::now());
  }
}

} // namespace corvelhost
