#include "tools/StateIO.h"

#include "platform/vst3sdk/StringConvert.h"
#include "tools/MemoryStream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace corvelhost
{

bool SaveComponentState(const PluginInstance& instance, std::vector<uint8_t>& bytes, std::string& error)
{
  MemoryStream stream;
  const vst3::tresult result = instance.Component()->getState(&stream);
  if (result != vst3::kResultOk)
  {
    error = "getState failed with result " + std::to_string(result);
    return false;
  }
  bytes = stream.Bytes();
  return true;
}

bool LoadComponentState(const PluginInstance& instance, const std::vector<uint8_t>& bytes, std::string& error)
{
  MemoryStream componentStream(bytes);
  const vst3::tresult result = instance.Component()->setState(&componentStream);
  if (result != vst3::kResultOk)
  {
    error = "setState refused the state (result " + std::to_string(result) + ")";
    return false;
  }
  MemoryStream controllerStream(bytes);
  const vst3::tresult controllerResult = instance.Controller()->setComponentState(&controllerStream);
  if (controllerResult != vst3::kResultOk)
  {
    error = "setComponentState failed with result " + std::to_string(controllerResult);
    return false;
  }
  return true;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
  {
    error = "cannot open \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad())
  {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file)
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (file) file.close();
  if (!file)
  {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

bool ApplyParamAssignment(const PluginInstance& instance, const std::string& assignment, std::string& error)
{
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos || equals == 0)
  {
    error = "\"" + assignment + "\" is not NAME=VALUE";
    return false;
  }
  const std::string name = assignment.substr(0, equals);
  const std::string value = assignment.substr(equals + 1);
  const int index = instance.FindParameter(name);
  vst3::ParameterInfo info{};
  if (index < 0 || instance.Controller()->getParameterInfo(index, &info) != vst3::kResultOk)
  {
    error = "no parameter is named \"" + name + "\"";
    return false;
  }

  double normalized = 0.0;
  char* end = nullptr;
  const double plain = value.empty() ? 0.0 : std::strtod(value.c_str(), &end);
  if (!value.empty() && end && *end == '\0')
    normalized = instance.Controller()->plainParamToNormalized(info.id, plain);
  else
  {
    vst3::String128 text = {};
    vst3::Utf8ToUtf16(value.c_str(), text, 128);
    if (instance.Controller()->getParamValueByString(info.id, text, &normalized) != vst3::kResultOk)
    {
      error = "\"" + name + "\" does not take \"" + value + "\"";
      return false;
    }
  }
  if (instance.Controller()->setParamNormalized(info.id, normalized) != vst3::kResultOk)
  {
    error = "\"" + name + "\" refused the value \"" + value + "\"";
    return false;
  }
  return true;
}

} // namespace corvelhost
