/*
 * Turns image names into drawable strips. SourceFor picks the decoded file for a resolution,
 * falling back to lower ones, and caches the result, a failure included. Load then builds one
 * APIBitmap per name, frame count, direction and scale, or a drawn placeholder of fixed editor
 * size when no file was read. KeepOnlyScale prunes those strips, while decoded sources stay until
 * the cache is destroyed.
 */
#include "platform/graphics/BitmapCache.h"
#include "platform/graphics/DecodedImageStore.h"

#include <cmath>
#include <cstdio>

namespace
{
// The size of each frame of a placeholder, in editor units.
constexpr int kPlaceholderFrameSize = 24;

// A strip of N frames that says "image missing": a muted magenta cell with a cross, readable at
// any scale, so a broken installation shows where the image belongs instead of nothing.
cairo_surface_t* DrawPlaceholder(int cellW, int cellH, int nFrames, bool horizontal, float scale)
{
  // Cells lie side by side or stacked: three horizontal 48-pixel cells make a 144x48 surface.
  const int w = horizontal ? cellW * nFrames : cellW;
  const int h = horizontal ? cellH : cellH * nFrames;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  for (int k = 0; k < nFrames; ++k)
  {
    const double x = horizontal ? k * cellW : 0;
    const double y = horizontal ? 0 : k * cellH;
    cairo_rectangle(cr, x, y, cellW, cellH);
    cairo_set_source_rgb(cr, 0.55, 0.15, 0.45);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1.0, 0.85, 0.95);
    cairo_set_line_width(cr, std::max(1.0, static_cast<double>(scale)));
    const double inset = 3.0 * scale;
    cairo_move_to(cr, x + inset, y + inset);
    cairo_line_to(cr, x + cellW - inset, y + cellH - inset);
    cairo_move_to(cr, x + cellW - inset, y + inset);
    cairo_line_to(cr, x + inset, y + cellH - inset);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  return surface;
}
} // namespace

BitmapCache::~BitmapCache()
{
  for (auto& entry : mSources)
    if (entry.second.surface) cairo_surface_destroy(entry.second.surface);
}

int BitmapCache::ResolutionForScale(float pixelScale)
{
  // The file drawn at or above the scale wins: 1.5 gives 2, 2.25 gives 3, and anything at or below
  // 1 gives 1.
  if (pixelScale <= 1.f) return 1;
  if (pixelScale <= 2.f) return 2;
  return 3;
}

std::string BitmapCache::NameAtResolution(const std::string& name, int resolution)
{
  if (resolution <= 1) return name;
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExt ? name.substr(0, dot) : name;
  const std::string ext = hasExt ? name.substr(dot) : "";
  return stem + "@" + std::to_string(resolution) + "x" + ext;
}

std::string BitmapCache::PathOf(const std::string& name) const
{
  if (!name.empty() && name[0] == '/') return name;
  if (mFolder.empty()) return name;
  return mFolder + "/" + name;
}

const BitmapCache::Source& BitmapCache::SourceFor(const std::string& name, int resolution)
{
  const auto key = std::make_pair(name, resolution);
  auto found = mSources.find(key);
  // Failures are cached as a null surface too, so a missing file is searched for and reported once
  // per name and resolution.
  if (found != mSources.end()) return found->second;

  Source source;
  for (int r = resolution; r >= 1 && !source.surface; --r)
  {
    source.surface = DecodedImageStore::Acquire(PathOf(NameAtResolution(name, r)), r);
    source.resolution = r;
  }
  if (!source.surface)
    std::fprintf(stderr, "graphics: cannot read the image \"%s\" (looked for %s); showing a placeholder\n",
                 name.c_str(), PathOf(NameAtResolution(name, resolution)).c_str());
  return mSources.emplace(key, source).first->second;
}

IBitmap BitmapCache::Load(const std::string& name, int nFrames, bool framesAreHorizontal, float pixelScale)
{
  // Both values size the result below, so a frame count under one becomes one and a zero,
  // negative, NaN or infinite scale becomes 1.
  if (nFrames < 1) nFrames = 1;
  if (!(pixelScale > 0.f) || !std::isfinite(pixelScale)) pixelScale = 1.f;
  const Source& source = SourceFor(name, ResolutionForScale(pixelScale));
  const ScaledKey key(name, nFrames, framesAreHorizontal, pixelScale);

  if (!source.surface)
  {
    const int w = framesAreHorizontal ? kPlaceholderFrameSize * nFrames : kPlaceholderFrameSize;
    const int h = framesAreHorizontal ? kPlaceholderFrameSize : kPlaceholderFrameSize * nFrames;
    auto& api = mScaled[key];
    if (!api)
    {
      // The placeholder cell is in device pixels: at scale 1.5 a 24-unit frame is 36 pixels.
      const int cell = std::max(1, static_cast<int>(std::lround(kPlaceholderFrameSize * pixelScale)));
      api = std::make_shared<const APIBitmap>(
          DrawPlaceholder(cell, cell, nFrames, framesAreHorizontal, pixelScale), cell, cell,
          framesAreHorizontal ? cell : 0, framesAreHorizontal ? 0 : cell, pixelScale);
    }
    return IBitmap(api, w, h, nFrames, framesAreHorizontal, name, true);
  }

  // Editor units are the pixels of the 1x drawing.
  const int r = source.resolution;
  const int srcW = cairo_image_surface_get_width(source.surface);
  const int srcH = cairo_image_surface_get_height(source.surface);
  // Editor size is the file size over its resolution, rounded half away from zero: a 2x file 301
  // pixels wide is 151 units.
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<double>(srcW) / r)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<double>(srcH) / r)));
  const IBitmap shape(nullptr, w, h, nFrames, framesAreHorizontal, name);
  const int frameW = std::max(1, shape.FW());
  const int frameH = std::max(1, shape.FH());

  auto& api = mScaled[key];
  if (!api)
  {
    // Source frames, in source pixels.
    const int srcFrameW = framesAreHorizontal ? srcW / nFrames : srcW;
    const int srcFrameH = framesAreHorizontal ? srcH : srcH / nFrames;
    // Target cell in device pixels: a 48-unit frame at scale 1.5 needs 72, so 96-pixel frames from
    // a 2x file are scaled down, while at scale 2 they match exactly.
    const int cellW = std::max(1, static_cast<int>(std::lround(frameW * pixelScale)));
    const int cellH = std::max(1, static_cast<int>(std::lround(frameH * pixelScale)));
    const int strideX = framesAreHorizontal ? srcFrameW : 0;
    const int strideY = framesAreHorizontal ? 0 : srcFrameH;
    if (cellW == srcFrameW && cellH == srcFrameH)
    {
      // The file was drawn for exactly this scale: its pixels are used as they are.
      api = std::make_shared<const APIBitmap>(cairo_surface_reference(source.surface), cellW, cellH, strideX,
                                              strideY, pixelScale);
    }
    else
    {
      api = std::make_shared<const APIBitmap>(source.surface, std::max(1, srcFrameW), std::max(1, srcFrameH),
                                              strideX, strideY, nFrames, cellW, cellH, framesAreHorizontal,
                                              pixelScale);
    }
  }
  return IBitmap(api, w, h, nFrames, framesAreHorizontal, name);
}

void BitmapCache::KeepOnlyScale(float pixelScale)
{
  // The scale in the key is compared exactly, so only entries made with this same float survive;
  // erase returns the next iterator.
  for (auto it = mScaled.begin(); it != mScaled.end();)
    it = std::get<3>(it->first) == pixelScale ? std::next(it) : mScaled.erase(it);
}
