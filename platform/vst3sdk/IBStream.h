#pragma once
// The byte stream through which state and texts travel between host and plug-in.
#include "platform/vst3sdk/Vst3Base.h"

namespace vst3
{

// Reads past the end are shortened and may still return kResultOk: readers must check the count.
// One position is shared by reading and writing.
class IBStream : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

  enum SeekMode : int32
  {
    kIBSeekSet = 0,
    kIBSeekCur = 1,
    kIBSeekEnd = 2,
  };

  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;     // slot 3
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0; // slot 4
  virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;                  // slot 5
  virtual tresult tell(int64* pos) = 0;                                            // slot 6

protected:
  ~IBStream() = default;
};

} // namespace vst3
