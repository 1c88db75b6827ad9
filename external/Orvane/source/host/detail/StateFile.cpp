/*
 * Reads small files whole and writes them so that a half-written one does not appear under the
 * final name. Both writers have writeTemporary() fill and sync a temporary file in the target's
 * folder, then give it the final name with rename(), which replaces, or link(), which does not,
 * and sync the folder. Failed steps throw with the step, the path and the errno.
 */
#include "StateFile.h"
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host
{
namespace detail
{
namespace
{
[[noreturn]] void fail(char const* step, std::string const& path, int err)
{
    lang::throwError(lang::Exception(lang::Format("Failed to {1} {0}, with errno {2}", path, step, err)));
}

std::string folderOf(std::string const& path)
{
    size_t const slash = path.rfind('/');
    // "a/b" gives "a", "b" gives ".", and "/b" gives "/" rather than an empty string.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
}

// A rename or link is durable only once the folder that holds the name is synced too; the new
// contents are in place already, so a failure here only means they may not survive a power cut.
void syncFolderOf(std::string const& path)
{
    int const fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A synced temporary file beside the target, holding the contents; its path is returned.
std::string writeTemporary(std::string const& path, std::string const& contents)
{
    makeFolders(folderOf(path));
    std::vector<char> name(path.begin(), path.end());
    // The name lies in the target's folder because rename() and link() do not work across file
    // systems. mkstemp() overwrites the X's in place, so it needs a writable, zero-terminated
    // buffer.
    std::string const suffix = ".tmp.XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back(0);
    int const fd = ::mkstemp(name.data());
    if (fd < 0)
        fail("create a temporary file for", path, errno);
    std::string const temp(name.data());
    size_t done = 0;
    int err = 0;
    while (done < contents.size() && !err)
    {
        // One call may write only part of the data, so the loop goes on from done; an interrupted
        // call is tried again.
        ssize_t const n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno != EINTR)
            err = errno;
        else if (n > 0)
            done += static_cast<size_t>(n);
    }
    if (!err && ::fsync(fd) != 0)
        err = errno;
    // A close() error counts too, but does not hide an earlier one.
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err)
    {
        ::unlink(temp.c_str());
        fail("write", path, err);
    }
    return temp;
}
} // namespace

void makeFolders(std::string const& path)
{
    if (path.empty())
        return;
    // "/a/b" is made as "/a", then "/a/b". Starting at 1 avoids an empty part before a leading
    // slash.
    for (size_t pos = 1; pos <= path.size(); ++pos)
    {
        if (pos < path.size() && path[pos] != '/')
            continue;
        std::string const part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            fail("create the folder", part, errno);
    }
    struct stat info;
    // mkdir() also reports EEXIST for a plain file of that name, so the result is checked to be a
    // folder.
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        fail("create the folder", path, ENOTDIR);
}

bool readFile(std::string const& path, size_t maxBytes, std::string& contents)
{
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return false;
        fail("open", path, errno);
    }
    contents.clear();
    char buf[4096];
    int err = 0;
    for (;;)
    {
        ssize_t const n = ::read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        if (n <= 0)
            break;
        contents.append(buf, static_cast<size_t>(n));
        // Checked after each block, so an oversized file is given up at most 4096 bytes past the
        // limit; exactly maxBytes is accepted.
        if (contents.size() > maxBytes)
        {
            err = EFBIG;
            break;
        }
    }
    ::close(fd);
    if (err)
        fail("read", path, err);
    return true;
}

void replaceFile(std::string const& path, std::string const& contents)
{
    std::string const temp = writeTemporary(path, contents);
    if (std::rename(temp.c_str(), path.c_str()) != 0)
    {
        // Saved at once, since unlink() may change errno.
        int const err = errno;
        ::unlink(temp.c_str());
        fail("replace", path, err);
    }
    syncFolderOf(path);
}

bool createFileOnce(std::string const& path, std::string const& contents)
{
    // After link() both names stand for the same file, so removing the temporary name leaves the
    // target whole.
    std::string const temp = writeTemporary(path, contents);
    // link() refuses an existing target, so of two processes only one creates the file.
    int const result = ::link(temp.c_str(), path.c_str());
    int const err = errno;
    ::unlink(temp.c_str());
    if (result == 0)
    {
        syncFolderOf(path);
        return true;
    }
    if (err == EEXIST)
        return false;
    fail("create", path, err);
}
} // namespace detail
} // namespace host
