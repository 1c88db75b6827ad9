#ifndef FRAMEWORK_OSINTERFACE_H
#define FRAMEWORK_OSINTERFACE_H

#include <gr/Context.h>
#include <string>

namespace framework
{
/** The services the shell offers the game. The shell owns the one instance. */
class OSInterface
{
public:
    virtual ~OSInterface() {}

    virtual void loadShaders(std::string const& path, bool) = 0;
    /** The folder that App::path puts before the App's data path. */
    virtual std::string getDefaultDataPath() = 0;
    /** Resets the render context to the size in pixels and tells the App. */
    virtual void setResolution(int width, int height) = 0;
    virtual void setOrientation(gr::Context::OrientationType orientation) = 0;
    /** false keeps the device awake. */
    virtual void allowSleep(bool allow) = 0;
    virtual bool isSilentProfile() = 0;
    /** Restart and stop the frame loop on the game's behalf. */
    virtual void startUpdate() = 0;
    virtual void stopUpdate() = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    virtual bool isFullscreen() const = 0;
    virtual bool captureMouse(bool capture) = 0;
    virtual bool isMouseCaptured() const = 0;
    virtual bool setMousePosition(int x, int y) = 0;
    virtual void setCursor(std::string const& name) = 0;
};
} // namespace framework

#endif
