// Host identification: names to host ids, and ids to display names.
#include "core/HostIdentification.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A host application name and the id the lookup must return for it.
struct HostCase
{
  const char* name;
  EHost expected;
};

void PrintTo(const HostCase& c, std::ostream* os)
{
  *os << '"' << c.name << '"';
}

class LookUp : public testing::TestWithParam<HostCase>
{
};

// The cases show the order of probes matters: "WaveLab Elements 12" gives the Elements id, not
// plain WaveLab, and "Logic Live Rig" matches Ableton Live through "Live"; some names such as
// "Studio One 6" or "Pro Tools" match nothing.
TEST_P(LookUp, FirstProbeFoundDecides)
{
  EXPECT_EQ(LookUpHost(GetParam().name), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, LookUp,
    testing::Values(HostCase{"REAPER", kHostReaper}, HostCase{"Cubase Pro 13", kHostCubase},
                    HostCase{"Nuendo 12", kHostNuendo}, HostCase{"VST Live Pro", kHostVSTLive},
                    HostCase{"Ableton Live 12", kHostAbletonLive},
                    HostCase{"WaveLab Elements 12", kHostWaveLabElements},
                    HostCase{"WaveLab Pro 12", kHostWaveLab}, HostCase{"Studio One 6", kHostUnknown},
                    HostCase{"PreSonus Studio One", kHostStudioOne}, HostCase{"Bitwig", kHostUnknown},
                    HostCase{"Bitwig Studio", kHostBitwig}, HostCase{"Element", kHostKushviewElement},
                    HostCase{"my kv_elementfx build", kHostKushviewElement},
                    HostCase{"Logic Live Rig", kHostAbletonLive},
                    HostCase{"My Standalone Host", kHostStandalone}, HostCase{"www player", kHostWWW},
                    HostCase{"", kHostUnknown}, HostCase{"Ardour", kHostArdour},
                    HostCase{"Mixbus32C", kHostMixbus32C}, HostCase{"vstvalidator", kHostUnknown},
                    HostCase{"Pro Tools", kHostUnknown}, HostCase{"ProTools", kHostProTools}));

TEST(LookUpHost, NullNameIsUnknown)
{
  EXPECT_EQ(LookUpHost(nullptr), kHostUnknown);
}

// With 255 'x' the text "reaper" starts at character 256 and is ignored; with 249 'x' it ends
// exactly at character 255 and is found, which also shows the match ignores case.
TEST(LookUpHost, OnlyTheFirst255CharactersCount)
{
  std::string name(255, 'x');
  EXPECT_EQ(LookUpHost((name + "reaper").c_str()), kHostUnknown);
  name.resize(249);
  EXPECT_EQ(LookUpHost((name + "reaper").c_str()), kHostReaper);
}

// kHostNotIdentified and 68, which is past the last named id, fall back to "Unknown" just like
// kHostUnknown.
TEST(HostDisplayName, NamesKnownHostsAndUnknownOtherwise)
{
  EXPECT_STREQ(GetHostDisplayName(kHostReaper), "Reaper");
  EXPECT_STREQ(GetHostDisplayName(kHostKushviewElement), "Kushview Element");
  EXPECT_STREQ(GetHostDisplayName(kHostStandalone), "Standalone");
  EXPECT_STREQ(GetHostDisplayName(kHostDDMFMetaPlugin), "DDMF MetaPlugin");
  EXPECT_STREQ(GetHostDisplayName(kHostUnknown), "Unknown");
  EXPECT_STREQ(GetHostDisplayName(kHostNotIdentified), "Unknown");
  EXPECT_STREQ(GetHostDisplayName(68), "Unknown");
}

TEST(HostDisplayName, EveryIdFrom1To67HasOne)
{
  for (int id = 1; id <= 67; ++id)
    EXPECT_STRNE(GetHostDisplayName(id), "Unknown") << id;
}

} // namespace
