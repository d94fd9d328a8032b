/*
 * Opens the path without blocking, then uses fstat on the opened descriptor to decide whether it
 * is a regular file within the limit. It then reads the file in 4096-byte pieces until end of
 * file. Every outcome after a successful open closes the descriptor, and bytes stays empty unless
 * the result is kRead.
 */
#include "presets/LocalFileRead.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* KindOf(mode_t mode)
{
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

// Closes the descriptor on the caller's behalf, so each rejection after open is a single return.
LocalFileRead Ignore(int fd, const std::string& path, const std::string& reason)
{
  close(fd);
  std::fprintf(stderr, "CorvelV2: %s %s: ignored, as if it were missing\n", path.c_str(), reason.c_str());
  return LocalFileRead::kIgnored;
}
} // namespace

LocalFileRead ReadLocalFile(const std::string& path, size_t maxBytes, std::string& bytes)
{
  bytes.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return LocalFileRead::kNotOpened;
  struct stat info;
  if (fstat(fd, &info) != 0)
    return Ignore(fd, path, std::string("cannot be examined (") + std::strerror(errno) + ")");
  if (!S_ISREG(info.st_mode))
    return Ignore(fd, path, std::string("is ") + KindOf(info.st_mode) + ", not a regular file");
  // Built once because the same reason serves both the size from fstat and growth found while
  // reading.
  const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return Ignore(fd, path, tooLarge);
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[4096];
  for (;;)
  {
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n == 0) break;
    if (n < 0)
    {
      if (errno == EINTR) continue;
      const std::string reason = std::string("cannot be read (") + std::strerror(errno) + ")";
      bytes.clear();
      return Ignore(fd, path, reason);
    }
    bytes.append(buffer, static_cast<size_t>(n));
    // Checked after each append: with maxBytes 100, a file that grows from 100 to 101 bytes is
    // rejected on the piece that crosses.
    if (bytes.size() > maxBytes)
    {
      bytes.clear();
      return Ignore(fd, path, tooLarge);
    }
  }
  close(fd);
  return LocalFileRead::kRead;
}
