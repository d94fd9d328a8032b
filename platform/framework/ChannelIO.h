#pragma once
// Channel configurations of a plug-in, parsed from its configuration text, and the speaker
// arrangement used for a bus of a given channel count.
#include "platform/framework/IPlugConstants.h"

#include <vector>

// One configuration: the channel count of every input bus and of every output bus, in order.
struct IOConfig
{
  std::vector<int> buses[2]; // indexed by ERoute

  int NBuses(ERoute direction) const { return static_cast<int>(buses[direction].size()); }
  int NChansOnBus(ERoute direction, int busIdx) const;
  int TotalNChannels(ERoute direction) const;
};

// Parses a text of blank-separated configurations "IN-OUT", each side a '.'-separated list of bus
// channel counts ("2.2-2" is two stereo inputs and one stereo output; "0" stands for no bus).
// Malformed configurations are skipped.
std::vector<IOConfig> ParseChannelIOStr(const char* text);

// The largest bus count of a direction over all configurations; configIdx receives the index of
// the last configuration that has it (-1 without configurations).
int MaxBusCount(const std::vector<IOConfig>& configs, ERoute direction, int* configIdx);

// The arrangement hosts expect for a bus of n channels; 0 where there is none.
vst3::SpeakerArrangement SpeakerArrangementForChannelCount(int nChannels);
