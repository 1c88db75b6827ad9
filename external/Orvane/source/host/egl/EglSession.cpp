/*
 * Opens an OpenGL ES context through EGL, headless or on an X11 window, and makes it current. Both
 * constructors go through display, config and context, then a surface where one is needed, and end
 * in makeCurrent(). Each handle is stored in its member as soon as it is made, so that release()
 * can tell from the members what to destroy. The constructors call release() themselves on
 * failure, because C++ runs no destructor for an object whose constructor threw.
 */
#include "EglSession.h"
#include <host/ExtensionList.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <EGL/eglext.h>
#include <string>

namespace host
{
namespace egl
{
namespace
{
[[noreturn]] void eglFailed(char const* call)
{
    // eglGetError() tells about the latest EGL call on this thread, so no other EGL call may come
    // between the failed one and this.
    lang::throwError(lang::Exception(lang::Format("{0} failed with EGL error 0x{1,x}", call, eglGetError())));
}

// The display stays initialised for the life of the process: EGL hands out one handle per
// native display, and eglTerminate would end every context on it and unload the driver
// (whose caches then show up as leaks). Initialising it again is a no-op.
bool initialize(EGLDisplay display)
{
    return display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr);
}

// where: "" headless, " on a window" for a window's config.
EGLConfig chooseConfig(EGLDisplay display, EGLint const* attributes, GLContext::Api api, char const* where)
{
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count))
        eglFailed("eglChooseConfig");
    // Finding no match is not an error to eglChooseConfig(): it succeeds with a count of 0, which
    // needs its own check.
    if (count < 1)
        lang::throwError(lang::Exception(
            lang::Format("No EGL config renders OpenGL ES {0}{1}", api == GLContext::API_GLES2 ? "2.0" : "1.1", where)));
    return config;
}
} // namespace

EglSession::EglSession(GLContext::Api api, detail::HeadlessGLContext::Display display)
    : m_display(EGL_NO_DISPLAY), m_context(EGL_NO_CONTEXT), m_surface(EGL_NO_SURFACE), m_surfaceless(false),
      m_onWindow(false)
{
    try
    {
        openDisplay(display);
        createContext(api);
        makeCurrent();
    }
    catch (...)
    {
        release();
        throw;
    }
}

EglSession::EglSession(GLContext::Api api, GLContext::ColourFormat colour, bool depth, void* x11Display,
                       unsigned long x11Window)
    : m_display(EGL_NO_DISPLAY), m_context(EGL_NO_CONTEXT), m_surface(EGL_NO_SURFACE), m_surfaceless(false),
      m_onWindow(true)
{
    try
    {
        if (!x11Display || x11Window == 0)
            lang::throwError(lang::Exception(lang::Format("The window has no X11 surface")));
        // Asked without a display, EGL lists the extensions of the client library, so support for
        // X11 is known before a display is opened.
        char const* const clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!hasExtension(clientExtensions, "EGL_KHR_platform_x11") && !hasExtension(clientExtensions, "EGL_EXT_platform_x11"))
            lang::throwError(lang::Exception(lang::Format("EGL cannot draw on X11 windows")));
        EGLDisplay const display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, x11Display, nullptr);
        if (!initialize(display))
            eglFailed("eglInitialize");
        // Set only after initialising succeeded, because release() takes a set display as the sign
        // that there is something to clean up.
        m_display = display;
        EGLConfig const config = chooseWindowConfig(api, colour, depth);
        createContextOn(config, api);
        EGLAttrib const* const noAttributes = nullptr;
        // For X11 this call takes a pointer to the window's id, not the id itself as
        // eglCreateWindowSurface() does.
        m_surface = eglCreatePlatformWindowSurface(m_display, config, &x11Window, noAttributes);
        if (m_surface == EGL_NO_SURFACE)
            eglFailed("eglCreatePlatformWindowSurface");
        // Has to come before eglSwapInterval(), which acts on the surface bound to the current
        // context.
        makeCurrent();
        // The display link paces the frames; a swap must not wait for the monitor as well.
        eglSwapInterval(m_display, 0);
    }
    catch (...)
    {
        release();
        throw;
    }
}

