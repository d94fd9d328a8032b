#pragma once
// The X side of a knob's drag with the pointer hidden and locked (LockedPointerDrag holds the
// logic): while the lock lasts, the editor's connection takes the devices' raw motion (XInput 2.1
// or later: raw motion then comes whoever holds a grab) and translates it for the dispatch, with
// each device's axis mode; the lock takes the screen's monitors as the server has them (Xinerama,
// which servers that use RandR answer too) and puts the pointer back when the drag asks for it.
//
// Threads: the host's UI thread (that of the window's connection).
#include "platform/graphics/LockedPointerDrag.h"

#include <map>

struct _XDisplay;
union _XEvent;

class X11PointerLock
{
public:
  // The editor's connection and its screen's root window: asks once whether the server sends raw
  // motion.
  void Attach(_XDisplay* display, unsigned long root);
  void Detach() { *this = X11PointerLock(); }

  // The pointer is hidden and locked at (rootX, rootY) on the screen: raw motion is asked for and
  // the monitors are taken. Without a connection (events played by tests), the drag goes by the
  // pointer's changes of position.
  void Lock(int rootX, int rootY);
  // The lock is over: no more raw motion.
  void Unlock();

  // Whether an event of the connection is a raw motion of the lock; if so, raw is its translation.
  bool TakeRawMotion(union _XEvent& event, X11Event& raw);
  // After a batch of events: puts the pointer back when the drag asks for it.
  void WarpIfDue();

  LockedPointerDrag& Drag() { return mDrag; }

private:
  void SelectRawMotion(bool on);
  // Whether a device's axes report positions (asked of the server once a lock).
  bool ReportsPositions(int device);
  std::vector<ScreenArea> Monitors() const;

  _XDisplay* mDisplay = nullptr;
  unsigned long mRoot = 0;
  int mInputOpcode = -1; // XInput's major opcode (-1: no raw motion to be had)
  bool mLocked = false;
  bool mSelected = false; // raw motion is asked for
  std::map<int, bool> mPositionDevices;
  LockedPointerDrag mDrag;
};
