#include "dsp/SpectralUtilities.h"

#include <cmath>
#include <utility>

namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// Twiddles by the trigonometric recurrence w <- w + w (-2 sin^2(theta/2) + i sin theta): one sine pair
// per sequence instead of one per twiddle.
class TwiddleRecurrence
{
public:
  explicit TwiddleRecurrence(double theta)
  {
    const double half = std::sin(0.5 * theta);
    mStepRe = -2.0 * half * half;
    mStepIm = std::sin(theta);
  }
  double Re() const { return mRe; }
  double Im() const { return mIm; }
  void Advance()
  {
    const double re = mRe;
    mRe += re * mStepRe - mIm * mStepIm;
    mIm += mIm * mStepRe + re * mStepIm;
  }

private:
  double mRe = 1.0, mIm = 0.0;
  double mStepRe, mStepIm;
};

// Walks the count/2 pairs backwards when the destination lies behind the source in the same array.
template <typename Convert>
void ConvertPairs(const double* src, int srcStart, double* dst, int dstStart, int count, Convert convert)
{
  if (count <= 0) return;
  const int pairs = count / 2;
  const bool backwards = src == dst && srcStart < dstStart;
  for (int i = 0; i < pairs; ++i)
  {
    const int m = backwards ? pairs - 1 - i : i;
    const double a = src[srcStart + 2 * m], b = src[srcStart + 2 * m + 1];
    const auto [first, second] = convert(a, b);
    dst[dstStart + 2 * m] = first;
    dst[dstStart + 2 * m + 1] = second;
  }
}
} // namespace

double Sinc(double x)
{
  return std::abs(x) < 1e-14 ? 1.0 : std::sin(x) / x;
}

void ComplexFftOneBased(double* data, int n, int sign)
{
  // Bit-reversal permutation.
  for (int i = 0, j = 0; i < n; ++i)
  {
    if (j > i)
    {
      std::swap(data[2 * i], data[2 * j]);
      std::swap(data[2 * i + 1], data[2 * j + 1]);
    }
    int bit = n >> 1;
    while (bit >= 1 && (j & bit))
    {
      j ^= bit;
      bit >>= 1;
    }
    j |= bit;
  }
  // Decimation-in-time butterflies for block sizes 2, 4, ... n.
  for (int m = 2; m <= n; m *= 2)
  {
    TwiddleRecurrence w(sign * kTwoPi / m);
    for (int r = 0; r < m / 2; ++r)
    {
      for (int k = r; k < n; k += m)
      {
        double* a = data + 2 * k;
        double* b = data + 2 * (k + m / 2);
        const double tRe = w.Re() * b[0] - w.Im() * b[1];
        const double tIm = w.Re() * b[1] + w.Im() * b[0];
        b[0] = a[0] - tRe;
        b[1] = a[1] - tIm;
        a[0] += tRe;
        a[1] += tIm;
      }
      w.Advance();
    }
  }
  if (sign == -1)
  {
    const double scale = 1.0 / n;
    for (int i = 0; i < 2 * n; ++i)
      data[i] *= scale;
  }
}

void RealFftOneBased(double* data, int n, int sign)
{
  // The n samples as n/2 complex values z_m = x_2m + i x_2m+1, with Z their transform, E and O the
  // transforms of the even and odd samples: X_k = E_k + W^k O_k, W = e^(i pi / (n/2)).
  const int half = n / 2;
  if (sign == 1) ComplexFftOneBased(data, half, 1);
  TwiddleRecurrence w(sign * kPi / half);
  w.Advance();
  for (int k = 1; k < half / 2; ++k, w.Advance())
  {
    double* a = data + 2 * k;
    double* b = data + 2 * (half - k);
    if (sign == 1)
    {
      // E = (Z_k + conj Z_k2) / 2, O = -i (Z_k - conj Z_k2) / 2; X_k = E + W O, X_k2 = conj(E - W O).
      const double eRe = 0.5 * (a[0] + b[0]), eIm = 0.5 * (a[1] - b[1]);
      const double oRe = 0.5 * (a[1] + b[1]), oIm = -0.5 * (a[0] - b[0]);
      const double woRe = w.Re() * oRe - w.Im() * oIm, woIm = w.Re() * oIm + w.Im() * oRe;
      a[0] = eRe + woRe;
      a[1] = eIm + woIm;
      b[0] = eRe - woRe;
      b[1] = -(eIm - woIm);
    }
    else
    {
      // E = (X_k + conj X_k2) / 2, O = (X_k - conj X_k2) conj(W^k) / 2; Z_k = E + i O, Z_k2 = conj(E - i O).
      const double eRe = 0.5 * (a[0] + b[0]), eIm = 0.5 * (a[1] - b[1]);
      const double dRe = 0.5 * (a[0] - b[0]), dIm = 0.5 * (a[1] + b[1]);
      const double oRe = dRe * w.Re() - dIm * w.Im(), oIm = dRe * w.Im() + dIm * w.Re();
      a[0] = eRe - oIm;
      a[1] = eIm + oRe;
      b[0] = eRe + oIm;
      b[1] = -(eIm - oRe);
    }
  }
  if (sign == 1)
  {
    const double z0Re = data[0], z0Im = data[1];
    data[0] = z0Re + z0Im;
    data[1] = 0.0;
    data[n] = z0Re - z0Im;
    data[n + 1] = 0.0;
  }
  else
  {
    const double x0 = data[0], xHalf = data[n];
    data[0] = 0.5 * (x0 + xHalf);
    data[1] = 0.5 * (x0 - xHalf);
    data[n] = data[n + 1] = 0.0;
    ComplexFftOneBased(data, half, -1);
  }
}

void RectToPolar(const double* src, int srcStart, double* dst, int dstStart, int count)
{
  ConvertPairs(src, srcStart, dst, dstStart, count,
               [](double re, double im) {
                 return std::pair{std::sqrt(re * re + im * im), std::atan2(im, re)};
               });
}

void PolarToRect(const double* src, int srcStart, double* dst, int dstStart, int count)
{
  ConvertPairs(src, srcStart, dst, dstStart, count,
               [](double magnitude, double phase) {
                 return std::pair{magnitude * std::cos(phase), magnitude * std::sin(phase)};
               });
}
