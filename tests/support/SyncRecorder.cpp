#include "SyncRecorder.h"
#include <algorithm>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
struct Recorded
{
    std::mutex mutex;
    bool on = false;
    std::vector<std::pair<dev_t, ino_t>> synced;
};

Recorded& recorded()
{
    static Recorded r;
    return r;
}
} // namespace

extern "C" int fsync(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) == 0)
    {
        Recorded& r = recorded();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.on)
            r.synced.emplace_back(info.st_dev, info.st_ino);
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace testsupport
{
SyncRecorder::SyncRecorder()
{
    Recorded& r = recorded();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.on = true;
    r.synced.clear();
}

SyncRecorder::~SyncRecorder()
{
    Recorded& r = recorded();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.on = false;
}

bool SyncRecorder::synced(std::string const& path) const
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    Recorded& r = recorded();
    std::lock_guard<std::mutex> lock(r.mutex);
    return std::find(r.synced.begin(), r.synced.end(), std::make_pair(info.st_dev, info.st_ino)) != r.synced.end();
}
} // namespace testsupport
