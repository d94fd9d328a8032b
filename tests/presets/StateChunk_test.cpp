// The state chunk: its byte layout, what the reader returns for chunks that are missing, cut
// short or damaged, and that such chunks change no parameter.
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
using namespace presetstest;

// Reads a 32-bit field at a byte offset in native byte order, the order the header checks use.
uint32_t U32At(const IByteChunk& chunk, int pos)
{
  uint32_t value = 0;
  chunk.Get(&value, pos);
  return value;
}

void PutU32At(IByteChunk& chunk, int pos, uint32_t value)
{
  // Overwrites 4 bytes in place without changing the chunk's size, so a damage case can alter one
  // header field alone.
  std::memcpy(chunk.GetData() + pos, &value, 4);
}

std::string TagAt(const IByteChunk& chunk, int pos)
{
  return std::string(reinterpret_cast<const char*>(chunk.GetData()) + pos, 4);
}

class StateChunk : public testing::Test
{
protected:
  // A chunk of non-default values, for readers that must not apply anything.
  IByteChunk ChangedState()
  {
    // A new plug-in is used as the source, so the plug-in under test keeps its defaults and
    // records no changes before reading.
    RecordingPlugPtr source = MakeRecordingPlug();
    source->GetParam(kSlope)->Set(80);
    source->GetParam(kDAMode)->Set(2);
    source->GetParam(kGUIScale)->Set(2.0);
    IByteChunk chunk;
    EXPECT_TRUE(source->SerializeState(chunk));
    return chunk;
  }

  corveltest::TempDataHome mHome;
  RecordingPlugPtr mPlug = MakeRecordingPlug();
};

TEST_F(StateChunk, AnOddTextLengthLaysOutAsTheExample)
{
  // With a preset name of 97 characters the product's document is 1201 bytes long.
  mPlug->GetPreset(0)->SetName(std::string(97, 'n').c_str());
  IByteChunk chunk;
  ASSERT_TRUE(mPlug->SerializeState(chunk));
  ASSERT_EQ(static_cast<int32_t>(U32At(chunk, 28)), 1201);
  EXPECT_EQ(chunk.Size(), 1234);
  EXPECT_EQ(TagAt(chunk, 0), "RIFF");
  EXPECT_EQ(U32At(chunk, 4), 1226u);
  EXPECT_EQ(U32At(chunk, 8), 1u);
  EXPECT_EQ(TagAt(chunk, 12), "OVCM");
  EXPECT_EQ(TagAt(chunk, 16), "OVCS");
  EXPECT_EQ(U32At(chunk, 20), 1209u);
  EXPECT_EQ(U32At(chunk, 24), 1u);
  EXPECT_EQ(chunk.GetData()[32], '<');
  EXPECT_EQ(chunk.GetData()[32 + 1201 - 1], '\n');
  EXPECT_EQ(chunk.GetData()[1233], 0) << "one padding byte";
}

TEST_F(StateChunk, AnEvenTextLengthHasNoPadding)
{
  // With 96 characters the text is 1200 bytes long and even: 32 + 1200 = 1232 bytes with no
  // padding, and the size fields are 1232 - 8 = 1224 and 1200 + 8 = 1208.
  mPlug->GetPreset(0)->SetName(std::string(96, 'n').c_str());
  IByteChunk chunk;
  ASSERT_TRUE(mPlug->SerializeState(chunk));
  ASSERT_EQ(static_cast<int32_t>(U32At(chunk, 28)), 1200);
  EXPECT_EQ(chunk.Size(), 1232);
  EXPECT_EQ(U32At(chunk, 4), 1224u);
  EXPECT_EQ(U32At(chunk, 20), 1208u);
}

TEST_F(StateChunk, SavesWithoutChangeAreIdentical)
{
  IByteChunk first, second;
  ASSERT_TRUE(mPlug->SerializeState(first));
  ASSERT_TRUE(mPlug->SerializeState(second));
  EXPECT_TRUE(first.IsEqual(second));
}

TEST_F(StateChunk, AChunkBehindOtherBytesIsReadFromItsPosition)
{
  IByteChunk chunk;
  // Ten unrelated bytes come first. Reading from offset 10 must return the position just past the
  // whole chunk.
  chunk.PutBytes("0123456789", 10);
  chunk.PutChunk(ChangedState());
  EXPECT_EQ(mPlug->UnserializeState(chunk, 10), chunk.Size());
  EXPECT_EQ(mPlug->GetParam(kSlope)->Value(), 80);
  EXPECT_EQ(mPlug->GetParam(kDAMode)->Value(), 2);
  EXPECT_EQ(mPlug->GetParam(kGUIScale)->Value(), 2.0);
  // One change is reported for each of the fifteen parameters, all marked as coming from a preset.
  ASSERT_EQ(mPlug->mChanges.size(), 15u);
  EXPECT_EQ(mPlug->mChanges.front().source, kParamSourcePreset);
}

