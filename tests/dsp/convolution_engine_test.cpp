/*
 * Tests the streaming convolution engine by feeding it input in blocks and comparing what it hands
 * out against a direct convolution built by the test support helpers. Each block follows the same
 * call order: Add or AddInPlace, then Avail with the number of samples wanted, then reading
 * GetOutput for the count Avail returned, then Advance by that count. SetImpulse picks the
 * transform size and partition length, and several tests check that choice through FftSize,
 * PartitionCount, ImpulseChannels and the per-partition flags. Parameterised cases cover mono and
 * stereo impulse and input layouts, and shared equal inputs; separate tests cover direct mode,
 * silence skipping, flushing of non-finite input, channel-count changes and Reset.
 */
#include "dsp/ConvolutionEngine.h"
#include "tests/dsp/ConvolutionTestSupport.h"
#include "tests/dsp/TestNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
using Signal = std::vector<double>;

using dsp_test::DirectConvolution;
using dsp_test::ExpectMatches;
using dsp_test::MakeImpulse;
using dsp_test::Noise;

// Noise that dies away by exp(-decay) per sample, as an impulse response does.
Signal DecayingNoise(std::size_t count, unsigned seed, double decay)
{
  // Sample i is scaled by exp(-decay*i); with the test's decay of 3/length, the last tap of a
  // 1000-tap impulse is scaled by about exp(-3), roughly 0.05.
  Signal x = Noise(count, seed);
  for (std::size_t i = 0; i < count; ++i)
    x[i] *= std::exp(-decay * static_cast<double>(i));
  return x;
}

// Feeds the inputs in blocks of random size and collects every output sample the engine offers.
std::vector<Signal> Stream(ConvolutionEngine& engine, const std::vector<Signal>& inputs, bool noSharedInput,
                           unsigned seed, int maxBlock = 700)
{
  // Every input must be at least as long as inputs[0], since only its length drives the loop and
  // all channels are read at the same position.
  const int channels = static_cast<int>(inputs.size());
  std::vector<Signal> outputs(inputs.size());
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> blockSize(1, maxBlock);
  std::size_t position = 0;
  while (position < inputs[0].size())
  {
    // The random size is clipped to what is left: with 150 samples remaining and a draw of 700,
    // the last block is 150.
    const int frames = static_cast<int>(std::min<std::size_t>(blockSize(rng), inputs[0].size() - position));
    // With one channel, channels - 1 is 0, so both slots point at the single input and the
    // two-entry array is always filled.
    const double* buffers[2] = {inputs[0].data() + position, inputs[channels - 1].data() + position};
    engine.Add(buffers, frames, channels);
    // The engine is asked for as many samples as were just added; it may return more or fewer, so
    // output can trail the input by up to a partition.
    const int ready = engine.Avail(frames, noSharedInput);
    double* const* out = engine.GetOutput();
    for (int c = 0; c < channels; ++c)
      if (ready > 0) outputs[c].insert(outputs[c].end(), out[c], out[c] + ready);
    // Advance comes after copying, so the next GetOutput starts at samples not yet collected.
    engine.Advance(ready);
    position += static_cast<std::size_t>(frames);
  }
  return outputs;
}

// Feeds the stereo input in blocks of p samples, sharing equal blocks; every block must give p
// samples back.
void StreamInBlocksOf(int p, ConvolutionEngine& engine, const Signal& left, const Signal& right,
                      std::vector<Signal>& out)
{
  out.assign(2, Signal());
  // Only whole blocks of p are fed; a trailing piece shorter than p is dropped.
  for (std::size_t start = 0; start + static_cast<std::size_t>(p) <= left.size(); start += p)
  {
    const double* buffers[2] = {left.data() + start, right.data() + start};
    engine.Add(buffers, p, 2);
    // Passing false lets the engine share equal blocks. This is an ASSERT inside a helper, so a
    // failure only returns from here, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(engine.Avail(p, false), p);
    for (int c = 0; c < 2; ++c)
      out[c].insert(out[c].end(), engine.GetOutput()[c], engine.GetOutput()[c] + p);
    engine.Advance(p);
  }
}

