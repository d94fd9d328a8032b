// IGraphics: construction, size and scale, resources and the control list.
#include "platform/graphics/IGraphics.h"

#include "core/IParam.h"
#include "platform/graphics/FontRegistry.h"
#include "platform/graphics/GraphicsLibraries.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/ICornerResizerControl.h"
#include "platform/graphics/IEditorDelegate.h"
#include "platform/graphics/IMessageBoxControl.h"
#include "platform/graphics/IPopupMenu.h"
#include "platform/graphics/IPopupMenuControl.h"
#include "platform/graphics/ITextEntryControl.h"
#include "platform/graphics/ITooltipControl.h"
#include "platform/graphics/ResourceFolder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace
{
// From the moment the module is loaded (see GraphicsLibraries.h).
[[maybe_unused]] const bool kLibrariesKept = (KeepGraphicsLibrariesLoaded(), true);

// The default clock for the tooltip delay; a steady clock, so changes to the wall clock do not
// shift it.
double SteadyNowMs()
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

IGraphics::IGraphics(IEditorDelegate& delegate, int w, int h, int fps, float scale)
    : mDelegate(delegate), mWidth(std::max(1, w)), mHeight(std::max(1, h)), mFPS(fps > 0 ? fps : 60),
      mClock(SteadyNowMs)
{
  // A non-finite or non-positive scale is ignored and the draw scale stays 1; otherwise it is
  // limited by the default constraints, 0.1 to 10.
  if (std::isfinite(scale) && scale > 0.f) mDrawScale = std::clamp(scale, mMinScale, mMaxScale);
  mBitmaps.SetFolder(BundleResourceFolder());
  // A 1 x 1 surface that gives MeasureText a Cairo context outside Draw, when mDrawCr is null.
  mMeasureSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  mMeasureCr = cairo_create(mMeasureSurface);
  // The back buffer exists before any control is adopted, so the first frame has a surface to draw
  // into.
  RecreateBackBuffer();
  // The first frame draws everything.
  AddDirtyRect(GetBounds());

  // The tooltip and the message box are always there; the popup menu and the text entry are
  // installed by the layout (or on first use).
  mTooltipControl = std::make_unique<ITooltipControl>();
  // The tooltip and message box are not in mControls; ForEachControl reaches them through their
  // own pointers.
  AdoptControl(*mTooltipControl, kNoTag, "");
  mMessageBoxControl = std::make_unique<IMessageBoxControl>();
  AdoptControl(*mMessageBoxControl, kNoTag, "");
}

// Runs first, while the captured control and the delegate's gesture are still valid.
IGraphics::~IGraphics()
{
  // A press still under way when the editor goes ends its gesture for the host.
  ReleaseMouseCapture();
  // Controls go before the surfaces they might still refer to.
  mMessageBoxControl.reset();
  mTooltipControl.reset();
  mTextEntryControl.reset();
  mPopupMenuControl.reset();
  mCornerResizer.reset();
  mControls.clear();
  if (mMeasureCr) cairo_destroy(mMeasureCr);
  if (mMeasureSurface) cairo_surface_destroy(mMeasureSurface);
  if (mBackBuffer) cairo_surface_destroy(mBackBuffer);
}

// ----- Window -----

bool IGraphics::HasDrawingContext() const
{
  return mBackBuffer && cairo_surface_status(mBackBuffer) == CAIRO_STATUS_SUCCESS;
}

bool IGraphics::OpenWindow(void*)
{
  // The base context has no platform window; a back end overrides this.
  return false;
}

void IGraphics::OnFrameTick()
{
  // Timed work runs before the redraw, so whatever it marks dirty is drawn in the same tick.
  OnTimer();
  DrawDirty();
}

void IGraphics::SetWindowSize(int, int) {}

// ----- Size and scale -----

int IGraphics::PixelWidth() const
{
  // Editor units times the pixel scale, at least 1: width 400 at draw scale 1.5 and screen scale 2
  // gives 1200 pixels.
  return std::max(1, static_cast<int>(std::lround(mWidth * GetTotalScale())));
}

int IGraphics::PixelHeight() const
{
  return std::max(1, static_cast<int>(std::lround(mHeight * GetTotalScale())));
}

void IGraphics::RecreateBackBuffer()
{
  const int w = PixelWidth();
  const int h = PixelHeight();
  // An unchanged pixel size keeps the surface and its content, and the back end hears nothing.
  if (mBackBuffer && cairo_image_surface_get_width(mBackBuffer) == w &&
      cairo_image_surface_get_height(mBackBuffer) == h)
    return;
  if (mBackBuffer) cairo_surface_destroy(mBackBuffer);
  // The window is opaque: no alpha channel to keep.
  mBackBuffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  // The back end learns of the new surface only after it exists.
  OnPixelSizeChanged();
}

void IGraphics::NotifyRescale()
{
  // Layout first (bitmaps at the new scale, then positions), overlays after the controls.
  ForEachControl(
      [](IControl& control)
      {
        // OnRescale before OnResize, so a control lays itself out with bitmaps already prepared
        // for the new scale.
        control.OnRescale();
        control.OnResize();
      });
}

void IGraphics::Resize(int w, int h, float scale, bool platformResize)
{
  // An unusable scale keeps the current one. Limits are applied before the comparison below, so a
  // request outside the constraints that clamps to the current state does nothing.
  if (!std::isfinite(scale) || scale <= 0.f) scale = mDrawScale;
  scale = std::clamp(scale, mMinScale, mMaxScale);
  w = std::clamp(w, mMinWidth, mMaxWidth);
  h = std::clamp(h, mMinHeight, mMaxHeight);
  if (w == mWidth && h == mHeight && scale == mDrawScale) return;

  const int oldW = mWidth;
  const int oldH = mHeight;
  const float oldScale = mDrawScale;
  // Taken before the fields change; KeepPointerThroughRescale needs the old pixel scale to convert
  // the last pointer position.
  const float oldTotalScale = GetTotalScale();
  mWidth = w;
  mHeight = h;
  mDrawScale = scale;
  RecreateBackBuffer();
  // Bitmaps at other scales are dropped; only the new pixel scale is kept.
  mBitmaps.KeepOnlyScale(GetTotalScale());
  KeepPointerThroughRescale(oldTotalScale);
  NotifyRescale();
  SetAllControlsDirty();
  // Last: the host may call back (onSize) before this returns.
  if (platformResize && mWindowSizeRequest && !mWindowSizeRequest(PixelWidth(), PixelHeight()))
    Resize(oldW, oldH, oldScale, false);
}

void IGraphics::SetScreenScale(float scale)
{
  // An unusable scale, or the scale already in use, changes nothing.
  if (!std::isfinite(scale) || scale <= 0.f || scale == mScreenScale) return;
  const float oldTotalScale = GetTotalScale();
  mScreenScale = scale;
  RecreateBackBuffer();
  mBitmaps.KeepOnlyScale(GetTotalScale());
  KeepPointerThroughRescale(oldTotalScale);
  NotifyRescale();
  SetAllControlsDirty();
}

void IGraphics::SetScaleConstraints(float lo, float hi)
{
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo <= 0.f || hi <= 0.f) return;
  // A reversed pair is put in order: (4, 0.5) gives limits 0.5 to 4.
  mMinScale = std::min(lo, hi);
  mMaxScale = std::max(lo, hi);
  const float limited = std::clamp(mDrawScale, mMinScale, mMaxScale);
  // The host is not asked for a new window size here.
  if (limited != mDrawScale) Resize(mWidth, mHeight, limited, false);
}

