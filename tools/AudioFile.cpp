/*
 * Loads a sound file in any format libsndfile reads into one vector of doubles per channel, and
 * saves such vectors as a 32-bit float WAV. Both directions move audio through an interleaved
 * buffer of 8192 frames and convert between libsndfile's interleaved layout and AudioData's
 * separate channels. Errors are reported as text in the caller's string, with the function
 * returning false.
 */
#include "tools/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvelhost
{

namespace
{
constexpr sf_count_t kChunkFrames = 8192;
}

bool ReadAudioFile(const std::string& path, AudioData& audio, std::string& error)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
  {
    // With a null handle, sf_strerror reports the error of the failed open.
    error = "cannot read \"" + path + "\": " + sf_strerror(nullptr);
    return false;
  }
  // Files longer than an int can hold are refused, because AudioData::NumFrames returns an int.
  if (info.channels < 1 || info.frames > std::numeric_limits<int>::max())
  {
    sf_close(file);
    error = "\"" + path + "\" holds no usable audio";
    return false;
  }
  audio.sampleRate = info.samplerate;
  const size_t frames = static_cast<size_t>(info.frames);
  audio.channels.assign(static_cast<size_t>(info.channels), std::vector<double>(frames));
  std::vector<double> chunk(static_cast<size_t>(kChunkFrames * info.channels));
  size_t at = 0;
  sf_count_t read = 0;
  // The loop stops at the frame count from the header even if more data follows, and n clamps the
  // last chunk to that count. For example, 20000 frames arrive as 8192, 8192 and 3616.
  while (at < frames && (read = sf_readf_double(file, chunk.data(), kChunkFrames)) > 0)
  {
    const size_t n = std::min(static_cast<size_t>(read), frames - at);
    for (int c = 0; c < info.channels; ++c)
    {
      double* channel = audio.channels[c].data() + at;
      for (size_t i = 0; i < n; ++i)
        channel[i] = chunk[i * static_cast<size_t>(info.channels) + static_cast<size_t>(c)];
    }
    at += n;
  }
  // A file shorter than its header says keeps what could be read.
  for (auto& channel : audio.channels)
    channel.resize(at);
  sf_close(file);
  return true;
}

bool WriteAudioFile(const std::string& path, const AudioData& audio, std::string& error)
{
  SF_INFO info{};
  // libsndfile takes an integer rate, so a fractional rate is rounded to the nearest integer.
  info.samplerate = static_cast<int>(std::lround(audio.sampleRate));
  info.channels = audio.NumChannels();
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
  {
    error = "cannot write \"" + path + "\": " + sf_strerror(nullptr);
    return false;
  }
  const int channels = audio.NumChannels();
  const int frames = audio.NumFrames();
  std::vector<double> chunk(static_cast<size_t>(kChunkFrames * channels));
  bool ok = true;
  for (int start = 0; start < frames && ok; start += static_cast<int>(kChunkFrames))
  {
    const int n = std::min(static_cast<int>(kChunkFrames), frames - start);
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c)
        chunk[static_cast<size_t>(i * channels + c)] = audio.channels[c][static_cast<size_t>(start + i)];
    // A short write counts as failure and ends the loop.
    ok = sf_writef_double(file, chunk.data(), n) == n;
  }
  if (!ok) error = "cannot write \"" + path + "\": " + sf_strerror(file);
  // A failure to close only replaces the error when the writes succeeded, so the first reason is
  // the one reported.
  if (sf_close(file) != 0 && ok)
  {
    error = "cannot finish \"" + path + "\"";
    ok = false;
  }
  return ok;
}

} // namespace corvelhost
