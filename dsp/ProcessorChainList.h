#pragma once

#include <cstdint>

class AudioProcessor;

// One node of the chain's processor list.
struct ProcessorNode
{
  int32_t mReserved = 0;
  AudioProcessor* mProcessor = nullptr;
  ProcessorNode* mNext = nullptr;
  ProcessorNode* mPrevious = nullptr;
};

// What the list does with its processors when it is destroyed.
enum ProcessorOwnership : int32_t
{
  kProcessorsBorrowed = 0, // left alone
  kProcessorsDeleted = 1,  // destroyed and freed with delete
  kProcessorsReleased = 2, // handed to the release callback (the default; it deletes them)
};

using ProcessorReleaseCallback = void (*)(AudioProcessor* processor);

// A doubly linked list of processors that remembers the node of the last look-up, so that
// visiting the list in order costs one step per look-up. Main thread only (it allocates nodes).
class ProcessorList
{
public:
  ProcessorList() = default;
  ~ProcessorList();
  ProcessorList(const ProcessorList&) = delete;
  ProcessorList& operator=(const ProcessorList&) = delete;

  // Appends at the tail and returns the new count; 0 if the count wrapped (the look-up cache is
  // then cleared).
  int32_t Add(AudioProcessor* processor);
  // The processor at `index`, walking from the node of the last look-up; an index beyond either
  // end gives the first or last processor. Null when the list has no look-up node (empty).
  AudioProcessor* Get(int32_t index) noexcept;
  int32_t GetCount() const noexcept { return mCount; }

  void SetOwnership(ProcessorOwnership ownership, ProcessorReleaseCallback release = nullptr) noexcept
  {
    mOwnership = ownership;
    mRelease = release;
  }

private:
  ProcessorNode* mHead = nullptr;
  ProcessorNode* mTail = nullptr;
  ProcessorNode* mLastAdded = nullptr;
  ProcessorNode* mLookup = nullptr;
  int32_t mLookupIndex = -1;
  int32_t mLastAddedIndex = -1;
  int32_t mCount = 0;
  ProcessorOwnership mOwnership = kProcessorsReleased;
  ProcessorReleaseCallback mRelease = &DeleteProcessor;

  static void DeleteProcessor(AudioProcessor* processor);
};
