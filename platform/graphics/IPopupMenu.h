#pragma once
// A popup menu's model: items with texts, flags and tags, separators, check marks and submenus.
// The in-window popup-menu control shows it; the control that asked for it learns the choice
// through IControl::OnPopupMenuSelection with the menu in which the item was chosen.
#include <memory>
#include <string>
#include <vector>

class IPopupMenu
{
public:
  class Item
  {
  public:
    enum Flags
    {
      kNoFlags = 0,
      kDisabled = 1 << 0,  // shown dimmed, cannot be chosen
      kTitle = 1 << 1,     // a heading: shown, never highlighted or chosen
      kChecked = 1 << 2,   // shows a check mark
      kSeparator = 1 << 3, // a line between groups; has no text
    };

    Item(const char* text, int flags = kNoFlags, int tag = -1)
        : mText(text ? text : ""), mFlags(flags), mTag(tag)
    {
    }
    Item(const char* text, std::unique_ptr<IPopupMenu> submenu, int tag = -1)
        : mText(text ? text : ""), mTag(tag), mSubmenu(std::move(submenu))
    {
    }

    const char* GetText() const { return mText.c_str(); }
    void SetText(const char* text) { mText = text ? text : ""; }
    int GetTag() const { return mTag; }
    void SetTag(int tag) { mTag = tag; }
    int GetFlags() const { return mFlags; }
    bool GetEnabled() const { return !(mFlags & kDisabled); }
    bool GetChecked() const { return (mFlags & kChecked) != 0; }
    bool GetIsTitle() const { return (mFlags & kTitle) != 0; }
    bool GetIsSeparator() const { return (mFlags & kSeparator) != 0; }
    // Whether the item can be highlighted and chosen.
    bool IsChoosable() const { return GetEnabled() && !GetIsTitle() && !GetIsSeparator(); }
    void SetEnabled(bool enabled) { SetFlag(kDisabled, !enabled); }
    void SetChecked(bool checked) { SetFlag(kChecked, checked); }
    IPopupMenu* GetSubmenu() const { return mSubmenu.get(); }

  private:
    void SetFlag(int flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }

    std::string mText;
    int mFlags = kNoFlags;
    int mTag = -1;
    std::unique_ptr<IPopupMenu> mSubmenu;
  };

  // rootTitle: a heading the menu may carry (unused by the in-window menu when empty); prefix: 0
  // for plain texts; multiCheck: whether several items may be checked at once.
  explicit IPopupMenu(const char* rootTitle = "", int prefix = 0, bool multiCheck = false)
      : mRootTitle(rootTitle ? rootTitle : ""), mPrefix(prefix), mCanMultiCheck(multiCheck)
  {
  }
  IPopupMenu(const IPopupMenu&) = delete;
  IPopupMenu& operator=(const IPopupMenu&) = delete;

  // Appends an item (or inserts it at index when 0 <= index < NItems()); returns it.
  Item* AddItem(const char* text, int index = -1, int itemFlags = Item::kNoFlags);
  // Appends an item that opens a submenu; the menu owns the submenu from then on.
  Item* AddItem(const char* text, std::unique_ptr<IPopupMenu> submenu, int tag = -1);
  Item* AddSeparator(int index = -1);
  // Removes every item and deletes their submenus.
  void Clear();

  int NItems() const { return static_cast<int>(mItems.size()); }
  Item* GetItem(int index) const;
  const char* GetItemText(int index) const;
  // Checks the item (unchecking the others unless the menu allows several checks).
  void CheckItem(int index, bool checked);
  // Checks the item and unchecks every other item.
  void CheckItemAlone(int index);
  bool IsItemChecked(int index) const;

  // The item chosen the last time this menu was shown (-1: none).
  int GetChosenItemIdx() const { return mChosenItemIdx; }
  void SetChosenItemIdx(int index) { mChosenItemIdx = index; }
  Item* GetChosenItem() const { return GetItem(mChosenItemIdx); }

  const char* GetRootTitle() const { return mRootTitle.c_str(); }
  void SetRootTitle(const char* title) { mRootTitle = title ? title : ""; }
  int GetPrefix() const { return mPrefix; }
  bool GetCanMultiCheck() const { return mCanMultiCheck; }
  bool HasSubmenus() const;

private:
  Item* Insert(std::unique_ptr<Item> item, int index);

  std::string mRootTitle;
  int mPrefix = 0;
  bool mCanMultiCheck = false;
  int mChosenItemIdx = -1;
  std::vector<std::unique_ptr<Item>> mItems;
};
