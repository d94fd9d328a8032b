#include "vst3/StateStreams.h"

#include <algorithm>

namespace
{
constexpr vst3::int32 kReadBlockBytes = 128;
constexpr int32_t kPfftMagic = 0x70666674; // 'pfft', bytes 74 66 66 70
} // namespace

void ReadStreamInBlocks(vst3::IBStream* stream, IByteChunk& chunk, bool continueAfterErrors)
{
  uint8_t block[kReadBlockBytes];
  for (;;)
  {
    vst3::int32 delivered = 0;
    const vst3::tresult result = stream->read(block, kReadBlockBytes, &delivered);
    if (delivered <= 0) return;
    delivered = std::min(delivered, kReadBlockBytes); // a host that claims more gets no further
    if (result != vst3::kResultOk && !continueAfterErrors) return;
    if (chunk.PutBytes(block, delivered) < 0) return;
  }
}

int Vst2PresetStatePosition(const IByteChunk& chunk)
{
  const int n = chunk.Size();
  int headerOffset = 0;
  int32_t magic = 0;
  if (n > 3 && chunk.Get(&magic, 0) >= 0 && magic == kPfftMagic) headerOffset = n > 7 ? 8 : -1;

  // The name's end is formed in 64 bits, so a huge or negative length cannot wrap around.
  int64_t nameEnd = -1;
  int32_t nameLength = 0;
  if (headerOffset >= 0 && headerOffset + 4 <= n && chunk.Get(&nameLength, headerOffset) >= 0)
    nameEnd = static_cast<int64_t>(headerOffset) + 4 + nameLength;
  // The byte at the name's end is the used flag; the state chunk follows it.
  return (nameEnd >= 0 && nameEnd < n) ? static_cast<int>(nameEnd + 1) : -1;
}
