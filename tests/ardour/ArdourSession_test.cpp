// CorvelV2 in a real host: Ardour 7, without a display. Its scanner reads the bundle; its Lua
// session tool creates sessions with a track that plays white noise through the plug-in, lists
// the plug-in's parameters, sets "Slope" and "Filter Mode" by automation, reads the latency Ardour
// reports after each change and exports the track. The exports are aligned by a reference export
// without the plug-in (Ardour's file player adds a fixed offset) and the latency Ardour reported,
// then the tilt is measured.
//
// Every run has its own HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME and scans the bundle afresh.
// Ardour 7.3's session tool corrupts its heap now and then around exports, with or without this
// plug-in: each session makes one export, its results count once they are printed, and a session
// that ended before that is run again.
// Ardour lists only the parameters a host may automate, so "Quality" cannot be set here; its latency
// reaches Ardour by the same way as the one of "Filter Mode", checked here: the restart request that
// the plug-in makes at Ardour's next main-thread call.
// One more session keeps the plug-in's state: saved, closed and loaded again, it must bring back
// every parameter through the plug-in's own state chunk, also those Ardour does not list (they come
// from a default preset file present only while the session is made).
#include "tests/support/HostProcess.h"
#include "tools/AudioFile.h"
#include "tools/TiltMeasurement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr double kRate = 48000.0;
constexpr int kNoiseFrames = 3 * 48000;
constexpr char kExportPresetId[] = "3f0d6a52-1c1e-4f55-9a43-6b0c7e2d9a10";
constexpr auto kTimeout = std::chrono::seconds(180);

using corveltest::ProcessResult;
using corveltest::ReadTextFile;

