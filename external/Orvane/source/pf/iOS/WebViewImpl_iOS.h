#ifndef PF_IOS_WEBVIEWIMPL_IOS_H
#define PF_IOS_WEBVIEWIMPL_IOS_H

#include <pf/WebViewObserver.h>
#include <host/WebEngine.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <memory>
#include <string>
#include <vector>

namespace pf
{
/**
 * The controller of one platform web view: it loads pages, fades the view, injects the page's
 * bridge after every load and decides each navigation: "js-call:" texts go to the observer's
 * callLuaFunction, "wv-call:" texts act on the view, clicked links are the observer's to decide.
 */
class WJWebViewController : public lang::Object, public host::WebEngine::Delegate
{
public:
    static char const* const LUA_CALL_PREFIX;
    static char const* const NATIVE_CALL_PREFIX;
    /** The page's object for the view's own functions. */
    static char const* const NATIVE_NAMESPACE;

    /** viewRect in points. */
    explicit WJWebViewController(host::WebEngine::Frame const& viewRect);
    ~WJWebViewController() override;

    /** Makes the platform view: fully transparent, clear, over the key window's root view when there is one. */
    void loadView();
    /** Takes the view off the screen. */
    void removeView();
    host::WebEngine::Page* webView() const { return m_webView; }

    void loadUrl(std::string const& url);
    /** directory/name.extension in the bundle. */
    void loadLocalUrl(std::string const& path);
    void loadLocalUrl(std::string const& name, std::string const& type, std::string const& directory);
    void reload();
    void show();
    void hide();
    /** Animated over the seconds when above 0. */
    void resizeWithFrame(host::WebEngine::Frame const& frame, double seconds);
    std::unique_ptr<std::string> executeJavaScript(std::string const& code);
    void injectJSToLuaInterface();
    void injectJSToNativeInterface();
    void dispatchCallFromJavaScript(std::string const& call);

    /** The code that makes the namespace's objects and a function for each name that calls the view. */
    static std::string assembleInjectionCode(std::string const& ns, std::vector<std::string> const& functions, int version);

    bool shouldStartLoad(std::string const& url, host::WebEngine::NavigationType type) override;
    void didFinishLoad() override;
    void didFailLoad(host::WebEngine::Error const& error) override;

    host::WebEngine::Frame viewRect;
    /** Borrowed. */
    WebViewObserver* webViewObserver;

private:
    lang::Ptr<host::WebEngine::Page> m_webView;

    std::string pageTitle();
};

/** The platform part of pf::WebView: its controller, whose view sits over the game's view. */
class WebViewImpl : public lang::Object
{
public:
    /** The rectangle in pixels; the view gets it in points. */
    WebViewImpl(int x, int y, int width, int height);
    ~WebViewImpl() override;

    WJWebViewController& controller() const { return *m_controller; }

    /** Pixels per point: the main screen's scale from system version 4.0 on, else 1. */
    static float screenScale();

private:
    lang::Ptr<WJWebViewController> m_controller;
};
} // namespace pf

#endif
