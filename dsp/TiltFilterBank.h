#pragma once

#include "dsp/BiquadSection.h"
#include "dsp/TiltFilterBankSmoother.h"
#include "platform/filters/Filter.h"

#include <array>
#include <cstdint>
#include <memory>

// The filter types a TiltFilterBank realises. Stored by the plug-in's reset path; never renumber.
enum FilterBankType : int32_t
{
  kBankPeak = 0,
  kBankHighPass = 1,
  kBankLowPass = 2,
  kBankLowShelf = 3,
  kBankHighShelf = 4,
  kBankShelfPair = 5,
  kBankTilt = 6,
  kBankBandPass = 7,
  kBankNotch = 8,
  kBankButterworthBandShelf = 9,
  kBankButterworthHighPass = 10,
  kBankButterworthLowPass = 11,
  kBankButterworthLowShelf = 12,
  kBankButterworthHighShelf = 13,
  kBankButterworthTilt = 14,
  kBankButterworthBandPass = 15,
  kBankGain = 16,
};

// Indexes of the two sets of library designs a bank owns.
enum BankDesignIndex : int32_t
{
  kDesignBandShelf = 0,
  kDesignHighPass = 1,
  kDesignLowPass = 2,
  kDesignHighShelf = 3,
  kDesignLowShelf = 4,
  kDesignBandPass = 5,
  kDesignBandStop = 6,
  kBankDesignCount = 7,
};

// The zero-latency ("ZD") filter of one audio channel: a cascade of biquad sections or of
// Butterworth library designs, selected by FilterBankType. The product configures kBankTilt: four
// shelves at fixed frequencies whose gains follow the shelf gain (2.5 x the slope in dB per
// octave), then a broadband gain that puts the pivot at the centre frequency.
//
// Threads: not locked by itself. ProcessSample runs on the audio thread; Configure and Reset must
// not overlap it on the same bank (the plug-in holds its processing mutex around all three).
// None of the three allocates.
//
// The fields are public: to force a full redesign, the owner clears mBankType, mOrder and
// mCompensationActive, calls Reset and then Configure.
class TiltFilterBank
{
public:
  TiltFilterBank();
  ~TiltFilterBank();
  TiltFilterBank(const TiltFilterBank&) = delete;
  TiltFilterBank& operator=(const TiltFilterBank&) = delete;

  // Clears the signal history of every section and design; coefficients, targets and smoother
  // states stay.
  void Reset() noexcept;

  // Stores the settings and redesigns. A type or order different from the stored one resets the
  // history first; a change of frequency, gain or Q alone keeps it, so the new coefficients take
  // effect at the next sample without a click. frequency (Hz) is clamped to 10 .. 0.99 x Nyquist
  // (non-numeric gives the upper limit); types above kBankGain become kBankPeak. order is the
  // order index (filter order - 1), meaningful within 0..15. noCompensation switches off the
  // high-frequency compensation of kBankPeak; smoothing glides frequency, gain and Q over about
  // mSmoothingTimeMs (not for the Butterworth types 9 to 15).
  void Configure(int32_t type, int32_t order, bool noCompensation, bool smoothing, double frequency,
                 double gainDb, double q, double sampleRate) noexcept;

  // Computes the design for the given values without touching the stored targets; used by
  // Configure and, while smoothing, per sample.
  void DesignCascade(int32_t type, int32_t order, double frequency, double gainDb, double q,
                     double sampleRate) noexcept;

  // One sample through the bank. Adds no latency. Inline, so that a caller's sample loop keeps
  // the product's kBankTilt path free of calls.
  double ProcessSample(double input) noexcept
  {
    if (mSmoothingOn) StepSmoothers();
    if (mDesignMode == 0 && mBankType == kBankTilt) [[likely]]
    {
      // Four shelves: no oversampled section, so the type test of ProcessBiquad is skipped.
      double x = ProcessBiquadDirect(mSections[0], input);
      x = ProcessBiquadDirect(mSections[1], x);
      x = ProcessBiquadDirect(mSections[2], x);
      x = ProcessBiquadDirect(mSections[3], x);
      return x * mOutputGain;
    }
    return ProcessOtherTypes(input);
  }

  int32_t mBankType = kBankPeak;
  double mFrequency = 0.0;    // Hz, the clamped target
  double mTargetGainDb = 0.0; // dB, lowered by the peak compensation
  double mQ = 0.0;
  int32_t mOrder = 0; // order index; the filter order is mOrder + 1
  ParamSmoother mFrequencySmoother;
  ParamSmoother mGainSmoother;
  ParamSmoother mQSmoother;
  bool mSmoothingOn = false;
  double mBankSampleRate = 0.0;           // Hz
  int32_t mDesignMode = 0;                // 0 own sections, 1 library designs, else the input passes
  std::array<int32_t, 4> mSectionTypes{}; // BiquadTypes (mode 0) or design indexes (mode 1)
  int32_t mSectionCount = 0;
  bool mEvenOrder = false;
  double mOutputGain = 1.0;   // linear, after the kBankTilt sections
  double mOutputGainDb = 0.0; // dB
  std::array<BiquadSection, 16> mSections{};
  double** mFrameBuffer = nullptr; // one channel of one frame, handed to the library designs
  std::array<std::unique_ptr<Dsp::Filter>, kBankDesignCount> mPrimaryDesigns;
  std::array<std::unique_ptr<Dsp::Filter>, kBankDesignCount> mSecondaryDesigns;
  BiquadSection mCompensationSection{};
  bool mCompensationActive = false;
  double mSmoothingTimeMs = 1000.0;
  BiquadSection mFirstOrderSection{};

private:
  void DesignOwnSections(int32_t type, int32_t order, double frequency, double gainDb, double q,
                         double sampleRate) noexcept;
  void DesignLibrary(int32_t type, int32_t order, double frequency, double gainDb, double q,
                     double sampleRate) noexcept;
  void DesignPeakCompensation(double gainDb, double q, double sampleRate) noexcept;
  // One smoothing step; redesigns while a smoother moves.
  void StepSmoothers() noexcept;
  // ProcessSample for every case but the own-section kBankTilt.
  double ProcessOtherTypes(double input) noexcept;
  double ProcessOwnSections(double input) noexcept;
  double ProcessLibrary(double input) noexcept;
};
