/*
 * Reports the operating system version and the device model as strings, both fetched through the
 * iOS implementation.
 */
#include <pf/DeviceInfo.h>
#include "iOS/DeviceInfoImpl_iOS.h"

namespace pf
{
DeviceInfo::DeviceInfo() : m_impl(new DeviceInfoImpl)
{
}

DeviceInfo::~DeviceInfo()
{
}

std::string DeviceInfo::getOSVersion() const
{
    return m_impl->getOSVersion();
}

std::string DeviceInfo::getModel() const
{
    return m_impl->getModel();
}
} // namespace pf
