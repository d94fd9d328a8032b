/*
 * Implements the plug-in menu button. A click rebuilds mMenu from scratch, recording each optional
 * item's index and each submenu's pointer as they are added, and then hands the menu to the
 * graphics context. When the choice comes back, the chosen menu and index are compared against
 * those recorded values to decide what runs. Actions go to the delegate's OnParamChange, toggles
 * and submenus set parameters through SetParameterFromMenu, and file or web items go through
 * OpenURL. The recorded values describe only the menu as last built, so a selection must follow
 * the build that showed it.
 */
#include "editor/IBInfoMenuOV.h"

#include "core/IParam.h"
#include "core/PluginConfig.h"
#include "editor/OneFrameBounds.h"
#include "platform/graphics/IEditorDelegate.h"
#include "platform/graphics/IGraphics.h"

#include <filesystem>
#include <memory>

IBInfoMenuOV::IBInfoMenuOV(IEditorDelegate& plugin, int32_t x, int32_t y, const IBitmap& bitmap,
                           int32_t aboutActionId, int32_t updateActionId, const std::string& dataFolderPath,
                           const std::string& changelogURL, int32_t tooltipsParamIdx,
                           int32_t autoUpdateParamIdx, int32_t submenuParamIdx, int32_t resetSizeActionId,
                           int32_t resetScaleActionId, int32_t minScaleActionId,
                           std::vector<int32_t> submenuParamList, std::vector<int32_t> extraActionIds,
                           std::vector<std::string> extraItemTexts, std::vector<IParam*> menuOnlyParams,
                           int32_t menuOnlyBaseId)
    : IControl(OneFrameBounds(x, y, bitmap)), IBitmapBase(bitmap), mPlugin(plugin),
      mAboutActionId(aboutActionId), mUpdateActionId(updateActionId), mDataFolderPath(dataFolderPath),
      mChangelogURL(changelogURL), mTooltipsParamIdx(tooltipsParamIdx),
      mAutoUpdateParamIdx(autoUpdateParamIdx), mSubmenuParamIdx(submenuParamIdx),
      mResetSizeActionId(resetSizeActionId), mResetScaleActionId(resetScaleActionId),
      mMinScaleActionId(minScaleActionId), mSubmenuParamList(std::move(submenuParamList)),
      mMenuOnlyParams(std::move(menuOnlyParams)), mMenuOnlyBaseId(menuOnlyBaseId),
      mExtraActionIds(std::move(extraActionIds)), mExtraItemTexts(std::move(extraItemTexts))
{
  // Links the IBitmapBase half to this control, so that its frame drawing can use the control's
  // bounds and state.
  AttachIControl(this);
}

// ----- Mouse and drawing -----

void IBInfoMenuOV::OnMouseDown(float, float, const IMouseMod&)
{
  // Marks the button for redraw without triggering its action, then builds and shows the menu.
  SetDirty(false);
  BuildPluginMenu();
}

void IBInfoMenuOV::OnMouseUp(float, float, const IMouseMod&)
{
  SetDirty(false);
}

void IBInfoMenuOV::OnMouseOver(float, float, const IMouseMod&)
{
  // The flag only chooses the frame Draw uses.
  mHovered = true;
  SetDirty(false);
}

void IBInfoMenuOV::OnMouseOut()
{
  mHovered = false;
  SetDirty(false);
}

void IBInfoMenuOV::OnRescale()
{
  if (GetUI()) IBitmapBase::OnRescale(*GetUI());
}

void IBInfoMenuOV::Draw(IGraphics& g)
{
  DrawCentredFrame(g, mHovered ? 2 : 1);
}

void IBInfoMenuOV::SetDisabled(bool disable)
{
  IControl::SetDisabled(disable);
}

// ----- The menu -----

const IParam* IBInfoMenuOV::Param(int32_t paramIdx) const
{
  return mPlugin.GetParam(paramIdx);
}

int IBInfoMenuOV::AddItem(const char* text, bool checked)
{
  // The index is read after the add, so it is the position the popup reports for this item.
  // Separators also take positions: the title is 0, the first separator 1 and About 2.
  mMenu.AddItem(text)->SetChecked(checked);
  return mMenu.NItems() - 1;
}

IPopupMenu* IBInfoMenuOV::AddParameterSubmenu(const IParam& param, bool check)
{
  // Item k is the text for value k, so a chosen index maps straight to a plain value in
  // SetParameterFromSubmenu.
  auto submenu = std::make_unique<IPopupMenu>("", 0, false);
  for (int k = 0; k < param.NumDisplayTexts(); ++k)
    submenu->AddItem(param.GetDisplayTextForValue(static_cast<double>(k)));
  const int current = param.Int();
  // No item is checked when the integer value lies outside the list, for example a value of 5 with
  // three texts.
  if (check && current >= 0 && current < submenu->NItems()) submenu->CheckItem(current, true);
  // The pointer returned for the submenu now held by mMenu is what OnPopupMenuSelection compares a
  // chosen menu against.
  return mMenu.AddItem(param.GetName(), std::move(submenu), -1)->GetSubmenu();
}

