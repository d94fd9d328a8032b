#pragma once
// An impulse response of one or two channels of doubles, all channels in use of equal length, handed
// to the convolution engines. Callers write samples into the channel arrays in place; only SetLength and
// SetNumChannels resize them, and both keep the lengths equal (the engines rely on it).

#include <cstdint>
#include <vector>

class ImpulseBuffer
{
public:
  // Gives every channel in use exactly length samples (new samples are zero). Returns the length of
  // channel 0, or 0 with both channels emptied when memory runs out.
  std::int32_t SetLength(std::int32_t length);

  // Channels in use, clamped to 1 ... 2. Going from one to two copies channel 0 into channel 1; going
  // from two to one empties channel 1.
  void SetNumChannels(std::int32_t channels);

  std::int32_t Length() const noexcept { return static_cast<std::int32_t>(mChannelData[0].size()); }

  double mSampleRate = 44100.0; // Hz; carried with the impulse, not read by the engines
  std::vector<double> mChannelData[2];
  std::int32_t mNumChannels = 1;
};
