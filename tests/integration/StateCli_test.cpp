// corvel-host state save|load: a state saved with parameters set comes back in a new process, and
// render --preset processes a file with it.
#include "tests/support/HostProcess.h"
#include "tests/support/TempDataHome.h"
#include "tools/AudioFile.h"
#include "tools/TiltMeasurement.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
using corveltest::RunProcess;

// Each test gets its own temporary data home. Host runs the corvel-host binary in a child process
// and returns its exit code and output streams.
class StateCli : public testing::Test
{
protected:
  corveltest::ProcessResult Host(const std::vector<std::string>& args)
  {
    return RunProcess(CORVEL_HOST_PATH, args);
  }
  std::string File(const char* name) const { return (mHome.Path() / name).string(); }

  corveltest::TempDataHome mHome; // the child processes inherit it
};

TEST_F(StateCli, SavedParametersComeBackInANewProcess)
{
  const std::string file = File("state.bin");
  // Bypass=1 is saved alongside the tilt values, so the state is shown to carry the bypass too.
  const auto save =
      Host({"state", "save", CORVEL_BUNDLE_PATH, file, "--set", "Filter Mode=ZD", "--set", "Slope=60",
            "--set", "Center Frequency=1500", "--set", "Gain=-2.5", "--set", "Bypass=1"});
  ASSERT_EQ(save.exitCode, 0) << save.err;
  EXPECT_NE(save.out.find("bytes of component state to " + file), std::string::npos);
  const std::string bytes = corveltest::ReadTextFile(file);
  ASSERT_GT(bytes.size(), 36u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");

  const auto load = Host({"state", "load", CORVEL_BUNDLE_PATH, file});
  ASSERT_EQ(load.exitCode, 0) << load.err;
  // Mix was not set, so its default of 100 must come back as well. Each value is checked together
  // with its normalised form, e.g. Slope 60 as 0.600000.
  for (const char* line : {"  [13] \"Filter Mode\" = \"ZD\", 2 (normalised 1.000000)",
                           "  [4] \"Slope\" = \"60\", 60 (normalised 0.600000)",
                           "  [5] \"Center Frequency\" = \"1500\", 1500 (normalised 0.510200)",
                           "  [12] \"Gain\" = \"-2.5\", -2.5 (normalised 0.447917)",
                           "  [11] \"Mix\" = \"100\", 100 (normalised 1.000000)",
                           "  [1651532147] \"Bypass\" = \"on\", 1 (normalised 1.000000)"})
    EXPECT_NE(load.out.find(line), std::string::npos) << line << "\n" << load.out;
}

TEST_F(StateCli, BadInputGivesAClearExitCode)
{
  const std::string file = File("state.bin");
  // Usage errors exit with 2: an unknown name, an out-of-range value, a --set without '=', a
  // missing file argument and an unknown subcommand.
  auto run = Host({"state", "save", CORVEL_BUNDLE_PATH, file, "--set", "Tilt=3"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("no parameter named \"Tilt\""), std::string::npos) << run.err;
  run = Host({"state", "save", CORVEL_BUNDLE_PATH, file, "--set", "Mix=250"});
  EXPECT_EQ(run.exitCode, 2) << "out of range";
  run = Host({"state", "save", CORVEL_BUNDLE_PATH, file, "--set", "Slope"});
  EXPECT_EQ(run.exitCode, 2);
  run = Host({"state", "save", CORVEL_BUNDLE_PATH});
  EXPECT_EQ(run.exitCode, 2);
  run = Host({"state", "copy", CORVEL_BUNDLE_PATH, file});
  EXPECT_EQ(run.exitCode, 2);

  // Failures while running exit with 1 instead: a missing file, a state that setState refuses, and
  // a path inside a folder that does not exist.
  run = Host({"state", "load", CORVEL_BUNDLE_PATH, File("missing.bin")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot open"), std::string::npos) << run.err;

  // Sixteen zero bytes written as a state file, which the test expects setState to refuse with
  // result 1.
  std::ofstream(File("zeros.bin"), std::ios::binary) << std::string(16, '\0');
  run = Host({"state", "load", CORVEL_BUNDLE_PATH, File("zeros.bin")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("setState refused the state (result 1)"), std::string::npos) << run.err;

  run = Host({"state", "save", CORVEL_BUNDLE_PATH, File("no/such/folder/state.bin")});
  EXPECT_EQ(run.exitCode, 1);
}

// A render from a saved state sounds exactly as one with the same values set on the command line.
TEST_F(StateCli, RenderStartsFromASavedStateAndSetsValuesOnTop)
{
  const std::string state = File("np.state");
  ASSERT_EQ(Host({"state", "save", CORVEL_BUNDLE_PATH, state, "--set", "Filter Mode=NP", "--set", "Slope=25",
                  "--set", "Center Frequency=500"})
                .exitCode,
            0);
  corvelhost::AudioData noise;
  noise.sampleRate = 48000.0;
  noise.channels = {corvelhost::WhiteNoise(48000, 0.25, 7), corvelhost::WhiteNoise(48000, 0.25, 8)};
  std::string error;
  ASSERT_TRUE(corvelhost::WriteAudioFile(File("in.wav"), noise, error)) << error;

  // Runs render on in.wav with the given options and returns the host's standard output together
  // with the decoded channels of the written file.
  auto render = [&](const std::vector<std::string>& options, const char* out)
  {
    std::vector<std::string> args = {"render", CORVEL_BUNDLE_PATH, File("in.wav"), File(out)};
    args.insert(args.end(), options.begin(), options.end());
    const auto run = Host(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    corvelhost::AudioData output;
    EXPECT_TRUE(corvelhost::ReadAudioFile(File(out), output, error)) << error;
    return std::make_pair(run.out, output.channels);
  };
  const auto fromState = render({"--preset", state}, "state.wav");
  EXPECT_NE(fromState.first.find("Loaded the state in " + state), std::string::npos) << fromState.first;
  EXPECT_NE(fromState.first.find("Latency: 256 samples"), std::string::npos) << fromState.first;
  // Exact equality: the preset must give sample-identical output to the same three values given
  // with --set.
  EXPECT_EQ(
      fromState.second,
      render({"--set", "Filter Mode=NP", "--set", "Slope=25", "--set", "Center Frequency=500"}, "direct.wav")
          .second);
  EXPECT_NE(fromState.second, noise.channels) << "the state tilts";

  // A --set after --preset overrides the state's value. Slope 75 on top of the saved NP state must
  // sound like all three values set directly.
  const auto onTop = render({"--preset", state, "--set", "Slope=75"}, "on-top.wav");
  EXPECT_EQ(
      onTop.second,
      render({"--set", "Filter Mode=NP", "--set", "Slope=75", "--set", "Center Frequency=500"}, "direct2.wav")
          .second);
}

TEST_F(StateCli, RenderRefusesAStateItCannotRestore)
{
  corvelhost::AudioData noise;
  noise.sampleRate = 48000.0;
  noise.channels = {corvelhost::WhiteNoise(1000, 0.25, 7)};
  std::string error;
  ASSERT_TRUE(corvelhost::WriteAudioFile(File("in.wav"), noise, error)) << error;
  std::ofstream(File("zeros.state"), std::ios::binary) << std::string(16, '\0');
  // A state that cannot be restored and one that does not exist both exit with 1 and leave no
  // out.wav behind.
  for (const char* state : {"zeros.state", "missing.state"})
  {
    const auto run =
        Host({"render", CORVEL_BUNDLE_PATH, File("in.wav"), File("out.wav"), "--preset", File(state)});
    EXPECT_EQ(run.exitCode, 1) << state;
    EXPECT_FALSE(std::filesystem::exists(File("out.wav"))) << state;
  }
  // --preset with no file after it is a usage error, so the exit code is 2.
  EXPECT_EQ(Host({"render", CORVEL_BUNDLE_PATH, File("in.wav"), File("out.wav"), "--preset"}).exitCode, 2);
}

} // namespace
