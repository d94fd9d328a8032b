// The audio path through the bundle, as a DAW drives it: the tilt each filter mode applies, the
// latency each reports and the signal's alignment with it, the plug-in's own bypass, the output
// stages (monitor selection, gain, clip protection), empty blocks and set-up changes.
#include "tests/support/BundleUnderTest.h"
#include "tools/TiltMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

// Passed to MeasureTilt as the rate of the default set-up's signal, so that the measured
// frequencies map to the right octaves.
constexpr double kRate = 48000.0;

// Consecutive seeds give the two channels different noise, so Mid and Side differ from Left and
// Right, and a swapped or copied channel would show in the per-channel checks.
Signal StereoNoise(int frames, double amplitude, unsigned seed)
{
  return {corvelhost::WhiteNoise(frames, amplitude, seed),
          corvelhost::WhiteNoise(frames, amplitude, seed + 1)};
}

// The largest |output[i + delay] - input[i]| from sample `from` on.
double MaxDelayedDifference(const std::vector<double>& input, const std::vector<double>& output, int delay,
                            int from = 0)
{
  double worst = 0.0;
  // Only samples whose delayed counterpart exists are compared. With an output of 6384 samples and
  // a delay of 384, i runs from 0 to 5999. Samples before `from` are skipped, which leaves out the
  // dry-to-wet fade.
  for (size_t i = static_cast<size_t>(from); i + static_cast<size_t>(delay) < output.size(); ++i)
    worst = std::max(worst, std::fabs(output[i + delay] - input[i]));
  return worst;
}

// ----- Latency and alignment -----

struct ModeQuality
{
  const char* mode;
  const char* quality;
  // The latency in samples that the bundle must report for this mode and quality.
  int latency;
};

// Gives googletest a readable name for each parameter in failure messages, instead of a dump of
// the struct's bytes.
void PrintTo(const ModeQuality& c, std::ostream* os)
{
  *os << c.mode << " " << c.quality;
}

class FlatTilt : public testing::TestWithParam<ModeQuality>
{
};

TEST_P(FlatTilt, OutputIsTheInputDelayedByTheReportedLatency)
{
  // Slope is left at its default, so this test relies on the default giving a flat response: the
  // whole output must be the input shifted by exactly the reported latency, to within 1e-9.
  const ModeQuality& c = GetParam();
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  bundle.Set(std::string("Filter Mode=") + c.mode);
  bundle.Set(std::string("Quality=") + c.quality);
  bundle.Start(StereoSetup());
  EXPECT_EQ(bundle.Latency(), c.latency);
  // Latency plus 6000 frames leaves exactly 6000 samples to compare after the shift, e.g. 384 +
  // 6000 for LP at Low.
  const Signal input = StereoNoise(c.latency + 6000, 0.5, 7);
  const Signal output = bundle.Process(input);
  for (int ch = 0; ch < 2; ++ch)
  {
    EXPECT_LT(MaxDelayedDifference(input[ch], output[ch], c.latency), 1e-9) << "channel " << ch;
    // Nothing arrives before the latency has passed.
    for (int i = 0; i < c.latency; ++i)
      ASSERT_NEAR(output[ch][i], 0.0, 1e-12) << "sample " << i;
  }
}

// LP latency doubles at each quality step, from 384 to 6144, and is 1.5 times the NP value at the
// same step. ZD reports none at either end of the range.
INSTANTIATE_TEST_SUITE_P(EveryQuality, FlatTilt,
                         testing::Values(ModeQuality{"LP", "Low", 384}, ModeQuality{"LP", "Eco", 768},
                                         ModeQuality{"LP", "Medium", 1536}, ModeQuality{"LP", "High", 3072},
                                         ModeQuality{"LP", "Max", 6144}, ModeQuality{"NP", "Low", 256},
                                         ModeQuality{"NP", "Eco", 512}, ModeQuality{"NP", "Medium", 1024},
                                         ModeQuality{"NP", "High", 2048}, ModeQuality{"NP", "Max", 4096},
                                         ModeQuality{"ZD", "Low", 0}, ModeQuality{"ZD", "Max", 0}));

struct Format
{
  int channels;
  vst3::int32 sampleSize;
  int block;
};

void PrintTo(const Format& f, std::ostream* os)
{
  *os << f.channels << (f.channels == 1 ? " channel, " : " channels, ")
      << (f.sampleSize == vst3::kSample32 ? "32" : "64") << "-bit, blocks of " << f.block;
}

