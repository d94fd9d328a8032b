#pragma once

#include "platform/filters/Filter.h"
#include "platform/filters/PoleFilterBase.h"

// Butterworth designs of order 1 to kMaxOrder, for use as FilterDesign<design, channels>.
namespace Dsp::Butterworth::Design
{

// Parameter array: 0 sample rate (Hz), 1 order, 2 cut-off frequency (Hz). -3 dB at the cut-off.
class LowPass : public PoleFilterBase
{
public:
  static constexpr Kind kKind = Kind::kLowPass;
  static constexpr const char* kName = "Butterworth Low Pass";
  static constexpr int kNumParams = 3;
  static ParamInfo GetParamInfo(int index);

  void Setup(int order, double sampleRate, double cutoffFrequency) noexcept;
  void SetParams(const Params& p) noexcept { Setup(OrderFromParam(p[1]), p[0], p[2]); }
};

// Parameter array: 0 sample rate (Hz), 1 order, 2 cut-off frequency (Hz). -3 dB at the cut-off.
class HighPass : public PoleFilterBase
{
public:
  static constexpr Kind kKind = Kind::kHighPass;
  static constexpr const char* kName = "Butterworth High Pass";
  static constexpr int kNumParams = 3;
  static ParamInfo GetParamInfo(int index);

  void Setup(int order, double sampleRate, double cutoffFrequency) noexcept;
  void SetParams(const Params& p) noexcept { Setup(OrderFromParam(p[1]), p[0], p[2]); }
};

// Parameter array: 0 sample rate (Hz), 1 order, 2 cut-off frequency (Hz), 3 gain (dB). The full
// gain at DC, half of it (in dB) at the cut-off, unity at Nyquist.
class LowShelf : public PoleFilterBase
{
public:
  static constexpr Kind kKind = Kind::kLowShelf;
  static constexpr const char* kName = "Butterworth Low Shelf";
  static constexpr int kNumParams = 4;
  static ParamInfo GetParamInfo(int index);

  void Setup(int order, double sampleRate, double cutoffFrequency, double gainDb) noexcept;
  void SetParams(const Params& p) noexcept { Setup(OrderFromParam(p[1]), p[0], p[2], p[3]); }
};

// Parameter array: 0 sample rate (Hz), 1 order, 2 cut-off frequency (Hz), 3 gain (dB). Unity at
// DC, half the gain (in dB) at the cut-off, the full gain at Nyquist.
class HighShelf : public PoleFilterBase
{
public:
  static constexpr Kind kKind = Kind::kHighShelf;
  static constexpr const char* kName = "Butterworth High Shelf";
  static constexpr int kNumParams = 4;
  static ParamInfo GetParamInfo(int index);

  void Setup(int order, double sampleRate, double cutoffFrequency, double gainDb) noexcept;
  void SetParams(const Params& p) noexcept { Setup(OrderFromParam(p[1]), p[0], p[2], p[3]); }
};

} // namespace Dsp::Butterworth::Design
