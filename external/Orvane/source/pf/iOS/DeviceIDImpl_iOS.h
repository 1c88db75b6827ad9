#ifndef PF_IOS_DEVICEIDIMPL_IOS_H
#define PF_IOS_DEVICEIDIMPL_IOS_H

#include <lang/Object.h>
#include <string>

namespace pf
{
class DeviceIDImpl : public lang::Object
{
public:
    std::string getDeviceIDHash();

    /** The digest text of an identifier of any length. */
    static std::string digest(std::string const& identifier);
};
} // namespace pf

#endif