void IGraphics::SetSizeConstraints(int widthLo, int widthHi, int heightLo, int heightHi)
{
  // Limits are ordered and at least 1: (800, 200, 0, 600) gives width 200 to 800 and height 1 to
  // 600.
  mMinWidth = std::max(1, std::min(widthLo, widthHi));
  mMaxWidth = std::max(mMinWidth, std::max(widthLo, widthHi));
  mMinHeight = std::max(1, std::min(heightLo, heightHi));
  mMaxHeight = std::max(mMinHeight, std::max(heightLo, heightHi));
}

float IGraphics::ScaleForPixelWidth(int pixelWidth) const
{
  // Device pixels over unscaled width: width 400 at screen scale 2 and 1200 pixels gives 1.5.
  // mWidth is never 0, as the constructor and Resize keep it at least 1.
  const float scale = static_cast<float>(pixelWidth) / (static_cast<float>(mWidth) * mScreenScale);
  if (!std::isfinite(scale) || scale <= 0.f) return mDrawScale;
  return std::clamp(scale, mMinScale, mMaxScale);
}

void IGraphics::SetResizingInProgress(bool inProgress)
{
  // Setting the flag to the value it already has changes nothing, so the start values are not
  // overwritten mid-drag.
  if (inProgress == mResizingInProgress) return;
  mResizingInProgress = inProgress;
  if (inProgress)
  {
    // The start is kept in device pixels, so it does not depend on the draw scale the drag may
    // change.
    mResizeStartPixelX = mMouseX * GetTotalScale();
    mResizeStartPixelY = mMouseY * GetTotalScale();
    mResizeStartScale = mDrawScale;
    mResizeStartWidth = mWidth;
    mResizeStartHeight = mHeight;
    SetMouseCursor(ECursor::SizeNWSE);
  }
  else if (!mCornerResizer || !mCornerResizer->GetMouseIsOver())
    SetMouseCursor(ECursor::Arrow);
  // The handle is redrawn so its colour follows the flag.
  if (mCornerResizer) mCornerResizer->SetDirty(false);
}

