/*
 * Plays the part of a mobile device: model, system version, identifier, languages and orientation.
 * The identifier is made once and kept in a file in the state folder, and the languages come from
 * the locale variables of the environment. Orientation changes go to registered observers, through
 * the run loop if there is one, but only while someone has asked for notifications.
 */
#include <host/Device.h>
#include <host/Crypto.h>
#include "detail/StateFile.h"
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/String.h>
#include <lang/throwError.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host
{
namespace
{
size_t const ID_BYTES = 20;

// Accepts exactly 40 lowercase hex digits, the form newIdentifier writes for its 20 bytes.
bool isIdentifier(std::string const& text)
{
    return text.size() == 2 * ID_BYTES &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string newIdentifier()
{
    unsigned char bytes[ID_BYTES];
    Crypto::randomBytes(bytes, sizeof(bytes));
    static char const hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes)
    {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

// "de_AT.UTF-8@euro" as the platform names it: "de-AT".
std::string platformLanguage(std::string entry)
{
    // Cuts off the encoding and the modifier, whichever comes first.
    entry = entry.substr(0, entry.find_first_of(".@"));
    if (entry.empty() || entry == "C" || entry == "POSIX")
        return std::string();
    size_t const sep = entry.find_first_of("_-");
    std::string const language = lang::string::tolower(entry.substr(0, sep));
    if (sep == std::string::npos)
        return language;
    std::string const territory = lang::string::toupper(entry.substr(sep + 1));
    // Chinese is named by script and not by territory: "zh_TW" becomes "zh-Hant" and "zh_CN"
    // becomes "zh-Hans". A bare "zh" has already been returned as it is.
    if (language == "zh")
    {
        bool const traditional = territory == "TW" || territory == "HK" || territory == "MO" || territory == "HANT";
        return traditional ? "zh-Hant" : "zh-Hans";
    }
    return territory.empty() ? language : language + "-" + territory;
}

void addOnce(std::vector<std::string>& list, std::string const& code)
{
    if (!code.empty() && std::find(list.begin(), list.end(), code) == list.end())
        list.push_back(code);
}
} // namespace

Device::Device(Settings const& settings, RunLoop* loop)
    : m_osVersion(settings.osVersion), m_model(settings.model), m_idPath(settings.stateFolder + "/device-id"),
      m_statusBarOrientation(ORIENTATION_PORTRAIT), m_idleTimerDisabled(false), m_idiom(settings.idiom), m_generating(0),
      m_orientation(ORIENTATION_UNKNOWN), m_lastObserver(0), m_tasks(loop)
{
}

Device::~Device()
{
}

std::string Device::systemVersion() const
{
    return m_osVersion;
}

double Device::systemVersionNumber() const
{
    // atof stops at the second dot, so "3.1.3" counts as 3.1.
    return std::atof(m_osVersion.c_str());
}

// Follows the usual two-step use: a call with a null value only reports the size needed, and a
// second call fills the buffer. Only "hw.machine" is known.
int Device::sysctlByName(char const* name, void* value, size_t* size) const
{
    if (!name || !size || std::strcmp(name, "hw.machine") != 0)
    {
        errno = ENOENT;
        return -1;
    }
    // Includes the terminating null, so a model name of 9 characters needs 10 bytes.
    size_t const needed = m_model.size() + 1;
    if (!value)
    {
        *size = needed;
        return 0;
    }
    // A short buffer is refused outright and never filled in part; size keeps the caller's value.
    if (*size < needed)
    {
        errno = ENOMEM;
        return -1;
    }
    std::memcpy(value, m_model.c_str(), needed);
    *size = needed;
    return 0;
}

std::string Device::uniqueIdentifier() const
{
    std::string text;
    if (!detail::readFile(m_idPath, 256, text))
    {
        if (detail::createFileOnce(m_idPath, newIdentifier() + "\n"))
            lang::Debug::printf("Created the device identifier %s\n", m_idPath.c_str());
        // Read back whether or not this call created the file, so the identifier returned is the
        // one that is stored.
        if (!detail::readFile(m_idPath, 256, text))
            lang::throwError(lang::Exception(lang::Format("The device identifier {0} vanished", m_idPath)));
    }
    text = lang::string::trim(text);
    // A damaged file is reported, not replaced: data bound to the old identifier would be lost.
    if (!isIdentifier(text))
        lang::throwError(lang::Exception(lang::Format("The device identifier {0} is damaged; delete it to make a new one", m_idPath)));
    return text;
}

std::vector<std::string> Device::preferredLanguages() const
{
    return languagesFromLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LANG"));
}

// Gives the codes in order of preference, without repeats. With LANGUAGE "fr:de_AT" and LANG
// "de_DE.UTF-8" the list is "fr", "de-AT", "de", "de-DE".
std::vector<std::string> Device::languagesFromLocale(char const* language, char const* lcAll, char const* lang)
{
    std::vector<std::string> entries;
    if (language && *language)
        entries = lang::string::split(language, ":");
    // LC_ALL, unless empty, overrides LANG, and the locale ranks behind every entry of LANGUAGE.
    char const* locale = lcAll && *lcAll ? lcAll : lang;
    if (locale && *locale)
        entries.push_back(locale);
    std::vector<std::string> list;
    for (std::string const& entry : entries)
    {
        std::string const code = platformLanguage(entry);
        addOnce(list, code);
        // The game matches whole codes: "de-AT" alone would miss its "de_DE" texts.
        size_t const dash = code.find('-');
        // The Chinese codes stay whole, as a bare "zh" would lose the script.
        if (dash != std::string::npos && code.compare(0, 3, "zh-") != 0)
            addOnce(list, code.substr(0, dash));
    }
    // Reached when nothing is set or the locale is just "C" or "POSIX"; callers can count on at
    // least one entry.
    if (list.empty())
        list.push_back("en");
    return list;
}

int Device::statusBarOrientation() const
{
    return m_statusBarOrientation;
}

void Device::setStatusBarOrientation(int orientation)
{
    m_statusBarOrientation = orientation;
}

bool Device::answersUserInterfaceIdiom() const
{
    return systemVersionNumber() >= 3.2;
}

void Device::beginGeneratingDeviceOrientationNotifications()
{
    // Requests are counted, so notifications go on until each begin has met its end. Surplus calls
    // to end are ignored.
    ++m_generating;
}

void Device::endGeneratingDeviceOrientationNotifications()
{
    if (m_generating > 0)
        --m_generating;
}

void Device::setOrientation(int orientation)
{
    if (orientation == m_orientation)
        return;
    // Stored even while nobody wants notifications, so orientation() stays current. Observers are
    // not told later of a change made in that time.
    m_orientation = orientation;
    if (!isGeneratingDeviceOrientationNotifications())
        return;
    // The task carries its own orientation, so two quick turns are both reported, each with its
    // value. Without a loop the observers run inside this call.
    if (m_tasks.loop())
        m_tasks.post([this, orientation] { notify(orientation); });
    else
        notify(orientation);
}

Device::ObserverId Device::addOrientationObserver(std::function<void(int)> observer)
{
    ObserverId const id = ++m_lastObserver;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void Device::removeOrientationObserver(ObserverId id)
{
    m_observers.erase(id);
}

void Device::notify(int orientation)
{
    // An observer may remove itself or another one while it is told.
    std::vector<ObserverId> ids;
    for (auto const& entry : m_observers)
        ids.push_back(entry.first);
    // Ids are looked up afresh each time, so an observer removed during the round is skipped and
    // one added during it is not called.
    for (ObserverId id : ids)
    {
        auto const found = m_observers.find(id);
        if (found == m_observers.end())
            continue;
        // A copy, so that an observer removing itself does not destroy the function while it runs.
        std::function<void(int)> const observer = found->second;
        observer(orientation);
    }
}
} // namespace host
