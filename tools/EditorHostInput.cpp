// The editor host's input: pointer and key actions made by the X server (XTEST), at points in editor
// units at scale 1. Each step is handled by the server and read by the view before the next is
// sent, and each action ends once the view has settled: nothing waits for a time.
#include "tools/EditorHost.h"

#include "tools/XTestInput.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace corvelhost
{

namespace
{
constexpr int kDragSteps = 10;

constexpr unsigned kLeftButton = 1;
constexpr unsigned kWheelUpButton = 4;
constexpr unsigned kWheelDownButton = 5;

struct NamedKey
{
  const char* name;
  KeySym symbol;
};
constexpr NamedKey kNamedKeys[] = {
    {"Return", XK_Return}, {"Escape", XK_Escape}, {"BackSpace", XK_BackSpace},
    {"Tab", XK_Tab},       {"Delete", XK_Delete}, {"Up", XK_Up},
    {"Down", XK_Down},     {"Left", XK_Left},     {"Right", XK_Right},
    {"Home", XK_Home},     {"End", XK_End},
};

std::string Number(double value)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%g", value);
  return text;
}

std::string CharacterText(char32_t character)
{
  char text[16];
  std::snprintf(text, sizeof(text), "U+%04X", static_cast<unsigned>(character));
  return text;
}
} // namespace

int EditorHost::ToPixels(double units) const
{
  return static_cast<int>(std::lround(units * mWidth / kEditorWidthAtScale1));
}

bool EditorHost::ToScreen(double x, double y, int& rootX, int& rootY, std::string& error)
{
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  const double heightUnits = static_cast<double>(mHeight) * kEditorWidthAtScale1 / mWidth;
  if (!(x >= 0.0 && x < kEditorWidthAtScale1 && y >= 0.0 && y < heightUnits))
  {
    error = "the point " + Number(x) + "," + Number(y) + " lies outside the editor (" +
            std::to_string(kEditorWidthAtScale1) + " x " + Number(heightUnits) + " at scale 1)";
    return false;
  }
  const int px = std::min(ToPixels(x), mWidth - 1);
  const int py = std::min(ToPixels(y), mHeight - 1);
  ::Window child = 0;
  XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), px, py, &rootX, &rootY, &child);
  return true;
}

void EditorHost::HoldModifiers(unsigned modifiers, bool press)
{
  XTestInput input = Input();
  const KeySym keys[] = {XK_Shift_L, XK_Control_L};
  const unsigned flags[] = {kShift, kControl};
  for (int k = 0; k < 2; ++k)
  {
    const int i = press ? k : 1 - k; // released in the reverse order
    // A keyboard map without the key cannot hold it (keycode 0 would be a fatal X error).
    const unsigned keycode = input.KeyOf(keys[i]);
    if ((modifiers & flags[i]) && keycode != 0) input.Key(keycode, press);
  }
}

bool EditorHost::BeginPointerAction(double x, double y, unsigned modifiers, std::string& error)
{
  int rootX = 0, rootY = 0;
  if (!ToScreen(x, y, rootX, rootY, error)) return false;
  Input().MoveTo(rootX, rootY);
  mDeviceX = rootX;
  mDeviceY = rootY;
  // The view sees the pointer arrive before anything is pressed.
  if (!SyncWithView(error)) return false;
  HoldModifiers(modifiers, true);
  return true;
}

bool EditorHost::EndPointerAction(unsigned modifiers, std::string& error)
{
  HoldModifiers(modifiers, false);
  return Settle(error);
}

bool EditorHost::Click(double x, double y, unsigned modifiers, std::string& error)
{
  if (!BeginPointerAction(x, y, modifiers, error)) return false;
  XTestInput input = Input();
  input.Button(kLeftButton, true);
  input.Button(kLeftButton, false);
  return EndPointerAction(modifiers, error);
}

bool EditorHost::DoubleClick(double x, double y, unsigned modifiers, std::string& error)
{
  if (!BeginPointerAction(x, y, modifiers, error)) return false;
  XTestInput input = Input();
  input.Button(kLeftButton, true);
  input.Button(kLeftButton, false);
  input.Button(kLeftButton, true, static_cast<unsigned long>(kDoubleClickGap.count()));
  input.Button(kLeftButton, false);
  return EndPointerAction(modifiers, error);
}

