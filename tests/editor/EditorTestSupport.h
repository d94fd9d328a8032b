#pragma once
// Shared pieces of the editor tests: the editor's images drawn as plain strips of the artwork's
// sizes (each frame one colour, so a snapshot tells which frame shows), and an in-process plug-in
// with an open editor laid out on an image surface, attached to the plug-in as a host's view would
// attach it.
#include "core/CorvelV2.h"
#include "editor/EditorLayout.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"
#include "resources/artwork/EditorLayout.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/RecordingOpener.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace editortest
{

using graphicstest::TempFolder;

// The editor's images are those of the artwork's layout table: stem, frames (stacked vertically)
// and the size of one frame at 1x.
inline const std::vector<corvelart::ImageSpec>& TestImages()
{
  return corvelart::Images();
}

// The colour of frame k (0-based) of the image at position imageIdx of TestImages().
inline IColor FrameColour(size_t imageIdx, int k)
{
  return IColor(255, 10 + 4 * k, 30 + 12 * static_cast<int>(imageIdx), 200);
}

inline IColor FrameColour(const std::string& stem, int k)
{
  for (size_t i = 0; i < TestImages().size(); ++i)
    if (stem == TestImages()[i].stem) return FrameColour(i, k);
  throw std::out_of_range(stem);
}

// Writes every image into folder, at 1x only unless hiRes (the loader scales the 1x files up when
// the others are missing, and plain colours scale without loss).
inline void WriteTestArtwork(const std::string& folder, bool hiRes = false)
{
  for (size_t i = 0; i < TestImages().size(); ++i)
  {
    const corvelart::ImageSpec& image = TestImages()[i];
    std::vector<IColor> colours;
    for (int k = 0; k < image.frames; ++k)
      colours.push_back(FrameColour(i, k));
    graphicstest::WriteStrip(folder + "/" + image.stem + ".png", image.width, image.height, 1, colours);
    if (!hiRes) continue;
    graphicstest::WriteStrip(folder + "/" + image.stem + "@2x.png", image.width, image.height, 2, colours);
    graphicstest::WriteStrip(folder + "/" + image.stem + "@3x.png", image.width, image.height, 3, colours);
  }
  // The fonts the layout loads, by the bundle's file names.
  std::filesystem::copy_file(CORVEL_TEST_ROBOTO, folder + "/Roboto-Regular.ttf");
  std::filesystem::copy_file(CORVEL_TEST_DEJAVU, folder + "/DejaVuSans.ttf");
  std::filesystem::copy_file(CORVEL_TEST_DEJAVU_BOLD, folder + "/DejaVuSans-Bold.ttf");
}

// The test images and fonts in a folder made once per test program (drawing the large strips at 3x
// takes a while) and removed when the program ends.
inline const std::string& SharedTestArtwork()
{
  static TempFolder folder;
  static const bool written = (WriteTestArtwork(folder.Path()), true);
  (void)written;
  return folder.Path();
}

using corveltest::RecordingOpener;

struct PlugDeleter
{
  void operator()(CorvelV2* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};
using PlugPtr = std::unique_ptr<CorvelV2, PlugDeleter>;

// The plug-in's editor as a host's view opens it, on an image surface: a graphics context at the
// plug-in's GUI scale reading the given resource folder, the layout, then the plug-in's attach
// (which pushes every value to the controls).
class OpenEditor
{
public:
  OpenEditor(CorvelV2& plug, const std::string& resourceFolder) : mPlug(plug)
  {
    mGraphics = std::make_unique<IGraphics>(plug, 420, 400, 60, static_cast<float>(plug.GetGUIScale()));
    mGraphics->SetResourceFolder(resourceFolder);
    LayoutEditor(plug, mGraphics.get());
    plug.AttachUI(mGraphics.get());
  }
  ~OpenEditor() { Close(); }
  OpenEditor(const OpenEditor&) = delete;
  OpenEditor& operator=(const OpenEditor&) = delete;

  void Close()
  {
    if (!mGraphics) return;
    if (mPlug.GetUI() == mGraphics.get()) mPlug.DetachUI();
    mGraphics.reset();
  }

  IGraphics& G() { return *mGraphics; }
  IControl* Control(int idx) { return mGraphics->GetControl(idx); }
  // Draws what changed and returns the pixel at a point in editor units.
  IColor PixelAt(float x, float y)
  {
    mGraphics->DrawDirty();
    return graphicstest::PixelAtUnits(*mGraphics, x, y);
  }
  // A press and release at a point (editor units), as the window delivers them.
  void Click(float x, float y, const IMouseMod& mod = IMouseMod(true))
  {
    mGraphics->OnMouseMove(x, y, IMouseMod());
    mGraphics->OnMouseDown(x, y, mod);
    mGraphics->OnMouseUp(x, y, mod);
  }

private:
  CorvelV2& mPlug;
  std::unique_ptr<IGraphics> mGraphics;
};

} // namespace editortest

// ----- The product in-process -----

#include "editor/EditorEntry.h"
#include "tests/support/TempDataHome.h"
#include "tools/ComponentHandler.h"
#include "tools/HostApplication.h"

#include <gtest/gtest.h>

namespace editortest
{

// CorvelV2 with its editor, recording every call of its parameter-change handler.
class RecordingCorvelV2 : public CorvelV2
{
public:
  RecordingCorvelV2() : CorvelV2(InstanceInfo{}, MakeEditorEntry()) {}
  void OnParamChange(int paramIdx, EParamSource source, int sampleOffset) override
  {
    mCalls.emplace_back(paramIdx, source);
    CorvelV2::OnParamChange(paramIdx, source, sampleOffset);
  }
  std::vector<std::pair<int, EParamSource>> mCalls;
};

// An initialised plug-in with a private data folder and a recording component handler, its editor
// images in a folder of their own, and helpers to open its editor.
class ProductEditor : public testing::Test
{
protected:
  void SetUp() override
  {
    auto* component = static_cast<vst3::IComponent*>(mPlug.get());
    ASSERT_EQ(component->initialize(mHost.Context()), vst3::kResultOk);
    static_cast<vst3::IEditController*>(mPlug.get())->setComponentHandler(&mHandler);
  }
  void TearDown() override
  {
    mEditor.reset();
    static_cast<vst3::IComponent*>(mPlug.get())->terminate();
  }

  OpenEditor& Open()
  {
    mEditor.reset();
    mEditor = std::make_unique<OpenEditor>(*mPlug, SharedTestArtwork());
    return *mEditor;
  }
  void Close() { mEditor.reset(); }
  OpenEditor& Editor() { return *mEditor; }

  // A parameter change as an edit in the host's own controls would make it.
  void SetFromHost(int paramIdx, double plain)
  {
    auto* controller = static_cast<vst3::IEditController*>(mPlug.get());
    controller->setParamNormalized(static_cast<vst3::ParamID>(paramIdx),
                                   mPlug->GetParam(paramIdx)->ToNormalized(plain));
  }

  // The host's edits of one parameter (performEdit values, normalised).
  std::vector<double> HostEdits(int paramIdx) const
  {
    std::vector<double> values;
    for (const auto& edit : mHandler.Edits())
      if (edit.kind == corvelhost::ComponentHandler::Edit::kPerform &&
          edit.id == static_cast<vst3::ParamID>(paramIdx))
        values.push_back(edit.value);
    return values;
  }

  struct RecordingDeleter
  {
    void operator()(RecordingCorvelV2* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
  };

  corveltest::TempDataHome mDataHome;
  corvelhost::HostApplication mHost{"corvel-host"};
  corvelhost::ComponentHandler mHandler;
  std::unique_ptr<RecordingCorvelV2, RecordingDeleter> mPlug{new RecordingCorvelV2()};
  std::unique_ptr<OpenEditor> mEditor;
};

} // namespace editortest
