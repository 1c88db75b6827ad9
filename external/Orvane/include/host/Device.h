#ifndef HOST_DEVICE_H
#define HOST_DEVICE_H

#include <host/RunLoop.h>
#include <host/Settings.h>
#include <host/detail/PostedTasks.h>
#include <lang/Object.h>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host
{
/**
 * The device: system version, hardware model, the install's unique identifier, the user's
 * preferred languages, the interface idiom, the status-bar orientation and the way the device is
 * held, with its notifications.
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
        ORIENTATION_FACE_UP = 5,
        ORIENTATION_FACE_DOWN = 6,
    };

    typedef uint64_t ObserverId;

    /** Orientation notifications go through the loop; without one they are delivered at once. */
    explicit Device(Settings const& settings, RunLoop* loop = nullptr);
    ~Device() override;

    /** The system version text, such as "4.3.3". */
    std::string systemVersion() const;
    /** The system version as a number to compare: "4.3.3" is 4.3. */
    double systemVersionNumber() const;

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

    /** Whether the system answers the interface-idiom question: from version 3.2 on. */
    bool answersUserInterfaceIdiom() const;
    Settings::Idiom userInterfaceIdiom() const { return m_idiom; }

    /** Nested: notifications flow while more begins than ends were made. */
    void beginGeneratingDeviceOrientationNotifications();
    void endGeneratingDeviceOrientationNotifications();
    bool isGeneratingDeviceOrientationNotifications() const { return m_generating > 0; }

    /** How the device is held: an Orientation, 0 until it is first turned. */
    int orientation() const { return m_orientation; }
    /**
     * The device is turned. While notifications flow and the value changed, every observer
     * then registered hears the new value through the run loop, in registration order; one
     * removed before delivery is skipped.
     */
    void setOrientation(int orientation);
    ObserverId addOrientationObserver(std::function<void(int)> observer);
    void removeOrientationObserver(ObserverId id);

    /** Whether the application keeps the device from going to sleep while it is idle. */
    bool idleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }

private:
    std::string m_osVersion;
    std::string m_model;
    std::string m_idPath;
    int m_statusBarOrientation;
    bool m_idleTimerDisabled;
    Settings::Idiom m_idiom;
    int m_generating;
    int m_orientation;
    std::map<ObserverId, std::function<void(int)>> m_observers;
    ObserverId m_lastObserver;
    detail::PostedTasks m_tasks;

    void notify(int orientation);
};
} // namespace host

#endif
