/*
 * Implements the stream over a growable byte vector with one position shared by read, write, seek
 * and tell. Reads stop at the end, writes grow the vector, and seeks may move past the end.
 */
#include "tools/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace corvelhost
{

vst3::tresult MemoryStream::queryInterface(const vst3::TUID iid, void** obj)
{
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::IidEquals(iid, vst3::FUnknown::kIid) || vst3::IidEquals(iid, vst3::IBStream::kIid))
  {
    addRef();
    *obj = static_cast<vst3::IBStream*>(this);
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::tresult MemoryStream::read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead)
{
  if (numBytesRead) *numBytesRead = 0;
  if (mWriteOnly) return vst3::kNotImplemented;
  if (!buffer || numBytes < 0) return vst3::kInvalidArgument;
  // A position past the end, which seek can produce, leaves nothing available, so the read
  // succeeds with zero bytes instead of failing.
  const vst3::int64 available = std::max<vst3::int64>(0, static_cast<vst3::int64>(mBytes.size()) - mPosition);
  const vst3::int32 count = static_cast<vst3::int32>(std::min<vst3::int64>(numBytes, available));
  if (count > 0) std::memcpy(buffer, mBytes.data() + mPosition, static_cast<size_t>(count));
  mPosition += count;
  if (numBytesRead) *numBytesRead = count;
  return vst3::kResultOk;
}

vst3::tresult MemoryStream::write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten)
{
  if (numBytesWritten) *numBytesWritten = 0;
  if (numBytes < 0 || (numBytes > 0 && !buffer)) return vst3::kInvalidArgument;
  // Counts every accepted call, zero-byte writes included.
  ++mNumWrites;
  const size_t end = static_cast<size_t>(mPosition) + static_cast<size_t>(numBytes);
  // Writing past the end grows the vector, and resize zero-fills any gap. With 4 bytes, a seek to
  // 10 and a 2-byte write, the size becomes 12 and bytes 4 to 9 are zero.
  if (end > mBytes.size()) mBytes.resize(end);
  if (numBytes > 0) std::memcpy(mBytes.data() + mPosition, buffer, static_cast<size_t>(numBytes));
  mPosition += numBytes;
  if (numBytesWritten) *numBytesWritten = numBytes;
  return vst3::kResultOk;
}

vst3::tresult MemoryStream::seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result)
{
  if (mWriteOnly) return vst3::kNotImplemented;
  vst3::int64 base = 0;
  if (mode == kIBSeekCur)
    base = mPosition;
  else if (mode == kIBSeekEnd)
    base = static_cast<vst3::int64>(mBytes.size());
  else if (mode != kIBSeekSet)
    return vst3::kInvalidArgument;
  const vst3::int64 target = base + pos;
  // Only negative targets are refused; a target past the end is kept, and later reads there return
  // nothing.
  if (target < 0) return vst3::kInvalidArgument;
  mPosition = target;
  if (result) *result = mPosition;
  return vst3::kResultOk;
}

vst3::tresult MemoryStream::tell(vst3::int64* pos)
{
  if (mWriteOnly) return vst3::kNotImplemented;
  if (!pos) return vst3::kInvalidArgument;
  *pos = mPosition;
  return vst3::kResultOk;
}

} // namespace corvelhost
