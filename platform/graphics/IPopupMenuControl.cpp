/*
 * Shows popup menus inside the editor as a stack of panels. Level 0 is the root menu, and each
 * deeper level is the submenu of the highlighted item in the level before it. MeasurePanel sizes a
 * panel, PlacePanel positions it and lays out its rows, and CreatePopupMenu and OpenSubmenu push
 * panels that the mouse and key handlers then navigate. Choose and Dismiss both collapse the stack
 * before telling the caller through OnPopupMenuSelection. Every change to the panels marks their
 * old and new areas dirty.
 */
#include "platform/graphics/IPopupMenuControl.h"

#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IPopupMenu.h"
#include "platform/graphics/OverlayStyle.h"

#include <algorithm>

namespace
{
// Proportions of a menu row to the font size.
constexpr float kRowHeight = 1.32f;
constexpr float kSeparatorHeight = 0.42f;
// The gutter before the text holds the check mark. kTextEndPad is space after the longest text,
// and kArrowGutter is space at the right for submenu arrows.
constexpr float kCheckGutter = 1.2f;
constexpr float kTextEndPad = 0.9f;
constexpr float kArrowGutter = 1.0f;
constexpr float kVerticalPad = 4.f; // editor units at panel scale 1
constexpr float kAreaMargin = 2.f;  // editor units kept free at the area's edges
constexpr float kShadowReach = 7.f; // how far the shadow reaches beyond a panel
constexpr float kSubmenuOverlap = 2.f;

// Returns false for an index outside the menu, because GetItem then returns null.
bool IsChoosable(IPopupMenu& menu, int item)
{
  const IPopupMenu::Item* entry = menu.GetItem(item);
  return entry && entry->IsChoosable();
}
} // namespace

IPopupMenuControl::IPopupMenuControl(const IText& text, const IRECT& bounds) : IControl(bounds)
{
  mText = text;
}

// Panels stay within the control's rectangle clipped to the editor, or the whole editor when the
// rectangle is empty. The result is inset by 2, so an editor spanning 0..400 gives 2..398.
IRECT IPopupMenuControl::Area() const
{
  const IRECT editor = GetUI() ? GetUI()->GetBounds() : IRECT();
  const IRECT area = mRECT.Empty() ? editor : mRECT.Intersect(editor);
  return area.GetPadded(-kAreaMargin);
}

// Each panel getter returns a neutral value (null, an empty rect, -1 or 1) for a level that is not
// open.
IPopupMenu* IPopupMenuControl::GetPanelMenu(int level) const
{
  return (level >= 0 && level < NPanels()) ? mPanels[level].menu : nullptr;
}

IRECT IPopupMenuControl::GetPanelRect(int level) const
{
  return (level >= 0 && level < NPanels()) ? mPanels[level].rect : IRECT();
}

IRECT IPopupMenuControl::GetItemRect(int level, int item) const
{
  if (level < 0 || level >= NPanels()) return IRECT();
  const Panel& panel = mPanels[level];
  return (item >= 0 && item < static_cast<int>(panel.items.size())) ? panel.items[item] : IRECT();
}

int IPopupMenuControl::GetHighlightedItem(int level) const
{
  return (level >= 0 && level < NPanels()) ? mPanels[level].highlighted : -1;
}

float IPopupMenuControl::GetPanelScale(int level) const
{
  return (level >= 0 && level < NPanels()) ? mPanels[level].scale : 1.f;
}

