/*
 * Shows one WebKitGTK view in a borderless popup that is moved into the game's X11 window. GTK's
 * signals reach the members through the free functions below; those members record or copy what
 * they need and post a task, and the delegate is asked or told from there. evaluate is the
 * blocking exception: it iterates the GLib main context itself until the script answers or time
 * runs out. The apply methods carry the base class's frame, alpha and background over to GTK.
 */
#include "WebKitPage.h"
#include <lang/Debug.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace host
{
namespace
{
WebEngine::NavigationType navigationTypeOf(WebKitNavigationType type)
{
    switch (type)
    {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return WebEngine::NAVIGATION_LINK_CLICKED;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return WebEngine::NAVIGATION_FORM_SUBMITTED;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return WebEngine::NAVIGATION_BACK_FORWARD;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return WebEngine::NAVIGATION_RELOAD;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return WebEngine::NAVIGATION_FORM_RESUBMITTED;
    default: return WebEngine::NAVIGATION_OTHER;
    }
}

// Sorts by domain first, because a GError's code has meaning only within its domain. What no
// branch recognises becomes an unknown URL loading error that keeps WebKit's description.
WebEngine::Error errorOf(GError const* error)
{
    std::string const description = error->message ? error->message : "";
    if (error->domain == WEBKIT_NETWORK_ERROR)
    {
        int code = WebEngine::ERROR_UNKNOWN;
        switch (error->code)
        {
        case WEBKIT_NETWORK_ERROR_CANCELLED: code = WebEngine::ERROR_CANCELLED; break;
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: code = WebEngine::ERROR_FILE_DOES_NOT_EXIST; break;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: code = WebEngine::ERROR_UNSUPPORTED_URL; break;
        default: break;
        }
        return WebEngine::Error{WebEngine::ERROR_DOMAIN_URL_LOADING, code, description};
    }
    if (error->domain == G_RESOLVER_ERROR)
        return WebEngine::Error{WebEngine::ERROR_DOMAIN_URL_LOADING, WebEngine::ERROR_CANNOT_FIND_HOST, description};
    if (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR)
        return WebEngine::Error{WebEngine::ERROR_DOMAIN_FRAME_LOAD, error->code, description};
    return WebEngine::Error{WebEngine::ERROR_DOMAIN_URL_LOADING, WebEngine::ERROR_UNKNOWN, description};
}

/** A decision held until the delegate answers; one never answered is refused. */
struct HeldDecision
{
    // Takes its own reference, since the decision is answered after the signal that delivered it
    // has returned.
    explicit HeldDecision(WebKitPolicyDecision* d) : decision(WEBKIT_POLICY_DECISION(g_object_ref(d))), answered(false) {}
    // Also covers a posted task that is dropped without running: the navigation is refused and
    // does not stay pending.
    ~HeldDecision()
    {
        if (!answered)
            webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
    }
    // A copy would release the same reference twice and could answer twice.
    HeldDecision(HeldDecision const&) = delete;
    HeldDecision& operator=(HeldDecision const&) = delete;

    WebKitPolicyDecision* decision;
    bool answered;
};

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer page)
{
    // TRUE tells WebKit that the decision is taken care of here, even if the answer comes later;
    // FALSE leaves it to the default handling.
    return static_cast<WebKitPage*>(page)->decidePolicy(decision, type) ? TRUE : FALSE;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer page)
{
    static_cast<WebKitPage*>(page)->loadChanged(event);
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer page)
{
    return static_cast<WebKitPage*>(page)->loadFailed(error) ? TRUE : FALSE;
}

// As long as the platform lets one script run before it stops it.
guint const SCRIPT_LIMIT_MILLIS = 10000;

/** One script's answer; given up on, it is left for the answer to free. */
struct Evaluation
{
    // Set by onEvaluated, and what evaluate's loop waits for.
    bool done;
    // False for undefined, null or a failed script.
    bool given;
    // Marks that evaluate has returned and onEvaluated now owns this object.
    bool abandoned;
    std::string text;
};

gboolean onOverdue(gpointer overdue)
{
    *static_cast<bool*>(overdue) = true;
    return G_SOURCE_REMOVE;
}

// Runs from the main context, normally while evaluate is waiting, but after an overdue script at
// some later time.
void onEvaluated(GObject* view, GAsyncResult* result, gpointer data)
{
    Evaluation* evaluation = static_cast<Evaluation*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    // The value is null when the script failed.
    bool const given = !evaluation->abandoned && value && !jsc_value_is_undefined(value) && !jsc_value_is_null(value);
    if (given)
    {
        char* text = jsc_value_to_string(value);
        evaluation->given = text != nullptr;
        evaluation->text = text ? text : "";
        g_free(text);
    }
    evaluation->done = true;
    // Nothing below may touch the evaluation any more. The value and the error are this function's
    // to free in either case.
    if (evaluation->abandoned)
        delete evaluation;
    if (value)
        g_object_unref(value);
    if (error)
        g_error_free(error);
}
} // namespace

