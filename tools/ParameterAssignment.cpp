/*
 * Resolves NAME=VALUE in two tries. The name must be a parameter title. The value then matches a
 * step text if the parameter has few steps; otherwise it must be a finite number inside the plain
 * range, and that number is converted to a normalised value.
 */
#include "tools/ParameterAssignment.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace corvelhost
{

namespace
{
// Stepped parameters with up to this many steps are matched by their texts.
constexpr int kMaxTextSteps = 64;

bool ParseNumber(const std::string& text, double& value)
{
  if (text.empty()) return false;
  char* end = nullptr;
  // errno is cleared so that an out-of-range number (ERANGE) is caught; trailing characters,
  // infinities and NaN are refused as well.
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(value);
}
} // namespace

bool ParseParameterAssignment(const PluginInstance& instance, const std::string& text,
                              ParameterAssignment& out, std::string& error)
{
  // The first '=' splits the text, so the value may itself contain '='; an empty name, as in "=5",
  // is refused.
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
  {
    error = "\"" + text + "\" is not NAME=VALUE";
    return false;
  }
  out.name = text.substr(0, equals);
  const std::string value = text.substr(equals + 1);
  const int index = instance.FindParameter(out.name);
  vst3::ParameterInfo info{};
  if (index < 0 || instance.Controller()->getParameterInfo(index, &info) != vst3::kResultOk)
  {
    error = "the plug-in has no parameter named \"" + out.name + "\"";
    return false;
  }
  out.id = info.id;
  vst3::IEditController* controller = instance.Controller();

  // Texts are compared exactly against each step. With stepCount 2, the texts at 0, 0.5 and 1 are
  // tried, and a match wins before any number parsing.
  if (info.stepCount > 0 && info.stepCount <= kMaxTextSteps)
    for (int k = 0; k <= info.stepCount; ++k)
    {
      const double normalized = static_cast<double>(k) / info.stepCount;
      if (instance.ParamText(out.id, normalized) == value)
      {
        out.normalized = normalized;
        out.display = value;
        return true;
      }
    }

  double plain = 0.0;
  if (!ParseNumber(value, plain))
  {
    error = "\"" + value + "\" is neither a value text of \"" + out.name + "\" nor a number";
    return false;
  }
  const double lowest = controller->normalizedParamToPlain(out.id, 0.0);
  const double highest = controller->normalizedParamToPlain(out.id, 1.0);
  // The two ends may map in either order, so the check uses their min and max.
  if (plain < std::min(lowest, highest) || plain > std::max(lowest, highest))
  {
    error = "\"" + out.name + "\" takes values from " + instance.ParamText(out.id, 0.0) + " to " +
            instance.ParamText(out.id, 1.0) + ", not " + value;
    return false;
  }
  out.normalized = controller->plainParamToNormalized(out.id, plain);
  // The display is the plug-in's own text for the converted value, not the typed text.
  out.display = instance.ParamText(out.id, out.normalized);
  return true;
}

bool ApplyParameterAssignment(PluginInstance& instance, const std::string& text, ParameterAssignment& applied,
                              std::string& error)
{
  if (!ParseParameterAssignment(instance, text, applied, error)) return false;
  instance.Controller()->setParamNormalized(applied.id, applied.normalized);
  return true;
}

} // namespace corvelhost
