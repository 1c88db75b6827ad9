// The engine's PNG and JPEG reading against libpng and libjpeg-turbo called directly, into
// the same destination, from memory and from a file. Each iteration runs both, in turn first,
// so load on the machine falls on both alike; the counters give the median time of each, their
// ratio (engine / library) and the ratio of the fastest runs, which a busy machine disturbs
// least.
#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileInputStream.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <png.h>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using gr::SurfaceFormat;

namespace
{
typedef std::vector<std::uint8_t> Bytes;

// With 1024 by 1024 pixels, the four-channel picture takes 4 MB and the three-channel one 3 MB
// before encoding.
int const SIDE = 1024;
// An odd count gives median() a true middle: of 31 sorted times it takes the one at index 15, with
// 15 on either side.
int const ROUNDS = 31;

// Smooth colour with a little noise and a few hard edges, compressing like a game's artwork.
Bytes picture(int channels)
{
    // The fixed seed gives the same pixels in every run. One number is drawn per pixel whatever
    // the channel count, so the RGB and RGBA pictures share their colours.
    std::mt19937 random(7);
    Bytes pixels(static_cast<std::size_t>(SIDE) * SIDE * channels);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
        {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * SIDE + x) * channels];
            // The picture is an 8 by 8 grid of squares, and those whose column and row add up to a
            // multiple of 3 become boxes. The pixel at x = 130, y = 260 lies in column 1, row 2,
            // so it is inside one.
            bool const inBox = ((x / 128) + (y / 128)) % 3 == 0;
            // The remainder 0 to 8 is made signed before 4 is taken off, since an unsigned
            // subtraction would wrap instead of giving -4 to 4.
            int const noise = static_cast<int>(random() % 9) - 4;
            // The clamp matters at the edges: x = 1023 gives 255, and noise of 4 would wrap 259
            // round to 3 in a byte.
            p[0] = static_cast<std::uint8_t>(std::clamp(x / 4 + noise, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(y / 4 + noise, 0, 255));
            // No clamp is needed here, as the largest sum, 2046, gives 255.
            p[2] = static_cast<std::uint8_t>(inBox ? 220 : (x + y) / 8);
            if (channels == 4)
                p[3] = static_cast<std::uint8_t>(inBox ? 255 : 128 + (x % 64));
        }
    return pixels;
}

