/*
 * Reads settings from the platform's user defaults, synchronising them before each read and once
 * on construction.
 */
#ifndef PF_IOS_APPSETTINGSIMPL_IOS_H
#define PF_IOS_APPSETTINGSIMPL_IOS_H

#include <lang/Object.h>
#include <string>

namespace pf
{
class AppSettingsImpl : public lang::Object
{
public:
    AppSettingsImpl();

    bool isBoolean(std::string const& key) const;
    bool isString(std::string const& key) const;
    bool getBoolean(std::string const& key) const;
    std::string getString(std::string const& key) const;
};
} // namespace pf

#endif
