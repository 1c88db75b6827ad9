/*
 * Opens zip and 7z archives through io::ZipFileInputStream and checks the listed names, the
 * extracted bytes and the error numbers in the exception texts. Fixtures are loaded into strings,
 * so helpers can cut them, flip a byte or patch a size field in memory before Archive presents
 * them as a stream. Opening and extracting are tested apart: openError expects the constructor to
 * throw, extractError expects it to succeed and getEntryStream to throw. Two stream wrappers stand
 * in for Archive where reads must fail at a chosen place or be counted.
 */
#include <io/ByteArrayInputStream.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>
#include <io/ZipFileInfoZip.h>
#include <io/ZipFileInputStream.h>
#include <io/ZipFile7Zip.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using testsupport::thrownMessage;
typedef io::ZipFileInputStream Zip;

namespace
{
// Binary mode keeps the bytes untranslated. A missing fixture is recorded as a failure but does
// not stop the test: the caller goes on with an empty string.
std::string fixture(char const* name)
{
    std::ifstream in(std::string(ORVANE_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The result has to match the packed big.txt byte for byte. A line is 46 bytes, as %04d stays at
// four digits up to 1500, so the text has 1500 * 46 = 69000 bytes; the size tests below pick
// values on both sides of that.
std::string bigText()
{
    std::string text;
    char line[64];
    for (int i = 1; i <= 1500; ++i)
    {
        // 46 characters and the terminator take 47 of the 64 bytes, so no line is cut.
        std::snprintf(line, sizeof(line), "line %04d of a text that spans several blocks\n", i);
        text += line;
    }
    return text;
}

// What make-archives.sh puts in the archives.
std::map<std::string, std::string> const& contents()
{
    // Folders map to an empty text so that the loops over kZipNames can look them up like files.
    // The literals are split before "e/" because a hex escape takes in all hex digits that follow,
    // and 'e' is one.
    static std::map<std::string, std::string> const files = {
        {"hello.txt", "Hello, world!\n"},
        {"empty.txt", ""},
        {"dir/nested.txt", "nested file\n"},
        {"gr\xC3\xBC\xC3\x9F" "e/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "a name beyond ASCII\n"},
        {"big.txt", bigText()},
        {"stored.txt", "STORED-PAYLOAD-0123456789\n"},
        {"dir/", ""},
        {"emptydir/", ""},
        {"gr\xC3\xBC\xC3\x9F" "e/", ""},
    };
    return files;
}

// Relies on available() being the whole size of a fresh entry and on one read call delivering it
// all. For an empty entry the size is 0, &out[0] is the string's terminator, and read must return
// 0.
std::string read(io::InputStream& in)
{
    std::string out(static_cast<size_t>(in.available()), '\0');
    EXPECT_EQ(in.read(&out[0], static_cast<int>(out.size())), static_cast<int>(out.size()));
    return out;
}

// An archive held in memory, as the game holds decrypted bundle files.
struct Archive
{
    // Has to stay ahead of stream: members are initialised in the order they are declared, and
    // stream is built from this copy's data and size.
    std::string bytes;
    io::ByteArrayInputStream stream;

    explicit Archive(std::string const& b) : bytes(b), stream(bytes.data(), static_cast<int>(bytes.size())) {}
};

// The Zip is built inside the lambda, so only an exception from its constructor supplies the
// message, and the Archive outlives it.
std::string openError(std::string const& bytes, Zip::FileFormat kind)
{
    Archive a(bytes);
    return thrownMessage<lang::Exception>([&] { Zip zip(a.stream, kind); });
}

// The Zip is built outside the lambda, so an archive that does not even open ends the test with
// that exception instead of passing for an extraction error. The entry is looked up by name
// because its index differs between the formats.
std::string extractError(std::string const& bytes, Zip::FileFormat kind, std::string const& name)
{
    Archive a(bytes);
    Zip zip(a.stream, kind);
    for (int i = 0; i < static_cast<int>(zip.entryNames().size()); ++i)
        if (zip.getEntryName(i) == name)
            return thrownMessage<lang::Exception>([&] { zip.getEntryStream(i); });
    ADD_FAILURE() << "no entry " << name;
    return "";
}

// Works on its own copy, so the caller's archive stays whole for the next case. XOR with 0x55
// changes any byte, for example 'R' (0x52) becomes 0x07, and at() throws if the position lies
// outside the archive.
std::string flipped(std::string bytes, size_t at)
{
    bytes.at(at) ^= 0x55;
    return bytes;
}

// Reads a little-endian number of up to four bytes, going from the last byte to the first. The
// bytes 28 01 give v = 0x01 and then 0x0128. The cast to unsigned char keeps bytes from 0x80 up
// from being sign-extended over the higher bits.
uint32_t le(std::string const& s, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(s.at(at + static_cast<size_t>(i)));
    return v;
}

// Writes the lowest byte first and overwrites in place, so no offset in the archive moves:
// 0x12345678 is stored as 78 56 34 12.
void putLe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.at(at + static_cast<size_t>(i)) = static_cast<char>(v >> (8 * i));
}

// The central directory record and local header of a zip entry.
struct ZipRecord
{
    // All three are byte offsets from the start of the archive: the central directory record, the
    // local header it points to, and the first byte of the packed data.
    size_t central;
    size_t local;
    size_t data;
};

// Walks the central directory records by their signature. A record has 46 fixed bytes before its
// name, with the name length at 28 and the local header's offset at 42. If no record matches, a
// failure is recorded and the offsets are all 0, so callers then touch the start of the archive.
ZipRecord findZipRecord(std::string const& zip, std::string const& name)
{
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4))
    {
        // Compares the record's full name length, so "dir/" does not match the record of
        // "dir/nested.txt".
        if (zip.compare(at + 46, le(zip, at + 28, 2), name) != 0)
            continue;
        size_t const local = le(zip, at + 42, 4);
        // The lengths are taken from the local header, as its extra field may differ in size from
        // the central one. With a header at 0, a 9-byte name and 28 extra bytes, the data starts
        // at 0 + 30 + 9 + 28 = 67.
        size_t const data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        return {at, local, data};
    }
    ADD_FAILURE() << "no zip record " << name;
    return {0, 0, 0};
}

// Changes the unpacked size in both places that hold it, at 24 in the central record and at 22 in
// the local header, so that the two still agree. The packed size and the checksum stay as they
// were.
std::string withZipSize(std::string zip, std::string const& name, uint32_t size)
{
    ZipRecord const r = findZipRecord(zip, name);
    putLe32(zip, r.central + 24, size);
    putLe32(zip, r.local + 22, size);
    return zip;
}

// The order is that of the archive and counts: other tests use index 7 for big.txt and 8 for
// stored.txt directly. Unlike the 7z list, this one includes folders.
std::vector<std::string> const kZipNames = {
    "hello.txt", "empty.txt", "dir/", "dir/nested.txt", "emptydir/", "gr\xC3\xBC\xC3\x9F" "e/",
    "gr\xC3\xBC\xC3\x9F" "e/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "big.txt", "stored.txt",
};
// 7z lists files only, in the order the archiver stored them.
std::vector<std::string> const k7zNames = {
    "empty.txt", "big.txt", "dir/nested.txt", "gr\xC3\xBC\xC3\x9F" "e/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt",
    "hello.txt", "stored.txt",
};

// Reads straight from disk through FileInputStream, unlike the tests that hold the archive in
// memory.
TEST(ZipFileInputStream, ListsAndExtractsEveryEntry)
{
    struct Case
    {
        char const* fixture;
        Zip::FileFormat kind;
        std::vector<std::string> names;
    } const cases[] = {
        {"sample.zip", Zip::FILEFORMAT_ZIP, kZipNames},
        {"sample.7z", Zip::FILEFORMAT_7Z, k7zNames},
        // Every kind but 0 is zip.
        {"sample.zip", static_cast<Zip::FileFormat>(7), kZipNames},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        io::FileInputStream file(std::string(ORVANE_TEST_DATA) + "/" + c.fixture);
        Zip zip(file, c.kind);
        // Has to be fatal: the loop below uses the positions of c.names as entry indexes, which
        // means nothing if the lists differ.
        ASSERT_EQ(zip.entryNames(), c.names);
        for (int i = 0; i < static_cast<int>(c.names.size()); ++i)
        {
            lang::Ptr<io::ZipEntryInputStream> entry = zip.getEntryStream(i);
            EXPECT_EQ(entry->name(), c.names[i]);
            EXPECT_EQ(read(*entry), contents().at(c.names[i])) << c.names[i];
            // The same text is expected for both formats, so an entry does not show which reader
            // produced it.
            EXPECT_EQ(entry->toString(), "ByteArrayInputStream");
        }
    }
}

// Entries of a 7z archive can share one packed block, so reading one out of order must not disturb
// the next. In the list below, 4 after 5 goes back, the second 4 repeats, and 3 after 0 skips two
// entries.
TEST(ZipFileInputStream, SevenZipEntriesComeOutInAnyOrder)
{
    Archive a(fixture("sample.7z"));
    Zip zip(a.stream, Zip::FILEFORMAT_7Z);
    // Backwards, repeated and skipping: each needs the block decoded afresh or continued.
    int const order[] = {5, 4, 4, 1, 0, 3, 1, 5, 2};
    for (int i : order)
        EXPECT_EQ(read(*zip.getEntryStream(i)), contents().at(k7zNames[static_cast<size_t>(i)])) << "entry " << i;
}

// The name has 200 + 1 + 100 + 4 = 305 bytes, so a reader with a fixed 256-byte name buffer would
// cut it.
TEST(ZipFileInputStream, ZipNamesLongerThan256BytesAreWhole)
{
    Archive a(fixture("longname.zip"));
    Zip zip(a.stream, Zip::FILEFORMAT_ZIP);
    ASSERT_EQ(zip.entryNames().size(), 1u);
    EXPECT_EQ(zip.getEntryName(0), std::string(200, 'd') + "/" + std::string(100, 'n') + ".txt");
    EXPECT_EQ(read(*zip.getEntryStream(0)), "long name\n");
}

// An archive with nothing in it is valid: it must open and list no names instead of failing like a
// damaged one. Since the size is 0, even index 0 is out of range.
TEST(ZipFileInputStream, ArchivesWithoutEntriesListNothing)
{
    struct Case
    {
        char const* what;
        // The literals that hold zero bytes are built with explicit lengths, as a plain char
        // const* would end at the first zero.
        std::string bytes;
        Zip::FileFormat kind;
    } const cases[] = {
        // Only the end record, after a stub as in self-extracting archives.
        {"zip", "stub" + std::string("PK\x05\x06", 4) + std::string(18, '\0'), Zip::FILEFORMAT_ZIP},
        // The start header alone, announcing an end header of no bytes.
        {"7z", std::string("7z\xBC\xAF\x27\x1C\x00\x04\x8D\x9B\xD5\x0F", 12) + std::string(20, '\0'), Zip::FILEFORMAT_7Z},
        {"7z of a directory only", fixture("dirs.7z"), Zip::FILEFORMAT_7Z},
    };
    for (Case const& c : cases)
    {
        Archive a(c.bytes);
        Zip zip(a.stream, c.kind);
        EXPECT_TRUE(zip.entryNames().empty()) << c.what;
        EXPECT_EQ(thrownMessage<lang::Exception>([&] { zip.getEntryStream(0); }),
                  "Entry index out of bounds! (index: 0, size: 0)")
            << c.what;
    }
}

TEST(ZipFileInputStream, IndexOutsideTheEntriesThrows)
{
    struct Case
    {
        char const* fixture;
        Zip::FileFormat kind;
        int size;
    } const cases[] = {
        {"sample.zip", Zip::FILEFORMAT_ZIP, 9},
        {"sample.7z", Zip::FILEFORMAT_7Z, 6},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        Archive a(fixture(c.fixture));
        Zip zip(a.stream, c.kind);
        std::string const size = std::to_string(c.size);
        // The index equal to the size is the first invalid one, and getEntryName checks it just as
        // getEntryStream does.
        EXPECT_EQ(thrownMessage<lang::Exception>([&] { zip.getEntryName(c.size); }),
                  "Entry index out of bounds! (index: " + size + ", size: " + size + ")");
        EXPECT_EQ(thrownMessage<lang::Exception>([&] { zip.getEntryStream(-1); }),
                  "Entry index out of bounds! (index: -1, size: " + size + ")");
        // 1 << 30 is 1073741824. The message shows numbers with six significant digits, hence
        // 1.07374e+09, while small ones such as -1 or 9 appear as they are.
        EXPECT_EQ(thrownMessage<lang::Exception>([&] { zip.getEntryStream(1 << 30); }),
                  "Entry index out of bounds! (index: 1.07374e+09, size: " + size + ")");
        // The archive is still usable afterwards.
        EXPECT_EQ(read(*zip.getEntryStream(c.size - 1)), "STORED-PAYLOAD-0123456789\n");
    }
}

// The codes tell the causes apart. For 7z, 17 goes with input that lacks the whole signature, 6
// with an archive that ends too early, and 3 with a header that does not match its checksum. For
// zip, 1 covers input in which no usable end record is found. The message says "7zip file" for
// both formats.
TEST(ZipFileInputStream, NonArchivesAndDamagedArchivesDoNotOpen)
{
    // In a 7z file the checksum of the start header is at byte 8 and covers bytes 12 to 31, so
    // flipping byte 8 or byte 13 breaks the same check. The end header lies at the end of the
    // file, which is why a flip three bytes from the end hits it.
    std::string const sevenZip = fixture("sample.7z");
    std::string const zip = fixture("sample.zip");
    struct Case
    {
        char const* what;
        std::string bytes;
        Zip::FileFormat kind;
        int code;
    } const cases[] = {
        {"text as 7z", "just some text, not an archive at all", Zip::FILEFORMAT_7Z, 17},
        {"zip as 7z", zip, Zip::FILEFORMAT_7Z, 17},
        {"empty as 7z", "", Zip::FILEFORMAT_7Z, 17},
        {"three signature bytes", sevenZip.substr(0, 3), Zip::FILEFORMAT_7Z, 17},
        {"7z as zip", sevenZip, Zip::FILEFORMAT_ZIP, 1},
        {"text as zip", "just some text, not an archive at all", Zip::FILEFORMAT_ZIP, 1},
        {"empty as zip", "", Zip::FILEFORMAT_ZIP, 1},
        {"7z cut in its start header", sevenZip.substr(0, 20), Zip::FILEFORMAT_7Z, 6},
        {"7z of its start header only", sevenZip.substr(0, 32), Zip::FILEFORMAT_7Z, 6},
        {"7z cut in its data", sevenZip.substr(0, 300), Zip::FILEFORMAT_7Z, 6},
        {"7z without its last byte", sevenZip.substr(0, sevenZip.size() - 1), Zip::FILEFORMAT_7Z, 6},
        {"7z start header damaged", flipped(sevenZip, 8), Zip::FILEFORMAT_7Z, 3},
        {"7z header offset damaged", flipped(sevenZip, 13), Zip::FILEFORMAT_7Z, 3},
        {"7z end header damaged", flipped(sevenZip, sevenZip.size() - 3), Zip::FILEFORMAT_7Z, 3},
        {"zip cut at its end", zip.substr(0, zip.size() - 1), Zip::FILEFORMAT_ZIP, 1},
        {"zip cut in half", zip.substr(0, zip.size() / 2), Zip::FILEFORMAT_ZIP, 1},
        {"zip directory record damaged", flipped(zip, findZipRecord(zip, "big.txt").central), Zip::FILEFORMAT_ZIP,
         -103},
    };
    for (Case const& c : cases)
        EXPECT_EQ(openError(c.bytes, c.kind), "Error opening 7zip file. Error " + std::to_string(c.code)) << c.what;
}

// All these archives open, as the headers are readable; the fault shows only when the entry is
// unpacked. Callers must get an exception then, since an empty stream would look like an empty
// file.
TEST(ZipFileInputStream, FailedExtractionThrowsInsteadOfGivingAnEmptyStream)
{
    // Where a payload is stored unpacked, its text can be found in the archive itself: 3 bytes
    // into "STORED-PAYLOAD" is the 'R'. Packed data is hit by position instead, byte 60 being 28
    // bytes past the 32-byte start header of the 7z file.
    std::string const sevenZip = fixture("sample.7z");
    std::string const stored7z = fixture("stored.7z");
    // The patched sizes of big.txt stand against its real 69000 bytes. 0xFFFFFFF0 does not fit an
    // int, 1000000000 fits but is more than the data yields, and 100 is less, which gives the same
    // code as a payload with a wrong checksum.
    std::string const zip = fixture("sample.zip");
    struct Case
    {
        char const* what;
        std::string bytes;
        Zip::FileFormat kind;
        char const* entry;
        int code;
    } const cases[] = {
        {"7z packed data damaged", flipped(sevenZip, 60), Zip::FILEFORMAT_7Z, "big.txt", 1},
        {"7z stored data damaged", flipped(stored7z, stored7z.find("STORED-PAYLOAD") + 3), Zip::FILEFORMAT_7Z,
         "stored.txt", 3},
        {"7z encrypted", fixture("encrypted.7z"), Zip::FILEFORMAT_7Z, "hello.txt", 4},
        {"7z method the decoder lacks", fixture("deflate64.7z"), Zip::FILEFORMAT_7Z, "hello.txt", 4},
        {"7z filter the decoder lacks", fixture("arm64.7z"), Zip::FILEFORMAT_7Z, "hello.txt", 4},
        {"zip stored data damaged", flipped(zip, zip.find("STORED-PAYLOAD") + 3), Zip::FILEFORMAT_ZIP, "stored.txt",
         -105},
        {"zip deflated data damaged", flipped(zip, findZipRecord(zip, "big.txt").data + 40), Zip::FILEFORMAT_ZIP,
         "big.txt", -3},
        // Sizes beyond what a stream can hold are refused before anything is allocated.
        {"zip size beyond 2 GiB", withZipSize(zip, "big.txt", 0xFFFFFFF0u), Zip::FILEFORMAT_ZIP, "big.txt", -103},
        {"zip size larger than the data", withZipSize(zip, "big.txt", 1000000000u), Zip::FILEFORMAT_ZIP, "big.txt",
         -103},
        {"zip size smaller than the data", withZipSize(zip, "big.txt", 100u), Zip::FILEFORMAT_ZIP, "big.txt", -105},
    };
    for (Case const& c : cases)
        EXPECT_EQ(extractError(c.bytes, c.kind, c.entry),
                  "Error extracting " + std::string(c.entry) + ". Error " + std::to_string(c.code))
            << c.what;
}

// Flips each byte of an archive in turn. Three outcomes are allowed: the archive does not open, an
// entry throws, or the entry reads exactly as before. What must not happen is an entry that
// delivers other bytes without an error.
TEST(ZipFileInputStream, EveryDamagedByteFailsOrReadsTheOriginal)
{
    struct Case
    {
        char const* fixture;
        Zip::FileFormat kind;
        std::vector<std::string> names;
    } const cases[] = {
        {"sample.7z", Zip::FILEFORMAT_7Z, k7zNames},
        {"stored.7z", Zip::FILEFORMAT_7Z, {"hello.txt", "stored.txt"}},
        {"sample.zip", Zip::FILEFORMAT_ZIP, kZipNames},
    };
    for (Case const& c : cases)
    {
        std::string const original = fixture(c.fixture);
        for (size_t at = 0; at < original.size(); ++at)
        {
            SCOPED_TRACE(std::string(c.fixture) + " damaged at " + std::to_string(at));
            Archive a(flipped(original, at));
            std::unique_ptr<Zip> zip;
            try
            {
                zip.reset(new Zip(a.stream, c.kind));
            }
            catch (lang::Exception const&)
            {
                // Refusing the damaged archive is a valid outcome, so there is nothing more to
                // check for this byte.
                continue;
            }
            // Zip names are not checksummed, so entries are matched by position.
            ASSERT_EQ(zip->entryNames().size(), c.names.size());
            for (size_t i = 0; i < c.names.size(); ++i)
            {
                // The try is inside the loop so that one entry that throws does not keep the
                // others from being checked.
                try
                {
                    lang::Ptr<io::ZipEntryInputStream> entry = zip->getEntryStream(static_cast<int>(i));
                    EXPECT_EQ(read(*entry), contents().at(c.names[i])) << c.names[i];
                }
                catch (lang::Exception const&)
                {
                }
            }
        }
    }
}

// Cuts the archives to every length from 0 to one byte short of whole. Both formats need their
// last bytes to open, the zip its end record and the 7z its end header, so no shorter length may
// pass.
TEST(ZipFileInputStream, EveryCutArchiveFailsToOpen)
{
    struct Case
    {
        char const* fixture;
        Zip::FileFormat kind;
    } const cases[] = {
        {"sample.7z", Zip::FILEFORMAT_7Z},
        {"sample.zip", Zip::FILEFORMAT_ZIP},
    };
    for (Case const& c : cases)
    {
        std::string const original = fixture(c.fixture);
        for (size_t len = 0; len < original.size(); ++len)
        {
            // A zip gives 1 at every length. A 7z file has a six-byte signature: 5 bytes are not
            // recognised and give 17, while 6 are recognised as an archive that ends too early and
            // give 6.
            int const code = c.kind == Zip::FILEFORMAT_ZIP ? 1 : len < 6 ? 17 : 6;
            EXPECT_EQ(openError(original.substr(0, len), c.kind), "Error opening 7zip file. Error " + std::to_string(code))
                << c.fixture << " cut to " << len << " bytes";
        }
    }
}

// A stream whose reads fail when they touch a range of its bytes.
class FailingStream : public io::InputStream
{
public:
    // The range is half open, badFrom included and badTo not. With both 0 no read fails, because
    // no position is below 0.
    FailingStream(std::string const& bytes, size_t badFrom, size_t badTo)
        : io::InputStream(lang::Ptr<io::InputStream>()), m_data(bytes.data(), static_cast<int>(bytes.size())),
          m_size(bytes.size()), m_badFrom(badFrom), m_badTo(badTo)
    {
    }

    // Moves the bad range while an archive is open, so that the headers can be read first and only
    // a later extraction fails.
    void failIn(size_t badFrom, size_t badTo)
    {
        m_badFrom = badFrom;
        m_badTo = badTo;
    }

    int read(void* data, int size) override
    {
        // The position is not tracked but derived from what is left: with 1000 bytes in all and
        // 900 available it is 100. Skips and seeks therefore need no bookkeeping here.
        size_t const pos = m_size - static_cast<size_t>(m_data.available());
        // Two half-open ranges overlap if each starts before the other ends. For a bad range of
        // 100 to 101, a read of 50 bytes at 90 fails since 90 < 101 and 140 > 100; a read of 10
        // bytes at 90 ends at 100 and passes. The check comes before the read, so a failed read
        // leaves the position alone.
        if (size > 0 && pos < m_badTo && pos + static_cast<size_t>(size) > m_badFrom)
            lang::throwError(io::IOException(lang::Format("Failed to read {0} bytes from {1}", size, "disk")));
        return m_data.read(data, size);
    }
    int skip(int n) override { return m_data.skip(n); }
    int seek(int offset, SeekMode mode) override { return m_data.seek(offset, mode); }
    int available() const override { return m_data.available(); }
    std::string toString() const override { return "FailingStream"; }

private:
    io::ByteArrayInputStream m_data;
    size_t m_size;
    size_t m_badFrom;
    size_t m_badTo;
};

// An IOException thrown inside a read must come out as the usual archive error with a code, both
// while opening and while extracting. The reader must also remain usable once the stream works
// again.
TEST(ZipFileInputStream, StreamFailuresBecomeArchiveErrors)
{
    std::string const sevenZip = fixture("sample.7z");
    std::string const zip = fixture("sample.zip");
    size_t const directory = findZipRecord(zip, "hello.txt").central;
    size_t const none = 0;
    struct Range
    {
        size_t from;
        size_t to;
    };
    // The ranges hit the first read, the start header at byte 20 and the last byte of the end
    // header, so a failure is tried at each stage of opening.
    for (Range const r : {Range{0, sevenZip.size()}, Range{0, 1}, Range{20, 21}, Range{sevenZip.size() - 1, sevenZip.size()}})
    {
        FailingStream in(sevenZip, r.from, r.to);
        EXPECT_EQ(thrownMessage<lang::Exception>([&] { Zip z(in, Zip::FILEFORMAT_7Z); }),
                  "Error opening 7zip file. Error 8")
            << "7z failing in " << r.from << " to " << r.to;
    }
    for (Range const r : {Range{0, zip.size()}, Range{zip.size() - 1, zip.size()}, Range{directory + 100, directory + 101}})
    {
        FailingStream in(zip, r.from, r.to);
        EXPECT_EQ(thrownMessage<lang::Exception>([&] { Zip z(in, Zip::FILEFORMAT_ZIP); }),
                  "Error opening 7zip file. Error 1")
            << "zip failing in " << r.from << " to " << r.to;
    }

    // The archive opens; only the data of one entry cannot be read.
    size_t const bigData = findZipRecord(zip, "big.txt").data;
    // The stream starts without a bad range so that opening succeeds. It is declared before the
    // Zip, which goes on reading from it at each extraction.
    FailingStream zin(zip, none, none);
    Zip z(zin, Zip::FILEFORMAT_ZIP);
    zin.failIn(bigData + 100, bigData + 101);
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { z.getEntryStream(7); }), "Error extracting big.txt. Error -1");
    // Entry 8 lies outside the bad range and must read normally after the failure of entry 7.
    EXPECT_EQ(read(*z.getEntryStream(8)), "STORED-PAYLOAD-0123456789\n");

