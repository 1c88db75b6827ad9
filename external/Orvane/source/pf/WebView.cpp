/*
 * Wraps a native web view: page loading, visibility and scripts are all handled by the controller
 * inside m_impl, which also holds the observer.
 */
#include <pf/WebView.h>
#include "iOS/WebViewImpl_iOS.h"

namespace pf
{
WebView::WebView(int x, int y, int width, int height)
    : m_onPageLoadedRef(-1), m_onLinkClickedRef(-1), m_impl(new WebViewImpl(x, y, width, height))
{
}

WebView::~WebView()
{
}

void WebView::loadUrl(std::string const& url)
{
    m_impl->controller().loadUrl(url);
}

void WebView::loadLocalUrl(std::string const& path)
{
    m_impl->controller().loadLocalUrl(path);
}

void WebView::reload()
{
    m_impl->controller().reload();
}

void WebView::show()
{
    m_impl->controller().show();
}

void WebView::hide()
{
    m_impl->controller().hide();
}

void WebView::setObserver(WebViewObserver* observer)
{
    // Null is ignored, so the current observer stays in place and cannot be cleared this way.
    if (!observer)
        return;
    // The back pointer is set first, so the observer knows its view before the controller can use
    // it.
    observer->m_webView = this;
    m_impl->controller().webViewObserver = observer;
}

WebViewObserver* WebView::getObserver() const
{
    return m_impl->controller().webViewObserver;
}

std::unique_ptr<std::string> WebView::executeJavaScript(std::string const& code)
{
    return m_impl->controller().executeJavaScript(code);
}

void WebView::asyncExecuteJavaScript(std::string const& code)
{
    // The zero timeout defers the code until the current script has finished; for "f()" the page
    // receives "function asyncExec() {f()}setTimeout(asyncExec, 0);".
    m_impl->controller().executeJavaScript("function asyncExec() {" + code + "}" + "setTimeout(asyncExec, 0);");
}

bool WebView::isWebViewSupported()
{
    return true;
}
} // namespace pf
