#pragma once
// The editor window's hold on the keyboard inside a host's window.
//
// Keys reach the editor in one of three ways: the X input focus is on its window; the host, an
// XEmbed embedder, passes on the keys its own window receives; or the host hands them over through
// the view (IPlugView::onKeyDown). Hosts pass keys on only after their shortcuts have had them,
// and Return, Escape and the space bar are shortcuts in most of them: exactly the keys an open
// text entry or menu needs. So while one is open the window takes the X focus itself (Take):
//   - it tells the embedder (XEMBED_REQUEST_FOCUS, stamped with the time of the event that opened
//     the entry or menu), which moves the embedder's own focus to it;
//   - it sets the X focus on its window, stamped with a time the server gives just then and that
//     is strictly later than that event. The click that opened the entry also makes the window
//     manager and the host's toolkit focus the host's window, stamped with the click's time; the
//     server drops a focus change older than the last one made, so theirs cannot undo ours,
//     whichever reaches the server first. With the click's own time both carry the same stamp and
//     the one that arrives last wins: the host's, often enough.
//   - it never takes the focus from another top-level window: the user has moved on there. When
//     no window has the focus but keys go to the window under the pointer (PointerRoot: no window
//     manager, or one that focuses under the pointer), it takes it only while the pointer is in
//     the editor's own top-level window.
// When nothing needs the keys any more, the focus goes back to the window that had it (GiveBack),
// so the host's shortcuts work again. Losing the keyboard meanwhile (the X focus leaves the
// window, or the embedder reports that it lost its focus while the window did not hold the X
// focus) is reported by Observe, so the editor can close what needed the keys.
//
// Threads: the host's UI thread (that of the window's connection).
#include <optional>

struct _XDisplay;
struct X11Event;

class X11KeyboardFocus
{
public:
  // window is the editor's (with PropertyChangeMask and FocusChangeMask selected), parent the
  // host's window it lives in.
  void Attach(_XDisplay* display, unsigned long window, unsigned long parent);
  // Gives a held focus back, then forgets the window.
  void Detach(unsigned long eventTime);

  // Takes the keyboard for the window; triggerTime is the server time of the event that asked
  // for it. Something that opens by itself (a message box when an answer arrives) takes it only as
  // of the user's last press or key in the editor (lastInputTime): when the focus has moved on
  // since, the server ignores the take, and nothing is stolen from where the user now types
  // (before any input in the window, nothing is taken).
  void Take(unsigned long triggerTime);
  void TakeAsOf(unsigned long lastInputTime);
  // Gives the focus back to where it was taken from, when the window still has it.
  void GiveBack(unsigned long eventTime);
  // Whether the window took the focus and has not given it back.
  bool Holds() const { return mHolding; }
  // Whether the X focus is on the window.
  bool HasXFocus() const { return mXFocus; }
  // Whether keys come to the window: the X focus, or the embedder's focus.
  bool HasKeyboard() const { return mXFocus || mEmbedFocus; }
  // Whether the X focus is somewhere in the window's own top-level window (the host's window
  // itself, a hidden focus window of its toolkit, the window), as the server has it now.
  bool FocusInOwnTopLevel();

  // A focus change or client message of the window. True when the window lost the keyboard with it.
  bool Observe(const X11Event& event);

private:
  // stamp: the time the focus change carries; 0 for a fresh one later than triggerTime.
  void TakeStamped(unsigned long triggerTime, unsigned long stamp);
  // The server's time now, strictly later than after when it can be had within a short while
  // (after is the time of an event the server made, so its clock is there already).
  unsigned long ServerTimeAfter(unsigned long after);
  // Whether keys that go to focus reach the window's own top-level window (any window in it, or,
  // when keys go to the window under the pointer, the pointer in it); nothing when a window went
  // away meanwhile and the window tree cannot tell.
  std::optional<bool> KeysReachOwnTopLevel(unsigned long focus);
  // Whether the window may take the focus from where it is: from its own top-level window, or when
  // the tree cannot tell.
  bool MayTakeFrom(unsigned long focus);
  // The window's top-level window holds the pointer.
  bool PointerInOwnTopLevel();
  // The parent and the root of window; false when it has none (a root) or is gone.
  bool ParentOf(unsigned long window, unsigned long& parent, unsigned long& root);
  // The window's child of the root that contains window (0 when it cannot be found).
  unsigned long TopLevelOf(unsigned long window);
  void SendToEmbedder(long message, unsigned long time);
  // Whether window is an ancestor of the editor's window.
  bool IsAncestor(unsigned long window);
  // Asks a top-level window's client to take the focus, as a window manager does
  // (WM_TAKE_FOCUS), when it announces that it does so.
  void AskToTakeFocus(unsigned long window, unsigned long time);
  // Whether an event was made before the last Take: what it says is out of date.
  bool IsOlderThanTake(const X11Event& event) const;

  _XDisplay* mDisplay = nullptr;
  unsigned long mWindow = 0;
  unsigned long mParent = 0;
  unsigned long mEmbedder = 0; // from XEMBED_EMBEDDED_NOTIFY
  unsigned long mXEmbedAtom = 0;
  unsigned long mTimeAtom = 0; // the property whose changes stamp a server time
  bool mXFocus = false;
  bool mEmbedFocus = false;
  bool mHolding = false;
  unsigned long mReturnFocus = 0;
  unsigned long mTakeTime = 0;
  unsigned long mTakeSerial = 0;
  bool mTaken = false; // mTakeSerial is valid
};
