/*
 * Allocates, frees, copies and zeroes channel-pointer sample buffers whose frame and channel
 * counts the caller keeps and passes to each call; a buffer from AllocSampleBuffer goes back
 * through FreeSampleBuffer with the same channel count.
 */
#include "dsp/SampleBuffer.h"

#include <algorithm>
#include <cstddef>

double** AllocSampleBuffer(uint64_t frames, int32_t channels)
{
  if (channels < 0) return nullptr;
  const auto channelCount = static_cast<std::size_t>(channels);
  // The trailing () sets every channel pointer to null, so after a failure part-way the unfilled
  // entries stay null and FreeSampleBuffer's delete[] on them does nothing.
  double** buffer = new double*[channelCount]();
  try
  {
    for (std::size_t c = 0; c < channelCount; ++c)
      buffer[c] = new double[frames];
  }
  catch (...)
  {
    // Give back what was allocated before passing the failure on.
    FreeSampleBuffer(buffer, channels);
    throw;
  }
  return buffer;
}

void FreeSampleBuffer(double** buffer, int32_t channels) noexcept
{
  if (buffer == nullptr) return;
  for (int32_t c = 0; c < channels; ++c)
    delete[] buffer[c];
  delete[] buffer;
}

void CopyIntoSampleBuffer(double* const* source, double* const* destination, uint64_t frames,
                          int32_t channels, uint64_t offset) noexcept
{
  if (source == nullptr || destination == nullptr) return;
  for (int32_t c = 0; c < channels; ++c)
    CopyIntoSampleChannel(source[c], destination[c], frames, offset);
}

void CopyIntoSampleChannel(const double* source, double* destination, uint64_t frames,
                           uint64_t offset) noexcept
{
  if (source == nullptr || destination == nullptr) return;
  // The offset applies to both sides, so frame k of the source lands at frame k of the
  // destination.
  std::copy_n(source + offset, frames, destination + offset);
}

void ZeroSampleBuffer(double* const* buffer, uint64_t frames, int32_t channels) noexcept
{
  for (int32_t c = 0; c < channels; ++c)
    std::fill_n(buffer[c], frames, 0.0);
}