// Height is twice the pad plus a row per item. With size 14, three items and one separator: 8 + 3
// × 18.48 + 5.88 = 69.32. Width is 29.4 of gutters plus the widest text, plus 14 when any item has
// a submenu. Separator texts are not measured.
IPopupMenuControl::Panel IPopupMenuControl::MeasurePanel(IPopupMenu& menu) const
{
  Panel panel;
  panel.menu = &menu;
  const IGraphics* ui = GetUI();
  const float size = mText.mSize;
  float textWidth = 0.f;
  float height = 2.f * kVerticalPad;
  for (int i = 0; i < menu.NItems(); ++i)
  {
    const IPopupMenu::Item* item = menu.GetItem(i);
    if (item->GetIsSeparator())
    {
      height += kSeparatorHeight * size;
      continue;
    }
    height += kRowHeight * size;
    IRECT box;
    if (ui) textWidth = std::max(textWidth, ui->MeasureText(mText, item->GetText(), box));
  }
  float width = (kCheckGutter + kTextEndPad) * size + textWidth;
  if (menu.HasSubmenus()) width += kArrowGutter * size;
  // An empty menu still gets a panel four font sizes wide.
  if (menu.NItems() == 0) width = std::max(width, 4.f * size);

  // Shrink the whole panel uniformly when it does not fit the area.
  const IRECT area = Area();
  float scale = 1.f;
  // One factor shrinks both sides so the panel keeps its proportions. For example, a height of 400
  // in an area 300 high gives scale 0.75. Draw later scales the font by the same factor.
  if (height > area.H() && area.H() > 0.f) scale = std::min(scale, area.H() / height);
  if (width > area.W() && area.W() > 0.f) scale = std::min(scale, area.W() / width);
  panel.scale = scale;
  // The rect sits at the origin; only its size matters until PlacePanel moves it.
  panel.rect = IRECT(0.f, 0.f, width * scale, height * scale);
  return panel;
}

void IPopupMenuControl::PlacePanel(Panel& panel, float left, float top)
{
  // The size is kept as given, so a caller that widens the panel must do it before this call. Rows
  // span the full panel width and are rebuilt from the scaled font size.
  panel.rect = IRECT::MakeXYWH(left, top, panel.rect.W(), panel.rect.H());
  const float size = mText.mSize * panel.scale;
  float y = top + kVerticalPad * panel.scale;
  panel.items.clear();
  for (int i = 0; i < panel.menu->NItems(); ++i)
  {
    const float h = (panel.menu->GetItem(i)->GetIsSeparator() ? kSeparatorHeight : kRowHeight) * size;
    panel.items.emplace_back(panel.rect.L, y, panel.rect.R, y + h);
    y += h;
  }
}

void IPopupMenuControl::CreatePopupMenu(IPopupMenu& menu, const IRECT& anchor, IControl* caller, int valIdx)
{
  // Dismissing an open menu first tells its caller that nothing was chosen.
  if (GetExpanded()) Dismiss();
  mCaller = caller;
  mValIdx = valIdx;
  mAnchor = anchor;
  // Reset so that a dismissal leaves this menu reporting no choice.
  menu.SetChosenItemIdx(-1);

  Panel panel = MeasurePanel(menu);
  // A value menu is at least as wide as the control it belongs to, when that fits.
  const IRECT area = Area();
  // The panel is never narrower than measured. With a panel of 120 and an anchor of 200, the width
  // is 200 when the area is 500 wide and 150 when it is 150 wide.
  const float width = std::min(std::max(panel.rect.W(), anchor.W()), std::max(panel.rect.W(), area.W()));
  const float height = panel.rect.H();
  panel.rect = IRECT(0.f, 0.f, width, height);

  // The panel is left-aligned with the anchor, shifted left so it ends inside the area, but never
  // past the area's left edge.
  float left = std::min(anchor.L, area.R - width);
  left = std::max(left, area.L);
  float top;
  // Below the anchor if it fits, otherwise above, otherwise bottom-aligned and clamped to the top.
  // For example, with area T 2 and B 298, anchor T 250 and B 270, and height 60, the panel does
  // not fit below (330 > 298), so top becomes 190.
  if (anchor.B + height <= area.B)
    top = std::max(anchor.B, area.T);
  else if (anchor.T - height >= area.T)
    top = anchor.T - height;
  else
    top = std::max(area.T, area.B - height);
  PlacePanel(panel, left, top);
  // A panel's index in mPanels is its level.
  mPanels.push_back(std::move(panel));
  DamagePanels();
}

