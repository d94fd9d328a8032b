// The editor window's hold on the keyboard, on a private X server with no window manager: the
// host's top-level window with the editor's window in it, and another application's window. The
// host's side of each case is played on a connection of its own, as a host runs one.
#include "platform/graphics/X11ErrorTrap.h"
#include "platform/graphics/X11EventTranslation.h"
#include "platform/graphics/X11KeyboardFocus.h"
#include "tests/support/XvfbDisplay.h"

// Before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace
{
class X11KeyboardFocusTest : public testing::Test
{
protected:
  void SetUp() override
  {
    std::string error;
    ASSERT_FALSE(corveltest::EnsureXvfbDisplay(&error).empty()) << error;
    mHost = XOpenDisplay(nullptr);
    mEditor = XOpenDisplay(nullptr);
    ASSERT_TRUE(mHost && mEditor);
    X11ErrorTrap::Register(mEditor);
    const Window root = DefaultRootWindow(mHost);
    XSetWindowAttributes attributes{};
    attributes.event_mask = FocusChangeMask | KeyPressMask;
    mHostWindow = XCreateWindow(mHost, root, 0, 0, 300, 200, 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWEventMask, &attributes);
    mOtherApplication = XCreateWindow(mHost, root, 400, 0, 100, 100, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWEventMask, &attributes);
    XMapWindow(mHost, mHostWindow);
    XMapWindow(mHost, mOtherApplication);
    XSync(mHost, False);
    attributes.event_mask = FocusChangeMask | PropertyChangeMask;
    mEditorWindow = XCreateWindow(mEditor, mHostWindow, 10, 10, 100, 100, 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWEventMask, &attributes);
    XMapWindow(mEditor, mEditorWindow);
    XSync(mEditor, False);
    XSetInputFocus(mHost, mHostWindow, RevertToParent, CurrentTime);
    XSync(mHost, False);
    mFocus.Attach(mEditor, mEditorWindow, mHostWindow);
  }
  void TearDown() override
  {
    if (mEditor)
    {
      mFocus.Detach(0);
      X11ErrorTrap::Unregister(mEditor);
      XCloseDisplay(mEditor);
    }
    if (mHost) XCloseDisplay(mHost);
  }

  Window FocusWindow()
  {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(mHost, &focus, &revert);
    return focus;
  }
  // A server time now, as the time of an event a click would carry.
  Time ServerTime()
  {
    XSelectInput(mHost, mOtherApplication, FocusChangeMask | KeyPressMask | PropertyChangeMask);
    XChangeProperty(mHost, mOtherApplication, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(mHost, mOtherApplication, PropertyChangeMask, &event);
    return event.xproperty.time;
  }
  // Reads the editor's events as its window does; true when one of them lost it the keyboard.
  bool ObserveEditorEvents()
  {
    XSync(mEditor, False);
    bool lost = false;
    while (XPending(mEditor) > 0)
    {
      XEvent event;
      XNextEvent(mEditor, &event);
      lost = mFocus.Observe(TranslateEvent(event)) || lost;
    }
    return lost;
  }
  // An XEmbed message from the embedder to the editor's window.
  void SendXEmbed(long message)
  {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = mEditorWindow;
    event.xclient.message_type = XInternAtom(mHost, "_XEMBED", False);
    event.xclient.format = 32;
    event.xclient.data.l[1] = message;
    XSendEvent(mHost, mEditorWindow, False, NoEventMask, &event);
    XSync(mHost, False);
  }
  static constexpr long kFocusIn = 4;
  static constexpr long kFocusOut = 5;

  // The host's client messages of one type (message_type), in order.
  std::vector<XClientMessageEvent> HostMessages(const char* type)
  {
    XSync(mEditor, False);
    XSync(mHost, False);
    std::vector<XClientMessageEvent> messages;
    XEvent event;
    while (XCheckTypedEvent(mHost, ClientMessage, &event))
      if (event.xclient.message_type == XInternAtom(mHost, type, False)) messages.push_back(event.xclient);
    return messages;
  }

  Display* mHost = nullptr;
  Display* mEditor = nullptr;
  Window mHostWindow = 0;
  Window mOtherApplication = 0;
  Window mEditorWindow = 0;
  X11KeyboardFocus mFocus;
};
} // namespace

TEST_F(X11KeyboardFocusTest, TakesTheKeyboardAndGivesItBackToWhereItWas)
{
  mFocus.Take(ServerTime());
  EXPECT_EQ(FocusWindow(), mEditorWindow);
  EXPECT_TRUE(mFocus.Holds());
  EXPECT_TRUE(mFocus.HasKeyboard());
  EXPECT_FALSE(ObserveEditorEvents());
  mFocus.GiveBack(ServerTime());
  EXPECT_EQ(FocusWindow(), mHostWindow);
  EXPECT_FALSE(mFocus.Holds());
  // Giving back is no loss to report: nothing needed the keys any more.
  ObserveEditorEvents();
  EXPECT_FALSE(mFocus.HasKeyboard());
}

TEST_F(X11KeyboardFocusTest, TheHostsFocusChangeForTheSameClickCannotUndoTheTake)
{
  // The click's time: the window manager and the host's toolkit stamp their focus changes for the
  // click with it, and theirs may reach the server after the editor's.
  const Time click = ServerTime();
  mFocus.Take(click);
  XSetInputFocus(mHost, mHostWindow, RevertToParent, click);
  XSync(mHost, False);
  EXPECT_EQ(FocusWindow(), mEditorWindow);
  EXPECT_FALSE(ObserveEditorEvents());
  EXPECT_TRUE(mFocus.Holds());
  // A later click of the user's in another window takes it, and the editor hears of the loss.
  XSetInputFocus(mHost, mOtherApplication, RevertToParent, ServerTime());
  XSync(mHost, False);
  EXPECT_TRUE(ObserveEditorEvents());
  EXPECT_FALSE(mFocus.Holds());
  EXPECT_FALSE(mFocus.HasKeyboard());
  // Nothing to give back: the other window keeps it.
  mFocus.GiveBack(ServerTime());
  EXPECT_EQ(FocusWindow(), mOtherApplication);
}

TEST_F(X11KeyboardFocusTest, NeverTakesTheKeyboardFromAnotherTopLevelWindow)
{
  XSetInputFocus(mHost, mOtherApplication, RevertToParent, CurrentTime);
  XSync(mHost, False);
  mFocus.Take(ServerTime());
  EXPECT_EQ(FocusWindow(), mOtherApplication);
  EXPECT_FALSE(mFocus.Holds());
}

TEST_F(X11KeyboardFocusTest, WhatOpensByItselfTakesTheKeyboardOnlyWhenTheUserHasNotMovedOn)
{
  // A box that shows when an answer arrives: as of the user's last input in the editor.
  mFocus.TakeAsOf(CurrentTime); // no input yet: nothing
  EXPECT_EQ(FocusWindow(), mHostWindow);
  const Time lastInput = ServerTime();
  Time moved = ServerTime();
  while (moved == lastInput)
    moved = ServerTime();
  XSetInputFocus(mHost, mHostWindow, RevertToParent, moved); // the user clicked in the host since
  XSync(mHost, False);
  mFocus.TakeAsOf(lastInput);
  EXPECT_EQ(FocusWindow(), mHostWindow);
  EXPECT_FALSE(mFocus.Holds());
  mFocus.TakeAsOf(ServerTime());
  EXPECT_EQ(FocusWindow(), mEditorWindow);
  EXPECT_TRUE(mFocus.Holds());
}

TEST_F(X11KeyboardFocusTest, FocusEventsFromBeforeTheTakeAreOld)
{
  // The editor had the focus, lost it to the host's window, and takes it again before it has
  // read the news: the loss is out of date when it is read.
  mFocus.Take(ServerTime());
  ObserveEditorEvents();
  XSetInputFocus(mHost, mHostWindow, RevertToParent, ServerTime());
  XSync(mHost, False);
  mFocus.Take(ServerTime());
  EXPECT_FALSE(ObserveEditorEvents());
  EXPECT_TRUE(mFocus.Holds());
  EXPECT_EQ(FocusWindow(), mEditorWindow);
}

TEST_F(X11KeyboardFocusTest, AsksTheEmbedderAndTheHostsToolkitTheirWay)
{
  // The embedder announces itself; the take asks it for its focus, stamped with the click's time.
  XEvent notify{};
  notify.xclient.type = ClientMessage;
  notify.xclient.window = mEditorWindow;
  notify.xclient.message_type = XInternAtom(mHost, "_XEMBED", False);
  notify.xclient.format = 32;
  notify.xclient.data.l[1] = 0; // XEMBED_EMBEDDED_NOTIFY
  notify.xclient.data.l[3] = static_cast<long>(mHostWindow);
  XSendEvent(mHost, mEditorWindow, False, NoEventMask, &notify);
  XSync(mHost, False);
  ObserveEditorEvents();
  // The host's top-level window keeps its focus in a window of its own, where it puts it when
  // asked with WM_TAKE_FOCUS.
  Atom takeFocus = XInternAtom(mHost, "WM_TAKE_FOCUS", False);
  XSetWMProtocols(mHost, mHostWindow, &takeFocus, 1);
  XSync(mHost, False);

  const Time click = ServerTime();
  mFocus.Take(click);
  const std::vector<XClientMessageEvent> requests = HostMessages("_XEMBED");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].data.l[1], 3); // XEMBED_REQUEST_FOCUS
  EXPECT_EQ(static_cast<Time>(requests[0].data.l[0]), click);

  // Back on the host's top-level window itself, the keys would go to whatever is under the
  // pointer: its toolkit is asked to take the focus, no earlier than the take.
  mFocus.GiveBack(click);
  EXPECT_EQ(FocusWindow(), mHostWindow);
  const std::vector<XClientMessageEvent> asks = HostMessages("WM_PROTOCOLS");
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(static_cast<Atom>(asks[0].data.l[0]), takeFocus);
  EXPECT_GT(static_cast<Time>(asks[0].data.l[1]), click);
}

