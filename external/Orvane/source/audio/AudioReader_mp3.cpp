/*
 * Decodes MP3 data through mpg123 in feed mode: the stream is read in small pieces, handed to the
 * decoder, and 16-bit samples are taken out. readHeader_mp3 makes the decoder and feeds it until
 * it can name the format, which must happen before any data is read. readData_mp3 continues from
 * the decoder's position and calls seek_mp3 only when the requested offset is elsewhere. The
 * stream position and the decoder's state belong together, so whatever moves one has to bring the
 * other in line.
 */
#include <audio/AudioReader.h>
#include "AudioReader_mp3.h"
#include <io/IOException.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/throwError.h>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace audio
{
namespace
{
// Input is fed to the decoder in pieces of this size.
int const FEED_BYTES = 2048;

[[noreturn]] void mp3Failure(char const* message, std::string const& name)
{
    lang::throwError(io::IOException(lang::Format(message, name)));
}
} // namespace

AudioReader::Mp3Decoder::LibraryUse::LibraryUse(std::string const& name)
{
    if (sm_refCount++ == 0 && mpg123_init() != MPG123_OK)
    {
        // The destructor does not run for an object whose constructor throws, so the count is
        // taken back here. The next reader then tries the initialisation again.
        --sm_refCount;
        mp3Failure("Failed to initialize MPG123 while reading {0}", name);
    }
}

AudioReader::Mp3Decoder::LibraryUse::~LibraryUse()
{
    // Mp3Decoder declares m_library before m_handle, so the handle is deleted first and the
    // library is still up at that moment.
    if (--sm_refCount == 0)
        mpg123_exit();
}

AudioReader::Mp3Decoder::Mp3Decoder(std::string const& name)
    : m_library(name), m_streamSize(0), m_encoding(0), m_formatEnd(INT_MAX)
{
    int error = MPG123_OK;
    m_handle.reset(mpg123_new(nullptr, &error));
    if (!m_handle)
        mp3Failure("Failed to allocate MPG123 while reading {0}", name);
    mpg123_handle* handle = m_handle.get();
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Signed 16-bit only, at whichever rate and channel count the file has: a decoder that
    // prefers another encoding must not feed the mixer noise.
    mpg123_format_none(handle);
    long const* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle) != MPG123_OK)
        mp3Failure("Failed to open MPG123 feed while reading {0}", name);
}

AudioReader::Mp3Decoder::~Mp3Decoder()
{
}

// The format end found earlier is kept, because the same file changes its format at the same place
// on the next pass.
bool AudioReader::Mp3Decoder::reopen()
{
    return mpg123_open_feed(m_handle.get()) == MPG123_OK;
}

void AudioReader::readHeader_mp3()
{
    std::string const name = m_stream->toString();
    m_mpg123.reset(new Mp3Decoder(name));
    // Taken before feedHeader_mp3 consumes input, while available() still covers the whole stream.
    // seek_mp3 checks its offsets against this size.
    m_mpg123->setStreamSize(m_stream->available());
    if (!feedHeader_mp3(false))
        mp3Failure("Failed to read MP3 header while reading {0}", name);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(m_mpg123->handle(), &rate, &channels, &encoding) != MPG123_OK)
        mp3Failure("Failed to read MP3 header while reading {0}", name);
    // MPG123_ENC_8 is a mask of several bits, so all of them have to be present; the 16 and 32
    // masks are single bits.
    if ((encoding & MPG123_ENC_8) == MPG123_ENC_8)
        m_bitsPerSample = 8;
    else if (encoding & MPG123_ENC_16)
        m_bitsPerSample = 16;
    else if (encoding & MPG123_ENC_32)
        m_bitsPerSample = 32;
    else
        mp3Failure("Invalid bits per sample while reading {0}", name);
    m_mpg123->setEncoding(encoding);
    m_audioFormat = 0;
    m_channels = channels;
    m_sampleRate = static_cast<int>(rate);
    // The length is not known from the header. Reads end at the end of the stream or at formatEnd
    // instead.
    m_dataSize = -1;
}

bool AudioReader::feedHeader_mp3(bool again)
{
    std::uint8_t in[FEED_BYTES];
    for (;;)
    {
        // A stream that ends inside the header ends the search.
        int const n = m_stream->read(in, FEED_BYTES);
        if (n <= 0)
            return false;
        size_t done = 0;
        // No output space is offered, so this call only takes in and parses input. What was fed
        // stays inside the decoder, where readData_mp3 picks it up.
        int const result = mpg123_decode(m_mpg123->handle(), in, static_cast<size_t>(n), nullptr, 0, &done);
        // Fed again from the start, the decoder names the format only when it changed.
        if (result == MPG123_NEW_FORMAT || (again && result == MPG123_OK))
            return true;
        if (result != MPG123_NEED_MORE)
            return false;
    }
}