WebKitPage::WebKitPage(WebKitEngine& engine, RunLoop& loop, Window* window, WebEngine::Frame const& frame)
    : WebEngine::Page(loop, frame), m_engine(&engine), m_window(window), m_scale(window ? window->scale() : 1),
      m_toplevel(gtk_window_new(GTK_WINDOW_POPUP)),
      m_view(WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(engine.context()))), m_failed(false)
{
    // Has the engine pump GTK's events while pages exist; the destructor makes the matching call.
    m_engine->pageCreated();
    // The container holds the view from here on, so destroying the toplevel disposes of both.
    gtk_container_add(GTK_CONTAINER(m_toplevel), GTK_WIDGET(m_view));
    // Scales the content by the same factor that applyFrame uses for the window's geometry.
    webkit_web_view_set_zoom_level(m_view, m_scale);
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(m_view, "load-failed", G_CALLBACK(onLoadFailed), this);
    gtk_widget_show(GTK_WIDGET(m_view));
    // The order matters: the popup is moved into its parent, placed and coloured before applyAlpha
    // shows it, so it does not first appear loose on the screen.
    placeInWindow();
    applyFrame();
    applyBackground();
    applyAlpha();
}

WebKitPage::~WebKitPage()
{
    // The handlers hold a bare pointer to this page, so they must go before the destruction of the
    // view can emit anything more.
    g_signal_handlers_disconnect_by_data(m_view, this);
    gtk_widget_destroy(m_toplevel);
    settleDisplay();
    m_engine->pageDestroyed();
}

void WebKitPage::placeInWindow()
{
    // Creates the X window without showing it; there is nothing to reparent before that.
    gtk_widget_realize(m_toplevel);
    unsigned long const parent = m_window ? m_window->nativeWindow() : 0;
    // Without a parent window the page stays a popup of its own.
    if (parent == 0)
        return;
    GdkWindow* own = gtk_widget_get_window(m_toplevel);
    // A popup is not managed by the window manager, so the parent can be changed directly through
    // Xlib. applyFrame sets the real position afterwards.
    XReparentWindow(GDK_WINDOW_XDISPLAY(own), GDK_WINDOW_XID(own), parent, 0, 0);
}

void WebKitPage::loadUrl(std::string const& url)
{
    webkit_web_view_load_uri(m_view, url.c_str());
}

void WebKitPage::loadHtml(std::string const& html, std::string const& baseUrl)
{
    // WebKit takes a null base as about:blank.
    webkit_web_view_load_html(m_view, html.c_str(), baseUrl.empty() ? nullptr : baseUrl.c_str());
}

void WebKitPage::reload()
{
    // The address is null until something has been loaded, and then there is nothing to reload.
    if (webkit_web_view_get_uri(m_view))
        webkit_web_view_reload(m_view);
}

// Makes WebKit's asynchronous evaluation blocking. Other GTK events are handled during the wait,
// so signals for this page can arrive in the middle of it; result is written only when true is
// returned.
bool WebKitPage::evaluate(std::string const& script, std::string& result)
{
    // On the heap, because an overdue script's answer can arrive after this call has returned.
    std::unique_ptr<Evaluation> evaluation(new Evaluation{false, false, false, std::string()});
    webkit_web_view_evaluate_javascript(m_view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, &onEvaluated, evaluation.get());
    bool overdue = false;
    // The timer also wakes the blocking iteration below, which could otherwise wait forever on a
    // silent page.
    GSource* const limit = g_timeout_source_new(SCRIPT_LIMIT_MILLIS);
    g_source_set_callback(limit, &onOverdue, &overdue, nullptr);
    g_source_attach(limit, nullptr);
    while (!evaluation->done && !overdue)
        g_main_context_iteration(nullptr, TRUE);
    // Detached before overdue goes out of scope, since the callback writes to it; the unref then
    // drops the reference from creation.
    g_source_destroy(limit);
    g_source_unref(limit);
    if (!evaluation->done)
    {
        // The page's script never ends: only stopping its web process stops it. The next load starts another.
        lang::Debug::printf("Web view: a script ran for %u seconds and was stopped with its page\n", SCRIPT_LIMIT_MILLIS / 1000);
        // Given up before the process is stopped, as stopping it can bring the answer that frees
        // the object.
        evaluation.release()->abandoned = true;
        webkit_web_view_terminate_web_process(m_view);
        return false;
    }
    if (evaluation->given)
        result = evaluation->text;
    return evaluation->given;
}

