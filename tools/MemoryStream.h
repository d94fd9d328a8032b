/*
 * Holds the stream's bytes and one read/write position. The reference count is only counted, so
 * the stream lives exactly as long as its owner keeps it.
 */
#pragma once
// A byte stream in memory for state and texts. A write-only stream answers every other call with
// kNotImplemented, as some hosts' streams do.
#include "platform/vst3sdk/IBStream.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace corvelhost
{

class MemoryStream final : public vst3::IBStream
{
public:
  MemoryStream() = default;
  // Starts at position 0, so reads begin at the first given byte.
  explicit MemoryStream(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}

  void SetWriteOnly(bool writeOnly) { mWriteOnly = writeOnly; }
  const std::vector<uint8_t>& Bytes() const { return mBytes; }
  std::string Text() const { return std::string(mBytes.begin(), mBytes.end()); }
  int NumWrites() const { return mNumWrites; }
  vst3::uint32 RefCount() const { return mRefCount.load(); }

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return ++mRefCount; }
  // The count only feeds RefCount; reaching zero deletes nothing.
  vst3::uint32 release() override { return --mRefCount; }

  vst3::tresult read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
  vst3::tresult write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
  vst3::tresult seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
  vst3::tresult tell(vst3::int64* pos) override;

private:
  std::vector<uint8_t> mBytes;
  // May lie past the end of mBytes after a seek.
  vst3::int64 mPosition = 0;
  bool mWriteOnly = false;
  // Write calls accepted, whether or not they carried bytes.
  int mNumWrites = 0;
  std::atomic<vst3::uint32> mRefCount{1};
};

} // namespace corvelhost
