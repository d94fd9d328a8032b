// The plug-in object in-process: its configuration, its fifteen host parameters, the menu-only
// parameter, the editor-open hook and host identification at initialisation.
#include "core/CorvelV2.h"
#include "core/HostIdentification.h"
#include "core/PluginConfig.h"
#include "tools/HostApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Releases the plug-in object the way a host does.
struct PlugDeleter
{
  // Release goes through the component interface so the object is freed by its own reference
  // count, as a host frees it, rather than by delete; the cast names which interface's release is
  // called.
  void operator()(CorvelV2* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};
using PlugPtr = std::unique_ptr<CorvelV2, PlugDeleter>;

// Records what the plug-in hands to the editor and to its parameter-change handler.
class RecordingCorvelV2 : public CorvelV2
{
public:
  // One record per value handed to the editor, including whether the plug-in already reported its
  // editor open at that moment, which lets the editor-open test check that values go out before
  // the open flag is set.
  struct Sent
  {
    int idx;
    double value;
    bool normalized;
    bool uiOpenAtTheTime;
  };
  // One record per OnParamChange call; only the index and the source are kept, and the third
  // argument is dropped.
  struct Change
  {
    int idx;
    EParamSource source;
  };

  RecordingCorvelV2() : CorvelV2(InstanceInfo{}) {}

  // Both overrides replace the base behaviour with recording, so nothing is passed on to an editor
  // or a processing change.
  void SendParameterValueFromDelegate(int idx, double value, bool normalized) override
  {
    mSent.push_back({idx, value, normalized, IsUIOpen()});
  }
  void OnParamChange(int idx, EParamSource source, int) override { mChanges.push_back({idx, source}); }

