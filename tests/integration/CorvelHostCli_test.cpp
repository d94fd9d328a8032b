// corvel-host as users run it: the info, render and demo commands on the bundle, the host-name
// option and the exit codes of its failures.
#include "tests/support/HostProcess.h"
#include "tools/AudioFile.h"
#include "tools/TiltMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using corveltest::ProcessResult;

// Runs the host tool with an argument vector (no shell).
ProcessResult RunHost(const std::vector<std::string>& args)
{
  // Arguments go straight to the process, so "Filter Mode=NP" arrives as one argument despite its
  // space.
  return corveltest::RunProcess(CORVEL_HOST_PATH, args);
}

// Only whole lines match, so indentation counts and a line that merely contains the text does not.
bool HasLine(const std::string& text, const std::string& line)
{
  std::istringstream lines(text);
  std::string current;
  while (std::getline(lines, current))
    if (current == line) return true;
  return false;
}

TEST(CorvelHostInfo, PrintsTheBundleAsAHostSeesIt)
{
  const ProcessResult run = RunHost({"info", CORVEL_BUNDLE_PATH});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A clean info run writes nothing to stderr.
  EXPECT_EQ(run.err, "");
  // Each listed line must appear somewhere in the output; their order is not checked.
  for (const char* line : {
           "  Vendor: Orvanta",
           "Classes: 2",
           "  [0] Audio Module Class",
           "    Class ID: F2AEE70D00DE4F4E4F5652414F563530",
           "  [1] Plugin Compatibility Class",
           "    Class ID: F2AEE70F00DE4F4F4F5652414F563530",
           "    Sub-categories: Fx|EQ",
           "    Version: 2.3.12",
           "    SDK version: VST 3.7.11",
           "Compatibility JSON: [{\"New\": \"F2AEE70D00DE4F4E4F5652414F563530\", \"Old\" : "
           "[\"5653544F563530636F7276656C763200\", ] , }]",
           "  Input bus 0: \"Input 1 (1-2)\", 2 channel(s), main, active by default, arrangement 0x3 "
           "(stereo)",
           "  Output bus 0: \"Output 1 (1-2)\", 2 channel(s), main, active by default, arrangement 0x3 "
           "(stereo)",
           "Parameters: 16",
           "  [5] \"Center Frequency\" (Hz): 10 to 22000, default 1000 \"1000\", steps 0, flags automatable",
           "  [13] \"Filter Mode\": 0 to 2, default 0 \"LP\", steps 2, flags automatable list",
           "      texts: 0=\"LP\", 1=\"NP\", 2=\"ZD\"",
           "  [3] \"Quality\": 0 to 4, default 0 \"Low\", steps 4, flags list",
           "Latency: 384 samples",
       })
    EXPECT_TRUE(HasLine(run.out, line)) << "missing line: " << line << "\n" << run.out;
  // The bypass parameter is found by its flags text alone, since its full line is not listed.
  EXPECT_NE(run.out.find("flags automatable list bypass"), std::string::npos);
}

TEST(CorvelHostInfo, OffersTheHostNameGivenAnywhereOnTheLine)
{
  // The option is accepted both before the command and in its = form after the bundle.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--host-name", "REAPER", "info", CORVEL_BUNDLE_PATH},
        std::vector<std::string>{"info", CORVEL_BUNDLE_PATH, "--host-name=REAPER"}})
  {
    const ProcessResult run = RunHost(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(HasLine(run.out, "Instance of \"CorvelV2\" (host name offered: \"REAPER\")")) << run.out;
  }
}

// In the cases below, exit code 2 marks command-line misuse and 1 marks a bundle that is missing
// or cannot be opened.
struct BadCommandLine
{
  const char* what;
  std::vector<std::string> args;
  int exitCode;
  const char* errorText;
};

// Gives gtest a readable description of each case in failure output instead of raw bytes.
void PrintTo(const BadCommandLine& c, std::ostream* os)
{
  *os << c.what;
}

class CorvelHostFailures : public testing::TestWithParam<BadCommandLine>
{
};

