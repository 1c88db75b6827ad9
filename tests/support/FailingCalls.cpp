/*
 * Stores the chosen errno values in the shared SystemCalls state under its mutex.
 */
#include "FailingCalls.h"
#include "SystemCalls.h"

namespace testsupport
{
FailingCalls::~FailingCalls()
{
    // Zero lets both calls work again for later tests.
    failFsync(0);
    failRename(0);
}

void FailingCalls::failFsync(int error)
{
    SystemCalls& calls = SystemCalls::instance();
    std::lock_guard<std::mutex> lock(calls.mutex);
    calls.fsyncError = error;
}

void FailingCalls::failRename(int error)
{
    SystemCalls& calls = SystemCalls::instance();
    std::lock_guard<std::mutex> lock(calls.mutex);
    calls.renameError = error;
}
} // namespace testsupport