TEST_F(X11KeyboardFocusTest, TheEmbeddersFocusCountsWhileTheWindowHoldsNoneOfItsOwn)
{
  const auto send = [&](long message) { SendXEmbed(message); };
  // Keys passed on by the embedder: losing its focus is losing the keyboard.
  send(kFocusIn);
  EXPECT_FALSE(ObserveEditorEvents());
  EXPECT_TRUE(mFocus.HasKeyboard());
  send(kFocusOut);
  EXPECT_TRUE(ObserveEditorEvents());
  // While the window holds the X focus, the embedder's toolkit sees its own window lose it and
  // says so: the window still has the keys.
  send(kFocusIn);
  ObserveEditorEvents();
  mFocus.Take(ServerTime());
  send(kFocusOut);
  EXPECT_FALSE(ObserveEditorEvents());
  EXPECT_TRUE(mFocus.HasKeyboard());
}

TEST_F(X11KeyboardFocusTest, TheTakenFocusGoingBackToTheHostLosesTheKeyboardWhateverTheEmbedderSays)
{
  // A click in the host's own part of its window (a toolbar, the title bar) in a toolkit host: the
  // X focus goes back to the host's window while the embedding widget keeps the toolkit's focus
  // (no XEMBED_FOCUS_OUT comes), and the host's shortcuts have the keys before it passes any on.
  SendXEmbed(kFocusIn);
  ObserveEditorEvents();
  mFocus.Take(ServerTime());
  EXPECT_FALSE(ObserveEditorEvents());
  ASSERT_TRUE(mFocus.Holds());
  XSetInputFocus(mHost, mHostWindow, RevertToParent, ServerTime());
  XSync(mHost, False);
  EXPECT_TRUE(ObserveEditorEvents());
  EXPECT_FALSE(mFocus.Holds());
}

