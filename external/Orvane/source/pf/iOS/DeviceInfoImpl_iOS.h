/*
 * Reads the system version and machine name afresh from the host on each call.
 */
#ifndef PF_IOS_DEVICEINFOIMPL_IOS_H
#define PF_IOS_DEVICEINFOIMPL_IOS_H

#include <lang/Object.h>
#include <string>

namespace pf
{
class DeviceInfoImpl : public lang::Object
{
public:
    std::string getOSVersion() const;
    std::string getModel() const;
};
} // namespace pf

#endif
