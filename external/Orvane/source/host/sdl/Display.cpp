#include <host/Display.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <SDL.h>
#include <atomic>

namespace host
{
namespace
{
std::atomic<bool> s_open(false);
} // namespace

Display* Display::open()
{
    ORV_ASSERT(!s_open);
    // The windowed GL context is EGL on an X11 window; a Wayland session reaches it through XWayland.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Touches are reported as touches, and mouse presses as one touch of their own.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        lang::Debug::printf("No display: %s\n", SDL_GetError());
        return nullptr;
    }
    char const* driver = SDL_GetCurrentVideoDriver();
    s_open = true;
    return new Display(driver ? driver : "");
}

Display::Display(std::string const& driver) : m_driver(driver)
{
}

bool Display::usableSize(int& width, int& height) const
{
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
        return false;
    width = bounds.w;
    height = bounds.h;
    return true;
}

Display::~Display()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    s_open = false;
}
} // namespace host
