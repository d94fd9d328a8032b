#pragma once
// Colours (alpha, red, green, blue, 0..255 each, sRGB) and the blend with which a control draws.

struct IColor
{
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}
  // From 0xRRGGBB, as palettes are written.
  static constexpr IColor FromRGB(unsigned rgb, int alpha = 255)
  {
    return IColor(alpha, static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
  }
  constexpr IColor WithAlpha(int alpha) const { return IColor(alpha, R, G, B); }

  constexpr bool operator==(const IColor& c) const { return A == c.A && R == c.R && G == c.G && B == c.B; }
  constexpr bool operator!=(const IColor& c) const { return !(*this == c); }
};

inline constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
inline constexpr IColor COLOR_BLACK(255, 0, 0, 0);
inline constexpr IColor COLOR_WHITE(255, 255, 255, 255);

// How a drawing operation combines with what lies beneath: over, with weight as opacity (0..1).
// A disabled control draws with weight 0.25.
struct IBlend
{
  float mWeight = 1.f;

  constexpr IBlend() = default;
  constexpr explicit IBlend(float weight) : mWeight(weight) {}
};

// The opacity a drawing operation uses: the blend's weight, or full without a blend.
inline float BlendWeight(const IBlend* blend)
{
  if (!blend) return 1.f;
  return blend->mWeight < 0.f ? 0.f : (blend->mWeight > 1.f ? 1.f : blend->mWeight);
}
