#ifndef PF_DEVICEINFO_H
#define PF_DEVICEINFO_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>

namespace pf
{
class DeviceInfoImpl;

class DeviceInfo : public lang::Object
{
public:
    DeviceInfo();
    ~DeviceInfo() override;

    /** The system version text, such as "4.3.3". */
    std::string getOSVersion() const;
    /** The hardware model identifier, such as "iPhone3,1"; empty when it cannot be read. */
    std::string getModel() const;

private:
    lang::Ptr<DeviceInfoImpl> m_impl;
};
} // namespace pf

#endif