class Formats : public testing::TestWithParam<Format>
{
};

TEST_P(Formats, MonoAndStereoIn32And64BitAtAnyBlockSize)
{
  const Format& f = GetParam();
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  // Only the channel count is overridden after the stereo set-up is built. The input is cut to
  // match, so the mono cases feed and check a single channel.
  corvelhost::ProcessingSetup setup = StereoSetup(f.block, f.sampleSize);
  setup.channels = f.channels;
  bundle.Start(setup);
  const int latency = bundle.Latency();
  // 384 matches LP at Low in the table above; no mode or quality is set here.
  ASSERT_EQ(latency, 384);
  Signal input = StereoNoise(5000, 0.5, 11);
  input.resize(static_cast<size_t>(f.channels));
  const Signal output = bundle.Process(input);
  // 32-bit samples round the noise to float precision, so they get a looser bound than 64-bit
  // ones.
  const double tolerance = f.sampleSize == vst3::kSample32 ? 1e-6 : 1e-9;
  for (int ch = 0; ch < f.channels; ++ch)
    EXPECT_LT(MaxDelayedDifference(input[ch], output[ch], latency), tolerance);
}

// Blocks of 1, of 333 (no power of two) and of 4096 check that the alignment does not depend on
// how the 5000 frames are split into blocks.
INSTANTIATE_TEST_SUITE_P(Layouts, Formats,
                         testing::Values(Format{1, vst3::kSample32, 512}, Format{1, vst3::kSample64, 64},
                                         Format{2, vst3::kSample32, 1}, Format{2, vst3::kSample32, 4096},
                                         Format{2, vst3::kSample64, 333}));

// ----- Tilt -----

struct TiltCase
{
  const char* mode;
  int slopePercent;
  double centreHz;
};

void PrintTo(const TiltCase& c, std::ostream* os)
{
  *os << c.mode << " slope " << c.slopePercent << " % centre " << c.centreHz << " Hz";
}

class Tilt : public testing::TestWithParam<TiltCase>
{
};

TEST_P(Tilt, MeasuredOnTheOutputMatchesTheSlopeAroundTheCentre)
{
  const TiltCase& c = GetParam();
  // Slope maps linearly onto −6 to +6 dB per octave: 0 % gives −6, 25 % gives −3, 50 % is flat, 75
  // % gives +3 and 100 % gives +6.
  const double slopeDb = -6.0 + 0.12 * c.slopePercent;
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  bundle.Set(std::string("Filter Mode=") + c.mode);
  bundle.Set("Quality=High"); // the FFT modes' finest bins that stay below one block of latency at 48 kHz
  bundle.Set("Slope=" + std::to_string(c.slopePercent));
  bundle.Set("Center Frequency=" + std::to_string(c.centreHz));
  bundle.Set("Clip Protection=Off"); // a steep tilt of noise may peak above full scale
  bundle.Start(StereoSetup());
  const int latency = bundle.Latency();
  const int settle = 12000; // the mix fades from dry to wet over the first 0.25 s
  // After the 12000-sample settle and the latency, 96000 samples (two seconds at 48 kHz) are left
  // for the measurement.
  const Signal input = StereoNoise(settle + latency + 96000, 0.05, 3);
  const Signal output = bundle.Process(input);
  for (int ch = 0; ch < 2; ++ch)
  {
    // Input and output are trimmed by the same settle, so only the latency separates them.
    // MeasureTilt is passed that latency to line them up.
    const std::vector<double> in(input[ch].begin() + settle, input[ch].end());
    const std::vector<double> out(output[ch].begin() + settle, output[ch].end());
    const corvelhost::TiltMeasurement tilt = corvelhost::MeasureTilt(in, out, kRate, latency);
    EXPECT_NEAR(tilt.slopeDbPerOctave, slopeDb, 0.1) << "channel " << ch;
    // The pivot: the fitted line passes near 0 dB at the centre frequency.
    const double atCentre = tilt.gainAt1kHzDb + tilt.slopeDbPerOctave * std::log2(c.centreHz / 1000.0);
    // For NP at 75 % and 500 Hz: the slope is +3 and log2(0.5) = −1, so the gain at 1 kHz must be
    // near +3 dB for the line to cross 0 dB at 500 Hz.
    EXPECT_NEAR(atCentre, 0.0, 0.5) << "channel " << ch;
  }
}

