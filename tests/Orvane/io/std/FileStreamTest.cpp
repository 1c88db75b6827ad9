/*
 * Tests the file streams, both those that take a plain path and those that resolve a name below
 * the bundle or app data root. The roots are global state: tests point them at temporary folders
 * and set them back to ".", which a later test may rely on. The app data output tests follow one
 * path: bytes go to a temporary file beside the target, and closing or destroying the stream puts
 * it in the target's place. Failures are checked by their full message, including path and errno.
 */
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/BundleInputStream.h>
#include <io/FileInputStream.h>
#include <io/FileOutputStream.h>
#include <io/IOException.h>
#include <io/detail/Roots.h>
#include <FileSizeLimit.h>
#include <SyncRecorder.h>
#include <TempDir.h>
#include <Throws.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unistd.h>

using testsupport::FileSizeLimit;
using testsupport::TempDir;
using testsupport::thrownMessage;

namespace
{
// The buffer is kept small so that a text longer than seven bytes takes several reads. A read that
// returns 0 marks the end of the stream and stops the loop.
std::string readAll(io::InputStream& in)
{
    std::string text;
    char buf[7];
    while (int n = in.read(buf, sizeof(buf)))
        text.append(buf, n);
    return text;
}

// Gives each test its own empty bundle and app data folders. SetUp points the global roots at
// them, and TearDown resets the roots before the folders are destroyed with the fixture, so no
// later test resolves names in a folder of this one.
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
    // The position moves from 0 to 2 by the skip and to 6 by the read of "2345", which leaves 10 -
    // 6 = 4 bytes available.
    EXPECT_EQ(in.skip(2), 2);
    char buf[4];
    EXPECT_EQ(in.read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "2345");
    EXPECT_EQ(in.available(), 4);
    // One byte before the end is position 9, so the next read asks for 4 bytes but gets 1, and the
    // one after it gets 0.
    EXPECT_EQ(in.seek(-1, io::InputStream::SEEK_FROM_END), 1);
    EXPECT_EQ(in.read(buf, 4), 1);
    EXPECT_EQ(in.read(buf, 4), 0);
    // A seek to before the start is answered with 0, whereas a skip that would go there throws.
    EXPECT_EQ(in.seek(-100, io::InputStream::SEEK_FROM_START), 0);
    EXPECT_EQ(thrownMessage<io::IOException>([&] { in.skip(-100); }), "Failed to skip -100 bytes from " + dir.file("f.bin"));
}

TEST(FileInputStream, OpenFailureNamesTheShortenedPath)
{
    TempDir dir;
    std::string const shortName = dir.file("missing.png");
    EXPECT_EQ(thrownMessage<io::IOException>([&] { io::FileInputStream in(shortName); }),
              "Failed to open " + shortName + " with errno " + std::to_string(ENOENT));

    // The path is filled up and then cut to exactly 200 characters, whatever the length of the
    // temporary folder's name. The message keeps the last 200 - 76 = 124 of them, so with the "...
    // " in front it shows 128.
    std::string longName = dir.path() + "/";
    while (longName.size() < 200)
        longName += "deep/";
    longName.resize(200);
    ASSERT_EQ(longName.size(), 200u);
    EXPECT_EQ(thrownMessage<io::IOException>([&] { io::FileInputStream in(longName); }),
              "Failed to open ... " + longName.substr(76) + " with errno " + std::to_string(ENOENT));
}

TEST(FileInputStream, AFolderDoesNotOpen)
{
    // It would open, then fail every read and report a made-up size.
    TempDir dir;
    EXPECT_EQ(thrownMessage<io::IOException>([&] { io::FileInputStream in(dir.path()); }),
              "Failed to open " + dir.path() + " with errno " + std::to_string(EISDIR));
}

TEST(FileStreams, ANameWithAZeroByteIsRefused)
{
    // Cut at the zero byte, the name would open another file.
    TempDir dir;
    dir.write("a.txt", "a");
    // The length is given because construction from a plain literal would stop at the zero byte:
    // "a.txt", the zero and ".png" make 5 + 1 + 4 = 10. The message shows the zero as a backslash
    // and a 0, so the text stays readable.
    std::string const name = dir.file(std::string("a.txt\0.png", 10));
    std::string const message = "Path name holds a zero byte: " + dir.file("a.txt\\0.png");
    EXPECT_EQ(thrownMessage<io::IOException>([&] { io::FileInputStream in(name); }), message);
    EXPECT_EQ(thrownMessage<io::IOException>([&] { io::FileOutputStream out(name); }), message);
    // Opening a.txt for writing would have emptied it, so its content shows that the refusal came
    // before any file was opened.
    EXPECT_EQ(dir.read("a.txt"), "a");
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

    // On Linux, writes to /dev/full fail as on a full disk. The block of 64 KiB is more than the
    // stream buffers, so the failure shows in write itself and not only at close.
    io::FileOutputStream full("/dev/full");
    std::string const block(1 << 16, 'x');
    EXPECT_EQ(thrownMessage<io::IOException>([&] { full.write(block.data(), static_cast<int>(block.size())); }),
              "Failed to write 65536 bytes to /dev/full");
}

