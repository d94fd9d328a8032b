#pragma once
// Mixin of the plug-in class that holds one message box waiting to be shown by the idle handler.
#include <string>

class ICMessageBox
{
protected:
  std::string mMsgText;
  std::string mMsgTitle;
  bool mMsgPending = false; // main thread only
};
