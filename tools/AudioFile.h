#pragma once
// Audio files for the host tool, read and written with libsndfile: any format it reads, written as
// 32-bit float WAV.
#include <string>
#include <vector>

namespace corvelhost
{

struct AudioData
{
  double sampleRate = 48000.0;
  std::vector<std::vector<double>> channels; // every channel the same length

  int NumChannels() const { return static_cast<int>(channels.size()); }
  int NumFrames() const { return channels.empty() ? 0 : static_cast<int>(channels[0].size()); }
};

// False with the reason in error when the file cannot be read.
bool ReadAudioFile(const std::string& path, AudioData& audio, std::string& error);
// False with the reason in error when the file cannot be written.
bool WriteAudioFile(const std::string& path, const AudioData& audio, std::string& error);

} // namespace corvelhost
