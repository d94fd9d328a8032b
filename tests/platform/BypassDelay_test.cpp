// The host-bypass delay over many turns of its line, in blocks that straddle the line's end.
#include "platform/framework/BypassDelay.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(BypassDelay, DelaysByTheLatencyAcrossTheEndOfItsLine)
{
  // Block sizes from 1 to 32768 in a fixed cycle make writes start at many offsets and wrap the
  // line repeatedly over 300000 samples.
  const int blocks[] = {1000, 1, 32768, 4097, 513, 20000};
  for (int latency : {0, 1, 384, 6144, BypassDelay::kMaxDelay})
  {
    BypassDelay delay(2);
    std::vector<double> out(BypassDelay::kMaxFrames);
    long written = 0;
    for (int b = 0; written < 300000; ++b)
    {
      const int n = blocks[b % 6];
      std::vector<double> in(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i)
        in[i] = static_cast<double>(written + i + 1);
      for (int c = 0; c < 2; ++c)
        delay.Write(c, in.data(), n);
      delay.Read(1, out.data(), n, latency);
      delay.Advance(n);
      for (int i = 0; i < n; ++i)
      {
        // At latency 384, sample 100 maps to source −284 and must read 0; sample 500 maps to
        // source 116 and must read 117.
        const long source = written + i - latency;
        ASSERT_EQ(out[i], source < 0 ? 0.0 : static_cast<double>(source + 1))
            << "latency " << latency << ", sample " << written + i;
      }
      written += n;
    }
  }
}

} // namespace