void IPopupMenuControl::OpenSubmenu(int level, int item, bool highlightFirst)
{
  if (level < 0 || level >= NPanels()) return;
  IPopupMenu::Item* entry = mPanels[level].menu->GetItem(item);
  if (!entry || !entry->GetSubmenu() || !entry->IsChoosable()) return;
  // The same submenu is already open: it is kept, and only the keyboard route may highlight its
  // first choosable item.
  if (NPanels() > level + 1 && mPanels[level + 1].menu == entry->GetSubmenu())
  {
    if (highlightFirst && mPanels[level + 1].highlighted < 0) MoveHighlight(level + 1, 1);
    return;
  }
  CloseFrom(level + 1);
  // The parent row stays highlighted while its submenu is open, which is what Choose later reads.
  mPanels[level].highlighted = item;

  Panel panel = MeasurePanel(*entry->GetSubmenu());
  const IRECT area = Area();
  const IRECT parent = mPanels[level].rect;
  const float w = panel.rect.W();
  const float h = panel.rect.H();
  // The overlap is scaled with the submenu, like its other spacing.
  const float overlap = kSubmenuOverlap * panel.scale;
  float left = parent.R - overlap;
  // Without room on the right it opens on the left, as desktop menus do: over the parent's left part
  // when the area ends there, never over the parent's right edge, where the item's arrow is.
  if (left + w > area.R) left = std::max(area.L, parent.L - w + overlap);
  // Subtracting the pad lines the submenu's first row up with the parent item's row. The panel
  // then moves up to fit the area's bottom, and then down to keep its top inside.
  float top = mPanels[level].items[item].T - kVerticalPad * panel.scale;
  if (top + h > area.B) top = area.B - h;
  top = std::max(top, area.T);
  PlacePanel(panel, left, top);
  mPanels.push_back(std::move(panel));
  // When opened from the keyboard, the first choosable item is highlighted.
  if (highlightFirst) MoveHighlight(level + 1, 1);
  DamagePanels();
}

void IPopupMenuControl::CloseFrom(int level)
{
  // Rects are marked dirty before the resize so the closed panels' old areas repaint. A negative
  // level closes everything but, unlike Collapse, keeps the caller.
  if (level >= NPanels()) return;
  DamagePanels();
  mPanels.resize(static_cast<size_t>(std::max(level, 0)));
}

void IPopupMenuControl::Collapse()
{
  DamagePanels();
  mPanels.clear();
  // Collapse notifies no one; Choose and Dismiss copy the caller first, then notify it themselves.
  mCaller = nullptr;
}

void IPopupMenuControl::Choose(int level, int item)
{
  // The level must be open; it is not checked here.
  IPopupMenu* menu = mPanels[level].menu;
  // Every menu on the way records the item that led to the choice.
  for (int l = 0; l < level; ++l)
    mPanels[l].menu->SetChosenItemIdx(mPanels[l].highlighted);
  menu->SetChosenItemIdx(item);
  IControl* caller = mCaller;
  const int valIdx = mValIdx;
  // Closed before the caller hears of it: the caller may open another menu at once.
  Collapse();
  // The caller receives the menu the item sits in, which is a submenu when the choice was made in
  // one.
  if (caller) caller->OnPopupMenuSelection(menu, valIdx);
}

void IPopupMenuControl::Dismiss()
{
  if (!GetExpanded()) return;
  IControl* caller = mCaller;
  const int valIdx = mValIdx;
  Collapse();
  if (caller) caller->OnPopupMenuSelection(nullptr, valIdx);
}