// One row of the parameterised stream test. fftSize 0 lets the engine choose the transform.
// keepChannels is passed as the sixth SetImpulse argument; with it false, equal impulse channels
// merge into one. identicalImpulseChannels and identicalInputs copy the left data into the right.
// noSharedInput is passed to Avail.
struct StreamCase
{
  const char* name;
  int impulseLength;
  int fftSize;
  int inputChannels;
  int impulseChannels;
  bool identicalImpulseChannels;
  bool keepChannels;
  bool identicalInputs;
  bool noSharedInput;
};

// GoogleTest calls this to print a parameter in failure messages, so only the case name appears.
void PrintTo(const StreamCase& c, std::ostream* os)
{
  *os << c.name;
}

class ConvolutionStreamTest : public ::testing::TestWithParam<StreamCase>
{
};

TEST_P(ConvolutionStreamTest, MatchesDirectConvolution)
{
  const StreamCase& p = GetParam();
  // Seed 11 with decay 3/length gives every case the same shape of tail whatever its length.
  const Signal h0 = DecayingNoise(static_cast<std::size_t>(p.impulseLength), 11u, 3.0 / p.impulseLength);
  const Signal h1 = p.identicalImpulseChannels ? h0 : Noise(static_cast<std::size_t>(p.impulseLength), 12u);
  // A null second channel makes a mono impulse, which the "paired" case applies to both inputs.
  const ImpulseBuffer impulse = MakeImpulse(h0, p.impulseChannels == 2 ? &h1 : nullptr);

  // Three impulse lengths plus 5000 samples, e.g. 17000 for "long", so the stream runs well past
  // the point where all partitions hold input.
  const std::size_t length = static_cast<std::size_t>(3 * p.impulseLength + 5000);
  std::vector<Signal> inputs{Noise(length, 21u)};
  if (p.inputChannels == 2) inputs.push_back(p.identicalInputs ? inputs[0] : Noise(length, 22u));

  ConvolutionEngine engine;
  // The arguments after fftSize are offset and maximum length, both 0 here so the whole impulse is
  // used. The return value is the partition length, which must be half the chosen transform.
  const int partition = engine.SetImpulse(impulse, p.fftSize, 0, 0, false, p.keepChannels, false);
  EXPECT_EQ(partition, engine.FftSize() / 2);
  const std::vector<Signal> outputs = Stream(engine, inputs, p.noSharedInput, 31u);

  for (int c = 0; c < p.inputChannels; ++c)
  {
    // Channel 1 uses h1 only when the impulse has two channels; otherwise both channels are
    // convolved with h0.
    const Signal& h = (c == 1 && p.impulseChannels == 2) ? h1 : h0;
    // The collected output may lag the input by at most one partition.
    EXPECT_GE(outputs[c].size() + static_cast<std::size_t>(partition), length);
    ExpectMatches(outputs[c], DirectConvolution(inputs[c], h),
                  std::string(p.name) + " channel " + std::to_string(c));
  }
}

