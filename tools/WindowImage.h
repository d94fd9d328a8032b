#pragma once
// The pixels of a window as the X server shows them (the window and every child window inside it),
// and their PNG file.
#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace corvelhost
{

struct WindowImage
{
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels; // 0xRRGGBB, row by row from the top left

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads the window's pixels back from the server. The window must be mapped and lie entirely on
// the screen (the server keeps no pixels for parts off the screen); false with the reason otherwise.
bool CaptureWindow(_XDisplay* display, unsigned long window, WindowImage& image, std::string& error);

// Writes the image as a PNG file (24-bit RGB); no partial file is left behind on failure.
bool WritePng(const WindowImage& image, const std::string& path, std::string& error);

// Reads a PNG file written by WritePng (or any RGB/ARGB PNG) back into an image.
bool ReadPng(const std::string& path, WindowImage& image, std::string& error);

} // namespace corvelhost
