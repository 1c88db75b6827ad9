#ifndef TESTSUPPORT_SYNCRECORDER_H
#define TESTSUPPORT_SYNCRECORDER_H

#include <string>

namespace testsupport
{
/**
 * Records which files and folders the process syncs to storage (fsync) while it exists. A test
 * program that uses it takes this fsync in place of the C library's, which it then calls.
 */
class SyncRecorder
{
public:
    SyncRecorder();
    ~SyncRecorder();
    SyncRecorder(SyncRecorder const&) = delete;
    SyncRecorder& operator=(SyncRecorder const&) = delete;

    /** Whether the file or folder at path (as it is now) was synced since the recorder was made. */
    bool synced(std::string const& path) const;
};
} // namespace testsupport

#endif
