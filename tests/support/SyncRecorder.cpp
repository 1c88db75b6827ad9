/*
 * Switches fsync recording on and off in the shared SystemCalls state. Use one recorder at a time:
 * a second clears the list, and its end stops recording.
 */
#include "SyncRecorder.h"
#include "SystemCalls.h"
#include <algorithm>
#include <sys/stat.h>

namespace testsupport
{
SyncRecorder::SyncRecorder()
{
    SystemCalls& calls = SystemCalls::instance();
    std::lock_guard<std::mutex> lock(calls.mutex);
    calls.recordingSyncs = true;
    calls.synced.clear();
}

SyncRecorder::~SyncRecorder()
{
    SystemCalls& calls = SystemCalls::instance();
    std::lock_guard<std::mutex> lock(calls.mutex);
    calls.recordingSyncs = false;
}

bool SyncRecorder::synced(std::string const& path) const
{
    // Matches by device and inode, so another path to the same file counts; a missing path gives
    // false.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    SystemCalls& calls = SystemCalls::instance();
    std::lock_guard<std::mutex> lock(calls.mutex);
    return std::find(calls.synced.begin(), calls.synced.end(), std::make_pair(info.st_dev, info.st_ino)) !=
           calls.synced.end();
}
} // namespace testsupport
