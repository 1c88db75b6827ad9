#include <audio/AudioReader.h>
#include <io/readUpTo.h>
#include <lang/Assert.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <cstdint>
#include <cstring>
#include <string>

namespace audio
{
namespace
{
// A "fmt " body is read into an area of this size; PCM needs its first 16 bytes.
int const FMT_AREA = 128;
int const FMT_PCM_BYTES = 16;

[[noreturn]] void malformed(lang::Format const& message)
{
    lang::throwError(lang::Exception(message));
}
} // namespace

void AudioReader::readHeader_wav()
{
    io::InputStream& in = *m_stream;
    int const start = in.available();
    std::uint8_t riff[12];
    readFully(m_stream, riff, sizeof(riff));
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        malformed(lang::Format("Only RIFF/WAVE sounds are currently supported"));

    bool sawFmt = false;
    while (in.available() >= 1)
    {
        std::uint8_t chunk[8];
        readFully(m_stream, chunk, sizeof(chunk));
        // Sizes are unsigned 32-bit and come straight from the file: compare them with what is left.
        std::uint32_t const size = getUInt32LE(chunk, 4);
        std::uint32_t const left = static_cast<std::uint32_t>(in.available());
        bool const padded = (size & 1) != 0;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            if (size < FMT_PCM_BYTES || size > FMT_AREA)
                malformed(lang::Format("Unsupported fmt chunk of {0} bytes in wav file", std::to_string(size)));
            std::uint8_t fmt[FMT_AREA];
            readFully(m_stream, fmt, static_cast<int>(size));
            unsigned const audioFormat = getUInt16LE(fmt, 0);
            if (audioFormat != 1)
                malformed(lang::Format("WAV was not PCM! RIFF AudioEncoding TwoCC value: 0x{0,x}", audioFormat));
            m_audioFormat = 1;
            m_channels = static_cast<int>(getUInt16LE(fmt, 2));
            m_sampleRate = static_cast<int>(getUInt32LE(fmt, 4) & 0x7fffffffu);
            m_byteRate = static_cast<int>(getUInt32LE(fmt, 8) & 0x7fffffffu);
            m_blockAlign = static_cast<int>(getUInt16LE(fmt, 12));
            m_bitsPerSample = static_cast<int>(getUInt16LE(fmt, 14));
            sawFmt = true;
            if (padded && in.available() >= 1)
                in.skip(1);
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (!sawFmt)
                malformed(lang::Format("Missing fmt chunk before data chunk in wav file"));
            // A data size that claims more than the file holds plays what is there.
            std::uint32_t const present = size < left ? size : left;
            m_dataSize = static_cast<int>(present);
            if (m_blockAlign > 0)
                m_dataSize -= m_dataSize % m_blockAlign;
            m_dataOffset = start - in.available();
            return;
        }
        else
        {
            if (size > left)
                malformed(lang::Format("WAV chunk of {0} bytes runs past the end of {1}", std::to_string(size),
                                       m_stream->toString()));
            // Bodies are padded to an even length; a file may end before the last pad byte.
            std::uint32_t const skip = padded && size < left ? size + 1 : size;
            in.skip(static_cast<int>(skip));
        }
    }
}

int AudioReader::readData_wav(void* buffer, int offset, int bytes)
{
    ORV_ASSERT(offset >= 0);
    ORV_ASSERT(bytes >= 0);
    if (offset >= m_dataSize)
        return 0;
    int count = m_dataSize - offset < bytes ? m_dataSize - offset : bytes;
    // Whole frames only, so that 16-bit samples never come out of step.
    if (m_blockAlign > 0)
        count -= count % m_blockAlign;
    if (count <= 0 || !m_stream->seek(m_dataOffset + offset))
        return 0;
    return io::readUpTo(*m_stream, buffer, count);
}
} // namespace audio
