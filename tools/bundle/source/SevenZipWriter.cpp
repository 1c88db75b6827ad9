#include <bundletool/SevenZipWriter.h>
#include <datatool/Error.h>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace bundletool
{
namespace
{
struct ArchiveFree
{
    void operator()(archive* a) const { archive_write_free(a); }
};

struct EntryFree
{
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

la_ssize_t collect(archive*, void* client, void const* data, size_t size)
{
    std::vector<unsigned char>& out = *static_cast<std::vector<unsigned char>*>(client);
    unsigned char const* bytes = static_cast<unsigned char const*>(data);
    out.insert(out.end(), bytes, bytes + size);
    return static_cast<la_ssize_t>(size);
}

void check(archive* a, int result, char const* step)
{
    if (result < ARCHIVE_WARN)
    {
        char const* reason = archive_error_string(a);
        throw datatool::Error(std::string("cannot make the 7z archive: ") + step + ": " + (reason ? reason : "failed"));
    }
}
} // namespace

std::vector<unsigned char> packOneEntry(std::string const& entryName, std::vector<char> const& contents)
{
    std::vector<unsigned char> out;
    std::unique_ptr<archive, ArchiveFree> a(archive_write_new());
    std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
    if (!a || !entry)
        throw datatool::Error("cannot make the 7z archive: out of memory");
    check(a.get(), archive_write_set_format_7zip(a.get()), "format");
    check(a.get(), archive_write_set_format_option(a.get(), "7zip", "compression", "lzma1"), "compression");
    // The archive ends where its data does, not padded to a tape block.
    check(a.get(), archive_write_set_bytes_in_last_block(a.get(), 1), "block size");
    check(a.get(), archive_write_open(a.get(), &out, nullptr, &collect, nullptr), "open");
    archive_entry_set_pathname(entry.get(), entryName.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(contents.size()));
    check(a.get(), archive_write_header(a.get(), entry.get()), "entry");
    size_t done = 0;
    while (done < contents.size())
    {
        la_ssize_t const n = archive_write_data(a.get(), contents.data() + done, contents.size() - done);
        check(a.get(), n < 0 ? static_cast<int>(n) : ARCHIVE_OK, "data");
        if (n <= 0)
            throw datatool::Error("cannot make the 7z archive: the data was not taken");
        done += static_cast<size_t>(n);
    }
    check(a.get(), archive_write_close(a.get()), "close");
    return out;
}
} // namespace bundletool
