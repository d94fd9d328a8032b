/*
 * Reads a VST 2 bank or program state from a stream into a Vst2State. BigEndianReader turns each
 * read into an all-or-nothing fetch of big-endian integers, floats, skips and blobs. ReadBank
 * accepts an optional header holding the bypass flag, then a bank of either programs or one opaque
 * chunk. Each program is read by ReadProgram as parameter values or a chunk of its own.
 * LoadVst2State resets the state before reading and again on failure, so a caller sees either a
 * complete result or an empty one.
 */
#include "platform/vst3sdk/Vst2State.h"

#include <algorithm>
#include <cstring>

namespace vst3
{

namespace
{
constexpr int32 FourCc(const char (&tag)[5])
{
  // Packs the first character into the top byte, matching how BigEndianReader::Int32 reads tags
  // from the stream.
  return static_cast<int32>((static_cast<uint32>(static_cast<uint8_t>(tag[0])) << 24) |
                            (static_cast<uint32>(static_cast<uint8_t>(tag[1])) << 16) |
                            (static_cast<uint32>(static_cast<uint8_t>(tag[2])) << 8) |
                            static_cast<uint32>(static_cast<uint8_t>(tag[3])));
}

constexpr int32 kTagVstW = FourCc("VstW");
constexpr int32 kTagCcnK = FourCc("CcnK");
constexpr int32 kTagFxBk = FourCc("FxBk");
constexpr int32 kTagFBCh = FourCc("FBCh");
constexpr int32 kTagFxCk = FourCc("FxCk");
constexpr int32 kTagFPCh = FourCc("FPCh");
constexpr int kReservedBankBytes = 124;
constexpr int kProgramNameBytes = 28;
// Large claimed sizes are read piece by piece, so memory follows the bytes that arrive.
constexpr uint32 kReadPieceBytes = 64 * 1024;

// Big-endian reads that fail unless the stream delivers every byte.
class BigEndianReader
{
public:
  explicit BigEndianReader(IBStream* stream) : mStream(stream) {}