struct DamageCase
{
  std::string label;
  int startPos;
  // Changes a valid chunk of non-default values (placed at offset 0).
  std::function<void(IByteChunk&)> damage;
  // The expected result; the chunk's size as it was before the damage stands in for "after it".
  std::function<int(int size)> expected;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
  *os << c.label;
}

class DamagedChunks : public StateChunk, public testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedChunks, GiveTheirPositionAndApplyNothing)
{
  const DamageCase& c = GetParam();
  IByteChunk chunk = ChangedState();
  const int size = chunk.Size();
  c.damage(chunk);
  // The return value is the position the reader reached. The values must stay at their defaults
  // and no change may be reported.
  EXPECT_EQ(mPlug->UnserializeState(chunk, c.startPos), c.expected(size));
  EXPECT_EQ(ValuesOf(*mPlug), Defaults(*mPlug));
  EXPECT_TRUE(mPlug->mChanges.empty());
}

// Turns the chunk's document into another plug-in's (same length), so that reading it applies nothing.
void MakeForeign(IByteChunk& chunk)
{
  const std::string text(reinterpret_cast<const char*>(chunk.GetData()), static_cast<size_t>(chunk.Size()));
  // The search includes the opening character of the next tag, so only the plug-in name element
  // matches.
  const size_t at = text.find("<PluginName>CorvelV2<");
  ASSERT_NE(at, std::string::npos);
  // One letter of the name, 6 characters past the 12-character opening tag, is replaced. The
  // length of the text, and so every offset, stays the same.
  chunk.GetData()[at + 12 + 6] = 'X';
}

IByteChunk Bytes(const std::string& bytes)
{
  IByteChunk chunk;
  chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  return chunk;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedChunks,
    testing::Values(
        DamageCase{"empty buffer", 0, [](IByteChunk& c) { c.Clear(); }, [](int) { return 0; }},
        DamageCase{"no RIFF tag", 0, [](IByteChunk& c) { c.GetData()[0] = 'X'; }, [](int) { return 0; }},
        DamageCase{"start past the end", 5000, [](IByteChunk&) {}, [](int) { return 5000; }},
        DamageCase{"negative start", -3, [](IByteChunk&) {}, [](int) { return -3; }},
        DamageCase{"only 8 bytes", 0, [](IByteChunk& c) { c = Bytes(std::string("RIFF\0\0\0\0", 8)); },
                   [](int) { return -1; }},
        DamageCase{"first version 2", 0, [](IByteChunk& c) { PutU32At(c, 8, 2); }, [](int) { return 12; }},
        DamageCase{"second tag wrong", 0, [](IByteChunk& c) { c.GetData()[12] = 'X'; },
                   [](int) { return 12; }},
        DamageCase{"cut after the first version", 0, [](IByteChunk& c) { c.Resize(12); },
                   [](int) { return 12; }},
        DamageCase{"third tag wrong", 0, [](IByteChunk& c) { c.GetData()[19] = 'X'; },
                   [](int) { return 16; }},
        DamageCase{"cut inside the header", 0, [](IByteChunk& c) { c.Resize(27); }, [](int) { return -1; }},
        DamageCase{"size2 zero", 0, [](IByteChunk& c) { PutU32At(c, 20, 0); }, [](int) { return 28; }},
        DamageCase{"second version 0", 0, [](IByteChunk& c) { PutU32At(c, 24, 0); }, [](int) { return 28; }},
        DamageCase{"cut inside the text", 0, [](IByteChunk& c) { c.Resize(500); },
                   [](int size) { return size; }},
        DamageCase{"text length past the end", 0, [](IByteChunk& c) { PutU32At(c, 28, 100000); },
                   [](int size) { return size; }},
        DamageCase{"another plug-in's document", 0, MakeForeign, [](int size) { return size; }},
        // The documents below are made foreign too: only the position is at stake.
        DamageCase{"size1 decides where the chunk ends", 0,
                   [](IByteChunk& c)
                   {
                     MakeForeign(c);
                     // A size of 99 is odd, so one padding byte is added: the reader ends at 8 +
                     // 99 + 1 = 108.
                     PutU32At(c, 4, 99);
                   },
                   [](int) { return 8 + 99 + 1; }},
        DamageCase{"a negative size1 points back", 0,
                   [](IByteChunk& c)
                   {
                     MakeForeign(c);
                     // The size read as -20 moves the end position back to 8 - 20 = -12.
                     PutU32At(c, 4, static_cast<uint32_t>(-20));
                   },
                   [](int) { return 8 - 20; }},
        DamageCase{"size1 beyond the 32-bit range", 0,
                   [](IByteChunk& c)
                   {
                     MakeForeign(c);
                     // Adding INT_MAX to the offset of 8 leaves the int range, so the reader gives
                     // -1 instead of a wrapped position.
                     PutU32At(c, 4, INT_MAX);
                   },
                   [](int) { return -1; }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace
