// The lines the editor command prints for what the host hears from the plug-in: edits by the
// parameter's title and plain value, restart requests by flag name, view sizes.
#include "tests/support/BundleUnderTest.h"
#include "tools/EditorTranscript.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

TEST(EditorTranscript, TellsEditsRestartsAndSizesAsTheyCome)
{
  BundleUnderTest bundle;
  ASSERT_TRUE(bundle.Loaded());
  vst3::IComponentHandler& handler = bundle.Handler();
  corvelhost::EditorHost editor(bundle.Plugin().Host());
  std::ostringstream echo;
  {
    corvelhost::EditorTranscript transcript(bundle.Controller(), bundle.Handler(), editor, &echo);
    const struct
    {
      const char* assignment;
      const char* line;
    } edits[] = {
        {"Slope=62.5", "edit \"Slope\" = 62.5"},
        {"Center Frequency=1000", "edit \"Center Frequency\" = 1000"},
        {"Filter Mode=ZD", "edit \"Filter Mode\" = 2"},
    };
    std::vector<std::string> expected;
    for (const auto& edit : edits)
    {
      corvelhost::ParameterAssignment parsed;
      std::string error;
      ASSERT_TRUE(corvelhost::ParseParameterAssignment(bundle.Plugin().Instance(), edit.assignment, parsed, error))
          << error;
      // A gesture's begin and end print nothing; its values do.
      handler.beginEdit(parsed.id);
      handler.performEdit(parsed.id, parsed.normalized);
      handler.endEdit(parsed.id);
      expected.push_back(edit.line);
    }
    handler.performEdit(9999, 0.25);
    expected.push_back("edit [9999] = 0.25 (normalised; the plug-in has no such parameter)");
    handler.restartComponent(vst3::kParamValuesChanged | vst3::kLatencyChanged);
    expected.push_back("restart ParamValuesChanged|LatencyChanged");
    transcript.OnViewSize(840, 800);
    expected.push_back("view 840x800");

    EXPECT_EQ(transcript.Lines(), expected);
    std::string echoed;
    for (const std::string& line : expected)
      echoed += line + "\n";
    EXPECT_EQ(echo.str(), echoed);
    EXPECT_EQ(transcript.TakeLines(), expected);
    EXPECT_TRUE(transcript.Lines().empty());
  }
  // Once the transcript is gone the handler still records, and reports to no one.
  handler.performEdit(4, 0.5);
  EXPECT_EQ(bundle.Handler().Edits().size(), 11u);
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
  for (const auto& c : cases)
    EXPECT_EQ(corvelhost::RestartFlagNames(c.flags), c.names) << c.flags;
}

} // namespace
