#pragma once
// The audio-processing interface, its records, speaker arrangements and the process-context
// requirements interface.
#include "platform/vst3sdk/IParameterChanges.h"
#include "platform/vst3sdk/Vst3Base.h"

#include <cstddef>

namespace vst3
{

enum SymbolicSampleSizes : int32
{
  kSample32 = 0,
  kSample64 = 1,
};

enum ProcessModes : int32
{
  kRealtime = 0,
  kPrefetch = 1,
  kOffline = 2,
};

constexpr uint32 kNoTail = 0;
constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

// Speaker bits and the two arrangements this product uses. Mono is the "M" speaker, not centre.
namespace Speakers
{
constexpr SpeakerArrangement kSpeakerL = 1u << 0;
constexpr SpeakerArrangement kSpeakerR = 1u << 1;
constexpr SpeakerArrangement kSpeakerM = 1u << 19;
constexpr SpeakerArrangement kEmpty = 0;
constexpr SpeakerArrangement kMono = kSpeakerM;
constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
} // namespace Speakers

// Channel count of an arrangement: its number of set bits.
inline int32 ChannelCountOf(SpeakerArrangement arrangement)
{
  return static_cast<int32>(__builtin_popcountll(arrangement));
}

struct ProcessSetup
{
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

struct AudioBusBuffers
{
  int32 numChannels;
  uint64 silenceFlags; // bit n: channel n is all zeros
  union
  {
    float** channelBuffers32;
    double** channelBuffers64;
  };
};

class IEventList;

struct Chord
{
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

struct FrameRate
{
  uint32 framesPerSecond;
  uint32 flags;
};

struct ProcessContext;

struct ProcessData
{
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges; // may be null
  IEventList* inputEvents;                   // may be null
  IEventList* outputEvents;                  // may be null
  ProcessContext* processContext;            // may be null
};

struct ProcessContext
{
  uint32 state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;
  TSamples continousTimeSamples;
  double projectTimeMusic;
  double barPositionMusic;
  double cycleStartMusic;
  double cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, processContext) == 72);
static_assert(sizeof(ProcessContext) == 112 && offsetof(ProcessContext, samplesToNextClock) == 104);

class IAudioProcessor : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

  // Called only while inactive, with one arrangement per bus.
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                     int32 numOuts) = 0;                                         // slot 3
  virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) = 0; // slot 4
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;                            // slot 5
  virtual uint32 getLatencySamples() = 0;                                                        // slot 6
  virtual tresult setupProcessing(ProcessSetup* setup) = 0;                                      // slot 7
  virtual tresult setProcessing(TBool state) = 0;                                                // slot 8
  virtual tresult process(ProcessData* data) = 0;                                                // slot 9
  virtual uint32 getTailSamples() = 0;                                                           // slot 10

protected:
  ~IAudioProcessor() = default;
};

// Trap: validators require this interface from every class whose SDK version reads 3.7 or later.
class IProcessContextRequirements : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

  virtual uint32 getProcessContextRequirements() = 0; // slot 3

protected:
  ~IProcessContextRequirements() = default;
};

} // namespace vst3
