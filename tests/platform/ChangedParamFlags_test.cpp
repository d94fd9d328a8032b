// The flags through which process() tells the editor which parameters changed: each marked
// parameter is visited once per take, in index order, also across words; nothing is lost however
// many marks come between two takes; and the reader, which reads each parameter's current value,
// ends on the value written last, whichever side wrote it.
#include "platform/framework/ChangedParamFlags.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<int> Take(ChangedParamFlags& flags)
{
  std::vector<int> visited;
  flags.TakeEach([&](int paramIdx) { visited.push_back(paramIdx); });
  return visited;
}

TEST(ChangedParamFlags, ATakeVisitsEachMarkedParameterOnceInIndexOrder)
{
  struct Case
  {
    int nParams;
    std::vector<int> marks; // in the order marked, repeats and out-of-range indices included
    std::vector<int> visited;
  };
  const Case cases[] = {
      {15, {}, {}},
      {15, {4}, {4}},
      {15, {12, 4, 12, 12, 0, 4}, {0, 4, 12}},
      {15, {-1, 15, 99, 14}, {14}},
      {64, {63, 0}, {0, 63}},
      {65, {64, 63, 64}, {63, 64}},
      {130, {129, 1, 64, 65, 128, 127}, {1, 64, 65, 127, 128, 129}},
      {0, {0, -1}, {}},
  };
  for (const Case& c : cases)
  {
    ChangedParamFlags flags(c.nParams);
    for (int paramIdx : c.marks)
      flags.Mark(paramIdx);
    EXPECT_EQ(Take(flags), c.visited) << c.nParams << " parameters";
    EXPECT_TRUE(Take(flags).empty()) << "a take clears what it visits";
  }
}

TEST(ChangedParamFlags, ClearForgetsEveryMark)
{
  ChangedParamFlags flags(100);
  for (int paramIdx : {3, 70, 99})
    flags.Mark(paramIdx);
  flags.Clear();
  EXPECT_TRUE(Take(flags).empty());
  flags.Mark(70); // marks after the clear count again
  EXPECT_EQ(Take(flags), std::vector<int>{70});
}

TEST(ChangedParamFlags, MarksBetweenTakesAreNeverLost)
{
  // Takes interleaved with marks at every pace, far more marks than parameters: every parameter
  // marked since a take is visited by the next one.
  ChangedParamFlags flags(5);
  std::vector<bool> pending(5, false);
  for (int i = 0; i < 1000; ++i)
  {
    const int paramIdx = (i * 7) % 5;
    flags.Mark(paramIdx);
    pending[static_cast<size_t>(paramIdx)] = true;
    if (i % (1 + i % 13) == 0)
    {
      std::vector<int> expected;
      for (int p = 0; p < 5; ++p)
        if (pending[static_cast<size_t>(p)]) expected.push_back(p);
      ASSERT_EQ(Take(flags), expected) << "after mark " << i;
      pending.assign(5, false);
    }
  }
}

TEST(ChangedParamFlags, TheReaderEndsOnTheValueWrittenLastWhicheverSideWroteIt)
{
  // A parameter's value as the plug-in base keeps it: the audio side stores and marks; the main
  // side (setParamNormalized, a restore) stores and shows at once, without a mark. The reader's
  // take shows each marked parameter's value as it is then.
  struct Case
  {
    const char* what;
    std::vector<std::pair<char, double>> writes; // 'a': audio side, 'm': main side
    double shown;
  };
  const Case cases[] = {
      {"audio, then main", {{'a', 0.9}, {'m', 0.2}}, 0.2},
      {"main, then audio", {{'m', 0.2}, {'a', 0.9}}, 0.9},
      {"audio, main, audio", {{'a', 0.9}, {'m', 0.2}, {'a', 0.4}}, 0.4},
      {"audio many times, then main", {{'a', 0.1}, {'a', 0.5}, {'a', 0.9}, {'m', 0.3}}, 0.3},
  };
  for (const Case& c : cases)
  {
    ChangedParamFlags flags(3);
    double value = 0.0;
    double shown = -1.0;
    for (const auto& [side, written] : c.writes)
    {
      value = written;
      if (side == 'a')
        flags.Mark(1);
      else
        shown = value;
    }
    flags.TakeEach([&](int) { shown = value; });
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

} // namespace
