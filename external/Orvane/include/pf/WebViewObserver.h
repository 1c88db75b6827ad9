#ifndef PF_WEBVIEWOBSERVER_H
#define PF_WEBVIEWOBSERVER_H

#include <string>

namespace pf
{
class WebView;

/** Told about a web view's loads, clicked links and the calls its page sends. Borrowed by the view. */
class WebViewObserver
{
public:
    /** What onLinkClicked answers. */
    enum LinkDecision
    {
        DONT_LOAD_PAGE = 0,
        LOAD_PAGE_INTO_WEBVIEW = 1,
        LOAD_PAGE_INTO_EXTERNAL_BROWSER = 2,
    };

    WebViewObserver() : m_webView(nullptr) {}
    virtual ~WebViewObserver() {}

    /** A page finished loading (success) or failed; the title is empty after a failure. */
    virtual void onUrlLoadCompleted(bool success, std::string const& title, WebView* view) = 0;
    /** A LinkDecision; any value but 0 and 2 loads the link in the view. */
    virtual int onLinkClicked(std::string const& url, WebView* view) = 0;
    /** The call text a page sent with callLuaFunction, its percent escapes undone. */
    virtual void callLuaFunction(std::string const& call) = 0;

    /** The view observed; set by WebView::setObserver. */
    WebView* m_webView;
};
} // namespace pf

#endif
