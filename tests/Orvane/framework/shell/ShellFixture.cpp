/*
 * Provides the configure() and init() functions of the game and builds the virtual platform,
 * delegate and application around them. Both functions pass on to g_hooks, which the fixture's
 * constructor fills and its destructor empties, so a test changes the game's behaviour by setting
 * a hook before start(). The factory functions keep what they were asked for, and the App and the
 * render context write to the same m_log, which gives tests one order of events across both.
 */
#include "ShellFixture.h"
#include <framework/AppActivationListeners.h>
#include <pf/LocalNotificationsImpl.h>
#include <algorithm>
#include <sys/stat.h>

ShellHooks g_hooks;

namespace framework
{
void configure(App::Configuration& config, OSInterface& os)
{
    if (g_hooks.configure)
        g_hooks.configure(config, os);
}

App* init(OSInterface* os, gr::Context* context)
{
    return g_hooks.init ? g_hooks.init(os, context) : nullptr;
}
} // namespace framework

void ShellApp::update(float dt, gr::Context* context, int n)
{
    m_log.push_back("update " + std::to_string(n));
    steps.push_back(dt);
    if (onUpdate)
        onUpdate(dt, context);
}

void ShellApp::keyDown(KeyType key)
{
    // The hook comes before the state changes.
    m_log.push_back(std::string("keyDown ") + toString(key) + (isKeyDown(key) ? " (down)" : " (up)"));
}

void ShellApp::keyUp(KeyType key)
{
    // A normal release therefore logs "(down)": as in keyDown(), the key's state has not changed
    // yet while the hook runs.
    m_log.push_back(std::string("keyUp ") + toString(key) + (isKeyDown(key) ? " (down)" : " (up)"));
}

ShellFixture::ShellFixture()
{
    m_settings.stateFolder = m_dir.file("state");
    m_settings.documentsFolder = m_dir.file("Documents");
    // A bundle as installed: the folder that holds the data folder.
    m_settings.bundleFolder = m_dir.file("bundle");
    ::mkdir(m_settings.bundleFolder.c_str(), 0755);
    ::mkdir((m_settings.bundleFolder + "/data_iphone").c_str(), 0755);
    m_factory.createGLContext = [this](host::GLContext::Api api, host::GLContext::ColourFormat colour, bool depth,
                                       host::Window* window) -> host::GLContext* {
        // Noted before the failure check, so refused requests are in the list too. GLES2 in RGBA8
        // with depth reads "gles2 rgba8 depth".
        m_glRequests.push_back(std::string(api == host::GLContext::API_GLES2 ? "gles2" : "gles1") +
                               (colour == host::GLContext::COLOUR_RGBA8 ? " rgba8" : " rgb565") + (depth ? " depth" : ""));
        if (m_failingApis.count(api))
            return nullptr;
        return host::GLContext::create(api, colour, depth, *window);
    };
    for (int type = 0; type < 2; ++type)
    {
        // type is both the slot and the PlatformType of the context made there, so it is captured
        // by value: each slot keeps its own number.
        m_factory.createContext[type] = [this, type](int width, int height, gr::Context::OrientationType orientation,
                                                     framework::RendererFactory::PresentFunction present) {
            m_log.push_back("context " + std::to_string(type));
            m_contextWidth = width;
            m_contextHeight = height;
            m_contextOrientation = orientation;
            m_context = new ShellContext(width, height, orientation, static_cast<gr::Context::PlatformType>(type), present, m_log);
            return m_context;
        };
    }
    g_hooks.configure = [](framework::App::Configuration& config, framework::OSInterface&) {
        config.renderer = {gr::Context::PLATFORM_GLES2, gr::Context::PLATFORM_GLES1};
    };
    g_hooks.init = [this](framework::OSInterface* os, gr::Context*) {
        m_log.push_back("init");
        m_app = new ShellApp(os, m_log);
        return m_app;
    };
}

ShellFixture::~ShellFixture()
{
    // App and context hold a reference to m_log and write to it when deleted, so the application
    // and its delegate are taken down first, while the log, the hooks and the platform are still
    // there.
    m_application = nullptr;
    m_controller.reset();
    host::Platform::install(nullptr);
    g_hooks = ShellHooks();
    // These lists are static, so listeners left in them would carry over into the next test.
    framework::AppActivationListeners::s_listeners.clear();
    pf::LocalNotificationsImpl::sm_listeners.clear();
}

void ShellFixture::start()
{
    // m_settings must be complete by now. The platform is installed before the delegate is made,
    // and the application comes last because it takes both.
    m_platform = new host::Platform(m_settings, m_clock);
    host::Platform::install(m_platform);
    m_controller.reset(new framework::AppController(m_factory));
    m_application = new host::Application(*m_platform, *m_controller);
}

void ShellFixture::launch()
{
    start();
    m_application->launch(host::LaunchOptions());
    settle();
}

void ShellFixture::settle()
{
    // A pass may queue more work that is due at once, hence the loop. It ends on the first pass
    // that runs nothing, so work that keeps queueing itself as due would hold it here.
    while (loop().runOnce() > 0)
    {
    }
}

std::vector<std::string> ShellFixture::logFrom(std::string const& from) const
{
    // The first match counts: in a log of "init", "update 1", "init", asking for "init" gives all
    // three entries.
    auto const at = std::find(m_log.begin(), m_log.end(), from);
    return std::vector<std::string>(at == m_log.end() ? m_log.begin() : at, m_log.end());
}