// A few bytes on a full disk stay in the buffer until the file closes: close() reports them.
TEST(FileOutputStream, CloseReportsWhatCouldNotBeWritten)
{
    TempDir dir;
    {
        io::FileOutputStream out(dir.file("o.txt"));
        out.write("abc", 3);
        out.close();
        EXPECT_EQ(dir.read("o.txt"), "abc");
        // A second close does nothing, but a write after it must throw, as there is no file left
        // to take the bytes.
        out.close();
        EXPECT_EQ(thrownMessage<io::IOException>([&] { out.write("d", 1); }), "Failed to write 1 bytes to " + dir.file("o.txt"));
    }

    io::FileOutputStream full("/dev/full");
    // Three bytes fit in the buffer, so this write succeeds; the error appears when close tries to
    // empty it.
    full.write("abc", 3);
    EXPECT_EQ(thrownMessage<io::IOException>([&] { full.close(); }),
              "Failed to close /dev/full with errno " + std::to_string(ENOSPC));
}

TEST_F(RootsFixture, BundleNamesWithAndWithoutLeadingSlashOpenTheSameFile)
{
    ::mkdir(m_bundle.file("data_iphone").c_str(), 0755);
    m_bundle.write("data_iphone/x.png", "png!");
    // A leading slash does not make the name absolute: both spellings are taken below the bundle
    // root.
    io::BundleInputStream a("data_iphone/x.png");
    io::BundleInputStream b("/data_iphone/x.png");
    EXPECT_EQ(a.toString(), b.toString());
    EXPECT_EQ(a.toString(), m_bundle.file("data_iphone/x.png"));
    EXPECT_EQ(readAll(a), "png!");
    // Still 4 after the other stream was read to its end, so each stream has its own position.
    EXPECT_EQ(b.available(), 4);
    EXPECT_EQ(thrownMessage<io::IOException>([] { io::BundleInputStream c("nothing.png"); }),
              "Failed to open " + m_bundle.file("nothing.png") + " with errno " + std::to_string(ENOENT));
}

TEST_F(RootsFixture, RootedNamesMayNotClimbOut)
{
    m_appdata.write("inside.lua", "x");
    // There is no folder "sub", and the file system would refuse to walk through it. That the name
    // opens shows that ".." is resolved in the text of the name first.
    for (char const* name : {"sub/../inside.lua", "./inside.lua"})
    {
        io::AppDataInputStream ok(name);
        EXPECT_EQ(readAll(ok), "x") << name;
    }
    // A name is refused once its ".." parts outnumber the folders before them. Empty and "." parts
    // must not count as folders: in "a//../../secret" the depth goes 1, 0, -1, but counting the
    // empty part would give 2, 1, 0 and let the name through. The backslash counts as a separator
    // too.
    for (char const* name : {"../secret", "/../secret", "a/../../secret", "..", "x/../..", "..\\secret", "a//../../secret",
                             "a/..//../secret", "a/.//../../secret", "a//b/../../.."})
    {
        EXPECT_THROW(io::BundleInputStream in(name), io::IOException) << name;
        EXPECT_THROW(io::AppDataInputStream in(name), io::IOException) << name;
        EXPECT_THROW(io::AppDataOutputStream out(name), io::IOException) << name;
    }
}

// The working directory, for one test.
class WorkingDirectory
{
public:
    // The old directory is read in the initialiser, before chdir changes it. Given a null buffer,
    // getcwd allocates the string itself, so the destructor has to free it.
    explicit WorkingDirectory(std::string const& path) : m_old(getcwd(nullptr, 0))
    {
        EXPECT_EQ(::chdir(path.c_str()), 0) << path;
    }
    ~WorkingDirectory()
    {
        // Needs m_old, so it comes before the free.
        EXPECT_EQ(::chdir(m_old), 0);
        std::free(m_old);
    }

private:
    char* m_old;
};

