/*
 * Streams audio between sound files and memory in blocks. FileSource reads chunks of
 * kFileChunkFrames interleaved frames from libsndfile and hands them out, across as many Read
 * calls as needed, into the caller's separate channel arrays. FileSink collects written frames as
 * floats in a chunk of the same size and writes it when the chunk is full, on Close, or on
 * destruction. A failed write stays recorded, so later writes and Close report it. MemorySource
 * and MemorySink do the same over an AudioData they refer to, without buffering.
 */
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
  // The handle is stored before the channel check so that returning null destroys the source, and
  // its destructor closes the file.
  source->mFile = file;
  source->mChannels = info.channels;
  source->mSampleRate = info.samplerate;
  if (info.channels < 1)
  {
    error = "\"" + path + "\" holds no audio";
    return nullptr;
  }
  source->mFloatFile = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
  const size_t samples = static_cast<size_t>(kFileChunkFrames) * static_cast<size_t>(info.channels);
  source->mChunk.resize(samples);
  if (source->mFloatFile) source->mFloatChunk.resize(samples);
  return source;
}

FileSource::~FileSource()
{
  if (mFile) sf_close(mFile);
}

bool FileSource::Refill()
{
  mChunkPosition = 0;
  if (mFloatFile)
  {
    // A negative count from libsndfile is treated as zero frames. Only the frames actually read
    // are widened into mChunk.
    mChunkFrames = std::max(static_cast<int>(sf_readf_float(mFile, mFloatChunk.data(), kFileChunkFrames)), 0);
    std::copy_n(mFloatChunk.begin(), static_cast<size_t>(mChunkFrames) * static_cast<size_t>(mChannels),
                mChunk.begin());
  }
  else
    mChunkFrames = std::max(static_cast<int>(sf_readf_double(mFile, mChunk.data(), kFileChunkFrames)), 0);
  return mChunkFrames > 0;
}

int FileSource::Read(double* const* channels, int frames)
{
  int done = 0;
  while (done < frames)
  {
    // A new chunk is read only once every frame of the current one has been handed out. At the end
    // of the file, the frames copied so far are returned, which can be fewer than asked for. For
    // example, 20000 frames from a fresh source copy 16384 frames, refill, then copy 3616.
    if (mChunkPosition == mChunkFrames && !Refill()) break;
    const int n = std::min(frames - done, mChunkFrames - mChunkPosition);
    const double* from = mChunk.data() + static_cast<size_t>(mChunkPosition) * static_cast<size_t>(mChannels);
    for (int c = 0; c < mChannels; ++c)
      for (int i = 0; i < n; ++i)
        channels[c][done + i] = from[static_cast<size_t>(i * mChannels + c)];
    mChunkPosition += n;
    done += n;
  }
  return done;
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
  sink->mChunk.resize(static_cast<size_t>(kFileChunkFrames) * static_cast<size_t>(channels));
  return sink;
}

FileSink::~FileSink()
{
  if (!mFile) return;
  // Frames still buffered are written if Close was not called. A failure here goes unreported.
  Flush();
  sf_close(mFile);
}

bool FileSink::Flush()
{
  // The failure flag is never cleared. The buffer is emptied even after a failure, so Write can
  // carry on filling it.
  if (mChunkFrames > 0 && sf_writef_float(mFile, mChunk.data(), mChunkFrames) != mChunkFrames) mFailed = true;
  mChunkFrames = 0;
  return !mFailed;
}

bool FileSink::Write(const double* const* channels, int frames)
{
  int done = 0;
  while (done < frames)
  {
    // A full chunk is written only when more frames arrive, so the last full chunk waits for the
    // next Write or Close.
    if (mChunkFrames == kFileChunkFrames && !Flush()) return false;
    const int n = std::min(frames - done, kFileChunkFrames - mChunkFrames);
    float* to = mChunk.data() + static_cast<size_t>(mChunkFrames) * static_cast<size_t>(mChannels);
    for (int c = 0; c < mChannels; ++c)
      for (int i = 0; i < n; ++i)
        to[static_cast<size_t>(i * mChannels + c)] = static_cast<float>(channels[c][done + i]);
    mChunkFrames += n;
    done += n;
  }
  // Returns the recorded failure, which may come from a chunk written during this call or an
  // earlier one.
  return !mFailed;
}

bool FileSink::Close(std::string& error)
{
  if (!mFile) return true;
  const bool written = Flush();
  const int result = sf_close(mFile);
  // Clearing the handle keeps the destructor from flushing and closing a second time, and makes a
  // second Close return true.
  mFile = nullptr;
  if (!written || result != 0) error = "cannot finish \"" + mPath + "\"";
  return written && result == 0;
}

int MemorySource::Read(double* const* channels, int frames)
{
  // The clamp gives zero rather than a negative count once the position has reached the end.
  const int n = std::clamp(mAudio.NumFrames() - mPosition, 0, frames);
  for (int c = 0; c < mAudio.NumChannels(); ++c)
    std::copy_n(mAudio.channels[c].begin() + mPosition, n, channels[c]);
  mPosition += n;
  return n;
}

MemorySink::MemorySink(AudioData& audio, int channels, double sampleRate) : mAudio(audio)
{
  mAudio.sampleRate = sampleRate;
  // The referenced audio is reset: its sample rate is replaced and its channels are emptied to the
  // given count.
  mAudio.channels.assign(static_cast<size_t>(channels), {});
}

bool MemorySink::Write(const double* const* channels, int frames)
{
  for (int c = 0; c < mAudio.NumChannels(); ++c)
    mAudio.channels[c].insert(mAudio.channels[c].end(), channels[c], channels[c] + frames);
  return true;
}

} // namespace corvelhost
