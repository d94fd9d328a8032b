#pragma once
// Rectangles in editor units (pixels of the editor at draw scale 1, before any scaling): the bounds
// of controls, text boxes and the regions that need redrawing.
#include <algorithm>
#include <cmath>
#include <vector>

struct IRECT
{
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  IRECT() = default;
  IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}
  static IRECT MakeXYWH(float x, float y, float w, float h) { return IRECT(x, y, x + w, y + h); }

  float W() const { return R - L; }
  float H() const { return B - T; }
  float MW() const { return 0.5f * (L + R); }
  float MH() const { return 0.5f * (T + B); }

  // All four edges zero: the "no bounds" of hidden controls and of an unplaced popup menu.
  bool Empty() const { return L == 0.f && T == 0.f && R == 0.f && B == 0.f; }
  bool HasArea() const { return R > L && B > T; }

  // Half-open: the right and bottom edges belong to the neighbour, so a rectangle without area
  // contains no point at all.
  bool Contains(float x, float y) const { return x >= L && x < R && y >= T && y < B; }
  bool Contains(const IRECT& r) const { return r.L >= L && r.R <= R && r.T >= T && r.B <= B; }
  bool Intersects(const IRECT& r) const
  {
    return HasArea() && r.HasArea() && L < r.R && r.L < R && T < r.B && r.T < B;
  }

  IRECT Intersect(const IRECT& r) const
  {
    if (!Intersects(r)) return IRECT();
    return IRECT(std::max(L, r.L), std::max(T, r.T), std::min(R, r.R), std::min(B, r.B));
  }
  // A rectangle without area adds nothing to a union.
  IRECT Union(const IRECT& r) const
  {
    if (!HasArea()) return r;
    if (!r.HasArea()) return *this;
    return IRECT(std::min(L, r.L), std::min(T, r.T), std::max(R, r.R), std::max(B, r.B));
  }

  // Grown by pad on every side (shrunk for a negative pad).
  IRECT GetPadded(float pad) const { return IRECT(L - pad, T - pad, R + pad, B + pad); }
  // Grown by l, t, r, b on the left, top, right and bottom side.
  IRECT GetPadded(float l, float t, float r, float b) const { return IRECT(L - l, T - t, R + r, B + b); }
  IRECT GetTranslated(float dx, float dy) const { return IRECT(L + dx, T + dy, R + dx, B + dy); }
  IRECT GetScaled(float scale) const { return IRECT(L * scale, T * scale, R * scale, B * scale); }
  // A w x h rectangle with the same centre.
  IRECT GetCentredInside(float w, float h) const
  {
    return IRECT(MW() - 0.5f * w, MH() - 0.5f * h, MW() + 0.5f * w, MH() + 0.5f * h);
  }
  // The smallest rectangle that covers this one and whose edges fall on whole device pixels at the
  // given scale (device pixels per editor unit).
  IRECT GetPixelAligned(float scale) const
  {
    return IRECT(std::floor(L * scale) / scale, std::floor(T * scale) / scale, std::ceil(R * scale) / scale,
                 std::ceil(B * scale) / scale);
  }

  bool operator==(const IRECT& r) const { return L == r.L && T == r.T && R == r.R && B == r.B; }
  bool operator!=(const IRECT& r) const { return !(*this == r); }
};

// The regions of one redraw. Overlapping regions merge as they are added, and a long list
// collapses into its union, so one redraw never paints a pixel twice for overlapping damage and
// never walks more than a few regions.
class IRECTList
{
public:
  static constexpr size_t kMaxRects = 8;

  void Add(const IRECT& r)
  {
    if (!r.HasArea()) return;
    IRECT merged = r;
    // Swallowing one region can make the grown region overlap another: repeat until none does.
    for (bool grew = true; grew;)
    {
      grew = false;
      for (size_t i = 0; i < mRects.size(); ++i)
        if (mRects[i].Intersects(merged) || mRects[i].Contains(merged) || merged.Contains(mRects[i]))
        {
          merged = merged.Union(mRects[i]);
          mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(i));
          grew = true;
          break;
        }
    }
    mRects.push_back(merged);
    if (mRects.size() > kMaxRects) mRects = {Bounds()};
  }
  void Clear() { mRects.clear(); }
  size_t Size() const { return mRects.size(); }
  bool Empty() const { return mRects.empty(); }
  const IRECT& Get(size_t i) const { return mRects[i]; }
  IRECT Bounds() const
  {
    IRECT u;
    for (const IRECT& r : mRects)
      u = u.Union(r);
    return u;
  }
  std::vector<IRECT>::const_iterator begin() const { return mRects.begin(); }
  std::vector<IRECT>::const_iterator end() const { return mRects.end(); }

private:
  std::vector<IRECT> mRects;
};