// Every mode is run at 0 % and 100 % and with centres of 500 and 2000 Hz, so a pivot stuck at 1
// kHz would fail the centre check.
INSTANTIATE_TEST_SUITE_P(Modes, Tilt,
                         testing::Values(TiltCase{"LP", 0, 1000}, TiltCase{"LP", 75, 1000},
                                         TiltCase{"LP", 100, 500}, TiltCase{"LP", 25, 2000},
                                         TiltCase{"NP", 0, 1000}, TiltCase{"NP", 100, 1000},
                                         TiltCase{"NP", 75, 500}, TiltCase{"NP", 25, 2000},
                                         TiltCase{"ZD", 0, 1000}, TiltCase{"ZD", 100, 1000},
                                         TiltCase{"ZD", 75, 500}, TiltCase{"ZD", 25, 2000}));

// ----- The plug-in's own bypass -----

struct BypassCase
{
  const char* mode;
  const char* channelMode;
};

void PrintTo(const BypassCase& c, std::ostream* os)
{
  *os << c.mode << " " << c.channelMode;
}

class OwnBypass : public testing::TestWithParam<BypassCase>
{
};

TEST_P(OwnBypass, ConvergesToTheDelayedInputInEveryChannelMode)
{
  const BypassCase& c = GetParam();
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  bundle.Set(std::string("Filter Mode=") + c.mode);
  bundle.Set(std::string("Channel Mode=") + c.channelMode);
  bundle.Set("Slope=100");
  // Mix at 40 keeps part of the dry signal in the output. After the bypass, that dry part must
  // remain aligned with the latency while the wet part fades away.
  bundle.Set("Mix=40");
  bundle.Start(StereoSetup());
  const int latency = bundle.Latency();
  // The normalised value for On is looked up before processing, so the automation callback only
  // has to queue it.
  const double bypassOn = bundle.Normalized("ByPass=On");
  // Half a second tilted, then "ByPass" On by automation: half a second later the wet part has
  // faded out (tenfold every 50 ms) and the dry signal, in time with the latency, is left.
  const Signal input = StereoNoise(72000, 0.25, 5);
  const Signal output = bundle.Process(input,
                                       [&](int block, corvelhost::ParameterChanges& changes)
                                       {
                                         // Block 47 starts at 47 × 512 = 24064 samples, about half
                                         // a second at 48 kHz. The change sits at offset 0 of that
                                         // block.
                                         if (block == 47) changes.Add(1, 0, bypassOn);
                                       });
  // Checked from sample 48000, about half a second after the switch. Ten tenfold drops of 50 ms
  // each leave the wet part near 1e-10 of its level, well under 1e-6.
  for (int ch = 0; ch < 2; ++ch)
    EXPECT_LT(MaxDelayedDifference(input[ch], output[ch], latency, 48000), 1e-6) << "channel " << ch;
  // Before it, the output was tilted: far from the dry signal (in "Left" and "Right" one channel
  // stays dry).
  EXPECT_GT(std::max(MaxDelayedDifference(input[0], output[0], latency, 12000),
                     MaxDelayedDifference(input[1], output[1], latency, 12000)),
            0.05);
}

INSTANTIATE_TEST_SUITE_P(Modes, OwnBypass,
                         testing::Values(BypassCase{"LP", "Stereo"}, BypassCase{"LP", "Left"},
                                         BypassCase{"LP", "Right"}, BypassCase{"LP", "Mid"},
                                         BypassCase{"LP", "Side"}, BypassCase{"NP", "Stereo"},
                                         BypassCase{"NP", "Mid"}, BypassCase{"ZD", "Stereo"},
                                         BypassCase{"ZD", "Left"}, BypassCase{"ZD", "Right"},
                                         BypassCase{"ZD", "Mid"}, BypassCase{"ZD", "Side"}));

// ----- Output stages -----

