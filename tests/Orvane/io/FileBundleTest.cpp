/*
 * Checks how io::FileBundle reads a text index that maps file names to a byte range inside a pack
 * file. The tests feed index text through parse and then look at files(), covering path joining,
 * separators, repeated names and corrupt input. Two further tests look at resources: a stream that
 * overstates its length must not cost memory for the claim, and an index path that is a folder
 * must fail on opening.
 */
#include <io/BundleInputStream.h>
#include <io/ByteArrayInputStream.h>
#include <io/DataCorruptedException.h>
#include <io/FileBundle.h>
#include <io/IOException.h>
#include <io/detail/Roots.h>
#include <TempDir.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <cerrno>
#include <climits>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using testsupport::thrownMessage;

namespace
{
void parse(io::FileBundle& bundle, std::string const& text, std::string const& base = "data")
{
    io::ByteArrayInputStream in(text.data(), static_cast<int>(text.size()));
    bundle.parseIndex(in, base);
}

TEST(FileBundle, ParsesRecordsJoinedWithTheBaseDirectory)
{
    io::FileBundle bundle;
    // A record is pack file, name, offset, size. Both the pack file and the name are joined to the
    // base directory, and the "./" of the last name disappears in the join.
    parse(bundle, "a.pak,images/x.png,0,1024\na.pak,images/y.png,1024,512\n\nb.pak,./z.wav,7,9");
    auto const& files = bundle.files();
    ASSERT_EQ(files.size(), 3u);
    struct Expected
    {
        char const* name;
        char const* file;
        int offset;
        int size;
    } const expected[] = {
        {"data/images/x.png", "data/a.pak", 0, 1024},
        {"data/images/y.png", "data/a.pak", 1024, 512},
        {"data/z.wav", "data/b.pak", 7, 9},
    };
    for (Expected const& e : expected)
    {
        auto const it = files.find(e.name);
        ASSERT_NE(it, files.end()) << e.name;
        EXPECT_EQ(it->second.file, e.file) << e.name;
        EXPECT_EQ(it->second.offset, e.offset) << e.name;
        EXPECT_EQ(it->second.size, e.size) << e.name;
    }
}

TEST(FileBundle, SeparatorRunsCountAsOneAndLaterRecordsWin)
{
    io::FileBundle bundle;
    // Commas and newlines separate fields equally, so the second record may be spread over four
    // lines. Both records name x, and the later 5 and 6 replace 0 and 1. The empty base leaves
    // names unprefixed.
    parse(bundle, ",,a.pak,,x,0,1\n\n\na.pak\nx\n5\n6,,\n", "");
    ASSERT_EQ(bundle.files().size(), 1u);
    EXPECT_EQ(bundle.files().at("x").offset, 5);
    EXPECT_EQ(bundle.files().at("x").size, 6);

    // A carriage return stays in its field; a number still reads up to it.
    parse(bundle, "b.pak,y,3,4\r\n", "");
    EXPECT_EQ(bundle.files().at("y").size, 4);
    EXPECT_EQ(bundle.files().at("y").file, "b.pak");
}

TEST(FileBundle, CorruptIndexesThrowAndAddNothing)
{
    // These are indexes with no record, records cut short, a negative offset and sizes beyond an
    // int. 4294967296 is 2^32, which would become 0 if it were simply cut to 32 bits.
    char const* const texts[] = {
        "",
        ",\n,,\n",
        "a.pak",
        "a.pak,b",
        "a.pak,b,0",
        "a.pak,b,0,1\na.pak,c,5",
        "a.pak,b,-1,1",
        "a.pak,b,0,4294967296",
        "a.pak,b,0,99999999999999999999999",
    };
    for (char const* text : texts)
    {
        io::FileBundle bundle;
        // This entry must survive the failed parse alone. In the case with one whole record and
        // one cut short, not even the whole one may be added.
        bundle.addFile("kept", "k.pak", 1, 2);
        EXPECT_EQ(thrownMessage<io::DataCorruptedException>([&] { parse(bundle, text); }), "FileBundle corrupted")
            << "index \"" << text << "\"";
        EXPECT_EQ(bundle.files().size(), 1u) << "index \"" << text << "\"";
    }
}
// Holds a small index but claims the most bytes a stream can have left.
class OverclaimingStream : public io::InputStream
{
public:
    // The base class gets an empty pointer, which is fine only because every operation is
    // overridden below and none is forwarded to it.
    explicit OverclaimingStream(std::string const& text)
        : io::InputStream(lang::Ptr<io::InputStream>()), m_data(text.data(), static_cast<int>(text.size()))
    {
    }

    int read(void* data, int size) override { return m_data.read(data, size); }
    int skip(int n) override { return m_data.skip(n); }
    int seek(int offset, SeekMode mode) override { return m_data.seek(offset, mode); }
    // The answer never shrinks as data is read, so a caller can learn where the data ends only
    // from what read returns.
    int available() const override { return INT_MAX; }
    std::string toString() const override { return "OverclaimingStream"; }

private:
    io::ByteArrayInputStream m_data;
};

// On Linux ru_maxrss is in KiB and is a high-water mark that does not fall when memory is freed. A
// temporary buffer therefore still shows in the difference between two calls.
long peakMemoryKiB()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(FileBundle, AStreamClaimingMoreThanItHoldsCostsOnlyWhatItHolds)
{
    long const before = peakMemoryKiB();
    io::FileBundle bundle;
    OverclaimingStream in("a.pak,x.png,0,1\n");
    bundle.parseIndex(in, "data");
    EXPECT_EQ(bundle.files().size(), 1u);
    // A buffer of the claimed size would have been filled: 2 GiB more at the peak.
    EXPECT_LT(peakMemoryKiB() - before, 256L << 10);
}

TEST(FileBundle, AnIndexThatIsAFolderFailsAsItOpens)
{
    testsupport::TempDir bundle;
    ::mkdir(bundle.file("bundleIndex.idx").c_str(), 0755);
    // The bundle path is set outside any stream object and outlasts this test, so it is put back
    // to "." at the end.
    io::detail::setBundlePath(bundle.path());
    // On Linux a folder can be opened for reading and fails only when read, so the constructor
    // itself has to report EISDIR.
    EXPECT_EQ(thrownMessage<io::IOException>([] { io::BundleInputStream in("bundleIndex.idx"); }),
              "Failed to open " + bundle.file("bundleIndex.idx") + " with errno " + std::to_string(EISDIR));
    io::detail::setBundlePath(".");
}
} // namespace
