// The file streams of a render: blocks of any size across the streams' chunks give the samples that
// reading or writing the whole file as doubles gives, bit for bit.
#include "tools/AudioFile.h"
#include "tools/AudioStream.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace corvelhost
{
namespace
{

// Each test gets a fresh folder from mkdtemp, removed with everything in it by TearDown.
class AudioStreamTest : public testing::Test
{
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/corvel-stream-XXXXXX";
    mFolder = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(mFolder); }

  std::string Path(const std::string& name) const { return (mFolder / name).string(); }

  std::filesystem::path mFolder;
};

// More than two chunks, and not a whole number of them.
constexpr int kFrames = 2 * kFileChunkFrames + 5001;
// Block sizes that straddle the chunk boundaries in every way.
constexpr int kBlocks[] = {512, 1, kFileChunkFrames, 3, kFileChunkFrames + 7, 777};

// The same seed always gives the same samples; every channel holds kFrames values in [-1, 1).
AudioData RandomAudio(int channels, unsigned seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  AudioData audio;
  audio.channels.assign(static_cast<std::size_t>(channels), std::vector<double>(kFrames));
  for (auto& channel : audio.channels)
    for (double& v : channel)
      v = dist(rng);
  return audio;
}

// Writes interleaved frames through libsndfile at 48000 Hz in the given sample format; a failed
// assertion returns from this function and fails the calling test.
void WriteWithFormat(const std::string& path, const AudioData& audio, int format)
{
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = audio.NumChannels();
  info.format = SF_FORMAT_WAV | format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  std::vector<double> interleaved;
  for (int i = 0; i < audio.NumFrames(); ++i)
    for (const auto& channel : audio.channels)
      interleaved.push_back(channel[static_cast<std::size_t>(i)]);
  ASSERT_EQ(sf_writef_double(file, interleaved.data(), audio.NumFrames()), audio.NumFrames());
  sf_close(file);
}

// Compares the raw bytes, so values that compare equal as doubles but differ in their bits, such
// as 0.0 and -0.0, count as different.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct FormatCase
{
  int format;
  int channels;
};

// Gives each parameterised case a readable name in the test output, for example "24-bit, 1
// channel".
void PrintTo(const FormatCase& c, std::ostream* os)
{
  switch (c.format)
  {
  case SF_FORMAT_FLOAT:
    *os << "float";
    break;
  case SF_FORMAT_DOUBLE:
    *os << "double";
    break;
  case SF_FORMAT_PCM_16:
    *os << "16-bit";
    break;
  case SF_FORMAT_PCM_24:
    *os << "24-bit";
    break;
  default:
    *os << "format 0x" << std::hex << c.format << std::dec;
  }
  *os << ", " << c.channels << (c.channels == 1 ? " channel" : " channels");
}

class FileSourceBlocks : public AudioStreamTest, public testing::WithParamInterface<FormatCase>
{
};

TEST_P(FileSourceBlocks, GiveTheSamplesOfAWholeReadAsDoubles)
{
  const FormatCase c = GetParam();
  const std::string path = Path("in.wav");
  WriteWithFormat(path, RandomAudio(c.channels, 3), c.format);
  AudioData whole;
  std::string error;
  ASSERT_TRUE(ReadAudioFile(path, whole, error)) << error;

  auto source = FileSource::Open(path, error);
  ASSERT_NE(source, nullptr) << error;
  ASSERT_EQ(source->NumChannels(), c.channels);
  std::vector<std::vector<double>> got(static_cast<std::size_t>(c.channels));
  // Two buffers are enough because no case has more than two channels.
  std::vector<double> block[2];
  for (int b = 0;; ++b)
  {
    // Cycles through the six sizes, so reads start and end at many offsets within a chunk.
    const int wanted = kBlocks[b % 6];
    double* pointers[2];
    for (int ch = 0; ch < c.channels; ++ch)
    {
      block[ch].assign(static_cast<std::size_t>(wanted), 0.0);
      pointers[ch] = block[ch].data();
    }
    const int n = source->Read(pointers, wanted);
    // left is the number of frames not yet delivered: the last read returns fewer than asked for,
    // and the read after it returns 0.
    const int left = kFrames - static_cast<int>(got[0].size());
    ASSERT_EQ(n, std::min(wanted, left)) << "full blocks until the end of the file";
    for (int ch = 0; ch < c.channels; ++ch)
      got[ch].insert(got[ch].end(), block[ch].begin(), block[ch].begin() + n);
    // The zero-length read appends nothing, so every channel ends up exactly kFrames long.
    if (n == 0) break;
  }
  for (int ch = 0; ch < c.channels; ++ch)
    EXPECT_TRUE(SameBits(got[ch], whole.channels[ch])) << "channel " << ch;
}

// Float, double and 16- and 24-bit PCM files, in mono and stereo.
INSTANTIATE_TEST_SUITE_P(Formats, FileSourceBlocks,
                         testing::Values(FormatCase{SF_FORMAT_FLOAT, 2}, FormatCase{SF_FORMAT_FLOAT, 1},
                                         FormatCase{SF_FORMAT_PCM_16, 2}, FormatCase{SF_FORMAT_PCM_24, 1},
                                         FormatCase{SF_FORMAT_DOUBLE, 2}));

TEST_F(AudioStreamTest, FileSinkBlocksWriteTheFileThatAWholeWriteOfDoublesWrites)
{
  for (int channels : {1, 2})
  {
    const AudioData audio = RandomAudio(channels, 5);
    std::string error;
    ASSERT_TRUE(WriteAudioFile(Path("whole.wav"), audio, error)) << error;

    auto sink = FileSink::Create(Path("blocks.wav"), channels, 48000.0, error);
    ASSERT_NE(sink, nullptr) << error;
    for (int start = 0, b = 0; start < kFrames; ++b)
    {
      // The last block is cut to the frames that remain.
      const int n = std::min(kBlocks[b % 6], kFrames - start);
      // For mono, channels - 1 is 0, so both entries point into channel 0.
      const double* pointers[2] = {audio.channels[0].data() + start,
                                   audio.channels[channels - 1].data() + start};
      ASSERT_TRUE(sink->Write(pointers, n));
      start += n;
    }
    // Close reports any failure to finish the file through error.
    ASSERT_TRUE(sink->Close(error)) << error;

    AudioData whole, blocks;
    ASSERT_TRUE(ReadAudioFile(Path("whole.wav"), whole, error)) << error;
    ASSERT_TRUE(ReadAudioFile(Path("blocks.wav"), blocks, error)) << error;
    ASSERT_EQ(blocks.NumChannels(), channels);
    for (int ch = 0; ch < channels; ++ch)
      EXPECT_TRUE(SameBits(blocks.channels[ch], whole.channels[ch]))
          << channels << " channels, channel " << ch;
  }
}

// The sink goes out of scope after one Write of 1000 frames without Close; the file must still
// hold those frames.
TEST_F(AudioStreamTest, ASinkDestroyedWithoutCloseStillWritesWhatItHeld)
{
  const AudioData audio = RandomAudio(2, 9);
  std::string error;
  {
    auto sink = FileSink::Create(Path("out.wav"), 2, 48000.0, error);
    ASSERT_NE(sink, nullptr) << error;
    const double* pointers[2] = {audio.channels[0].data(), audio.channels[1].data()};
    ASSERT_TRUE(sink->Write(pointers, 1000));
  }
  AudioData read;
  ASSERT_TRUE(ReadAudioFile(Path("out.wav"), read, error)) << error;
  ASSERT_EQ(read.NumFrames(), 1000);
  // The last sample read back equals the original rounded to float, so the frames the sink held
  // reached the file at float precision.
  EXPECT_EQ(read.channels[1][999], static_cast<double>(static_cast<float>(audio.channels[1][999])));
}

} // namespace
} // namespace corvelhost