// The deepest panel is searched first, so a submenu overlapping its parent takes the hit. It
// returns true for any point inside a panel, with item -1 in the padding above or below the rows.
bool IPopupMenuControl::FindItem(float x, float y, int& level, int& item) const
{
  for (int l = NPanels() - 1; l >= 0; --l)
  {
    const Panel& panel = mPanels[l];
    if (!panel.rect.Contains(x, y)) continue;
    level = l;
    item = -1;
    for (int i = 0; i < static_cast<int>(panel.items.size()); ++i)
      if (panel.items[i].Contains(x, y)) item = i;
    return true;
  }
  return false;
}

bool IPopupMenuControl::HitsMenu(float x, float y) const
{
  int level = -1;
  int item = -1;
  return FindItem(x, y, level, item);
}

void IPopupMenuControl::MoveHighlight(int level, int direction)
{
  // The level must be open.
  Panel& panel = mPanels[level];
  const int n = panel.menu->NItems();
  if (n == 0) return;
  int i = panel.highlighted;
  // At most n steps wrap once around the menu, skipping items that cannot be chosen; if none can
  // be chosen, the highlight stays as it was. For example, with n 4, highlight 3, direction +1 and
  // item 0 a separator, the highlight lands on 1.
  for (int step = 0; step < n; ++step)
  {
    // With nothing highlighted, moving down starts at the first item and moving up at the last.
    if (i < 0)
      i = direction > 0 ? 0 : n - 1;
    else
      i = (i + direction + n) % n;
    if (IsChoosable(*panel.menu, i))
    {
      panel.highlighted = i;
      break;
    }
  }
  DamagePanels();
}

void IPopupMenuControl::OnMouseMove(float x, float y)
{
  int level = -1;
  int item = -1;
  // Outside every panel nothing changes, so the highlight survives the pointer leaving.
  if (!FindItem(x, y, level, item)) return;
  const bool choosable = item >= 0 && IsChoosable(*mPanels[level].menu, item);
  const IPopupMenu::Item* entry = choosable ? mPanels[level].menu->GetItem(item) : nullptr;
  const bool keepsOpenSubmenu =
      entry && entry->GetSubmenu() && NPanels() > level + 1 && mPanels[level + 1].menu == entry->GetSubmenu();
  // Hovering anything other than the item whose submenu is open closes every deeper panel.
  if (!keepsOpenSubmenu) CloseFrom(level + 1);
  if (mPanels[level].highlighted != (choosable ? item : -1))
  {
    // A title, separator, disabled row or the padding clears the highlight.
    mPanels[level].highlighted = choosable ? item : -1;
    DamagePanels();
  }
  // Hovering opens the submenu without highlighting inside it; if it is already open, OpenSubmenu
  // leaves it as it is.
  if (entry && entry->GetSubmenu()) OpenSubmenu(level, item, false);
}

void IPopupMenuControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  int level = -1;
  int item = -1;
  if (!FindItem(x, y, level, item))
  {
    Dismiss();
    return;
  }
  // Presses on padding, titles, separators or disabled rows do nothing and keep the menu open.
  if (item < 0 || !IsChoosable(*mPanels[level].menu, item)) return;
  if (mPanels[level].menu->GetItem(item)->GetSubmenu())
    OpenSubmenu(level, item, false);
  else
    Choose(level, item);
}

bool IPopupMenuControl::OnKeyDown(float, float, const IKeyPress& key)
{
  if (!GetExpanded()) return false;
  const int level = NPanels() - 1;
  // Keys act on the deepest panel. With no highlight, GetItem(-1) gives null, so Right and Return
  // do nothing.
  const int highlighted = mPanels[level].highlighted;
  const IPopupMenu::Item* entry = mPanels[level].menu->GetItem(highlighted);
  switch (key.VK)
  {
  case kVKUp:
    MoveHighlight(level, -1);
    break;
  case kVKDown:
    MoveHighlight(level, 1);
    break;
  case kVKRight:
    if (entry && entry->GetSubmenu()) OpenSubmenu(level, highlighted, true);
    break;
  case kVKLeft:
    // Left never closes the root panel; only Escape dismisses it.
    if (level > 0) CloseFrom(level);
    break;
  case kVKReturn:
    // Return on a submenu item opens the submenu with its first item highlighted, as Right does.
    if (entry && entry->GetSubmenu())
      OpenSubmenu(level, highlighted, true);
    else if (entry && entry->IsChoosable())
      Choose(level, highlighted);
    break;
  case kVKEscape:
    Dismiss();
    break;
  default:
    break;
  }
  // An open menu is modal: no key reaches the editor behind it.
  return true;
}