std::string WebKitPage::url() const
{
    char const* uri = webkit_web_view_get_uri(m_view);
    return uri ? uri : "";
}

void WebKitPage::bringToFront()
{
    // The toplevel has no GDK window unless it is realized.
    if (GdkWindow* own = gtk_widget_get_window(m_toplevel))
        gdk_window_raise(own);
}

bool WebKitPage::decidePolicy(WebKitPolicyDecision* decision, int type)
{
    // Other decisions, such as those about responses, are left to WebKit.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return false;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    char const* uri = webkit_uri_request_get_uri(request);
    std::string const url = uri ? uri : "";
    WebEngine::NavigationType const navigation = navigationTypeOf(webkit_navigation_action_get_navigation_type(action));
    bool const newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    // Shared, so that copies of the task refer to one decision and the last of them releases it.
    std::shared_ptr<HeldDecision> held = std::make_shared<HeldDecision>(decision);
    post([this, held, url, navigation, newWindow] {
        // Keeps the page alive while the delegate runs, as the delegate may let go of it.
        lang::Ptr<WebKitPage> const self = this;
        bool const allowed = askDelegate(url, navigation);
        // Set before the answer is given, so the destructor does not refuse the decision as well.
        held->answered = true;
        // A view has no other windows: what would open one loads here.
        if (allowed && !newWindow)
        {
            webkit_policy_decision_use(held->decision);
            return;
        }
        webkit_policy_decision_ignore(held->decision);
        // One reference is self; if it is the only one left, the delegate has dropped the page and
        // loading would be pointless.
        if (allowed && references() > 1)
            loadUrl(url);
    });
    return true;
}

void WebKitPage::loadChanged(int event)
{
    if (event == WEBKIT_LOAD_STARTED)
        m_failed = false;
    // WebKit reports a load as finished even after it failed; the flag keeps the delegate from
    // hearing both.
    if (event == WEBKIT_LOAD_FINISHED && !m_failed)
        post([this] { tellFinished(); });
}

bool WebKitPage::loadFailed(GError* error)
{
    m_failed = true;
    // Copied now, because the error belongs to WebKit and the task runs after this handler has
    // returned.
    WebEngine::Error const failure = errorOf(error);
    post([this, failure] { tellFailed(failure); });
    // The page shown stays; no error page replaces it.
    return true;
}

void WebKitPage::applyFrame()
{
    WebEngine::Frame const& f = frame();
    // Rounded to the nearest device pixel: 10.5 at scale 1.5 is 15.75 and becomes 16.
    int const x = static_cast<int>(std::lround(f.x * m_scale));
    int const y = static_cast<int>(std::lround(f.y * m_scale));
    // GTK does not accept a window size of zero, so an empty frame still gets one pixel.
    int const width = std::max(1, static_cast<int>(std::lround(f.width * m_scale)));
    int const height = std::max(1, static_cast<int>(std::lround(f.height * m_scale)));
    gtk_window_move(GTK_WINDOW(m_toplevel), x, y);
    gtk_window_resize(GTK_WINDOW(m_toplevel), width, height);
    gtk_widget_set_size_request(GTK_WIDGET(m_view), width, height);
}

void WebKitPage::applyAlpha()
{
    // At zero the window is hidden, not just drawn clear, so it takes no pointer input from the
    // game.
    bool const visible = alpha() > 0;
    if (visible)
        gtk_widget_set_opacity(m_toplevel, alpha());
    // With no change in visibility, sending the requests is enough; the round trip below is kept
    // for showing and hiding.
    if (visible == static_cast<bool>(gtk_widget_get_visible(m_toplevel)))
    {
        gdk_display_flush(gdk_display_get_default());
        return;
    }
    if (visible)
        gtk_widget_show(m_toplevel);
    else
        gtk_widget_hide(m_toplevel);
    settleDisplay();
}

void WebKitPage::settleDisplay()
{
    // Flushing only sends the requests: the server may still answer other connections, the game
    // window's among them, from the state before. After the round trip every client sees the change.
    gdk_display_sync(gdk_display_get_default());
}

void WebKitPage::applyBackground()
{
    // Clear pixels show what lies beneath only where a compositing manager blends windows.
    bool const clear = hasTransparentBackground() && gdk_screen_is_composited(gtk_widget_get_screen(m_toplevel));
    // Opaque white whenever clear pixels are not wanted or could not be blended.
    GdkRGBA const colour = clear ? GdkRGBA{0, 0, 0, 0} : GdkRGBA{1, 1, 1, 1};
    webkit_web_view_set_background_color(m_view, &colour);
}
} // namespace host
