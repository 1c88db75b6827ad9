/*
 * Checks how AudioReader parses WAV files built in memory, so that every header field and chunk
 * size can be set at will. fmtChunk, dataChunk and the local chunk helper describe the parts, riff
 * turns them into bytes, and wavReader opens the result. The constructor walks the chunks, so
 * malformed files must throw there, before any read. Data bytes come from counting, which makes a
 * wrong offset show up as wrong values. The last two tests cover the choice of format and the
 * little-endian field helpers.
 */
#include "AudioTestSupport.h"
#include <audio/AudioReader.h>
#include <io/IOException.h>
#include <Throws.h>
#include <gtest/gtest.h>

using namespace audiotest;

namespace
{
lang::Ptr<audio::AudioReader> wavReader(Bytes const& file)
{
    return new audio::AudioReader(streamOf(file), io::FILEFORMAT_WAV);
}

// A size of -1 makes riff write the true body size; any other value goes into the header as given,
// so a chunk can claim more than it holds. The type is long long so that 0xFFFFFFFF stays positive
// and is not taken for the default.
Chunk chunk(std::string const& id, Bytes const& body, long long size = -1)
{
    Chunk c;
    c.id = id;
    c.body = body;
    c.size = size;
    return c;
}

TEST(AudioReaderWav, HeaderAndDataOfEachLayout)
{
    // 24 bytes are whole frames in all the layouts below, whose frames take 1, 2 or 4 bytes, so
    // nothing is cut from the end.
    Bytes const pcm = counting(24);
    Bytes fmtWithExtension = fmtChunk(2, 16, 44100).body;
    // Makes the body 18 bytes instead of 16; the reader has to skip the extra two to find the data
    // chunk.
    fmtWithExtension.insert(fmtWithExtension.end(), {0, 0});
    struct Case
    {
        char const* name;
        Bytes file;
        int channels;
        int bits;
        int rate;
    } const cases[] = {
        {"16-bit stereo", riff({fmtChunk(2, 16, 44100), dataChunk(pcm)}), 2, 16, 44100},
        {"16-bit mono", riff({fmtChunk(1, 16, 22050), dataChunk(pcm)}), 1, 16, 22050},
        {"8-bit stereo", riff({fmtChunk(2, 8, 11025), dataChunk(pcm)}), 2, 8, 11025},
        {"8-bit mono", riff({fmtChunk(1, 8, 8000), dataChunk(pcm)}), 1, 8, 8000},
        // An odd-sized chunk between "fmt " and "data" is followed by its pad byte.
        {"odd LIST with pad byte", riff({fmtChunk(2, 16, 44100), chunk("LIST", Bytes(5, 'x')), dataChunk(pcm)}), 2,
         16, 44100},
        {"LIST before fmt", riff({chunk("LIST", Bytes(4, 'x')), fmtChunk(1, 8, 8000), dataChunk(pcm)}), 1, 8, 8000},
        {"fmt with extension bytes", riff({chunk("fmt ", fmtWithExtension), dataChunk(pcm)}), 2, 16, 44100},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        lang::Ptr<audio::AudioReader> reader = wavReader(c.file);
        EXPECT_EQ(reader->audioFormat(), 1);
        EXPECT_EQ(reader->channels(), c.channels);
        EXPECT_EQ(reader->bitsPerSample(), c.bits);
        EXPECT_EQ(reader->sampleRate(), c.rate);
        // For 16-bit stereo at 44100 Hz this gives 2 * 16 / 8 = 4 bytes a frame, and the byte rate
        // below is 44100 * 4 = 176400.
        EXPECT_EQ(reader->blockAlign(), c.channels * c.bits / 8);
        EXPECT_EQ(reader->byteRate(), c.rate * c.channels * c.bits / 8);
        EXPECT_EQ(reader->dataSize(), 24);
        EXPECT_EQ(readAll(*reader), pcm);
        // Reads the same reader again from offset 0 after it reached the end. With 4-byte frames a
        // request for 6 bytes yields 4, and readAll goes on from the count returned rather than
        // the count asked for.
        EXPECT_EQ(readAll(*reader, 6), pcm);
    }
}

// A read is limited first by the data left after the offset and then rounded down to whole 4-byte
// frames. For example, offset 8 with 401 bytes asked leaves 400 - 8 = 392, already whole frames,
// while 7 bytes at offset 0 become 4.
TEST(AudioReaderWav, ReadCountsStopAtTheEndInWholeFrames)
{
    lang::Ptr<audio::AudioReader> reader = wavReader(riff({fmtChunk(2, 16, 44100), dataChunk(counting(400))}));
    int const size = reader->dataSize();
    ASSERT_EQ(size, 400);
    struct Case
    {
        int offset;
        int bytes;
        int expected;
    } const cases[] = {
        {size - 12, 100, 12}, {size, 100, 0}, {size + 4, 100, 0}, {0, 0, 0},
        // A request that is not whole stereo 16-bit frames gets the whole frames in it.
        {0, 7, 4},            {0, 3, 0},      {8, 401, 392},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", bytes " << c.bytes);
        // The buffer is larger than the longest expected read of 392 bytes, so the byte just after
        // the result exists and can be checked.
        Bytes buffer(512, 0xEE);
        EXPECT_EQ(reader->readData(buffer.data(), c.offset, c.bytes), c.expected);
        Bytes const all = counting(400);
        for (int i = 0; i < c.expected; ++i)
            ASSERT_EQ(buffer[static_cast<size_t>(i)], all[static_cast<size_t>(c.offset + i)]);
        // The filler must survive right behind the returned bytes; with an expected count of 0
        // this means that the buffer was not touched at its start.
        EXPECT_EQ(buffer[static_cast<size_t>(c.expected)], 0xEE);
    }
}

