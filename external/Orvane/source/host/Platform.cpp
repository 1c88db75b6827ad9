/*
 * Builds the host's services around one shared run loop and holds the platform that the rest of
 * the program reaches through current(). The web engine alone is made on demand. install() has to
 * come before current(), which asserts that a platform is there.
 */
#include <host/Platform.h>
#include "detail/StateFile.h"
#include "webkit/WebKitEngine.h"
#include <host/HeadlessWebEngine.h>
#include <lang/Assert.h>

namespace host
{
namespace
{
lang::Ptr<Platform>& installed()
{
    static lang::Ptr<Platform> platform;
    return platform;
}
} // namespace

// Members are initialised in the order of their declaration, so m_runLoop has to be declared ahead
// of the services that are handed it here.
Platform::Platform(Settings const& settings, Clock* clock)
    : m_settings(settings), m_runLoop(new RunLoop(clock)), m_device(new Device(settings, m_runLoop)),
      m_mainScreen(new Screen(settings.screenWidth, settings.screenHeight, settings.screenScale)),
      m_userDefaults(new UserDefaults(settings.stateFolder + "/user-defaults")), m_alerts(new Alerts(*m_runLoop)),
      m_launcher(new Launcher(*m_runLoop, settings)), m_moviePlayer(new MoviePlayer(*m_runLoop, settings.movieMicros)),
      m_notifications(new Notifications(*m_runLoop)),
      m_location(new Location(*m_runLoop, settings.locationServicesEnabled)), m_gameCenter(new GameCenter(*m_runLoop)),
      m_accelerometer(new Accelerometer(*m_runLoop)), m_audioSession(new AudioSession(*m_runLoop)),
      m_store(new Store(*m_runLoop, settings.stateFolder + "/store-ledger", settings.storeCatalogue, settings.storeProducts))
{
}

Platform::~Platform()
{
}

std::string Platform::documentsDirectory() const
{
    detail::makeFolders(m_settings.documentsFolder);
    return m_settings.documentsFolder;
}

WebEngine& Platform::webEngine()
{
    // WebKit is tried only with a display, and the headless engine steps in when that yields
    // nothing. The first choice stays: a display set later does not replace a headless engine.
    if (!m_webEngine && m_display)
        m_webEngine = WebKitEngine::create(*m_runLoop);
    if (!m_webEngine)
        m_webEngine = new HeadlessWebEngine(*m_runLoop);
    return *m_webEngine;
}

Platform& Platform::current()
{
    Platform* platform = installed();
    ORV_ASSERT(platform);
    return *platform;
}

bool Platform::isInstalled()
{
    return installed() != nullptr;
}

void Platform::install(Platform* platform)
{
    installed() = platform;
}
} // namespace host
