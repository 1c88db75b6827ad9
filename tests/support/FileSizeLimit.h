#ifndef TESTSUPPORT_FILESIZELIMIT_H
#define TESTSUPPORT_FILESIZELIMIT_H

#include <sys/resource.h>

namespace testsupport
{
/**
 * While it exists, the process may write files only up to the given size (RLIMIT_FSIZE); a
 * write beyond fails with EFBIG instead of raising SIGXFSZ.
 */
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(FileSizeLimit const&) = delete;
    FileSizeLimit& operator=(FileSizeLimit const&) = delete;

private:
    rlimit m_saved;
    void (*m_handler)(int);
};
} // namespace testsupport

#endif
