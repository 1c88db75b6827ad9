#ifndef HOST_DEVICE_H
#define HOST_DEVICE_H

#include <host/Settings.h>
#include <lang/Object.h>
#include <cstddef>
#include <string>
#include <vector>

namespace host
{
/**
 * The device: system version, hardware model, the install's unique identifier, the user's
 * preferred languages and the status-bar orientation.
 */
class Device : public lang::Object
{
public:
    /** Platform orientation values (status bar and device). */
    enum Orientation
    {
        ORIENTATION_UNKNOWN = 0,
        ORIENTATION_PORTRAIT = 1,
        ORIENTATION_PORTRAIT_UPSIDE_DOWN = 2,
        ORIENTATION_LANDSCAPE_HOME_RIGHT = 3,
        ORIENTATION_LANDSCAPE_HOME_LEFT = 4,
    };

    explicit Device(Settings const& settings);

    /** The system version text, such as "4.3.3". */
    std::string systemVersion() const;

    /**
     * As sysctlbyname for reading: "hw.machine" is the model text. With value null, *size gets
     * the size the value needs (with its terminating zero); otherwise up to *size bytes are
     * copied. Returns 0, or -1 with errno ENOENT for an unknown name and ENOMEM for a short
     * buffer.
     */
    int sysctlByName(char const* name, void* value, size_t* size) const;

    /**
     * 40 lowercase hexadecimal characters, random, made the first time it is asked for and kept
     * in the state folder as "device-id" for every later run. It never derives from the
     * machine or its network.
     * @exception lang::Exception when the file cannot be read or made, or holds no identifier.
     */
    std::string uniqueIdentifier() const;

    /**
     * The user's languages in the platform's form ("en", "pt-PT", "zh-Hans"), best first, from
     * the locale environment; never empty.
     */
    std::vector<std::string> preferredLanguages() const;

    /**
     * The languages for these environment values (null or empty when unset): the entries of
     * LANGUAGE (a ':' list), then the locale of LC_ALL, else LANG. "ll_CC" becomes "ll-CC"
     * followed by "ll", Chinese territories become "zh-Hans" or "zh-Hant", codeset and
     * modifier are dropped, C and POSIX are skipped, duplicates are dropped; "en" when
     * nothing is left.
     */
    static std::vector<std::string> languagesFromLocale(char const* language, char const* lcAll, char const* lang);

    int statusBarOrientation() const;
    void setStatusBarOrientation(int orientation);

    /** Whether the application keeps the device from going to sleep while it is idle. */
    bool idleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }

private:
    std::string m_osVersion;
    std::string m_model;
    std::string m_idPath;
    int m_statusBarOrientation;
    bool m_idleTimerDisabled;
};
} // namespace host

#endif
