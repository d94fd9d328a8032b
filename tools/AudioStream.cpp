#include "tools/AudioStream.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace corvelhost
{

std::unique_ptr<FileSource> FileSource::Open(const std::string& path, std::string& error)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
  {
    error = "cannot read \"" + path + "\": " + sf_strerror(nullptr);
    return nullptr;
  }
  std::unique_ptr<FileSource> source(new FileSource());
  source->mFile = file;
  source->mChannels = info.channels;
  source->mSampleRate = info.samplerate;
  if (info.channels < 1)
  {
    error = "\"" + path + "\" holds no audio";
    return nullptr;
  }
  return source;
}

FileSource::~FileSource()
{
  if (mFile) sf_close(mFile);
}

int FileSource::Read(double* const* channels, int frames)
{
  mInterleaved.resize(static_cast<size_t>(frames) * static_cast<size_t>(mChannels));
  const int read = static_cast<int>(sf_readf_double(mFile, mInterleaved.data(), frames));
  for (int c = 0; c < mChannels; ++c)
    for (int i = 0; i < read; ++i)
      channels[c][i] = mInterleaved[static_cast<size_t>(i * mChannels + c)];
  return std::max(read, 0);
}

std::unique_ptr<FileSink> FileSink::Create(const std::string& path, int channels, double sampleRate,
                                           std::string& error)
{
  SF_INFO info{};
  info.samplerate = static_cast<int>(std::lround(sampleRate));
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
  {
    error = "cannot write \"" + path + "\": " + sf_strerror(nullptr);
    return nullptr;
  }
  std::unique_ptr<FileSink> sink(new FileSink());
  sink->mFile = file;
  sink->mChannels = channels;
  sink->mPath = path;
  return sink;
}

FileSink::~FileSink()
{
  if (mFile) sf_close(mFile);
}

bool FileSink::Write(const double* const* channels, int frames)
{
  mInterleaved.resize(static_cast<size_t>(frames) * static_cast<size_t>(mChannels));
  for (int c = 0; c < mChannels; ++c)
    for (int i = 0; i < frames; ++i)
      mInterleaved[static_cast<size_t>(i * mChannels + c)] = channels[c][i];
  return sf_writef_double(mFile, mInterleaved.data(), frames) == frames;
}

bool FileSink::Close(std::string& error)
{
  if (!mFile) return true;
  const int result = sf_close(mFile);
  mFile = nullptr;
  if (result != 0) error = "cannot finish \"" + mPath + "\"";
  return result == 0;
}

int MemorySource::Read(double* const* channels, int frames)
{
  const int n = std::clamp(mAudio.NumFrames() - mPosition, 0, frames);
  for (int c = 0; c < mAudio.NumChannels(); ++c)
    std::copy_n(mAudio.channels[c].begin() + mPosition, n, channels[c]);
  mPosition += n;
  return n;
}

MemorySink::MemorySink(AudioData& audio, int channels, double sampleRate) : mAudio(audio)
{
  mAudio.sampleRate = sampleRate;
  mAudio.channels.assign(static_cast<size_t>(channels), {});
}

bool MemorySink::Write(const double* const* channels, int frames)
{
  for (int c = 0; c < mAudio.NumChannels(); ++c)
    mAudio.channels[c].insert(mAudio.channels[c].end(), channels[c], channels[c] + frames);
  return true;
}

} // namespace corvelhost
