#ifndef HOST_WEBKIT_WEBKITPAGE_H
#define HOST_WEBKIT_WEBKITPAGE_H

#include "WebKitEngine.h"
#include <host/Window.h>

struct _GtkWidget;
struct _WebKitWebView;
struct _WebKitPolicyDecision;
struct _GError;

namespace host
{
/**
 * A WebKitGTK view in a borderless window of its own, made a child of the game window's X11
 * window at the frame (points times the window's scale), with the page zoomed by that scale so
 * that a CSS pixel is a point. Opacity 0 unmaps it; other values need a compositing manager to
 * show partly transparent.
 */
class WebKitPage : public WebEngine::Page
{
public:
    WebKitPage(WebKitEngine& engine, RunLoop& loop, Window* window, WebEngine::Frame const& frame);
    ~WebKitPage() override;

    void loadUrl(std::string const& url) override;
    void loadHtml(std::string const& html, std::string const& baseUrl) override;
    void reload() override;
    /**
     * Waits for the web process's answer, handling GTK's events meanwhile. A script still running
     * after ten seconds gives no result, and the page's web process is stopped to end it.
     */
    bool evaluate(std::string const& script, std::string& result) override;
    std::string url() const override;
    void bringToFront() override;

    // GTK's signals.
    bool decidePolicy(_WebKitPolicyDecision* decision, int type);
    void loadChanged(int event);
    bool loadFailed(_GError* error);

private:
    lang::Ptr<WebKitEngine> m_engine;
    lang::Ptr<Window> m_window;
    float m_scale;
    _GtkWidget* m_toplevel;
    _WebKitWebView* m_view;
    /** The load in progress failed: its end is no finish. */
    bool m_failed;

    void applyFrame() override;
    void applyAlpha() override;
    void applyBackground() override;
    void placeInWindow();
    /** Returns once the X server has carried out every request sent so far. */
    void settleDisplay();
};
} // namespace host

#endif
