#include <io/ZipFileInfoZip.h>
#include <io/InputStream.h>
#include <io/readUpTo.h>
#include <unzip.h>
#include <algorithm>
#include <climits>

namespace io
{
namespace
{
// Entries are reserved up to this size at once and grown as their data arrives.
size_t const MAX_RESERVE = 16 << 20;
int const READ_PIECE = 4096;
} // namespace

class ZipFileInfoZip::Impl : public lang::Object
{
public:
    // The callbacks' state: the archive spans the stream from position 0 to m_size.
    InputStream* m_in;
    long m_pos;
    long m_size;
    bool m_failed;
    unzFile m_zip;

    Impl() : m_in(nullptr), m_pos(0), m_size(0), m_failed(false), m_zip(nullptr) {}

    ~Impl() override
    {
        if (m_zip)
            unzClose(m_zip);
    }

    // The callbacks report failures as results: nothing may unwind through minizip.
    static voidpf ZCALLBACK openFile(voidpf opaque, char const*, int)
    {
        return opaque;
    }

    static uLong ZCALLBACK readFile(voidpf opaque, voidpf, void* buf, uLong size)
    {
        Impl& self = *static_cast<Impl*>(opaque);
        uLong const left = static_cast<uLong>(self.m_size - self.m_pos);
        int const want = static_cast<int>(std::min<uLong>(std::min<uLong>(size, left), INT_MAX));
        int got = 0;
        try
        {
            got = readUpTo(*self.m_in, buf, want);
        }
        catch (...)
        {
            self.m_failed = true;
        }
        self.m_pos += got;
        return static_cast<uLong>(got);
    }

    static uLong ZCALLBACK writeFile(voidpf, voidpf, void const*, uLong)
    {
        return 0;
    }

    static long ZCALLBACK tellFile(voidpf opaque, voidpf)
    {
        return static_cast<Impl*>(opaque)->m_pos;
    }

    static long ZCALLBACK seekFile(voidpf opaque, voidpf, uLong offset, int origin)
    {
        Impl& self = *static_cast<Impl*>(opaque);
        long base;
        switch (origin)
        {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = self.m_pos;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = self.m_size;
            break;
        default:
            return -1;
        }
        // Offsets come from the archive: a position outside the stream is refused.
        if (offset > static_cast<uLong>(self.m_size - base))
            return -1;
        long const pos = base + static_cast<long>(offset);
        try
        {
            if (!self.m_in->seek(static_cast<int>(pos), InputStream::SEEK_FROM_START))
                return -1;
        }
        catch (...)
        {
            self.m_failed = true;
            return -1;
        }
        self.m_pos = pos;
        return 0;
    }

    static int ZCALLBACK closeFile(voidpf, voidpf)
    {
        return 0;
    }

    // minizip asks only after a read came up short, which inside an archive is always an
    // error: otherwise it takes the missing byte for a zero.
    static int ZCALLBACK testError(voidpf, voidpf)
    {
        return 1;
    }

    int open(InputStream& in)
    {
        m_in = &in;
        m_pos = 0;
        m_failed = false;
        try
        {
            m_size = in.available();
        }
        catch (...)
        {
            return 1;
        }
        zlib_filefunc_def funcs;
        funcs.zopen_file = openFile;
        funcs.zread_file = readFile;
        funcs.zwrite_file = writeFile;
        funcs.ztell_file = tellFile;
        funcs.zseek_file = seekFile;
        funcs.zclose_file = closeFile;
        funcs.zerror_file = testError;
        funcs.opaque = this;
        m_zip = unzOpen2("", &funcs);
        return m_zip ? 0 : 1;
    }

    std::string currentName(unz_file_info const& info)
    {
        // Sized from the record, so long names are neither cut nor left unterminated.
        std::vector<char> name(info.size_filename + 1, 0);
        // minizip needs the record even when only the name is wanted.
        unz_file_info again;
        if (unzGetCurrentFileInfo(m_zip, &again, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return std::string();
        return std::string(name.data(), std::min<uLong>(info.size_filename, again.size_filename));
    }

    int readHeader(std::vector<std::string>& names)
    {
        unz_global_info global;
        int r = unzGetGlobalInfo(m_zip, &global);
        if (r != UNZ_OK)
            return r;
        if (global.number_entry == 0)
            return UNZ_OK;
        for (r = unzGoToFirstFile(m_zip); r == UNZ_OK; r = unzGoToNextFile(m_zip))
        {
            unz_file_info info;
            r = unzGetCurrentFileInfo(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
            if (r != UNZ_OK)
                return r;
            names.push_back(currentName(info));
        }
        return r == UNZ_END_OF_LIST_OF_FILE ? UNZ_OK : r;
    }

    int extract(int index, std::vector<char>& out)
    {
        out.clear();
        m_failed = false;
        if (index < 0)
            return UNZ_PARAMERROR;
        int r = unzGoToFirstFile(m_zip);
        for (int i = 0; i < index && r == UNZ_OK; ++i)
            r = unzGoToNextFile(m_zip);
        if (r != UNZ_OK)
            return r;
        unz_file_info info;
        r = unzGetCurrentFileInfo(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        if (r != UNZ_OK)
            return r;
        // The size is the archive's word: it is capped and only reserved up to a bound.
        if (info.uncompressed_size > static_cast<uLong>(INT_MAX))
            return UNZ_BADZIPFILE;
        r = unzOpenCurrentFile(m_zip);
        if (r != UNZ_OK)
            return r;
        r = readEntry(info.uncompressed_size, out);
        // Closing checks the CRC once the whole entry was read.
        int const closed = unzCloseCurrentFile(m_zip);
        if (r == UNZ_OK)
            r = closed;
        if (r != UNZ_OK)
            out.clear();
        return r;
    }

    int readEntry(uLong size, std::vector<char>& out)
    {
        out.reserve(std::min(static_cast<size_t>(size), MAX_RESERVE));
        char piece[READ_PIECE];
        for (;;)
        {
            int const n = unzReadCurrentFile(m_zip, piece, sizeof(piece));
            if (m_failed)
                return UNZ_ERRNO;
            if (n < 0)
                return n;
            if (n == 0)
                break;
            if (static_cast<uLong>(n) > size - out.size())
                return UNZ_BADZIPFILE;
            out.insert(out.end(), piece, piece + n);
        }
        return out.size() == size ? UNZ_OK : UNZ_BADZIPFILE;
    }
};

ZipFileInfoZip::ZipFileInfoZip() : m_impl(new Impl)
{
}

ZipFileInfoZip::~ZipFileInfoZip()
{
}

int ZipFileInfoZip::open(InputStream& in)
{
    return m_impl->open(in);
}

int ZipFileInfoZip::readHeader(std::vector<std::string>& names)
{
    return m_impl->readHeader(names);
}

int ZipFileInfoZip::extract(int index, std::vector<char>& out)
{
    return m_impl->extract(index, out);
}
} // namespace io
