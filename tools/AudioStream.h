#pragma once
// Audio that a render reads and writes block by block, so that a long file never has to sit in
// memory: sources and sinks over sound files (libsndfile; written as 32-bit float WAV) and over
// audio held in memory. The file streams move audio in chunks of kFileChunkFrames whatever the
// block size, so a render of small blocks does not cost a system call per block.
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
  // Appends frames samples per channel; false when they could not be written (a buffering sink may
  // tell only at a later call or when it is closed).
  virtual bool Write(const double* const* channels, int frames) = 0;
};

// Frames per channel that a file stream reads or writes at once.
inline constexpr int kFileChunkFrames = 16384;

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
  // Reads the next chunk into mChunk; false at the end of the file.
  bool Refill();

  sf_private_tag* mFile = nullptr;
  int mChannels = 0;
  double mSampleRate = 0.0;
  // 32-bit float files are read as they are stored and widened here, which gives the values that
  // libsndfile's reading as double gives; other formats are read as double.
  bool mFloatFile = false;
  std::vector<float> mFloatChunk;
  std::vector<double> mChunk; // interleaved
  int mChunkFrames = 0;       // frames in mChunk
  int mChunkPosition = 0;     // frames of mChunk already handed out
};

class FileSink final : public AudioSink
{
public:
  // A new 32-bit float WAV file; null with the reason in error when it cannot be created.
  static std::unique_ptr<FileSink> Create(const std::string& path, int channels, double sampleRate,
                                          std::string& error);
  ~FileSink() override;

  bool Write(const double* const* channels, int frames) override;
  // Writes what is buffered and completes the file; false with the reason in error when it could not
  // be, also when an earlier write failed.
  bool Close(std::string& error);

private:
  FileSink() = default;
  // Writes the buffered frames; false when they could not all be written.
  bool Flush();

  sf_private_tag* mFile = nullptr;
  int mChannels = 0;
  std::string mPath;
  // Interleaved samples narrowed to the file's 32-bit floats, as libsndfile narrows doubles.
  std::vector<float> mChunk;
  int mChunkFrames = 0;
  bool mFailed = false; // a write failed: the file is incomplete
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
