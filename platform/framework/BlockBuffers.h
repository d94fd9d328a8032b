#pragma once
// The double-precision channel buffers through which every block reaches the plug-in. The host's
// samples (32 or 64 bit) are copied in, the plug-in processes from the input set into the output
// set, and the result is copied back. The plug-in's inputs and outputs therefore never alias, even
// when the host processes in place, and a plug-in written for doubles serves 32-bit hosts too.
//
// Threads: Resize allocates and runs only while processing is not running (set-up, main thread);
// everything else runs on the audio thread and allocates nothing.
#include <cstdint>
#include <vector>

class BlockBuffers
{
public:
  // Sizes both sets for nChannels channels of maxFrames samples each.
  void Resize(int nChannels, int maxFrames);

  int NChannels() const { return mChannels; }
  int MaxFrames() const { return mMaxFrames; }
  double** Inputs() noexcept { return mInputPtrs.data(); }
  double** Outputs() noexcept { return mOutputPtrs.data(); }

  // Copies nFrames samples of nConnected host channels into the input set, from frame offset on in
  // the host's buffers; input channels beyond nConnected are cleared. nFrames <= MaxFrames().
  template <class Sample>
  void CopyIn(Sample* const* hostChannels, int nConnected, int offset, int nFrames) noexcept;
  // Clears the first nFrames samples of every output channel.
  void ClearOutputs(int nFrames) noexcept;
  // Copies nFrames samples of the first nConnected output channels to the host's buffers at offset.
  template <class Sample>
  void CopyOut(Sample* const* hostChannels, int nConnected, int offset, int nFrames) const noexcept;

private:
  int mChannels = 0;
  int mMaxFrames = 0;
  std::vector<double> mStorage; // inputs, then outputs, channel after channel
  std::vector<double*> mInputPtrs;
  std::vector<double*> mOutputPtrs;
};

template <class Sample>
void BlockBuffers::CopyIn(Sample* const* hostChannels, int nConnected, int offset, int nFrames) noexcept
{
  for (int c = 0; c < mChannels; ++c)
  {
    double* dst = mInputPtrs[c];
    if (c < nConnected)
    {
      const Sample* src = hostChannels[c] + offset;
      for (int i = 0; i < nFrames; ++i)
        dst[i] = static_cast<double>(src[i]);
    }
    else
      for (int i = 0; i < nFrames; ++i)
        dst[i] = 0.0;
  }
}

template <class Sample>
void BlockBuffers::CopyOut(Sample* const* hostChannels, int nConnected, int offset,
                           int nFrames) const noexcept
{
  for (int c = 0; c < nConnected && c < mChannels; ++c)
  {
    const double* src = mOutputPtrs[c];
    Sample* dst = hostChannels[c] + offset;
    for (int i = 0; i < nFrames; ++i)
      dst[i] = static_cast<Sample>(src[i]);
  }
}
