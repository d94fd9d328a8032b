#include "presets/CLocaleNumbers.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace
{
// Switches the calling thread to the C locale for the scope; other threads are not affected.
class ScopedCLocale
{
public:
  ScopedCLocale()
  {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (cLocale) mPrevious = uselocale(cLocale);
  }
  ~ScopedCLocale()
  {
    if (mPrevious) uselocale(mPrevious);
  }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
  locale_t mPrevious = static_cast<locale_t>(0);
};
} // namespace

std::string FormatDoubleFixed(double value)
{
  ScopedCLocale cLocale;
  char text[512]; // "%f" of the largest double has 309 digits before the point
  std::snprintf(text, sizeof(text), "%f", value);
  return text;
}

bool ScanDouble(const char* text, double& value)
{
  if (!text) return false;
  ScopedCLocale cLocale;
  double parsed = 0.0;
  if (std::sscanf(text, "%lf", &parsed) != 1) return false;
  value = parsed;
  return true;
}
