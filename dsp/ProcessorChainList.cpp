/*
 * A doubly linked list of processors with a cursor (mLookup, mLookupIndex) that Get moves from
 * where it last stopped. The destructor frees the nodes and deletes, releases or keeps each
 * processor as mOwnership says.
 */
#include "dsp/ProcessorChainList.h"

#include "dsp/ProcessorChain.h"

void ProcessorList::DeleteProcessor(AudioProcessor* processor)
{
  delete processor;
}

ProcessorList::~ProcessorList()
{
  ProcessorNode* node = mHead;
  while (node != nullptr)
  {
    ProcessorNode* next = node->mNext;
    if (node->mProcessor != nullptr)
    {
      switch (mOwnership)
      {
      case kProcessorsReleased:
        // Without a release function, a released processor is left alone.
        if (mRelease != nullptr) mRelease(node->mProcessor);
        break;
      case kProcessorsDeleted:
        delete node->mProcessor;
        break;
      case kProcessorsBorrowed:
        break;
      }
    }
    delete node;
    node = next;
  }
}

int32_t ProcessorList::Add(AudioProcessor* processor)
{
  auto* node = new ProcessorNode;
  node->mProcessor = processor;
  node->mPrevious = mTail;
  if (mTail != nullptr)
    mTail->mNext = node;
  else
    mHead = node;
  mTail = node;

  mLastAdded = mLookup = node;
  mLastAddedIndex = mLookupIndex = mCount;
  // The count wraps like the 32-bit counter it is, without signed overflow.
  mCount = static_cast<int32_t>(static_cast<uint32_t>(mCount) + 1u);
  // After 2^32 adds the count wraps to 0 and the cursor is cleared, so Get then returns null.
  if (mCount == 0)
  {
    mLastAdded = mLookup = nullptr;
    mLastAddedIndex = mLookupIndex = -1;
  }
  return mCount;
}

AudioProcessor* ProcessorList::Get(int32_t index) noexcept
{
  if (mLookup == nullptr || mLookupIndex < 0) return nullptr;
  // An index past either end stops at the nearest node: with three entries, Get(7) returns the
  // third and Get(-1) the first.
  while (mLookupIndex < index && mLookup->mNext != nullptr)
  {
    mLookup = mLookup->mNext;
    ++mLookupIndex;
  }
  while (mLookupIndex > index && mLookup->mPrevious != nullptr)
  {
    mLookup = mLookup->mPrevious;
    --mLookupIndex;
  }
  return mLookup->mProcessor;
}
