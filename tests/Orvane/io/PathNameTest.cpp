/*
 * Checks that io::PathName normalises a path, splits it into drive, directory, basename and
 * suffix, and joins a directory with a name. It also covers parents, copies and the length limit.
 * The parts are compared as C strings beside the whole path, so a case fails if normalising and
 * splitting disagree.
 */
#include <io/IOException.h>
#include <io/PathName.h>
#include <Throws.h>
#include <gtest/gtest.h>

namespace
{
struct PathCase
{
    char const* dir;
    char const* name; // null for the one-argument constructor
    char const* path;
    char const* drive;
    char const* directory;
    char const* basename;
    char const* suffix;
};

TEST(PathName, NormalisesAndSplits)
{
    // A ".." cancels the folder before it and stays when there is none: in "a/../../c" the first
    // removes a and the second remains, giving "../c". The suffix starts at the last dot of the
    // last component, so "file.tar.gz" splits into "file.tar" and ".gz". A join puts one slash
    // between the parts whichever of them brings it, and none after an empty directory.
    PathCase const cases[] = {
        {"C:\\games\\data\\x.png", nullptr, "C:/games/data/x.png", "C:", "/games/data/", "x", ".png"},
        {"./a/./b/../c.txt", nullptr, "a/c.txt", "", "a/", "c", ".txt"},
        {"../x/./y", nullptr, "../x/./y", "", "../x/./", "y", ""},
        {"a/../c", nullptr, "c", "", "", "c", ""},
        {"a/b/../../c", nullptr, "c", "", "", "c", ""},
        {"a/../../c", nullptr, "../c", "", "../", "c", ""},
        {"/a/../b", nullptr, "/b", "", "/", "b", ""},
        {"/../b", nullptr, "/../b", "", "/../", "b", ""},
        {"a/.b", nullptr, "a/.b", "", "a/", "", ".b"},
        {"a/b/.", nullptr, "a/b/.", "", "a/b/", "", "."},
        {"a/b/..", nullptr, "a/b/..", "", "a/b/", ".", "."},
        {"x/file.tar.gz", nullptr, "x/file.tar.gz", "", "x/", "file.tar", ".gz"},
        {"", nullptr, "", "", "", "", ""},
        {"a", "/b.txt", "a/b.txt", "", "a/", "b", ".txt"},
        {"a/", "b.txt", "a/b.txt", "", "a/", "b", ".txt"},
        {"a\\", "\\b.txt", "a/b.txt", "", "a/", "b", ".txt"},
        {"", "/b.txt", "/b.txt", "", "/", "b", ".txt"},
        {".", "data_iphone/x.png", "data_iphone/x.png", "", "data_iphone/", "x", ".png"},
        {"root", "", "root/", "", "root/", "", ""},
    };
    for (PathCase const& c : cases)
    {
        SCOPED_TRACE(std::string(c.dir) + " + " + (c.name ? c.name : "(none)"));
        // A null name selects the one-argument constructor, whereas an empty name is a real join:
        // "root" with "" becomes "root/".
        io::PathName const p = c.name ? io::PathName(c.dir, c.name) : io::PathName(c.dir);
        EXPECT_STREQ(p.toString(), c.path);
        EXPECT_STREQ(p.drive(), c.drive);
        EXPECT_STREQ(p.directory(), c.directory);
        EXPECT_STREQ(p.basename(), c.basename);
        EXPECT_STREQ(p.suffix(), c.suffix);
    }
}

TEST(PathName, ParentAndFilename)
{
    EXPECT_STREQ(io::PathName("a/b/c.txt").parent().toString(), "a/b");
    // A trailing slash does not count as a level, so the parent is "a" and not "a/b".
    EXPECT_STREQ(io::PathName("a/b/").parent().toString(), "a");
    EXPECT_STREQ(io::PathName("c.txt").parent().toString(), "");
    io::PathName const p("a/b/c.tar.gz");
    EXPECT_EQ(p.filename(), "c.tar.gz");
    EXPECT_STREQ(p.basename(), "c.tar");
    EXPECT_STREQ(p.suffix(), ".gz");
}

TEST(PathName, CopiesKeepTheirParts)
{
    io::PathName a("C:/x/y.z");
    io::PathName b;
    b = a;
    io::PathName c(b);
    // The source is overwritten after the copies are made, so the checks fail if c still depends
    // on the storage of a.
    a = io::PathName("other");
    EXPECT_STREQ(c.toString(), "C:/x/y.z");
    EXPECT_STREQ(c.drive(), "C:");
    EXPECT_STREQ(c.directory(), "/x/");
    EXPECT_STREQ(c.basename(), "y");
    EXPECT_STREQ(c.suffix(), ".z");
}

TEST(PathName, TooLongPathsThrow)
{
    std::string const fits(240, 'f');
    EXPECT_EQ(io::PathName(fits).toString(), fits);
    std::string const longer(300, 'l');
    EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] { io::PathName p(longer); }),
              "Path name too long: " + longer);
    // Either part fits by itself, but together they have at least 480 characters, so the limit
    // applies to the joined path.
    EXPECT_THROW(io::PathName(fits, fits), io::IOException);
}
} // namespace
