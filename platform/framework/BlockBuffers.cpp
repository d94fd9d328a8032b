/*
 * Lays out the input and output channel buffers in one contiguous array and clears outputs before
 * a block.
 */
#include "platform/framework/BlockBuffers.h"

#include <algorithm>
#include <cstddef>

void BlockBuffers::Resize(int nChannels, int maxFrames)
{
  mChannels = std::max(nChannels, 0);
  mMaxFrames = std::max(maxFrames, 0);
  const std::size_t perChannel = static_cast<std::size_t>(mMaxFrames);
  // One allocation holds all channels of both sets, zeroed: with 2 channels of 512 frames, output
  // channel 0 starts at offset 1024.
  mStorage.assign(2 * static_cast<std::size_t>(mChannels) * perChannel, 0.0);
  mInputPtrs.resize(static_cast<std::size_t>(mChannels));
  mOutputPtrs.resize(static_cast<std::size_t>(mChannels));
  for (int c = 0; c < mChannels; ++c)
  {
    mInputPtrs[c] = mStorage.data() + static_cast<std::size_t>(c) * perChannel;
    mOutputPtrs[c] = mStorage.data() + static_cast<std::size_t>(mChannels + c) * perChannel;
  }
}

void BlockBuffers::ClearOutputs(int nFrames) noexcept
{
  for (int c = 0; c < mChannels; ++c)
    std::fill(mOutputPtrs[c], mOutputPtrs[c] + nFrames, 0.0);
}
