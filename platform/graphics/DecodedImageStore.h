#pragma once
// The decoded image files of every editor in the process, shared: editors of several instances
// (and an editor opened again) use the pixels of one decoding instead of reading the file anew. At
// the largest scale a film strip holds tens of megabytes of pixels and its decoding is most of the
// time an editor takes to open, so it is worth keeping.
//
// What is kept: every file some editor still holds, and the files of the resolution decoded last
// even when no editor holds them any more (so that closing and opening an editor costs no decoding).
// Files of another resolution that no editor holds go as soon as a new file is decoded.
//
// Threads: any (a mutex guards the store); editors use it from the host's main thread.
#include <cairo.h>

#include <string>

namespace DecodedImageStore
{

// The decoded PNG file at path for an image drawn at resolution (1, 2 or 3), with a reference for
// the caller (cairo_surface_destroy when done); null when the file cannot be read.
cairo_surface_t* Acquire(const std::string& path, int resolution);

// For tests: how many files the store has decoded since the process started, and whether it keeps
// the file at path.
int DecodeCount();
bool IsKept(const std::string& path);

} // namespace DecodedImageStore
