#include "DeviceInfoImpl_iOS.h"
#include <host/Platform.h>
#include <vector>

namespace pf
{
std::string DeviceInfoImpl::getOSVersion() const
{
    return host::Platform::current().device().systemVersion();
}

std::string DeviceInfoImpl::getModel() const
{
    host::Device const& device = host::Platform::current().device();
    size_t size = 0;
    if (device.sysctlByName("hw.machine", nullptr, &size) != 0 || size == 0)
        return std::string();
    std::vector<char> buffer(size);
    if (device.sysctlByName("hw.machine", buffer.data(), &size) != 0 || size == 0)
        return std::string();
    // The value ends with its zero; one without it is taken whole.
    return std::string(buffer.data(), buffer[size - 1] == 0 ? size - 1 : size);
}
} // namespace pf
