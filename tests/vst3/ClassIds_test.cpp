// Class identities: the product's class IDs and the VST 2 class-ID rule.
#include "vst3/ClassIds.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string Text(const vst3::FUID& id)
{
  // ToString writes 32 hexadecimal digits plus a terminating zero.
  char text[33];
  id.ToString(text);
  return text;
}

TEST(ClassIds, AudioModuleAndCompatibilityClasses)
{
  EXPECT_EQ(Text(GetProcessorClassID()), "F2AEE70D00DE4F4E4F5652414F563530");
  EXPECT_EQ(Text(GetCompatibilityClassID()), "F2AEE70F00DE4F4F4F5652414F563530");
  // The last eight bytes are the maker and product codes in ASCII.
  EXPECT_EQ(std::string(GetProcessorClassID().GetTuid() + 8, 8), "OVRAOV50");
}

struct Vst2Case
{
  vst3::uint32 uniqueId;
  const char* name;
  const char* expected;
};

// Only the name is printed, which is enough to tell the examples apart in a failure message.
void PrintTo(const Vst2Case& c, std::ostream* os)
{
  *os << '"' << c.name << '"';
}

class Vst2ClassId : public testing::TestWithParam<Vst2Case>
{
};

TEST_P(Vst2ClassId, FollowsThePublishedRule)
{
  EXPECT_EQ(Text(MakeVST2ClassID(GetParam().uniqueId, GetParam().name)), GetParam().expected);
}

// Each expected ID is three fixed bytes, then the four bytes of the unique ID with the most
// significant first, then nine bytes from the name. A long name is cut and a short one
// zero-filled. The third example produces the same text as the "Old" entry of the compatibility
// JSON, and the empty name leaves nine zero bytes.
INSTANTIATE_TEST_SUITE_P(Examples, Vst2ClassId,
                         testing::Values(Vst2Case{0x41626364, "myplugin", "565354416263646D79706C7567696E00"},
                                         Vst2Case{0xF0E1D2C3, "averylongname",
                                                  "565354F0E1D2C361766572796C6F6E67"},
                                         Vst2Case{0x4F563530, "CorvelV2", "5653544F563530636F7276656C763200"},
                                         Vst2Case{0x00000001, "", "56535400000001000000000000000000"}));

TEST(ClassIds, TheProductsVst2ClassId)
{
  const vst3::FUID id = GetVST2ClassID();
  const unsigned char expected[16] = {0x56, 0x53, 0x54, 'O', 'V', '5', '0', 'c',
                                      'o',  'r',  'v',  'e', 'l', 'v', '2', 0};
  // The comparison is on the raw bytes, so it does not depend on the text form.
  EXPECT_EQ(std::memcmp(id.GetTuid(), expected, 16), 0);
}

} // namespace