    FailingStream sin(sevenZip, none, none);
    Zip s(sin, Zip::FILEFORMAT_7Z);
    sin.failIn(100, 101);
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { s.getEntryStream(1); }), "Error extracting big.txt. Error 8");
    // With the range cleared, the same entry must now read in full: nothing left over from the
    // failed decoding may be served.
    sin.failIn(none, none);
    EXPECT_EQ(read(*s.getEntryStream(1)), contents().at("big.txt"));
}
// The archive with the coder properties at the pattern in its next header replaced, and both
// header checksums made right again, as a crafted archive would have them.
std::string withCoderProperties(std::string archive, std::string const& pattern, std::string const& properties)
{
    // The start header holds the end header's offset, counted from byte 32, at byte 12 and its
    // size at byte 20. Reading the low four bytes of each is enough for fixtures this small.
    size_t const header = 32 + le(archive, 12, 4);
    size_t const size = le(archive, 20, 4);
    // The search starts at the end header so that a chance match in the packed data before it is
    // not taken.
    size_t const at = archive.find(pattern, header);
    EXPECT_TRUE(at != std::string::npos && at + pattern.size() + properties.size() <= header + size);
    if (at == std::string::npos)
        return archive;
    // Overwrites as many bytes as it inserts, right after the pattern, so the archive keeps its
    // length and the offset and size fields stay valid.
    archive.replace(at + pattern.size(), properties.size(), properties);
    auto crc = [&](size_t from, size_t bytes) {
        return static_cast<uint32_t>(crc32(0, reinterpret_cast<Bytef const*>(archive.data() + from), static_cast<uInt>(bytes)));
    };
    // The order matters: the end header's checksum is stored at byte 28, inside bytes 12 to 31,
    // which the checksum at byte 8 covers. Computed the other way round, the second would be out
    // of date at once.
    putLe32(archive, 28, crc(header, size));
    putLe32(archive, 8, crc(12, 20));
    return archive;
}