// ----- Resources -----

void IGraphics::SetResourceFolder(const std::string& folder)
{
  mBitmaps.SetFolder(folder);
}

bool IGraphics::LoadFont(const char* fontID, const char* fileName)
{
  if (!fontID || !fileName || !*fileName) return false;
  const std::string name = fileName;
  const std::string folder = mBitmaps.GetFolder();
  // An absolute name, or an empty folder, uses the name as it is; otherwise it is relative to the
  // resource folder.
  const std::string path = (name[0] == '/' || folder.empty()) ? name : folder + "/" + name;
  cairo_font_face_t* face = FontRegistry::FaceForFile(path);
  if (!face)
  {
    std::fprintf(stderr, "graphics: cannot read the font \"%s\" (%s)\n", fontID, path.c_str());
    return false;
  }
  // Loading another file under the same ID replaces the face.
  mFonts[fontID] = face;
  return true;
}

IBitmap IGraphics::LoadBitmap(const char* name, int nStates, bool framesAreHorizontal, float targetScale)
{
  if (!name) return IBitmap();
  // A targetScale of 0 or below means the current pixel scale.
  const float scale = targetScale > 0.f ? targetScale : GetTotalScale();
  return mBitmaps.Load(name, nStates, framesAreHorizontal, scale);
}

IBitmap IGraphics::GetScaledBitmap(const IBitmap& bitmap)
{
  // An invalid bitmap, or one already at the pixel scale, is returned as it is without reloading.
  if (!bitmap.IsValid() || bitmap.GetScale() == GetTotalScale()) return bitmap;
  return mBitmaps.Load(bitmap.GetResourceName(), bitmap.N(), bitmap.GetFramesAreHorizontal(),
                       GetTotalScale());
}

// ----- Controls -----

void IGraphics::AdoptControl(IControl& control, int tag, const char* group)
{
  // Order: attachment first, then OnAttached, then scale and layout, then a first redraw.
  control.SetAttached(this, &mDelegate, tag, group);
  control.OnAttached();
  control.OnRescale();
  control.OnResize();
  control.SetDirty(false);
}

int IGraphics::AttachControl(IControl* control, int tag, const char* group)
{
  if (!control) return -1;
  // Owned at once, so a refused control is deleted when this returns.
  std::unique_ptr<IControl> owned(control);
  if (tag != kNoTag && GetControlWithTag(tag))
  {
    std::fprintf(stderr, "graphics: a control with tag %d is attached already; the new one is refused\n",
                 tag);
    return -1;
  }
  mControls.push_back(std::move(owned));
  AdoptControl(*mControls.back(), tag, group);
  // The new control is last, so its index is the count minus one.
  return NControls() - 1;
}

void IGraphics::AttachCornerResizer(ICornerResizerControl* control, EUIResizerMode mode, bool layoutOnResize)
{
  if (!control) return;
  // A previous handle is deleted when replaced.
  mCornerResizer.reset(control);
  mResizerMode = mode;
  mLayoutOnResize = layoutOnResize;
  AdoptControl(*mCornerResizer, kNoTag, "");
}