  std::vector<Sent> mSent;
  std::vector<Change> mChanges;
};

// The expected definition of one host parameter, compared field by field with what the plug-in
// builds; texts holds the display texts in index order and is empty for continuous parameters.
struct ParamRow
{
  int idx;
  const char* name;
  IParam::EParamType type;
  double min, max, step, defaultValue;
  const char* label;
  const char* group;
  bool canAutomate;
  std::vector<const char*> texts;
};

// Lets gtest name a failing row by its parameter name instead of dumping its bytes.
void PrintTo(const ParamRow& row, std::ostream* os)
{
  *os << row.name;
}

class HostParameters : public testing::TestWithParam<ParamRow>
{
};

// Each row gets a freshly built plug-in, so Value must still equal the default; every parameter
// must also report a custom unit and no display function.
TEST_P(HostParameters, MatchTheirDefinition)
{
  const ParamRow& row = GetParam();
  PlugPtr plug(new CorvelV2(InstanceInfo{}));
  const IParam* param = plug->GetParam(row.idx);
  ASSERT_NE(param, nullptr);
  EXPECT_STREQ(param->GetName(), row.name);
  EXPECT_EQ(param->Type(), row.type);
  EXPECT_EQ(param->GetMin(), row.min);
  EXPECT_EQ(param->GetMax(), row.max);
  EXPECT_EQ(param->GetStep(), row.step);
  EXPECT_EQ(param->GetDefault(), row.defaultValue);
  EXPECT_EQ(param->Value(), row.defaultValue);
  EXPECT_STREQ(param->GetLabel(), row.label);
  EXPECT_STREQ(param->GetGroup(), row.group);
  EXPECT_EQ(param->GetCanAutomate(), row.canAutomate);
  EXPECT_EQ(param->Unit(), IParam::kUnitCustom);
  EXPECT_FALSE(param->HasDisplayFunction());
  // ASSERT ends the row before the loop can ask for texts past the count the parameter holds.
  ASSERT_EQ(param->NumDisplayTexts(), static_cast<int>(row.texts.size()));
  for (size_t i = 0; i < row.texts.size(); ++i)
  {
    double value = -1;
    // The out-parameter receives the value each text stands for, and it must be the text's own
    // index, e.g. "Mid" is index 3 of kChannelModes and gives 3.0; starting at -1 shows it was
    // written.
    EXPECT_STREQ(param->GetDisplayTextAtIdx(static_cast<int>(i), &value), row.texts[i]);
    EXPECT_EQ(value, static_cast<double>(i));
  }
}

// Shared text lists: every on/off switch uses kOffOn, and the channel and monitor parameters use
// the same five modes.
const std::vector<const char*> kOffOn = {"Off", "On"};
const std::vector<const char*> kChannelModes = {"Stereo", "Left", "Right", "Mid", "Side"};

// Fifteen rows, one per host parameter; the GUI-group rows cannot be automated, and Quality is the
// only Processing row that cannot be either.
INSTANTIATE_TEST_SUITE_P(
    Table, HostParameters,
    testing::Values(
        ParamRow{kGUIScale, "GUI Scale", IParam::kTypeDouble, 0.5, 3.0, 0.01, 1.0, "", "GUI", false, {}},
        ParamRow{kByPass, "ByPass", IParam::kTypeEnum, 0, 1, 1, 0, "", "Processing", true, kOffOn},
        ParamRow{kToggleTooltips, "Toggle Tooltips", IParam::kTypeEnum, 0, 1, 1, 1, "", "GUI", false, kOffOn},
        ParamRow{kQuality,
                 "Quality",
                 IParam::kTypeEnum,
                 0,
                 4,
                 1,
                 0,
                 "",
                 "Processing",
                 false,
                 {"Low", "Eco", "Medium", "High", "Max"}},
        ParamRow{kSlope, "Slope", IParam::kTypeDouble, 0, 100, 1, 50, "%", "Processing", true, {}},
        ParamRow{kCFrequency,
                 "Center Frequency",
                 IParam::kTypeDouble,
                 10,
                 22000,
                 1,
                 1000,
                 "Hz",
                 "Processing",
                 true,
                 {}},
        ParamRow{kCProtection, "Clip Protection", IParam::kTypeEnum, 0, 1, 1, 1, "", "Processing", true,
                 kOffOn},
        ParamRow{kAutoGain, "Unit Gain", IParam::kTypeEnum, 0, 1, 1, 0, "", "Processing", true, kOffOn},
        ParamRow{kLimitFreq, "Limit Spectrum", IParam::kTypeEnum, 0, 1, 1, 0, "", "Processing", true, kOffOn},
        ParamRow{kChanMode, "Channel Mode", IParam::kTypeEnum, 0, 4, 1, 0, "", "Processing", true,
                 kChannelModes},
        ParamRow{kChanMonitor, "Monitor Mode", IParam::kTypeEnum, 0, 4, 1, 0, "", "Processing", true,
                 kChannelModes},
        ParamRow{kMix, "Mix", IParam::kTypeDouble, 0, 100, 1, 100, "%", "Processing", true, {}},
        ParamRow{kGain, "Gain", IParam::kTypeDouble, -24, 24, 0.1, 0, "dB", "Processing", true, {}},
        ParamRow{kDAMode,
                 "Filter Mode",
                 IParam::kTypeEnum,
                 0,
                 2,
                 1,
                 0,
                 "",
                 "Processing",
                 true,
                 {"LP", "NP", "ZD"}},
        ParamRow{kOnlineUpdateCheck, "Online Update Check", IParam::kTypeEnum, 0, 1, 1, 1, "", "GUI", false,
                 kOffOn}));

// Checking against both kNumParams and the literal 15 means adding a parameter without updating
// the table above fails here.
TEST(CorvelV2, HasFifteenHostParametersAndOnePresetSlot)
{
  PlugPtr plug(new CorvelV2(InstanceInfo{}));
  EXPECT_EQ(plug->NParams(), kNumParams);
  EXPECT_EQ(plug->NParams(), 15);
  EXPECT_EQ(plug->NPresets(), 1);
}

TEST(CorvelV2, CentreFrequencyFollowsAFourthPowerCurve)
{
  PlugPtr plug(new CorvelV2(InstanceInfo{}));
  const IParam* frequency = plug->GetParam(kCFrequency);
  EXPECT_DOUBLE_EQ(frequency->FromNormalized(0.5), 1384.375); // 10 + 21990 * 0.5^4, not the linear midpoint
  // The inverse curve gives (1374.375 / 21990)^0.25 = 0.0625^0.25 = 0.5, so the mapping
  // round-trips.
  EXPECT_NEAR(frequency->ToNormalized(1384.375), 0.5, 1e-12);
  // Display type 6 is the value ShapePowCurve(4.0) reports in the parameter-model tests.
  EXPECT_EQ(frequency->GetShape().GetDisplayType(), 6);
}

// The window limits are half and double the default 420 x 400; before any initialise there is no
// host, so the id is kHostNotIdentified and the name "Unknown".
TEST(CorvelV2, ConfigurationIsTheProducts)
{
  PlugPtr plug(new CorvelV2(InstanceInfo{}));
  const Config& config = plug->GetConfig();
  EXPECT_STREQ(config.channelIOStr, "1-1 2-2");
  EXPECT_STREQ(config.pluginName, "CorvelV2");
  EXPECT_STREQ(config.mfrName, "Orvanta");
  EXPECT_EQ(config.vendorVersion, 0x0002030C);
  EXPECT_EQ(config.uniqueID, 0x4F563530);
  EXPECT_EQ(config.mfrID, 0x4F565241);
  EXPECT_EQ(config.latency, 0);
  EXPECT_TRUE(config.plugDoesChunks);
  EXPECT_TRUE(config.plugHasUI);
  EXPECT_FALSE(config.plugHostResize);
  EXPECT_EQ(config.plugWidth, 420);
  EXPECT_EQ(config.plugHeight, 400);
  EXPECT_EQ(config.plugMinWidth, 210);
  EXPECT_EQ(config.plugMaxWidth, 840);
  EXPECT_EQ(config.plugMinHeight, 200);
  EXPECT_EQ(config.plugMaxHeight, 800);
  EXPECT_STREQ(config.bundleID, "com.Orvanta.vst3.CorvelV2");
  EXPECT_TRUE(plug->GetHasUI());
  EXPECT_EQ(plug->GetHostId(), kHostNotIdentified);
  EXPECT_STREQ(plug->GetHostName(), "Unknown");
}

TEST(CorvelV2, GuiScaleStartsAtParameterZero)
{
  PlugPtr plug(new CorvelV2(InstanceInfo{}));
  // The scale the plug-in reports is read from parameter kGUIScale, whose default is 1.0.
  EXPECT_EQ(plug->GetGUIScale(), plug->GetParam(kGUIScale)->Value());
  EXPECT_EQ(plug->GetGUIScale(), 1.0);
}

// The fixed scale sits in a separate menu-parameter list with its own base id; its eleven texts
// cover indices 0 to 10, and the default index 2 means "100%".
TEST(CorvelV2, FixedGuiScaleIsMenuOnly)
{
  PlugPtr plug(new CorvelV2(InstanceInfo{}));
  ASSERT_EQ(plug->NMenuParams(), 1);
  EXPECT_EQ(plug->MenuParamBaseId(), kActionFixedGuiScale);
  const IParam* fixed = plug->GetMenuParam(0);
  EXPECT_STREQ(fixed->GetName(), "Fixed GUI Scale");
  EXPECT_EQ(fixed->Type(), IParam::kTypeEnum);
  EXPECT_EQ(fixed->Value(), 2.0);
  EXPECT_EQ(fixed->GetMax(), 10.0);
  ASSERT_EQ(fixed->NumDisplayTexts(), 11);
  EXPECT_STREQ(fixed->GetDisplayTextForValue(0), "50%");
  EXPECT_STREQ(fixed->GetDisplayTextForValue(2), "100%");
  EXPECT_STREQ(fixed->GetDisplayTextForValue(10), "300%");
  // No host parameter may carry the menu parameter's name, so it is not exposed twice.
  for (int i = 0; i < plug->NParams(); ++i)
    EXPECT_STRNE(plug->GetParam(i)->GetName(), "Fixed GUI Scale");
}

// Two rounds show that reopening after a close resends all fifteen values; each must be normalized
// and captured while IsUIOpen is still false.
TEST(CorvelV2, EditorOpenSendsEveryParameterInOrderBeforeMarkingItOpen)
{
  std::unique_ptr<RecordingCorvelV2, PlugDeleter> plug(new RecordingCorvelV2());
  // Moving the frequency off its default makes the final check exercise the power curve rather
  // than a default value.
  plug->GetParam(kCFrequency)->Set(5000.0);
  for (int round = 0; round < 2; ++round)
  {
    plug->mSent.clear();
    plug->OnUIOpen();
    ASSERT_EQ(plug->mSent.size(), 15u);
    for (int i = 0; i < 15; ++i)
    {
      const auto& sent = plug->mSent[i];
      EXPECT_EQ(sent.idx, i);
      EXPECT_TRUE(sent.normalized);
      EXPECT_FALSE(sent.uiOpenAtTheTime);
      EXPECT_DOUBLE_EQ(sent.value, plug->GetParam(i)->GetNormalized());
    }
    EXPECT_TRUE(plug->IsUIOpen());
    plug->OnUIClose();
    EXPECT_FALSE(plug->IsUIOpen());
  }
  // (5000 - 10) / 21990 is about 0.2269, whose fourth root is about 0.690, the normalized value
  // sent in the second round.
  EXPECT_NEAR(plug->mSent[kCFrequency].value, std::pow((5000.0 - 10.0) / 21990.0, 0.25), 1e-12);
}

// Initialising with a host context reports every parameter to OnParamChange exactly once, in index
// order, each with source kParamSourceReset.
TEST(CorvelV2, InitialisationAppliesEveryParameterOnceAsReset)
{
  std::unique_ptr<RecordingCorvelV2, PlugDeleter> plug(new RecordingCorvelV2());
  corvelhost::HostApplication host("REAPER");
  ASSERT_EQ(static_cast<vst3::IComponent*>(plug.get())->initialize(host.Context()), vst3::kResultOk);
  ASSERT_EQ(plug->mChanges.size(), 15u);
  for (int i = 0; i < 15; ++i)
  {
    EXPECT_EQ(plug->mChanges[i].idx, i);
    EXPECT_EQ(plug->mChanges[i].source, kParamSourceReset);
  }
  // terminate pairs with initialize before the deleter releases the object.
  static_cast<vst3::IComponent*>(plug.get())->terminate();
}

// A host name offered at initialise and the id the plug-in must derive from it.
struct IdentifyCase
{
  const char* offeredName;
  EHost expected;
};

void PrintTo(const IdentifyCase& c, std::ostream* os)
{
  *os << c.offeredName;
}

class HostIdentificationAtInitialise : public testing::TestWithParam<IdentifyCase>
{
};

// The name is stored exactly as offered while the id comes from the lookup; with this test host
// the version stays 0.
TEST_P(HostIdentificationAtInitialise, UsesTheApplicationName)
{
  PlugPtr plug(new CorvelV2(InstanceInfo{}));
  corvelhost::HostApplication host(GetParam().offeredName);
  auto* component = static_cast<vst3::IComponent*>(plug.get());
  ASSERT_EQ(component->initialize(host.Context()), vst3::kResultOk);
  EXPECT_EQ(plug->GetHostId(), GetParam().expected);
  EXPECT_STREQ(plug->GetHostName(), GetParam().offeredName);
  EXPECT_EQ(plug->GetHostVersion(), 0u);

  // A later initialisation does not look the name up again.
  component->terminate();
  // A name that on its own maps to Reaper still leaves the first id in place, proving it is not
  // looked up again.
  host.SetName("REAPER");
  ASSERT_EQ(component->initialize(host.Context()), vst3::kResultOk);
  EXPECT_EQ(plug->GetHostId(), GetParam().expected);
  component->terminate();
}

// "vstvalidator" and "Studio One 6" reach the lookup but match no host, giving kHostUnknown rather
// than kHostNotIdentified.
INSTANTIATE_TEST_SUITE_P(Names, HostIdentificationAtInitialise,
                         testing::Values(IdentifyCase{"Cubase Pro 13", kHostCubase},
                                         IdentifyCase{"Ardour", kHostArdour},
                                         IdentifyCase{"WaveLab Elements 12", kHostWaveLabElements},
                                         IdentifyCase{"vstvalidator", kHostUnknown},
                                         IdentifyCase{"Studio One 6", kHostUnknown}));

// Bytes 127 and 128 form the two-byte character, so a cut at 127 would keep half of it; the name
// ends after the 126 'a' bytes instead, and "Reaper" falls past the cut, so the id is unknown.
TEST(CorvelV2, HostNameIsCutTo127BytesWithoutSplittingACharacter)
{
  PlugPtr plug(new CorvelV2(InstanceInfo{}));
  std::string name(126, 'a');
  name += "\xC3\xA9 Reaper"; // a two-byte character straddles the cut
  corvelhost::HostApplication host(name);
  auto* component = static_cast<vst3::IComponent*>(plug.get());
  ASSERT_EQ(component->initialize(host.Context()), vst3::kResultOk);
  EXPECT_EQ(std::string(plug->GetHostName()), std::string(126, 'a'));
  EXPECT_EQ(plug->GetHostId(), kHostUnknown);
  component->terminate();
}

// initialize still succeeds with no context, but no lookup takes place, so the id stays
// kHostNotIdentified, which is distinct from kHostUnknown.
TEST(CorvelV2, WithoutAHostContextTheHostStaysUnidentified)
{
  PlugPtr plug(new CorvelV2(InstanceInfo{}));
  auto* component = static_cast<vst3::IComponent*>(plug.get());
  ASSERT_EQ(component->initialize(nullptr), vst3::kResultOk);
  EXPECT_EQ(plug->GetHostId(), kHostNotIdentified);
  component->terminate();
}

TEST(CorvelV2, AnInstanceWhoseEditorNeverOpenedIsReleasedCleanly)
{
  auto* plug = new CorvelV2(InstanceInfo{});
  // A count of 0 means the last reference was dropped and the object freed, even though its editor
  // was never opened.
  EXPECT_EQ(static_cast<vst3::IComponent*>(plug)->release(), 0u);
}

} // namespace
