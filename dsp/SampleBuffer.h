#pragma once

#include <cstdint>

// Two-dimensional sample arrays: an array of channel pointers, each owning an array of doubles of
// the buffer's length in frames. Neither the channel count nor the length is stored; every
// function is given them. The allocating and freeing functions are for set-up, never the audio
// path.

// Allocates `channels` channel arrays of `frames` doubles each, uninitialised. A negative channel
// count gives null; a size beyond the address range throws std::bad_alloc, as operator new does.
double** AllocSampleBuffer(uint64_t frames, int32_t channels);

// Releases every present channel array of the first `channels` entries, then the pointer array.
// With channels <= 0 only the pointer array. A null buffer is ignored.
void FreeSampleBuffer(double** buffer, int32_t channels) noexcept;

// Copies the frames [offset, offset + frames) of each channel below `channels` from source to
// destination; a channel whose source or destination pointer is null is skipped.
void CopyIntoSampleBuffer(double* const* source, double* const* destination, uint64_t frames,
                          int32_t channels, uint64_t offset) noexcept;

// The same for one channel array; nothing happens when either pointer is null.
void CopyIntoSampleChannel(const double* source, double* destination, uint64_t frames,
                           uint64_t offset) noexcept;

// Sets the first `frames` doubles of each of the first `channels` channels to 0. Every channel
// pointer must be present.
void ZeroSampleBuffer(double* const* buffer, uint64_t frames, int32_t channels) noexcept;
