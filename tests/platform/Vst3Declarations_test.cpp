// Identifiers, their text form and the text conversions of the VST 3 layer.
#include "platform/vst3sdk/FUID.h"
#include "platform/vst3sdk/IComponent.h"
#include "platform/vst3sdk/StringConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(Identifiers, WordsAreStoredMostSignificantByteFirst)
{
  // The ID's 16 bytes as they must sit in memory; memcmp checks the raw layout, and IidEquals
  // compares a raw pointer with the Iid.
  const unsigned char expected[16] = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                      0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
  EXPECT_EQ(std::memcmp(vst3::IComponent::kIid.bytes, expected, 16), 0);
  EXPECT_TRUE(vst3::IidEquals(expected, vst3::IComponent::kIid));
  // A null pointer compares unequal rather than being read.
  EXPECT_FALSE(vst3::IidEquals(nullptr, vst3::IComponent::kIid));
}

TEST(Identifiers, TextFormIsThirtyTwoUpperCaseDigitsAndReadsBack)
{
  const vst3::FUID id(0xF2AEE70D, 0x00DE4F4E, 0x4F565241, 0x4F563530);
  char text[33];
  id.ToString(text);
  // Each of the four words becomes eight hex digits, in order: the first word 0xF2AEE70D gives the
  // first eight characters.
  EXPECT_STREQ(text, "F2AEE70D00DE4F4E4F5652414F563530");
  vst3::FUID back;
  // Lower-case digits are read as well.
  EXPECT_TRUE(back.FromString("f2aee70d00de4f4e4f5652414f563530"));
  EXPECT_EQ(back, id);
}

TEST(Identifiers, MalformedTextLeavesTheIdUnchanged)
{
  const vst3::FUID original(1, 2, 3, 4);
  // Empty, 8 digits, 31 digits, 32 characters with a non-hex 'G', and 34 digits: only exactly 32
  // hex digits are read.
  for (const char* bad : {"", "F2AEE70D", "F2AEE70D00DE4F4E4F5652414F56353",
                          "F2AEE70D00DE4F4E4F5652414F56353G", "F2AEE70D00DE4F4E4F5652414F56353000"})
  {
    vst3::FUID id = original;
    EXPECT_FALSE(id.FromString(bad)) << bad;
    // A failed parse writes nothing, so the ID keeps its old value.
    EXPECT_EQ(id, original);
  }
  vst3::FUID id = original;
  EXPECT_FALSE(id.FromString(nullptr));
}

TEST(TextConversion, RoundTripsAcrossTheBasicAndSupplementaryPlanes)
{
  // One character each of the two-, three- and four-byte UTF-8 forms, so "Caf" fills units 0 to 2,
  // the next character unit 3, the space unit 4, and the pair units 7 and 8.
  const std::string text = "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9";
  vst3::String128 wide = {};
  vst3::Utf8ToUtf16(text.c_str(), wide, 128);
  EXPECT_EQ(wide[4], 0x20);
  EXPECT_EQ(wide[7], 0xD83C); // the keyboard emoji as a surrogate pair
  EXPECT_EQ(wide[8], 0xDFB9);
  EXPECT_EQ(vst3::Utf16ToUtf8(wide, 128), text);
}

TEST(TextConversion, CutsWithoutSplittingAndAlwaysTerminates)
{
  vst3::char16 small[4];
  // With 4 units, 'a' and 'b' leave one unit before the terminator; a pair needs two, so it is
  // dropped whole.
  vst3::Utf8ToUtf16("ab\xF0\x9F\x8E\xB9", small, 4);
  EXPECT_EQ(small[2], 0); // the pair does not fit in the one unit left
  vst3::Utf8ToUtf16("abcdef", small, 4);
  EXPECT_EQ(vst3::Utf16ToUtf8(small, 4), "abc");
  // Two bytes would hold 'a' and only half of the two-byte character that follows, so just "a" is
  // kept.
  EXPECT_EQ(vst3::TruncateUtf8("a\xC3\xA9", 2), "a");
  char field[4];
  vst3::CopyText(field, sizeof(field), "abcdef");
  EXPECT_STREQ(field, "abc");
}

TEST(TextConversion, MalformedInputBecomesReplacementCharacters)
{
  vst3::String128 wide = {};
  // Split into two literals so that 'b' is not read as part of the \xFF escape; the \xC3 at the
  // end is a lead byte with nothing after it.
  vst3::Utf8ToUtf16("a\xFF"
                    "b\xC3",
                    wide, 128);
  EXPECT_EQ(wide[0], u'a');
  EXPECT_EQ(wide[1], 0xFFFD);
  EXPECT_EQ(wide[2], u'b');
  EXPECT_EQ(wide[3], 0xFFFD);
  EXPECT_EQ(wide[4], 0);
  const vst3::char16 lone[] = {0xD800, u'x', 0};
  // The lone high surrogate becomes the three-byte UTF-8 replacement character, and the 'x' after
  // it survives.
  EXPECT_EQ(vst3::Utf16ToUtf8(lone, 3), "\xEF\xBF\xBDx");
  // A text that fills its field without a terminator is read up to the field's end only.
  const vst3::char16 unterminated[2] = {u'h', u'i'};
  EXPECT_EQ(vst3::Utf16ToUtf8(unterminated, 2), "hi");
}

} // namespace
