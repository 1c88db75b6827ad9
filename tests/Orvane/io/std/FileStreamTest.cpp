#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/BundleInputStream.h>
#include <io/FileInputStream.h>
#include <io/FileOutputStream.h>
#include <io/IOException.h>
#include <io/detail/Roots.h>
#include <TempDir.h>
#include <Throws.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using testsupport::TempDir;
using testsupport::thrownMessage;

namespace
{
std::string readAll(io::InputStream& in)
{
    std::string text;
    char buf[7];
    while (int n = in.read(buf, sizeof(buf)))
        text.append(buf, n);
    return text;
}

class RootsFixture : public ::testing::Test
{
protected:
    TempDir m_bundle;
    TempDir m_appdata;

    void SetUp() override
    {
        io::detail::setBundlePath(m_bundle.path());
        io::detail::setAppdataPath(m_appdata.path());
    }
    void TearDown() override
    {
        io::detail::setBundlePath(".");
        io::detail::setAppdataPath(".");
    }
};

TEST(FileInputStream, ReadsSkipsSeeksAndReportsAvailable)
{
    TempDir dir;
    dir.write("f.bin", "0123456789");
    io::FileInputStream in(dir.file("./f.bin"));
    EXPECT_EQ(in.toString(), dir.file("f.bin"));
    EXPECT_EQ(in.available(), 10);
    EXPECT_EQ(in.skip(2), 2);
    char buf[4];
    EXPECT_EQ(in.read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "2345");
    EXPECT_EQ(in.available(), 4);
    EXPECT_EQ(in.seek(-1, io::InputStream::SEEK_FROM_END), 1);
    EXPECT_EQ(in.read(buf, 4), 1);
    EXPECT_EQ(in.read(buf, 4), 0);
    EXPECT_EQ(in.seek(-100, io::InputStream::SEEK_FROM_START), 0);
    EXPECT_EQ(thrownMessage<io::IOException>([&] { in.skip(-100); }), "Failed to skip -100 bytes from " + dir.file("f.bin"));
}

TEST(FileInputStream, OpenFailureNamesTheShortenedPath)
{
    TempDir dir;
    std::string const shortName = dir.file("missing.png");
    EXPECT_EQ(thrownMessage<io::IOException>([&] { io::FileInputStream in(shortName); }),
              "Failed to open " + shortName + " with errno " + std::to_string(ENOENT));

    std::string longName = dir.path() + "/";
    while (longName.size() < 200)
        longName += "deep/";
    longName.resize(200);
    ASSERT_EQ(longName.size(), 200u);
    EXPECT_EQ(thrownMessage<io::IOException>([&] { io::FileInputStream in(longName); }),
              "Failed to open ... " + longName.substr(76) + " with errno " + std::to_string(ENOENT));
}

TEST(FileInputStream, ReadingADirectoryIsAnError)
{
    TempDir dir;
    io::FileInputStream in(dir.path());
    char buf[4];
    EXPECT_EQ(thrownMessage<io::IOException>([&] { in.read(buf, 4); }), "Failed to read 4 bytes from " + dir.path());
}

TEST(FileOutputStream, WritesAndReportsFailures)
{
    TempDir dir;
    {
        io::FileOutputStream out(dir.file("o.txt"));
        out.write("abc", 3);
        out.write("de", 2);
        EXPECT_EQ(out.toString(), dir.file("o.txt"));
    }
    EXPECT_EQ(dir.read("o.txt"), "abcde");
    EXPECT_EQ(thrownMessage<io::IOException>([&] { io::FileOutputStream out(dir.file("no/such/dir.txt")); }),
              "Failed to open " + dir.file("no/such/dir.txt") + " for writing with errno " + std::to_string(ENOENT));

    io::FileOutputStream full("/dev/full");
    std::string const block(1 << 16, 'x');
    EXPECT_EQ(thrownMessage<io::IOException>([&] { full.write(block.data(), static_cast<int>(block.size())); }),
              "Failed to write 65536 bytes to /dev/full");
}

TEST_F(RootsFixture, BundleNamesWithAndWithoutLeadingSlashOpenTheSameFile)
{
    ::mkdir(m_bundle.file("data_iphone").c_str(), 0755);
    m_bundle.write("data_iphone/x.png", "png!");
    io::BundleInputStream a("data_iphone/x.png");
    io::BundleInputStream b("/data_iphone/x.png");
    EXPECT_EQ(a.toString(), b.toString());
    EXPECT_EQ(a.toString(), m_bundle.file("data_iphone/x.png"));
    EXPECT_EQ(readAll(a), "png!");
    EXPECT_EQ(b.available(), 4);
    EXPECT_EQ(thrownMessage<io::IOException>([] { io::BundleInputStream c("nothing.png"); }),
              "Failed to open " + m_bundle.file("nothing.png") + " with errno " + std::to_string(ENOENT));
}

TEST_F(RootsFixture, RootedNamesMayNotClimbOut)
{
    m_appdata.write("inside.lua", "x");
    for (char const* name : {"sub/../inside.lua", "./inside.lua"})
    {
        io::AppDataInputStream ok(name);
        EXPECT_EQ(readAll(ok), "x") << name;
    }
    for (char const* name : {"../secret", "/../secret", "a/../../secret", "..", "x/../..", "..\\secret", "a//../../secret",
                             "a/..//../secret", "a/.//../../secret", "a//b/../../.."})
    {
        EXPECT_THROW(io::BundleInputStream in(name), io::IOException) << name;
        EXPECT_THROW(io::AppDataInputStream in(name), io::IOException) << name;
        EXPECT_THROW(io::AppDataOutputStream out(name), io::IOException) << name;
    }
}

TEST(Roots, DefaultToTheWorkingDirectory)
{
    EXPECT_EQ(io::detail::bundlePath(), ".");
    EXPECT_EQ(io::detail::appdataPath(), ".");
    EXPECT_EQ(io::detail::rootedPath(".", "/highscores.lua"), "highscores.lua");
}

TEST_F(RootsFixture, AppDataOutputReplacesTheFileOnlyWhenDestroyed)
{
    m_appdata.write("highscores.lua", "old");
    {
        io::AppDataOutputStream out("/highscores.lua");
        EXPECT_EQ(out.toString(), m_appdata.file("highscores.lua"));
        out.write("new", 3);
        EXPECT_EQ(m_appdata.read("highscores.lua"), "old");
        EXPECT_TRUE(m_appdata.exists("highscores.lua.tmp"));
    }
    EXPECT_EQ(m_appdata.read("highscores.lua"), "new");
    EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"highscores.lua"});

    io::AppDataInputStream in("highscores.lua");
    EXPECT_EQ(readAll(in), "new");
}

