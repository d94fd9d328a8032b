#pragma once
// First-in-first-out byte queue whose unread bytes always lie contiguously, so a reader can take a run
// of samples in place through one pointer. The convolution engines store doubles in it (8 bytes each).
//
// Storage grows in steps of 4096 bytes and is kept when the queue empties, so a steady stream of
// appends and consumes allocates nothing once the storage has reached its working size. Not
// thread-safe: one thread at a time per queue.

#include <cstdint>

class SampleQueue
{
public:
  SampleQueue() = default;
  ~SampleQueue();
  SampleQueue(const SampleQueue&) = delete;
  SampleQueue& operator=(const SampleQueue&) = delete;

  // Appends bytes copied from source, or zeros when source is null. When everything was consumed, the
  // storage is reused from its start first. Returns false and writes nothing when the storage cannot grow.
  bool Append(const void* source, std::int32_t bytes) noexcept;

  // Appends bytes without writing them, for a caller that writes every one of them at once: the
  // returned pointer to the new bytes, or null (nothing appended) when bytes is not positive or the
  // storage cannot grow.
  unsigned char* Extend(std::int32_t bytes) noexcept;
  double* ExtendSamples(std::int32_t samples) noexcept
  {
    return reinterpret_cast<double*>(Extend(samples * static_cast<std::int32_t>(sizeof(double))));
  }

  // First unread byte, or null when the queue is empty.
  unsigned char* Front() noexcept;
  double* FrontSamples() noexcept { return reinterpret_cast<double*>(Front()); }

  // Drops bytes from the front (clamped to what is stored). Once more than half the stored bytes are
  // consumed, the unread rest moves to the start of the storage.
  void Consume(std::int32_t bytes) noexcept;

  // Drops everything; the storage is kept for reuse.
  void Empty() noexcept;

  std::int32_t AvailableBytes() const noexcept { return mSize - mReadPos; }
  std::int32_t AvailableSamples() const noexcept
  {
    return AvailableBytes() / static_cast<std::int32_t>(sizeof(double));
  }

  // Bytes stored and bytes consumed from the front of the storage (for tests).
  std::int32_t Size() const noexcept { return mSize; }
  std::int32_t ReadPosition() const noexcept { return mReadPos; }
  const unsigned char* Storage() const noexcept { return mData; }

private:
  bool Reserve(std::int64_t bytes) noexcept;

  unsigned char* mData = nullptr;
  std::int32_t mCapacity = 0;
  std::int32_t mSize = 0;
  std::int32_t mReadPos = 0;
};
