// The dry delay line: a delay of any length up to its capacity, set without allocating, and a
// delay shortened while running.
#include "core/DryDelayLine.h"
#include "core/PresetNameFromPath.h"

#include <gtest/gtest.h>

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
