#ifndef HOST_WEBKIT_WEBKITENGINE_H
#define HOST_WEBKIT_WEBKITENGINE_H

#include <host/WebEngine.h>

struct _WebKitWebContext;

namespace host
{
/**
 * The windowed web engine: WebKitGTK pages placed in the game window as borderless child
 * windows. GTK's events are handled while the run loop pumps the GLib main context, every few
 * milliseconds while a page exists; what they mean for a page's delegate is posted to the run
 * loop again, so no delegate runs inside GTK or inside a script evaluation. Browsing data is
 * kept in memory only.
 */
class WebKitEngine : public WebEngine
{
public:
    /** The engine, or null after logging why GTK cannot start (no X display). */
    static lang::Ptr<WebEngine> create(RunLoop& loop);
    ~WebKitEngine() override;

    lang::Ptr<Page> createPage(Window* window, Frame const& frame) override;

    _WebKitWebContext* context() const { return m_context; }
    void pageCreated();
    void pageDestroyed();

private:
    lang::Ptr<RunLoop> m_loop;
    _WebKitWebContext* m_context;
    int m_pages;
    RunLoop::TaskId m_pump;

    explicit WebKitEngine(RunLoop& loop);
    void pump();
};
} // namespace host

#endif
