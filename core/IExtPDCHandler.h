#pragma once
// Mixin of the plug-in class that holds the latency computed after the last reset or parameter
// change, until it is reported to the host.
#include <atomic>
#include <cstdint>

class IExtPDCHandler
{
protected:
  // Samples. Written by resets and parameter changes, read by block processing and the idle
  // handler on other threads: one aligned value, read and written whole.
  std::atomic<int32_t> mPendingLatency{0};
};