// Builds the five property bytes of an LZMA coder: a fixed first byte, then the dictionary size
// with its lowest byte first. 64u << 20 is 0x04000000 and gives 5d 00 00 00 04.
std::string lzmaDictionary(uint32_t bytes)
{
    std::string props("\x5d", 1);
    for (int i = 0; i < 4; ++i)
        props += static_cast<char>(bytes >> (8 * i));
    return props;
}

TEST(ZipFileInputStream, CoderMemoryBeyondWhatTheArchiveCanNeedIsRefusedAtOpen)
{
    // The decoder would allocate the whole dictionary while it reads the header.
    std::string const LZMA("\x23\x03\x01\x01\x05", 5); // the packed header's coder
    // LZMA2 packs its dictionary size into one property byte, which is why the cases pass a string
    // of one character: 27 means 3 << 24, or 48 MiB, and 39 means 3 << 30, or 3 GiB.
    std::string const LZMA2("\x21\x21\x01", 3);         // the data's coder, in a plain header
    struct Case
    {
        char const* what;
        std::string bytes;
        int code;
    } const cases[] = {
        {"packed header asking 2 GiB", withCoderProperties(fixture("stored.7z"), LZMA, lzmaDictionary(0x80000000u)), 2},
        {"packed header asking 4 GiB", withCoderProperties(fixture("stored.7z"), LZMA, lzmaDictionary(0xFFFFFFFFu)), 2},
        {"packed header asking 64 MiB", withCoderProperties(fixture("stored.7z"), LZMA, lzmaDictionary(64u << 20)), 0},
        {"packed header as made", fixture("stored.7z"), 0},
        {"data asking 4 GiB", withCoderProperties(fixture("plainheader.7z"), LZMA2, std::string(1, 40)), 2},
        {"data asking 3 GiB", withCoderProperties(fixture("plainheader.7z"), LZMA2, std::string(1, 39)), 2},
        {"data asking 48 MiB", withCoderProperties(fixture("plainheader.7z"), LZMA2, std::string(1, 27)), 0},
        {"data as made", fixture("plainheader.7z"), 0},
        // Counts the header has no room for: the decoder allocates for each before reading it.
        {"packed header of 67 million pack streams",
         withCoderProperties(fixture("stored.7z"), std::string("\x17\x06\x28", 3), "\xe4\x09\x09\x09\x09"), 2},
        {"packed header of 67 million folders",
         withCoderProperties(fixture("stored.7z"), std::string("\x07\x0b", 2), std::string("\xe4\x09\x09\x09\x00", 5)),
         2},
        {"packed header coder of 84 million in streams",
         withCoderProperties(fixture("stored.7z"), std::string("\x0b\x01\x00\x01", 4), std::string("\x33\x03\x01\x01\xe5\xed\x00\x00\x01", 9)),
         2},
    };
    for (Case const& c : cases)
    {
        Archive a(c.bytes);
        // Code 0 marks the archives that must still open and list something. They hold the limit
        // from the other side: refusing 48 or 64 MiB would turn away archives that are allowed.
        if (c.code != 0)
            EXPECT_EQ(openError(c.bytes, Zip::FILEFORMAT_7Z), "Error opening 7zip file. Error " + std::to_string(c.code))
                << c.what;
        else
            EXPECT_FALSE(Zip(a.stream, Zip::FILEFORMAT_7Z).entryNames().empty()) << c.what;
    }
}