void IPopupMenuControl::OnResize()
{
  // The panels were placed for the old editor; a menu open across a resize is closed.
  if (GetExpanded()) Dismiss();
}

void IPopupMenuControl::DamagePanels()
{
  if (!GetUI()) return;
  for (const Panel& panel : mPanels)
    GetUI()->AddDirtyRect(panel.rect.GetPadded(kShadowReach));
}

void IPopupMenuControl::Draw(IGraphics& g)
{
  cairo_t* cr = g.GetDrawContext();
  if (!cr) return;
  // Panels draw from the root outward, so each submenu appears over its parent.
  for (const Panel& panel : mPanels)
  {
    OverlayStyle::DrawPanel(cr, panel.rect);
    const float size = mText.mSize * panel.scale;
    const bool hasArrows = panel.menu->HasSubmenus();
    for (int i = 0; i < static_cast<int>(panel.items.size()); ++i)
    {
      const IPopupMenu::Item* item = panel.menu->GetItem(i);
      const IRECT& row = panel.items[i];
      if (item->GetIsSeparator())
      {
        OverlayStyle::DrawHairline(cr, row.L + 0.5f * size, row.R - 0.5f * size, row.MH(),
                                   OverlayStyle::kBorder);
        continue;
      }
      if (i == panel.highlighted)
      {
        // The highlight is inset by 3 scaled units on each side.
        OverlayStyle::RoundedRectPath(cr, row.GetPadded(-3.f * panel.scale, 0.f, -3.f * panel.scale, 0.f),
                                      2.f * panel.scale);
        OverlayStyle::SetColor(cr, OverlayStyle::kSelection);
        cairo_fill(cr);
      }
      // The mark is centred in the check gutter: its left edge is L + 0.5 × (1.2 − 0.75) × size,
      // that is L + 0.225 × size.
      const float mark = 0.75f * size;
      if (item->GetChecked())
        OverlayStyle::DrawCheckMark(
            cr,
            IRECT::MakeXYWH(row.L + 0.5f * (kCheckGutter * size - mark), row.MH() - 0.5f * mark, mark, mark),
            item->GetEnabled() ? OverlayStyle::kAccent : OverlayStyle::kTextDisabled);
      if (item->GetSubmenu())
        OverlayStyle::DrawSubmenuArrow(
            cr, IRECT::MakeXYWH(row.R - kArrowGutter * size, row.MH() - 0.5f * mark, mark, mark),
            item->GetEnabled() ? OverlayStyle::kAccent : OverlayStyle::kTextDisabled);
      IText style = mText;
      style.mSize = size;
      style.mAlign = EAlign::Near;
      style.mVAlign = EVAlign::Middle;
      style.mAngle = 0.f;
      // Disabled outranks title when choosing the colour.
      style.mFGColor = !item->GetEnabled()  ? OverlayStyle::kTextDisabled
                       : item->GetIsTitle() ? OverlayStyle::kTextSecondary
                                            : OverlayStyle::kTextPrimary;
      // When any item has a submenu, every row's text stops before the arrow gutter, so all rows
      // end at the same place.
      const float right = row.R - (hasArrows ? kArrowGutter : 0.f) * size;
      g.DrawText(style, item->GetText(), IRECT(row.L + kCheckGutter * size, row.T, right, row.B));
    }
  }
}
