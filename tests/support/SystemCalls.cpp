/*
 * Replaces the process's fsync and rename with versions that first consult one shared,
 * mutex-guarded SystemCalls object. A nonzero error there makes the call fail with that errno;
 * otherwise the real operation runs once the lock is released.
 */
#include "SystemCalls.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport
{
SystemCalls& SystemCalls::instance()
{
    static SystemCalls calls;
    return calls;
}
} // namespace testsupport

extern "C" int fsync(int fd)
{
    testsupport::SystemCalls& calls = testsupport::SystemCalls::instance();
    {
        std::lock_guard<std::mutex> lock(calls.mutex);
        if (calls.fsyncError)
        {
            errno = calls.fsyncError;
            return -1;
        }
        struct stat info;
        if (calls.recordingSyncs && ::fstat(fd, &info) == 0)
            calls.synced.emplace_back(info.st_dev, info.st_ino);
    }
    // The raw system call is needed because calling fsync here would re-enter this function.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int rename(char const* from, char const* to)
{
    testsupport::SystemCalls& calls = testsupport::SystemCalls::instance();
    {
        std::lock_guard<std::mutex> lock(calls.mutex);
        if (calls.renameError)
        {
            errno = calls.renameError;
            return -1;
        }
    }
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}
