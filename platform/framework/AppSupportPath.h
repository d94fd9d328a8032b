#pragma once
// The user's application-support folder: where a plug-in keeps its data folder.
#include <string>

// On Linux the XDG data home: $XDG_DATA_HOME when it holds an absolute path, else
// $HOME/.local/share (the home folder taken from the password database when HOME is unset).
// The folder itself is created (mode 0700, as the XDG rules ask) when it is missing, so that a
// plug-in can rely on it as macOS users rely on their Application Support folder. Returns the path
// without a trailing "/", or "" when no home folder is known.
std::string AppSupportPath();
