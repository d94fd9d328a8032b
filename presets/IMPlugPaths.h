#pragma once
// Mixin of the plug-in class: the per-user data folder with its preset folder, and integer
// settings read from "plugin.ini" in the data folder.
//
// Layout, under the user's application-support folder:
//   CorvelV2/             the data folder: "plugin.ini", and what the preset-folder scan lists
//   CorvelV2/VST3/        the preset folder: the default preset file "default.ovs"
// Main thread only (construction); no virtual operations.
#include <cstddef>
#include <cstdint>
#include <string>

class IPlugVST3;
class IMPlugPaths;

// The update check keeps its transfer diagnostics here and reaches the editor through mPlug.
uint64_t RequestUpdateCheck(IMPlugPaths& paths, const char* productName, const char* localVersion);
bool TakeUpdateCheckResult(IMPlugPaths& paths, uint64_t ticket, int32_t& result);
bool ReportUpdateCheckResult(IMPlugPaths& paths, int32_t result);

class IMPlugPaths
{
  friend uint64_t RequestUpdateCheck(IMPlugPaths&, const char*, const char*);
  friend bool TakeUpdateCheckResult(IMPlugPaths&, uint64_t, int32_t&);
  friend bool ReportUpdateCheckResult(IMPlugPaths&, int32_t);

public:
  static constexpr char kProductFolderName[] = "CorvelV2";
  static constexpr char kPresetFolderName[] = "VST3";
  static constexpr char kSettingsFileName[] = "plugin.ini";
  // Settings lines are read in pieces of at most this many characters less one.
  static constexpr int kSettingsLineBufferSize = 2048;
  // A settings file is read only when it is a regular file of at most this size (one line of a
  // few bytes is all the product ever reads); anything else counts as missing.
  static constexpr size_t kSettingsFileLimitBytes = 64 * 1024;

  // Sets both folder paths and creates the folders that do not exist yet (only the last component
  // of each; the permissions 0777 are reduced by the process's file-creation mask). An existing
  // folder, or a file in its place, is left alone. Reports nothing: a folder that cannot be made
  // stays missing and later file operations in it fail on their own.
  void InitDataFolders();

  // The integer value of key in "plugin.ini", or defaultValue. A line sets the key when it begins
  // with exactly the key (case-sensitive), directly followed by "=" and an integer ("%d" syntax:
  // optional blanks, optional sign, digits; anything after the digits is ignored). The last such
  // line wins; other lines, section headers included, are ignored; section is not used. The key
  // is plain text. A FIFO, a device, a folder or a file above kSettingsFileLimitBytes at the
  // file's path is ignored with one line on stderr, and defaultValue is returned.
  int ReadIniInt(const char* section, const char* key, int defaultValue) const;

  const std::string& GetDataFolder() const { return mDataFolder; }
  const std::string& GetPresetFolder() const { return mPresetFolder; }

protected:
  // The last update check's transfer: libcurl's text and code; empty and -1 before a check, and
  // again when the transfer handle could not be made.
  char mErrorText[1024] = {};
  int32_t mErrorCode = -1;
  IPlugVST3* mPlug = nullptr; // the owning plug-in, set before InitDataFolders
  std::string mDataFolder;    // absolute, without a trailing "/"; empty until InitDataFolders
  std::string mPresetFolder;  // absolute, without a trailing "/"; empty until InitDataFolders
};