void IBInfoMenuOV::BuildPluginMenu()
{
  mExtraItemIdxs.clear();
  mParamSubmenus.clear();
  mParamSubmenuIdxs.clear();
  mMenuOnlySubmenus.clear();
  mMenuOnlySubmenuIds.clear();
  // Every index is reset before the rebuild, so a value from the previous build cannot match a new
  // choice. An index left at -1 never equals a chosen index, which is at least 0 by the time it is
  // compared.
  mAboutItemIdx = mUpdateItemIdx = mManualItemIdx = mChangelogItemIdx = mDataFolderItemIdx = -1;
  mTooltipsItemIdx = mAutoUpdateItemIdx = mResetSizeItemIdx = mResetScaleItemIdx = mMinScaleItemIdx = -1;
  mParamSubmenu = nullptr;
  mMenu.Clear();

  // The title has no recorded index and no handler, so choosing it does nothing.
  AddItem(kTitleText);
  mMenu.AddSeparator();
  mAboutItemIdx = AddItem(kAboutText);
  mMenu.AddSeparator();
  mManualItemIdx = AddItem(kManualText);
  mChangelogItemIdx = AddItem(kChangelogText);
  if (mUpdateActionId != -1) mUpdateItemIdx = AddItem(kUpdateText);
  // A parameter index the delegate cannot resolve also leaves the item out.
  if (const IParam* autoUpdate = mAutoUpdateParamIdx != -1 ? Param(mAutoUpdateParamIdx) : nullptr)
    mAutoUpdateItemIdx = AddItem(kAutoUpdateText, autoUpdate->Int() == 1);
  mMenu.AddSeparator();
  mDataFolderItemIdx = AddItem(kDataFolderText);
  if (const IParam* tooltips = mTooltipsParamIdx != -1 ? Param(mTooltipsParamIdx) : nullptr)
  {
    mMenu.AddSeparator();
    mTooltipsItemIdx = AddItem(kTooltipsText, tooltips->Int() == 1);
  }
  if (const IParam* single = mSubmenuParamIdx != -1 ? Param(mSubmenuParamIdx) : nullptr)
  {
    mMenu.AddSeparator();
    mParamSubmenu = AddParameterSubmenu(*single, true);
  }
  if (mResetSizeActionId != -1)
  {
    mMenu.AddSeparator();
    mResetSizeItemIdx = AddItem(kResetSizeText);
  }
  if (mResetScaleActionId != -1)
  {
    mMenu.AddSeparator();
    mResetScaleItemIdx = AddItem(kResetScaleText);
  }
  if (mMinScaleActionId != -1) mMinScaleItemIdx = AddItem(kMinScaleText);
  if (!mSubmenuParamList.empty())
  {
    mMenu.AddSeparator();
    // Unresolved parameters are skipped in both vectors together, which keeps mParamSubmenus and
    // mParamSubmenuIdxs paired by position.
    for (const int32_t paramIdx : mSubmenuParamList)
      if (const IParam* param = Param(paramIdx))
      {
        mParamSubmenus.push_back(AddParameterSubmenu(*param, true));
        mParamSubmenuIdxs.push_back(paramIdx);
      }
  }
  if (!mMenuOnlyParams.empty())
  {
    mMenu.AddSeparator();
    for (size_t i = 0; i < mMenuOnlyParams.size(); ++i)
      if (mMenuOnlyParams[i])
      {
        mMenuOnlySubmenus.push_back(AddParameterSubmenu(*mMenuOnlyParams[i], false));
        // The id follows the position in mMenuOnlyParams, not the count added, so a null entry
        // skips its id. Example: with base 100 and entries {p, null, q}, q raises 102.
        mMenuOnlySubmenuIds.push_back(mMenuOnlyBaseId + static_cast<int32_t>(i));
      }
  }
  if (!mExtraActionIds.empty())
  {
    mMenu.AddSeparator();
    for (size_t i = 0; i < mExtraActionIds.size(); ++i)
      mExtraItemIdxs.push_back(AddItem(i < mExtraItemTexts.size() ? mExtraItemTexts[i].c_str() : ""));
  }

  // Without a graphics context the menu is built but not shown.
  if (GetUI()) GetUI()->CreatePopupMenu(*this, mMenu, mRECT, 0);
}