// Calls the two readers directly, without the index check that ZipFileInputStream makes first, so
// that extract has to defend itself. The calls run in the order open, readHeader, extract.
TEST(ZipFileInputStream, ReadersRefuseAnIndexOutsideTheirEntries)
{
    struct Case
    {
        char const* fixture;
        io::ZipFile* reader;
        int entries;
    } const cases[] = {
        {"sample.zip", new io::ZipFileInfoZip, 9},
        {"sample.7z", new io::ZipFile7Zip, 6},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        // Takes ownership of the reader that the table created with new, so each is deleted at the
        // end of its pass.
        std::unique_ptr<io::ZipFile> reader(c.reader);
        Archive a(fixture(c.fixture));
        ASSERT_EQ(reader->open(a.stream), 0);
        std::vector<std::string> names;
        reader->readHeader(names);
        for (int index : {-1, -2, c.entries, c.entries + 1})
        {
            // Starts with a byte in it to show that a refused extract empties the buffer instead
            // of leaving old content there.
            std::vector<char> out{'x'};
            EXPECT_NE(reader->extract(index, out), 0) << index;
            EXPECT_TRUE(out.empty()) << index;
        }
    }
}

// Counts the archive bytes read through it.
class CountingStream : public io::InputStream
{
public:
    explicit CountingStream(std::string const& bytes)
        : io::InputStream(lang::Ptr<io::InputStream>()), m_data(bytes.data(), static_cast<int>(bytes.size())), m_read(0)
    {
    }

