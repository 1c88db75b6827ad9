// Listing and extracting a solid 7z archive: the names come from the header alone, and entries
// extracted in order decode the block once, so "open + extract all" costs about one decode.
#include <io/ByteArrayInputStream.h>
#include <io/ZipFileInputStream.h>
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// About 10 MB of words in 40 files, packed into one block with the given method.
std::string const& solidArchive(char const* method)
{
    // One archive per method, built at the first request and kept for the program. An empty string
    // marks one not built yet. Every method other than "ppmd" shares slot 0, so a third method
    // needs a slot of its own or it would get the archive built there first.
    static std::string archives[2];
    std::string& bytes = archives[std::string(method) == "ppmd" ? 1 : 0];
    if (!bytes.empty())
        return bytes;
    char const* const words[] = {"tile", "world", "sprite", "script", "save", "castle", "river", "level"};
    archive* a = archive_write_new();
    archive_write_set_format_7zip(a);
    archive_write_set_format_option(a, "7zip", "compression", method);
    // The lambda captures nothing, so it converts to the C callback libarchive expects. The string
    // arrives through client, and returning n reports the whole piece as taken.
    auto write = [](archive*, void* client, void const* data, size_t n) -> la_ssize_t {
        static_cast<std::string*>(client)->append(static_cast<char const*>(data), n);
        return static_cast<la_ssize_t>(n);
    };
    archive_write_open(a, &bytes, nullptr, write, nullptr);
    // A fixed seed and wrapping 32-bit arithmetic give the same text in every run. From 7 the
    // first step yields 3429651764, whose bits pick word 4 and number 77, so the text begins with
    // "save77 ".
    uint32_t seed = 7;
    for (int f = 0; f < 40; ++f)
    {
        std::string text;
        // A piece is at most 10 characters, so each file ends between 250,000 and 250,009 bytes.
        while (text.size() < 250000)
        {
            seed = seed * 1103515245u + 12345u;
            text += words[(seed >> 16) % 8];
            text += std::to_string((seed >> 8) % 1000);
            text += ' ';
        }
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, ("scripts/f" + std::to_string(f) + ".lua").c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size has to be known before the header is written, and the data that follows must
        // match it.
        archive_entry_set_size(entry, static_cast<la_int64_t>(text.size()));
        archive_write_header(a, entry);
        archive_write_data(a, text.data(), text.size());
        archive_entry_free(entry);
    }
    // Closing finishes the archive through the callback, so bytes is complete only from here on.
    archive_write_close(a);
    archive_write_free(a);
    return bytes;
}

void openOnly(benchmark::State& state, char const* method)
{
    // Fetched before the loop, so that building the archive is not timed.
    std::string const& bytes = solidArchive(method);
    for (auto _ : state)
    {
        io::ByteArrayInputStream in(bytes.data(), static_cast<int>(bytes.size()));
        // Declared after in, so it is destroyed before the stream it was opened on.
        io::ZipFileInputStream zip(in, io::ZipFileInputStream::FILEFORMAT_7Z);
        benchmark::DoNotOptimize(zip.entryNames().size());
    }
    state.counters["archive_bytes"] = static_cast<double>(bytes.size());
}

void openAndExtractAll(benchmark::State& state, char const* method)
{
    std::string const& bytes = solidArchive(method);
    for (auto _ : state)
    {
        io::ByteArrayInputStream in(bytes.data(), static_cast<int>(bytes.size()));
        io::ZipFileInputStream zip(in, io::ZipFileInputStream::FILEFORMAT_7Z);
        int64_t total = 0;
        // Rising index is the in-order case. Summing what each stream has available gives the loop
        // a result that cannot be optimised away.
        for (int i = 0; i < static_cast<int>(zip.entryNames().size()); ++i)
            total += zip.getEntryStream(i)->available();
        benchmark::DoNotOptimize(total);
    }
}

// The same block decoded by libarchive alone, entry after entry: what one decode costs.
void decodeOnce(benchmark::State& state, char const* method)
{
    std::string const& bytes = solidArchive(method);
    std::vector<char> buffer(1 << 16);
    for (auto _ : state)
    {
        archive* a = archive_read_new();
        archive_read_support_format_7zip(a);
        archive_read_open_memory(a, bytes.data(), bytes.size());
        archive_entry* entry = nullptr;
        int64_t total = 0;
        // The outer loop stops at the end of the archive or at an error. The inner one stops at 0,
        // the end of an entry, or at a negative error code.
        while (archive_read_next_header(a, &entry) == ARCHIVE_OK)
            for (la_ssize_t n; (n = archive_read_data(a, buffer.data(), buffer.size())) > 0;)
                total += n;
        archive_read_free(a);
        benchmark::DoNotOptimize(total);
    }
}
} // namespace

// The three functions run on the same archive for each method, so openAndExtractAll can be read
// against decodeOnce directly.
BENCHMARK_CAPTURE(openOnly, lzma, "lzma1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openAndExtractAll, lzma, "lzma1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeOnce, lzma, "lzma1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openOnly, ppmd, "ppmd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openAndExtractAll, ppmd, "ppmd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeOnce, ppmd, "ppmd")->Unit(benchmark::kMillisecond);
