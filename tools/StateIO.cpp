/*
 * Moves a plug-in's component state between the plug-in, a byte vector and a file.
 * SaveComponentState collects what getState writes into a memory stream. LoadComponentState
 * replays the same bytes to the component and then to the controller, and stops at the first
 * refusal. The file helpers read or replace a whole file in binary mode and report any failure
 * through the error string.
 */
#include "tools/StateIO.h"

#include "tools/MemoryStream.h"

#include <cerrno>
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
  // A second stream starts reading the bytes from the beginning again, so the controller is not
  // handed whatever position setState left componentStream at.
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
  // A file that opens but is empty gives an empty vector and true; only a hard read error (badbit)
  // counts as a failure.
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
  // Closing flushes the written bytes, and a failed flush or close sets the stream's fail state
  // that the next check sees.
  if (file) file.close();
  if (!file)
  {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

} // namespace corvelhost