    int read(void* data, int size) override
    {
        int const n = m_data.read(data, size);
        // Counts what was delivered, not what was asked for. Bytes read twice count twice, which
        // is how repeated decoding becomes visible, while skips and seeks add nothing.
        m_read += static_cast<size_t>(n);
        return n;
    }
    int skip(int n) override { return m_data.skip(n); }
    int seek(int offset, SeekMode mode) override { return m_data.seek(offset, mode); }
    int available() const override { return m_data.available(); }
    std::string toString() const override { return "CountingStream"; }

    size_t bytesRead() const { return m_read; }

private:
    io::ByteArrayInputStream m_data;
    size_t m_read;
};

// A solid 7z archive (every file in one LZMA block) of files that do not pack much.
std::string solidArchive(std::vector<std::string> const& files)
{
    std::string bytes;
    archive* a = archive_write_new();
    archive_write_set_format_7zip(a);
    archive_write_set_format_option(a, "7zip", "compression", "lzma1");
    // Appends each piece to the string passed as client data and returns the full count, which
    // libarchive takes as everything written. Without captures the lambda converts to the plain
    // function pointer the library wants.
    auto write = [](archive*, void* client, void const* data, size_t n) -> la_ssize_t {
        static_cast<std::string*>(client)->append(static_cast<char const*>(data), n);
        return static_cast<la_ssize_t>(n);
    };
    archive_write_open(a, &bytes, nullptr, write, nullptr);
    for (size_t i = 0; i < files.size(); ++i)
    {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, ("f" + std::to_string(i)).c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size has to be set before the header is written, as libarchive accepts only that
        // much data for the entry.
        archive_entry_set_size(entry, static_cast<la_int64_t>(files[i].size()));
        archive_write_header(a, entry);
        archive_write_data(a, files[i].data(), files[i].size());
        archive_entry_free(entry);
    }
    // Closing writes what is still pending, including the end header, so bytes is a complete
    // archive only from here on.
    archive_write_close(a);
    archive_write_free(a);
    return bytes;
}

