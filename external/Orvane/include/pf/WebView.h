#ifndef PF_WEBVIEW_H
#define PF_WEBVIEW_H

#include <pf/WebViewObserver.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <memory>
#include <string>

namespace pf
{
class WebViewImpl;

/**
 * Web content in a rectangle over the game's view: pages by URL or from the application
 * bundle. Invisible until show(). Finished loads and clicked links go to the observer; the page
 * gets callLuaFunction(text), which sends the text to the observer, and the object
 * Quenta.Platform.WebView with show() and hide(). Main thread only; every observer call comes
 * from the run loop between frames.
 */
class WebView : public lang::Object
{
public:
    /** The rectangle in pixels. */
    WebView(int x, int y, int width, int height);
    ~WebView() override;

    void loadUrl(std::string const& url);
    /** An HTML file of the bundle, given as directory/name.extension; nothing when it is missing or unreadable. */
    void loadLocalUrl(std::string const& path);
    void reload();
    /** Fades in over half a second, above the other views. */
    void show();
    /** Fully transparent at once. */
    void hide();
    /** Ignored when null; otherwise the observer's m_webView becomes this view. */
    void setObserver(WebViewObserver* observer);
    WebViewObserver* getObserver() const;

    /** Runs the code in the page now: its result as text, or none when it gave none. */
    std::unique_ptr<std::string> executeJavaScript(std::string const& code);
    /** Runs the code after the page's current script turn; the result is dropped. */
    void asyncExecuteJavaScript(std::string const& code);

    static bool isWebViewSupported();

    /** The Lua module's callbacks as registry references; -1 when none. */
    int m_onPageLoadedRef;
    int m_onLinkClickedRef;

private:
    lang::Ptr<WebViewImpl> m_impl;
};
} // namespace pf

#endif