void EditorHost::MovePointer(int dx, int dy, PointerMotion motion)
{
  XTestInput input = Input();
  if (motion == PointerMotion::kRelative)
  {
    input.MoveBy(dx, dy);
    return;
  }
  // A device that reports positions goes on from its own last position and stops at the screen's
  // edges, whatever the view did with the pointer meanwhile.
  const int screen = DefaultScreen(mDisplay);
  mDeviceX = std::clamp(mDeviceX + dx, 0, DisplayWidth(mDisplay, screen) - 1);
  mDeviceY = std::clamp(mDeviceY + dy, 0, DisplayHeight(mDisplay, screen) - 1);
  if (motion == PointerMotion::kWarped)
    XWarpPointer(mDisplay, None, RootWindow(mDisplay, screen), 0, 0, 0, 0, mDeviceX, mDeviceY);
  else
    input.MoveTo(mDeviceX, mDeviceY);
}

bool EditorHost::Drag(double x, double y, double dx, double dy, unsigned modifiers, std::string& error,
                      PointerMotion motion)
{
  if (!std::isfinite(dx) || !std::isfinite(dy))
  {
    error = "the drag's distance is not a number";
    return false;
  }
  if (!BeginPointerAction(x, y, modifiers, error)) return false;
  XTestInput input = Input();
  input.Button(kLeftButton, true);
  if (!SyncWithView(error)) return false;
  // Steps each handled before the next. Relative steps: a plug-in that puts the pointer back where
  // the drag began (a hidden, locked pointer) still sees the whole distance. Absolute steps: the
  // positions along the line, as a tablet or xdotool gives them.
  const long totalX = ToPixels(dx);
  const long totalY = ToPixels(dy);
  for (long step = 0; step < kDragSteps; ++step)
  {
    const long stepX = totalX * (step + 1) / kDragSteps - totalX * step / kDragSteps;
    const long stepY = totalY * (step + 1) / kDragSteps - totalY * step / kDragSteps;
    if (stepX == 0 && stepY == 0) continue;
    MovePointer(static_cast<int>(stepX), static_cast<int>(stepY), motion);
    if (!SyncWithView(error)) return false;
  }
  input.Button(kLeftButton, false);
  return EndPointerAction(modifiers, error);
}

bool EditorHost::Wheel(double x, double y, int delta, unsigned modifiers, std::string& error)
{
  if (delta == 0)
  {
    error = "a wheel turn needs at least one notch";
    return false;
  }
  if (!BeginPointerAction(x, y, modifiers, error)) return false;
  XTestInput input = Input();
  const unsigned button = delta > 0 ? kWheelUpButton : kWheelDownButton;
  for (int notch = 0; notch < std::abs(delta); ++notch)
  {
    input.Button(button, true);
    input.Button(button, false);
    if (!SyncWithView(error)) return false;
  }
  return EndPointerAction(modifiers, error);
}

bool EditorHost::Hover(double x, double y, unsigned modifiers, std::string& error)
{
  if (!BeginPointerAction(x, y, modifiers, error)) return false;
  return EndPointerAction(modifiers, error);
}

bool EditorHost::PressKey(unsigned long symbol)
{
  XTestInput input = Input();
  unsigned keycode = 0;
  bool shifted = false;
  if (!input.FindKey(symbol, keycode, shifted)) return false;
  const unsigned shift = input.KeyOf(XK_Shift_L);
  if (shifted && shift == 0) return false;
  if (shifted) input.Key(shift, true);
  input.Key(keycode, true);
  input.Key(keycode, false);
  if (shifted) input.Key(shift, false);
  return true;
}

bool EditorHost::Key(const std::string& text, std::string& error)
{
  if (!IsOpen())
  {
    error = "the editor is not open";
    return false;
  }
  if (text.empty())
  {
    error = "there is no text to type";
    return false;
  }
  for (const NamedKey& key : kNamedKeys)
    if (text == key.name)
    {
      if (!PressKey(key.symbol))
      {
        error = "the keyboard map has no " + text + " key";
        return false;
      }
      return Settle(error);
    }

  std::u32string characters;
  if (!DecodeUtf8(text, characters))
  {
    error = "the text to type is not UTF-8";
    return false;
  }
  // Every character is checked before the first is typed, so that nothing is typed by halves.
  XTestInput input = Input();
  for (char32_t character : characters)
  {
    unsigned keycode = 0;
    bool shifted = false;
    if (!input.FindKey(KeySymForCharacter(character), keycode, shifted))
    {
      error = "no key of the keyboard map types " + CharacterText(character);
      return false;
    }
  }
  // Each key is read by the view before the next is typed.
  for (char32_t character : characters)
  {
    PressKey(KeySymForCharacter(character)); // found above
    if (!SyncWithView(error)) return false;
  }
  return Settle(error);
}

} // namespace corvelhost
