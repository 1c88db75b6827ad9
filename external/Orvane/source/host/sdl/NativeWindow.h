#ifndef HOST_SDL_NATIVEWINDOW_H
#define HOST_SDL_NATIVEWINDOW_H

#include <host/Window.h>

struct SDL_Window;

namespace host
{
/** The SDL window behind a windowed host::Window: no GL of SDL's own, EGL draws on it. */
class Window::Impl : public lang::Object
{
public:
    /** @exception lang::Exception when SDL cannot make the window. */
    Impl(int width, int height);
    ~Impl() override;

    void show();
    void resize(int width, int height);
    void* x11Display() const;
    unsigned long x11Window() const;

private:
    SDL_Window* m_window;
};
} // namespace host

#endif