  bool Bytes(void* buffer, int32 count)
  {
    int32 got = 0;
    // A short read counts as a failure, so no caller works on partially filled bytes.
    return mStream->read(buffer, count, &got) == kResultOk && got == count;
  }
  bool Int32(int32& value)
  {
    uint8_t bytes[4];
    if (!Bytes(bytes, 4)) return false;
    // Example: bytes 00 00 01 00 give 256.
    value = static_cast<int32>((static_cast<uint32>(bytes[0]) << 24) | (static_cast<uint32>(bytes[1]) << 16) |
                               (static_cast<uint32>(bytes[2]) << 8) | static_cast<uint32>(bytes[3]));
    return true;
  }
  bool Float(float& value)
  {
    int32 bits = 0;
    if (!Int32(bits)) return false;
    // The 32 bits are taken as the float's bit pattern, not converted as a number.
    std::memcpy(&value, &bits, sizeof(value));
    return true;
  }
  bool Skip(int32 count)
  {
    if (mStream->seek(count, IBStream::kIBSeekCur, nullptr) == kResultOk) return true;
    // A stream that cannot seek is skipped by reading.
    uint8_t scratch[256];
    while (count > 0)
    {
      // Example: a skip of 600 without seeking reads pieces of 256, 256 and 88 bytes.
      const int32 piece = std::min<int32>(count, sizeof(scratch));
      if (!Bytes(scratch, piece)) return false;
      count -= piece;
    }
    return true;
  }
  bool Blob(uint32 size, std::vector<uint8_t>& out)
  {
    out.clear();
    while (size > 0)
    {
      // Example: a claimed size of 200000 is read as three 65536-byte pieces and one of 3392, so a
      // stream that ends early costs at most one extra piece of memory. On failure, out keeps what
      // was read so far.
      const uint32 piece = std::min(size, kReadPieceBytes);
      const size_t at = out.size();
      out.resize(at + piece);
      if (!Bytes(out.data() + at, static_cast<int32>(piece))) return false;
      size -= piece;
    }
    return true;
  }

private:
  IBStream* mStream;
};

bool IdAccepted(int32 id, const int32* expectedUniqueId)
{
  // A null expectation accepts any id.
  return !expectedUniqueId || *expectedUniqueId == id;
}

bool ReadProgram(BigEndianReader& in, Vst2Program& program, const int32* expectedUniqueId)
{
  int32 magic = 0, byteSize = 0, fxMagic = 0, version = 0, numParams = 0;
  if (!in.Int32(magic) || magic != kTagCcnK) return false;
  // byteSize and version are only read to move past them.
  if (!in.Int32(byteSize) || !in.Int32(fxMagic)) return false;
  if (fxMagic != kTagFxCk && fxMagic != kTagFPCh) return false;
  if (!in.Int32(version) || !in.Int32(program.fxUniqueID)) return false;
  if (!IdAccepted(program.fxUniqueID, expectedUniqueId)) return false;
  if (!in.Int32(program.fxVersion) || !in.Int32(numParams) || numParams < 0) return false;
  // The buffer is one byte longer than the field and zeroed, so a name that fills all 28 bytes
  // still ends in a terminator. The assignment stops at the first zero.
  char name[kProgramNameBytes + 1] = {};
  if (!in.Bytes(name, kProgramNameBytes)) return false;
  program.name = name;
  if (fxMagic == kTagFxCk)
  {
    program.values.clear();
    for (int32 i = 0; i < numParams; ++i)
    {
      float value = 0.0f;
      if (!in.Float(value)) return false;
      program.values.push_back(value);
    }
    return true;
  }
  int32 chunkSize = 0;
  // A chunk program carries its size and then that many opaque bytes.
  return in.Int32(chunkSize) && in.Blob(static_cast<uint32>(chunkSize), program.chunk);
}
bool ReadBank(IBStream* stream, Vst2State& state, const int32* expectedUniqueId)
{
  BigEndianReader in(stream);

  int32 tag = 0;
  if (!in.Int32(tag)) return false;
  if (tag == kTagVstW)
  {
    // The size field is not used to skip: the header is exactly version and bypass.
    int32 size = 0, version = 0, bypass = 0;
    if (!in.Int32(size) || !in.Int32(version) || !in.Int32(bypass)) return false;
    state.isBypassed = bypass != 0;
    if (!in.Int32(tag)) return false;
  }
  if (tag != kTagCcnK) return false;

  int32 byteSize = 0, fxMagic = 0, version = 0, numPrograms = 0;
  if (!in.Int32(byteSize) || !in.Int32(fxMagic)) return false;
  if (fxMagic != kTagFxBk && fxMagic != kTagFBCh) return false;
  if (!in.Int32(version) || !in.Int32(state.fxUniqueID)) return false;
  if (!IdAccepted(state.fxUniqueID, expectedUniqueId)) return false;
  if (!in.Int32(state.fxVersion) || !in.Int32(numPrograms)) return false;
  // Only a bank of programs must hold at least one; a chunk bank ignores numPrograms.
  if (fxMagic == kTagFxBk && numPrograms < 1) return false;
  if (version >= 1)
  {
    // Version 1 and later banks carry the current program and a reserved area; earlier banks go
    // straight to their content.
    if (!in.Int32(state.currentProgram) || !in.Skip(kReservedBankBytes)) return false;
  }

  if (fxMagic == kTagFxBk)
  {
    for (int32 i = 0; i < numPrograms; ++i)
    {
      Vst2Program program;
      // Every program in the bank must carry the same expected id, or the whole bank is refused.
      if (!ReadProgram(in, program, expectedUniqueId)) return false;
      state.programs.push_back(std::move(program));
    }
    return true;
  }

  int32 chunkSize = 0;
  // A chunk bank must hold a nonzero chunk size.
  if (!in.Int32(chunkSize) || chunkSize == 0) return false;
  return in.Blob(static_cast<uint32>(chunkSize), state.chunk);
}
} // namespace

bool LoadVst2State(IBStream* stream, Vst2State& state, const int32* expectedUniqueId)
{
  state = Vst2State{};
  if (!stream) return false;
  if (ReadBank(stream, state, expectedUniqueId)) return true;
  // Clears programs or chunk bytes that were read before the failure.
  state = Vst2State{}; // nothing of a refused stream is handed out
  return false;
}

} // namespace vst3