// A wrong data size is tolerated, unlike the oversized chunks of other kinds in
// MalformedFilesAreRefused. In the first case 10 bytes are present, and 4-byte frames bring that
// down to 8; in the second, 9 bytes of 2-byte frames also give 8. A file without a data chunk
// opens as an empty sound.
TEST(AudioReaderWav, SizesThatClaimTooMuch)
{
    struct Case
    {
        char const* name;
        Bytes file;
        int dataSize;
    } const cases[] = {
        // The data size is clamped to the bytes present, in whole frames.
        {"data larger than the file", riff({fmtChunk(2, 16, 44100), chunk("data", counting(10), 0xFFFFFFF0)}), 8},
        {"data size not whole frames", riff({fmtChunk(1, 16, 44100), dataChunk(counting(9))}), 8},
        {"no data chunk", riff({fmtChunk(1, 16, 44100), chunk("LIST", Bytes(4, 0))}), 0},
        {"empty data", riff({fmtChunk(1, 16, 44100), dataChunk(Bytes())}), 0},
        // A file may end before the pad byte of its last chunk.
        {"last chunk without pad byte",
         [] {
             Chunk list = chunk("LIST", Bytes(3, 0));
             list.pad = false;
             return riff({fmtChunk(1, 16, 44100), list});
         }(),
         0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        lang::Ptr<audio::AudioReader> reader = wavReader(c.file);
        EXPECT_EQ(reader->dataSize(), c.dataSize);
        // The reported size has to agree with what can really be read.
        EXPECT_EQ(static_cast<int>(readAll(*reader).size()), c.dataSize);
    }
}

// Files that run out of bytes give an IOException naming the count that was wanted, and files that
// are complete but unacceptable give a message about their content. The cuts follow the layout: 12
// bytes of RIFF header, 8 of chunk header, then 16 of fmt body. A cut at 16 leaves 4 of the 8
// header bytes, and a cut at 30 leaves 10 of the 16 body bytes.
TEST(AudioReaderWav, MalformedFilesAreRefused)
{
    Bytes const pcm = counting(8);
    Bytes const good = riff({fmtChunk(1, 16, 44100), dataChunk(pcm)});
    std::string const stream = "ByteArrayInputStream";
    struct Case
    {
        char const* name;
        Bytes file;
        // Picks the exception type that thrownMessage is asked to catch.
        bool ioException;
        std::string message;
    } const cases[] = {
        {"data before fmt", riff({dataChunk(pcm), fmtChunk(1, 16, 44100)}), false,
         "Missing fmt chunk before data chunk in wav file"},
        {"float samples", riff({fmtChunk(1, 32, 44100, 3), dataChunk(pcm)}), false,
         "WAV was not PCM! RIFF AudioEncoding TwoCC value: 0x3"},
        {"extensible format", riff({fmtChunk(2, 16, 44100, 0xFFFE), dataChunk(pcm)}), false,
         "WAV was not PCM! RIFF AudioEncoding TwoCC value: 0xfffe"},
        {"RIFX", riff({fmtChunk(1, 16, 44100), dataChunk(pcm)}, "RIFX"), false,
         "Only RIFF/WAVE sounds are currently supported"},
        {"not WAVE", [&] {
             Bytes b = good;
             b[8] = 'A';
             return b;
         }(),
         false, "Only RIFF/WAVE sounds are currently supported"},
        {"shorter than the RIFF header", Bytes(good.begin(), good.begin() + 11), true,
         "Failed to read 12 bytes from " + stream},
        {"empty file", Bytes(), true, "Failed to read 12 bytes from " + stream},
        {"cut inside a chunk header", Bytes(good.begin(), good.begin() + 16), true,
         "Failed to read 8 bytes from " + stream},
        {"fmt shorter than PCM needs", riff({chunk("fmt ", Bytes(14, 1)), dataChunk(pcm)}), false,
         "Unsupported fmt chunk of 14 bytes in wav file"},
        {"fmt longer than 128 bytes", riff({chunk("fmt ", Bytes(130, 1)), dataChunk(pcm)}), false,
         "Unsupported fmt chunk of 130 bytes in wav file"},
        {"fmt body cut short", Bytes(good.begin(), good.begin() + 30), true, "Failed to read 16 bytes from " + stream},
        {"chunk past the end", riff({fmtChunk(1, 16, 44100), chunk("LIST", Bytes(4, 0), 5000), dataChunk(pcm)}),
         false, "WAV chunk of 5000 bytes runs past the end of " + stream},
        // 0xFFFFFFFF would be -1 as a signed size: a skip backwards, or an endless loop.
        {"chunk size of -1", riff({fmtChunk(1, 16, 44100), chunk("LIST", Bytes(4, 0), 0xFFFFFFFF), dataChunk(pcm)}),
         false, "WAV chunk of 4294967295 bytes runs past the end of " + stream},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.ioException)
            EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] { wavReader(c.file); }), c.message);
        else
            EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { wavReader(c.file); }), c.message);
    }
}

