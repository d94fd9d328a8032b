#pragma once
// The host side of a plug-in's editor, as a Linux DAW runs it: the view from createView("editor"),
// a real top-level X11 window of the view's size on the host's own X connection, the frame lent to
// the view (its queryInterface also yields the host's run loop), the XEmbed start-up with the view's
// child window and XEmbed's keyboard focus, resizing from either side, and input made by the X
// server (XTEST), read back as pixels. Everything runs on the calling thread: the host pumps its run
// loop and its X connection while it waits, as a DAW's UI loop would.
//
// A test holds one of these beside a HostedPlugin (or a fake view): Open, act (Click, Drag, Key, ...),
// Snapshot, Close, Open again. Actions take editor units at scale 1 and wait until the X server and
// the plug-in have handled them. Failures come back as false with the reason in error.
#include "platform/vst3sdk/IEditController.h"
#include "platform/vst3sdk/IPlugView.h"
#include "platform/vst3sdk/InterfacePtr.h"
#include "tools/HostApplication.h"
#include "tools/WindowImage.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace corvelhost
{

class XTestInput;

// CorvelV2's editor is 420 x 400 pixels at scale 1: action coordinates are scaled by the view's
// current width over this.
inline constexpr int kEditorWidthAtScale1 = 420;
// Between the two presses of a double click, by the X server's clock: well within the 400 ms in
// which plug-ins take two clicks as one.
inline constexpr std::chrono::milliseconds kDoubleClickGap(50);

// Keys held during a pointer action (bit set).
enum PointerModifier : unsigned
{
  kNoModifier = 0,
  kShift = 1 << 0,
  kControl = 1 << 1,
};

// How the pointer reports its movement: by offsets, as a mouse does, or by positions, as a pen
// tablet, a touch screen, a remote desktop or xdotool do (these do not know where a plug-in has
// warped the pointer meanwhile). Positions come from a device (XTEST's), or from a client that
// warps the pointer there, as Debian's xdotool does for `mousemove`: no device reports those.
enum class PointerMotion
{
  kRelative,
  kAbsolute,
  kWarped,
};

// Whether each step of a movement is handled by the view before the next is made (a slow hand) or
// all steps reach the view together (a fast hand).
enum class MovePace
{
  kStepByStep,
  kAllAtOnce,
};

// A movement in editor units at scale 1.
struct PointerOffset
{
  double dx, dy;
};

struct EditorOpenOptions
{
  // Sent with setContentScaleFactor right after the view is created, before its size is asked
  // (0: not sent).
  float contentScale = 0.0f;
  // The host's window is at least this many pixels wide, and the view's window fills it, as in
  // Ardour, whose plug-in window is at least as wide as its toolbar (438 pixels) and whose XEmbed
  // socket gives the embedded window the socket's size (the view's own size requests do not take
  // effect there). 0: the window has the view's size.
  int minWindowWidth = 0;
  // How the host's window holds the keyboard. Off: the X focus is on the host's window itself,
  // so keys go to the view's window while the pointer is over it, and keys that reach the host's
  // window are passed on to the view's. On: as windows of GTK and Qt, which DAWs are built with:
  // the focus sits in a hidden window of the host's (where the host puts it when the window
  // manager asks with WM_TAKE_FOCUS), Return, Escape and the space bar are the host's shortcuts,
  // and other keys are passed on to the view's window while the view has the host's focus.
  bool toolkitFocus = false;
  // Where the host's window goes on the screen (its top-left corner, in pixels): on one monitor of
  // several, say. By default the top left of the screen.
  int windowX = 0;
  int windowY = 0;
};

class EditorHost
{
public:
  class Observer
  {
  public:
    // After the window took the view's size: on opening and after every resize.
    virtual void OnViewSize(int width, int height) = 0;

  protected:
    ~Observer() = default;
  };

  explicit EditorHost(HostApplication& host);
  ~EditorHost();
  EditorHost(const EditorHost&) = delete;
  EditorHost& operator=(const EditorHost&) = delete;

  void SetObserver(Observer* observer) { mObserver = observer; }

  // Asks the controller for its "editor" view and opens it in a new window.
  bool Open(vst3::IEditController* controller, std::string& error, const EditorOpenOptions& options = {});
  // Opens a view the caller created; takes over the caller's reference to it.
  bool OpenView(vst3::IPlugView* view, std::string& error, const EditorOpenOptions& options = {});
  // setFrame(nullptr), removed(), then the view and the window go. False (after closing all the
  // same) when removed() did not answer kResultTrue. Closing a closed editor does nothing.
  bool Close(std::string& error);
  bool IsOpen() const { return mView.Get() != nullptr; }

  vst3::IPlugView* View() const { return mView.Get(); }
  vst3::IPlugFrame* Frame() { return &mFrame; }
  // References the view holds on the frame (1 when it holds none).
  vst3::uint32 FrameRefCount() const { return mFrame.RefCount(); }
  // The host's window and the view's child window in it (0 when there is none).
  unsigned long WindowId() const { return mWindow; }
  unsigned long ChildWindowId() const { return mChild; }
  // The _XEMBED_INFO the child carried when it was embedded.
  long ChildXEmbedVersion() const { return mChildXEmbedVersion; }
  long ChildXEmbedFlags() const { return mChildXEmbedFlags; }
  // The view's size (the host's window is larger when a minimum width holds it wider).
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int WindowWidth() const { return mWindowWidth; }
  int WindowHeight() const { return mWindowHeight; }

  // A resize made by the host (the user dragging the window's border): checkSizeConstraint, then
  // the window takes the size the view accepted and onSize tells the view.
  bool ResizeTo(int width, int height, std::string& error);
  // setContentScaleFactor on the view; kNoInterface when the view does not take a content scale.
  vst3::tresult SetContentScale(float factor);

  // Waits until the X server has handled every request sent and the view has read what came of it,
  // then for one tick of each of the plug-in's timers (the editor draws on its timer) and for what
  // that tick sent. Nothing here waits for a time: on a loaded machine it only takes longer. False
  // with the reason when the host has waited 10 s (the plug-in's own work not counted).
  bool Settle(std::string& error);
  // Waits for ticks ticks of each of the plug-in's timers (its idle timer ticks every 20 ms), then
  // settles. A view without timers has none to wait for.
  bool Idle(int ticks, std::string& error);

  // Pointer actions at (x, y) in editor units at scale 1; the point must lie inside the editor.
  bool Click(double x, double y, unsigned modifiers, std::string& error);
  // Two clicks at the same point, the second press kDoubleClickGap after the first by the X
  // server's clock (the server delays it, so a busy host cannot stretch the gap).
  bool DoubleClick(double x, double y, unsigned modifiers, std::string& error);
  // Press at (x, y), move by (dx, dy) in ten steps (relative ones, or the positions along the way
  // for absolute motion), each handled by the view before the next, release.
  bool Drag(double x, double y, double dx, double dy, unsigned modifiers, std::string& error,
            PointerMotion motion = PointerMotion::kRelative);
  // |delta| wheel notches; positive turns up (button 4), negative down (button 5).
  bool Wheel(double x, double y, int delta, unsigned modifiers, std::string& error);
  // Moves the pointer to (x, y) and leaves it there.
  bool Hover(double x, double y, unsigned modifiers, std::string& error);
  // The parts of a drag on their own, for gestures that a click or a drag does not make: the left
  // button pressed at (x, y) and held, the pointer moved by (dx, dy) in one step, the button
  // released wherever the pointer is (also after the editor closed: the server still holds it).
  // Modifier keys given to the press stay held until the release.
  bool Press(double x, double y, std::string& error, unsigned modifiers = kNoModifier);
  bool MoveBy(double dx, double dy, std::string& error);
  // Moves the pointer by each offset in turn, by offsets or by positions (the positions follow the
  // device's own path from where the host last put the pointer, whatever the view did with it
  // meanwhile), then settles. The pointer may leave the editor.
  bool MoveAlong(const std::vector<PointerOffset>& path, PointerMotion motion, MovePace pace,
                 std::string& error);
  bool Release(std::string& error);
  // Where the pointer is on the screen now, in pixels.
  bool PointerScreenPosition(int& rootX, int& rootY, std::string& error);
  // Unmaps or maps the host's window, as a DAW does when its window is hidden or shown again (a
  // workspace switch). Neither pumps the run loop: the view's timers do not tick meanwhile.
  bool HideWindow(std::string& error);
  bool ShowWindow(std::string& error);
  // A button (1 left, 2 middle, 3 right) pressed or released wherever the pointer is, without
  // moving it: a second button during a drag, or a click exactly where the user's movements left
  // the pointer.
  bool ButtonHere(unsigned button, bool press, std::string& error);
  // Where the pointer is, in editor units at scale 1 from the editor's top-left corner (outside the
  // editor too), once the view has handled everything sent.
  bool PointerPosition(double& x, double& y, std::string& error);
  // Whether the cursor the server shows for the pointer has a visible pixel (XFIXES), once the view
  // has handled everything sent.
  bool CursorShown(bool& shown, std::string& error);
  // Types the text character by character, or presses the named key when the text is one of
  // Return, Escape, BackSpace, Tab, Delete, Up, Down, Left, Right, Home, End.
  bool Key(const std::string& text, std::string& error);
  // A click in the host's main window, a top-level window of its own beside the editor's
  // (made on first use), where a window manager gives it the keyboard.
  bool ClickHost(std::string& error);
  // A click on the title bar the window manager gives the editor's window: in the host's own part
  // of the editor's top-level window, where the window manager hands the keyboard to the host while
  // the host's toolkit keeps its focus on the view.
  bool ClickHostTitleBar(std::string& error);

  // Keyboard focus, XEmbed's way: the view asks the host for its focus (XEMBED_REQUEST_FOCUS);
  // the host gives it and tells the view (XEMBED_FOCUS_IN) while its own window is active (the X
  // focus is on it, its hidden focus window or the view's window), and tells it when its window is
  // activated or deactivated (XEMBED_WINDOW_ACTIVATE, _DEACTIVATE, with XEMBED_FOCUS_IN, _OUT
  // while the view has its focus).
  bool ViewHasHostFocus() const { return mViewFocused; }
  int FocusRequests() const { return mFocusRequests; }
  // Keys the host kept for itself since the last call (its shortcuts, keys typed in its main
  // window, keys that found no view to go to), by key symbol name: "Return", "space", "a".
  std::vector<std::string> TakeHostKeys();
  // Whether a window manager runs on the display (then every action also waits until the window
  // manager has handled its input).
  bool WindowManagerRuns();

  // The window's pixels as shown (the view's child included).
  bool Snapshot(WindowImage& image, std::string& error);

private:
  // The frame lent to the view. Owned by the host, so its reference count never deletes it.
  class EditorFrame final : public vst3::IPlugFrame
  {
  public:
    explicit EditorFrame(EditorHost& owner) : mOwner(owner) {}
    vst3::uint32 RefCount() const { return mRefCount.load(); }

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 addRef() override { return ++mRefCount; }
    vst3::uint32 release() override { return --mRefCount; }
    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

  private:
    EditorHost& mOwner;
    std::atomic<vst3::uint32> mRefCount{1};
  };

  bool EnsureDisplay(std::string& error);
  bool CreateHostWindow(int width, int height, std::string& error);
  void DestroyHostWindow();
  // setFrame(nullptr) and removed() as far as the view got; returns what removed() answered.
  vst3::tresult Teardown();
  bool FindChild();
  bool IsShown(unsigned long window);
  bool Embed(std::string& error);
  void SendXEmbed(long message, long detail, long data1, long data2, unsigned long time = 0);
  void ResizeWindow(int width, int height);
  // The view's window fills the host's (with a minimum width, as Ardour's socket does).
  void FitChild();
  vst3::tresult OnResizeView(vst3::IPlugView* view, vst3::ViewRect* newSize);
  void ReportSize();
  // Handles the host's own X events; returns how many there were.
  int HandleXEvents();
  void HandleKey(const union _XEvent& event);
  void HandleClientMessage(const union _XEvent& event);
  // The host's window is active while the X focus is on it or on its focus window.
  void UpdateHostActive();
  void SetHostActive(bool active);
  bool EnsureMainWindow(std::string& error);
  void CreateFocusWindow();
  // Waits until the window manager has handled everything the host sent before (a request it
  // answers, as it reads its events in order), each press it holds included; true at once without
  // a window manager.
  bool SyncWithWindowManager(std::string& error);
  // Input made by the server, with the host's count of presses.
  XTestInput Input();
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // The server has handled every request sent and the view has read what came of it.
  bool SyncWithView(std::string& error);

  // The root-window point of an editor point; false with the reason when it lies outside.
  bool ToScreen(double x, double y, int& rootX, int& rootY, std::string& error);
  int ToPixels(double units) const;
  bool BeginPointerAction(double x, double y, unsigned modifiers, std::string& error);
  bool EndPointerAction(unsigned modifiers, std::string& error);
  void HoldModifiers(unsigned modifiers, bool press);
  // One step of the pointer by (dx, dy) screen pixels: an offset, or the device's next position.
  void MovePointer(int dx, int dy, PointerMotion motion);
  // Presses and releases the key of a symbol (with Shift when the symbol needs it); the caller
  // waits for the view.
  bool PressKey(unsigned long symbol);

  HostApplication& mHost;
  EditorFrame mFrame{*this};
  Observer* mObserver = nullptr;
  vst3::InterfacePtr<vst3::IPlugView> mView;
  _XDisplay* mDisplay = nullptr;
  unsigned long mWindow = 0;
  unsigned long mChild = 0;
  long mChildXEmbedVersion = -1;
  long mChildXEmbedFlags = -1;
  bool mFrameSet = false;
  bool mAttached = false;
  int mWidth = 0; // the view's size
  int mHeight = 0;
  int mWindowWidth = 0; // the host's window
  int mWindowHeight = 0;
  int mMinWindowWidth = 0;
  int mWindowX = 0; // where the host's window goes on the screen
  int mWindowY = 0;
  unsigned mHeldModifiers = kNoModifier; // held from a press until its release
  // Where the pointing device last put the pointer (screen pixels): absolute motion goes on from
  // here.
  int mDeviceX = 0;
  int mDeviceY = 0;

  bool mToolkitFocus = false;
  unsigned long mFocusWindow = 0; // the hidden window that keeps the keyboard (toolkitFocus)
  unsigned long mMainWindow = 0;
  unsigned long mWindowManagerProbe = 0; // an unmapped window the window manager answers about
  int mWindowManagerState = -1;          // -1 not looked yet, 0 none, 1 runs
  bool mWindowManagerAnswered = false;
  int mPressesSinceSync = 0;                // button presses made since the window manager last answered
  unsigned long mWindowManagerQuestion = 0; // the serial of the request that asked it last
  bool mHostActive = false;
  bool mViewFocused = false;
  int mFocusRequests = 0;
  std::vector<std::string> mHostKeys;
};

} // namespace corvelhost