// The cost is measured in archive bytes read. Decoding the block from its start for each of eight
// equal files would take about (1 + 2 + ... + 8) / 8 = 4.5 times the block, far above the limit at
// the end.
TEST(ZipFileInputStream, ASolidBlockIsDecodedOnceForTheNamesAndTheEntriesInOrder)
{
    std::vector<std::string> files(8);
    uint32_t seed = 1;
    for (std::string& file : files)
        for (int i = 0; i < 100000; ++i)
        {
            // A fixed seed and unsigned arithmetic that wraps give the same letters on every run.
            // The first step makes seed 1103527590; shifted by 16 that is 16838, and 16838 % 26 =
            // 16 gives 'q'.
            seed = seed * 1103515245u + 12345u;
            file += static_cast<char>('a' + (seed >> 16) % 26);
        }
    std::string const bytes = solidArchive(files);
    // Random letters out of 26 hold about 4.7 bits each, so the 800000 bytes cannot shrink far
    // below 470000. The archive must be large, or the limits below would be met even by a reader
    // that decodes too much.
    ASSERT_GT(bytes.size(), 400000u);

    CountingStream in(bytes);
    Zip zip(in, Zip::FILEFORMAT_7Z);
    ASSERT_EQ(zip.entryNames().size(), files.size());
    // The names come from the header at the end; none of the packed data is decoded for them.
    EXPECT_LT(in.bytesRead(), bytes.size() / 4);
    // Taken after opening, so that the bytes read for the names are not charged to the extraction.
    size_t const listed = in.bytesRead();
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(read(*zip.getEntryStream(static_cast<int>(i))), files[i]) << i;
    // Each packed byte is read once, give or take the reader's look-ahead.
    EXPECT_LT(in.bytesRead() - listed, bytes.size() + (256u << 10));
}
} // namespace
