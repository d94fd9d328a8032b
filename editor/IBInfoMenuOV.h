#pragma once
// The plug-in menu button: a two-frame bitmap (normal, hover) that opens the plug-in menu: About,
// the manual, the changelog page, the update check and its automatic mode, the data folder,
// tooltips, the GUI scale actions, the fixed GUI scale and extra actions ("Save to default"). The
// menu is rebuilt from the current values on every click and shown in the editor's popup menu; the
// choice comes back through OnPopupMenuSelection and is carried out there: an action id goes to
// the plug-in's handler, a toggle or submenu sets its parameter, or a file or page is opened.
//
// Every optional item has an argument whose -1 (or an empty list) leaves the item out.
// Main thread only.
#include "platform/graphics/IBitmapBase.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IPopupMenu.h"

#include <cstdint>
#include <string>
#include <vector>

class IEditorDelegate;
class IParam;

class IBInfoMenuOV : public IControl, public IBitmapBase
{
public:
  static constexpr const char* kTitleText = ">> Plugin menu <<";
  static constexpr const char* kAboutText = "About ...";
  static constexpr const char* kManualText = "Open manual ...";
  static constexpr const char* kChangelogText = "Changelog ...";
  static constexpr const char* kUpdateText = "Check for update ...";
  static constexpr const char* kAutoUpdateText = "Check for updates automatically";
  static constexpr const char* kDataFolderText = "Open data folder ...";
  static constexpr const char* kTooltipsText = "Tooltips";
  static constexpr const char* kResetSizeText = "Reset GUI size";
  static constexpr const char* kResetScaleText = "Reset GUI scale";
  static constexpr const char* kMinScaleText = "Set min GUI scale";

  // plugin: the editor delegate whose parameters the toggles and submenus set and whose handler the
  // actions reach. One frame of the bitmap at (x, y). menuOnlyParams stay owned by the plug-in;
  // parameter i of them raises menuOnlyBaseId + i. extraItemTexts has one text per extraActionIds.
  IBInfoMenuOV(IEditorDelegate& plugin, int32_t x, int32_t y, const IBitmap& bitmap, int32_t aboutActionId,
               int32_t updateActionId, const std::string& dataFolderPath, const std::string& changelogURL,
               int32_t tooltipsParamIdx, int32_t autoUpdateParamIdx, int32_t submenuParamIdx,
               int32_t resetSizeActionId, int32_t resetScaleActionId, int32_t minScaleActionId,
               std::vector<int32_t> submenuParamList, std::vector<int32_t> extraActionIds,
               std::vector<std::string> extraItemTexts, std::vector<IParam*> menuOnlyParams,
               int32_t menuOnlyBaseId);

  // Redraws and opens the menu.
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  // menu: the menu or submenu in which an item was chosen, or null when the menu was dismissed.
  void OnPopupMenuSelection(IPopupMenu* menu, int valIdx) override;
  void OnRescale() override;
  // Frame 2 while hovered, else frame 1.
  void Draw(IGraphics& g) override;
  void SetDisabled(bool disable) override;

  // Refills the menu from the current values and shows it at the button.
  void BuildPluginMenu();
  // The menu as last built.
  const IPopupMenu& GetMenu() const { return mMenu; }
  // The file "Open manual ..." opens: the manual in the editor's resource folder (the bundle's own
  // Contents/Resources); "" when the editor has no resource folder.
  std::string GetManualPath() const;

private:
  // Sets host parameter p to the plain value v, when it differs, the way an edit in the editor
  // does: the controls show it, the host hears it, the handler runs.
  void SetParameterFromMenu(int32_t paramIdx, double value);
  // The same for a submenu's item index, compared with the value's integer part.
  void SetParameterFromSubmenu(int32_t paramIdx, int32_t itemIdx);
  void RaiseAction(int32_t actionId);
  void OpenText(const std::string& text);
  // A submenu of the parameter's display texts (item k: the text for value k), checked at the
  // value's integer part when check is set.
  IPopupMenu* AddParameterSubmenu(const IParam& param, bool check);
  // Adds an item and returns its index.
  int AddItem(const char* text, bool checked = false);
  const IParam* Param(int32_t paramIdx) const;

  IEditorDelegate& mPlugin;
  IPopupMenu mMenu{"", 0, false};
  int32_t mAboutActionId;
  int32_t mUpdateActionId;
  std::string mDataFolderPath;
  std::string mChangelogURL;
  int32_t mTooltipsParamIdx;
  int32_t mAutoUpdateParamIdx;
  int32_t mSubmenuParamIdx;
  int32_t mResetSizeActionId;
  int32_t mResetScaleActionId;
  int32_t mMinScaleActionId;
  std::vector<int32_t> mSubmenuParamList;
  std::vector<IParam*> mMenuOnlyParams;
  int32_t mMenuOnlyBaseId;
  std::vector<int32_t> mExtraActionIds;
  std::vector<std::string> mExtraItemTexts;
  bool mHovered = false;

  // Filled by BuildPluginMenu: each action item's index in mMenu (-1: not in the menu) and the
  // submenus with what they set.
  int mAboutItemIdx = -1;
  int mUpdateItemIdx = -1;
  int mManualItemIdx = -1;
  int mChangelogItemIdx = -1;
  int mDataFolderItemIdx = -1;
  int mTooltipsItemIdx = -1;
  int mAutoUpdateItemIdx = -1;
  int mResetSizeItemIdx = -1;
  int mResetScaleItemIdx = -1;
  int mMinScaleItemIdx = -1;
  std::vector<int> mExtraItemIdxs;
  IPopupMenu* mParamSubmenu = nullptr;
  std::vector<IPopupMenu*> mParamSubmenus;
  std::vector<int32_t> mParamSubmenuIdxs;
  std::vector<IPopupMenu*> mMenuOnlySubmenus;
  std::vector<int32_t> mMenuOnlySubmenuIds;
};
