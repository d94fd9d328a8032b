#pragma once
// Choosing from an open popup menu of the editor with the mouse, as a user does: a click on the
// item; for an entry of a submenu, the pointer rests on the item (which opens the submenu's
// panel), moves along the item's row into the panel and clicks the entry there.
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IPopupMenu.h"
#include "platform/graphics/IPopupMenuControl.h"

#include <gtest/gtest.h>

#include <string>

namespace corveltest
{

// The index of the item with the text in a menu; -1 when there is none.
inline int MenuItemIndex(const IPopupMenu& menu, const std::string& text)
{
  for (int i = 0; i < menu.NItems(); ++i)
    if (text == menu.GetItemText(i)) return i;
  return -1;
}

// A press and release at the middle of a rectangle (editor units), the pointer moved there first.
inline void ClickAtMiddle(IGraphics& g, const IRECT& r)
{
  g.OnMouseMove(r.MW(), r.MH(), IMouseMod());
  g.OnMouseDown(r.MW(), r.MH(), IMouseMod(true));
  g.OnMouseUp(r.MW(), r.MH(), IMouseMod(true));
}

// Chooses the item of the open menu, or the entry of that item's submenu. The test fails when no
// menu is open or it has no such item or entry.
inline void ChooseFromOpenMenu(IGraphics& g, const std::string& text, const char* subText = nullptr)
{
  IPopupMenuControl* popup = g.GetPopupMenuControl();
  ASSERT_TRUE(popup && popup->GetExpanded()) << "no menu is open to choose \"" << text << "\" from";
  const int item = MenuItemIndex(*popup->GetPanelMenu(0), text);
  ASSERT_GE(item, 0) << "the menu has no item \"" << text << "\"";
  const IRECT row = popup->GetItemRect(0, item);
  if (!subText)
  {
    ClickAtMiddle(g, row);
    return;
  }
  g.OnMouseMove(row.MW(), row.MH(), IMouseMod());
  ASSERT_EQ(popup->NPanels(), 2) << "\"" << text << "\" opened no submenu";
  const int entry = MenuItemIndex(*popup->GetPanelMenu(1), subText);
  ASSERT_GE(entry, 0) << "the submenu of \"" << text << "\" has no entry \"" << subText << "\"";
  const IRECT target = popup->GetItemRect(1, entry);
  g.OnMouseMove(target.MW(), row.MH(), IMouseMod()); // along the item's row into the panel
  ClickAtMiddle(g, target);
}

} // namespace corveltest
