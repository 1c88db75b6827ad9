#ifndef FRAMEWORK_IOSOSINTERFACE_H
#define FRAMEWORK_IOSOSINTERFACE_H

#include <framework/OSInterface.h>
#include <gr/Context.h>
#include <string>

namespace framework
{
/**
 * The OS interface the shell hands to the game, over the application delegate. It reaches the
 * platform (screen, system version, idle timer) through the installed host::Platform.
 */
class IOSOSInterface : public OSInterface
{
public:
    /** What the OS interface needs of the application delegate, which implements it. */
    class Controller
    {
    public:
        /** The render context, null until the delegate has made it. */
        virtual gr::Context* renderContext() const = 0;
        /** The application is active and not terminating, so the frame loop may run. */
        virtual bool isUpdateAllowed() const = 0;
        /** The delegate's own start and stop of the frame loop. */
        virtual void startUpdate() = 0;
        virtual void stopUpdate() = 0;

    protected:
        // The delegate owns the OS interface, never the other way round.
        ~Controller() {}
    };

    /** controller is borrowed and must outlive the OS interface. */
    explicit IOSOSInterface(Controller* controller);

    void loadShaders(std::string const& path, bool) override;
    /** Empty: App::path starts at the bundle root. */
    std::string getDefaultDataPath() override;
    /** Resets the render context, when there is one, then tells the App, when there is one. */
    void setResolution(int width, int height) override;
    /**
     * Stores the orientation. When the render context exists and is not already in it: sets it
     * on the context and resets the context to the screen's pixel size (resolutionChanged).
     * Then orientationChanged, when an App exists.
     */
    void setOrientation(gr::Context::OrientationType orientation) override;
    void allowSleep(bool allow) override;
    bool isSilentProfile() override;
    /** Ends a stop by the game; restarts the loop only while the delegate allows updates. */
    void startUpdate() override;
    /** Stops the loop and marks it stopped by the game. */
    void stopUpdate() override;
    void setFullscreen(bool) override;
    bool isFullscreen() const override;
    bool captureMouse(bool) override;
    bool isMouseCaptured() const override;
    bool setMousePosition(int x, int y) override;
    void setCursor(std::string const& name) override;

    /** While set, activation changes leave the frame loop to the game. */
    bool updateStoppedByGame() const { return m_updateStoppedByGame; }
    /** The last orientation given to setOrientation. */
    gr::Context::OrientationType orientation() const { return m_orientation; }

private:
    Controller* m_controller;
    gr::Context::OrientationType m_orientation;
    std::string m_defaultDataPath;
    bool m_updateStoppedByGame;
};
} // namespace framework

#endif
