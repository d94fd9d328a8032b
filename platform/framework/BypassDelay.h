#pragma once
// What the host hears while its bypass switch is on: the input, delayed by the latency the plug-in
// reports, so that switching the bypass keeps the signal in time with the rest of the mix. The
// delay is fed with every block, bypassed or not, so the delayed signal is complete from the first
// bypassed sample on.
//
// Threads: construction allocates; Clear, Write and Read run on the audio thread and allocate
// nothing.
#include <cstdint>
#include <vector>

class BypassDelay
{
public:
  // Latencies up to kMaxDelay samples are honoured; longer ones are cut to it. A block handed to
  // Write and Read holds at most kMaxFrames samples, so that it never overwrites the samples its own
  // Read still needs.
  static constexpr int kMaxDelay = 32768;
  static constexpr int kMaxFrames = 32768;

  explicit BypassDelay(int nChannels);

  int NChannels() const { return static_cast<int>(mLines.size()); }
  void Clear() noexcept;
  // Appends nFrames (<= kMaxFrames) samples to channel c's line (c < NChannels()).
  void Write(int c, const double* input, int nFrames) noexcept;
  // Reads the last nFrames samples written to channel c, each delayed by latency samples; call
  // after the Write of the same block. Samples from before the first Write are 0.
  void Read(int c, double* output, int nFrames, int latency) const noexcept;
  // Advances the write position after every channel's Write of a block.
  void Advance(int nFrames) noexcept;

private:
  static constexpr std::uint32_t kSize = 65536; // a power of two, at least kMaxDelay + kMaxFrames
  static constexpr std::uint32_t kMask = kSize - 1;

  std::vector<std::vector<double>> mLines;
  std::uint32_t mWritePos = 0;
};
