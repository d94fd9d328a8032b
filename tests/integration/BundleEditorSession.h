#pragma once
// The built bundle's editor as a Linux DAW drives it, for the tests through the bundle: the bundle
// loaded and an instance initialised (with a private data folder), its "editor" view opened in a
// window of this process's private X server, input made by the server, the host's transcript of
// edits and view sizes, and snapshots read back from the server.
//
// Points are editor units at scale 1, as on the editor's picture (420 x 400). Menus are driven by
// keys: the first Down highlights the first item that can be chosen.
#include "tests/support/TempDataHome.h"
#include "tests/support/XvfbDisplay.h"
#include "tools/EditorHost.h"
#include "tools/EditorTranscript.h"
#include "tools/HostedPlugin.h"
#include "tools/WindowImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace bundleeditor
{

// The plug-in menu's items that can be chosen, by the number of Down presses that reach them.
enum PluginMenuItem
{
  kMenuAbout = 2,
  kMenuManual = 3,
  kMenuChangelog = 4,
  kMenuCheckForUpdate = 5,
  kMenuAutomaticCheck = 6,
  kMenuDataFolder = 7,
  kMenuTooltips = 8,
  kMenuResetScale = 9,
  kMenuMinScale = 10,
  kMenuFixedScale = 11,
  kMenuSaveToDefault = 12,
};

// Points on the editor's picture.
struct Point
{
  double x, y;
};
inline constexpr Point kPluginMenuButton{19, 19};
inline constexpr Point kQualitySelector{45, 70};
inline constexpr Point kCenterFrequency{116, 70};
inline constexpr Point kSlopeKnob{210, 258};
inline constexpr Point kFilterModeButton{45, 380};
inline constexpr Point kUpdateIcon{412, 14};
inline constexpr Point kBarePanel{240, 394}; // the background: no tooltip, no hover frame

// One plug-in instance with an editor host; Open() and Close() may repeat.
class BundleEditorSession
{
public:
  BundleEditorSession()
  {
    std::string error;
    mPlugin = corvelhost::HostedPlugin::Load(CORVEL_BUNDLE_PATH, "corvel-host", error);
    EXPECT_NE(mPlugin, nullptr) << error;
    if (!mPlugin) return;
    mEditor = std::make_unique<corvelhost::EditorHost>(mPlugin->Host());
    mTranscript = std::make_unique<corvelhost::EditorTranscript>(Controller(), mPlugin->Handler(), *mEditor);
  }
  ~BundleEditorSession()
  {
    std::string ignored;
    if (mEditor) mEditor->Close(ignored);
  }

  bool Loaded() const { return mPlugin != nullptr; }
  vst3::IEditController* Controller() const { return mPlugin->Instance().Controller(); }
  vst3::IAudioProcessor* Processor() const { return mPlugin->Instance().Processor(); }
  corvelhost::EditorHost& Editor() { return *mEditor; }
  corvelhost::HostedPlugin& Plugin() { return *mPlugin; }

  // A parameter set as the host's own controls set it (plain value), before or while the view is open.
  void Set(vst3::ParamID id, double plain)
  {
    Controller()->setParamNormalized(id, Controller()->plainParamToNormalized(id, plain));
  }
  double Get(vst3::ParamID id) const
  {
    return Controller()->normalizedParamToPlain(id, Controller()->getParamNormalized(id));
  }

  void Open(const corvelhost::EditorOpenOptions& options = {})
  {
    std::string error;
    ASSERT_TRUE(mEditor->Open(Controller(), error, options)) << error;
  }
  void Close()
  {
    std::string error;
    EXPECT_TRUE(mEditor->Close(error)) << error;
  }
  corvelhost::WindowImage Snapshot()
  {
    corvelhost::WindowImage image;
    std::string error;
    EXPECT_TRUE(mEditor->Snapshot(image, error)) << error;
    return image;
  }

  // A snapshot with the pointer resting on the bare panel, where no hover frame or tooltip shows.
  corvelhost::WindowImage QuietSnapshot()
  {
    Hover(kBarePanel);
    return Snapshot();
  }

  void Click(Point p, unsigned modifiers = corvelhost::kNoModifier)
  {
    std::string error;
    ASSERT_TRUE(mEditor->Click(p.x, p.y, modifiers, error)) << error;
  }
  void DoubleClick(Point p)
  {
    std::string error;
    ASSERT_TRUE(mEditor->DoubleClick(p.x, p.y, corvelhost::kNoModifier, error)) << error;
  }
  void Drag(Point p, double dx, double dy, unsigned modifiers = corvelhost::kNoModifier)
  {
    std::string error;
    ASSERT_TRUE(mEditor->Drag(p.x, p.y, dx, dy, modifiers, error)) << error;
  }
  void Wheel(Point p, int delta)
  {
    std::string error;
    ASSERT_TRUE(mEditor->Wheel(p.x, p.y, delta, corvelhost::kNoModifier, error)) << error;
  }
  void Hover(Point p)
  {
    std::string error;
    ASSERT_TRUE(mEditor->Hover(p.x, p.y, corvelhost::kNoModifier, error)) << error;
  }
  void Key(const std::string& text)
  {
    std::string error;
    ASSERT_TRUE(mEditor->Key(text, error)) << error;
  }
  // A click in the host's own main window, beside the editor.
  void ClickHost()
  {
    std::string error;
    ASSERT_TRUE(mEditor->ClickHost(error)) << error;
  }
  // A click on the title bar of the editor's own top-level window.
  void ClickHostTitleBar()
  {
    std::string error;
    ASSERT_TRUE(mEditor->ClickHostTitleBar(error)) << error;
  }
  // Ticks of the plug-in's timers, counted: the idle timer ticks every 20 ms when it can.
  void Idle(int ticks)
  {
    std::string error;
    ASSERT_TRUE(mEditor->Idle(ticks, error)) << error;
  }
  // Idle ticks until done() holds; false when it did not within the timeout.
  template <class Done> bool IdleUntil(Done done, std::chrono::milliseconds timeout)
  {
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::string error;
    while (!done())
    {
      if (std::chrono::steady_clock::now() >= end) return false;
      if (!mEditor->Idle(1, error))
      {
        ADD_FAILURE() << error;
        return false;
      }
    }
    return true;
  }

  // Opens the plug-in menu and chooses an item (and, in its submenu, the entry that many Down
  // presses away from the first).
  void ChooseFromPluginMenu(PluginMenuItem item, int submenuDowns = -1)
  {
    Click(kPluginMenuButton);
    for (int i = 0; i < item; ++i)
      Key("Down");
    if (submenuDowns >= 0)
    {
      Key("Right"); // opens the submenu at its first entry
      for (int i = 0; i < submenuDowns; ++i)
        Key("Down");
    }
    Key("Return");
  }

  // The transcript's lines since the last call.
  std::vector<std::string> TakeLines() { return mTranscript->TakeLines(); }
  // The edit lines of one parameter among lines.
  static std::vector<std::string> Edits(const std::vector<std::string>& lines, const std::string& name)
  {
    std::vector<std::string> edits;
    const std::string prefix = "edit \"" + name + "\" = ";
    for (const std::string& line : lines)
      if (line.rfind(prefix, 0) == 0) edits.push_back(line.substr(prefix.size()));
    return edits;
  }

private:
  std::unique_ptr<corvelhost::HostedPlugin> mPlugin;
  std::unique_ptr<corvelhost::EditorHost> mEditor;
  std::unique_ptr<corvelhost::EditorTranscript> mTranscript;
};

// The pixel of an image at a point of the editor's picture (scaled by the image's width).
inline uint32_t PixelAt(const corvelhost::WindowImage& image, Point p)
{
  const double s = image.width / 420.0;
  return image.At(static_cast<int>(p.x * s), static_cast<int>(p.y * s));
}

// The mean brightness (0..255) of a rectangle of the picture.
inline double Brightness(const corvelhost::WindowImage& image, double l, double t, double r, double b)
{
  const double s = image.width / 420.0;
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(t * s); y < static_cast<int>(b * s); ++y)
    for (int x = static_cast<int>(l * s); x < static_cast<int>(r * s); ++x)
    {
      const uint32_t p = image.At(x, y);
      sum += (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3.0;
      ++n;
    }
  return n ? sum / n : 0.0;
}

// How many pixels of a rectangle of the picture differ between two images of the same size.
inline int DifferingPixels(const corvelhost::WindowImage& a, const corvelhost::WindowImage& b, double l,
                           double t, double r, double bottom)
{
  const double s = a.width / 420.0;
  int n = 0;
  for (int y = static_cast<int>(t * s); y < static_cast<int>(bottom * s); ++y)
    for (int x = static_cast<int>(l * s); x < static_cast<int>(r * s); ++x)
      n += a.At(x, y) != b.At(x, y);
  return n;
}

// Each test of the editor through the bundle: a private X server and data folder.
class BundleEditorTest : public testing::Test
{
protected:
  // The private X server the editor opens on (its display name, "" with the reason in error):
  // this process's Xvfb, unless a program's tests need another.
  virtual std::string EnsureDisplay(std::string& error) { return corveltest::EnsureXvfbDisplay(&error); }

  void SetUp() override
  {
    std::string error;
    ASSERT_FALSE(EnsureDisplay(error).empty()) << error;
    mSession = std::make_unique<BundleEditorSession>();
    ASSERT_TRUE(mSession->Loaded());
  }
  void TearDown() override { mSession.reset(); }

  BundleEditorSession& S() { return *mSession; }

  corveltest::TempDataHome mDataHome;
  std::unique_ptr<BundleEditorSession> mSession;
};

} // namespace bundleeditor
