#pragma once
// The editor's graphics context: the list of controls, what needs redrawing, drawing on Cairo at
// the editor's scale, mouse and keyboard routing, and the in-window overlays (popup menu, text
// entry, tooltip, message box).
//
// One context exists per opening of the editor: the plug-in's editor factory creates it, the
// layout function fills it, and it is deleted when the editor closes, with its controls.
//
// Threads: main thread only.
//
// Units and scales: positions and sizes are in editor units, the editor's pixels at draw scale 1.
// The draw scale is the user's zoom (limited by the scale constraints); the screen scale is the
// host's content scale. Their product, the pixel scale, maps editor units to device pixels; the
// window is Width() x Height() editor units times the pixel scale, rounded.
//
// Drawing: everything draws into a back buffer (a Cairo image surface of the window's pixel size);
// only regions whose controls are dirty are redrawn, and the platform back end copies those regions
// to the window. An editor in which nothing changes draws nothing.
//
// This class is complete without a window (tests draw into the back buffer); IGraphicsLinux adds
// the X11 window.
#include "platform/framework/IEditorUI.h"
#include "platform/graphics/BitmapCache.h"
#include "platform/graphics/IBitmap.h"
#include "platform/graphics/IColor.h"
#include "platform/graphics/IGraphicsConstants.h"
#include "platform/graphics/IInputEvents.h"
#include "platform/graphics/IRECT.h"
#include "platform/graphics/IText.h"

#include <cairo.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ICornerResizerControl;
class IControl;
class IEditorDelegate;
class IMessageBoxControl;
class IPopupMenu;
class IPopupMenuControl;
class ITextEntryControl;
class ITooltipControl;

using IMsgBoxCompletionHandlerFunc = std::function<void(EMsgBoxResult result)>;

class IGraphics : public IEditorUI
{
public:
  // w x h: the editor's size in editor units; fps: frames per second of the platform's redraw
  // timer; scale: the initial draw scale (limited by the default scale constraints).
  IGraphics(IEditorDelegate& delegate, int w, int h, int fps = 60, float scale = 1.f);
  ~IGraphics() override;
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IEditorDelegate& GetDelegate() const { return mDelegate; }

  // ----- Window (the platform back end) -----

  // Whether drawing can happen: the back buffer exists (and, with a platform window, the window is
  // open).
  virtual bool HasDrawingContext() const;
  // Opens the platform window as a child of parent (the back end defines what parent is); false
  // when this context has no platform window or the window could not be made.
  virtual bool OpenWindow(void* parent);
  virtual void CloseWindow() {}
  // The descriptor the host's run loop watches for the window's events (-1: none), and the
  // handler it calls when the descriptor is readable. Never blocks.
  virtual int GetEventFd() const { return -1; }
  virtual void OnEventFdReady() {}
  // The frame timer (FPS() per second): timed work, then the dirty regions are redrawn and shown.
  virtual void OnFrameTick();
  // Sizes the platform window in device pixels (the editor view calls it when the host set the
  // size).
  virtual void SetWindowSize(int pixelWidth, int pixelHeight);
  // How the context asks its host for a new window size in device pixels (set by the editor view).
  // The function answers whether the host took the size; a refused size returns the editor to the
  // scale that fits the window it has.
  using WindowSizeRequestFunc = std::function<bool(int pixelWidth, int pixelHeight)>;
  void SetWindowSizeRequestFunc(WindowSizeRequestFunc func) { mWindowSizeRequest = std::move(func); }

