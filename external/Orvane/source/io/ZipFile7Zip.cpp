/*
 * Lists and extracts the files of a 7z archive with libarchive, fed from an engine stream by
 * callbacks. open checks the start header and the header it points to, then walks the entries once
 * to collect the names; a name's place in that list is the index extract takes. libarchive only
 * moves forward, so extract keeps its handle open between calls and reopens the archive to go
 * back. Failures travel as result codes, and after one the handle is closed.
 */
#include <io/ZipFile7Zip.h>
#include <io/InputStream.h>
#include <io/readUpTo.h>
#include "detail/SevenZipCoderMemory.h"
#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <locale.h>

namespace io
{
namespace
{
unsigned char const SIGNATURE[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
int const START_HEADER_SIZE = 32;
// Returned by nextFile after the last entry; every failure code is positive.
int const NO_MORE_FILES = -1;
// Entries are reserved up to this size at once and grown as their data arrives.
size_t const MAX_RESERVE = 16 << 20;

// Works from the last byte down, so the bytes 20 01 give 0x120; at most 8 bytes fit.
uint64_t littleEndian(unsigned char const* p, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

bool contains(char const* text, char const* word)
{
    return text && std::strstr(text, word);
}

// libarchive turns the archive's UTF-16 names into the thread's locale; make that UTF-8.
class Utf8Scope
{
public:
    // uselocale returns the thread's previous locale, which the destructor puts back. If the UTF-8
    // locale could not be created, the thread's locale is left alone and m_old stays null.
    explicit Utf8Scope(locale_t utf8) : m_old(utf8 ? uselocale(utf8) : nullptr) {}
    ~Utf8Scope()
    {
        if (m_old)
            uselocale(m_old);
    }

private:
    locale_t m_old;
};
} // namespace

class ZipFile7Zip::Impl : public lang::Object
{
public:
    // Not owned: extract reads from it again, so it must outlive its use here.
    InputStream* m_in;
    int64_t m_size;
    // Follows the stream's position, so the callbacks can tell how much is left without asking the
    // stream.
    int64_t m_pos;
    // Set when the stream itself failed, and kept until the next open or openArchive, so that
    // errorCode can tell this from bad archive data.
    bool m_readFailed;
    bool m_pastEnd;
    archive* m_archive;
    int m_next; // the file index that the open handle reaches next
    bool m_encrypted; // the entry being read is encrypted
    std::vector<unsigned char> m_buffer;
    // One name for each entry that is not a directory, in archive order.
    std::vector<std::string> m_names;
    locale_t m_utf8;

    Impl()
        : m_in(nullptr), m_size(0), m_pos(0), m_readFailed(false), m_pastEnd(false), m_archive(nullptr), m_next(0),
          m_encrypted(false), m_buffer(64 * 1024), m_utf8(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0)))
    {
    }

    ~Impl() override
    {
        closeArchive();
        if (m_utf8)
            freelocale(m_utf8);
    }

    // The stream callbacks report failures as results: nothing may unwind through the C library.
    static la_ssize_t readCallback(archive*, void* client, void const** buffer)
    {
        Impl& self = *static_cast<Impl*>(client);
        *buffer = self.m_buffer.data();
        int64_t const left = self.m_size - self.m_pos;
        // Zero tells libarchive that the data has ended.
        if (left <= 0)
            return 0;
        int const want = static_cast<int>(std::min<int64_t>(left, static_cast<int64_t>(self.m_buffer.size())));
        try
        {
            int const n = self.m_in->read(self.m_buffer.data(), want);
            // A count outside 0 to want would spoil m_pos, so it is treated as a failed read.
            if (n < 0 || n > want)
            {
                self.m_readFailed = true;
                return ARCHIVE_FATAL;
            }
            self.m_pos += n;
            return n;
        }
        catch (...)
        {
            self.m_readFailed = true;
            return ARCHIVE_FATAL;
        }
    }