TEST_F(RootsFixture, AppDataOutputCloseCommitsOnce)
{
    io::AppDataOutputStream out("settings.lua");
    out.write("a = 1\n", 6);
    out.close();
    EXPECT_EQ(m_appdata.read("settings.lua"), "a = 1\n");
    out.close();
    EXPECT_THROW(out.write("x", 1), io::IOException);
    EXPECT_EQ(m_appdata.read("settings.lua"), "a = 1\n");
}

TEST_F(RootsFixture, AppDataOpenFailureNamesTheTarget)
{
    std::string const target = m_appdata.file("no/such.lua");
    EXPECT_EQ(thrownMessage<io::IOException>([] { io::AppDataOutputStream out("no/such.lua"); }),
              "Failed to open " + target + " for writing, with errno " + std::to_string(ENOENT));
}

// Limits the size of files this process may write, for the scope of one test.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved;
    void (*m_handler)(int);
};

TEST_F(RootsFixture, FailedWriteKeepsTheOldFile)
{
    m_appdata.write("highscores.lua", "old scores");
    std::string const big(100000, 's');
    {
        FileSizeLimit limit(4096);
        io::AppDataOutputStream out("highscores.lua");
        EXPECT_EQ(thrownMessage<io::IOException>([&] { out.write(big.data(), static_cast<int>(big.size())); }),
                  "Failed to write 100000 bytes to " + m_appdata.file("highscores.lua"));
    }
    EXPECT_EQ(m_appdata.read("highscores.lua"), "old scores");
    EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"highscores.lua"});
}

TEST_F(RootsFixture, FailedSaveKeepsTheOldFile)
{
    m_appdata.write("save.lua", "precious");
    // The rename over a non-empty folder fails: the commit must report it and keep the old data.
    ::mkdir(m_appdata.file("dir.lua").c_str(), 0755);
    m_appdata.write("dir.lua/keep", "k");
    {
        io::AppDataOutputStream out("dir.lua");
        out.write("x", 1);
        EXPECT_THROW(out.close(), io::IOException);
    }
    EXPECT_FALSE(m_appdata.exists("dir.lua.tmp"));
    EXPECT_EQ(m_appdata.read("dir.lua/keep"), "k");

    {
        // Destroying without close logs the failure instead of throwing.
        io::AppDataOutputStream out("dir.lua");
        out.write("x", 1);
    }
    EXPECT_FALSE(m_appdata.exists("dir.lua.tmp"));
    EXPECT_EQ(m_appdata.read("save.lua"), "precious");
}
} // namespace