  // ----- Size and scale -----

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  IRECT GetBounds() const { return IRECT(0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)); }
  int FPS() const { return mFPS; }
  float GetDrawScale() const override { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  float GetTotalScale() const { return mDrawScale * mScreenScale; }
  // The window in device pixels.
  int PixelWidth() const;
  int PixelHeight() const;

  // Sets the editor's size (editor units) and draw scale. The scale is limited by the scale
  // constraints and the size by the size constraints; when anything changed, every control gets
  // OnRescale and OnResize, everything is redrawn, and with platformResize the host is asked for the
  // new window size. A tooltip goes; the pointer, which stays put on the screen, is over whatever
  // the new scale puts there.
  void Resize(int w, int h, float scale, bool platformResize) override;
  // The host's content scale (HiDPI): bitmaps are prepared for the new pixel scale.
  void SetScreenScale(float scale);
  // Limits for the draw scale; a reversed pair is taken in order. The current scale is limited at
  // once.
  void SetScaleConstraints(float lo, float hi);
  float GetMinScale() const { return mMinScale; }
  float GetMaxScale() const { return mMaxScale; }
  // Limits for the size in editor units (used by size-mode resizing).
  void SetSizeConstraints(int widthLo, int widthHi, int heightLo, int heightHi);
  // The scale that makes the editor pixelWidth device pixels wide, within the scale constraints.
  float ScaleForPixelWidth(int pixelWidth) const;

  // What a drag of the corner resize handle changes, and whether such a drag is under way.
  EUIResizerMode GetResizerMode() const { return mResizerMode; }
  void SetResizerMode(EUIResizerMode mode) { mResizerMode = mode; }
  bool GetResizingInProgress() const { return mResizingInProgress; }
  void SetResizingInProgress(bool inProgress);

  // ----- Resources -----

  // The folder images and fonts are read from (by default the bundle's Resources folder).
  void SetResourceFolder(const std::string& folder);
  const std::string& GetResourceFolder() const { return mBitmaps.GetFolder(); }
  // Identity of the bundle and its shared-resources sub-path; kept for the product's own use (on
  // Linux the resources are found from the module's path).
  void SetBundleID(const char* bundleID) { mBundleID = bundleID ? bundleID : ""; }
  const char* GetBundleID() const { return mBundleID.c_str(); }
  void SetSharedResourcesSubPath(const char* subPath) { mSharedResourcesSubPath = subPath ? subPath : ""; }
  const char* GetSharedResourcesSubPath() const { return mSharedResourcesSubPath.c_str(); }

  // Loads a TrueType font file (relative to the resource folder, or an absolute path) under a font
  // ID for text styles; false (with a message on stderr) when the file is no readable font. Text in
  // an unknown font ID falls back to the default font ID, then to any loaded font.
  bool LoadFont(const char* fontID, const char* fileName);
  // A film strip of nStates frames from the resource folder, prepared for targetScale (0: the
  // current pixel scale). A file that cannot be read gives a placeholder of 24 x 24 units per
  // frame and a message on stderr.
  IBitmap LoadBitmap(const char* name, int nStates = 1, bool framesAreHorizontal = false,
                     float targetScale = 0.f);
  // The same strip prepared for the current pixel scale (the bitmap itself when it already is).
  IBitmap GetScaledBitmap(const IBitmap& bitmap);

  // ----- Drawing (from a control's Draw) -----

  // Frame `frame` (1 .. N) of a strip at rect's top-left corner, on whole device pixels and clipped
  // to rect, with the blend's weight as opacity.
  void DrawBitmapFrame(const IBitmap& bitmap, const IRECT& rect, int frame, const IBlend* blend = nullptr);
  // One line of text in the style, placed in rect by the style's alignments.
  void DrawText(const IText& text, const char* str, const IRECT& rect, const IBlend* blend = nullptr);
  // Measures one line of text in the style and returns its width. bounds becomes the box the text
  // takes when drawn into bounds: its advance width and its line height (ascent + descent), placed
  // by the style's alignments. An empty text measures nothing (width 0, bounds all zero).
  float MeasureText(const IText& text, const char* str, IRECT& bounds) const;
  void FillRect(const IColor& color, const IRECT& rect, const IBlend* blend = nullptr);
  // The Cairo context of the drawing in progress (user space in editor units), for the framework's
  // own overlays; null outside a redraw.
  cairo_t* GetDrawContext() const { return mDrawCr; }
  // Selects the style's font and size on a Cairo context; false when no font at all is loaded and
  // Cairo's own fallback had to serve.
  bool SelectFont(cairo_t* cr, const IText& text) const;

  // ----- Controls -----

  // Takes ownership of control and appends it to the control list (its index is the number of
  // controls before it). A tag other than kNoTag must be unique: a control whose tag is taken is
  // refused and deleted. Returns the new index, or -1 when refused.
  int AttachControl(IControl* control, int tag = kNoTag, const char* group = "");
  // Installs the corner resize handle (drawn above the controls, not in the list), its resize mode
  // and whether a size change re-runs the layout (the layout function is the plug-in's; this
  // context only records the flag).
  void AttachCornerResizer(ICornerResizerControl* control, EUIResizerMode mode = EUIResizerMode::Scale,
                           bool layoutOnResize = false);
  // Installs the in-window popup-menu control (once; later calls are ignored). Menus use the
  // style's font and size; empty bounds let a menu use the whole editor.
  void AttachPopupMenuControl(const IText& text = DefaultLabelText(), const IRECT& bounds = IRECT());
  // Installs the in-window text-entry control (once).
  void AttachTextEntryControl();

  int NControls() const override { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) const;
  IControl* GetControlWithTag(int tag) const;
  int GetControlIdx(const IControl* control) const;
  ICornerResizerControl* GetCornerResizer() const { return mCornerResizer.get(); }
  bool GetLayoutOnResize() const { return mLayoutOnResize; }
  IPopupMenuControl* GetPopupMenuControl() const { return mPopupMenuControl.get(); }
  ITextEntryControl* GetTextEntryControl() const { return mTextEntryControl.get(); }
  // Shows a parameter's value in every control bound to it except `except` (normalised values).
  void UpdatePeerControls(IControl* except, int paramIdx);
  void SetAllControlsDirty();

  // ----- Editor behaviour -----

  void EnableTooltips(bool enable) override;
  bool TooltipsEnabled() const { return mTooltipsEnabled; }
  // Every control bound to a parameter (slot 0) gets the parameter's name as tooltip.
  void AssignParamNameToolTips();
  // OnMouseOver and OnMouseOut reach controls only while mouse-over events are on.
  void EnableMouseOver(bool enable);
  bool MouseOverEnabled() const { return mMouseOverEnabled; }
  // Multi-touch gestures (no Linux back end delivers any; the switch is kept).
  void EnableMultiTouch(bool enable) { mMultiTouchEnabled = enable; }
  bool MultiTouchEnabled() const { return mMultiTouchEnabled; }
  // Hides the pointer; with lock the pointer stays where it was hidden while drag movements keep
  // arriving, and it shows again there.
  virtual void HideMouseCursor(bool hide = true, bool lock = true);
  bool IsCursorHidden() const { return mCursorHidden; }
  bool IsCursorLocked() const { return mCursorLocked; }
  virtual void SetMouseCursor(ECursor cursor) { mCursor = cursor; }
  ECursor GetMouseCursor() const { return mCursor; }

  // The value prompt of a control's slot: for an enumerated parameter or a switch with display
  // texts, a menu of its display texts with the current one checked, shown at bounds; otherwise the
  // in-window text entry over bounds, in the control's text style and text-entry length, holding
  // the value's numeric display text.
  void PromptUserInput(IControl& control, const IRECT& bounds, int valIdx = 0);
  // Shows menu for control at bounds (below it when it fits, else above, else moved and shrunk to
  // fit the editor). The choice, or the dismissal, comes back through
  // IControl::OnPopupMenuSelection. A menu shown while another is open replaces it (the first
  // control hears of a dismissal).
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx = 0);
  bool IsPopupMenuShowing() const override;
  // The in-window text entry over bounds with str, for control's slot.
  void CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str,
                       int valIdx = 0);
  // An in-window modal box with the caption, the text (line feeds break lines) and an OK button.
  // It returns at once (kNoResult); while the box shows it takes all input, and Return, Escape or a
  // click on OK closes it, then completion runs with kOK. Boxes asked for while one shows wait
  // their turn. A box asked for while the user is in the middle of something (a press held on a
  // control, an open menu, a text entry) waits until that has ended and shows at the next frame
  // tick (OnTimer) after.
  EMsgBoxResult ShowMessageBox(const char* text, const char* caption, EMsgBoxType type,
                               IMsgBoxCompletionHandlerFunc completion = nullptr);
  void ShowMessageBox(const char* text, const char* caption, int type) override;
  bool IsMessageBoxShowing() const;
  // Opens a web address or a file path with the desktop's opener (xdg-open, started without a
  // shell). The titles and messages are accepted for compatibility; a failure is reported on stderr
  // when errMsgOnFailure is given. True when the opener started.
  bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
               const char* errMsgOnFailure = nullptr);

  // ----- IEditorUI -----

  double GetControlValue(int ctrlIdx) const override;
  void SetControlValue(int ctrlIdx, double value) override;
  void SetControlDirty(int ctrlIdx, bool triggerAction) override;
  void SendParameterValue(int paramIdx, double value, bool normalized) override;
  void DisableControlsForParam(int paramIdx, bool disable) override;

  // ----- Events from the platform (editor units) -----
  //
  // Gestures: a press that reaches a control holds a gesture of each parameter the control is
  // bound to, from the press to its release (the delegate's Begin- and
  // EndInformHostOfParamChangeFromUI), so that a drag reaches the host as one gesture. A wheel step
  // is a gesture of its own. When the press opened a text entry (the second press of a double
  // click on a value field) and then drags, the drag cancels the entry: the drag wins.

  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  // Pointer movement without a button held.
  void OnMouseMove(float x, float y, const IMouseMod& mod);
  // The pointer left the window.
  void OnMouseOut();
  // Ends the press under way when its release will not reach the control (the editor closes,
  // another button is pressed) as that release would: the control's OnMouseUp at the last pointer
  // position (a knob shows the pointer again and unlocks it), and the gesture ends. Nothing when no
  // press is under way.
  void ReleaseMouseCapture();
  bool IsMouseCaptured() const { return mMouseCapture != nullptr; }
  // True when something in the editor used the key.
  bool OnKeyDown(const IKeyPress& key);
  // Whether something open takes the keys: a text entry, a menu or a message box.
  bool WantsKeyboard() const { return ModalOverlay() != nullptr; }
  // The editor no longer receives keys (the user went on in the host): a text entry is cancelled,
  // as nothing the user did not confirm is sent; a menu is dismissed; a message box stays until
  // it is read.
  void OnKeyboardFocusLost();
  // The platform's frame tick: timed work (a message box that waited, the hover of a resting pointer
  // after a menu closed or a rescale, the tooltip delay). A tooltip shows for the control under the
  // pointer once the pointer has rested there, with nothing hiding the tip, for kTooltipDelayMs.
  void OnTimer();
  // The clock the tooltip delay runs on, in milliseconds (tests replace it).
  void SetClock(std::function<double()> nowMs) { mClock = std::move(nowMs); }
  double NowMs() const { return mClock(); }

  // ----- Redrawing -----

  // Collects the regions that need redrawing (editor units); false when none does.
  bool IsDirty(IRECTList& rects);
  // Redraws the regions into the back buffer and marks everything clean.
  void Draw(const IRECTList& rects);
  // IsDirty then Draw; the drawn regions go to drawn when given. False when nothing was dirty.
  bool DrawDirty(IRECTList* drawn = nullptr);
  // A region to redraw that no control's bounds cover (what an overlay uncovered, for instance).
  void AddDirtyRect(const IRECT& rect);
  // The back buffer: device pixels of the whole window.
  cairo_surface_t* GetBackBuffer() const { return mBackBuffer; }
  // A region in editor units as whole device pixels of the back buffer.
  void ToPixelRect(const IRECT& rect, int& x, int& y, int& w, int& h) const;

