#include "ImageTestSupport.h"
#include <img/ImageReader.h>
#include <io/IOException.h>
#include <gtest/gtest.h>

using gr::SurfaceFormat;
using namespace imgtest;

namespace
{
// Each file against libjpeg-turbo's own djpeg output of it; a cut-off file still gives its
// whole size, the missing part decoded from the end marker put in its place.
TEST(JpegReader, DecodesAsDjpegDoes)
{
    char const* const files[] = {"jpeg-rgb", "jpeg-progressive", "jpeg-truncated"};
    for (char const* file : files)
    {
        SCOPED_TRACE(file);
        int w = 0, h = 0;
        Bytes const want = ppmPixels(fixture(std::string(file) + ".ppm"), &w, &h);
        lang::Ptr<img::ImageReader> reader = openFixture(std::string(file) + ".jpg");
        EXPECT_EQ(reader->format().type(), SurfaceFormat::SURFACE_B8G8R8);
        ASSERT_EQ(reader->surfaceWidth(), w);
        ASSERT_EQ(reader->surfaceHeight(), h);
        EXPECT_EQ(reader->mipLevels(), 1);
        EXPECT_EQ(readAs(*reader, SurfaceFormat::SURFACE_B8G8R8), want);
    }
}

TEST(JpegReader, ConvertsRowsIntoOtherFormatsWithPadding)
{
    int w = 0, h = 0;
    Bytes const rgb = ppmPixels(fixture("jpeg-rgb.ppm"), &w, &h);
    lang::Ptr<img::ImageReader> reader = openFixture("jpeg-rgb.jpg");
    int const pitch = w * 4 + 8;
    Bytes out(static_cast<std::size_t>(pitch) * h, 0xEE);
    reader->readSurface(out.data(), pitch, w, h, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, SurfaceFormat());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            std::uint8_t const* p = &out[static_cast<std::size_t>(y) * pitch + x * 4];
            std::uint8_t const* q = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            ASSERT_EQ(Bytes(p, p + 4), (Bytes{q[2], q[1], q[0], 255})) << x << "," << y;
        }
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(Bytes(out.begin() + y * pitch + w * 4, out.begin() + (y + 1) * pitch), Bytes(8, 0xEE)) << y;
}

// The SOF0 frame of a baseline file with another size.
Bytes resized(Bytes file, unsigned w, unsigned h)
{
    for (std::size_t i = 0; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0)
        {
            file[i + 5] = static_cast<std::uint8_t>(h >> 8);
            file[i + 6] = static_cast<std::uint8_t>(h);
            file[i + 7] = static_cast<std::uint8_t>(w >> 8);
            file[i + 8] = static_cast<std::uint8_t>(w);
            return file;
        }
    ADD_FAILURE() << "no SOF0";
    return file;
}

TEST(JpegReader, Failures)
{
    Bytes const rgb = fixture("jpeg-rgb.jpg");
    struct Case
    {
        char const* what;
        Bytes bytes;
        char const* message;
    } const cases[] = {
        {"grey", fixture("jpeg-grey.jpg"), "Grayscale JPG (ByteArrayInputStream) is not supported"},
        {"empty", Bytes(), "JPEG ByteArrayInputStream reading failed"},
        {"not a jpeg", fixture("png-rgb8.png"), "JPEG ByteArrayInputStream reading failed"},
        {"header cut off", Bytes(rgb.begin(), rgb.begin() + 100), "JPEG ByteArrayInputStream reading failed"},
        {"wider than the cap", resized(rgb, 16385, 13), "Invalid image size (16385x13) in ByteArrayInputStream"},
        {"as large as JPEG goes", resized(rgb, 65500, 65500),
         "Invalid image size (65500x65500) in ByteArrayInputStream"},
        {"zero height", resized(rgb, 21, 0), "JPEG ByteArrayInputStream reading failed"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(failure([&] { img::ImageReader reader(streamOf(c.bytes), io::FILEFORMAT_JPG); }), c.message)
            << c.what;
}

// An 8 by 8 progressive RGB file of n scans, each an AC band of one component ending its
// only block at once; the first such scan of a component already leaves it all zero.
Bytes emptyScans(int n)
{
    Writer w;
    w.u8(0xFF).u8(0xD8);
    w.u8(0xFF).u8(0xDB).u8(0).u8(67).u8(0).fill(64, 1);
    w.u8(0xFF).u8(0xC2).u8(0).u8(17).u8(8).u8(0).u8(8).u8(0).u8(8).u8(3);
    for (unsigned c = 1; c <= 3; ++c)
        w.u8(c).u8(0x11).u8(0);
    w.u8(0xFF).u8(0xC4).u8(0).u8(20).u8(0x10).u8(1).fill(15, 0).u8(0x00); // one code: end of band
    for (int i = 0; i < n; ++i)
        w.u8(0xFF).u8(0xDA).u8(0).u8(8).u8(1).u8(1 + i % 3).u8(0).u8(1).u8(63).u8(0).u8(0x7F);
    return w.u8(0xFF).u8(0xD9).data();
}

// Each scan costs a pass over the whole image, so a file of many empty scans is refused
// instead of keeping the reader busy for minutes at the size cap.
TEST(JpegReader, ScanCountIsLimited)
{
    struct Case
    {
        int scans;
        char const* message;
    } const cases[] = {
        {100, nullptr},
        {101, "JPEG ByteArrayInputStream reading failed"},
        {5000, "JPEG ByteArrayInputStream reading failed"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.scans);
        Bytes const file = emptyScans(c.scans);
        if (c.message)
        {
            EXPECT_EQ(failure([&] {
                          img::ImageReader reader(streamOf(file), io::FILEFORMAT_JPG);
                          readAs(reader, SurfaceFormat::SURFACE_B8G8R8);
                      }),
                      c.message);
            continue;
        }
        img::ImageReader reader(streamOf(file), io::FILEFORMAT_JPG);
        EXPECT_EQ(readAs(reader, SurfaceFormat::SURFACE_B8G8R8), Bytes(8 * 8 * 3, 128));
    }
}

// The decompressor is released when the reader goes before its surface was read, and
// exactly once after an error while rows were read (the sanitizer build checks both).
TEST(JpegReader, DecompressorLifetime)
{
    {
        lang::Ptr<img::ImageReader> unread = openFixture("jpeg-rgb.jpg");
        EXPECT_EQ(unread->surfaceWidth(), 21);
    }
    Bytes const file = fixture("jpeg-truncated.jpg");
    // Failing part-way through the rows: the stream's own exception comes through.
    lang::Ptr<io::InputStream> in = new FailingInputStream(file, 900);
    img::ImageReader reader(in, io::FILEFORMAT_JPG);
    Bytes out(static_cast<std::size_t>(reader.surfaceWidth()) * reader.surfaceHeight() * 3);
    EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] {
                  reader.readSurface(out.data(), reader.surfaceWidth() * 3, reader.surfaceWidth(),
                                     reader.surfaceHeight(), SurfaceFormat::SURFACE_B8G8R8, nullptr, SurfaceFormat());
              }),
              "disk gone");
}

TEST(JpegReader, StreamFailureInTheHeader)
{
    lang::Ptr<io::InputStream> in = new FailingInputStream(fixture("jpeg-rgb.jpg"), 10);
    EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] { img::ImageReader reader(in, io::FILEFORMAT_JPG); }),
              "disk gone");
}
} // namespace
