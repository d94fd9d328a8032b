#pragma once
// The base of every control of the editor: bounds, value slots bound to parameters, the dirty flag
// that drives redrawing, and the mouse, keyboard and layout callbacks the graphics context calls.
//
// Threads: main thread only. The graphics context owns an attached control and calls its
// operations while it exists; a control reaches the context through GetUI() and the plug-in
// through GetDelegate() once attached (both null before).
//
// Values: a control holds one or more value slots, each a normalised value (0..1) and the index of
// the host parameter it shows (kNoParameter for none). Slot 0 is the one most controls use.
//
// Coordinates: editor units (the editor at draw scale 1); the context converts from the window.
#include "platform/graphics/IColor.h"
#include "platform/graphics/IGraphicsConstants.h"
#include "platform/graphics/IInputEvents.h"
#include "platform/graphics/IRECT.h"
#include "platform/graphics/IText.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class IEditorDelegate;
class IGraphics;
class IParam;
class IPopupMenu;

class IControl
{
public:
  // Called after a value change that was marked dirty with action (SetDirty(true)).
  using IActionFunction = std::function<void(IControl*)>;

  IControl(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr);
  // One value slot per parameter, in order.
  IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction actionFunc = nullptr);
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // ----- Callbacks (all may be overridden; the defaults are stated) -----

  // A press of a mouse button over the control (its target rectangle). Default: nothing.
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  // The release that ends a press on this control, wherever the pointer is. Default: nothing.
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  // Pointer movement with a button held after a press on this control; dX, dY is the movement
  // since the previous call (it keeps counting while the cursor is hidden and locked). Default:
  // nothing.
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  // A second press within the double-click time and distance. Controls whose
  // GetMouseDblAsSingleClick() is set get OnMouseDown instead. Default: OnMouseDown.
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  // One wheel step over the control: d > 0 up (or right), d < 0 down (or left). Default: nothing.
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  // The pointer entered the control (only while mouse-over events are on, IGraphics::EnableMouseOver).
  // GetMouseIsOver() is already set. Default: nothing.
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  // The pointer left the control, or the window. GetMouseIsOver() is already clear. Default: nothing.
  virtual void OnMouseOut();
  // A key while the control is under the pointer and no overlay takes keys; true when handled.
  // Default: false.
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key);
  // The control was attached to a graphics context (GetUI() and GetDelegate() work from now on).
  // Default: nothing.
  virtual void OnAttached();
  // Called once when the control is attached and after every change of the editor's pixel scale
  // (draw scale or screen scale) or size: reload bitmaps at the new scale here
  // (IGraphics::GetScaledBitmap). Default: nothing.
  virtual void OnRescale();
  // Called once when the control is attached, after OnRescale, and after every change of the
  // editor's size or scale: controls placed relative to the editor's edges move here. Default:
  // nothing.
  virtual void OnResize();
  // The popup menu this control asked for (IGraphics::CreatePopupMenu) was closed: menu is the
  // menu or submenu in which an item was chosen (its GetChosenItemIdx() is the item), or null when
  // the menu was dismissed. Default: for a menu of the parameter's display texts (the value menu
  // of PromptUserInput), the chosen text's value goes through SetValueFromUserInput.
  virtual void OnPopupMenuSelection(IPopupMenu* menu, int valIdx);
  // The in-window text entry this control asked for was committed with Return. Default: the text
  // goes through the parameter's text parsing (IParam::StringToValue, "k"/"K" as thousands) and
  // the value through SetValueFromUserInput.
  virtual void OnTextEntryCompletion(const char* str, int valIdx);
  // Draws the control; called by the graphics context with the drawing clipped to the region
  // being redrawn (the control draws all of itself, the clip keeps the rest).
  virtual void Draw(IGraphics& g) = 0;

  // ----- Values -----

  int NVals() const { return static_cast<int>(mVals.size()); }
  double GetValue(int valIdx = 0) const;
  // Stores a normalised value without redrawing or informing anyone (see SetDirty).
  void SetValue(double value, int valIdx = 0);
  int GetParamIdx(int valIdx = 0) const;
  void SetParamIdx(int paramIdx, int valIdx = 0);
  // The parameter of a slot, or null (no parameter bound, or not attached yet).
  const IParam* GetParam(int valIdx = 0) const;
  // The slot under a point: 0 for a one-value control, kNoValIdx when a multi-value control does
  // not say.
  virtual int GetValIdxForPos(float x, float y) const;

  // Marks the control for redrawing and limits its values to 0..1. With triggerAction the value
  // of valIdx (every slot for kNoValIdx) goes to the plug-in as an edit from the editor: the
  // parameter takes it, the host hears it, OnParamChange runs with kParamSourceUI, every other
  // control bound to the parameter shows it; then the action function runs.
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  virtual bool IsDirty() const { return mDirty; }
  virtual void SetClean() { mDirty = false; }
  // A value from the plug-in side (normalised): shown, not sent back. Redraws only on a change.
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  // A value the user chose in a menu or typed (normalised): stored when it differs, then marked
  // dirty with action.
  virtual void SetValueFromUserInput(double value, int valIdx = 0);
  // The parameter's default (or 0 without a parameter) for valIdx (every slot for kNoValIdx),
  // marked dirty with action.
  virtual void SetValueToDefault(int valIdx = kNoValIdx);
  // Opens the value prompt for a slot: a menu of display texts for enumerated parameters and
  // switches with display texts, the in-window text entry otherwise (IGraphics::PromptUserInput
  // over the control's bounds). Nothing when the prompt is disabled or no parameter is bound.
  void PromptUserInput(int valIdx = 0);

  // ----- State -----

  // Disabled controls draw with blend weight 0.25 and receive no mouse events. Default: sets the
  // blend and redraws.
  virtual void SetDisabled(bool disable);
  bool IsDisabled() const { return mDisabled; }
  // Hidden controls draw nothing and receive no mouse events.
  virtual void Hide(bool hide);
  bool IsHidden() const { return mHidden; }
  // Whether a point hits the control (its target rectangle by default).
  virtual bool IsHit(float x, float y) const;

  const IRECT& GetRECT() const { return mRECT; }
  void SetRECT(const IRECT& bounds) { mRECT = bounds; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetTargetRECT(const IRECT& bounds) { mTargetRECT = bounds; }
  void SetTargetAndDrawRECTs(const IRECT& bounds) { mRECT = mTargetRECT = bounds; }

  int GetTag() const { return mTag; }
  const std::string& GetGroup() const { return mGroup; }
  const IBlend* GetBlend() const { return &mBlend; }
  const IText& GetText() const { return mText; }
  void SetText(const IText& text) { mText = text; }
  int GetTextEntryLength() const { return mTextEntryLength; }
  void SetTextEntryLength(int length) { mTextEntryLength = length; }

  void SetTooltip(const char* tooltip) { mTooltip = tooltip ? tooltip : ""; }
  const char* GetTooltip() const { return mTooltip.c_str(); }

  // A double click reaches OnMouseDown as a second press instead of OnMouseDblClick.
  bool GetMouseDblAsSingleClick() const { return mDblAsSingleClick; }
  void SetMouseDblAsSingleClick(bool single) { mDblAsSingleClick = single; }
  // PromptUserInput does nothing while set.
  bool GetDisablePrompt() const { return mDisablePrompt; }
  void SetDisablePrompt(bool disable) { mDisablePrompt = disable; }
  // Set by the graphics context while the pointer is over the control (mouse-over events on).
  bool GetMouseIsOver() const { return mMouseIsOver; }

  void SetActionFunction(IActionFunction actionFunc) { mActionFunc = std::move(actionFunc); }
  const IActionFunction& GetActionFunction() const { return mActionFunc; }

  IGraphics* GetUI() const { return mGraphics; }
  IEditorDelegate* GetDelegate() const { return mDelegate; }

  // Called by the graphics context when it takes the control (tag and group as attached).
  void SetAttached(IGraphics* graphics, IEditorDelegate* delegate, int tag, const char* group);
  void SetMouseIsOver(bool over) { mMouseIsOver = over; }

protected:
  struct ValueSlot
  {
    double value = 0.0;
    int paramIdx = kNoParameter;
  };

  IRECT mRECT;
  IRECT mTargetRECT;
  std::vector<ValueSlot> mVals;
  IActionFunction mActionFunc;
  IText mText;
  IBlend mBlend;
  std::string mTooltip;
  std::string mGroup;
  int mTag = kNoTag;
  int mTextEntryLength = kDefaultTextEntryLength;
  bool mDirty = true;
  bool mDisabled = false;
  bool mHidden = false;
  bool mDblAsSingleClick = false;
  bool mDisablePrompt = true;
  bool mMouseIsOver = false;

private:
  IGraphics* mGraphics = nullptr;
  IEditorDelegate* mDelegate = nullptr;
};
