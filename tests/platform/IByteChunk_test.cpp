// The growable byte buffer: appending, reading at a position, and refusing reads outside it.
#include "platform/framework/IByteChunk.h"
#include "platform/framework/IPreset.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(IByteChunk, ReadsBackWhatWasAppended)
{
  IByteChunk chunk;
  const int32_t a = -7;
  const double b = 2.5;
  // Put returns the chunk's size after appending: 4 bytes for the int32, then 8 more for the
  // double makes 12.
  EXPECT_EQ(chunk.Put(&a), 4);
  EXPECT_EQ(chunk.Put(&b), 12);
  // PutStr writes a 4-byte length before the characters, so 12 + 4 + 4 gives 20.
  EXPECT_EQ(chunk.PutStr("tilt"), 20);

  int32_t a2 = 0;
  double b2 = 0;
  std::string text;
  // Each Get returns the position just past what it read, so each result is the start of the next
  // read.
  int pos = chunk.Get(&a2, 0);
  pos = chunk.Get(&b2, pos);
  pos = chunk.GetStr(text, pos);
  EXPECT_EQ(pos, 20);
  EXPECT_EQ(a2, a);
  EXPECT_EQ(b2, b);
  EXPECT_EQ(text, "tilt");
  // -7 as a 32-bit two's complement value is 0xFFFFFFF9, and its low byte is stored first.
  EXPECT_EQ(chunk.GetData()[0], 0xF9); // little-endian
}

struct BadRead
{
  const char* what;
  int size;
  int startPos;
};

// Gives each parameter its description as its name in test output.
void PrintTo(const BadRead& c, std::ostream* os)
{
  *os << c.what;
}

class OutsideTheBuffer : public testing::TestWithParam<BadRead>
{
};

TEST_P(OutsideTheBuffer, IsRefusedAndLeavesTheDestination)
{
  IByteChunk chunk;
  const char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  chunk.PutBytes(bytes, 8);
  char out[16] = {};
  // A refused read returns -1 and writes nothing, so the first byte stays 0; in the last case,
  // start plus size goes beyond the int range and is refused too.
  EXPECT_EQ(chunk.GetBytes(out, GetParam().size, GetParam().startPos), -1);
  EXPECT_EQ(out[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Reads, OutsideTheBuffer,
                         testing::Values(BadRead{"past the end", 4, 6}, BadRead{"negative start", 4, -1},
                                         BadRead{"start beyond the end", 1, 9},
                                         BadRead{"negative size", -1, 0},
                                         BadRead{"overflowing size", 0x7FFFFFFF, 4}));

TEST(IByteChunk, StringLengthsThatPointPastTheEndAreRefused)
{
  IByteChunk chunk;
  // A stored length of 1000 with only three bytes behind it is refused, and the string keeps its
  // old contents.
  const int32_t length = 1000;
  chunk.Put(&length);
  chunk.PutBytes("abc", 3);
  std::string text = "unchanged";
  EXPECT_EQ(chunk.GetStr(text, 0), -1);
  EXPECT_EQ(text, "unchanged");
  const int32_t negative = -1;
  IByteChunk other;
  other.Put(&negative);
  EXPECT_EQ(other.GetStr(text, 0), -1);
}

TEST(IByteChunk, ResizeClearAndCompare)
{
  IByteChunk a, b;
  // Resize returns the new size and fills the new bytes with zeros; a negative size gives -1.
  EXPECT_EQ(a.Resize(3), 3);
  EXPECT_EQ(a.GetData()[2], 0);
  EXPECT_EQ(a.Resize(-1), -1);
  EXPECT_EQ(a.PutBytes(nullptr, 2), -1);
  b.PutBytes("\0\0\0", 3);
  EXPECT_TRUE(a.IsEqual(b));
  // PutChunk appends the other chunk's bytes, so 3 + 3 gives 6.
  b.PutChunk(a);
  EXPECT_EQ(b.Size(), 6);
  b.Clear();
  EXPECT_EQ(b.Size(), 0);
}

TEST(IPreset, StartsFreeAndNamedEmptyAndCutsLongNames)
{
  IPreset preset;
  EXPECT_FALSE(preset.mInitialized);
  EXPECT_STREQ(preset.mName, "empty");
  EXPECT_EQ(preset.mChunk.Size(), 0);
  // Names are cut to 255 characters, so a 300-character name comes back with 255.
  const std::string longName(300, 'n');
  preset.SetName(longName.c_str());
  EXPECT_EQ(std::string(preset.mName), std::string(255, 'n'));
}

} // namespace
