#ifndef HOST_PLATFORM_H
#define HOST_PLATFORM_H

#include <host/Accelerometer.h>
#include <host/Alerts.h>
#include <host/AudioSession.h>
#include <host/Clock.h>
#include <host/Device.h>
#include <host/Display.h>
#include <host/GameCenter.h>
#include <host/Launcher.h>
#include <host/Location.h>
#include <host/MoviePlayer.h>
#include <host/Notifications.h>
#include <host/RunLoop.h>
#include <host/Screen.h>
#include <host/Settings.h>
#include <host/Store.h>
#include <host/UserDefaults.h>
#include <host/WebEngine.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace host
{
/**
 * The shared platform objects of the process (the phone's main run loop, device, main screen,
 * user defaults, alerts, launcher, movie player, notifications, location, game service,
 * accelerometer, audio session, store and web engine, and the desktop's display when there is one),
 * made from one set of settings and one clock. The shell installs one at launch; tests install
 * their own with temporary folders and a virtual clock. The platform services reach it through
 * current(), as the phone's services reach their shared objects.
 */
class Platform : public lang::Object
{
public:
    Platform(Settings const& settings, Clock* clock);
    ~Platform() override;

    /** The installed platform; none installed is a fatal assertion. */
    static Platform& current();
    static bool isInstalled();
    /** Makes the platform current; null uninstalls. */
    static void install(Platform* platform);

    Settings const& settings() const { return m_settings; }
    /** The application's Documents folder, made when missing. @exception lang::Exception when it cannot be made. */
    std::string documentsDirectory() const;
    /** The application bundle's folder. */
    std::string const& bundlePath() const { return m_settings.bundleFolder; }
    RunLoop& runLoop() const { return *m_runLoop; }
    Device& device() const { return *m_device; }
    Screen& mainScreen() const { return *m_mainScreen; }
    UserDefaults& userDefaults() const { return *m_userDefaults; }
    Alerts& alerts() const { return *m_alerts; }
    Launcher& launcher() const { return *m_launcher; }
    MoviePlayer& moviePlayer() const { return *m_moviePlayer; }
    Notifications& notifications() const { return *m_notifications; }
    Location& location() const { return *m_location; }
    GameCenter& gameCenter() const { return *m_gameCenter; }
    Accelerometer& accelerometer() const { return *m_accelerometer; }
    AudioSession& audioSession() const { return *m_audioSession; }
    /** The store and its payment queue, with the ledger "store-ledger" in the state folder. */
    Store& store() const { return *m_store; }
    /** The display windows open on; null (the default) runs headless. */
    Display* display() const { return m_display; }
    void setDisplay(Display* display) { m_display = display; }
    /**
     * The web engine, made on first use: WebKitGTK when a display is set and GTK can open it,
     * else the headless engine.
     */
    WebEngine& webEngine();
    /** Replaces the engine before pages are made, as tests do. */
    void setWebEngine(WebEngine* engine) { m_webEngine = engine; }

private:
    Settings m_settings;
    lang::Ptr<RunLoop> m_runLoop;
    lang::Ptr<Device> m_device;
    lang::Ptr<Screen> m_mainScreen;
    lang::Ptr<UserDefaults> m_userDefaults;
    lang::Ptr<Alerts> m_alerts;
    lang::Ptr<Launcher> m_launcher;
    lang::Ptr<MoviePlayer> m_moviePlayer;
    lang::Ptr<Notifications> m_notifications;
    lang::Ptr<Location> m_location;
    lang::Ptr<GameCenter> m_gameCenter;
    lang::Ptr<Accelerometer> m_accelerometer;
    lang::Ptr<AudioSession> m_audioSession;
    lang::Ptr<Store> m_store;
    lang::Ptr<Display> m_display;
    lang::Ptr<WebEngine> m_webEngine;
};
} // namespace host

#endif