TEST_F(X11KeyboardFocusTest, WhereKeysGoToTheWindowUnderThePointerTakesThemOnlyWhileThePointerIsInTheEditor)
{
  // No window manager, or one that focuses under the pointer: the user types into whatever
  // window the pointer is in. A box that opens by itself leaves the keys where they go.
  XSetInputFocus(mHost, PointerRoot, RevertToPointerRoot, CurrentTime);
  XWarpPointer(mHost, None, mOtherApplication, 0, 0, 0, 0, 50, 50);
  XSync(mHost, False);
  EXPECT_FALSE(mFocus.FocusInOwnTopLevel());
  mFocus.TakeAsOf(ServerTime());
  EXPECT_EQ(FocusWindow(), static_cast<Window>(PointerRoot));
  EXPECT_FALSE(mFocus.Holds());

  // The pointer in the host's window, over the editor: the keys are the editor's to take.
  XWarpPointer(mHost, None, mEditorWindow, 0, 0, 0, 0, 20, 20);
  XSync(mHost, False);
  EXPECT_TRUE(mFocus.FocusInOwnTopLevel());
  mFocus.TakeAsOf(ServerTime());
  EXPECT_EQ(FocusWindow(), mEditorWindow);
  EXPECT_TRUE(mFocus.Holds());
}

TEST_F(X11KeyboardFocusTest, ATimeAheadOfTheServersClockCostsAFewRoundTripsAtMost)
{
  // A host that passes keys on with XSendEvent may write any time into them: waiting for the
  // server's clock to pass it would freeze the host (seconds over a remote connection). The take
  // gives up after a few round trips and stamps the focus with the server's own time.
  const unsigned long before = NextRequest(mEditor);
  mFocus.Take(ServerTime() + 3600 * 1000);
  EXPECT_LE(NextRequest(mEditor) - before, 60u);
  EXPECT_EQ(FocusWindow(), mEditorWindow);
  EXPECT_TRUE(mFocus.Holds());
}