void IBInfoMenuOV::OnPopupMenuSelection(IPopupMenu* menu, int)
{
  // The button's value is reset and the redraw triggers its action on every callback, a dismissal
  // included.
  SetValue(0.0);
  SetDirty(true);
  if (!menu) return;

  if (menu == &mMenu)
  {
    const int chosen = mMenu.GetChosenItemIdx();
    if (chosen < 0) return;
    // With a negative mAboutActionId, the About index falls through to the extras loop and matches
    // nothing there.
    if (chosen == mAboutItemIdx && mAboutActionId >= 0)
    {
      RaiseAction(mAboutActionId);
      return;
    }
    if (chosen == mUpdateItemIdx)
    {
      if (mUpdateActionId >= 0) RaiseAction(mUpdateActionId);
      return;
    }
    if (chosen == mManualItemIdx)
    {
      // The data folder only gates the item, as it always has; the manual lives with the bundle.
      if (!mDataFolderPath.empty()) OpenText(GetManualPath());
    }
    else if (chosen == mChangelogItemIdx)
    {
      OpenText(mChangelogURL);
    }
    else if (chosen == mDataFolderItemIdx)
    {
      if (!mDataFolderPath.empty()) OpenText(mDataFolderPath);
    }
    else if (chosen == mTooltipsItemIdx || chosen == mAutoUpdateItemIdx)
    {
      // Flips the parameter: a value of 1 becomes 0, and any other value becomes 1.
      const int32_t paramIdx = chosen == mTooltipsItemIdx ? mTooltipsParamIdx : mAutoUpdateParamIdx;
      if (const IParam* param = Param(paramIdx))
        SetParameterFromMenu(paramIdx, param->Int() == 1 ? 0.0 : 1.0);
    }
    else if (chosen == mResetSizeItemIdx || chosen == mResetScaleItemIdx || chosen == mMinScaleItemIdx)
    {
      // An index of -1 is never chosen, so the nested choice yields the action of whichever
      // present item matched.
      const int32_t actionId = chosen == mResetSizeItemIdx    ? mResetSizeActionId
                               : chosen == mResetScaleItemIdx ? mResetScaleActionId
                                                              : mMinScaleActionId;
      RaiseAction(actionId);
    }
    else
    {
      // Both bounds keep the lookup inside both vectors, even when they differ in length.
      for (size_t i = 0; i < mExtraItemIdxs.size() && i < mExtraActionIds.size(); ++i)
        if (mExtraItemIdxs[i] == chosen) RaiseAction(mExtraActionIds[i]);
    }
    return;
  }

  // Any other menu is a submenu, matched by pointer against those recorded in the last build.
  const int chosen = menu->GetChosenItemIdx();
  if (menu == mParamSubmenu)
  {
    SetParameterFromSubmenu(mSubmenuParamIdx, chosen);
    return;
  }
  for (size_t j = 0; j < mParamSubmenus.size(); ++j)
    if (mParamSubmenus[j] == menu)
    {
      if (mParamSubmenuIdxs[j] >= 0) SetParameterFromSubmenu(mParamSubmenuIdxs[j], chosen);
      return;
    }
  for (size_t j = 0; j < mMenuOnlySubmenus.size(); ++j)
    if (mMenuOnlySubmenus[j] == menu)
    {
      const int32_t actionId = mMenuOnlySubmenuIds[j];
      const int32_t position = actionId - mMenuOnlyBaseId;
      // Example: base 100 with three parameters gives position 2 for id 102, which is in range; id
      // 103 would return without raising anything.
      if (actionId < 0 || position < 0 || position >= static_cast<int32_t>(mMenuOnlyParams.size())) return;
      // Raised whether or not the value changed: choosing the current scale applies it again.
      if (IParam* param = mMenuOnlyParams[static_cast<size_t>(position)])
        param->Set(static_cast<double>(chosen));
      // The value is set directly rather than through SetParameterFromMenu, so the host is not
      // told, and the plug-in's handler learns of it from the raised action.
      RaiseAction(actionId);
      return;
    }
}

void IBInfoMenuOV::SetParameterFromMenu(int32_t paramIdx, double value)
{
  IParam* param = mPlugin.GetParam(paramIdx);
  // Equal values return early, so choosing the value already set sends nothing to the controls or
  // the host.
  if (!param || param->Value() == value) return;
  param->Set(value);
  mPlugin.SendParameterValueFromDelegate(paramIdx, value, false);
  // The controls get the plain value, and the host gets it normalized through ToNormalized.
  mPlugin.SetParameterValueFromUI(paramIdx, param->ToNormalized(value), true);
}

void IBInfoMenuOV::SetParameterFromSubmenu(int32_t paramIdx, int32_t itemIdx)
{
  const IParam* param = mPlugin.GetParam(paramIdx);
  // A negative index means nothing was chosen. Comparing with Int() skips a reselect of the
  // checked item.
  if (!param || itemIdx < 0 || param->Int() == itemIdx) return;
  SetParameterFromMenu(paramIdx, static_cast<double>(itemIdx));
}

void IBInfoMenuOV::RaiseAction(int32_t actionId)
{
  if (actionId != -1) mPlugin.OnParamChange(actionId, kParamSourceUI, -1);
}

void IBInfoMenuOV::OpenText(const std::string& text)
{
  // Web addresses open as such, anything else as a file or folder; a failure stays silent.
  if (GetUI() && !text.empty()) GetUI()->OpenURL(text.c_str());
}

std::string IBInfoMenuOV::GetManualPath() const
{
  // Returns empty text without a context or a resource folder, and OpenText then opens nothing.
  if (!GetUI() || GetUI()->GetResourceFolder().empty()) return "";
  const std::filesystem::path folder(GetUI()->GetResourceFolder());
  // lexically_normal drops "." and ".." parts and doubled separators without touching the disk.
  return (folder / (std::string(kProductName) + " manual.pdf")).lexically_normal().string();
}
