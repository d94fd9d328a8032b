#pragma once
// Opens a web address or a file path with the desktop's opener, xdg-open, started directly with an
// argument vector: no shell ever sees the text, so nothing in it can change what runs.
#include <string>

namespace DesktopOpener
{

// Starts `xdg-open target` (found through PATH) without waiting for it; true when it started. An
// empty target, or one that begins with '-' (which the opener would read as an option), is
// refused. Children that have ended are collected on every call and by ReapFinished.
bool Open(const std::string& target);
// Collects opener processes that have ended, without waiting for the others.
void ReapFinished();

} // namespace DesktopOpener