bool AudioReader::hasHeaderFormat_mp3() const
{
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    return mpg123_getformat(m_mpg123->handle(), &rate, &channels, &encoding) == MPG123_OK && rate == m_sampleRate &&
           channels == m_channels && encoding == m_mpg123->encoding();
}

// The position is counted in frames, not bytes. On success the decoder and the stream both stand
// where decoding for that frame continues.
bool AudioReader::seek_mp3(long wanted)
{
    // Back to the start the decoder begins afresh, so a loop replays exactly the first pass;
    // seeking there would keep filter state from the end of the file.
    if (wanted == 0)
        return m_stream->seek(0) && m_mpg123->reopen() && feedHeader_mp3(true) && hasHeaderFormat_mp3();

    mpg123_handle* handle = m_mpg123->handle();
    off_t inputOffset = 0;
    for (;;)
    {
        // A result of 0 or more means the target is settled and inputOffset holds the file
        // position to feed from next. MPG123_NEED_MORE is itself negative, so it is told apart
        // from real errors only after that test.
        off_t const result = mpg123_feedseek(handle, wanted, SEEK_SET, &inputOffset);
        if (result >= 0)
            break;
        if (result != MPG123_NEED_MORE)
            return false;
        // A sample the stream never reaches ends the seek with the stream.
        std::uint8_t in[FEED_BYTES];
        int const n = m_stream->read(in, FEED_BYTES);
        if (n <= 0 || mpg123_feed(handle, in, static_cast<size_t>(n)) != MPG123_OK)
            return false;
    }
    // The upper bound is an int, so an offset that passes this check also fits the cast below.
    if (inputOffset < 0 || inputOffset > m_mpg123->streamSize())
        return false;
    // The decoder expects its next input from exactly this offset; bytes from the old stream
    // position would not fit its state.
    return m_stream->seek(static_cast<int>(inputOffset)) != 0;
}

int AudioReader::readData_mp3(void* buffer, int offset, int sizerequested)
{
    ORV_ASSERT(offset >= 0);
    ORV_ASSERT(sizerequested >= 0);
    int const frame = frameBytes();
    int const end = m_mpg123->formatEnd();
    if (frame == 0 || offset >= end)
        return 0;
    // Comparing end - offset avoids the overflow that offset + sizerequested could run into. The
    // count is then cut to whole frames: a request for 1026 bytes of 16-bit stereo becomes 1024.
    int bytes = end - offset < sizerequested ? end - offset : sizerequested;
    bytes -= bytes % frame;
    if (bytes == 0)
        return 0;
    mpg123_handle* handle = m_mpg123->handle();
    long const wanted = offset / frame;
    // Reading on in sequence needs no seek: after 4096 bytes of 16-bit stereo the decoder tells
    // 1024, and offset 4096 / 4 is 1024 too.
    if (mpg123_tell(handle) != wanted && !seek_mp3(wanted))
        return 0;

    std::uint8_t* const out = static_cast<std::uint8_t*>(buffer);
    size_t done = 0;
    // The first call passes no input, to drain what the decoder still holds from the header
    // search, a seek or an earlier read.
    int result = mpg123_decode(handle, nullptr, 0, out, static_cast<size_t>(bytes), &done);
    int total = static_cast<int>(done);
    for (;;)
    {
        if (result == MPG123_NEED_MORE)
        {
            if (total >= bytes)
                return total;
            std::uint8_t in[FEED_BYTES];
            int const n = m_stream->read(in, FEED_BYTES);
            if (n < 0)
                lang::Debug::printf("AudioReader::readData_mp3() ANOMALOUS BUFFER READ, returned len: %d\n", n);
            // The end of the stream is no error here; the caller gets a short count, possibly 0.
            if (n <= 0)
                return total;
            result = mpg123_decode(handle, in, static_cast<size_t>(n), out + total, static_cast<size_t>(bytes - total),
                                   &done);
            total += static_cast<int>(done);
            continue;
        }
        // A new format equal to the header's is only an announcement, and decoding goes on below.
        // A different one ends the clip for good, since later reads at or past formatEnd return 0.
        if (result == MPG123_NEW_FORMAT && !hasHeaderFormat_mp3())
        {
            // The rest is in another format: the clip ends where it changed.
            m_mpg123->setFormatEnd(offset + total);
            return total;
        }
        // Stops on an error or a full buffer. The test for done == 0 keeps a decoder that reports
        // success without output from looping forever.
        if (result != MPG123_NEW_FORMAT && (result != MPG123_OK || total >= bytes || done == 0))
            return total;
        result = mpg123_decode(handle, nullptr, 0, out + total, static_cast<size_t>(bytes - total), &done);
        total += static_cast<int>(done);
    }
}
} // namespace audio
