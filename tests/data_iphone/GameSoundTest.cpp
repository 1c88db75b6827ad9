#include <audio/AudioReader.h>
#include <io/FileFormat.h>
#include <io/FileInputStream.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::string file(std::string const& name)
{
    return std::string(ORVANE_DATA_DIR) + "/audio/" + name;
}
} // namespace

// The mixer neither resamples nor widens samples: every clip must be in the output's format,
// 16 bits at 22050 Hz (mono clips play on both channels of the stereo output).
TEST(GameSounds, AreSixteenBitMonoAt22050Hz)
{
    struct Case
    {
        std::string name;
        io::FileFormat format;
        float minSeconds;
    };
    std::vector<Case> const cases = {{"footstep.wav", io::FILEFORMAT_WAV, 0.05f}, {"click.wav", io::FILEFORMAT_WAV, 0.02f},
                                     {"beep.wav", io::FILEFORMAT_WAV, 0.1f},      {"sparkle.wav", io::FILEFORMAT_WAV, 0.3f},
                                     {"chimney.wav", io::FILEFORMAT_WAV, 1.5f},   {"music.mp3", io::FILEFORMAT_MP3, 15.f}};
    for (Case const& c : cases)
    {
        lang::Ptr<audio::AudioReader> reader = new audio::AudioReader(new io::FileInputStream(file(c.name)), c.format);
        EXPECT_EQ(reader->channels(), 1) << c.name;
        EXPECT_EQ(reader->bitsPerSample(), 16) << c.name;
        EXPECT_EQ(reader->sampleRate(), 22050) << c.name;
        // An MP3 tells its length only once decoded.
        long bytes = reader->dataSize();
        if (bytes < 0)
        {
            std::vector<char> block(4096);
            bytes = 0;
            for (int n; (n = reader->readData(block.data(), static_cast<int>(bytes), 4096)) > 0;)
                bytes += n;
        }
        EXPECT_GE(static_cast<float>(bytes) / (22050 * 2), c.minSeconds) << c.name;
    }
}