TEST(Roots, NamesStayBelowTheRootWhateverTheRoot)
{
    // outside/secret.txt lies beside the root, outside/root: no name may reach it.
    TempDir outside;
    outside.write("secret.txt", "secret");
    ::mkdir(outside.file("root").c_str(), 0755);
    ::mkdir(outside.file("root/data").c_str(), 0755);
    outside.write("root/data/x.txt", "inside");
    // Declared after outside and therefore undone first, so the process has left the folder when
    // outside is destroyed.
    WorkingDirectory const cwd(outside.file("root"));
    // Put behind a slash this is again the absolute path of the secret. A resolver that strips
    // only "./" from ".//" + secret, or only one slash from "///" + secret, would be left with
    // that absolute path.
    std::string const secret = outside.file("secret.txt").substr(1); // without its leading '/'

    std::string const hostile[] = {
        "///" + secret,  "x/..//" + secret, ".//" + secret, "././/" + secret, "//./" + secret, "x/../../secret.txt",
        "a//..//../secret.txt", "..", "../root/../secret.txt",
    };
    std::string const fine[] = {"data/x.txt", "/data/x.txt", "./data/x.txt", "data/../data/x.txt", "data//x.txt"};
    // With the working directory set to outside/root, all four spellings mean the same folder. The
    // short ones matter because joining nothing or "." with a name that begins with a slash can
    // give an absolute path.
    for (std::string const& root : {outside.file("root"), std::string("."), std::string("./"), std::string("")})
    {
        SCOPED_TRACE("root \"" + root + "\"");
        io::detail::setBundlePath(root);
        io::detail::setAppdataPath(root);
        for (std::string const& name : hostile)
        {
            SCOPED_TRACE(name);
            // Refused, or a path below the root that holds nothing.
            auto readable = [&](auto open) {
                try
                {
                    std::unique_ptr<io::InputStream> in(open());
                    return readAll(*in);
                }
                catch (io::IOException const&)
                {
                    return std::string();
                }
            };
            // An empty result covers both allowed outcomes, as readable turns an IOException into
            // an empty string. Any text at all would have come from a file the name should not
            // reach.
            EXPECT_EQ(readable([&] { return new io::BundleInputStream(name); }), "");
            EXPECT_EQ(readable([&] { return new io::AppDataInputStream(name); }), "");
            // An output stream may be refused or may write somewhere below the root. What counts
            // is checked afterwards: the secret is unchanged and nothing new lies beside the root.
            try
            {
                io::AppDataOutputStream out(name);
                out.write("overwritten", 11);
                out.close();
            }
            catch (io::IOException const&)
            {
            }
            EXPECT_EQ(outside.read("secret.txt"), "secret");
            std::vector<std::string> const beside = {"root", "secret.txt"};
            EXPECT_EQ(outside.list(), beside);
        }
        for (std::string const& name : fine)
        {
            io::BundleInputStream in(name);
            EXPECT_EQ(readAll(in), "inside") << name;
        }
    }
    // There is no fixture here to reset the roots, so the test does it itself before its folder
    // goes away.
    io::detail::setBundlePath(".");
    io::detail::setAppdataPath(".");
}

TEST(Roots, ARootedNameWithAZeroByteIsRefused)
{
    TempDir dir;
    dir.write("a.txt", "a");
    io::detail::setAppdataPath(dir.path());
    std::string const name("a.txt\0.png", 10);
    EXPECT_THROW(io::AppDataInputStream in(name), io::IOException);
    EXPECT_THROW(io::AppDataOutputStream out(name), io::IOException);
    // The listing would also show a temporary file left behind by the refused output stream.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"a.txt"});
    io::detail::setAppdataPath(".");
}

// Depends on the other tests resetting the roots. With the root "." a name loses its leading slash
// and gets no "./" in front.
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
        std::vector<std::string> const files = m_appdata.list();
        // While the stream is open the folder holds the old file and the temporary one. The check
        // is fatal because files[1] is used next.
        ASSERT_EQ(files.size(), 2u);
        // "highscores.lua.tmp." has 19 characters; what follows them is left open, as it differs
        // between streams.
        EXPECT_EQ(files[1].compare(0, 19, "highscores.lua.tmp."), 0) << files[1];
    }
    EXPECT_EQ(m_appdata.read("highscores.lua"), "new");
    EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"highscores.lua"});

    io::AppDataInputStream in("highscores.lua");
    EXPECT_EQ(readAll(in), "new");
}

TEST_F(RootsFixture, TwoStreamsForOneNameDoNotShareATemporaryFile)
{
    // Sharing one, the second commit would leave bytes of both: "bbaa".
    io::AppDataOutputStream first("save.lua");
    io::AppDataOutputStream second("save.lua");
    first.write("aaaa", 4);
    second.write("bb", 2);
    // Each close replaces the whole file with its own bytes, so the stream that closes last
    // determines the content.
    first.close();
    EXPECT_EQ(m_appdata.read("save.lua"), "aaaa");
    second.close();
    EXPECT_EQ(m_appdata.read("save.lua"), "bb");
    EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"save.lua"});
}