// Test names come from the name field. "sharedRefused" repeats "shared" with noSharedInput set, so
// both Avail paths are checked against the same data.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ConvolutionStreamTest,
    ::testing::Values(StreamCase{"unit", 1, 0, 1, 1, false, false, false, true},
                      StreamCase{"short", 7, 0, 1, 1, false, false, false, true},
                      StreamCase{"auto", 1000, 0, 1, 1, false, false, false, true},
                      StreamCase{"partitioned", 1000, 256, 1, 1, false, false, false, true},
                      StreamCase{"long", 4000, 1024, 1, 1, false, false, false, true},
                      StreamCase{"paired", 3000, 512, 2, 1, false, false, false, true},
                      StreamCase{"pairedFromEqualChannels", 900, 128, 2, 2, true, false, false, true},
                      StreamCase{"keptApart", 900, 128, 2, 2, true, true, false, true},
                      StreamCase{"stereo", 2500, 1024, 2, 2, false, true, false, true},
                      StreamCase{"shared", 2500, 512, 2, 2, false, true, true, false},
                      StreamCase{"sharedRefused", 2500, 512, 2, 2, false, true, true, true},
                      StreamCase{"stereoImpulseMonoInput", 600, 256, 1, 2, false, true, false, true}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// Blocks read where the caller keeps them give the samples of queued blocks, bit for bit, also when Avail
// stops early (the rest is queued) and for a channel handed over as absent; after Avail the caller's
// buffers are free (they are overwritten with NaN here).
TEST(ConvolutionEngineTest, AddInPlaceGivesTheSamplesOfAdd)
{
  struct Layout
  {
    const char* name;
    bool twoImpulseChannels;
    bool identicalInputs;
    bool noSharedInput;
  };
  // Three layouts: a mono impulse over two inputs, two impulse channels with different inputs, and
  // two channels with equal inputs that may be shared.
  const Layout layouts[] = {
      {"paired", false, false, true}, {"separate", true, false, true}, {"shared", true, true, false}};
  // (frames added, samples wanted): whole blocks of 256, an early stop, and a piece that is no block.
  const std::pair<int, int> steps[] = {{256, 256}, {768, 100},  {512, 512}, {100, 100},
                                       {156, 300}, {512, 1024}, {256, 256}};
  // Two 1000-tap impulses with different decays, so the two output channels differ even for equal
  // inputs.
  const Signal h0 = DecayingNoise(1000, 41u, 0.003), h1 = DecayingNoise(1000, 42u, 0.004);
  for (const Layout& layout : layouts)
  {
    SCOPED_TRACE(layout.name);
    const ImpulseBuffer impulse = MakeImpulse(h0, layout.twoImpulseChannels ? &h1 : nullptr);
    // Both engines get the same impulse and the same steps; one copies input with Add, the other
    // reads it in place.
    ConvolutionEngine queued, inPlace;
    for (ConvolutionEngine* engine : {&queued, &inPlace})
      engine->SetImpulse(impulse, 512, 0, 0, false, true, false);
    std::vector<Signal> expected(2), got(2);
    // Three rounds of the seven steps give enough output to cover all partitions several times
    // over.
    for (int round = 0; round < 3; ++round)
      for (const auto& [frames, wanted] : steps)
      {
        // The seed depends on block size and round, so rounds do not repeat their input.
        Signal left = Noise(static_cast<std::size_t>(frames), 50u + frames + round);
        Signal right = layout.identicalInputs ? left : Noise(left.size(), 60u + frames + round);
        // Now and then the second channel is absent: silence.
        const bool absent = round == 1 && frames == 512;
        const double* buffers[2] = {left.data(), absent ? nullptr : right.data()};
        queued.Add(buffers, frames, 2);
        inPlace.AddInPlace(buffers, frames, 2);
        // Both engines must agree on how much is ready before their samples are compared.
        const int ready = queued.Avail(wanted, layout.noSharedInput);
        ASSERT_EQ(inPlace.Avail(wanted, layout.noSharedInput), ready);
        // The caller's buffers are poisoned right after Avail. If the in-place engine still read
        // them later, NaN would reach its output and the exact comparison below would fail.
        std::fill(left.begin(), left.end(), std::nan(""));
        std::fill(right.begin(), right.end(), std::nan(""));
        for (int c = 0; c < 2; ++c)
        {
          expected[c].insert(expected[c].end(), queued.GetOutput()[c], queued.GetOutput()[c] + ready);
          got[c].insert(got[c].end(), inPlace.GetOutput()[c], inPlace.GetOutput()[c] + ready);
        }
        queued.Advance(ready);
        inPlace.Advance(ready);
      }
    // Guards against a run that produced too little output to prove anything.
    ASSERT_GT(expected[0].size(), 4000u);
    // Exact vector equality, with no tolerance: both paths must produce identical bits.
    EXPECT_EQ(got[0], expected[0]);
    EXPECT_EQ(got[1], expected[1]);
  }
}

// An engine with no impulse set returns its input unchanged, bit for bit and with no delay.
TEST(ConvolutionEngineTest, NewEnginePassesInputThrough)
{
  ConvolutionEngine engine;
  const Signal left = Noise(100, 1u), right = Noise(100, 2u);
  const double* buffers[2] = {left.data(), right.data()};
  engine.Add(buffers, 100, 2);
  ASSERT_EQ(engine.Avail(100, true), 100);
  double* const* out = engine.GetOutput();
  EXPECT_EQ(Signal(out[0], out[0] + 100), left);
  EXPECT_EQ(Signal(out[1], out[1] + 100), right);
}

// Fields are impulse length, requested fftSize, expected transform size, partition length and
// partition count. With 0 the size grows with length: 1000 taps give 2048, and 1025 give 4096. A
// positive request is used as is: 256 gives partitions of 128, so 1000 taps need 8. In the
// negative rows the transform is twice the magnitude: -16 gives 32, and 5000 taps over partitions
// of 16 give 313.
TEST(ConvolutionEngineTest, ChoosesTransformSizeAndPartitions)
{
  struct Case
  {
    int length, fftSize, size, partition, partitions;
  };
  for (const Case& c : {Case{1000, 0, 2048, 1024, 1}, Case{1025, 0, 4096, 2048, 1},
                        Case{1000, 256, 256, 128, 8}, Case{5000, -16, 32, 16, 313}, Case{100, -16, 32, 16, 7},
                        Case{5000, -1024, 2048, 1024, 5}, Case{10, 0, 32, 16, 1}})
  {
    ConvolutionEngine engine;
    EXPECT_EQ(engine.SetImpulse(MakeImpulse(Noise(static_cast<std::size_t>(c.length), 3u)), c.fftSize, 0, 0,
                                false, false, false),
              c.partition)
        << c.length << "/" << c.fftSize;
    EXPECT_EQ(engine.FftSize(), c.size);
    EXPECT_EQ(engine.PartitionCount(), c.partitions);
  }
}

TEST(ConvolutionEngineTest, OffsetAndMaxLengthSelectTheSection)
{
  const Signal h = Noise(3000, 4u);
  ConvolutionEngine engine;
  // Offset 1000 and maximum length 700 must select taps 1000 to 1699 of h.
  engine.SetImpulse(MakeImpulse(h), 512, 1000, 700, false, false, false);
  EXPECT_EQ(engine.ImpulseLength(), 700);
  const Signal section(h.begin() + 1000, h.begin() + 1700);
  const Signal x = Noise(5000, 5u);
  ExpectMatches(Stream(engine, {x}, true, 6u)[0], DirectConvolution(x, section), "section");
}

// A single 1 at tap 0 passes the input through; at tap p, with partitions of p, it falls into the
// second of two partitions, and output block 1 must equal input block 0.
TEST(ConvolutionEngineTest, UnitImpulsesDelayByTheirPosition)
{
  const int p = 64;
  const Signal x = Noise(2 * p, 7u);
  for (int at : {0, p})
  {
    Signal h(static_cast<std::size_t>(at + 1), 0.0);
    h[static_cast<std::size_t>(at)] = 1.0;
    ConvolutionEngine engine;
    engine.SetImpulse(MakeImpulse(h), 2 * p, 0, 0, false, false, false);
    EXPECT_EQ(engine.PartitionCount(), at == 0 ? 1 : 2);
    for (int block = 0; block < 2; ++block)
    {
      const double* buffers[1] = {x.data() + block * p};
      engine.Add(buffers, p, 1);
      ASSERT_EQ(engine.Avail(p, true), p);
      const double* out = engine.GetOutput()[0];
      for (int n = 0; n < p; ++n)
      {
        const double expected = at == 0 ? x[block * p + n] : (block == 0 ? 0.0 : x[n]);
        ASSERT_NEAR(out[n], expected, 1e-14) << "unit at " << at << ", block " << block << ", n " << n;
      }
      engine.Advance(p);
    }
  }
}

// With a transform of 2p and 4p taps there are four partitions; partition 1 holds only 1e-16,
// which the flags must mark 0 while the others read 2.
TEST(ConvolutionEngineTest, SilentPartitionsAndBlocksAreSkipped)
{
  const int p = 128;
  Signal h = Noise(4 * p, 8u);
  std::fill(h.begin() + p, h.begin() + 2 * p, 1e-16); // partition 1 is silent
  ConvolutionEngine engine;
  engine.SetImpulse(MakeImpulse(h), 2 * p, 0, 0, false, false, false);
  EXPECT_EQ(engine.ImpulseFlags(0), (std::vector<std::uint8_t>{2, 0, 2, 2}));

  Signal x = Noise(12 * p, 9u);
  // Input block 2 holds only 1e-13, so the reference replaces it with zeros, as it does the silent
  // partition of the impulse.
  std::fill(x.begin() + 2 * p, x.begin() + 3 * p, 1e-13); // block 2 is silent
  Signal expectedImpulse = h;
  std::fill(expectedImpulse.begin() + p, expectedImpulse.begin() + 2 * p, 0.0);
  Signal expectedInput = x;
  std::fill(expectedInput.begin() + 2 * p, expectedInput.begin() + 3 * p, 0.0);

  Signal out;
  for (int block = 0; block < 12; ++block)
  {
    const double* buffers[1] = {x.data() + block * p};
    engine.Add(buffers, p, 1);
    ASSERT_EQ(engine.Avail(p, true), p);
    out.insert(out.end(), engine.GetOutput()[0], engine.GetOutput()[0] + p);
    engine.Advance(p);
    // Checked directly after block 2 has been advanced.
    if (block == 2)
    {
      EXPECT_EQ(engine.InputFlags(0)[3], 0) << "silent block flagged in slot 3"; // slots advance from 1
    }
  }
  ExpectMatches(out, DirectConvolution(expectedInput, expectedImpulse), "silent parts");
}

// The same data in both impulse channels yields one channel unless keepChannels is set.
TEST(ConvolutionEngineTest, EqualImpulseChannelsMergeUnlessKeptApart)
{
  const Signal h = Noise(300, 10u);
  ConvolutionEngine merged, kept;
  merged.SetImpulse(MakeImpulse(h, &h), 128, 0, 0, false, false, false);
  kept.SetImpulse(MakeImpulse(h, &h), 128, 0, 0, false, true, false);
  EXPECT_EQ(merged.ImpulseChannels(), 1);
  EXPECT_EQ(kept.ImpulseChannels(), 2);
}

TEST(ConvolutionEngineTest, AShorterSecondImpulseChannelReadsAsZerosPastItsEnd)
{
  // The partitions past the end of the shorter channel take the element-wise path, the others the
  // vectorised one: both must give the numbers of the zero-padded impulse exactly.
  const Signal left = DecayingNoise(1001, 11u, 0.002), right = DecayingNoise(701, 12u, 0.002);
  // The reference impulse is the shorter right channel padded with zeros to 1001 taps.
  Signal padded = right;
  padded.resize(left.size(), 0.0);
  ConvolutionEngine shorter, zeroPadded;
  shorter.SetImpulse(MakeImpulse(left, &right), 256, 0, 0, false, true, false);
  zeroPadded.SetImpulse(MakeImpulse(left, &padded), 256, 0, 0, false, true, false);
  for (int c = 0; c < 2; ++c)
    EXPECT_EQ(shorter.ImpulseFlags(c), zeroPadded.ImpulseFlags(c)) << "channel " << c;
  const std::vector<Signal> inputs{Noise(5000, 13u), Noise(5000, 14u)};
  // Same seed, so both engines see identical block sizes and their streams must be bit-identical.
  EXPECT_EQ(Stream(shorter, inputs, true, 15u), Stream(zeroPadded, inputs, true, 15u));
}

TEST(ConvolutionEngineTest, SharedInputUsesOneTransformForBothChannels)
{
  const Signal h0 = Noise(1000, 13u), h1 = Noise(1000, 14u);
  const Signal x = Noise(8000, 15u);
  ConvolutionEngine engine;
  engine.SetImpulse(MakeImpulse(h0, &h1), 512, 0, 0, false, true, false);
  // Equal inputs with sharing allowed; afterwards every input flag of channel 0 must read 1.
  const std::vector<Signal> out = Stream(engine, {x, x}, false, 16u);
  for (std::uint8_t flag : engine.InputFlags(0))
    EXPECT_EQ(flag, 1);
  ExpectMatches(out[0], DirectConvolution(x, h0), "left");
  ExpectMatches(out[1], DirectConvolution(x, h1), "right");
}

TEST(ConvolutionEngineTest, SharedInputAfterAChannelOnlySilentOnTheLeftKeepsTheRightTail)
{
  // Left silent while the right carries signal, then both equal: the left ring's silent slot does not
  // hold the right channel's block, so the equal blocks must not be shared while it is in the ring.
  const int p = 256;
  const Signal h0 = Noise(4 * p, 17u), h1 = Noise(4 * p, 18u);
  // Right is copied before left's block 4 is zeroed, so it is the only block where the channels
  // differ.
  Signal left = Noise(16 * p, 19u), right = left;
  std::fill(left.begin() + 4 * p, left.begin() + 5 * p, 0.0);
  ConvolutionEngine engine;
  engine.SetImpulse(MakeImpulse(h0, &h1), 2 * p, 0, 0, false, true, false);
  std::vector<Signal> out;
  ASSERT_NO_FATAL_FAILURE(StreamInBlocksOf(p, engine, left, right, out));
  ExpectMatches(out[0], DirectConvolution(left, h0), "left");
  ExpectMatches(out[1], DirectConvolution(right, h1), "right");
}

TEST(ConvolutionEngineTest, ChannelsThatStopSharingKeepTheSharedBlocksInTheirSums)
{
  // Equal input for a while (shared transforms), then different input: the right channel's own sums
  // must still include the blocks it received as shared copies.
  const int p = 256;
  const Signal h0 = Noise(4 * p, 37u), h1 = Noise(4 * p, 38u);
  const Signal left = Noise(16 * p, 39u);
  Signal right = left;
  const Signal other = Noise(10 * p, 40u);
  // Right follows left for blocks 0 to 5, then carries other noise from sample 6p to the end.
  std::copy(other.begin(), other.end(), right.begin() + 6 * p);
  ConvolutionEngine engine;
  engine.SetImpulse(MakeImpulse(h0, &h1), 2 * p, 0, 0, false, true, false);
  std::vector<Signal> out;
  ASSERT_NO_FATAL_FAILURE(StreamInBlocksOf(p, engine, left, right, out));
  ExpectMatches(out[0], DirectConvolution(left, h0), "left");
  ExpectMatches(out[1], DirectConvolution(right, h1), "right");
}

TEST(ConvolutionEngineTest, DirectModeConvolvesWithoutDelay)
{
  ConvolutionEngine engine;
  // Direct mode, with the fifth and seventh arguments set, reports a partition length of 0: no
  // latency.
  EXPECT_EQ(engine.SetImpulse(MakeImpulse({1, 2, 3}), 0, 0, 0, true, false, true), 0);
  const Signal x{1, 0, 0, 0};
  const double* buffers[1] = {x.data()};
  engine.Add(buffers, 4, 1);
  ASSERT_EQ(engine.Avail(4, true), 4);
  // A unit sample must give the taps 1, 2, 3 in the same block, followed by the zero after them.
  EXPECT_EQ(Signal(engine.GetOutput()[0], engine.GetOutput()[0] + 4), (Signal{1, 2, 3, 0}));

  // Longer streams in random blocks, stereo impulse, against the direct sum.
  const Signal h0 = Noise(50, 20u), h1 = Noise(50, 21u);
  ConvolutionEngine stereo;
  stereo.SetImpulse(MakeImpulse(h0, &h1), 0, 0, 0, true, true, true);
  const Signal a = Noise(3000, 22u), b = Noise(3000, 23u);
  // Blocks of at most 90 samples exercise short and uneven adds.
  const std::vector<Signal> out = Stream(stereo, {a, b}, true, 24u, 90);
  // Direct mode returns as many samples as were added, with nothing held back.
  EXPECT_EQ(out[0].size(), a.size());
  ExpectMatches(out[0], DirectConvolution(a, h0), "direct left");
  ExpectMatches(out[1], DirectConvolution(b, h1), "direct right");
}

TEST(ConvolutionEngineTest, AvailStopsOnceEnoughOutputIsReady)
{
  const int p = 64;
  ConvolutionEngine engine;
  engine.SetImpulse(MakeImpulse(Noise(2 * p, 25u)), 2 * p, 0, 0, false, false, false);
  const Signal x = Noise(3 * p, 26u);
  const double* buffers[1] = {x.data()};
  // Partitions of 64 with 192 samples queued and no Advance between the calls, so each Avail
  // result counts all ready samples from the start: 64, then 128, then 192.
  engine.Add(buffers, 3 * p, 1);
  EXPECT_EQ(engine.Avail(p / 2, true), p); // one block, more than asked for
  EXPECT_EQ(engine.Avail(p + 1, true), 2 * p);
  EXPECT_EQ(engine.Avail(10 * p, true), 3 * p); // no complete block left after that
}

TEST(ConvolutionEngineTest, NonFiniteAndTinyInputIsFlushedToSilence)
{
  // One partition (100 taps, partitions of 128) and three (400 taps), one channel and a pair.
  for (int taps : {100, 400})
    for (int channels : {1, 2})
    {
      const Signal h = Noise(static_cast<std::size_t>(taps), 27u);
      ConvolutionEngine engine;
      engine.SetImpulse(MakeImpulse(h), 256, 0, 0, false, false, false);
      Signal x = Noise(1024, 28u), clean = x;
      x[10] = std::numeric_limits<double>::quiet_NaN();
      x[20] = std::numeric_limits<double>::infinity();
      // NaN, infinity and 1e-300 must all be treated as silence, matching the reference where
      // those samples are 0.
      x[30] = 1e-300;
      clean[10] = clean[20] = clean[30] = 0.0;
      const Signal other = Noise(1024, 30u);
      const std::vector<Signal> inputs =
          channels == 1 ? std::vector<Signal>{x} : std::vector<Signal>{other, x};
      const std::vector<Signal> outputs = Stream(engine, inputs, true, 29u);
      const std::string what = std::to_string(taps) + " taps, " + std::to_string(channels) + " channel(s)";
      ExpectMatches(outputs.back(), DirectConvolution(clean, h), "flushed, " + what);
      if (channels == 2) ExpectMatches(outputs[0], DirectConvolution(other, h), "its neighbour, " + what);
    }
}

TEST(ConvolutionEngineTest, ChannelCountChangeRestartsTheLayout)
{
  const int p = 64;
  const Signal h = Noise(p, 30u);
  ConvolutionEngine engine;
  engine.SetImpulse(MakeImpulse(h), 2 * p, 0, 0, false, false, false);
  const Signal a = Noise(2 * p, 31u), b = Noise(2 * p, 32u);
  const double* stereo[2] = {a.data(), b.data()};
  engine.Add(stereo, p, 2);
  ASSERT_EQ(engine.Avail(p, true), p); // one block each, left queued for reading
  // After this, p/2 stereo samples are waiting that do not yet fill a block.
  engine.Add(stereo, p / 2, 2);        // half a block more waits in the input

  const double* mono[1] = {a.data() + p};
  // The switch to one channel must keep channel 0's pending half block and join it with the new
  // mono input.
  engine.Add(mono, p, 1);
  EXPECT_EQ(engine.ProcChannels(), 1);
  // Channel 0 still delivers its earlier block, then continues from a history of silence.
  ASSERT_EQ(engine.Avail(2 * p, true), 2 * p);
  const double* out = engine.GetOutput()[0];
  const Signal first = DirectConvolution(Signal(a.begin(), a.begin() + p), h);
  // The second block is the convolution of a[0, p/2) followed by a[p, 3p/2), starting from
  // silence; only its first p samples are compared.
  Signal restarted(a.begin(), a.begin() + p / 2);
  restarted.insert(restarted.end(), a.begin() + p, a.begin() + p + p / 2);
  const Signal second = DirectConvolution(restarted, h);
  for (int n = 0; n < p; ++n)
  {
    ASSERT_NEAR(out[n], first[n], 1e-12) << n;
    ASSERT_NEAR(out[p + n], second[n], 1e-12) << n;
  }
}

TEST(ConvolutionEngineTest, ResetRestartsFromSilenceWithTheSameImpulse)
{
  const Signal h = Noise(700, 33u);
  ConvolutionEngine engine;
  engine.SetImpulse(MakeImpulse(h), 512, 0, 0, false, false, false);
  const Signal x = Noise(4000, 34u);
  Stream(engine, {x}, true, 35u);
  // Reset must clear the history from the first run while keeping the impulse, so the second run
  // matches a fresh convolution of x.
  engine.Reset();
  ExpectMatches(Stream(engine, {x}, true, 36u)[0], DirectConvolution(x, h), "after reset");
}
} // namespace
