// The dry delay line: a delay of any length up to its capacity, set without allocating, and a
// delay shortened while running.
#include "core/DryDelayLine.h"
#include "core/PresetNameFromPath.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(DryDelayLine, DelaysByItsDelay)
{
  DryDelayLine line;
  line.Allocate();
  EXPECT_EQ(line.mDelay, DryDelayLine::kCapacity);
  line.mDelay = 5;
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(line.Process(i + 1.0), i < 5 ? 0.0 : i + 1.0 - 5.0) << i;
}

TEST(DryDelayLine, AShortenedDelayWrapsAtOnceInsteadOfRunningPastTheBuffer)
{
  DryDelayLine line;
  line.Allocate();
  line.mDelay = 1536; // "LP" at "Quality" Medium
  for (int i = 0; i < 1000; ++i)
    line.Process(1.0);
  line.mDelay = 384; // now "Low": the write position (1000) lies beyond the new delay
  for (int i = 0; i < 2 * DryDelayLine::kCapacity; ++i)
  {
    line.Process(2.0);
    ASSERT_LT(line.mWritePosition, line.mDelay);
  }
  EXPECT_EQ(line.Process(3.0), 2.0);
}

TEST(DryDelayLine, ABlockGivesWhatItsSamplesOneByOneGive)
{
  // Blocks of every size around the delay, across wraps, and a delay shortened below the position
  // in the middle of the run: the block form and the sample form stay equal, bit for bit.
  DryDelayLine bySample;
  DryDelayLine byBlock;
  bySample.Allocate();
  byBlock.Allocate();
  double x = 0.0;
  const int delays[] = {384, 384, 1536, 256, 1, 4096, 384};
  const int sizes[] = {1, 383, 384, 385, 512, 2000, 7, 1024};
  std::vector<double> input, output;
  for (int step = 0; step < 56; ++step)
  {
    bySample.mDelay = byBlock.mDelay = delays[step / 8];
    const int n = sizes[step % 8];
    input.resize(static_cast<size_t>(n));
    output.assign(static_cast<size_t>(n), -1.0);
    for (double& sample : input)
      sample = x += 1.0;
    byBlock.ProcessBlock(input.data(), output.data(), n);
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(output[static_cast<size_t>(i)], bySample.Process(input[static_cast<size_t>(i)]))
          << "step " << step << ", sample " << i;
    ASSERT_EQ(byBlock.mWritePosition, bySample.mWritePosition) << "step " << step;
  }
}

TEST(DryDelayLine, FullCapacity)
{
  DryDelayLine line;
  line.Allocate();
  for (int i = 0; i < DryDelayLine::kCapacity; ++i)
    EXPECT_EQ(line.Process(1.0), 0.0);
  EXPECT_EQ(line.Process(1.0), 1.0);
}

struct NameCase
{
  const char* path;
  const char* name;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
  *os << '"' << c.path << "\" -> \"" << c.name << '"';
}

class PresetNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(PresetNames, ComeFromTheFileName)
{
  EXPECT_EQ(PresetNameFromPath(GetParam().path), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Paths, PresetNames,
                         testing::Values(NameCase{"/data/My Preset.ovs", "My Preset"},
                                         NameCase{"/data/.ovs", ".ovs"},
                                         NameCase{"My Preset.ovs", "My Preset"}, NameCase{"/a.b/c", "c"},
                                         NameCase{"/data/x.y.ovs", "x.y"}, NameCase{"/data/", ""}));

TEST(PresetNames, AreCutTo1023Characters)
{
  EXPECT_EQ(PresetNameFromPath("/p/" + std::string(2000, 'n') + ".ovs").size(), kMaxPresetNameLength);
}

} // namespace
