#pragma once
// Mixin of the plug-in class that holds the latency computed after the last reset or parameter
// change until it is reported to the host, and reports it.
#include <atomic>
#include <cstdint>

class IPlugVST3;

class IExtPDCHandler
{
protected:
  // Hands latency (samples) to the plug-in base's latency setter, which reports it and asks the
  // host to restart with the latency-changed flag; does nothing while the host is not identified.
  static void ReportLatency(IPlugVST3& plug, int32_t latency);

  // Samples. Written by resets and parameter changes, read by block processing and the idle
  // handler on other threads: one aligned value, read and written whole.
  std::atomic<int32_t> mPendingLatency{0};
};
