/*
 * Turns configuration text into per-bus channel counts, answers queries on them, and maps a
 * channel count to the arrangement value a bus reports.
 */
#include "platform/framework/ChannelIO.h"

#include <cstdlib>
#include <sstream>
#include <string>

int IOConfig::NChansOnBus(ERoute direction, int busIdx) const
{
  if (busIdx < 0 || busIdx >= NBuses(direction)) return 0;
  return buses[direction][busIdx];
}

int IOConfig::TotalNChannels(ERoute direction) const
{
  int total = 0;
  for (int n : buses[direction])
    total += n;
  return total;
}

namespace
{
// Reads "2.2" into bus channel counts; "0" gives no bus. False on anything else.
bool ParseSide(const std::string& side, std::vector<int>& out)
{
  if (side.empty()) return false;
  std::stringstream parts(side);
  std::string part;
  while (std::getline(parts, part, '.'))
  {
    // Each part must be one to four digits, so atoi cannot overflow; an empty part, as in "2..2"
    // or ".2", rejects the side.
    if (part.empty() || part.size() > 4 || part.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const int n = std::atoi(part.c_str());
    // Zero adds no bus, so "0-2" parses to no input bus and one stereo output.
    if (n > 0) out.push_back(n);
  }
  return true;
}
} // namespace

std::vector<IOConfig> ParseChannelIOStr(const char* text)
{
  std::vector<IOConfig> configs;
  if (!text) return configs;
  std::stringstream tokens(text);
  std::string token;
  while (tokens >> token)
  {
    const size_t dash = token.find('-');
    // Tokens without a dash are skipped; "2-2-2" splits at the first dash, and its output side
    // "2-2" then fails the digit test.
    if (dash == std::string::npos) continue;
    IOConfig config;
    if (ParseSide(token.substr(0, dash), config.buses[kInput]) &&
        ParseSide(token.substr(dash + 1), config.buses[kOutput]))
      configs.push_back(config);
  }
  return configs;
}

int MaxBusCount(const std::vector<IOConfig>& configs, ERoute direction, int* configIdx)
{
  int maxCount = 0;
  // Without configurations the loop never runs, so 0 and -1 are returned.
  int index = configs.empty() ? -1 : 0;
  for (int i = 0; i < static_cast<int>(configs.size()); ++i)
  {
    const int n = configs[i].NBuses(direction);
    // Ties go to the later configuration: bus counts 1, 2, 2 return 2 with index 2.
    if (n >= maxCount)
    {
      maxCount = n;
      index = i;
    }
  }
  if (configIdx) *configIdx = index;
  return maxCount;
}

vst3::SpeakerArrangement SpeakerArrangementForChannelCount(int nChannels)
{
  switch (nChannels)
  {
  case 1:
    return 0x80000;
  case 2:
    return 0x3;
  case 3:
    return 0x103;
  case 4:
    return 0x33;
  case 5:
    return 0x37;
  case 6:
    return 0x3F;
  case 7:
    return 0x63B;
  case 8:
    return 0x63F;
  case 9:
    return 0x73F;
  case 10:
    return 0x2D03F;
  case 16:
    return 0x3FFC000F00000;
  // Counts not listed, such as 11 to 15, give 0.
  default:
    return 0;
  }
}
