#pragma once
// A small editor view that behaves as a Linux plug-in view does, for testing the host's side: in
// attached() it opens its own X connection, creates a child window in the host's window with
// _XEMBED_INFO, paints it a known colour with a marker square, and registers its connection with the
// run loop it gets from the frame. It records the calls it gets and the X events that reach its
// window, and asks the frame for new sizes. It is owned by the test (its reference count only counts).
#include "platform/vst3sdk/IPlugView.h"
#include "platform/vst3sdk/IRunLoop.h"
#include "platform/vst3sdk/InterfacePtr.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace corveltest
{

struct FakeViewBehaviour
{
  bool supportsX11 = true;
  bool refusesAttach = false;
  bool makesWindow = true;
  bool setsXEmbedInfo = true;
  // Puts the pointer back where a press happened after each motion while the button is down, as
  // a knob with a hidden, locked pointer does.
  bool holdsPointerDuringDrag = false;
  bool resizable = true;
  vst3::tresult removedResult = vst3::kResultTrue;
};

class FakePlugView final : public vst3::IPlugView,
                           public vst3::IPlugViewContentScaleSupport,
                           public vst3::IEventHandler
{
public:
  static constexpr int kBaseWidth = 420;
  static constexpr int kBaseHeight = 400;
  static constexpr unsigned long kBackground = 0x3366CC;
  static constexpr unsigned long kMarker = 0xE03020;
  // The marker square, in editor units at scale 1.
  static constexpr int kMarkerX = 20, kMarkerY = 30, kMarkerSize = 10;

  using Behaviour = FakeViewBehaviour;

  struct Event
  {
    int type;
    int x;
    int y;
    unsigned button;
    unsigned state;
    KeySym key;
    bool synthetic;
    Time time;
  };

  explicit FakePlugView(Behaviour behaviour = {}) : mBehaviour(behaviour) {}
  ~FakePlugView() { Teardown(); }

  // Recorded: "setFrame", "setFrame(null)", "attached", "removed", "onSize WxH", "onSize WxH in
  // resizeView", "scale F".
  std::vector<std::string> calls;
  std::vector<Event> events;
  std::vector<long> xembedMessages; // XEmbed message numbers, in order
  long embedderWindow = 0;          // from XEMBED_EMBEDDED_NOTIFY
  bool hadRunLoop = false;
  // Pointer travel seen while the pointer was held at the press point.
  int heldTravelX = 0, heldTravelY = 0;

  vst3::uint32 RefCount() const { return mRefs.load(); }
  Window Child() const { return mChild; }
  int Width() const { return mSize.getWidth(); }
  int Height() const { return mSize.getHeight(); }

  std::vector<Event> EventsOfType(int type) const
  {
    std::vector<Event> found;
    for (const Event& event : events)
      if (event.type == type) found.push_back(event);
    return found;
  }

  // Puts the X focus on the view's window, as a view does while it needs the keys.
  void TakeXFocus()
  {
    XSetInputFocus(mDisplay, mChild, RevertToParent, CurrentTime);
    XSync(mDisplay, False);
  }
  // An XEmbed message to the embedder (XEMBED_REQUEST_FOCUS is 3).
  void SendToEmbedder(long message)
  {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(embedderWindow);
    event.xclient.message_type = XInternAtom(mDisplay, "_XEMBED", False);
    event.xclient.format = 32;
    event.xclient.data.l[1] = message;
    XSendEvent(mDisplay, static_cast<Window>(embedderWindow), False, NoEventMask, &event);
    XSync(mDisplay, False);
  }

  // Asks the host for a new size, as a view does when its content is rescaled from inside.
  vst3::tresult RequestResize(int width, int height)
  {
    if (!mFrame) return vst3::kNotInitialized;
    vst3::ViewRect rect{0, 0, width, height};
    mInResizeView = true;
    const vst3::tresult result = mFrame->resizeView(this, &rect);
    mInResizeView = false;
    return result;
  }
  vst3::IPlugFrame* FrameSeen() const { return mFrame; }

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override
  {
    if (vst3::IidEquals(iid, vst3::FUnknown::kIid) || vst3::IidEquals(iid, vst3::IPlugView::kIid))
      *obj = static_cast<vst3::IPlugView*>(this);
    else if (vst3::IidEquals(iid, vst3::IPlugViewContentScaleSupport::kIid))
      *obj = static_cast<vst3::IPlugViewContentScaleSupport*>(this);
    else
    {
      *obj = nullptr;
      return vst3::kNoInterface;
    }
    addRef();
    return vst3::kResultOk;
  }
  vst3::uint32 addRef() override { return ++mRefs; }
  vst3::uint32 release() override { return --mRefs; }

  vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override
  {
    return mBehaviour.supportsX11 && std::strcmp(type, vst3::kPlatformTypeX11EmbedWindowID) == 0
               ? vst3::kResultTrue
               : vst3::kResultFalse;
  }

  vst3::tresult attached(void* parent, vst3::FIDString) override
  {
    calls.push_back("attached");
    if (mBehaviour.refusesAttach) return vst3::kResultFalse;
    mDisplay = XOpenDisplay(nullptr);
    if (!mDisplay) return vst3::kInternalError;
    if (mBehaviour.makesWindow)
    {
      XSetWindowAttributes attributes{};
      attributes.background_pixel = kBackground;
      attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                              KeyReleaseMask | ExposureMask;
      mChild = XCreateWindow(mDisplay, reinterpret_cast<Window>(parent), 0, 0, Width(), Height(), 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
      if (mBehaviour.setsXEmbedInfo)
      {
        const Atom info = XInternAtom(mDisplay, "_XEMBED_INFO", False);
        const long values[2] = {0, 1}; // version 0, flags: XEMBED_MAPPED
        XChangeProperty(mDisplay, mChild, info, info, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values), 2);
      }
      mGc = XCreateGC(mDisplay, mChild, 0, nullptr);
    }
    XSync(mDisplay, False);
    if (mFrame) mRunLoop = vst3::InterfacePtr<vst3::IRunLoop>::Query(mFrame);
    hadRunLoop = static_cast<bool>(mRunLoop);
    if (mRunLoop) mRunLoop->registerEventHandler(this, ConnectionNumber(mDisplay));
    return vst3::kResultTrue;
  }

  vst3::tresult removed() override
  {
    calls.push_back("removed");
    Teardown();
    return mBehaviour.removedResult;
  }

  vst3::tresult onWheel(float) override { return vst3::kResultFalse; }
  vst3::tresult onKeyDown(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
  vst3::tresult onKeyUp(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }

  vst3::tresult getSize(vst3::ViewRect* size) override
  {
    *size = mSize;
    return vst3::kResultTrue;
  }

  vst3::tresult onSize(vst3::ViewRect* newSize) override
  {
    calls.push_back("onSize " + std::to_string(newSize->getWidth()) + "x" + std::to_string(newSize->getHeight()) +
                    (mInResizeView ? " in resizeView" : ""));
    mSize = {0, 0, newSize->getWidth(), newSize->getHeight()};
    if (mChild)
    {
      XResizeWindow(mDisplay, mChild, Width(), Height());
      XFlush(mDisplay);
    }
    return vst3::kResultTrue;
  }

  vst3::tresult onFocus(vst3::TBool) override { return vst3::kResultTrue; }

  vst3::tresult setFrame(vst3::IPlugFrame* frame) override
  {
    calls.push_back(frame ? "setFrame" : "setFrame(null)");
    if (frame) frame->addRef();
    if (mFrame) mFrame->release();
    mFrame = frame;
    return vst3::kResultTrue;
  }

  vst3::tresult canResize() override { return mBehaviour.resizable ? vst3::kResultTrue : vst3::kResultFalse; }

  // Keeps the editor's aspect: the height follows the width.
  vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override
  {
    rect->right = rect->left + std::max(rect->getWidth(), kBaseWidth / 2);
    rect->bottom = rect->top + rect->getWidth() * kBaseHeight / kBaseWidth;
    return vst3::kResultTrue;
  }

  vst3::tresult setContentScaleFactor(float factor) override
  {
    calls.push_back("scale " + std::to_string(factor).substr(0, 4));
    const int width = static_cast<int>(kBaseWidth * factor + 0.5f);
    const int height = static_cast<int>(kBaseHeight * factor + 0.5f);
    // Before the frame exists the next getSize already reports the scaled size.
    if (!mFrame)
      mSize = {0, 0, width, height};
    else
      RequestResize(width, height);
    return vst3::kResultTrue;
  }

  void onFDIsSet(vst3::FileDescriptor) override
  {
    while (mDisplay && XPending(mDisplay) > 0)
    {
      XEvent event;
      XNextEvent(mDisplay, &event);
      Handle(event);
    }
  }

private:
  void Handle(XEvent& event)
  {
    switch (event.type)
    {
    case ButtonPress:
    case ButtonRelease:
      events.push_back({event.type, event.xbutton.x, event.xbutton.y, event.xbutton.button, event.xbutton.state, 0,
                        event.xbutton.send_event != 0, event.xbutton.time});
      if (event.type == ButtonPress && event.xbutton.button == Button1)
        mPressX = event.xbutton.x, mPressY = event.xbutton.y, mHolding = mBehaviour.holdsPointerDuringDrag;
      if (event.type == ButtonRelease && event.xbutton.button == Button1) mHolding = false;
      break;
    case MotionNotify:
      events.push_back({event.type, event.xmotion.x, event.xmotion.y, 0, event.xmotion.state, 0,
                        event.xmotion.send_event != 0, event.xmotion.time});
      if (mHolding && (event.xmotion.x != mPressX || event.xmotion.y != mPressY))
      {
        heldTravelX += event.xmotion.x - mPressX;
        heldTravelY += event.xmotion.y - mPressY;
        XWarpPointer(mDisplay, None, mChild, 0, 0, 0, 0, mPressX, mPressY);
        XFlush(mDisplay);
      }
      break;
    case KeyPress:
    case KeyRelease:
    {
      char text[8];
      KeySym key = 0;
      XLookupString(&event.xkey, text, sizeof(text), &key, nullptr);
      events.push_back({event.type, event.xkey.x, event.xkey.y, 0, event.xkey.state, key,
                        event.xkey.send_event != 0, event.xkey.time});
      break;
    }
    case Expose:
      if (event.xexpose.count == 0)
      {
        const double scale = static_cast<double>(Width()) / kBaseWidth;
        XSetForeground(mDisplay, mGc, kMarker);
        XFillRectangle(mDisplay, mChild, mGc, static_cast<int>(kMarkerX * scale), static_cast<int>(kMarkerY * scale),
                       static_cast<unsigned>(kMarkerSize * scale), static_cast<unsigned>(kMarkerSize * scale));
        XFlush(mDisplay);
      }
      break;
    case ClientMessage:
      if (event.xclient.message_type == XInternAtom(mDisplay, "_XEMBED", False))
      {
        xembedMessages.push_back(event.xclient.data.l[1]);
        if (event.xclient.data.l[1] == 0) embedderWindow = event.xclient.data.l[3];
      }
      break;
    default:
      break;
    }
  }

  void Teardown()
  {
    if (mRunLoop) mRunLoop->unregisterEventHandler(this);
    mRunLoop.Reset();
    if (mDisplay)
    {
      if (mGc) XFreeGC(mDisplay, mGc);
      if (mChild) XDestroyWindow(mDisplay, mChild);
      XCloseDisplay(mDisplay);
    }
    mGc = nullptr;
    mChild = 0;
    mDisplay = nullptr;
  }

  Behaviour mBehaviour;
  std::atomic<vst3::uint32> mRefs{1};
  vst3::IPlugFrame* mFrame = nullptr;
  vst3::InterfacePtr<vst3::IRunLoop> mRunLoop;
  vst3::ViewRect mSize{0, 0, kBaseWidth, kBaseHeight};
  Display* mDisplay = nullptr;
  Window mChild = 0;
  GC mGc = nullptr;
  bool mInResizeView = false;
  bool mHolding = false;
  int mPressX = 0, mPressY = 0;
};

} // namespace corveltest
