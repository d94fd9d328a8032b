#pragma once
// The preset name a file path gives: its file name without the folder and, when its last "." lies
// after the start of the file name, without the extension; at most kMaxPresetNameLength characters.
#include <string>

constexpr size_t kMaxPresetNameLength = 1023;

std::string PresetNameFromPath(const std::string& path);
