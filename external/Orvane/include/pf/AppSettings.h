#ifndef PF_APPSETTINGS_H
#define PF_APPSETTINGS_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>

namespace pf
{
class AppSettingsImpl;

/** Reads the user's settings for the program (the keys "locale", "notifications", "notificationsSound"). */
class AppSettings : public lang::Object
{
public:
    /** Synchronises the user defaults. */
    AppSettings();
    ~AppSettings() override;

    /** Any value is stored under the key. */
    bool isBoolean(std::string const& key) const;
    /** A string is stored under the key. */
    bool isString(std::string const& key) const;
    /** The stored boolean; false when missing. */
    bool getBoolean(std::string const& key) const;
    /** The stored string; empty when missing. */
    std::string getString(std::string const& key) const;

private:
    lang::Ptr<AppSettingsImpl> m_impl;
};
} // namespace pf

#endif
