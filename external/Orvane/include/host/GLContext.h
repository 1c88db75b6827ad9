#ifndef HOST_GLCONTEXT_H
#define HOST_GLCONTEXT_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <functional>
#include <vector>

namespace host
{
class Window;

namespace detail
{
class HeadlessGLContext;
}

/**
 * GL name of the screen framebuffer: written each time a GLContext builds it, 0 while none
 * exists. The GL backends bind it when drawing returns to the screen.
 */
extern unsigned int EAGLBackbufferFrameBuffer;

/**
 * The OpenGL ES context the engine draws with, current on the main thread, and the screen it
 * draws into: a framebuffer object with a colour renderbuffer and an optional 16-bit depth
 * renderbuffer. The GL calls here are fetched at run time for the context's API, so this
 * library links neither GLES library and a process may use either backend.
 */
class GLContext : public lang::Object
{
public:
    /** The client API; the values are those of the renderer list. */
    enum Api
    {
        API_GLES1 = 0,
        API_GLES2 = 1,
    };

    enum ColourFormat
    {
        COLOUR_RGB565,
        COLOUR_RGBA8,
    };

    /**
     * A headless context (EGL on Mesa's surfaceless platform, else a pbuffer on the default
     * display), made current. Returns null, after logging why, when no context of this API can
     * be created or made current, so the caller can try the next renderer. The screen
     * framebuffer exists from the first resize on.
     */
    static GLContext* create(Api api, ColourFormat colour, bool depth);

    /**
     * A context that draws on the window: EGL on its X11 window, whose own framebuffer is the
     * screen (its name, 0, is published) and whose back buffer present() shows. A headless
     * window gets a headless context. Null, after logging why, as create().
     */
    static GLContext* create(Api api, ColourFormat colour, bool depth, Window& window);

    ~GLContext() override;

    /**
     * Makes the context current, deletes the screen framebuffer and builds it again at width by
     * height pixels, leaves it bound and publishes its name. Returns false, after logging
     * "failed to make complete framebuffer object!\n", when it is incomplete.
     * @exception lang::Exception when EGL cannot make the context current.
     */
    bool resize(int width, int height);

    /** Makes the context current; false, after logging why, when EGL refuses. */
    bool makeCurrent();
    /** Deletes the screen framebuffer (nothing on a window) and withdraws its name. */
    void destroyFramebuffer();

    /**
     * Ends a frame. The present hook runs first, while the frame is still in the screen
     * framebuffer, so it can read it back; then a window shows it (headless nothing is shown).
     * @exception lang::Exception when the window cannot show it.
     */
    void present();
    void setPresentHook(std::function<void()> hook);

    /**
     * The screen's pixels, 4 bytes R, G, B, A each, first row = top of the screen. The
     * framebuffer binding and pack alignment are left as they were.
     * @exception lang::Exception when the screen framebuffer is incomplete or GL fails.
     */
    std::vector<uint8_t> readPixels() const;

    Api api() const;
    ColourFormat colourFormat() const;
    bool hasDepth() const;
    /** Draws on a window rather than headless. */
    bool isWindowed() const;
    /** The screen framebuffer's GL name; 0 before the first resize. */
    unsigned int framebuffer() const;
    /** The size of the colour renderbuffer as the GL reports it. */
    int width() const;
    int height() const;

    class Impl;

private:
    lang::Ptr<Impl> m_impl;

    explicit GLContext(Impl* impl);
    friend class detail::HeadlessGLContext;
};
} // namespace host

#endif
