#pragma once
// A growable byte buffer into which state and preset data are appended and from which they are
// read at a start position. Values are stored in the machine's byte order (little-endian here).
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

class IByteChunk
{
public:
  // Appends size bytes; returns the new size, or -1 when the buffer could not grow.
  int PutBytes(const void* data, int size);
  template <class T> int Put(const T* value)
  {
    static_assert(std::is_trivially_copyable_v<T>);
    return PutBytes(value, static_cast<int>(sizeof(T)));
  }
  // A 32-bit length followed by the text's bytes (no terminator).
  int PutStr(const char* text);
  int PutChunk(const IByteChunk& other) { return PutBytes(other.GetData(), other.Size()); }

  // Copies size bytes from startPos; returns the position after them, or -1 when they are not all
  // inside the buffer (the destination is then left untouched).
  int GetBytes(void* data, int size, int startPos) const;
  template <class T> int Get(T* value, int startPos) const
  {
    static_assert(std::is_trivially_copyable_v<T>);
    return GetBytes(value, static_cast<int>(sizeof(T)), startPos);
  }
  int GetStr(std::string& text, int startPos) const;

  void Clear() { mBytes.clear(); }
  int Size() const { return static_cast<int>(mBytes.size()); }
  // Returns the new size, or -1 when the buffer could not grow. New bytes are zero.
  int Resize(int newSize);
  uint8_t* GetData() { return mBytes.data(); }
  const uint8_t* GetData() const { return mBytes.data(); }
  bool IsEqual(const IByteChunk& other) const { return mBytes == other.mBytes; }

private:
  std::vector<uint8_t> mBytes;
};
