/*
 * Keeps one ring buffer per channel, masked to its power-of-two size, written each block and read
 * back behind a write position shared by all channels.
 */
#include "platform/framework/BypassDelay.h"

#include <algorithm>

BypassDelay::BypassDelay(int nChannels)
    : mLines(static_cast<std::size_t>(std::max(nChannels, 0)), std::vector<double>(kSize, 0.0))
{
}

void BypassDelay::Clear() noexcept
{
  for (std::vector<double>& line : mLines)
    std::fill(line.begin(), line.end(), 0.0);
  mWritePos = 0;
}

void BypassDelay::Write(int c, const double* input, int nFrames) noexcept
{
  // In runs up to the end of the line, then from its start again.
  double* line = mLines[static_cast<std::size_t>(c)].data();
  for (std::uint32_t i = 0, n = static_cast<std::uint32_t>(std::max(nFrames, 0)); i < n;)
  {
    const std::uint32_t position = (mWritePos + i) & kMask;
    // A run stops at the line's end: 100 samples from position 65500 copy 36, then 64 from
    // position 0.
    const std::uint32_t run = std::min(n - i, kSize - position);
    std::copy_n(input + i, run, line + position);
    i += run;
  }
}

void BypassDelay::Read(int c, double* output, int nFrames, int latency) const noexcept
{
  const double* line = mLines[static_cast<std::size_t>(c)].data();
  const std::uint32_t delay = static_cast<std::uint32_t>(std::clamp(latency, 0, kMaxDelay));
  for (int i = 0; i < nFrames; ++i)
    output[i] = line[(mWritePos + static_cast<std::uint32_t>(i) - delay) & kMask];
}

void BypassDelay::Advance(int nFrames) noexcept
{
  // Read indexes from mWritePos too, so this comes after every channel's Read of the block.
  mWritePos = (mWritePos + static_cast<std::uint32_t>(nFrames)) & kMask;
}
