#pragma once

#include <cmath>
#include <complex>
#include <limits>

namespace Dsp
{

using complex_t = std::complex<double>;

// A pole or zero "at infinity" (the zeros of an analog low-pass prototype).
inline complex_t Infinity() noexcept
{
  return complex_t(std::numeric_limits<double>::infinity(), 0.0);
}

inline bool IsInfinite(const complex_t& c) noexcept
{
  return std::isinf(c.real()) || std::isinf(c.imag());
}

// Two roots that together form one second-order factor with real coefficients: either a
// conjugate pair or two real values.
struct ComplexPair
{
  complex_t first;
  complex_t second;

  ComplexPair() = default;
  ComplexPair(const complex_t& a, const complex_t& b) : first(a), second(b) {}
};

// The poles and zeros of one cascade stage. A single pair holds one real pole and one real zero
// (a first-order stage, the odd pole of an odd order); the second entries are then unused.
struct PoleZeroPair
{
  ComplexPair poles;
  ComplexPair zeros;
  bool single = false;

  PoleZeroPair() = default;
  PoleZeroPair(const complex_t& pole, const complex_t& zero)
      : poles(pole, 0.0), zeros(zero, 0.0), single(true)
  {
  }
  PoleZeroPair(const ComplexPair& p, const ComplexPair& z) : poles(p), zeros(z) {}

  bool IsSinglePole() const noexcept { return single; }
};

} // namespace Dsp
