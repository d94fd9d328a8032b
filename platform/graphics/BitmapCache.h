#pragma once
// Loads the editor's images from its resource folder and keeps them ready to draw.
//
// Every image exists as <stem>.png (1x), <stem>@2x.png and <stem>@3x.png, drawn from one vector
// drawing. For a pixel scale s the cache reads the file drawn for the nearest resolution at or above
// s (s <= 1: 1x, s <= 2: 2x, above: 3x; a missing file falls back to the next lower one), and scales
// each frame once, with a high-quality filter, to whole device pixels; drawing is then a copy.
// Decoded files come from the process-wide DecodedImageStore; scaled strips are kept per graphics
// context. A file that cannot be read yields a visible placeholder and one message on stderr.
#include "platform/graphics/IBitmap.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

class BitmapCache
{
public:
  BitmapCache() = default;
  ~BitmapCache();
  BitmapCache(const BitmapCache&) = delete;
  BitmapCache& operator=(const BitmapCache&) = delete;

  void SetFolder(const std::string& folder) { mFolder = folder; }
  const std::string& GetFolder() const { return mFolder; }

  // The strip `name` ("knob.png", relative to the folder, or an absolute path) with nFrames frames,
  // prepared for pixelScale.
  IBitmap Load(const std::string& name, int nFrames, bool framesAreHorizontal, float pixelScale);
  // Forgets prepared strips of other scales (bitmaps that still hold them keep them alive).
  void KeepOnlyScale(float pixelScale);

  // The resolution (1, 2 or 3) whose file serves a pixel scale.
  static int ResolutionForScale(float pixelScale);
  // "<stem>@<r>x<ext>" for r > 1, the name itself for r = 1.
  static std::string NameAtResolution(const std::string& name, int resolution);

private:
  struct Source
  {
    cairo_surface_t* surface = nullptr; // null: no file could be read
    int resolution = 1;
  };
  using ScaledKey = std::tuple<std::string, int, bool, float>;

  // The decoded file for a resolution, with fallback to lower resolutions; cached.
  const Source& SourceFor(const std::string& name, int resolution);
  std::string PathOf(const std::string& name) const;

  std::string mFolder;
  std::map<std::pair<std::string, int>, Source> mSources;
  std::map<ScaledKey, std::shared_ptr<const APIBitmap>> mScaled;
};
