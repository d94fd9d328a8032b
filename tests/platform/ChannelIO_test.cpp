// Channel configurations from the configuration text, and arrangements by channel count.
#include "platform/framework/ChannelIO.h"

#include <gtest/gtest.h>

namespace
{

TEST(ChannelIO, ParsesTheProductsConfigurations)
{
  // Configurations are separated by spaces, with the input side and the output side split by a
  // dash, so "1-1" is one input bus of one channel and one output bus of one channel.
  const std::vector<IOConfig> configs = ParseChannelIOStr("1-1 2-2");
  ASSERT_EQ(configs.size(), 2u);
  EXPECT_EQ(configs[0].NBuses(kInput), 1);
  EXPECT_EQ(configs[0].NChansOnBus(kInput, 0), 1);
  EXPECT_EQ(configs[1].NChansOnBus(kOutput, 0), 2);
  int configIdx = -2;
  EXPECT_EQ(MaxBusCount(configs, kInput, &configIdx), 1);
  EXPECT_EQ(configIdx, 1); // the last configuration with the most buses
}

TEST(ChannelIO, ReadsSeveralBusesAndSkipsMalformedConfigurations)
{
  // A dot separates buses on one side, so "2.2" is two input buses of two channels each, four in
  // all; entries with a side that cannot be read, like "x-1", "3-", "-2" and "2-2.a", are dropped,
  // while "0-1" is kept.
  const std::vector<IOConfig> configs = ParseChannelIOStr("  2.2-2 x-1 3- -2 0-1 2-2.a 1-1  ");
  ASSERT_EQ(configs.size(), 3u); // "2.2-2", "0-1" and "1-1"
  EXPECT_EQ(configs[0].NBuses(kInput), 2);
  EXPECT_EQ(configs[0].TotalNChannels(kInput), 4);
  EXPECT_EQ(configs[1].NBuses(kInput), 0);
  int configIdx = -2;
  EXPECT_EQ(MaxBusCount(configs, kInput, &configIdx), 2);
  EXPECT_EQ(configIdx, 0);
  EXPECT_TRUE(ParseChannelIOStr(nullptr).empty());
  // With no configurations the count is 0 and the index is overwritten with -1 rather than left at
  // -2.
  EXPECT_EQ(MaxBusCount({}, kOutput, &configIdx), 0);
  EXPECT_EQ(configIdx, -1);
  // A bus index past the last bus gives zero channels instead of failing.
  EXPECT_EQ(configs[0].NChansOnBus(kInput, 7), 0);
}

TEST(ChannelIO, ArrangementsByChannelCount)
{
  // Counts with no arrangement in the table, such as 11, 15, 17 and -1, give 0, the same value as
  // zero channels.
  const std::pair<int, vst3::SpeakerArrangement> table[] = {
      {0, 0},     {1, 0x80000}, {2, 0x3},   {3, 0x103},    {4, 0x33}, {5, 0x37}, {6, 0x3F},
      {7, 0x63B}, {8, 0x63F},   {9, 0x73F}, {10, 0x2D03F}, {11, 0},   {15, 0},   {16, 0x3FFC000F00000},
      {17, 0},    {-1, 0}};
  for (const auto& [channels, arrangement] : table)
    EXPECT_EQ(SpeakerArrangementForChannelCount(channels), arrangement) << channels;
}

} // namespace