TEST(AudioReader, OnlySoundFormatsAreRead)
{
    // The bytes are a valid WAV file, so a refusal can only come from the format passed in.
    Bytes const file = riff({fmtChunk(1, 16, 44100), dataChunk(counting(8))});
    // Unknown suffixes (".ogg") and raw data without its format must not play as noise.
    for (io::FileFormat format :
         {io::guessFileFormat("music.ogg"), io::FILEFORMAT_RAW, io::FILEFORMAT_PNG, io::FileFormat(99)})
    {
        SCOPED_TRACE(format);
        EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] { audio::AudioReader(streamOf(file), format); }),
                  "Unsupported audio file format while reading ByteArrayInputStream");
    }
    // The suffix is matched without regard to case, and the same bytes then open with their 8
    // bytes of data.
    EXPECT_EQ(audio::AudioReader(streamOf(file), io::guessFileFormat("sound.WAV")).dataSize(), 8);
}

TEST(AudioReader, LittleEndianFields)
{
    // The last two bytes have the high bit set, so a sign extension would show in the results.
    // Offset 2 also puts the 32-bit read off a 4-byte boundary: 03 04 FF FE reads as 0xFEFF0403.
    std::uint8_t const bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE};
    EXPECT_EQ(audio::AudioReader::getUInt16LE(bytes, 0), 0x0201u);
    EXPECT_EQ(audio::AudioReader::getUInt16LE(bytes, 4), 0xFEFFu);
    EXPECT_EQ(audio::AudioReader::getUInt32LE(bytes, 0), 0x04030201u);
    EXPECT_EQ(audio::AudioReader::getUInt32LE(bytes, 2), 0xFEFF0403u);
}
} // namespace
