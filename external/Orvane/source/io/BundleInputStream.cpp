/*
 * Opens the named file under the bundle path and leaves all reading to that embedded stream.
 */
#include <io/BundleInputStream.h>
#include <io/FileInputStream.h>
#include <io/detail/Roots.h>

namespace io
{
BundleInputStream::BundleInputStream(std::string const& name)
    : InputStream(lang::Ptr<InputStream>(new FileInputStream(detail::rootedPath(detail::bundlePath(), name))))
{
}
} // namespace io