    static la_int64_t seekCallback(archive*, void* client, la_int64_t offset, int whence)
    {
        Impl& self = *static_cast<Impl*>(client);
        int64_t base;
        switch (whence)
        {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = self.m_pos;
            break;
        case SEEK_END:
            base = self.m_size;
            break;
        default:
            return ARCHIVE_FATAL;
        }
        // Comparing with the remaining distance avoids an overflow in base + offset: with size 100
        // and base 40, an offset of 61 exceeds 60 and is refused. The flag makes errorCode report
        // the end of input.
        if (offset > self.m_size - base)
        {
            self.m_pastEnd = true;
            return ARCHIVE_FATAL;
        }
        if (offset < -base)
            return ARCHIVE_FATAL;
        return self.moveTo(base + offset) ? self.m_pos : ARCHIVE_FATAL;
    }

    static la_int64_t skipCallback(archive*, void* client, la_int64_t request)
    {
        Impl& self = *static_cast<Impl*>(client);
        if (request <= 0)
            return 0;
        // A skip past the end is cut to what is left, and libarchive is told the distance really
        // moved.
        int64_t const n = std::min<int64_t>(request, self.m_size - self.m_pos);
        return self.moveTo(self.m_pos + n) ? n : ARCHIVE_FATAL;
    }

    bool moveTo(int64_t pos)
    {
        try
        {
            // m_size comes from available(), which returns an int, so a position from 0 to m_size
            // survives the cast. m_pos changes only if the seek succeeded.
            if (m_in->seek(static_cast<int>(pos), InputStream::SEEK_FROM_START))
            {
                m_pos = pos;
                return true;
            }
        }
        catch (...)
        {
        }
        m_readFailed = true;
        return false;
    }

    // Reads up to n bytes at the current position; fewer only at the end or on a failure.
    int readRaw(void* data, int n)
    {
        int got = 0;
        try
        {
            got = readUpTo(*m_in, data, n);
        }
        catch (...)
        {
            m_readFailed = true;
        }
        m_pos += got;
        return got;
    }

    // The codes that callers know. Of libarchive's error numbers only ENOMEM is public and
    // telling; its other failures share one private number and differ in the text.
    int errorCode() const
    {
        // The stream's own flags come first: libarchive sees only a fatal callback result and
        // would describe it in its own words.
        if (m_readFailed)
            return ERROR_READ;
        if (m_pastEnd)
            return ERROR_INPUT_EOF;
        if (!m_archive)
            return ERROR_DATA;
        int const number = archive_errno(m_archive);
        if (number == ENOMEM)
            return ERROR_MEM;
        // Failures on an encrypted entry are reported as unsupported, whatever text libarchive
        // gives them.
        if (m_encrypted)
            return ERROR_UNSUPPORTED;
        // Some of the words below lack their first letter so that they match with either a capital
        // or a small one.
        char const* text = archive_error_string(m_archive);
        if (contains(text, "Unrecognized archive format"))
            return ERROR_NO_ARCHIVE;
        if (contains(text, "CRC"))
            return ERROR_CRC;
        // A method or filter the decoder lacks: "Unknown codec ID", "Unexpected codec ID".
        if (contains(text, "codec") || contains(text, "ncrypted") || contains(text, "nsupported") ||
            contains(text, "not supported"))
            return ERROR_UNSUPPORTED;
        if (contains(text, "Truncated") || contains(text, "Premature"))
            return ERROR_INPUT_EOF;
        return ERROR_DATA;
    }

