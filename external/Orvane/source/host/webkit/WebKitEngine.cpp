#include "WebKitEngine.h"
#include "WebKitPage.h"
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace host
{
namespace
{
// As often as input is polled; each pass handles what GTK has ready, within a bound.
int64_t const PUMP_MICROS = 4000;
int const PUMP_DISPATCHES = 64;

bool startGtk()
{
    static int const started = [] {
        // The pages become child windows of the game's X11 window.
        gdk_set_allowed_backends("x11");
        // GTK would switch the whole process to the user's locale, and the C library's numbers
        // with it: Lua's tostring(2.5) could become "2,5" once a page was made.
        gtk_disable_setlocale();
        return gtk_init_check(nullptr, nullptr) ? 1 : 0;
    }();
    return started != 0;
}
} // namespace

lang::Ptr<WebEngine> WebKitEngine::create(RunLoop& loop)
{
    if (!startGtk())
    {
        lang::Debug::printf("No windowed web engine: GTK cannot open the display\n");
        return nullptr;
    }
    return new WebKitEngine(loop);
}

WebKitEngine::WebKitEngine(RunLoop& loop) : m_loop(&loop), m_context(webkit_web_context_new_ephemeral()), m_pages(0), m_pump(0)
{
}

WebKitEngine::~WebKitEngine()
{
    ORV_ASSERT(m_pages == 0);
    if (m_pump != 0)
        m_loop->cancel(m_pump);
    g_object_unref(m_context);
}

lang::Ptr<WebEngine::Page> WebKitEngine::createPage(Window* window, Frame const& frame)
{
    return new WebKitPage(*this, *m_loop, window, frame);
}

void WebKitEngine::pageCreated()
{
    if (m_pages++ == 0)
        m_pump = m_loop->postAfter(PUMP_MICROS, [this] { pump(); });
}

void WebKitEngine::pageDestroyed()
{
    ORV_ASSERT(m_pages > 0);
    if (--m_pages == 0 && m_pump != 0)
    {
        m_loop->cancel(m_pump);
        m_pump = 0;
    }
}

void WebKitEngine::pump()
{
    m_pump = 0;
    for (int i = 0; i < PUMP_DISPATCHES && g_main_context_iteration(nullptr, FALSE); ++i)
    {
    }
    if (m_pages > 0 && m_pump == 0)
        m_pump = m_loop->postAfter(PUMP_MICROS, [this] { pump(); });
}
} // namespace host
