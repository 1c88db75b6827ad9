#ifndef TESTSUPPORT_FAILINGCALLS_H
#define TESTSUPPORT_FAILINGCALLS_H

namespace testsupport
{
/**
 * While it exists, the process's fsync and rename fail with the errno given to them (0, the
 * default, lets them work). A test program that uses it takes these calls in place of the C
 * library's.
 */
class FailingCalls
{
public:
    FailingCalls() = default;
    ~FailingCalls();
    FailingCalls(FailingCalls const&) = delete;
    FailingCalls& operator=(FailingCalls const&) = delete;

    void failFsync(int error);
    void failRename(int error);
};
} // namespace testsupport

#endif
