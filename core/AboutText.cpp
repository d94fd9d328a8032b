/*
 * Builds the About text and shows it in the editor's message box. ComposeAboutText lays out one
 * line per fact: fixed build constants, then format, host, channel counts, latency, sample rate
 * and block size read from the instance. AppendFormatted adds each labelled line, and the two
 * channel helpers supply the channel figures. BuildAboutText composes the text only when an editor
 * is attached, then shows it.
 */
#include "core/AboutText.h"
#include "core/HostIdentification.h"
#include "core/PluginConfig.h"
#include "platform/framework/IPlugVST3.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Format names by the plug-in base's format index.
constexpr const char* kFormatNames[] = {"VST2", "VST3", "AU", "AUv3", "AAX", "APP", "WAM", "WEB"};

// What this build really runs on: the processor architecture, and the operating system, drawing
// library and window system of its editor.
#if defined(__x86_64__)
constexpr char kArchName[] = "x64";
#elif defined(__aarch64__)
constexpr char kArchName[] = "arm64";
#else
constexpr char kArchName[] = "unknown";
#endif
constexpr char kPlatformFacts[] = "(LINUX, CAIRO, X11)";

// Every formatted piece fits a buffer of this size.
constexpr int kPieceSize = 256;

void AppendFormatted(std::string& text, const char* label, const char* format, auto... values)
{
  char piece[kPieceSize];
  // snprintf cuts a piece at 255 characters, so a long host name is shortened rather than
  // overflowing.
  std::snprintf(piece, sizeof(piece), format, values...);
  text += label;
  text += piece;
  text += '\n';
}

// The plug-in's channels of a direction: the most any of its channel configurations has.
int CountChannels(const IPlugVST3& plug, ERoute direction)
{
  int count = 0;
  for (const IOConfig& config : plug.GetIOConfigs())
    count = std::max(count, config.TotalNChannels(direction));
  return count;
}

int CountConnected(const IPlugVST3& plug, ERoute direction)
{
  int count = 0;
  // Counting starts at channel 0 and stops at the first unconnected channel or at GetMaxNChannels.
  // For example, channels 0 and 1 connected and 2 not gives 2.
  while (count < plug.GetMaxNChannels() && plug.IsChannelConnected(direction, count))
    ++count;
  return count;
}
} // namespace

std::string ComposeAboutText(const IPlugVST3& plug)
{
  const int api = static_cast<int>(plug.GetAPI());
  // An API index outside the table gives an empty format name instead of reading past it.
  const char* format = api >= 0 && api < static_cast<int>(std::size(kFormatNames)) ? kFormatNames[api] : "";
  const int latency = plug.GetLatency();
  const double sampleRate = plug.GetSampleRate();

  std::string text;
  text += "Manufacturer: ";
  text += kMfrName;
  text += "\nPlugin name: ";
  text += kPluginName;
  text += "\nVersion: ";
  text += kVersionText;
  // __DATE__ and __TIME__ fix the compile moment into the string through literal concatenation.
  text += "\nBuild date: " __DATE__ "\nBuild time: " __TIME__ "\n\n";
  AppendFormatted(text, "Format: ", "%s %s %s", format, kArchName, kPlatformFacts);
  AppendFormatted(text, "Host: ", "%s", GetHostDisplayName(plug.GetHostId()));
  AppendFormatted(text, "Channels: ", "%d-%d (%d-%d)", CountConnected(plug, kInput),
                  CountConnected(plug, kOutput), CountChannels(plug, kInput), CountChannels(plug, kOutput));
  // For example, a latency of 512 samples at 48000 Hz prints 512 * 1000 / 48000 = 10.7 ms.
  AppendFormatted(text, "Plugin delay: ", "%d smp (%.1lf ms)", latency, latency * 1000.0 / sampleRate);
  AppendFormatted(text, "Sample Rate: ", "%.2lf Hz", sampleRate);
  AppendFormatted(text, "Block Size: ", "%d smp", plug.GetBlockSize());
  text += "\nTrademarks:\n"
          "VST/VST3: Steinberg Media Technologies GmbH\n"
          "AAX: Avid Technology Inc.\n"
          "AU: Apple Inc.\n";
  return text;
}

void BuildAboutText(IPlugVST3& plug)
{
  IEditorUI* ui = plug.GetUI();
  // Without an attached editor the text is not even composed.
  if (!ui) return;
  const std::string text = ComposeAboutText(plug);
  ui->ShowMessageBox(text.c_str(), "About", 0);
}
