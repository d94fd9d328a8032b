#pragma once
// Helpers of the component-state restore: reading a host's stream, and finding the plug-in's
// state chunk inside the opaque chunk that the product's VST 2 edition saved.
#include "platform/framework/IByteChunk.h"
#include "platform/vst3sdk/IBStream.h"

// Appends the stream's bytes from its current position, asking for 128 bytes at a time, until a
// read delivers nothing. A read that reports an error ends reading and its bytes are dropped;
// with continueAfterErrors its bytes are kept and reading goes on (hosts whose streams report
// errors for reads that did deliver).
void ReadStreamInBlocks(vst3::IBStream* stream, IByteChunk& chunk, bool continueAfterErrors);

// The VST 2 edition's opaque chunk starts with an optional 'pfft' magic and a layout version
// (8 bytes), then its first preset: name length (int32), name, a used-flag byte, and the state
// chunk. Returns the position of that state chunk, or -1 when the header does not fit.
int Vst2PresetStatePosition(const IByteChunk& chunk);
