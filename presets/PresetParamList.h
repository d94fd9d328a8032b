#pragma once
// Lists of parameters to which preset documents can be restricted.

// One entry of a parameter list; a list ends with the index -1. A list whose first index is -2
// stands for "every parameter flagged for presets" in the readers.
struct PresetParamSpec
{
  const char* name;   // the parameter's enumerator name (informative)
  int index;          // parameter index; -1 ends the list
  int kind;           // value kind (informative)
  const char* format; // number format (informative)
};

inline constexpr int kPresetParamListEnd = -1;
inline constexpr int kPresetParamListAllInPresets = -2;

// The plug-in's list: the eleven processing parameters "Quality" to "Filter Mode". Restriction is
// switched off in this product, so documents carry all fifteen parameters; the list is kept for
// the readers and writers that take one.
extern const PresetParamSpec kPresetParamList[];
