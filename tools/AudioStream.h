#pragma once
// Audio that a render reads and writes block by block, so that a long file never has to sit in
// memory: sources and sinks over sound files (libsndfile; written as 32-bit float WAV) and over
// audio held in memory.
#include "tools/AudioFile.h"

#include <memory>
#include <string>
#include <vector>

struct sf_private_tag; // libsndfile's SNDFILE

namespace corvelhost
{

class AudioSource
{
public:
  virtual ~AudioSource() = default;
  virtual int NumChannels() const = 0;
  virtual double SampleRate() const = 0;
  // Reads up to frames samples per channel; returns how many were read (0 at the end).
  virtual int Read(double* const* channels, int frames) = 0;
};

class AudioSink
{
public:
  virtual ~AudioSink() = default;
  // Appends frames samples per channel; false when they could not be written.
  virtual bool Write(const double* const* channels, int frames) = 0;
};

class FileSource final : public AudioSource
{
public:
  // Null with the reason in error when the file cannot be read.
  static std::unique_ptr<FileSource> Open(const std::string& path, std::string& error);
  ~FileSource() override;

  int NumChannels() const override { return mChannels; }
  double SampleRate() const override { return mSampleRate; }
  int Read(double* const* channels, int frames) override;

private:
  FileSource() = default;
  sf_private_tag* mFile = nullptr;
  int mChannels = 0;
  double mSampleRate = 0.0;
  std::vector<double> mInterleaved;
};

class FileSink final : public AudioSink
{
public:
  // A new 32-bit float WAV file; null with the reason in error when it cannot be created.
  static std::unique_ptr<FileSink> Create(const std::string& path, int channels, double sampleRate,
                                          std::string& error);
  ~FileSink() override;

  bool Write(const double* const* channels, int frames) override;
  // Completes the file; false with the reason in error when it could not be.
  bool Close(std::string& error);

private:
  FileSink() = default;
  sf_private_tag* mFile = nullptr;
  int mChannels = 0;
  std::string mPath;
  std::vector<double> mInterleaved;
};

class MemorySource final : public AudioSource
{
public:
  explicit MemorySource(const AudioData& audio) : mAudio(audio) {}
  int NumChannels() const override { return mAudio.NumChannels(); }
  double SampleRate() const override { return mAudio.sampleRate; }
  int Read(double* const* channels, int frames) override;

private:
  const AudioData& mAudio;
  int mPosition = 0;
};

class MemorySink final : public AudioSink
{
public:
  MemorySink(AudioData& audio, int channels, double sampleRate);
  bool Write(const double* const* channels, int frames) override;

private:
  AudioData& mAudio;
};

} // namespace corvelhost
