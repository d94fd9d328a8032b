// The lines the editor command prints for what the host hears from the plug-in: gestures and edits
// by the parameter's title (edits with their plain value), restart requests by flag name, view sizes.
#include "tests/support/BundleUnderTest.h"
#include "tools/EditorTranscript.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

// Each call on the handler becomes one line, in the order it arrives: a begin, edit and end line
// for each gesture, then the restart, then the view size.
TEST(EditorTranscript, TellsEditsRestartsAndSizesAsTheyCome)
{
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  vst3::IComponentHandler& handler = bundle.Handler();
  corvelhost::EditorHost editor(bundle.Plugin().Host());
  std::ostringstream echo;
  {
    // The transcript is scoped to this block, so that it is destroyed before the handler gets its
    // last edit below.
    corvelhost::EditorTranscript transcript(bundle.Controller(), bundle.Handler(), editor, &echo);
    const struct
    {
      const char* assignment;
      const char* name;
      const char* line;
    } edits[] = {
        {"Slope=62.5", "\"Slope\"", "edit \"Slope\" = 62.5"},
        {"Center Frequency=1000", "\"Center Frequency\"", "edit \"Center Frequency\" = 1000"},
        {"Filter Mode=ZD", "\"Filter Mode\"", "edit \"Filter Mode\" = 2"},
    };
    std::vector<std::string> expected;
    for (const auto& edit : edits)
    {
      corvelhost::ParameterAssignment parsed;
      std::string error;
      // The parser turns a title=value assignment into a parameter id and a normalised value. The
      // edit line then shows a plain value, so "Filter Mode=ZD" is expected to print 2, not the
      // text it was given.
      ASSERT_TRUE(corvelhost::ParseParameterAssignment(bundle.Plugin().Instance(), edit.assignment, parsed, error))
          << error;
      // A gesture frames its values.
      handler.beginEdit(parsed.id);
      handler.performEdit(parsed.id, parsed.normalized);
      handler.endEdit(parsed.id);
      expected.push_back(std::string("begin ") + edit.name);
      expected.push_back(edit.line);
      expected.push_back(std::string("end ") + edit.name);
    }
    // The plug-in has no parameter 9999, so its lines show the bracketed id and the normalised
    // value as it came.
    handler.beginEdit(9999);
    handler.performEdit(9999, 0.25);
    handler.endEdit(9999);
    expected.push_back("begin [9999]");
    expected.push_back("edit [9999] = 0.25 (normalised; the plug-in has no such parameter)");
    expected.push_back("end [9999]");
    // The expected text names ParamValuesChanged before LatencyChanged.
    handler.restartComponent(vst3::kParamValuesChanged | vst3::kLatencyChanged);
    expected.push_back("restart ParamValuesChanged|LatencyChanged");
    // View sizes do not come through the handler; the transcript is told of them directly.
    transcript.OnViewSize(840, 800);
    expected.push_back("view 840x800");

    EXPECT_EQ(transcript.Lines(), expected);
    std::string echoed;
    for (const std::string& line : expected)
      echoed += line + "\n";
    EXPECT_EQ(echo.str(), echoed);
    // TakeLines hands back the lines and empties the transcript. The echo stream keeps what it was
    // given.
    EXPECT_EQ(transcript.TakeLines(), expected);
    EXPECT_TRUE(transcript.Lines().empty());
  }
  // Once the transcript is gone the handler still records, and reports to no one.
  handler.performEdit(4, 0.5);
  // 13 is the twelve begin, perform and end calls above plus this performEdit.
  EXPECT_EQ(bundle.Handler().Edits().size(), 13u);
}

TEST(EditorTranscript, NamesRestartFlags)
{
  const struct
  {
    vst3::int32 flags;
    const char* names;
  } cases[] = {
      {0, "(no flags)"},
      {vst3::kReloadComponent, "ReloadComponent"},
      {vst3::kParamIDMappingChanged | vst3::kIoChanged, "IoChanged|ParamIDMappingChanged"},
      {vst3::kLatencyChanged | (1 << 20), "LatencyChanged|0x100000"},
      {1 << 31, "0x80000000"},
  };
  // Known bits are joined by "|" in the function's own order, which here puts IoChanged first.
  // Unknown bits print as hex, and zero prints "(no flags)".
  for (const auto& c : cases)
    EXPECT_EQ(corvelhost::RestartFlagNames(c.flags), c.names) << c.flags;
}

} // namespace
