#include <bundletool/SevenZipWriter.h>
#include <datatool/Error.h>
#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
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

// libarchive turns the name into the archive's UTF-16 from the thread's locale: make that UTF-8.
class Utf8Locale
{
public:
    Utf8Locale() : m_utf8(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0)))
    {
        m_old = m_utf8 ? uselocale(m_utf8) : static_cast<locale_t>(0);
    }
    ~Utf8Locale()
    {
        if (m_utf8)
        {
            uselocale(m_old);
            freelocale(m_utf8);
        }
    }
    Utf8Locale(Utf8Locale const&) = delete;
    Utf8Locale& operator=(Utf8Locale const&) = delete;

private:
    locale_t m_utf8;
    locale_t m_old;
};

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
    Utf8Locale const utf8;
    std::vector<unsigned char> out;
    std::unique_ptr<archive, ArchiveFree> a(archive_write_new());
    std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
    if (!a || !entry)
        throw datatool::Error("cannot make the 7z archive: out of memory");
    check(a.get(), archive_write_set_format_7zip(a.get()), "format");
    check(a.get(), archive_write_set_format_option(a.get(), "7zip", "compression", "lzma1"), "compression");
    // Scripts are small: a small dictionary compresses them as well and keeps what the game's
    // decoder allocates for each one small.
    check(a.get(), archive_write_set_format_option(a.get(), "7zip", "compression-level", "1"), "compression level");
    // The archive ends where its data does, not padded to a tape block.
    check(a.get(), archive_write_set_bytes_in_last_block(a.get(), 1), "block size");
    check(a.get(), archive_write_open(a.get(), &out, nullptr, &collect, nullptr), "open");
    archive_entry_set_pathname_utf8(entry.get(), entryName.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(contents.size()));
    // A warning here is a name the archive could not take, which would leave the entry nameless.
    int const header = archive_write_header(a.get(), entry.get());
    check(a.get(), header == ARCHIVE_WARN ? ARCHIVE_FAILED : header, "entry");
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
