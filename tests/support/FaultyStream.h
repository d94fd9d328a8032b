#pragma once
// A host stream in memory that misbehaves on purpose: one read reports an error while still
// delivering its bytes (as some hosts' streams do), or reads from a position on fail outright.
#include "tools/MemoryStream.h"

#include <atomic>
#include <limits>

namespace corveltest
{

class FaultyStream final : public vst3::IBStream
{
public:
  explicit FaultyStream(std::vector<uint8_t> bytes) : mStream(std::move(bytes)) {}

  // The read with this number (counted from 0) reports kResultFalse after delivering.
  void FailReadNumber(int number) { mFailingRead = number; }
  // Every read that starts at or behind this position delivers nothing and reports kResultFalse.
  void FailReadsFrom(vst3::int64 position) { mFailFrom = position; }

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override
  {
    return mStream.queryInterface(iid, obj);
  }
  vst3::uint32 addRef() override { return ++mRefCount; }
  vst3::uint32 release() override { return --mRefCount; }

  vst3::tresult read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override
  {
    const int number = mReads++;
    vst3::int64 position = 0;
    mStream.tell(&position);
    if (position >= mFailFrom)
    {
      if (numBytesRead) *numBytesRead = 0;
      return vst3::kResultFalse;
    }
    const vst3::tresult result = mStream.read(buffer, numBytes, numBytesRead);
    return number == mFailingRead ? vst3::kResultFalse : result;
  }
  vst3::tresult write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override
  {
    return mStream.write(buffer, numBytes, numBytesWritten);
  }
  vst3::tresult seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override
  {
    return mStream.seek(pos, mode, result);
  }
  vst3::tresult tell(vst3::int64* pos) override { return mStream.tell(pos); }

private:
  corvelhost::MemoryStream mStream;
  int mFailingRead = -1;
  int mReads = 0;
  vst3::int64 mFailFrom = std::numeric_limits<vst3::int64>::max();
  std::atomic<vst3::uint32> mRefCount{1};
};

} // namespace corveltest
