/*
 * Shows a web page in the key window and lets its scripts call into the application. WebViewImpl
 * converts a pixel frame into points and holds a WJWebViewController, which wraps the page and is
 * its delegate. After a load finishes, helper functions are injected; calling one adds a
 * short-lived iframe with a special URL, which shouldStartLoad catches and turns into a call to
 * the observer or to show and hide. removeView cuts off the observer and the page, after which the
 * loading and showing methods do nothing.
 */
#include "WebViewImpl_iOS.h"
#include <pf/WebView.h>
#include <host/Platform.h>
#include <host/Window.h>
#include <io/FileInputStream.h>
#include <io/readUpTo.h>
#include <lang/Format.h>
#include <lang/String.h>
#include <lang/Throwable.h>
#include <lang/UTFConverter.h>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace pf
{
namespace
{
int64_t const SHOW_MICROS = 500000;

// The iframe is added only to start a navigation, so it can be removed again at once. Calling
// callLuaFunction('jump') asks to load js-call:jump.
char const LUA_INTERFACE[] = "function callLuaFunction(functionName) {  var iframe = document.createElement('IFRAME');  "
                             "iframe.setAttribute('src', 'js-call:' + functionName);  "
                             "document.documentElement.appendChild(iframe);  iframe.parentNode.removeChild(iframe);  "
                             "iframe = null;};";
char const NATIVE_INTERFACE[] = "function callWebViewFunction(functionName) {  var iframe = document.createElement('IFRAME');  "
                                "iframe.setAttribute('src', 'wv-call:' + functionName);  "
                                "document.documentElement.appendChild(iframe);  iframe.parentNode.removeChild(iframe);  "
                                "iframe = null;};";

bool startsWith(std::string const& text, char const* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool isUTF8(std::string const& text)
{
    lang::UTFConverter const utf8(lang::UTFConverter::ENCODING_UTF8);
    char const* p = text.data();
    char const* const end = p + text.size();
    while (p < end)
    {
        int used = 0;
        int codePoint = 0;
        if (!utf8.decode(p, end, &used, &codePoint) || used <= 0)
            return false;
        p += used;
    }
    return true;
}

/** The whole file, or false when it cannot be read. */
bool readFile(std::string const& path, std::string& text)
{
    try
    {
        io::FileInputStream in(path);
        int const size = in.available();
        text.assign(static_cast<size_t>(size > 0 ? size : 0), '\0');
        // An empty file succeeds with empty text, while a read that ends early counts as a
        // failure.
        return size <= 0 || io::readUpTo(in, &text[0], size) == size;
    }
    catch (lang::Throwable const&)
    {
        return false;
    }
}
} // namespace

char const* const WJWebViewController::LUA_CALL_PREFIX = "js-call:";
char const* const WJWebViewController::NATIVE_CALL_PREFIX = "wv-call:";
char const* const WJWebViewController::NATIVE_NAMESPACE = "Quenta.Platform.WebView";

WJWebViewController::WJWebViewController(host::WebEngine::Frame const& rect) : viewRect(rect), webViewObserver(nullptr)
{
}

WJWebViewController::~WJWebViewController()
{
    removeView();
}

void WJWebViewController::loadView()
{
    host::Window* window = host::Window::keyWindow();
    m_webView = host::Platform::current().webEngine().createPage(window, viewRect);
    // The page stays invisible until show fades it in.
    m_webView->setAlpha(0);
    m_webView->setTransparentBackground(true);
    m_webView->setDelegate(this);
}

void WJWebViewController::removeView()
{
    // The observer goes first, so nothing is reported to it while the page is torn down. A second
    // call, as from the destructor, stops at the null page.
    webViewObserver = nullptr;
    if (!m_webView)
        return;
    m_webView->setDelegate(nullptr);
    m_webView = nullptr;
}

void WJWebViewController::loadUrl(std::string const& url)
{
    if (m_webView)
        m_webView->loadUrl(url);
}

void WJWebViewController::loadLocalUrl(std::string const& path)
{
    // The split is at the first dot: "help/index.en.html" gives directory "help", name "index" and
    // type "en.html", which the overload joins together again.
    size_t const dot = path.find('.');
    std::string const first = path.substr(0, dot);
    std::string const type = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    size_t const slash = first.rfind('/');
    std::string const name = slash == std::string::npos ? first : first.substr(slash + 1);
    std::string const directory = slash == std::string::npos ? std::string() : first.substr(0, slash);
    loadLocalUrl(name, type, directory);
}

void WJWebViewController::loadLocalUrl(std::string const& name, std::string const& type, std::string const& directory)
{
    if (name.empty() || !m_webView)
        return;
    std::string resource = host::Platform::current().bundlePath();
    if (!directory.empty())
        resource += "/" + directory;
    resource += "/" + name + (type.empty() ? std::string() : "." + type);
    char absolute[PATH_MAX];
    struct stat info;
    // realpath fails for a path that does not exist, and S_ISREG turns away directories; in both
    // cases the current page stays.
    if (!::realpath(resource.c_str(), absolute) || ::stat(absolute, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    std::string html;
    if (!readFile(absolute, html) || !isUTF8(html))
        return;
    m_webView->loadHtml(html, host::WebEngine::fileUrl(absolute));
}

void WJWebViewController::reload()
{
    if (m_webView)
        m_webView->reload();
}

void WJWebViewController::show()
{
    if (!m_webView)
        return;
    m_webView->bringToFront();
    // Showing fades in over half a second, whereas hiding is immediate.
    m_webView->animateAlpha(1, SHOW_MICROS);
}

void WJWebViewController::hide()
{
    if (m_webView)
        m_webView->setAlpha(0);
}

void WJWebViewController::resizeWithFrame(host::WebEngine::Frame const& frame, double seconds)
{
    if (!m_webView)
        return;
    // Seconds become microseconds, so 0.25 gives 250000; zero or less resizes at once.
    if (seconds > 0)
        m_webView->animateFrame(frame, static_cast<int64_t>(seconds * 1000000));
    else
        m_webView->setFrame(frame);
}

std::unique_ptr<std::string> WJWebViewController::executeJavaScript(std::string const& code)
{
    std::string result;
    // Null means no page or a failed script, which keeps failure apart from a script that returned
    // empty text.
    if (!m_webView || !m_webView->evaluate(code, result))
        return nullptr;
    return std::unique_ptr<std::string>(new std::string(result));
}

void WJWebViewController::injectJSToLuaInterface()
{
    executeJavaScript(LUA_INTERFACE);
}

void WJWebViewController::injectJSToNativeInterface()
{
    // The namespace functions call callWebViewFunction, so its definition goes into the same
    // script.
    executeJavaScript(std::string(NATIVE_INTERFACE) + assembleInjectionCode(NATIVE_NAMESPACE, {"show", "hide"}, 1));
}

void WJWebViewController::dispatchCallFromJavaScript(std::string const& call)
{
    std::string const ns = NATIVE_NAMESPACE;
    if (call == ns + ".show")
        show();
    else if (call == ns + ".hide")
        hide();
}

std::string WJWebViewController::assembleInjectionCode(std::string const& ns, std::vector<std::string> const& functions, int version)
{
    std::string code;
    std::string prefix;
    // For "a.b" this creates a and then a.b, each only when undefined, so objects the page already
    // has are kept. Parents must come first, as JavaScript cannot set a member on an undefined
    // object.
    for (std::string const& part : lang::string::split(ns, "."))
    {
        prefix += (prefix.empty() ? "" : ".") + part;
        code += lang::Format("if (typeof({0}) == 'undefined') ", prefix).format() + "{ " + prefix + " = {}; };" + "\n";
    }
    code += lang::Format("{0}.version = {1};", ns, version).format() + "\n";
    for (std::string const& f : functions)
        code += lang::Format("{0}.{1} = function()", ns, f).format() + " { " +
                lang::Format("callWebViewFunction('{0}.{1}');", ns, f).format() + "};" + "\n";
    return code;
}

std::string WJWebViewController::pageTitle()
{
    std::unique_ptr<std::string> const title = executeJavaScript("document.title");
    return title ? *title : std::string();
}

bool WJWebViewController::shouldStartLoad(std::string const& url, host::WebEngine::NavigationType type)
{
    // The observer may destroy the view, and with it this controller, inside its calls.
    lang::Ptr<WJWebViewController> const self = this;
    if (!url.empty() && startsWith(url, LUA_CALL_PREFIX))
    {
        // Both call prefixes are 8 characters long; a prefix of another length needs this number
        // changed with it.
        std::string const call = host::WebEngine::unescape(url.substr(8));
        // Text that does not decode as UTF-8 is no call.
        if (webViewObserver && isUTF8(call))
            webViewObserver->callLuaFunction(call);
        return false;
    }
    if (!url.empty() && startsWith(url, NATIVE_CALL_PREFIX))
    {
        dispatchCallFromJavaScript(url.substr(8));
        return false;
    }
    // Only clicked links are put to the observer; loads started in other ways go ahead.
    if (type != host::WebEngine::NAVIGATION_LINK_CLICKED || !webViewObserver)
        return true;
    switch (webViewObserver->onLinkClicked(url, webViewObserver->m_webView))
    {
    case WebViewObserver::DONT_LOAD_PAGE: return false;
    case WebViewObserver::LOAD_PAGE_INTO_EXTERNAL_BROWSER:
        host::Platform::current().launcher().openURL(url);
        return false;
    default: return true;
    }
}

void WJWebViewController::didFinishLoad()
{
    lang::Ptr<WJWebViewController> const self = this;
    // A newly loaded page has none of the functions injected into the one before, so both
    // interfaces are added after each load, before the observer hears of it.
    injectJSToLuaInterface();
    injectJSToNativeInterface();
    if (webViewObserver)
        webViewObserver->onUrlLoadCompleted(true, pageTitle(), webViewObserver->m_webView);
}

void WJWebViewController::didFailLoad(host::WebEngine::Error const& error)
{
    lang::Ptr<WJWebViewController> const self = this;
    if (!webViewObserver)
        return;
    // A cancelled load is reported as completed, with the page's current title. Domain and code
    // must both match, as a code has its meaning only within its domain.
    if (error.domain == host::WebEngine::ERROR_DOMAIN_URL_LOADING && error.code == host::WebEngine::ERROR_CANCELLED)
        webViewObserver->onUrlLoadCompleted(true, pageTitle(), webViewObserver->m_webView);
    else
        webViewObserver->onUrlLoadCompleted(false, "", webViewObserver->m_webView);
}

float WebViewImpl::screenScale()
{
    host::Platform& platform = host::Platform::current();
    return platform.device().systemVersionNumber() >= 4.0 ? platform.mainScreen().scale() : 1.0f;
}

WebViewImpl::WebViewImpl(int x, int y, int width, int height)
{
    float const scale = screenScale();
    // Pixels become points: a width of 640 at scale 2 gives 320.
    m_controller = new WJWebViewController(host::WebEngine::Frame{x / scale, y / scale, width / scale, height / scale});
    m_controller->loadView();
}

WebViewImpl::~WebViewImpl()
{
    // The controller may outlive this object while one of its callbacks runs, so the page is
    // removed here rather than left to the controller's destructor.
    m_controller->removeView();
}
} // namespace pf
