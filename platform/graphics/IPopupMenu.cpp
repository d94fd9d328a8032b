/*
 * Owns a popup menu's items through unique pointers, in display order, and keeps check marks and
 * the last chosen index consistent. Out-of-range indices give null or empty results rather than
 * failing.
 */
#include "platform/graphics/IPopupMenu.h"

IPopupMenu::Item* IPopupMenu::Insert(std::unique_ptr<Item> item, int index)
{
  // The pointer is taken before the move. Moving the unique pointer leaves the item where it is,
  // so the pointer stays valid after insertion.
  Item* added = item.get();
  // Any index outside 0..NItems()-1, including -1 and NItems() itself, appends.
  if (index >= 0 && index < NItems())
    mItems.insert(mItems.begin() + index, std::move(item));
  else
    mItems.push_back(std::move(item));
  return added;
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, int index, int itemFlags)
{
  return Insert(std::make_unique<Item>(text, itemFlags), index);
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, std::unique_ptr<IPopupMenu> submenu, int tag)
{
  return Insert(std::make_unique<Item>(text, std::move(submenu), tag), -1);
}

IPopupMenu::Item* IPopupMenu::AddSeparator(int index)
{
  return Insert(std::make_unique<Item>("", Item::kSeparator), index);
}

void IPopupMenu::Clear()
{
  mItems.clear();
  // Resetting the index makes GetChosenItem return null instead of looking up a removed item.
  mChosenItemIdx = -1;
}

IPopupMenu::Item* IPopupMenu::GetItem(int index) const
{
  return (index >= 0 && index < NItems()) ? mItems[index].get() : nullptr;
}

const char* IPopupMenu::GetItemText(int index) const
{
  const Item* item = GetItem(index);
  // An out-of-range index gives an empty string, never null.
  return item ? item->GetText() : "";
}

void IPopupMenu::CheckItem(int index, bool checked)
{
  Item* item = GetItem(index);
  if (!item) return;
  // Only checking clears the others, and it clears every item, separators and titles included.
  // Unchecking touches just this item.
  if (checked && !mCanMultiCheck)
    for (auto& other : mItems)
      other->SetChecked(false);
  item->SetChecked(checked);
}

void IPopupMenu::CheckItemAlone(int index)
{
  // An out-of-range index leaves every item unchecked.
  for (int i = 0; i < NItems(); ++i)
    mItems[i]->SetChecked(i == index);
}

bool IPopupMenu::IsItemChecked(int index) const
{
  const Item* item = GetItem(index);
  return item && item->GetChecked();
}

bool IPopupMenu::HasSubmenus() const
{
  for (const auto& item : mItems)
    if (item->GetSubmenu()) return true;
  return false;
}
