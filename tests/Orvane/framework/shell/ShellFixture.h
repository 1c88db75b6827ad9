#ifndef TESTS_FRAMEWORK_SHELL_SHELLFIXTURE_H
#define TESTS_FRAMEWORK_SHELL_SHELLFIXTURE_H

#include <framework/App.h>
#include <framework/AppController.h>
#include <framework/RendererFactory.h>
#include <gr/FakeContext.h>
#include <host/Application.h>
#include <host/Platform.h>
#include <host/VirtualClock.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

/** The game's two hooks, as each test wants them; reset by the fixture. */
struct ShellHooks
{
    std::function<void(framework::App::Configuration&, framework::OSInterface&)> configure;
    std::function<framework::App*(framework::OSInterface*, gr::Context*)> init;
};
extern ShellHooks g_hooks;

/** An App that writes what the shell does to it into a shared log. */
class ShellApp : public framework::App
{
public:
    ShellApp(framework::OSInterface* os, std::vector<std::string>& log) : App(os), m_log(log) {}
    ~ShellApp() override { m_log.push_back("App deleted"); }

    std::vector<float> steps;
    std::function<void(float, gr::Context*)> onUpdate;
    std::vector<std::string> urls;

    void update(float dt, gr::Context* context, int n) override;
    void keyDown(KeyType key) override;
    void keyUp(KeyType key) override;
    void mouseMove(int x, int y) override { m_log.push_back("mouseMove " + std::to_string(x) + "," + std::to_string(y)); }
    void orientationChanged() override { m_log.push_back("orientationChanged"); }
    void resolutionChanged() override { m_log.push_back("resolutionChanged"); }
    void activate(bool active) override
    {
        m_log.push_back(std::string("activate ") + (active ? "true" : "false"));
        App::activate(active);
    }
    bool activateAudio(bool active) override
    {
        m_log.push_back(std::string("activateAudio ") + (active ? "true" : "false"));
        return true;
    }
    void loadFromUrl(std::string const& url) override
    {
        m_log.push_back("loadFromUrl " + url);
        urls.push_back(url);
    }

private:
    std::vector<std::string>& m_log;
};

/** The render context a backend would make: it calls the shell's present callback when it presents. */
class ShellContext : public testsupport::FakeContext
{
public:
    ShellContext(int width, int height, OrientationType orientation, PlatformType platform,
                 framework::RendererFactory::PresentFunction present, std::vector<std::string>& log)
        : FakeContext(width, height, orientation, platform), m_present(present), m_log(log)
    {
    }
    ~ShellContext() override { m_log.push_back("context deleted"); }

    void present() override
    {
        FakeContext::present();
        if (m_present)
            m_present();
    }
    void reset(int width, int height) override
    {
        m_log.push_back("reset " + std::to_string(width) + "x" + std::to_string(height));
        FakeContext::reset(width, height);
    }

private:
    framework::RendererFactory::PresentFunction m_present;
    std::vector<std::string>& m_log;
};

/**
 * A platform on a virtual clock with temporary folders, the application and its delegate over
 * real headless GL contexts and recording render contexts. launch() runs the launch and the
 * activation as the platform delivers them.
 */
class ShellFixture : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    host::Settings m_settings;
    lang::Ptr<host::VirtualClock> m_clock = new host::VirtualClock(1000000);
    lang::Ptr<host::Platform> m_platform;
    std::vector<std::string> m_log;
    framework::RendererFactory m_factory;
    /** APIs whose GL context cannot be made. */
    std::set<host::GLContext::Api> m_failingApis;
    std::vector<std::string> m_glRequests;
    std::unique_ptr<framework::AppController> m_controller;
    lang::Ptr<host::Application> m_application;
    ShellApp* m_app = nullptr;
    ShellContext* m_context = nullptr;
    /** The arguments the render context was made with. */
    int m_contextWidth = 0;
    int m_contextHeight = 0;
    int m_contextOrientation = -1;

    ShellFixture();
    ~ShellFixture() override;

    /** Installs the platform from m_settings and makes the delegate and application. */
    void start();
    /** start(), then the launch and the activation with their layout pass. */
    void launch();
    host::RunLoop& loop() { return m_platform->runLoop(); }
    /** Runs what is due now, pass after pass, until nothing more is. */
    void settle();
    /** The log from the first entry equal to from, or all of it. */
    std::vector<std::string> logFrom(std::string const& from) const;
};

#endif