EGLConfig EglSession::chooseWindowConfig(GLContext::Api api, GLContext::ColourFormat colour, bool depth)
{
    bool const gles2 = api == GLContext::API_GLES2;
    bool const rgba8 = colour == GLContext::COLOUR_RGBA8;
    // EGL treats these sizes as minimums, so the config may have more bits than asked for.
    // COLOUR_RGBA8 asks for 8 bits each of red, green and blue, other formats for 5, 6 and 5; a
    // depth of 0 demands no depth buffer.
    EGLint const attributes[] = {
        EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
        EGL_RENDERABLE_TYPE, gles2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT,
        EGL_RED_SIZE, rgba8 ? 8 : 5,
        EGL_GREEN_SIZE, rgba8 ? 8 : 6,
        EGL_BLUE_SIZE, rgba8 ? 8 : 5,
        EGL_DEPTH_SIZE, depth ? 16 : 0,
        EGL_NONE,
    };
    return chooseConfig(m_display, attributes, api, " on a window");
}

void EglSession::createContextOn(EGLConfig config, GLContext::Api api)
{
    // eglCreateContext() makes a context for the API bound on this thread, so OpenGL ES must be
    // bound first.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        eglFailed("eglBindAPI");
    EGLint const contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, api == GLContext::API_GLES2 ? 2 : 1, EGL_NONE};
    // EGL_NO_CONTEXT here means that the new context shares no textures or other objects with
    // another one.
    m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttributes);
    if (m_context == EGL_NO_CONTEXT)
        eglFailed("eglCreateContext");
}

void EglSession::swapBuffers()
{
    if (!eglSwapBuffers(m_display, m_surface))
        eglFailed("eglSwapBuffers");
}

EglSession::~EglSession()
{
    release();
}

void EglSession::openDisplay(detail::HeadlessGLContext::Display display)
{
    char const* const clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (display == detail::HeadlessGLContext::DISPLAY_SURFACELESS_FIRST &&
        hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        EGLDisplay const surfaceless = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (initialize(surfaceless))
        {
            m_display = surfaceless;
            m_surfaceless = true;
        }
    }
    // A surfaceless display that is not offered or does not start is no error: m_display is then
    // still unset and the default display is tried. Only a failure of that one throws.
    if (m_display == EGL_NO_DISPLAY)
    {
        EGLDisplay const fallback = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (!initialize(fallback))
            eglFailed("eglInitialize");
        m_display = fallback;
    }
    // The GL entry points, core ones included, are fetched through eglGetProcAddress.
    if (!hasExtension(clientExtensions, "EGL_KHR_client_get_all_proc_addresses") &&
        !hasExtension(eglQueryString(m_display, EGL_EXTENSIONS), "EGL_KHR_get_all_proc_addresses"))
        lang::throwError(lang::Exception(lang::Format("EGL cannot look up core GL functions")));
}

void EglSession::createContext(GLContext::Api api)
{
    // The pbuffer bit is asked for even on a surfaceless display, since the context may still turn
    // out to need the small surface below.
    EGLint const configAttributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, api == GLContext::API_GLES2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES_BIT,
        EGL_NONE,
    };
    EGLConfig const config = chooseConfig(m_display, configAttributes, api, "");
    createContextOn(config, api);

    // Without EGL_KHR_surfaceless_context a context cannot be made current on its own, so a
    // pbuffer of 1 by 1 pixel gives it a surface. Otherwise m_surface stays EGL_NO_SURFACE, and
    // makeCurrent() passes that on.
    if (!m_surfaceless || !hasExtension(eglQueryString(m_display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
    {
        EGLint const pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, config, pbufferAttributes);
        if (m_surface == EGL_NO_SURFACE)
            eglFailed("eglCreatePbufferSurface");
    }
}

void EglSession::makeCurrent()
{
    if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context))
        eglFailed("eglMakeCurrent");
}

bool EglSession::isCurrent() const
{
    // With nothing current, eglGetCurrentContext() returns EGL_NO_CONTEXT, which would equal the
    // member of a session without a context; the first test rules that out.
    return m_context != EGL_NO_CONTEXT && eglGetCurrentContext() == m_context;
}

void EglSession::release()
{
    // Makes a second call harmless, since the members are reset at the end, and covers a
    // constructor that failed before it had a display.
    if (m_display == EGL_NO_DISPLAY)
        return;
    // EGL puts off destroying a context or surface that is still current, so this one is unbound
    // first. Another session's current context is left in place.
    if (isCurrent())
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(m_display, m_surface);
    if (m_context != EGL_NO_CONTEXT)
        eglDestroyContext(m_display, m_context);
    m_display = EGL_NO_DISPLAY;
    m_context = EGL_NO_CONTEXT;
    m_surface = EGL_NO_SURFACE;
    m_surfaceless = false;
}
} // namespace egl
} // namespace host
