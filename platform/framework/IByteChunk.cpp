/*
 * Implements appending to and reading from the chunk's byte vector. Each Put appends and returns
 * the new size. Each Get reads at a position the caller holds and returns the position after what
 * it read, so reads chain by feeding each result into the next call. Every operation returns -1 on
 * failure.
 */
#include "platform/framework/IByteChunk.h"

#include <limits>
#include <new>

int IByteChunk::PutBytes(const void* data, int size)
{
  // The last test keeps Size() + size within int, so the returned size cannot overflow.
  if (size < 0 || (size > 0 && !data) || size > std::numeric_limits<int>::max() - Size()) return -1;
  try
  {
    const auto* bytes = static_cast<const uint8_t*>(data);
    mBytes.insert(mBytes.end(), bytes, bytes + size);
  }
  catch (const std::bad_alloc&)
  {
    return -1;
  }
  return Size();
}

int IByteChunk::PutStr(const char* text)
{
  const size_t length = text ? std::strlen(text) : 0;
  if (length > static_cast<size_t>(std::numeric_limits<int>::max())) return -1;
  const int32_t n = static_cast<int32_t>(length);
  if (Put(&n) < 0) return -1;
  return PutBytes(text, n);
}

int IByteChunk::GetBytes(void* data, int size, int startPos) const
{
  if (startPos < 0 || size < 0 || startPos > Size() || size > Size() - startPos || (size > 0 && !data))
    return -1;
  if (size > 0) std::memcpy(data, mBytes.data() + startPos, static_cast<size_t>(size));
  return startPos + size;
}

int IByteChunk::GetStr(std::string& text, int startPos) const
{
  int32_t n = 0;
  const int pos = Get(&n, startPos);
  // The stored length must be non-negative and fit in the bytes that follow; a chunk cut short
  // fails instead of reading past its end.
  if (pos < 0 || n < 0 || n > Size() - pos) return -1;
  text.assign(reinterpret_cast<const char*>(mBytes.data()) + pos, static_cast<size_t>(n));
  return pos + n;
}

int IByteChunk::Resize(int newSize)
{
  if (newSize < 0) return -1;
  try
  {
    mBytes.resize(static_cast<size_t>(newSize), 0);
  }
  catch (const std::bad_alloc&)
  {
    return -1;
  }
  return Size();
}
