#pragma once
// A circular delay of doubles that aligns the dry signal with the latency of the tilt engine.
// The buffer is allocated once at its full capacity, so any delay up to it is set without
// allocating; the audio path only steps it.
#include <cstdint>
#include <memory>

struct DryDelayLine
{
  static constexpr int32_t kCapacity = 32768;

  // Capacity and delay become kCapacity; a new, silent buffer replaces any old one and the write
  // position starts at 0.
  void Allocate()
  {
    mCapacity = kCapacity;
    mDelay = kCapacity;
    mBuffer.reset(); // the old buffer goes before the new one is taken
    mBuffer = std::make_unique<double[]>(static_cast<size_t>(kCapacity));
    mWritePosition = 0;
  }

  // One sample in, the sample from mDelay steps ago out. The position wraps when it reaches the
  // current delay; after the delay was shortened below the position it wraps at once, so it never
  // runs past the buffer.
  double Process(double input) noexcept
  {
    const double output = mBuffer[mWritePosition];
    mBuffer[mWritePosition] = input;
    if (++mWritePosition >= mDelay) mWritePosition = 0;
    return output;
  }

  std::unique_ptr<double[]> mBuffer; // owned; allocated at full capacity when the DSP is set up
  int32_t mCapacity = kCapacity;
  int32_t mDelay = 0;         // samples, 0..mCapacity
  int32_t mWritePosition = 0; // wraps at the current delay
};
