/*
 * Carries the game's requests to the platform: starting and stopping updates go to the controller,
 * size and orientation to the render context, and sleep to the device. Where an App exists, its
 * hooks are called after a change. m_updateStoppedByGame remembers that the game stopped updates
 * itself, so that activation does not restart them. The mouse, cursor and fullscreen calls do
 * nothing or give fixed answers.
 */
#include <framework/IOSOSInterface.h>
#include <framework/App.h>
#include <host/Platform.h>
#include <lang/Assert.h>

namespace framework
{
namespace
{
struct ScreenPixels
{
    float width;
    float height;
};

// The main screen's portrait size; points are pixels before system version 4.
ScreenPixels screenPixels()
{
    ScreenPixels size = {0, 0};
    // Without a platform there is no screen to ask, and the size stays 0 by 0.
    if (!host::Platform::isInstalled())
        return size;
    host::Platform const& platform = host::Platform::current();
    host::Screen const& screen = platform.mainScreen();
    size.width = screen.width();
    size.height = screen.height();
    if (platform.device().systemVersionNumber() >= 4.0)
    {
        size.width *= screen.scale();
        size.height *= screen.scale();
    }
    return size;
}
} // namespace

IOSOSInterface::IOSOSInterface(Controller* controller)
    : m_controller(controller), m_orientation(gr::Context::ORIENTATION_PORTRAIT), m_updateStoppedByGame(false)
{
    ORV_ASSERT(m_controller);
}

void IOSOSInterface::loadShaders(std::string const&, bool)
{
}

std::string IOSOSInterface::getDefaultDataPath()
{
    return m_defaultDataPath;
}

void IOSOSInterface::setResolution(int width, int height)
{
    if (gr::Context* context = m_controller->renderContext())
        context->reset(width, height);
    if (App::initialized())
        App::get()->resolutionChanged();
}

void IOSOSInterface::setOrientation(gr::Context::OrientationType orientation)
{
    // Stored even when there is no context yet to turn.
    m_orientation = orientation;
    // Orientation notifications start before the render context is made.
    if (gr::Context* context = m_controller->renderContext())
    {
        // An unchanged orientation ends here, so neither of the App's hooks is called.
        if (context->orientation() == orientation)
            return;
        context->setOrientation(orientation);
        // The size passed on is the portrait one whichever way the screen is turned. The App hears
        // of the resolution first, then of the orientation.
        ScreenPixels const size = screenPixels();
        setResolution(static_cast<int>(size.width), static_cast<int>(size.height));
    }
    if (App::initialized())
        App::get()->orientationChanged();
}

void IOSOSInterface::allowSleep(bool allow)
{
    host::Platform::current().device().setIdleTimerDisabled(!allow);
}

bool IOSOSInterface::isSilentProfile()
{
    return false;
}

void IOSOSInterface::startUpdate()
{
    // Cleared even if updates are not allowed at the moment, so that the next activation starts
    // them.
    m_updateStoppedByGame = false;
    if (m_controller->isUpdateAllowed())
        m_controller->startUpdate();
}

void IOSOSInterface::stopUpdate()
{
    m_updateStoppedByGame = true;
    m_controller->stopUpdate();
}

void IOSOSInterface::setFullscreen(bool)
{
}

bool IOSOSInterface::isFullscreen() const
{
    return true;
}

bool IOSOSInterface::captureMouse(bool)
{
    return true;
}

bool IOSOSInterface::isMouseCaptured() const
{
    return false;
}

bool IOSOSInterface::setMousePosition(int, int)
{
    return false;
}

void IOSOSInterface::setCursor(std::string const&)
{
}
} // namespace framework
