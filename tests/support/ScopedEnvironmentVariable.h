#pragma once
// An environment variable set while the object lives and restored (or removed) afterwards; the
// programs a test starts inherit it.
#include <cstdlib>
#include <string>

namespace corveltest
{

class ScopedEnvironmentVariable
{
public:
  ScopedEnvironmentVariable(const char* name, const std::string& value) : mName(name)
  {
    const char* previous = std::getenv(name);
    mHadPrevious = previous != nullptr;
    if (previous) mPrevious = previous;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironmentVariable()
  {
    if (mHadPrevious)
      setenv(mName.c_str(), mPrevious.c_str(), 1);
    else
      unsetenv(mName.c_str());
  }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
  std::string mName;
  std::string mPrevious;
  bool mHadPrevious = false;
};

} // namespace corveltest