    // The checks of the fixed header at the start, which libarchive leaves out.
    int checkStartHeader()
    {
        unsigned char header[START_HEADER_SIZE];
        int const n = readRaw(header, START_HEADER_SIZE);
        if (m_readFailed)
            return ERROR_READ;
        // The signature is checked before the full length: a short file of another kind is no
        // archive, while a 7z file cut inside its header is a premature end.
        if (n < static_cast<int>(sizeof(SIGNATURE)) || std::memcmp(header, SIGNATURE, sizeof(SIGNATURE)) != 0)
            return ERROR_NO_ARCHIVE;
        if (n < START_HEADER_SIZE)
            return ERROR_INPUT_EOF;
        // This CRC covers bytes 12 to 31: the next header's offset, size and CRC.
        if (crc32(0, header + 12, 20) != littleEndian(header + 8, 4))
            return ERROR_CRC;
        uint64_t const offset = littleEndian(header + 12, 8);
        uint64_t const size = littleEndian(header + 20, 8);
        uint64_t const left = static_cast<uint64_t>(m_size - START_HEADER_SIZE);
        // Written without offset + size, which could wrap around in 64 bits: with 100 bytes left
        // and offset 90, a size of 11 exceeds the remaining 10.
        if (offset > left || size > left - offset)
            return ERROR_INPUT_EOF;
        // The stored offset counts from the end of the start header, not from the start of the
        // archive.
        if (!moveTo(START_HEADER_SIZE + static_cast<int64_t>(offset)))
            return ERROR_READ;
        // Within the archive, as checked above.
        std::vector<unsigned char> next(static_cast<size_t>(size));
        int const got = next.empty() ? 0 : readRaw(next.data(), static_cast<int>(size));
        if (got != static_cast<int>(size))
            return m_readFailed ? ERROR_READ : ERROR_INPUT_EOF;
        if (crc32(crc32(0, nullptr, 0), next.data(), static_cast<uInt>(size)) != littleEndian(header + 28, 4))
            return ERROR_CRC;
        // The decoder allocates a coder's dictionary whole as it opens the header.
        if (detail::asksTooMuchCoderMemory(next.data(), next.size(), static_cast<uint64_t>(m_size)))
            return ERROR_MEM;
        return RESULT_OK;
    }

    int openArchive()
    {
        closeArchive();
        // Flags left from an earlier failure would otherwise decide the code that errorCode gives
        // for a new one.
        m_readFailed = false;
        m_pastEnd = false;
        m_encrypted = false;
        // libarchive takes the first byte it reads as the start of the archive, and earlier reads
        // have moved the stream.
        if (!moveTo(0))
            return ERROR_READ;
        m_archive = archive_read_new();
        if (!m_archive)
            return ERROR_MEM;
        // No other format is enabled, so libarchive does not recognise any other kind of archive.
        archive_read_support_format_7zip(m_archive);
        archive_read_set_callback_data(m_archive, this);
        archive_read_set_read_callback(m_archive, readCallback);
        archive_read_set_seek_callback(m_archive, seekCallback);
        archive_read_set_skip_callback(m_archive, skipCallback);
        if (archive_read_open1(m_archive) != ARCHIVE_OK)
            return fail();
        m_next = 0;
        return RESULT_OK;
    }

    void closeArchive()
    {
        if (m_archive)
            archive_read_free(m_archive);
        m_archive = nullptr;
    }

    // The handle's state is unknown after a failure: the next extraction starts anew.
    int fail()
    {
        // The code must be taken before closing, since it comes from the error stored in the
        // handle.
        int const code = errorCode();
        closeArchive();
        return code;
    }

    // Advances to the next entry that is not a directory.
    int nextFile(archive_entry** entry)
    {
        // A failure while reading the next header must not be blamed on the encryption of the
        // entry before.
        m_encrypted = false;
        for (;;)
        {
            int const r = archive_read_next_header(m_archive, entry);
            // A warning here is a name that did not convert; the entry is still readable.
            if (r == ARCHIVE_EOF)
                return NO_MORE_FILES;
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
                return fail();
            if (archive_entry_filetype(*entry) != AE_IFDIR)
                return RESULT_OK;
        }
    }

    int open(InputStream& in)
    {
        m_in = &in;
        m_pos = 0;
        m_readFailed = false;
        try
        {
            m_size = in.available();
        }
        catch (...)
        {
            return ERROR_READ;
        }
        int r = checkStartHeader();
        if (r != RESULT_OK)
            return r;
        // Must last until the names are read, because they are converted during the loop below.
        Utf8Scope const utf8(m_utf8);
        r = openArchive();
        if (r != RESULT_OK)
            return r;
        archive_entry* entry = nullptr;
        while ((r = nextFile(&entry)) == RESULT_OK)
        {
            char const* name = archive_entry_pathname_utf8(entry);
            if (!name)
                name = archive_entry_pathname(entry);
            // An entry without a readable name still gets a place, or the indices of all later
            // entries would shift.
            m_names.push_back(name ? name : "");
        }
        if (r != NO_MORE_FILES)
            return r;
        // Every header was read; extraction reopens the archive at the first entry it needs.
        closeArchive();
        return RESULT_OK;
    }