void WriteFile(const fs::path& path, const std::string& text)
{
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Runs a program with an argument vector and an environment of its own (no shell); output goes
// through files; a program that hangs is killed after the time-out.
ProcessResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                         const fs::path& folder)
{
  const fs::path outPath = folder / "stdout.txt";
  const fs::path errPath = folder / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> argStrings = args, envStrings = environment;
  std::vector<char*> argv, envp;
  for (std::string& arg : argStrings)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (std::string& entry : envStrings)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  ProcessResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
  {
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
      if (std::chrono::steady_clock::now() > end)
      {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadTextFile(outPath);
  result.err = ReadTextFile(errPath);
  return result;
}

// A tool's output as its lines, each split at its tabs (the Lua scripts print their results so).
std::vector<std::vector<std::string>> TabSeparatedLines(const std::string& text)
{
  std::vector<std::vector<std::string>> lines;
  std::istringstream input(text);
  std::string line;
  while (std::getline(input, line))
  {
    std::vector<std::string>& fields = lines.emplace_back();
    std::istringstream parts(line);
    std::string field;
    while (std::getline(parts, field, '\t'))
      fields.push_back(field);
  }
  return lines;
}

// The offset at which the reference export holds the noise file (the file player's offset).
int FindOffset(const std::vector<double>& noise, const std::vector<double>& exported)
{
  constexpr int kWindow = 4096;
  constexpr int kStart = 8192;
  int best = -1;
  double bestCorrelation = 0.0;
  for (int lag = 0; lag < 8192; ++lag)
  {
    double correlation = 0.0;
    for (int i = 0; i < kWindow; ++i)
      correlation += noise[kStart + i] * exported[kStart + lag + i];
    if (correlation > bestCorrelation)
    {
      bestCorrelation = correlation;
      best = lag;
    }
  }
  return best;
}

// The standard base64 alphabet; anything else (line breaks) is skipped.
std::string Base64Decode(const std::string& text)
{
  std::string bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : text)
  {
    const char* at = std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", c);
    if (c == '=' || !c || !at) continue;
    buffer = (buffer << 6) |
             static_cast<unsigned>(at - "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    bits += 6;
    if (bits >= 8)
    {
      bits -= 8;
      bytes += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return bytes;
}

// The XML text of CorvelV2's state chunk inside a session file: Ardour keeps the component state,
// base64-encoded, in the plug-in's <chunk> element; the state chunk starts with "RIFF" and carries
// the tags "OVCM" and "OVCS" and, at offset 28, the length of its XML text.
std::string StateXmlInSession(const std::string& session)
{
  const size_t plugin = session.find("unique-id=\"F2AEE70D00DE4F4E4F5652414F563530\"");
  const size_t begin = session.find("<chunk>", plugin);
  const size_t end = session.find("</chunk>", begin);
  if (plugin == std::string::npos || begin == std::string::npos || end == std::string::npos) return "";
  const std::string state = Base64Decode(session.substr(begin + 7, end - begin - 7));
  const size_t riff = state.find("RIFF");
  if (riff == std::string::npos || riff + 32 > state.size() || state.compare(riff + 12, 8, "OVCMOVCS") != 0)
    return "";
  int32_t length = 0;
  std::memcpy(&length, state.data() + riff + 28, 4);
  if (length < 0 || riff + 32 + static_cast<size_t>(length) > state.size()) return "";
  return state.substr(riff + 32, static_cast<size_t>(length));
}

std::map<std::string, double> ParamValuesInXml(const std::string& xml)
{
  std::map<std::string, double> values;
  const std::string nameStart = "<Param name=\"", valueStart = "\" val=\"";
  for (size_t at = xml.find(nameStart); at != std::string::npos; at = xml.find(nameStart, at + 1))
  {
    const size_t name = at + nameStart.size();
    const size_t value = xml.find(valueStart, name);
    if (value == std::string::npos) break;
    values[xml.substr(name, value - name)] = std::atof(xml.c_str() + value + valueStart.size());
  }
  return values;
}

// A default preset file with values of the parameters that Ardour does not list.
constexpr char kStudioDefault[] =
    "<?xml version=\"1.0\" ?><PresetXMLTree version=\"1\"><PluginVendor>Orvanta</PluginVendor>"
    "<PluginName>CorvelV2</PluginName><PluginVersion>v2.3.12</PluginVersion><Preset name=\"Studio\">"
    "<Parameter><Param name=\"GUI Scale\" val=\"2\" /><Param name=\"Toggle Tooltips\" val=\"0\" />"
    "<Param name=\"Quality\" val=\"3\" /><Param name=\"Online Update Check\" val=\"0\" />"
    "</Parameter></Preset></PresetXMLTree>";

struct StateRoundTrip
{
  bool done = false;
  std::string log;
  std::map<std::string, double> listedAfterReload; // as Ardour reads them back
  int latencyAfterReload = -1;
  std::string savedXml; // the state chunk's XML in the session file saved after the reload
};

struct Scenario
{
  bool done = false;
  std::string log;
  std::vector<std::string> params;
  std::vector<int> latencies; // Ardour's figure after each "settle"
  std::vector<std::vector<double>> exported;
};

class ArdourSession : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    char pattern[] = "/tmp/corvel-ardour-XXXXXX";
    sRoot = mkdtemp(pattern);
    const fs::path home = sRoot / "home";
    const fs::path config = sRoot / "config";
    const fs::path cache = sRoot / "cache";
    const fs::path vst3 = sRoot / "vst3";
    for (const fs::path& folder : {home, config, cache, vst3})
      fs::create_directories(folder);
    sEnvironment = {"HOME=" + home.string(),
                    "XDG_CONFIG_HOME=" + config.string(),
                    "XDG_CACHE_HOME=" + cache.string(),
                    "VST3_PATH=" + vst3.string(),
                    // Should the plug-in ever check for updates here, it finds a closed loopback port.
                    "CORVEL_UPDATE_URL=http://127.0.0.1:1",
                    "LD_LIBRARY_PATH=" CORVEL_ARDOUR_LIBRARY_DIR,
                    "PATH=/usr/bin:/bin",
                    "LANG=C"};

    // A copy of this build's bundle, dated well before the scan: Ardour keeps the scan's time in
    // whole seconds and takes a cache that is not newer than the module for stale.
    const fs::path bundle = vst3 / "CorvelV2.vst3";
    fs::copy(CORVEL_BUNDLE_PATH, bundle, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(bundle))
      fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    sScan = RunProgram({CORVEL_ARDOUR_VST3_SCANNER, "-f", "-v", bundle.string()}, sEnvironment, sRoot);
    for (const auto& entry : fs::recursive_directory_iterator(cache))
      if (entry.path().extension() == ".v3i") sScanCache = ReadTextFile(entry.path());

    // The noise, the file player that plays it and a 32-bit float WAV export preset.
    corvelhost::AudioData noise;
    noise.sampleRate = kRate;
    noise.channels = {corvelhost::WhiteNoise(kNoiseFrames, 0.1, 101),
                      corvelhost::WhiteNoise(kNoiseFrames, 0.1, 102)};
    std::string error;
    if (!corvelhost::WriteAudioFile((sRoot / "noise.wav").string(), noise, error)) ADD_FAILURE() << error;
    sNoise = noise.channels;
    std::string player = ReadTextFile(CORVEL_ARDOUR_PLAYER_SCRIPT);
    const std::string placeholder = "@NOISE_FILE@";
    player.replace(player.find(placeholder), placeholder.size(), (sRoot / "noise.wav").string());
    WriteFile(config / "ardour7" / "scripts" / "corvel_test_player.lua", player);
    WriteFile(config / "ardour7" / "export" / "corvel_float_wav.preset",
              std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExportPreset id=\"") +
                  kExportPresetId +
                  "\" name=\"CorvelV2 test export\">\n"
                  "  <ExportFormat id=\"20b4ab09-6452-4cb3-bd66-b921cdbd2942\"/>\n" // BWAV 32-bit float
                  "  <ExportFilename>\n    <Folder relative=\"1\" path=\"export\"/>\n"
                  "    <Field name=\"timespan\" enabled=\"1\"/>\n  </ExportFilename>\n</ExportPreset>\n");

    fs::create_directories(sRoot / "export");
    sFlat = RunScenario("flat", {});
    sNp = RunScenario("np", {"Slope=75", "Filter Mode=1", "settle"});
    sZd = RunScenario("zd", {"Slope=75", "Filter Mode=2", "settle"});
    sLp = RunScenario("lp", {"Filter Mode=2", "settle", "Slope=25", "Filter Mode=0", "settle"});
    sReference = RunScenario("reference", {"no-plugin"});
    sState = RunStateRoundTrip({"ByPass=1", "Slope=70", "Center Frequency=2500", "Clip Protection=0",
                                "Unit Gain=1", "Limit Spectrum=1", "Channel Mode=3", "Monitor Mode=4",
                                "Mix=40", "Gain=-3.5", "Filter Mode=1"});
  }

  // Makes a session with the default preset file present, sets the values, saves and closes it;
  // removes the file; loads the session again, saves it and closes it. Up to three attempts, as
  // Ardour's session tool may end early.
  static StateRoundTrip RunStateRoundTrip(const std::vector<std::string>& steps)
  {
    const fs::path defaultPreset = sRoot / "home/.local/share/CorvelV2/VST3/default.ovs";
    StateRoundTrip trip;
    for (int attempt = 0; attempt < 3 && !trip.done; ++attempt)
    {
      trip = StateRoundTrip{};
      const fs::path session = sRoot / ("session-state-" + std::to_string(attempt));
      WriteFile(defaultPreset, kStudioDefault);
      std::vector<std::string> args = {CORVEL_ARDOUR_LUA, "--", CORVEL_ARDOUR_STATE_SCRIPT, session.string(),
                                       "save"};
      args.insert(args.end(), steps.begin(), steps.end());
      const ProcessResult save = RunProgram(args, sEnvironment, sRoot);
      fs::remove(defaultPreset);
      trip.log = "save: exit " + std::to_string(save.exitCode) + "\n" + save.out + save.err;
      if (save.out.find("SAVED\tsave") == std::string::npos) continue;

      const ProcessResult reload =
          RunProgram({CORVEL_ARDOUR_LUA, "--", CORVEL_ARDOUR_STATE_SCRIPT, session.string(), "reload"},
                     sEnvironment, sRoot);
      trip.log += "reload: exit " + std::to_string(reload.exitCode) + "\n" + reload.out + reload.err;
      for (const std::vector<std::string>& fields : TabSeparatedLines(reload.out))
      {
        if (fields.size() == 3 && fields[0] == "VALUE")
          trip.listedAfterReload[fields[1]] = std::stod(fields[2]);
        if (fields.size() == 2 && fields[0] == "LATENCY") trip.latencyAfterReload = std::stoi(fields[1]);
        if (fields.size() == 2 && fields[0] == "SAVED") trip.done = true;
      }
      trip.savedXml = StateXmlInSession(ReadTextFile(session / "corvel.ardour"));
    }
    return trip;
  }

  // One session with its steps and its export; run again (up to three times in all) when Ardour
  // ended before its results were out.
  static Scenario RunScenario(const std::string& name, const std::vector<std::string>& steps)
  {
    Scenario scenario;
    for (int attempt = 0; attempt < 3 && !scenario.done; ++attempt)
    {
      scenario = Scenario{};
      const fs::path session = sRoot / ("session-" + name + "-" + std::to_string(attempt));
      std::vector<std::string> args = {CORVEL_ARDOUR_LUA,
                                       "--",
                                       CORVEL_ARDOUR_SESSION_SCRIPT,
                                       session.string(),
                                       (sRoot / "export").string(),
                                       kExportPresetId,
                                       name};
      args.insert(args.end(), steps.begin(), steps.end());
      const ProcessResult run = RunProgram(args, sEnvironment, sRoot);
      scenario.log = "exit " + std::to_string(run.exitCode) + "\n" + run.out + run.err;
      for (const std::vector<std::string>& fields : TabSeparatedLines(run.out))
      {
        if (fields.size() == 3 && fields[0] == "PARAM") scenario.params.push_back(fields[2]);
        if (fields.size() == 3 && fields[0] == "LATENCY") scenario.latencies.push_back(std::stoi(fields[2]));
        if (fields.size() == 2 && fields[0] == "EXPORT" && fields[1] == name)
        {
          corvelhost::AudioData exported;
          std::string error;
          scenario.done =
              corvelhost::ReadAudioFile((sRoot / "export" / (name + ".wav")).string(), exported, error) &&
              exported.NumFrames() >= 90000;
          scenario.exported = exported.channels;
        }
      }
    }
    return scenario;
  }

  static void TearDownTestSuite() { fs::remove_all(sRoot); }

  void SetUp() override
  {
    for (const Scenario* scenario : {&sFlat, &sNp, &sZd, &sLp, &sReference})
      ASSERT_TRUE(scenario->done) << scenario->log;
  }

  // An export in time with the noise: the reference's offset plus the latency Ardour reported.
  static std::vector<double> Aligned(const Scenario& scenario, int channel, int latency)
  {
    const int offset = FindOffset(sNoise[0], sReference.exported[0]);
    const std::vector<double>& exported = scenario.exported[static_cast<size_t>(channel)];
    return std::vector<double>(exported.begin() + offset + latency, exported.end());
  }

  static inline fs::path sRoot;
  static inline std::vector<std::string> sEnvironment;
  static inline ProcessResult sScan;
  static inline std::string sScanCache;
  static inline std::vector<std::vector<double>> sNoise;
  static inline Scenario sFlat, sNp, sZd, sLp, sReference;
  static inline StateRoundTrip sState;
};

TEST_F(ArdourSession, TheScannerFindsTheBundle)
{
  // The scanner exits with 0 whatever it found: its output and its cache file tell.
  const std::string output = sScan.out + sScan.err;
  EXPECT_NE(output.find("Found Plugin: CorvelV2"), std::string::npos) << output;
  EXPECT_EQ(output.find("[ERROR]"), std::string::npos) << output;
  EXPECT_NE(sScanCache.find("uid=\"F2AEE70D00DE4F4E4F5652414F563530\""), std::string::npos) << sScanCache;
  EXPECT_NE(sScanCache.find("category=\"Fx|EQ\""), std::string::npos) << sScanCache;
  EXPECT_NE(sScanCache.find("n_inputs=\"2\" n_outputs=\"2\""), std::string::npos) << sScanCache;
}

TEST_F(ArdourSession, ListsTheParametersAHostMayAutomateAndTheBypass)
{
  const std::vector<std::string> expected = {
      "ByPass",    "Slope",          "Center Frequency", "Clip Protection",
      "Unit Gain", "Limit Spectrum", "Channel Mode",     "Monitor Mode",
      "Mix",       "Gain",           "Filter Mode",      "Bypass"};
  EXPECT_EQ(sFlat.params, expected);
}

TEST_F(ArdourSession, ReportsTheLatencyAfterEveryFilterModeChange)
{
  EXPECT_EQ(sNp.latencies, std::vector<int>({256}));    // N, N = 256 at "Quality" Low
  EXPECT_EQ(sZd.latencies, std::vector<int>({0}));      // none
  EXPECT_EQ(sLp.latencies, std::vector<int>({0, 384})); // back from "ZD" to 3N/2
}

TEST_F(ArdourSession, AFlatTiltIsTheInputDelayedByTheReportedLatency)
{
  for (int channel = 0; channel < 2; ++channel)
  {
    const std::vector<double> reference = Aligned(sReference, channel, 0);
    const std::vector<double> flat = Aligned(sFlat, channel, 384);
    double worst = 0.0;
    for (size_t i = 0; i + 1000 < flat.size(); ++i)
      worst = std::max(worst, std::fabs(flat[i] - reference[i]));
    EXPECT_LT(worst, 1e-5) << "channel " << channel;
  }
}

TEST_F(ArdourSession, ExportsCarryTheTiltOfTheirSettings)
{
  struct Expectation
  {
    const char* name;
    const Scenario& scenario;
    double slopeDb;
    double tolerance; // the FFT modes' bins are 187.5 Hz wide at "Quality" Low
  };
  const Expectation expectations[] = {
      {"NP +3", sNp, 3.0, 0.2}, {"ZD +3", sZd, 3.0, 0.1}, {"LP -3", sLp, -3.0, 0.2}};
  for (const Expectation& e : expectations)
    for (int channel = 0; channel < 2; ++channel)
    {
      const std::vector<double> reference = Aligned(sReference, channel, 0);
      const std::vector<double> tilted = Aligned(e.scenario, channel, e.scenario.latencies.back());
      const size_t length = std::min(reference.size(), tilted.size()) - 1000;
      const std::vector<double> in(reference.begin() + 4800, reference.begin() + static_cast<long>(length));
      const std::vector<double> out(tilted.begin() + 4800, tilted.begin() + static_cast<long>(length));
      EXPECT_NEAR(corvelhost::MeasureTilt(in, out, kRate, 0).slopeDbPerOctave, e.slopeDb, e.tolerance)
          << e.name << ", channel " << channel;
    }
}

TEST_F(ArdourSession, AReloadedSessionBringsBackEveryParameterThroughTheStateChunk)
{
  ASSERT_TRUE(sState.done) << sState.log;
  const std::map<std::string, double> expected = {
      {"GUI Scale", 2.0},       {"ByPass", 1.0},       {"Toggle Tooltips", 0.0},
      {"Quality", 3.0},         {"Slope", 70.0},       {"Center Frequency", 2500.0},
      {"Clip Protection", 0.0}, {"Unit Gain", 1.0},    {"Limit Spectrum", 1.0},
      {"Channel Mode", 3.0},    {"Monitor Mode", 4.0}, {"Mix", 40.0},
      {"Gain", -3.5},           {"Filter Mode", 1.0},  {"Online Update Check", 0.0}};

  // "Quality" High came back only through the state: with "NP" the latency is N = 2048.
  EXPECT_EQ(sState.latencyAfterReload, 2048) << sState.log;

  // Saved again after the reload, the state chunk holds every value, and the preset name.
  const std::map<std::string, double> saved = ParamValuesInXml(sState.savedXml);
  ASSERT_EQ(saved.size(), expected.size()) << sState.savedXml;
  for (const auto& [name, value] : expected)
    EXPECT_NEAR(saved.at(name), value, 1e-3) << name;
  EXPECT_NE(sState.savedXml.find("<Preset name=\"Studio\">"), std::string::npos) << sState.savedXml;

  // What Ardour lists, it reads back alike.
  for (const auto& [name, value] : sState.listedAfterReload)
  {
    if (expected.count(name))
    {
      EXPECT_NEAR(value, expected.at(name), 1e-3) << name;
    }
  }
  EXPECT_EQ(sState.listedAfterReload.size(), 12u) << sState.log;
}

} // namespace
