#pragma once
// The editor as the plug-in base and the plug-in reach it: the few operations of an open editor
// that main-thread code of the plug-in calls (the idle handler, the parameter-change handler). The
// graphics layer implements it for the editor it opens and hands it to the plug-in base with
// IPlugVST3::AttachUI; while no editor is attached, the base holds none and every editor step of
// the plug-in finds nothing to do.
//
// Threads: main thread only, like the editor itself.

class IEditorUI
{
public:
  virtual ~IEditorUI() = default;

  // The editor's controls, by their index in its control list (0 .. NControls() - 1). The value
  // is the control's first value, normalised 0..1.
  virtual int NControls() const = 0;
  virtual double GetControlValue(int ctrlIdx) const = 0;
  virtual void SetControlValue(int ctrlIdx, double value) = 0;
  // Marks the control for redrawing; with triggerAction its action function runs as well.
  virtual void SetControlDirty(int ctrlIdx, bool triggerAction) = 0;

  // Shows a value in every control bound to the parameter, plain or normalised.
  virtual void SendParameterValue(int paramIdx, double value, bool normalized) = 0;
  // Disables or enables every control bound to the parameter.
  virtual void DisableControlsForParam(int paramIdx, bool disable) = 0;
  virtual void EnableTooltips(bool enable) = 0;

  // Resizes the editor to width x height base pixels at the draw scale; with platformResize the
  // host window follows.
  virtual void Resize(int width, int height, float scale, bool platformResize) = 0;
  virtual float GetDrawScale() const = 0;
  // Whether the editor's in-window popup menu is showing a menu.
  virtual bool IsPopupMenuShowing() const = 0;
  // A modal box with the text, the caption and the type (0: a single OK button); returns when the
  // user has closed it.
  virtual void ShowMessageBox(const char* text, const char* caption, int type) = 0;
};