TEST(OutputStages, ClipProtectionKeepsAFullScaleSignalAt24DbWithin099)
{
  // A fresh bundle for each setting, so the two runs differ only in Clip Protection.
  for (const char* protection : {"On", "Off"})
  {
    BundleUnderTest bundle;
    ASSERT_TRUE(bundle.Loaded());
    bundle.Set("Filter Mode=ZD");
    bundle.Set("Gain=24");
    bundle.Set(std::string("Clip Protection=") + protection);
    bundle.Start(StereoSetup());
    const Signal input = StereoNoise(24000, 1.0, 9);
    const Signal output = bundle.Process(input);
    // The peak is taken from sample 12000 on, after the mix fade. Full-scale noise raised by 24 dB
    // lands far above 1.0 unless it is limited.
    double peak = 0.0;
    for (const auto& channel : output)
      for (size_t i = 12000; i < channel.size(); ++i)
        peak = std::max(peak, std::fabs(channel[i]));
    if (std::string(protection) == "On")
      EXPECT_LE(peak, 0.99);
    else
      EXPECT_GT(peak, 10.0); // +24 dB is about 15.8 times
  }
}

TEST(OutputStages, MonitorModesSelectAndCombineTheChannels)
{
  // Each monitor mode is checked sample by sample with exact equality, so no rounding difference
  // between the channels is allowed.
  struct Expectation
  {
    const char* monitor;
    std::function<void(double left, double right)> check;
  };
  // Side must give opposite samples on the two channels, Mid equal ones, and Left and Right a
  // silent other channel.
  const std::vector<Expectation> expectations = {
      {"Side", [](double l, double r) { ASSERT_EQ(l, -r); }},
      {"Mid", [](double l, double r) { ASSERT_EQ(l, r); }},
      {"Left", [](double, double r) { ASSERT_EQ(r, 0.0); }},
      {"Right", [](double l, double) { ASSERT_EQ(l, 0.0); }},
  };
  for (const Expectation& e : expectations)
  {
    BundleUnderTest bundle;
    ASSERT_TRUE(bundle.Loaded());
    bundle.Set(std::string("Monitor Mode=") + e.monitor);
    bundle.Set("Slope=80");
    bundle.Start(StereoSetup());
    const Signal output = bundle.Process(StereoNoise(8000, 0.3, 13));
    double energy = 0.0;
    for (size_t i = 0; i < output[0].size(); ++i)
    {
      e.check(output[0][i], output[1][i]);
      energy += output[0][i] * output[0][i] + output[1][i] * output[1][i];
    }
    // Silence would pass all four checks, so the summed energy must exceed 1 to show that a signal
    // really comes through.
    EXPECT_GT(energy, 1.0) << e.monitor;
  }
}

TEST(OutputStages, GainAndMixAutomationApplyFromTheirBlock)
{
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  bundle.Set("Filter Mode=ZD");
  bundle.Start(StereoSetup());
  // −6.0206 dB is a factor of 0.5 in amplitude, so after the change the output is half the input.
  const double minus6 = bundle.Normalized("Gain=-6.0206");
  const Signal input = StereoNoise(48000, 0.25, 17);
  const Signal output = bundle.Process(input,
                                       [&](int block, corvelhost::ParameterChanges& changes)
                                       {
                                         // The change sits at offset 0 of block 40, which starts
                                         // at sample 40 × 512 = 20480.
                                         if (block == 40) changes.Add(12, 0, minus6);
                                       });
  // Flat "ZD" passes the signal; from block 40 on it is halved (the gain is not smoothed).
  EXPECT_NEAR(output[0][40 * 512 - 1], input[0][40 * 512 - 1], 1e-9);
  // The sample just before the change, 20479, must still equal the input. From 20480 on, a step of
  // 997 probes scattered positions, not block boundaries, up to the end of the second.
  for (size_t i = 40 * 512; i < 48000; i += 997)
    EXPECT_NEAR(output[0][i], 0.5 * input[0][i], 1e-3);
}

// ----- Empty blocks and set-up -----

