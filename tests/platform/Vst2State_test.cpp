// The reader of VST 2 banks: chunk banks with and without the Steinberg header, banks of
// programs, and streams that are no bank, name another plug-in or end early.
#include "platform/vst3sdk/Vst2State.h"
#include "tests/support/Vst2Bank.h"
#include "tools/MemoryStream.h"

#include <gtest/gtest.h>

namespace
{
using corveltest::BankOptions;
using corveltest::Bytes;

// Wraps the bytes in a memory stream; when expectedId is null, the bank's plug-in ID is not
// compared at all.
bool Load(const Bytes& bytes, vst3::Vst2State& state, const vst3::int32* expectedId = nullptr)
{
  corvelhost::MemoryStream stream(bytes);
  return vst3::LoadVst2State(&stream, state, expectedId);
}

// The zero byte inside shows that the chunk is carried as binary data of a set length, not as
// terminated text.
const Bytes kChunk = {'s', 't', 'a', 't', 'e', 0, 1, 2};

TEST(Vst2State, AChunkBankGivesItsChunk)
{
  vst3::Vst2State state;
  ASSERT_TRUE(Load(corveltest::ChunkBank(kChunk), state));
  EXPECT_EQ(state.chunk, kChunk);
  EXPECT_TRUE(state.programs.empty());
  // ChunkBank writes kCorvelUniqueId unless fxId is given, and the reader passes it through as it
  // finds it.
  EXPECT_EQ(state.fxUniqueID, static_cast<vst3::int32>(corveltest::kCorvelUniqueId));
  EXPECT_EQ(state.fxVersion, 0x0002030C);
  EXPECT_FALSE(state.isBypassed);
}

TEST(Vst2State, TheSteinbergHeaderCarriesTheBypass)
{
  vst3::Vst2State state;
  ASSERT_TRUE(Load(corveltest::ChunkBank(kChunk, {.vstW = true, .bypassed = true}), state));
  EXPECT_TRUE(state.isBypassed);
  EXPECT_EQ(state.chunk, kChunk);
}

TEST(Vst2State, VersionZeroBanksHaveNoReservedBlock)
{
  vst3::Vst2State state;
  // Banks of version 0 are read without the reserved block, and the chunk still comes out whole.
  ASSERT_TRUE(Load(corveltest::ChunkBank(kChunk, {.version = 0}), state));
  EXPECT_EQ(state.chunk, kChunk);
}

TEST(Vst2State, AProgramBankGivesItsProgramsAndNoChunk)
{
  vst3::Vst2State state;
  ASSERT_TRUE(Load(corveltest::ProgramBank({{0.25f, 0.5f}, {1.0f}}), state));
  EXPECT_TRUE(state.chunk.empty());
  ASSERT_EQ(state.programs.size(), 2u);
  EXPECT_EQ(state.programs[0].values, (std::vector<float>{0.25f, 0.5f}));
  // A program's name comes back as a string alongside its values.
  EXPECT_EQ(state.programs[0].name, "Program 1");
  EXPECT_EQ(state.programs[1].values, (std::vector<float>{1.0f}));
}

TEST(Vst2State, AnExpectedIdRefusesOtherPlugIns)
{
  vst3::Vst2State state;
  const vst3::int32 ours = static_cast<vst3::int32>(corveltest::kCorvelUniqueId);
  const vst3::int32 other = 0x41424344;
  EXPECT_TRUE(Load(corveltest::ChunkBank(kChunk), state, &ours));
  EXPECT_FALSE(Load(corveltest::ChunkBank(kChunk), state, &other));
  EXPECT_FALSE(Load(corveltest::ProgramBank({{0.5f}}), state, &other));
  // With no ID to compare against, a bank that names another plug-in still loads.
  EXPECT_TRUE(Load(corveltest::ChunkBank(kChunk, {.fxId = 0x41424344}), state)) << "no ID: not compared";
}

TEST(Vst2State, WhatIsNoBankIsRefused)
{
  vst3::Vst2State state;
  EXPECT_FALSE(Load({}, state));
  // Sixteen zero bytes: long enough to hold a header, but without the magic.
  EXPECT_FALSE(Load(Bytes(16, 0), state));
  Bytes wrongMagic = corveltest::ChunkBank(kChunk);
  wrongMagic[0] = 'X';
  EXPECT_FALSE(Load(wrongMagic, state));
  Bytes wrongKind = corveltest::ChunkBank(kChunk);
  // Offset 8 falls in the field that tells one kind of bank from the other, the field that
  // wrongKind names.
  wrongKind[8] = 'X';
  EXPECT_FALSE(Load(wrongKind, state));
  // An empty chunk and a bank with no programs both count as no state at all.
  EXPECT_FALSE(Load(corveltest::ChunkBank({}), state)) << "an empty chunk";
  EXPECT_FALSE(Load(corveltest::ProgramBank({}), state)) << "a bank without programs";
}

TEST(Vst2State, EveryCutOfABankIsRefused)
{
  // Both the layout with the Steinberg header and the program layout are cut.
  for (const Bytes& bank :
       {corveltest::ChunkBank(kChunk, {.vstW = true}), corveltest::ProgramBank({{0.5f, 0.75f}})})
    for (size_t n = 0; n < bank.size(); ++n)
    {
      vst3::Vst2State state;
      // Every prefix shorter than the whole bank, from 0 bytes up to size minus 1, fails, and no
      // part of a chunk is left behind in state.
      EXPECT_FALSE(Load(Bytes(bank.begin(), bank.begin() + static_cast<long>(n)), state)) << n;
      EXPECT_TRUE(state.chunk.empty());
    }
}

TEST(Vst2State, HugeClaimedSizesCostOnlyWhatArrives)
{
  Bytes bank = corveltest::ChunkBank(kChunk);
  // The chunk is the last kChunk.size() bytes, and its size field is the four bytes just before
  // it; only the first byte of that field is changed.
  const size_t sizeField = bank.size() - kChunk.size() - 4;
  bank[sizeField] = 0xFF; // claims about 4 GB
  vst3::Vst2State state;
  EXPECT_FALSE(Load(bank, state));

  Bytes programs = corveltest::ProgramBank({{0.5f}});
  // Counted back from the end of a one-program, one-value bank: 4 bytes of value, then 28, then
  // the 4-byte field the name calls numParams.
  const size_t numParamsField = programs.size() - 4 - 28 - 4;
  programs[numParamsField] = 0x7F; // claims two billion values
  EXPECT_FALSE(Load(programs, state));
}

} // namespace
