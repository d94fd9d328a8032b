/*
 * Stands in for the editor in tests by implementing IEditorUI without drawing anything. Control
 * values live in a plain array sized by the constructor. Every other call the plug-in makes is
 * appended to a public vector, which a test reads afterwards. Draw scale and popup state are
 * public fields that a test sets beforehand to steer the plug-in.
 */
#pragma once
// An editor stand-in for tests: a list of controls with values and the calls the plug-in made.
#include "platform/framework/IEditorUI.h"

#include <string>
#include <vector>

class FakeEditorUI : public IEditorUI
{
public:
  struct ResizeCall
  {
    int width, height;
    float scale;
    bool platformResize;
  };
  struct SentValue
  {
    int paramIdx;
    double value;
    bool normalized;
  };

  // The control count is fixed here, and every control starts at 0.0.
  explicit FakeEditorUI(int nControls = 20) : mValues(static_cast<size_t>(nControls), 0.0) {}

  int NControls() const override { return static_cast<int>(mValues.size()); }
  // at() throws std::out_of_range for an index outside 0 to NControls() - 1, so a wrong control
  // index fails the test instead of reading past the array.
  double GetControlValue(int ctrlIdx) const override { return mValues.at(static_cast<size_t>(ctrlIdx)); }
  void SetControlValue(int ctrlIdx, double value) override
  {
    mValues.at(static_cast<size_t>(ctrlIdx)) = value;
  }
  void SetControlDirty(int ctrlIdx, bool triggerAction) override
  {
    mDirty.push_back(ctrlIdx);
    // This latches: once any dirty call asks for its action, the flag stays true even if later
    // calls do not.
    mDirtyWithAction = mDirtyWithAction || triggerAction;
  }
  void SendParameterValue(int paramIdx, double value, bool normalized) override
  {
    mSent.push_back({paramIdx, value, normalized});
  }
  void DisableControlsForParam(int paramIdx, bool disable) override
  {
    mDisabled.emplace_back(paramIdx, disable);
  }
  void EnableTooltips(bool enable) override { mTooltips.push_back(enable); }
  void Resize(int width, int height, float scale, bool platformResize) override
  {
    mResizes.push_back({width, height, scale, platformResize});
  }
  float GetDrawScale() const override { return mDrawScale; }
  bool IsPopupMenuShowing() const override { return mPopupShowing; }
  void ShowMessageBox(const char* text, const char* caption, int) override
  {
    // Stored as "caption: text", so one string checks both; the third argument is ignored.
    mMessageBoxes.emplace_back(std::string(caption) + ": " + text);
  }

  std::vector<double> mValues;
  std::vector<int> mDirty;
  bool mDirtyWithAction = false;
  std::vector<SentValue> mSent;
  std::vector<std::pair<int, bool>> mDisabled;
  std::vector<bool> mTooltips;
  std::vector<ResizeCall> mResizes;
  std::vector<std::string> mMessageBoxes;
  float mDrawScale = 1.0f;
  bool mPopupShowing = false;
};
