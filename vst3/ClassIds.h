#pragma once
// Class identities of the module: the audio module class, the compatibility class and the class ID
// under which hosts knew the product's VST 2 edition.
#include "platform/vst3sdk/FUID.h"

// The audio module class: 0xF2AEE70D 0x00DE4F4E, then the maker code OVRA and the product code OV50.
vst3::FUID GetProcessorClassID();
// The compatibility class.
vst3::FUID GetCompatibilityClassID();
// The VST 2 edition's class ID, derived from its unique ID OV50 and the plug-in name "CorvelV2".
vst3::FUID GetVST2ClassID();

// The published VST-2-to-VST-3 rule, effect form: "VST" (565354), the unique ID as 8 hex digits,
// then the first nine characters of the name, lower-cased, zero-filled; read back as 16 bytes.
vst3::FUID MakeVST2ClassID(vst3::uint32 vst2UniqueId, const char* pluginName);