protected:
  // Hooks for the platform back end.
  virtual void OnPixelSizeChanged() {}
  // Overlay or entry that wants keyboard focus opened (the back end may take the focus).
  virtual void OnWantsKeyboardFocus() {}

private:
  void AdoptControl(IControl& control, int tag, const char* group);
  void RecreateBackBuffer();
  void NotifyRescale();
  // The control under a point that takes mouse events (topmost first), or null.
  IControl* ControlUnder(float x, float y) const;
  // The overlay that takes all mouse input at the moment (message box, then text entry, then popup
  // menu), or null.
  IControl* ModalOverlay() const;
  void SetHovered(IControl* control, float x, float y, const IMouseMod& mod);
  void HideTooltip();
  // After the scale changed: the last pointer position in the new units, and no tooltip.
  void KeepPointerThroughRescale(float oldTotalScale);
  void ContinueResizeGesture(float x, float y);
  // Opens a gesture of every parameter control is bound to; params receives them, for EndGesture.
  void BeginGesture(const IControl& control, std::vector<int>& params);
  void EndGesture(std::vector<int>& params);
  // A press reaches control: it captures the mouse until the release.
  void CaptureMouse(IControl& control);
  // The press under way ends (its release, or what stands for it): resize gesture, the captured
  // control's OnMouseUp, the press's gesture.
  void EndPress(float x, float y, const IMouseMod& mod);
  // A press held on a control, an open menu or a text entry: a message box waits for its end.
  bool IsUserInteractionUnderWay() const;
  void ForEachControl(const std::function<void(IControl&)>& func) const;
  void DrawControl(IControl& control, const IRECT& clip);
  void EnsurePopupMenuControl();
  void EnsureTextEntryControl();
  void ShowNextMessageBox();

  IEditorDelegate& mDelegate;
  int mWidth;
  int mHeight;
  int mFPS;
  float mDrawScale = 1.f;
  float mScreenScale = 1.f;
  float mMinScale = 0.1f;
  float mMaxScale = 10.f;
  int mMinWidth = 1;
  int mMaxWidth = 1 << 14;
  int mMinHeight = 1;
  int mMaxHeight = 1 << 14;
  EUIResizerMode mResizerMode = EUIResizerMode::Scale;
  bool mResizingInProgress = false;
  bool mLayoutOnResize = false;
  WindowSizeRequestFunc mWindowSizeRequest;

  std::string mBundleID;
  std::string mSharedResourcesSubPath;
  BitmapCache mBitmaps;
  std::map<std::string, cairo_font_face_t*> mFonts; // font ID -> face (owned by the FontRegistry)

  cairo_surface_t* mBackBuffer = nullptr;
  cairo_t* mDrawCr = nullptr; // set only during Draw
  cairo_surface_t* mMeasureSurface = nullptr;
  cairo_t* mMeasureCr = nullptr; // for MeasureText at any time
  IRECTList mExtraDirty;

  std::vector<std::unique_ptr<IControl>> mControls;
  std::unique_ptr<ICornerResizerControl> mCornerResizer;
  std::unique_ptr<IPopupMenuControl> mPopupMenuControl;
  std::unique_ptr<ITextEntryControl> mTextEntryControl;
  std::unique_ptr<ITooltipControl> mTooltipControl;
  std::unique_ptr<IMessageBoxControl> mMessageBoxControl;

  struct PendingMessageBox
  {
    std::string text;
    std::string caption;
    IMsgBoxCompletionHandlerFunc completion;
  };
  std::vector<PendingMessageBox> mPendingMessageBoxes;
  // The value menu of the last PromptUserInput (kept while it may show).
  std::unique_ptr<IPopupMenu> mPromptMenu;

  // Mouse state.
  IControl* mMouseCapture = nullptr;    // the control a press went to, until the release
  std::vector<int> mPressGestureParams; // the parameters whose gesture the press holds
  // Movement of the press held back while a text entry its press opened is showing.
  float mHeldDragX = 0.f;
  float mHeldDragY = 0.f;
  IControl* mHovered = nullptr;
  float mMouseX = -1.f;
  float mMouseY = -1.f;
  bool mTooltipsEnabled = true;
  bool mMouseOverEnabled = false;
  bool mMultiTouchEnabled = false;
  bool mCursorHidden = false;
  bool mCursorLocked = false;
  ECursor mCursor = ECursor::Arrow;
  double mHoverStartMs = 0.0; // since when the pointer has rested undisturbed
  // Resize gesture: pointer (device pixels from the window's origin) and scale at its start.
  float mResizeStartPixelX = 0.f;
  float mResizeStartPixelY = 0.f;
  float mResizeStartScale = 1.f;
  int mResizeStartWidth = 0;
  int mResizeStartHeight = 0;

  std::function<double()> mClock;
};
