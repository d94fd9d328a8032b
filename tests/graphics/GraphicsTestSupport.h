#pragma once
// Shared pieces of the graphics tests: a plug-in stand-in for the editor delegate, a control that
// records what reaches it, test images written as PNG files, and pixel access to the back buffer.
#include "core/IParam.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IEditorDelegate.h"
#include "platform/graphics/IGraphics.h"

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace graphicstest
{

// Parameters: 0 "Level" 0..1 (double), 1 "Mode" enum A/B/C, 2 "Freq" 10..22000 Hz step 1, 3
// "Switch" Off/On.
class FakeDelegate : public IEditorDelegate
{
public:
  struct UIEdit
  {
    int paramIdx;
    double normalized;
    bool callHandler;
  };

  FakeDelegate()
  {
    for (int i = 0; i < 4; ++i)
      mParams.push_back(std::make_unique<IParam>());
    mParams[0]->InitDouble("Level", 0.5, 0.0, 1.0, 0.01);
    mParams[1]->InitEnum("Mode", 0, 3, "", 0, "", {"A", "B", "C"});
    mParams[2]->InitDouble("Freq", 1000.0, 10.0, 22000.0, 1.0, "Hz");
    mParams[3]->InitEnum("Switch", 0, 2, "", 0, "", {"Off", "On"});
  }

  IParam* GetParam(int idx) override
  {
    return (idx >= 0 && idx < NParams()) ? mParams[static_cast<size_t>(idx)].get() : nullptr;
  }
  int NParams() const override { return static_cast<int>(mParams.size()); }
  void OnParamChange(int idx, EParamSource source, int) override { mChanges.emplace_back(idx, source); }
  void SetParameterValueFromUI(int idx, double normalized, bool callHandler) override
  {
    if (IParam* param = GetParam(idx)) param->SetNormalized(normalized);
    mUIEdits.push_back({idx, normalized, callHandler});
    mHostLog.push_back("edit " + std::to_string(idx));
    if (callHandler) OnParamChange(idx, kParamSourceUI, -1);
  }
  void BeginInformHostOfParamChangeFromUI(int idx) override
  {
    mHostLog.push_back("begin " + std::to_string(idx));
  }
  void EndInformHostOfParamChangeFromUI(int idx) override
  {
    mHostLog.push_back("end " + std::to_string(idx));
  }
  void SendParameterValueFromDelegate(int idx, double value, bool normalized) override
  {
    mSentToEditor.emplace_back(idx, value, normalized);
  }

  std::vector<std::unique_ptr<IParam>> mParams;
  std::vector<std::pair<int, EParamSource>> mChanges;
  std::vector<UIEdit> mUIEdits;
  std::vector<std::tuple<int, double, bool>> mSentToEditor;
  // What the host would hear, in order: "begin 2", "edit 2", "end 2".
  std::vector<std::string> mHostLog;
};

// A control that fills its bounds with one colour and records the callbacks it receives.
class RecordingControl : public IControl
{
public:
  explicit RecordingControl(const IRECT& bounds, int paramIdx = kNoParameter,
                            IColor color = IColor(255, 200, 40, 40))
      : IControl(bounds, paramIdx), mColor(color)
  {
  }

  void OnMouseDown(float x, float y, const IMouseMod& mod) override { Log("down", x, y, mod); }
  void OnMouseUp(float x, float y, const IMouseMod& mod) override { Log("up", x, y, mod); }
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override
  {
    Log("drag", x, y, mod);
    mDragX += dX;
    mDragY += dY;
  }
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override { Log("dbl", x, y, mod); }
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override
  {
    Log("wheel", x, y, mod);
    mWheel += d;
  }
  void OnMouseOver(float x, float y, const IMouseMod& mod) override { Log("over", x, y, mod); }
  void OnMouseOut() override { mEvents.push_back("out"); }
  void OnRescale() override { ++mRescales; }
  void OnResize() override { ++mResizes; }
  void OnPopupMenuSelection(IPopupMenu* menu, int valIdx) override
  {
    mSelections.emplace_back(menu, valIdx);
    IControl::OnPopupMenuSelection(menu, valIdx);
  }
  void OnTextEntryCompletion(const char* str, int valIdx) override
  {
    mCompletions.emplace_back(str);
    IControl::OnTextEntryCompletion(str, valIdx);
  }
  void Draw(IGraphics& g) override
  {
    ++mDraws;
    g.FillRect(mColor, mRECT, GetBlend());
  }

  void Log(const char* what, float x, float y, const IMouseMod& mod)
  {
    mEvents.push_back(what);
    mLastX = x;
    mLastY = y;
    mLastMod = mod;
  }

  IColor mColor;
  std::vector<std::string> mEvents;
  std::vector<std::pair<IPopupMenu*, int>> mSelections;
  std::vector<std::string> mCompletions;
  float mLastX = 0.f;
  float mLastY = 0.f;
  IMouseMod mLastMod;
  float mDragX = 0.f;
  float mDragY = 0.f;
  float mWheel = 0.f;
  int mRescales = 0;
  int mResizes = 0;
  int mDraws = 0;
};

// A private folder under the system's temporary folder, removed with the object.
class TempFolder
{
public:
  TempFolder()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvel-graphics-XXXXXX").string();
    if (mkdtemp(pattern.data())) mPath = pattern;
  }
  ~TempFolder()
  {
    std::error_code ignored;
    if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
  }
  const std::string& Path() const { return mPath; }

private:
  std::string mPath;
};

// Writes a vertical strip of nFrames frames, each frameW x frameH at resolution r (pixel size
// frameW * r x frameH * r), frame k filled with colors[k].
inline void WriteStrip(const std::string& path, int frameW, int frameH, int r,
                       const std::vector<IColor>& colors)
{
  const int n = static_cast<int>(colors.size());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frameW * r, frameH * r * n);
  cairo_t* cr = cairo_create(surface);
  for (int k = 0; k < n; ++k)
  {
    const IColor& c = colors[static_cast<size_t>(k)];
    cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
    cairo_rectangle(cr, 0, k * frameH * r, frameW * r, frameH * r);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

// The colour of the back buffer at a device pixel (the buffer is opaque).
inline IColor PixelAt(cairo_surface_t* surface, int x, int y)
{
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  return IColor(255, static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                static_cast<int>(p & 0xFF));
}

// The pixel at the centre of a rectangle given in editor units.
inline IColor PixelAtUnits(const IGraphics& g, float x, float y)
{
  const float s = g.GetTotalScale();
  return PixelAt(g.GetBackBuffer(), static_cast<int>(x * s), static_cast<int>(y * s));
}

inline bool Near(const IColor& a, const IColor& b, int tolerance = 2)
{
  return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance &&
         std::abs(a.B - b.B) <= tolerance;
}

inline std::string Describe(const IColor& c)
{
  return std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B);
}

// A graphics context with the test fonts loaded under the default font ID and "Verdana Normal".
inline std::unique_ptr<IGraphics> MakeGraphics(FakeDelegate& delegate, int w = 420, int h = 400,
                                               float scale = 1.f)
{
  auto g = std::make_unique<IGraphics>(delegate, w, h, 60, scale);
  g->LoadFont(kDefaultFontID, CORVEL_TEST_ROBOTO);
  g->LoadFont("Verdana Normal", CORVEL_TEST_DEJAVU);
  return g;
}

} // namespace graphicstest
