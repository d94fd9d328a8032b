#include "editor/EditorLayout.h"

#include "core/CorvelV2.h"
#include "core/PluginConfig.h"
#include "editor/IBBitmapControlOV.h"
#include "editor/IBCornerResizerControlOV.h"
#include "editor/IBInfoMenuOV.h"
#include "editor/IBKnobMultiControlOV.h"
#include "editor/IBParameterControlOV.h"
#include "editor/IBPopupMenuOV.h"
#include "editor/IBUpdateControlOV.h"
#include "editor/IVClickControlHiddenOV.h"
#include "editor/IVParameterControlHiddenOV.h"
#include "editor/ValueTextStyle.h"
#include "platform/graphics/IBSwitchControl.h"
#include "platform/graphics/IGraphics.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The short product name in the maker's page addresses.
constexpr char kShortProductName[] = "corvel";
// Formatted addresses and paths are cut to these sizes, terminating zero included.
constexpr size_t kAddressSize = 1024;

// Knobs and the value field drag with this gearing: a full sweep takes four times their height.
constexpr double kGearing = 4.0;
// The knobs' (unused) value box: four digits on black at three quarters.
constexpr IColor kKnobTextBoxColor(192, 0, 0, 0);
constexpr int kKnobDigits = 4;

IBSwitchControl* MakeSwitch(int x, int y, const IBitmap& bitmap, int paramIdx)
{
  return new IBSwitchControl(static_cast<float>(x), static_cast<float>(y), bitmap, paramIdx);
}

IBPopupMenuOV* MakeSelector(int x, int y, int paramIdx, const IBitmap& bitmap)
{
  return new IBPopupMenuOV(x, y, paramIdx, bitmap, false, nullptr, false, false);
}

IBKnobMultiControlOV* MakeKnob(int x, int y, int paramIdx, const IBitmap& bitmap)
{
  return new IBKnobMultiControlOV(x, y, paramIdx, bitmap, kValueTextStyle, kGearing, 0.f, kKnobTextBoxColor,
                                  kKnobDigits, IBKnobMultiControlOV::kDragVertical, true, false, true,
                                  IBKnobMultiControlOV::kTextMiddle, false, true, 0);
}
} // namespace

std::string ChangelogAddress(const char* siteAddress)
{
  char address[kAddressSize];
  std::snprintf(address, sizeof(address), "%s/products/%s#Changelog", siteAddress ? siteAddress : "",
                kShortProductName);
  return address;
}

