// The editor host's view of the pointer as the user sees it: where it is over the editor and
// whether its cursor shows (a control may hide it while it holds a press).
#include "tools/EditorHost.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace corvelhost
{

bool EditorHost::PointerPosition(double& x, double& y, std::string& error)
{
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  if (!SyncWithView(error)) return false;
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned mask = 0;
  if (!XQueryPointer(mDisplay, mWindow, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask))
  {
    error = "the pointer is on another screen";
    return false;
  }
  const double unitsPerPixel = static_cast<double>(kEditorWidthAtScale1) / mWidth;
  x = windowX * unitsPerPixel;
  y = windowY * unitsPerPixel;
  return true;
}

bool EditorHost::CursorShown(bool& shown, std::string& error)
{
  if (!mDisplay)
  {
    error = "no X display is open";
    return false;
  }
  int eventBase = 0, errorBase = 0;
  if (!XFixesQueryExtension(mDisplay, &eventBase, &errorBase))
  {
    error = "the X server offers no XFIXES extension to read the cursor";
    return false;
  }
  if (IsOpen() && !SyncWithView(error)) return false;
  // The image the server shows for the pointer now: a hidden cursor is one without a single
  // pixel that is not transparent.
  XFixesCursorImage* image = XFixesGetCursorImage(mDisplay);
  if (!image)
  {
    error = "the X server did not give the cursor's image";
    return false;
  }
  shown = false;
  const unsigned long count = static_cast<unsigned long>(image->width) * image->height;
  for (unsigned long i = 0; i < count && !shown; ++i)
    shown = (image->pixels[i] >> 24) != 0;
  XFree(image);
  return true;
}

} // namespace corvelhost
