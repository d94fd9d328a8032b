#include "presets/PresetParamList.h"

// Indices are those of the host parameters: 3 "Quality" to 13 "Filter Mode".
const PresetParamSpec kPresetParamList[] = {
    {"kQuality", 3, 3, "%d"},     {"kSlope", 4, 4, "%.1lf"},     {"kCFrequency", 5, 4, "%.1lf"},
    {"kCProtection", 6, 2, "%d"}, {"kAutoGain", 7, 2, "%d"},     {"kLimitFreq", 8, 2, "%d"},
    {"kChanMode", 9, 2, "%d"},    {"kChanMonitor", 10, 2, "%d"}, {"kMix", 11, 4, "%.1lf"},
    {"kGain", 12, 4, "%.1lf"},    {"kDAMode", 13, 2, "%d"},      {nullptr, kPresetParamListEnd, 0, nullptr},
};
