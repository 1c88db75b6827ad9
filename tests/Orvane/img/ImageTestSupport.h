#ifndef TESTS_IMG_IMAGETESTSUPPORT_H
#define TESTS_IMG_IMAGETESTSUPPORT_H

#include <ByteWriter.h>
#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileFormat.h>
#include <io/OutputStream.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <string>
#include <vector>

namespace imgtest
{
typedef std::vector<std::uint8_t> Bytes;

/** The bytes of a committed fixture in tests/Orvane/img/data. */
Bytes fixture(std::string const& name);

/** A memory stream over bytes, for a reader. */
lang::Ptr<io::InputStream> streamOf(Bytes const& bytes);

/** A reader over a fixture, its format taken from the file name as the engine does. */
lang::Ptr<img::ImageReader> openFixture(std::string const& name);

/** The next surface converted to dst, rows tightly packed. */
Bytes readAs(img::ImageReader& reader, gr::SurfaceFormat const& dst);

/** make-images.sh's colour pattern at (x, y) as red, green, blue, alpha. */
void colourAt(int x, int y, std::uint8_t* rgba);
/** make-images.sh's grey pattern at (x, y). */
std::uint8_t greyAt(int x, int y);
/** The colour pattern as A8B8G8R8 bytes, alpha 255 unless withAlpha. */
Bytes colourPattern(int w, int h, bool withAlpha);

/** The pixels of a binary PPM (P6), as red, green, blue. */
Bytes ppmPixels(Bytes const& ppm, int* w, int* h);

/** A PNG chunk of the type (four letters) and body, with its length and a correct CRC. */
Bytes pngChunk(char const* type, Bytes const& body);

/** Little-endian bytes appended one field at a time. */
typedef testsupport::ByteWriter Writer;

/** A stream over bytes that delivers the first limit of them, then throws io::IOException "disk gone". */
class FailingInputStream : public io::InputStream
{
public:
    FailingInputStream(Bytes const& data, std::size_t limit);
    int read(void* data, int size) override;
    int skip(int n) override;
    int available() const override;
    std::string toString() const override { return "FailingInputStream"; }

private:
    Bytes m_data;
    std::size_t m_limit;
    std::size_t m_pos;
};

/** Collects what is written and throws io::IOException "disk full" once limit bytes are exceeded. */
class FailingOutputStream : public io::OutputStream
{
public:
    explicit FailingOutputStream(std::size_t limit);
    void write(void const* data, int size) override;
    std::string toString() const override { return "FailingOutputStream"; }

private:
    std::size_t m_limit;
    std::size_t m_written;
};

/** The message of the engine exception (lang::Exception or below) that f throws. */
template <class F>
std::string failure(F&& f);
} // namespace imgtest

#include <Throws.h>
#include <lang/Exception.h>

template <class F>
std::string imgtest::failure(F&& f)
{
    return testsupport::thrownMessage<lang::Exception>(f);
}

#endif
