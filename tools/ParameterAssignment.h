#pragma once
// "NAME=VALUE" on the command line: a parameter by its title and a value by one of its display
// texts or as a plain number in the parameter's units.
#include "platform/vst3sdk/Vst3Base.h"
#include "tools/PluginInstance.h"

#include <string>

namespace corvelhost
{

struct ParameterAssignment
{
  vst3::ParamID id = 0;
  std::string name;
  double normalized = 0.0;
  std::string display; // the plug-in's text for the value
};

// False with the reason in error when the name or the value does not fit the parameter.
bool ParseParameterAssignment(const PluginInstance& instance, const std::string& text,
                              ParameterAssignment& out, std::string& error);

// Parses the text and sets the value through the edit controller, as a host's own editor sets it.
// False with the reason in error, and nothing set, when the text does not fit.
bool ApplyParameterAssignment(PluginInstance& instance, const std::string& text, ParameterAssignment& applied,
                              std::string& error);

} // namespace corvelhost