TEST_F(RootsFixture, ASaveAbandonedByAnExceptionKeepsTheOldFile)
{
    m_appdata.write("save.lua", "good");
    try
    {
        io::AppDataOutputStream out("save.lua");
        out.write("half", 4);
        // Unwinding destroys the stream with only half of its data written. The destructor must
        // then drop the temporary file instead of committing it as a normal end of scope would.
        throw std::runtime_error("a table writer failed half way");
    }
    catch (std::runtime_error const&)
    {
    }
    EXPECT_EQ(m_appdata.read("save.lua"), "good");
    EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"save.lua"});

    // A save made and finished while an exception unwinds (in a destructor) is whole: it commits.
    struct SavesWhenDestroyed
    {
        ~SavesWhenDestroyed()
        {
            io::AppDataOutputStream out("save.lua");
            out.write("whole", 5);
        }
    };
    try
    {
        // Destroyed by the throw below, so its stream is created and destroyed while an exception
        // is already in flight. Asking merely whether there is one would wrongly drop this save;
        // what matters is whether it came up during the stream's life.
        SavesWhenDestroyed saver;
        throw std::runtime_error("unwinding");
    }
    catch (std::runtime_error const&)
    {
    }
    EXPECT_EQ(m_appdata.read("save.lua"), "whole");
    EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"save.lua"});
}

// Syncing the file puts its bytes on disk, but the new name is an entry in the folder. Without a
// sync of the folder, a power cut could still bring back the old entry.
TEST_F(RootsFixture, ASaveSyncsTheFileAndThenItsFolder)
{
    ::mkdir(m_appdata.file("slot").c_str(), 0755);
    // Set up before the stream and alive after it, because the syncs happen when the stream is
    // destroyed.
    testsupport::SyncRecorder syncs;
    {
        io::AppDataOutputStream out("slot/save.lua");
        out.write("x", 1);
    }
    EXPECT_TRUE(syncs.synced(m_appdata.file("slot/save.lua")));
    EXPECT_TRUE(syncs.synced(m_appdata.file("slot")));
}

TEST_F(RootsFixture, AppDataOutputCloseCommitsOnce)
{
    io::AppDataOutputStream out("settings.lua");
    out.write("a = 1\n", 6);
    out.close();
    EXPECT_EQ(m_appdata.read("settings.lua"), "a = 1\n");
    // The second close must not commit again or throw, and a write after the commit must not reach
    // the finished file.
    out.close();
    EXPECT_THROW(out.write("x", 1), io::IOException);
    EXPECT_EQ(m_appdata.read("settings.lua"), "a = 1\n");
}

TEST_F(RootsFixture, AppDataOpenFailureNamesTheTarget)
{
    // The message names the file the caller asked for, not the temporary one that actually failed
    // to open.
    std::string const target = m_appdata.file("no/such.lua");
    EXPECT_EQ(thrownMessage<io::IOException>([] { io::AppDataOutputStream out("no/such.lua"); }),
              "Failed to open " + target + " for writing, with errno " + std::to_string(ENOENT));
}

TEST_F(RootsFixture, FailedWriteKeepsTheOldFile)
{
    m_appdata.write("highscores.lua", "old scores");
    std::string const big(100000, 's');
    {
        // Caps the size of files at 4096 bytes, so the write of 100000 fails part way. The limit
        // is declared before the stream and so still holds when the stream is destroyed, which
        // must drop the partial file rather than commit it.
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
        // The write succeeds, as it goes to the temporary file; the error comes only with the
        // rename. The stream's destructor runs right after this and must not throw a second time.
        EXPECT_THROW(out.close(), io::IOException);
    }
    std::vector<std::string> const left = {"dir.lua", "save.lua"};
    // No temporary file may be left over, so the listing holds just the two names from before.
    EXPECT_EQ(m_appdata.list(), left);
    EXPECT_EQ(m_appdata.read("dir.lua/keep"), "k");

    {
        // Destroying without close logs the failure instead of throwing.
        io::AppDataOutputStream out("dir.lua");
        // An exception leaving a destructor would normally end the process, so the failed rename
        // cannot be reported that way here.
        out.write("x", 1);
    }
    EXPECT_EQ(m_appdata.list(), left);
    EXPECT_EQ(m_appdata.read("save.lua"), "precious");
}
} // namespace
