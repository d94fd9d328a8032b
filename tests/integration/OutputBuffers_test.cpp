// What the bundle writes into the host's output buffers beyond the samples of a plain stereo block:
// a stereo bus handed fewer buffers on one side than on the other, and the silence flags with
// which the output tells the host which channels it may skip.
#include "tests/support/BundleUnderTest.h"
#include "tools/TiltMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace
{

Signal Noise(int channels, int frames, double amplitude, unsigned seed)
{
  Signal signal;
  for (int c = 0; c < channels; ++c)
    signal.push_back(corvelhost::WhiteNoise(frames, amplitude, seed + static_cast<unsigned>(c)));
  return signal;
}

double MaxDifference(const std::vector<double>& a, const std::vector<double>& b)
{
  double worst = 0.0;
  for (size_t i = 0; i < a.size(); ++i)
    worst = std::max(worst, std::fabs(a[i] - b[i]));
  return worst;
}

// ----- Fewer buffers on one side of the stereo bus -----

struct BufferCase
{
  const char* mode;
  int inputs;
  int outputs;
};

void PrintTo(const BufferCase& c, std::ostream* os)
{
  *os << c.mode << " " << c.inputs << " in " << c.outputs << " out";
}

// A tilted, fully wet render of `input` with the given buffer counts on a stereo bus.
Signal Render(const BufferCase& c, int inputs, int outputs, const Signal& input)
{
  BundleUnderTest bundle;
  if (!bundle.Loaded()) return {};
  bundle.Set(std::string("Filter Mode=") + c.mode);
  bundle.Set("Quality=Low");
  bundle.Set("Slope=100");
  corvelhost::ProcessingSetup setup = StereoSetup(256);
  setup.inputBuffers = inputs;
  setup.outputBuffers = outputs;
  bundle.Start(setup);
  return bundle.Process(input);
}

class FewerBuffers : public testing::TestWithParam<BufferCase>
{
};

// Two inputs and one output: the output is the left channel of the stereo render, not the right
// channel's wet signal. One input and two outputs: the input stands for both channels and the
// second output, which the plug-in does not serve, stays silent.
TEST_P(FewerBuffers, TheFirstOutputCarriesTheFirstChannel)
{
  const BufferCase& c = GetParam();
  // Half a second and more, so that the mix has long faded from dry to wet.
  const Signal left = Noise(1, 36000, 0.2, 41);
  const Signal stereo = {left[0], c.inputs == 2 ? Noise(1, 36000, 0.2, 57)[0] : left[0]};
  const Signal reference = Render(c, 2, 2, stereo);
  const Signal input = c.inputs == 2 ? stereo : left;
  const Signal output = Render(c, c.inputs, c.outputs, input);
  ASSERT_EQ(reference.size(), 2u);
  ASSERT_EQ(output.size(), static_cast<size_t>(c.outputs));
  EXPECT_EQ(MaxDifference(output[0], reference[0]), 0.0);
  // The right channel's render differs, so the comparison above tells the channels apart.
  if (c.inputs == 2)
  {
    EXPECT_GT(MaxDifference(output[0], reference[1]), 0.05);
  }
  if (c.outputs == 2)
  {
    EXPECT_EQ(*std::max_element(output[1].begin(), output[1].end()), 0.0);
    EXPECT_EQ(*std::min_element(output[1].begin(), output[1].end()), 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, FewerBuffers,
                         testing::Values(BufferCase{"LP", 2, 1}, BufferCase{"NP", 2, 1}, BufferCase{"ZD", 2, 1},
                                         BufferCase{"LP", 1, 2}, BufferCase{"NP", 1, 2},
                                         BufferCase{"ZD", 1, 2}),
                         [](const testing::TestParamInfo<BufferCase>& info)
                         {
                           return std::string(info.param.mode) + "_" + std::to_string(info.param.inputs) +
                                  "In" + std::to_string(info.param.outputs) + "Out";
                         });

// ----- Silence flags -----

struct SilenceCase
{
  const char* mode;
  vst3::int32 sampleSize;
  const char* monitor;
  // "ZD"'s filters keep a tiny offset against denormal numbers in their output, so it is never
  // exactly zero, not even on silent input.
  bool silentOnSilence;
};

void PrintTo(const SilenceCase& c, std::ostream* os)
{
  *os << c.mode << (c.sampleSize == vst3::kSample32 ? " 32-bit" : " 64-bit") << " monitor " << c.monitor;
}

class SilenceFlags : public testing::TestWithParam<SilenceCase>
{
};

// Silence, a burst of noise, and silence again while the tail dies away: every block's flags say
// exactly which output channels are all zeros, and a muted channel is flagged throughout. The flags
// start from the previous block's, so a stale bit shows.
TEST_P(SilenceFlags, MarkExactlyTheChannelsThatAreAllZeros)
{
  const SilenceCase& c = GetParam();
  constexpr int kBlock = 256;
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  bundle.Set(std::string("Filter Mode=") + c.mode);
  bundle.Set("Quality=Low");
  bundle.Set("Slope=80");
  bundle.Set(std::string("Monitor Mode=") + c.monitor);
  bundle.Start(StereoSetup(kBlock, c.sampleSize));
  const bool rightMuted = std::string(c.monitor) == "Left";

  const Signal noise = Noise(2, 8 * kBlock, 0.3, 61);
  const std::vector<double> silence(kBlock, 0.0);
  bool sawSilent = false;
  bool sawLoud = false;
  for (int block = 0; block < 200; ++block)
  {
    const bool loud = block >= 4 && block < 12;
    const double* in[2] = {loud ? noise[0].data() + (block - 4) * kBlock : silence.data(),
                           loud ? noise[1].data() + (block - 4) * kBlock : silence.data()};
    std::vector<double> out[2] = {std::vector<double>(kBlock, 1.0), std::vector<double>(kBlock, 1.0)};
    double* outPtrs[2] = {out[0].data(), out[1].data()};
    ASSERT_EQ(bundle.Session().Process(in, outPtrs, kBlock), vst3::kResultOk);
    vst3::uint64 expected = 0;
    for (int ch = 0; ch < 2; ++ch)
      if (std::all_of(out[ch].begin(), out[ch].end(), [](double v) { return v == 0.0; }))
        expected |= vst3::uint64(1) << ch;
    ASSERT_EQ(bundle.Session().OutputSilenceFlags(), expected) << "block " << block;
    if (block < 4 && c.silentOnSilence)
    {
      ASSERT_EQ(expected, 0b11u) << "silence in, silence out";
    }
    if (rightMuted)
    {
      ASSERT_TRUE(expected & 0b10u) << "the muted channel is silent throughout";
    }
    sawSilent = sawSilent || (block >= 12 && expected == 0b11u);
    sawLoud = sawLoud || (expected & 0b1u) == 0;
  }
  EXPECT_TRUE(sawLoud);
  EXPECT_EQ(sawSilent, c.silentOnSilence) << "the output fell silent again after the tail";
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SilenceFlags,
                         testing::Values(SilenceCase{"LP", vst3::kSample64, "Stereo", true},
                                         SilenceCase{"NP", vst3::kSample32, "Stereo", true},
                                         SilenceCase{"LP", vst3::kSample32, "Left", true},
                                         SilenceCase{"ZD", vst3::kSample32, "Stereo", false},
                                         SilenceCase{"ZD", vst3::kSample64, "Left", false}),
                         [](const testing::TestParamInfo<SilenceCase>& info)
                         {
                           return std::string(info.param.mode) +
                                  (info.param.sampleSize == vst3::kSample32 ? "_32bit_" : "_64bit_") +
                                  info.param.monitor;
                         });

} // namespace
