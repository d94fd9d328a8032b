#pragma once
// Reading the small files of the data folder ("plugin.ini", preset files) without trusting what
// sits at their paths. A FIFO there would block an ordinary open forever, a device such as
// /dev/zero never ends, and a huge file would be read whole on the host's main thread while an
// instance is made. Only a regular file of at most the given size is read; anything else is
// ignored with one line on stderr, so that the caller goes on as for a missing file.
#include <cstddef>
#include <string>

enum class LocalFileRead
{
  kRead,      // bytes hold the whole file
  kNotOpened, // it could not be opened (no such file, no permission): nothing is said
  kIgnored,   // not a regular file, too large or unreadable: one line on stderr said so
};

// Reads the regular file at path into bytes when it holds at most maxBytes. The open does not
// block (O_NONBLOCK) and never makes a terminal the process's own (O_NOCTTY); what was opened is
// judged by fstat, and a file that grows past maxBytes while it is read is ignored too.
LocalFileRead ReadLocalFile(const std::string& path, size_t maxBytes, std::string& bytes);
