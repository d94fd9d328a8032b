/*
 * Keeps the channel vectors of an ImpulseBuffer at one common length: SetLength resizes each
 * channel in use, and SetNumChannels calls it when a second channel is added.
 */
#include "dsp/ImpulseBuffer.h"

#include <algorithm>
#include <new>

namespace
{
// Channel storage grows in steps of 4096 bytes.
constexpr std::size_t kGrowthSamples = 4096 / sizeof(double);
} // namespace

std::int32_t ImpulseBuffer::SetLength(std::int32_t length)
{
  const std::size_t samples = static_cast<std::size_t>(std::max<std::int32_t>(length, 0));
  try
  {
    for (std::int32_t c = 0; c < mNumChannels; ++c)
    {
      std::vector<double>& channel = mChannelData[c];
      if (channel.size() == samples) continue;
      if (samples > channel.capacity())
        channel.reserve((samples + kGrowthSamples - 1) / kGrowthSamples * kGrowthSamples);
      channel.resize(samples, 0.0);
    }
  }
  catch (const std::bad_alloc&)
  {
    mChannelData[0].clear();
    mChannelData[1].clear();
    return 0;
  }
  return Length();
}

void ImpulseBuffer::SetNumChannels(std::int32_t channels)
{
  channels = std::clamp<std::int32_t>(channels, 1, 2);
  if (channels == mNumChannels) return;
  if (channels == 2)
  {
    // This is set before SetLength so that its loop sizes channel 1 too.
    mNumChannels = 2;
    if (SetLength(Length()) > 0) mChannelData[1] = mChannelData[0];
  }
  else
  {
    mNumChannels = 1;
    mChannelData[1].clear();
  }
}
