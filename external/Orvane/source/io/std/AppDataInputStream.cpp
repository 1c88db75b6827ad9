/*
 * Opens a name under the app data root and hands the FileInputStream to the base class.
 */
#include <io/AppDataInputStream.h>
#include <io/FileInputStream.h>
#include <io/detail/Roots.h>

namespace io
{
AppDataInputStream::AppDataInputStream(std::string const& name)
    : InputStream(lang::Ptr<InputStream>(new FileInputStream(detail::rootedPath(detail::appdataPath(), name))))
{
}
} // namespace io
