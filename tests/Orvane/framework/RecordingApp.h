/*
 * Provides two test doubles for the framework tests: an App that records which hooks were called,
 * and an OS interface with fixed answers. A test builds the FakeOS first, hands it to the
 * RecordingApp with a log, and then compares the log with the expected order of calls.
 */
#ifndef TESTS_FRAMEWORK_RECORDINGAPP_H
#define TESTS_FRAMEWORK_RECORDINGAPP_H

#include <framework/App.h>
#include <framework/OSInterface.h>
#include <string>
#include <vector>

/** An App whose hooks write their names to a shared log, so their order can be checked. */
class RecordingApp : public framework::App
{
public:
    /* The log and the optional flag belong to the caller and must outlive the App, since the
       destructor still writes to the flag. */
    RecordingApp(framework::OSInterface* os, std::vector<std::string>& log, bool* destroyed = nullptr)
        : App(os), m_log(log), m_destroyed(destroyed)
    {
    }
    ~RecordingApp() override
    {
        /* Tells a test that deletion through the App base class reached the derived destructor. */
        if (m_destroyed)
            *m_destroyed = true;
    }

    void update(float, gr::Context*, int) override { m_log.push_back("update"); }
    void keyDown(KeyType key) override { m_log.push_back(std::string("keyDown ") + toString(key)); }
    void keyUp(KeyType key) override { m_log.push_back(std::string("keyUp ") + toString(key)); }
    void orientationChanged() override { m_log.push_back("orientationChanged"); }
    void resolutionChanged() override { m_log.push_back("resolutionChanged"); }

private:
    std::vector<std::string>& m_log;
    bool* m_destroyed;
};

/** An OS interface that only answers its default data path. */
class FakeOS : public framework::OSInterface
{
public:
    /* Tests may change it at any time; the next getDefaultDataPath() returns a copy of the new
       value. */
    std::string defaultDataPath;

    void loadShaders(std::string const&, bool) override {}
    std::string getDefaultDataPath() override { return defaultDataPath; }
    void setResolution(int, int) override {}
    void setOrientation(gr::Context::OrientationType) override {}
    void allowSleep(bool) override {}
    bool isSilentProfile() override { return false; }
    void startUpdate() override {}
    void stopUpdate() override {}
    void setFullscreen(bool) override {}
    bool isFullscreen() const override { return true; }
    bool captureMouse(bool) override { return true; }
    bool isMouseCaptured() const override { return false; }
    bool setMousePosition(int, int) override { return false; }
    void setCursor(std::string const&) override {}
};

#endif