TEST_P(CorvelHostFailures, ExitWithAClearCodeAndMessage)
{
  const ProcessResult run = RunHost(GetParam().args);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.out << run.err;
  // The error text only needs to appear somewhere in stderr.
  EXPECT_NE(run.err.find(GetParam().errorText), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CorvelHostFailures,
    testing::Values(
        BadCommandLine{"no command", {}, 2, "usage: corvel-host"},
        BadCommandLine{"unknown command", {"frobnicate"}, 2, "unknown command \"frobnicate\""},
        BadCommandLine{"info without a bundle", {"info"}, 2, "usage: corvel-host info BUNDLE"},
        BadCommandLine{"host name without a value", {"info", "x", "--host-name"}, 2, "needs a value"},
        BadCommandLine{"missing bundle", {"info", "/nonexistent/Missing.vst3"}, 1, "no such bundle"},
        BadCommandLine{"not a module", {"info", "/etc/hostname"}, 1, "cannot open"}));

TEST(CorvelHostHelp, ListsTheCommands)
{
  const ProcessResult run = RunHost({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("  info BUNDLE"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  render BUNDLE IN.wav OUT.wav"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  demo BUNDLE"), std::string::npos) << run.out;
}

// A folder of its own for the files of one test, removed afterwards.
class TempFolder
{
public:
  TempFolder()
  {
    // mkdtemp fills in the XXXXXX of this local array in place; its result is copied into mPath
    // before the array goes out of scope.
    char pattern[] = "/tmp/corvel-render-XXXXXX";
    mPath = mkdtemp(pattern);
  }
  // Removes the folder with everything the test wrote into it.
  ~TempFolder() { std::filesystem::remove_all(mPath); }
  // Returns a std::string so a path can go straight into the argument vectors.
  std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
  std::string mPath;
};

corvelhost::AudioData NoiseFile(int channels, int frames, double rate)
{
  corvelhost::AudioData audio;
  audio.sampleRate = rate;
  for (int c = 0; c < channels; ++c)
    audio.channels.push_back(corvelhost::WhiteNoise(frames, 0.25, 40 + c));
  return audio;
}

TEST(CorvelHostRender, ProcessesAFileCompensatingTheLatency)
{
  TempFolder folder;
  const corvelhost::AudioData input = NoiseFile(2, 20000, 48000.0);
  std::string error;
  ASSERT_TRUE(corvelhost::WriteAudioFile(folder / "in.wav", input, error)) << error;
  const ProcessResult run = RunHost({"render", CORVEL_BUNDLE_PATH, folder / "in.wav", folder / "out.wav",
                                     "--set", "Filter Mode=NP", "--set", "Quality=2", "--block", "300"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(HasLine(run.out, "Set \"Filter Mode\" to NP")) << run.out;
  EXPECT_TRUE(HasLine(run.out, "Set \"Quality\" to Medium")) << run.out;
  // NP at Quality Medium reports 1024 samples, and the output must still start in time with the
  // input.
  EXPECT_TRUE(HasLine(run.out, "Latency: 1024 samples (compensated)")) << run.out;
  corvelhost::AudioData output;
  ASSERT_TRUE(corvelhost::ReadAudioFile(folder / "out.wav", output, error)) << error;
  ASSERT_EQ(output.NumChannels(), 2);
  // Compensation leaves the output exactly as long as the input rather than longer by the latency.
  ASSERT_EQ(output.NumFrames(), input.NumFrames());
  EXPECT_EQ(output.sampleRate, 48000.0);
  // A flat tilt: in time with the input, to the precision of 32-bit samples.
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < input.NumFrames(); ++i)
      ASSERT_NEAR(output.channels[c][i], input.channels[c][i], 1e-6) << "channel " << c << " sample " << i;
}

TEST(CorvelHostRender, TiltsAMonoFileAtTheRateAskedFor)
{
  TempFolder folder;
  const corvelhost::AudioData input = NoiseFile(1, 96000, 44100.0);
  std::string error;
  ASSERT_TRUE(corvelhost::WriteAudioFile(folder / "in.wav", input, error)) << error;
  const ProcessResult run = RunHost({"render", CORVEL_BUNDLE_PATH, folder / "in.wav", folder / "out.wav",
                                     "--set", "Filter Mode=ZD", "--set", "Slope=25", "--rate", "96000"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  corvelhost::AudioData output;
  ASSERT_TRUE(corvelhost::ReadAudioFile(folder / "out.wav", output, error)) << error;
  ASSERT_EQ(output.NumChannels(), 1);
  EXPECT_EQ(output.sampleRate, 96000.0);
  // The first 10000 samples are skipped before measuring, leaving 86000 per signal.
  const std::vector<double> in(input.channels[0].begin() + 10000, input.channels[0].end());
  const std::vector<double> out(output.channels[0].begin() + 10000, output.channels[0].end());
  // Slope=25 in ZD mode is expected to measure -3 dB per octave within 0.1.
  EXPECT_NEAR(corvelhost::MeasureTilt(in, out, 96000.0, 0).slopeDbPerOctave, -3.0, 0.1);
}

struct BadRender
{
  const char* what;
  std::vector<std::string> options;
  int exitCode;
  const char* errorText;
};

void PrintTo(const BadRender& c, std::ostream* os)
{
  *os << c.what;
}

class CorvelHostRenderFailures : public testing::TestWithParam<BadRender>
{
};

TEST_P(CorvelHostRenderFailures, ExitWithAClearCodeAndMessage)
{
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(corvelhost::WriteAudioFile(folder / "in.wav", NoiseFile(1, 1000, 48000.0), error)) << error;
  // three.wav exists only for the three-channel case; the others refer to in.wav.
  ASSERT_TRUE(corvelhost::WriteAudioFile(folder / "three.wav", NoiseFile(3, 1000, 48000.0), error)) << error;
  std::vector<std::string> args = {"render", CORVEL_BUNDLE_PATH};
  for (const std::string& option : GetParam().options)
    args.push_back(option.rfind("@", 0) == 0 ? folder / option.substr(1) : option);
  const ProcessResult run = RunHost(args);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.out << run.err;
  EXPECT_NE(run.err.find(GetParam().errorText), std::string::npos) << run.err;
  // No failing command may leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CorvelHostRenderFailures,
    testing::Values(
        BadRender{"no output", {"@in.wav"}, 2, "BUNDLE, IN.wav and OUT.wav are needed"},
        BadRender{"unknown parameter",
                  {"@in.wav", "@out.wav", "--set", "Tilt=3"},
                  2,
                  "no parameter named \"Tilt\""},
        BadRender{"not an assignment", {"@in.wav", "@out.wav", "--set", "Slope"}, 2, "is not NAME=VALUE"},
        BadRender{"unknown value text",
                  {"@in.wav", "@out.wav", "--set", "Filter Mode=XY"},
                  2,
                  "neither a value text of \"Filter Mode\" nor a number"},
        BadRender{"value out of range",
                  {"@in.wav", "@out.wav", "--set", "Slope=150"},
                  2,
                  "\"Slope\" takes values from 0 to 100, not 150"},
        BadRender{"block size 0", {"@in.wav", "@out.wav", "--block", "0"}, 2, "block size must be"},
        BadRender{
            "sample rate not a number", {"@in.wav", "@out.wav", "--rate", "fast"}, 2, "sample rate must be"},
        BadRender{"unknown option", {"@in.wav", "@out.wav", "--loud"}, 2, "unknown option \"--loud\""},
        BadRender{"missing input", {"@missing.wav", "@out.wav"}, 1, "cannot read"},
        BadRender{"three channels", {"@three.wav", "@out.wav"}, 1, "has 3 channels"}));

TEST(CorvelHostDemo, PrintsTheTiltAndLatencyOfEveryFilterMode)
{
  const ProcessResult run = RunHost({"demo", CORVEL_BUNDLE_PATH});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  int rows = 0;
  while (std::getline(lines, line))
  {
    // Only rows starting with a filter mode and a space are checked; headers and other lines are
    // skipped.
    const bool zd = line.rfind("ZD ", 0) == 0;
    if (line.rfind("LP ", 0) != 0 && line.rfind("NP ", 0) != 0 && !zd) continue;
    ++rows;
    // The last column is the +6 dB per octave setting.
    const double measured = std::stod(line.substr(line.find_last_of(' ') + 1));
    EXPECT_NEAR(measured, 6.0, 0.7) << line;
    if (zd)
    {
      // ZD rows must report no latency.
      EXPECT_NE(line.find("0 samples (0.0 ms)"), std::string::npos) << line;
    }
  }
  // Five mode rows in all; each must show about +6 dB per octave, within 0.7.
  EXPECT_EQ(rows, 5) << run.out;
  // 6144 samples as 128.0 ms and 256 samples as 5.3 ms both fit a 48 kHz rate: 6144 / 48000 =
  // 0.128 s.
  EXPECT_NE(run.out.find("LP Max       6144 samples (128.0 ms)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("NP Low       256 samples (5.3 ms)"), std::string::npos) << run.out;
}

} // namespace
