#pragma once
// A plug-in's component state as hosts keep it: saved with getState into a stream, restored with
// setState on the component and then setComponentState on the controller, each from the start of
// the same bytes; and the files the host tool keeps such states in.
#include "tools/PluginInstance.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvelhost
{

// False with the reason in error when getState does not answer kResultOk.
bool SaveComponentState(const PluginInstance& instance, std::vector<uint8_t>& bytes, std::string& error);
// False with the reason in error when setState does not answer kResultOk; the controller is
// handed the state only after the component accepted it.
bool LoadComponentState(const PluginInstance& instance, const std::vector<uint8_t>& bytes,
                        std::string& error);

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

} // namespace corvelhost
