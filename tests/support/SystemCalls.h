#ifndef TESTSUPPORT_SYSTEMCALLS_H
#define TESTSUPPORT_SYSTEMCALLS_H

#include <mutex>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace testsupport
{
/**
 * What the test programs' own fsync and rename (SystemCalls.cpp, which take the C library's
 * place) record and how they fail; SyncRecorder and FailingCalls set it.
 */
struct SystemCalls
{
    std::mutex mutex;
    bool recordingSyncs = false;
    std::vector<std::pair<dev_t, ino_t>> synced;
    int fsyncError = 0;
    int renameError = 0;

    static SystemCalls& instance();
};
} // namespace testsupport

#endif