void IGraphics::AttachPopupMenuControl(const IText& text, const IRECT& bounds)
{
  // A second call is ignored, even with other text or bounds.
  if (mPopupMenuControl) return;
  mPopupMenuControl = std::make_unique<IPopupMenuControl>(text, bounds);
  AdoptControl(*mPopupMenuControl, kNoTag, "");
}

void IGraphics::AttachTextEntryControl()
{
  if (mTextEntryControl) return;
  mTextEntryControl = std::make_unique<ITextEntryControl>();
  AdoptControl(*mTextEntryControl, kNoTag, "");
}

void IGraphics::EnsurePopupMenuControl()
{
  // Installed with the default style and bounds.
  if (!mPopupMenuControl) AttachPopupMenuControl();
}

void IGraphics::EnsureTextEntryControl()
{
  if (!mTextEntryControl) AttachTextEntryControl();
}

IControl* IGraphics::GetControl(int idx) const
{
  return (idx >= 0 && idx < NControls()) ? mControls[idx].get() : nullptr;
}

IControl* IGraphics::GetControlWithTag(int tag) const
{
  // kNoTag never matches, so untagged controls can't be found by tag.
  if (tag == kNoTag) return nullptr;
  for (const auto& control : mControls)
    if (control->GetTag() == tag) return control.get();
  return nullptr;
}

int IGraphics::GetControlIdx(const IControl* control) const
{
  for (int i = 0; i < NControls(); ++i)
    if (mControls[i].get() == control) return i;
  return -1;
}

void IGraphics::ForEachControl(const std::function<void(IControl&)>& func) const
{
  for (const auto& control : mControls)
    func(*control);
  // The special controls come after the list, in this order; any not installed is skipped.
  for (IControl* special : std::initializer_list<IControl*>{mCornerResizer.get(), mPopupMenuControl.get(),
                                                            mTextEntryControl.get(), mTooltipControl.get(),
                                                            mMessageBoxControl.get()})
    if (special) func(*special);
}

void IGraphics::SetAllControlsDirty()
{
  ForEachControl([](IControl& control) { control.SetDirty(false); });
  // The whole editor is added as well, so areas no control covers are repainted.
  AddDirtyRect(GetBounds());
}

void IGraphics::UpdatePeerControls(IControl* except, int paramIdx)
{
  const IParam* param = mDelegate.GetParam(paramIdx);
  // An index that names no parameter updates nothing.
  if (!param) return;
  const double normalized = param->GetNormalized();
  for (const auto& control : mControls)
  {
    if (control.get() == except) continue;
    // Every slot bound to the parameter gets the value, not only the first.
    for (int v = 0; v < control->NVals(); ++v)
      if (control->GetParamIdx(v) == paramIdx) control->SetValueFromDelegate(normalized, v);
  }
}

// ----- IEditorUI -----

double IGraphics::GetControlValue(int ctrlIdx) const
{
  const IControl* control = GetControl(ctrlIdx);
  return control ? control->GetValue() : 0.0;
}

void IGraphics::SetControlValue(int ctrlIdx, double value)
{
  if (IControl* control = GetControl(ctrlIdx)) control->SetValue(value);
}

void IGraphics::SetControlDirty(int ctrlIdx, bool triggerAction)
{
  if (IControl* control = GetControl(ctrlIdx)) control->SetDirty(triggerAction);
}

void IGraphics::SendParameterValue(int paramIdx, double value, bool normalized)
{
  const IParam* param = mDelegate.GetParam(paramIdx);
  // A NaN value is ignored; a plain value is converted to normalised first. Unlike
  // UpdatePeerControls, every bound control is updated.
  if (!param || std::isnan(value)) return;
  const double v = normalized ? value : param->ToNormalized(value);
  for (const auto& control : mControls)
    for (int slot = 0; slot < control->NVals(); ++slot)
      if (control->GetParamIdx(slot) == paramIdx) control->SetValueFromDelegate(v, slot);
}

void IGraphics::DisableControlsForParam(int paramIdx, bool disable)
{
  for (const auto& control : mControls)
    for (int slot = 0; slot < control->NVals(); ++slot)
      if (control->GetParamIdx(slot) == paramIdx)
      {
        // The state is changed only when it differs; the break stops after the first matching slot
        // of each control.
        if (control->IsDisabled() != disable) control->SetDisabled(disable);
        break;
      }
}