void appendPng(png_structp png, png_bytep data, png_size_t length)
{
    // libpng hands back the pointer given to png_set_write_fn, here the vector that encodePng
    // returns.
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

Bytes encodePng(int channels)
{
    Bytes const pixels = picture(channels);
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error handler is set above, so an error inside libpng jumps back to this point with a
    // nonzero value instead of returning from the failing call. The jump buffer has to be set
    // before the first call that can fail.
    if (setjmp(png_jmpbuf(png)))
        throw std::runtime_error("png encoding failed");
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, SIDE, SIDE, 8, channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Without interlacing one pass over the rows is enough, top to bottom, each row packed with no
    // padding.
    for (int y = 0; y < SIDE; ++y)
        png_write_row(png, &pixels[static_cast<std::size_t>(y) * SIDE * channels]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes encodeJpeg(bool progressive)
{
    Bytes const pixels = picture(3);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    // The standard handler prints the message and ends the process on a fatal error, so the calls
    // below need no result checks. It is set before jpeg_create_compress because that call can
    // already report an error.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A null buffer makes the library allocate one and enlarge it as needed. The pointer and size
    // are final only after jpeg_finish_compress, and the memory is then the caller's to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = SIDE;
    cinfo.image_height = SIDE;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. Quality and progression come
    // after, because this call would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        // The library's row type is not const, though compression only reads from it.
        // next_scanline moves on with each jpeg_write_scanlines, which is what ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[cinfo.next_scanline * SIDE * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// The encoded file once on disk for the whole program.
class TempFile
{
public:
    explicit TempFile(Bytes const& bytes)
    {
        char const* base = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. The six trailing X are the part that
        // mkstemp replaces.
        m_path = std::string(base && *base ? base : "/tmp") + "/orvane-bench-XXXXXX";
        // mkstemp writes the chosen name into m_path itself, so path() and the destructor refer to
        // the file really created.
        int const fd = mkstemp(&m_path[0]);
        // A short write counts as failure too, since a truncated image would make every file
        // benchmark meaningless.
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot write " + m_path);
        close(fd);
    }
    ~TempFile() { unlink(m_path.c_str()); }
    std::string const& path() const { return m_path; }

private:
    std::string m_path;
};

// An encoded picture in both its forms. It is handed round by reference, because the destructor of
// a copy would remove the file that the original still names.
struct Input
{
    Bytes bytes;
    TempFile file;
    // Members are initialised in declaration order, so bytes is filled before file writes it out.
    // The parameter b has been moved from by then, which is why file takes the member.
    explicit Input(Bytes b) : bytes(std::move(b)), file(bytes) {}
};

Input const& pngRgba()
{
    // Encoded and written at the first call, then shared by the memory and file benchmarks. The
    // temporary file is removed when statics are destroyed at program exit.
    static Input const input(encodePng(4));
    return input;
}

Input const& pngRgb()
{
    static Input const input(encodePng(3));
    return input;
}

Input const& jpegBaseline()
{
    static Input const input(encodeJpeg(false));
    return input;
}

Input const& jpegProgressive()
{
    static Input const input(encodeJpeg(true));
    return input;
}

// libpng as its manual shows it: rows straight into the destination.
struct MemoryReader
{
    Bytes const* bytes;
    std::size_t pos;
};

void readMemory(png_structp png, png_bytep data, png_size_t length)
{
    MemoryReader* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // pos never passes the size, so this difference cannot wrap, as pos + length might. With 100
    // bytes and pos at 96, a request for 8 exceeds the 4 left, and png_error jumps to the setjmp
    // in rawPng instead of returning.
    if (length > r->bytes->size() - r->pos)
        png_error(png, "end of data");
    std::copy_n(r->bytes->data() + r->pos, length, data);
    r->pos += length;
}

void rawPng(Input const& input, bool fromFile, std::uint8_t* dst, int pitch)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng keeps a pointer to this reader, so it has to live until the last read below.
    MemoryReader memory{&input.bytes, 0};
    FILE* file = nullptr;
    if (setjmp(png_jmpbuf(png)))
        throw std::runtime_error("png decoding failed");
    if (fromFile)
    {
        file = std::fopen(input.file.path().c_str(), "rb");
        png_init_io(png, file);
    }
    else
        png_set_read_fn(png, &memory, readMemory);
    png_read_info(png, info);
    png_uint_32 const height = png_get_image_height(png, info);
    std::vector<png_bytep> rows(height);
    // No conversion is requested from libpng, so rows arrive with the file's own channels: R, G,
    // B, A for the four-channel picture and R, G, B for the other. The destination format has to
    // have that layout.
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = dst + static_cast<std::ptrdiff_t>(y) * pitch;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so that the whole file is consumed and not just the pixels.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    if (file)
        std::fclose(file);
}

// libjpeg-turbo producing the destination's byte order itself, as many rows per call as it gives.
void rawJpeg(Input const& input, bool fromFile, J_COLOR_SPACE space, std::uint8_t* dst, int pitch)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    FILE* file = nullptr;
    if (fromFile)
    {
        file = std::fopen(input.file.path().c_str(), "rb");
        jpeg_stdio_src(&cinfo, file);
    }
    else
        jpeg_mem_src(&cinfo, input.bytes.data(), static_cast<unsigned long>(input.bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header picks a default output space, so the wanted one is set after it, and before
    // jpeg_start_decompress fixes the output.
    cinfo.out_color_space = space;
    jpeg_start_decompress(&cinfo);
    // output_height is valid only once decompression has started.
    std::vector<JSAMPROW> rows(cinfo.output_height);
    for (JDIMENSION y = 0; y < cinfo.output_height; ++y)
        rows[y] = dst + static_cast<std::ptrdiff_t>(y) * pitch;
    while (cinfo.output_scanline < cinfo.output_height)
        jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline, cinfo.output_height - cinfo.output_scanline);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (file)
        std::fclose(file);
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A memory stream copies its bytes when it is made, which the library's reading from memory
// does not do, so the clock starts after that.
double engine(Input const& input, bool fromFile, io::FileFormat format, SurfaceFormat const& target,
              std::uint8_t* dst, int pitch)
{
    lang::Ptr<io::InputStream> in;
    if (!fromFile)
        in = new io::ByteArrayInputStream(input.bytes.data(), static_cast<int>(input.bytes.size()));
    auto const start = std::chrono::steady_clock::now();
    // Opening the file is timed, as fopen is inside rawPng and rawJpeg.
    if (fromFile)
        in = new io::FileInputStream(input.file.path());
    img::ImageReader reader(in, format);
    reader.readSurface(dst, pitch, reader.surfaceWidth(), reader.surfaceHeight(), target, nullptr, SurfaceFormat());
    return millisecondsSince(start);
}

double millisecondsOf(std::function<void()> const& f)
{
    auto const start = std::chrono::steady_clock::now();
    f();
    return millisecondsSince(start);
}

// Takes its list by value, so sorting leaves the caller's times in the order they were measured.
// The list must not be empty; for an even count the upper of the two middle values is returned.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void compare(benchmark::State& state, std::function<double(std::uint8_t*, int)> const& ours,
             std::function<void(std::uint8_t*, int)> const& theirs, SurfaceFormat const& target)
{
    // The memory of a single row serves as the pitch, so both decoders place each row at the same
    // address.
    int const pitch = target.getMemoryUsage(SIDE, 1);
    // The vector is zero-filled here, so its memory has been touched before the first timed run.
    Bytes dst(static_cast<std::size_t>(target.getMemoryUsage(SIDE, SIDE)));
    std::vector<double> engineTimes;
    std::vector<double> libraryTimes;
    // The engine has to open the first round. Its lambda fetches the input before engine() starts
    // its clock, so the encoding done at first use is not timed, while the library's lambda
    // fetches it inside millisecondsOf.
    bool engineFirst = true;
    // The time the benchmark framework itself prints covers both decoders of a round; the separate
    // figures are in the counters.
    for (auto _ : state)
    {
        auto const runEngine = [&] { engineTimes.push_back(ours(dst.data(), pitch)); };
        auto const runLibrary = [&] { libraryTimes.push_back(millisecondsOf([&] { theirs(dst.data(), pitch); })); };
        if (engineFirst)
        {
            runEngine();
            runLibrary();
        }
        else
        {
            runLibrary();
            runEngine();
        }
        engineFirst = !engineFirst;
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    double const e = median(engineTimes);
    double const l = median(libraryTimes);
    state.counters["engine_ms"] = e;
    state.counters["library_ms"] = l;
    // Medians of 6 ms and 5 ms give 1.2, the engine taking a fifth longer; below 1 the engine is
    // faster.
    state.counters["ratio"] = e / l;
    // The two minima are taken separately and may come from different rounds.
    state.counters["ratio_fastest"] = *std::min_element(engineTimes.begin(), engineTimes.end()) /
                                      *std::min_element(libraryTimes.begin(), libraryTimes.end());
}

void pngRgbaToA8B8G8R8(benchmark::State& state, bool fromFile)
{
    // The format names its channels from the last byte to the first, so A8B8G8R8 matches the R, G,
    // B, A bytes that libpng writes.
    SurfaceFormat const target(SurfaceFormat::SURFACE_A8B8G8R8);
    compare(
        state, [&](std::uint8_t* dst, int pitch) { return engine(pngRgba(), fromFile, io::FILEFORMAT_PNG, target, dst, pitch); },
        [&](std::uint8_t* dst, int pitch) { rawPng(pngRgba(), fromFile, dst, pitch); }, target);
}

void pngRgbToB8G8R8(benchmark::State& state, bool fromFile)
{
    SurfaceFormat const target(SurfaceFormat::SURFACE_B8G8R8);
    compare(
        state, [&](std::uint8_t* dst, int pitch) { return engine(pngRgb(), fromFile, io::FILEFORMAT_PNG, target, dst, pitch); },
        [&](std::uint8_t* dst, int pitch) { rawPng(pngRgb(), fromFile, dst, pitch); }, target);
}

// The input comes as a function, so a picture is encoded only when a benchmark using it runs. type
// and space must describe the same bytes: a four-byte space with a three-byte format would write
// past the end of each row.
void jpegInto(benchmark::State& state, Input const& (*input)(), bool fromFile, SurfaceFormat::SurfaceFormatType type,
              J_COLOR_SPACE space)
{
    SurfaceFormat const target(type);
    compare(
        state, [&](std::uint8_t* dst, int pitch) { return engine(input(), fromFile, io::FILEFORMAT_JPG, target, dst, pitch); },
        [&](std::uint8_t* dst, int pitch) { rawJpeg(input(), fromFile, space, dst, pitch); }, target);
}

// The fixed iteration count gives each benchmark the same number of samples for its median.
BENCHMARK_CAPTURE(pngRgbaToA8B8G8R8, memory, false)->Iterations(ROUNDS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pngRgbaToA8B8G8R8, file, true)->Iterations(ROUNDS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pngRgbToB8G8R8, memory, false)->Iterations(ROUNDS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(jpegInto, rgb_memory, jpegBaseline, false, SurfaceFormat::SURFACE_B8G8R8, JCS_RGB)
    ->Iterations(ROUNDS)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(jpegInto, rgba_memory, jpegBaseline, false, SurfaceFormat::SURFACE_A8B8G8R8, JCS_EXT_RGBA)
    ->Iterations(ROUNDS)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(jpegInto, rgba_file, jpegBaseline, true, SurfaceFormat::SURFACE_A8B8G8R8, JCS_EXT_RGBA)
    ->Iterations(ROUNDS)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(jpegInto, bgra_memory, jpegBaseline, false, SurfaceFormat::SURFACE_A8R8G8B8, JCS_EXT_BGRA)
    ->Iterations(ROUNDS)
    ->Unit(benchmark::kMillisecond);
// A progressive file spreads each pixel's data over several scans, so the library has to take in
// all of them before it can give final rows.
BENCHMARK_CAPTURE(jpegInto, progressive_rgba_memory, jpegProgressive, false, SurfaceFormat::SURFACE_A8B8G8R8,
                  JCS_EXT_RGBA)
    ->Iterations(ROUNDS)
    ->Unit(benchmark::kMillisecond);
} // namespace
