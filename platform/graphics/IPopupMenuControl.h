#pragma once
// The in-window popup menu: shows an IPopupMenu inside the editor window, at the control that
// asked for it, and reports the choice (or the dismissal) back to that control.
//
// Placement: below the asking control when the menu fits there, else above it, else moved into
// the editor and, when still too big, shrunk as a whole until it fits (the allowed area is the
// control's bounds when they are not empty, else the whole editor). Submenus open beside their
// item, on the right when they fit, else on the left (at the area's left edge when it ends first).
//
// Mouse: hovering highlights an item and opens its submenu; a press on an item chooses it; a press
// outside every panel dismisses the menu. Keys: Up/Down move the highlight, Right (or Return) opens
// a submenu, Left closes one, Return chooses, Escape dismisses. While a menu shows it takes all
// mouse and key input of the editor.
#include "platform/graphics/IControl.h"

#include <vector>

class IPopupMenu;

class IPopupMenuControl : public IControl
{
public:
  enum EPopupState
  {
    kCollapsed,
    kExpanded,
  };

  explicit IPopupMenuControl(const IText& text = DefaultLabelText(), const IRECT& bounds = IRECT());

  // Shows menu for caller at anchor (editor units). A menu already showing is dismissed first.
  void CreatePopupMenu(IPopupMenu& menu, const IRECT& anchor, IControl* caller, int valIdx);
  EPopupState GetState() const { return mPanels.empty() ? kCollapsed : kExpanded; }
  bool GetExpanded() const { return !mPanels.empty(); }
  // Closes the menu and tells the asking control it was dismissed.
  void Dismiss();
  // Whether a point lies on one of the open panels.
  bool HitsMenu(float x, float y) const;

  // The open panels: the root menu first, then each open submenu.
  int NPanels() const { return static_cast<int>(mPanels.size()); }
  IPopupMenu* GetPanelMenu(int level) const;
  IRECT GetPanelRect(int level) const;
  IRECT GetItemRect(int level, int item) const;
  int GetHighlightedItem(int level) const;
  // The panel's size factor: 1 unless the panel had to shrink to fit.
  float GetPanelScale(int level) const;

  // Pointer movement while the menu shows.
  void OnMouseMove(float x, float y);
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  bool OnKeyDown(float x, float y, const IKeyPress& key) override;
  void OnResize() override;
  void Draw(IGraphics& g) override;

private:
  struct Panel
  {
    IPopupMenu* menu = nullptr;
    IRECT rect;
    float scale = 1.f;
    int highlighted = -1;
    std::vector<IRECT> items;
  };

  // The area menus must stay inside.
  IRECT Area() const;
  // Builds a panel for menu: its natural size, shrunk to fit the area; placement is the caller's.
  Panel MeasurePanel(IPopupMenu& menu) const;
  void PlacePanel(Panel& panel, float left, float top);
  void OpenSubmenu(int level, int item, bool highlightFirst);
  void CloseFrom(int level);
  void Choose(int level, int item);
  void Collapse();
  // The deepest panel containing the point and its item there (-1 for none).
  bool FindItem(float x, float y, int& level, int& item) const;
  void MoveHighlight(int level, int direction);
  void DamagePanels();

  std::vector<Panel> mPanels;
  IControl* mCaller = nullptr;
  int mValIdx = 0;
  IRECT mAnchor;
};
