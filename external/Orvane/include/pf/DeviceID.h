#ifndef PF_DEVICEID_H
#define PF_DEVICEID_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>

namespace pf
{
class DeviceIDImpl;

/** The symbols of the device identifier's digest text; only the first 64 are used. */
extern char const base64Codes[67];

/** The device identifier, as a digest the scripts see. */
class DeviceID : public lang::Object
{
public:
    DeviceID();
    ~DeviceID() override;

    /**
     * The SHA-1 digest of the device's identifier followed by zeros up to a multiple of 3 bytes
     * (at least 21), written 6 bits a symbol of base64Codes without padding: 56 symbols for
     * the 40-byte identifier.
     */
    std::string getDeviceIDHash();

private:
    lang::Ptr<DeviceIDImpl> m_impl;
};
} // namespace pf

#endif
