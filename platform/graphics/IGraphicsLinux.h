#pragma once
// The graphics context in an X11 window: a child of the host's window (XEmbed), on a private X
// connection of its own, driven entirely by the host's run loop (the editor view registers the
// connection's descriptor and a frame timer; no thread is started and no call blocks).
//
// Drawing is double buffered: controls draw into the back buffer and only the regions that changed
// (or that the X server asks for with Expose) are copied to the window; a window larger than the
// editor (a host that keeps it wider) shows the editor's panel colour around it. Mouse events
// arrive in device pixels and reach IGraphics in editor units; a second press of the left button
// within kDoubleClickTimeMs and kDoubleClickDistancePx is a double click; wheel buttons 4 to 7 are
// wheel steps (up and right positive). A drag follows the pointer's own path, alike from a mouse
// and from a device that reports positions; while a knob hides and locks the pointer, each movement
// is taken as the device made it, and a mouse's pointer is put back in the middle of its monitor
// near the monitor's edges (X11PointerLock). A press whose release goes elsewhere (the window
// hidden, the button released over another window) ends at the next frame tick. Keys come from the
// window when it has the keyboard focus, which it takes while a text entry, menu or message box is
// open and gives back to the host when they have closed (X11KeyboardFocus), and from the host
// through the view. An entry or menu that loses the keyboard closes: the user went on in the host.
//
// Threads: the host's UI thread only.
#include "platform/graphics/IGraphics.h"

#include <functional>
#include <memory>

struct X11Event;

class IGraphicsLinux : public IGraphics
{
public:
  IGraphicsLinux(IEditorDelegate& delegate, int w, int h, int fps = 60, float scale = 1.f);
  ~IGraphicsLinux() override;

  // parent carries the host window's XID (as VST 3 hosts pass it). False, with nothing left
  // behind, when there is no X server, the parent is no window, or the window cannot be made.
  bool OpenWindow(void* parent) override;
  void CloseWindow() override;
  bool HasDrawingContext() const override;
  int GetEventFd() const override;
  void OnEventFdReady() override;
  void OnFrameTick() override;
  void SetWindowSize(int pixelWidth, int pixelHeight) override;
  void HideMouseCursor(bool hide = true, bool lock = true) override;
  void SetMouseCursor(ECursor cursor) override;

  // The editor's X window (0 while closed).
  unsigned long GetWindowId() const;
  // The clock that times double clicks, in milliseconds: the X server's time of each press unless
  // one is set here (tests set theirs, so that they need not wait the double-click time out).
  void SetPressClock(std::function<unsigned long()> nowMs) { mPressClock = std::move(nowMs); }

  // One translated event of the window: the dispatch keeps the pointer's state (buttons held,
  // double clicks, the locked pointer) and calls the graphics context's event handlers, where
  // gestures begin and end. Tests play events through it without an X server.
  void DispatchEvent(const X11Event& event);

protected:
  void OnWantsKeyboardFocus() override;
  void OnPixelSizeChanged() override;

private:
  struct X11Window;
  // Reads and handles every event the connection holds, then shows what is due.
  void ProcessEvents();
  // Each event of the window is translated (X11EventTranslation), then dispatched.
  void HandleEvent(const union _XEvent& event);
  // Gives the keyboard back once nothing needs it.
  void ReleaseUnneededKeyboard();
  // The keyboard went elsewhere: an entry or menu closes, unless a press inside the editor caused it.
  void OnKeyboardTakenAway();
  // A frame tick's look at a loss that waited for its press.
  void SettleKeyboardLoss();
  void DispatchButtonPress(const X11Event& press);
  void DispatchButtonRelease(const X11Event& release);
  void DispatchMotion(const X11Event& motion);
  // The pointer's last position, in the window and on the screen.
  void TakePosition(const X11Event& event);
  // During a press, each frame tick: the buttons as the server has them and whether the window can
  // be seen (a kPointerState for the dispatch).
  void CheckHeldPress();
  // Fills the part of the window outside the editor with the panel colour; within: only there.
  void PaintOutsideEditor(const IRECTList* within);
  // Whether a left press is the second of a double click (and remembers it for the next).
  bool TakeDoubleClick(const X11Event& press);
  // A press whose release never reached the window (the window was hidden, the button came up
  // elsewhere): it ends where the pointer was last seen (at the press for a locked pointer), and
  // the pointer shows again where it is.
  void EndLostPress();
  // Device pixels as editor units.
  float Units(float pixels) const;
  // Copies regions of the back buffer (device pixels) to the window.
  void Present(const IRECTList& pixelRects);
  void PresentDirty();

  std::unique_ptr<X11Window> mX;
  std::function<unsigned long()> mPressClock;
};