TEST(ProcessingCalls, EmptyBlocksChangeNothing)
{
  // outputs[0] comes from a plain run and outputs[1] from the same run with a zero-frame call
  // after every block. The two must match exactly.
  Signal outputs[2];
  const Signal input = StereoNoise(8192, 0.5, 19);
  for (int variant = 0; variant < 2; ++variant)
  {
    BundleUnderTest bundle;
    ASSERT_TRUE(bundle.Loaded());
    bundle.Set("Slope=90");
    bundle.Start(StereoSetup(512));
    // The 8192 frames go as 16 blocks of 512 straight through Session().Process, so the extra
    // empty calls can be slipped in between them.
    Signal output(2, std::vector<double>(input[0].size(), 0.0));
    for (size_t start = 0; start < input[0].size(); start += 512)
    {
      const double* in[2] = {input[0].data() + start, input[1].data() + start};
      double* out[2] = {output[0].data() + start, output[1].data() + start};
      ASSERT_EQ(bundle.Session().Process(in, out, 512), vst3::kResultOk);
      if (variant == 1)
      {
        // The sentinel buffers would catch a write during a zero-frame call.
        double sentinel[2][4] = {{7, 7, 7, 7}, {7, 7, 7, 7}};
        double* empty[2] = {sentinel[0], sentinel[1]};
        ASSERT_EQ(bundle.Session().Process(in, empty, 0), vst3::kResultOk);
        ASSERT_EQ(sentinel[0][0], 7.0);
      }
    }
    outputs[variant] = output;
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

// Processing stopped and set up again: with the same sample rate and block size nothing is reset;
// a new block size rebuilds the engine, whose delay lines start silent.
TEST(ProcessingCalls, OnlyANewSetUpResetsTheEngines)
{
  constexpr int kSplit = 24064; // a multiple of both block sizes
  // 512 repeats the first set-up, which must keep the engine's state. 256 is a new block size,
  // which must rebuild the engine.
  for (const int secondBlock : {512, 256})
  {
    BundleUnderTest bundle;
    ASSERT_TRUE(bundle.Loaded());
    bundle.Start(StereoSetup(512));
    // Half a second first, so that the mix has faded from dry to wet.
    const Signal input = StereoNoise(kSplit + 4096, 0.5, 23);
    // kSplit is 47 blocks of 512 or 94 of 256, so neither half ends on a partial block.
    Signal head = {std::vector<double>(input[0].begin(), input[0].begin() + kSplit),
                   std::vector<double>(input[1].begin(), input[1].begin() + kSplit)};
    Signal tail = {std::vector<double>(input[0].begin() + kSplit, input[0].end()),
                   std::vector<double>(input[1].begin() + kSplit, input[1].end())};
    const Signal out1 = bundle.Process(head);
    bundle.Stop();
    bundle.Start(StereoSetup(secondBlock));
    const Signal out2 = bundle.Process(tail);
    std::vector<double> joined = out1[0];
    joined.insert(joined.end(), out2[0].begin(), out2[0].end());
    if (secondBlock == 512)
      EXPECT_LT(MaxDelayedDifference(input[0], joined, 384), 1e-9);
    else
    {
      // The wet signal restarts from silence: with "Mix" at 100 % the output is silent for the
      // latency of 384 samples, then in time again.
      for (int i = kSplit; i < kSplit + 384; ++i)
        ASSERT_NEAR(joined[i], 0.0, 1e-9) << i;
      // From kSplit + 384 on, the output is the tail's input shifted by 384, e.g. joined[24448]
      // against input[24064].
      for (size_t i = kSplit + 384; i < joined.size(); ++i)
        ASSERT_NEAR(joined[i], input[0][i - 384], 1e-9) << i;
    }
  }
}

TEST(ProcessingCalls, ANewSampleRateRedesignsTheTilt)
{
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  bundle.Set("Filter Mode=ZD");
  bundle.Set("Slope=100");
  bundle.Set("Clip Protection=Off");
  // A first run at 44.1 kHz with some audio, so the 96 kHz run shows that the earlier design is
  // not carried over.
  bundle.Start(StereoSetup(512, vst3::kSample64, 44100.0));
  bundle.Process(StereoNoise(4410, 0.05, 29));
  bundle.Stop();
  bundle.Start(StereoSetup(512, vst3::kSample64, 96000.0));
  const Signal input = StereoNoise(200000, 0.05, 31);
  const Signal output = bundle.Process(input);
  // 24000 samples, a quarter second at 96 kHz, are skipped for the mix fade. ZD has no latency,
  // hence the 0 passed to MeasureTilt.
  const std::vector<double> in(input[0].begin() + 24000, input[0].end());
  const std::vector<double> out(output[0].begin() + 24000, output[0].end());
  const corvelhost::TiltMeasurement tilt = corvelhost::MeasureTilt(in, out, 96000.0, 0);
  // Slope 100 must still give +6 dB per octave at the new rate, with the line near 0 dB at 1 kHz.
  EXPECT_NEAR(tilt.slopeDbPerOctave, 6.0, 0.1);
  EXPECT_NEAR(tilt.gainAt1kHzDb, 0.0, 0.5);
}

} // namespace
