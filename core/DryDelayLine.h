#pragma once
// A circular delay of doubles that aligns the dry signal with the latency of the tilt engine.
#include <cstdint>
#include <memory>

struct DryDelayLine
{
  static constexpr int32_t kCapacity = 32768;

  std::unique_ptr<double[]> mBuffer; // owned; allocated at full capacity when the DSP is set up
  int32_t mCapacity = kCapacity;
  int32_t mDelay = 0;         // samples, 0..mCapacity
  int32_t mWritePosition = 0; // wraps at the current delay
};
