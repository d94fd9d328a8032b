// The queue in which process() hands parameter values to the editor: values come out in the order
// they went in, a full queue loses its oldest values (never the newest) and tells the reader so,
// and the last value of every parameter survives as long as the reader keeps up.
#include "platform/framework/ParamChangeQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

using SmallQueue = ParamChangeQueue<4>;

std::vector<SmallQueue::Change> Drain(SmallQueue& queue)
{
  std::vector<SmallQueue::Change> changes;
  SmallQueue::Change change;
  while (queue.Pop(change))
    changes.push_back(change);
  return changes;
}

std::vector<int> Indices(const std::vector<SmallQueue::Change>& changes)
{
  std::vector<int> indices;
  for (const SmallQueue::Change& change : changes)
    indices.push_back(change.paramIdx);
  return indices;
}

TEST(ParamChangeQueue, AnEmptyQueueGivesNothing)
{
  SmallQueue queue;
  SmallQueue::Change change{7, 0.25};
  EXPECT_FALSE(queue.Pop(change));
  EXPECT_EQ(change.paramIdx, 7); // untouched
  queue.Push(1, 0.5);
  EXPECT_TRUE(queue.Pop(change));
  EXPECT_FALSE(queue.Pop(change)); // empty again once read
  queue.Push(2, 0.5);
  queue.Clear();
  EXPECT_FALSE(queue.Pop(change));
}

TEST(ParamChangeQueue, KeepsTheNewestValuesInOrderWhenTheReaderFallsBehind)
{
  struct Case
  {
    int pushed;
    std::vector<int> read; // the parameter indices read back (each push uses its number as index)
    bool lost;
  };
  // Capacity 4: up to four wait; more push the oldest out.
  const Case cases[] = {
      {1, {0}, false},
      {4, {0, 1, 2, 3}, false},
      {5, {1, 2, 3, 4}, true},
      {11, {7, 8, 9, 10}, true},
  };
  for (const Case& c : cases)
  {
    SmallQueue queue;
    for (int i = 0; i < c.pushed; ++i)
      queue.Push(i, i / 100.0);
    const std::vector<SmallQueue::Change> changes = Drain(queue);
    EXPECT_EQ(Indices(changes), c.read) << c.pushed << " pushed";
    for (const SmallQueue::Change& change : changes)
      EXPECT_DOUBLE_EQ(change.value, change.paramIdx / 100.0) << "a value travelled with another index";
    EXPECT_EQ(queue.TakeLost(), c.lost) << c.pushed << " pushed";
    EXPECT_FALSE(queue.TakeLost()) << "told once";
  }
}

TEST(ParamChangeQueue, ReadingAsValuesArriveLosesNothing)
{
  SmallQueue queue;
  std::vector<int> read;
  for (int i = 0; i < 100; ++i)
  {
    queue.Push(i, 0.0);
    if (i % 3 == 2) // three at a time: never more than the capacity waits
      for (const SmallQueue::Change& change : Drain(queue))
        read.push_back(change.paramIdx);
  }
  for (const SmallQueue::Change& change : Drain(queue))
    read.push_back(change.paramIdx);
  EXPECT_FALSE(queue.TakeLost());
  ASSERT_EQ(read.size(), 100u);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(read[static_cast<size_t>(i)], i);
}

TEST(ParamChangeQueue, TheLastValueOfEveryParameterWins)
{
  // Three parameters automated in turns, far more values than the queue holds: applied in the
  // order read, every parameter ends on the value pushed last for it (the reader that loses more
  // than that hears of it, above).
  SmallQueue queue;
  std::map<int, double> lastPushed;
  for (int i = 0; i < 50; ++i)
  {
    const int paramIdx = i % 3;
    queue.Push(paramIdx, i / 50.0);
    lastPushed[paramIdx] = i / 50.0;
  }
  queue.Push(1, 0.999); // a late value of one parameter
  lastPushed[1] = 0.999;
  std::map<int, double> shown;
  for (const SmallQueue::Change& change : Drain(queue))
    shown[change.paramIdx] = change.value;
  EXPECT_EQ(shown, lastPushed);
}

} // namespace
