#pragma once
// Waiting for a condition instead of a fixed time: a loaded machine makes the condition late, and
// a test that waited for a time would then assert too early. done is asked until it holds; between
// two asks, step runs (what makes progress, such as an idle tick; by default a short pause). The
// deadline only bounds a wait for something that never happens: false then.
#include <chrono>
#include <thread>

namespace corveltest
{

template <class Done, class Step> bool PollUntil(Done done, std::chrono::milliseconds timeout, Step step)
{
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done())
  {
    if (std::chrono::steady_clock::now() >= end) return false;
    step();
  }
  return true;
}

template <class Done> bool PollUntil(Done done, std::chrono::milliseconds timeout)
{
  return PollUntil(done, timeout, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
}

} // namespace corveltest