    int extract(int index, std::vector<char>& out)
    {
        out.clear();
        if (index < 0 || index >= static_cast<int>(m_names.size()))
            return ERROR_DATA;
        Utf8Scope const utf8(m_utf8);
        // After entry 4 has been extracted m_next is 5: asking for 7 passes over 5 and 6, while
        // asking for 4 again starts from the beginning. Extracting in ascending order therefore
        // needs a single pass.
        if (!m_archive || m_next > index)
        {
            int const r = openArchive();
            if (r != RESULT_OK)
                return r;
        }
        archive_entry* entry = nullptr;
        for (;;)
        {
            int const r = nextFile(&entry);
            if (r == NO_MORE_FILES)
            {
                closeArchive();
                return ERROR_DATA;
            }
            if (r != RESULT_OK)
                return r;
            // Counts the same entries as open did, since both use nextFile, and also steps past
            // the one that is found.
            if (m_next++ == index)
                break;
        }
        int const r = readData(entry, out);
        // Data decoded before a failure is not handed out.
        if (r != RESULT_OK)
            out.clear();
        return r;
    }

    int readData(archive_entry* entry, std::vector<char>& out)
    {
        m_encrypted = archive_entry_is_data_encrypted(entry) != 0;
        bool const sized = archive_entry_size_is_set(entry) != 0;
        // For an entry without a stored size, INT_MAX serves as the limit.
        int64_t const size = sized ? archive_entry_size(entry) : INT_MAX;
        if (size < 0 || size > INT_MAX)
        {
            closeArchive();
            return ERROR_MEM;
        }
        out.reserve(std::min(static_cast<size_t>(size), MAX_RESERVE));
        for (;;)
        {
            void const* block = nullptr;
            size_t len = 0;
            la_int64_t offset = 0;
            int const r = archive_read_data_block(m_archive, &block, &len, &offset);
            if (r == ARCHIVE_EOF)
                break;
            // A warning here is a CRC mismatch: the data is wrong.
            if (r != ARCHIVE_OK)
                return fail();
            // Blocks must come in ascending order without overlap and end within the size: with a
            // size of 100, a block of 11 bytes at offset 90 is refused.
            if (offset < static_cast<la_int64_t>(out.size()) || offset > size ||
                len > static_cast<size_t>(size - offset))
            {
                closeArchive();
                return ERROR_DATA;
            }
            // A gap before the block is filled with zeros: with 10 bytes so far and an offset of
            // 16, six are added.
            out.resize(static_cast<size_t>(offset), 0);
            out.insert(out.end(), static_cast<char const*>(block), static_cast<char const*>(block) + len);
        }
        // Data that ends before the stored size is an error, even though libarchive reported none.
        if (sized && static_cast<int64_t>(out.size()) != size)
        {
            closeArchive();
            return ERROR_DATA;
        }
        return RESULT_OK;
    }
};

ZipFile7Zip::ZipFile7Zip() : m_impl(new Impl)
{
}

ZipFile7Zip::~ZipFile7Zip()
{
}

int ZipFile7Zip::open(InputStream& in)
{
    return m_impl->open(in);
}

int ZipFile7Zip::readHeader(std::vector<std::string>& names)
{
    // The names are appended; whatever the caller's list already holds stays in front.
    names.insert(names.end(), m_impl->m_names.begin(), m_impl->m_names.end());
    return RESULT_OK;
}

int ZipFile7Zip::extract(int index, std::vector<char>& out)
{
    return m_impl->extract(index, out);
}
} // namespace io
