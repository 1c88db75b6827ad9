/*
 * Owns one SDL window, created hidden until show is called, and exposes its X11 handles for EGL.
 * On a video driver other than X11 the handles come back as null and 0.
 */
#include "NativeWindow.h"
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <SDL.h>
#include <SDL_syswm.h>

namespace host
{
namespace
{
bool x11Info(SDL_Window* window, SDL_SysWMinfo& info)
{
    // SDL reads the version from the struct to know its layout, so it must be set before the
    // query.
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
} // namespace

Window::Impl::Impl(int width, int height)
    : m_window(SDL_CreateWindow("Orvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_HIDDEN))
{
    // Throwing here skips the destructor, so SDL_DestroyWindow is not called with null.
    if (!m_window)
        lang::throwError(lang::Exception(lang::Format("Cannot open a window: {0}", SDL_GetError())));
}

Window::Impl::~Impl()
{
    SDL_DestroyWindow(m_window);
}

void Window::Impl::show()
{
    SDL_ShowWindow(m_window);
}

void Window::Impl::resize(int width, int height)
{
    SDL_SetWindowSize(m_window, width, height);
}

void* Window::Impl::x11Display() const
{
    SDL_SysWMinfo info;
    return x11Info(m_window, info) ? static_cast<void*>(info.info.x11.display) : nullptr;
}

unsigned long Window::Impl::x11Window() const
{
    SDL_SysWMinfo info;
    return x11Info(m_window, info) ? static_cast<unsigned long>(info.info.x11.window) : 0;
}
} // namespace host