void LayoutEditor(CorvelV2& plug, IGraphics* graphics)
{
  // No drawing context: the window stays empty; a later opening lays out again.
  if (!graphics || !graphics->HasDrawingContext())
  {
    plug.SetHasUI(false);
    return;
  }
  IGraphics& g = *graphics;

  // Fonts; one that fails to load leaves its texts to the fallback font.
  g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  g.LoadFont("Verdana Normal", "DejaVuSans.ttf");
  g.LoadFont("Verdana Bold", "DejaVuSans-Bold.ttf");

  // Images, at the current pixel scale; every control is one frame of its image.
  const IBitmap background = g.LoadBitmap("background.png", 1);
  const IBitmap ledActive = g.LoadBitmap("led_active.png", 2);
  const IBitmap clipProtection = g.LoadBitmap("clip_protection.png", 2);
  const IBitmap autoGain = g.LoadBitmap("auto_gain.png", 2);
  const IBitmap ledLimit = g.LoadBitmap("led_limit.png", 2);
  const IBitmap filterModeButton = g.LoadBitmap("DA_button.png", 3);
  const IBitmap qualitySelector = g.LoadBitmap("selector_filtermode.png", 5);
  const IBitmap channelSelector = g.LoadBitmap("selector_chanmode.png", 5);
  const IBitmap valueField = g.LoadBitmap("simple_parameter.png", 1);
  const IBitmap slopeKnob = g.LoadBitmap("balance_gain.png", 31);
  const IBitmap mixKnob = g.LoadBitmap("mix.png", 21);
  const IBitmap gainKnob = g.LoadBitmap("gain.png", 49);
  const IBitmap clipLed = g.LoadBitmap("led_clip.png", 11);
  const IBitmap resizeHandle = g.LoadBitmap("button_resize.png", 2);

  // Every typed entry and every menu of this editor is drawn inside its window.
  g.AttachTextEntryControl();
  g.AttachPopupMenuControl(DefaultLabelText(), IRECT());

  // Hover frames of the menu button and the resize handle need mouse-over events.
  g.EnableMultiTouch(false);
  g.EnableMouseOver(true);

  // A scale-only handle: its drags and double clicks change the draw scale through the handler.
  // It is bound to "GUI Scale", which it changes, so that a drag of it is one gesture of that
  // parameter for the host.
  auto* resizer = new IBCornerResizerControlOV(resizeHandle, -1, -1, kActionGuiScaleChanged,
                                               kActionResetGuiScale, g.GetBounds(), 0.f, 0.f);
  resizer->SetParamIdx(kGUIScale);
  g.AttachCornerResizer(resizer, EUIResizerMode::Scale, false);

  // The scale stays within the range of "GUI Scale" (50 % to 300 %).
  const IParam* guiScale = plug.GetParam(kGUIScale);
  const float lo = static_cast<float>(guiScale->GetMin());
  const float hi = static_cast<float>(guiScale->GetMax());
  g.SetScaleConstraints(std::min(lo, hi), std::max(lo, hi));

  // The controls, in the order that gives their indices.
  g.AttachControl(new IVParameterControlHiddenOV(IRECT(), kGUIScale));
  g.AttachControl(new IVParameterControlHiddenOV(IRECT(), kToggleTooltips));
  g.AttachControl(new IVParameterControlHiddenOV(IRECT(), kOnlineUpdateCheck));
  g.AttachControl(new IBBitmapControlOV(0, 0, background));

  std::vector<IParam*> menuParams;
  for (int i = 0; i < plug.NMenuParams(); ++i)
    menuParams.push_back(plug.GetMenuParam(i));
  g.AttachControl(new IBInfoMenuOV(plug, 7, 7, g.LoadBitmap("pluginmenu.png", 2), kActionAbout,
                                   kActionCheckForUpdate, plug.GetDataFolder(),
                                   ChangelogAddress(CORVEL_VENDOR_URL), kToggleTooltips, kOnlineUpdateCheck,
                                   -1, -1, kActionResetGuiScale, kActionMinGuiScale, {},
                                   {kActionSaveDefaultPreset}, {"Save to default"}, std::move(menuParams),
                                   plug.MenuParamBaseId()),
                  kTagInfoMenu);
  g.GetControl(g.NControls() - 1)->SetTooltip("Plugin info and options");

  g.AttachControl(
      new IBUpdateControlOV(406, 8, g.LoadBitmap("iconupdateavailable.png", 2), kActionCheckForUpdate));
  plug.SetUpdateIconControlIdx(g.NControls() - 1);

  g.AttachControl(new IVClickControlHiddenOV(IRECT(278.f, 7.f, 408.f, 32.f), kActionTitleClick),
                  kTagTitleClick);

  g.AttachControl(MakeSwitch(26, 129, ledActive, kByPass));
  g.AttachControl(MakeSwitch(215, 57, clipProtection, kCProtection));
  g.AttachControl(MakeSwitch(151, 57, autoGain, kAutoGain));
  g.AttachControl(MakeSwitch(348, 129, ledLimit, kLimitFreq));
  g.AttachControl(MakeSwitch(8, 368, filterModeButton, kDAMode));

  g.AttachControl(MakeSelector(15, 57, kQuality, qualitySelector));
  g.AttachControl(MakeSelector(279, 57, kChanMode, channelSelector));
  g.AttachControl(MakeSelector(343, 57, kChanMonitor, channelSelector));

  g.AttachControl(new IBParameterControlOV(82, 57, kCFrequency, valueField, kValueTextStyle, kGearing, 5, 0,
                                           false, true, 0));

  g.AttachControl(MakeKnob(83, 131, kSlope, slopeKnob));
  g.AttachControl(MakeKnob(348, 219, kMix, mixKnob));
  g.AttachControl(MakeKnob(20, 219, kGain, gainKnob));

  g.AttachControl(new IBBitmapControlOV(164, 100, clipLed), kTagClipLed);
  plug.SetClipLedControlIdx(g.NControls() - 1);

  // Controls bound to a parameter show its name; the menu button and the update icon keep theirs.
  g.AssignParamNameToolTips();

  // The tooltip setting and the controls "Filter Mode" greys out apply to the editor being laid
  // out: it is attached to the plug-in only after this returns.
  plug.SetLayoutDone(true);
  plug.UpdateControlStates(g);
}
