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
  double* line = mLines[static_cast<std::size_t>(c)].data();
  for (int i = 0; i < nFrames; ++i)
    line[(mWritePos + static_cast<std::uint32_t>(i)) & kMask] = input[i];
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
  mWritePos = (mWritePos + static_cast<std::uint32_t>(nFrames)) & kMask;
}
