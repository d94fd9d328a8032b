#pragma once
// Mixin of the plug-in class that holds one message box waiting to be shown by the idle handler.
#include <string>

class ICMessageBox
{
public:
  // Main thread: the box the idle handler shows at its next step with an open editor (a box queued
  // before it was shown replaces it).
  void QueueMessageBox(const char* text, const char* title)
  {
    mMsgText = text ? text : "";
    mMsgTitle = title ? title : "";
    mMsgPending = true;
  }

protected:
  std::string mMsgText;
  std::string mMsgTitle;
  bool mMsgPending = false; // main thread only
};
