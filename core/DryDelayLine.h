#pragma once
// A circular delay of doubles that aligns the dry signal with the latency of the tilt engine.
// The buffer is allocated once at its full capacity, so any delay up to it is set without
// allocating; the audio path only steps it.
#include <algorithm>
#include <cstdint>
#include <cstring>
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

  // n steps of Process at once, in runs that end where the position wraps: output[i] is what
  // Process(input[i]) gives. Needs a delay of at least 1 (a delay of 0 is no delay line at all for
  // its callers); input and output must not overlap.
  void ProcessBlock(const double* input, double* output, int n) noexcept
  {
    int i = 0;
    // A position left beyond a shortened delay takes one step as Process does, which wraps it.
    if (n > 0 && mWritePosition >= mDelay)
    {
      output[0] = Process(input[0]);
      i = 1;
    }
    while (i < n)
    {
      const int run = std::min(n - i, mDelay - mWritePosition);
      double* slots = mBuffer.get() + mWritePosition;
      std::memcpy(output + i, slots, static_cast<size_t>(run) * sizeof(double));
      std::memcpy(slots, input + i, static_cast<size_t>(run) * sizeof(double));
      i += run;
      mWritePosition += run;
      if (mWritePosition >= mDelay) mWritePosition = 0;
    }
  }

  std::unique_ptr<double[]> mBuffer; // owned; allocated at full capacity when the DSP is set up
  int32_t mCapacity = kCapacity;
  int32_t mDelay = 0;         // samples, 0..mCapacity
  int32_t mWritePosition = 0; // wraps at the current delay
};
