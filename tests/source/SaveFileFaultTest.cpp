/*
 * Makes saves fail at the write, the sync, the rename and on a full file system, and checks that
 * the previous save survives byte for byte with no other file beside it. Every case first stores a
 * small save and then tries to replace it with a much larger one. The full file system is a tiny
 * tmpfs mounted in a forked child, which reports its findings through its exit status.
 */
#include "SaveFilesFixture.h"
#include <io/IOException.h>
#include <FailingCalls.h>
#include <FileSizeLimit.h>
#include <Throws.h>
#include <gmock/gmock.h>
#include <cerrno>
#include <cstdio>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using ::testing::HasSubstr;
using testsupport::FileSizeLimit;
using testsupport::thrownMessage;

class SaveFileFaultTest : public SaveFilesFixture
{
protected:
    // The stored bytes of the small save. They are compared raw, so a rewrite with equal content
    // but different bytes would count as a change too.
    std::string m_oldBytes;

    /** A save that holds far more than the old one. */
    lua::LuaTable bigTable() { return table("t = { scores = {} } for i = 1, 20000 do t.scores[i] = i end"); }

    void saveOld()
    {
        m_saves.save("highscores.lua", table("t = { scores = { 1, 2, 3 } }"));
        m_oldBytes = m_appdata.read("highscores.lua");
    }

    /** The failure of saving the big table, which must leave exactly the old file. */
    std::string failedSave()
    {
        std::string const message =
            thrownMessage<io::IOException>([&] { m_saves.save("highscores.lua", bigTable()); });
        // A temporary file left behind by the failed save would show up in this list.
        EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"highscores.lua"});
        EXPECT_TRUE(m_appdata.read("highscores.lua") == m_oldBytes) << "the old file changed";
        return message;
    }
};

TEST_F(SaveFileFaultTest, AFailedWriteSyncOrRenameLeavesExactlyTheOldFile)
{
    saveOld();
    std::string const path = m_appdata.file("highscores.lua");
    {
        // The big table holds 20000 numbers of at least one digit each, so its file must pass 4096
        // bytes. The limit ends with this block, before the next fault is set up.
        FileSizeLimit limit(4096);
        EXPECT_THAT(failedSave(), HasSubstr(path));
    }
    {
        testsupport::FailingCalls calls;
        calls.failFsync(EIO);
        EXPECT_EQ(failedSave(), "Failed to save " + path + ": sync failed with errno " + std::to_string(EIO));
    }
    {
        testsupport::FailingCalls calls;
        calls.failRename(ENOSPC);
        EXPECT_EQ(failedSave(), "Failed to save " + path + ": rename failed with errno " + std::to_string(ENOSPC));
    }
    // With the faults gone the same save succeeds, so the failures left nothing behind that blocks
    // later ones.
    m_saves.save("highscores.lua", bigTable());
    EXPECT_TRUE(same(m_saves.load(&m_lua, "highscores.lua"), bigTable()));
}

// The child's answers, as its exit status.
enum ChildResult
{
    // Distinct codes tell the parent which check failed, since a failed expectation in the child
    // would not reach the parent's test result.
    CHILD_PASSED = 0,
    CHILD_CANNOT_MOUNT = 3,
    CHILD_SAVED_ANYWAY = 4,
    CHILD_LOST_THE_OLD_FILE = 5,
    CHILD_LEFT_FILES = 6,
    CHILD_WRONG_FAILURE = 7,
};

TEST_F(SaveFileFaultTest, ASaveOnAFullFileSystemLeavesExactlyTheOldFile)
{
    // A small file system of its own needs a mount namespace, which a child process makes; it
    // answers through its exit status once it is done.
    std::fflush(stdout);
    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit: a normal return would run the rest of the tests a second
    // time and destroy the fixture's folder under the parent.
    if (child == 0)
    {
        // A mount namespace of its own needs privileges, so the second attempt adds a user
        // namespace that grants them. Making the mounts private keeps the tmpfs from spreading to
        // the parent's namespace.
        bool const mounted = (::unshare(CLONE_NEWNS) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             ::mount("savefiles", m_appdata.path().c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted)
            ::_exit(CHILD_CANNOT_MOUNT);
        // The old save is written only after the mount, which hides whatever the folder held
        // before. The digits of 1 to 20000 alone take 88894 bytes, more than the 65536 of the
        // tmpfs.
        saveOld();
        int result = CHILD_PASSED;
        try
        {
            m_saves.save("highscores.lua", bigTable());
            result = CHILD_SAVED_ANYWAY;
        }
        catch (io::IOException const& e)
        {
            if (e.getMessage().format().find(m_appdata.file("highscores.lua")) == std::string::npos)
                result = CHILD_WRONG_FAILURE;
        }
        // Each check runs only while the result is still CHILD_PASSED, so the first problem found
        // is the one reported.
        if (result == CHILD_PASSED && m_appdata.list() != std::vector<std::string>{"highscores.lua"})
            result = CHILD_LEFT_FILES;
        if (result == CHILD_PASSED && m_appdata.read("highscores.lua") != m_oldBytes)
            result = CHILD_LOST_THE_OLD_FILE;
        ::_exit(result);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == CHILD_CANNOT_MOUNT)
        GTEST_SKIP() << "this machine lets no process mount a file system of its own";
    EXPECT_EQ(WEXITSTATUS(status), CHILD_PASSED);
}
} // namespace
