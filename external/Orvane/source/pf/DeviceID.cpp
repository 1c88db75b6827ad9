/*
 * Returns a hashed form of the device identifier, computed anew on each call.
 */
#include <pf/DeviceID.h>
#include "iOS/DeviceIDImpl_iOS.h"

namespace pf
{
DeviceID::DeviceID() : m_impl(new DeviceIDImpl)
{
}

DeviceID::~DeviceID()
{
}

std::string DeviceID::getDeviceIDHash()
{
    return m_impl->getDeviceIDHash();
}
} // namespace pf
