/*
 * Serves web pages without a network. createPage() hands out HeadlessPage objects and keeps them
 * in m_pages, the last created or raised at the end, until forget() drops them. fetch() tries
 * about:blank, then file URLs, then the documents given to setDocument(), and otherwise fills in
 * an error chosen by the URL's scheme.
 */
#include <host/HeadlessWebEngine.h>
#include <host/Launcher.h>
#include "web/HeadlessPage.h"
#include "web/Url.h"
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace host
{
HeadlessWebEngine::HeadlessWebEngine(RunLoop& loop) : m_loop(&loop)
{
}

HeadlessWebEngine::~HeadlessWebEngine()
{
    // Pages keep their engine alive.
    ORV_ASSERT(m_pages.empty());
}

lang::Ptr<WebEngine::Page> HeadlessWebEngine::createPage(Window*, Frame const& frame)
{
    lang::Ptr<HeadlessPage> page = new HeadlessPage(*this, *m_loop, frame);
    m_pages.push_back(page);
    return page.ptr();
}

void HeadlessWebEngine::setDocument(std::string const& url, std::string const& html)
{
    // Stored under the URL without its fragment, the same key fetch() looks up; setting a URL
    // again replaces its text.
    m_documents[web::withoutFragment(url)] = html;
}

bool HeadlessWebEngine::fetch(std::string const& url, std::string& html, Error& error) const
{
    std::string const document = web::withoutFragment(url);
    if (document == "about:blank")
    {
        html.clear();
        return true;
    }
    std::string path;
    // A file URL is settled in this block either way, so a document set under one is never served.
    if (web::filePathOf(document, path))
    {
        struct stat info;
        std::ifstream in;
        // An ifstream can open a directory on Linux, so the file type is checked first.
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            in.open(path, std::ios::binary);
        if (!in.is_open())
        {
            error = Error{ERROR_DOMAIN_URL_LOADING, ERROR_FILE_DOES_NOT_EXIST, "The requested URL was not found on this server."};
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        html = text.str();
        return true;
    }
    auto const found = m_documents.find(document);
    if (found != m_documents.end())
    {
        html = found->second;
        return true;
    }
    // The scheme picks the error: http and https give a host not found, none at all a bad URL,
    // others such as ftp an unsupported one.
    std::string const scheme = Launcher::schemeOf(document);
    if (scheme == "http" || scheme == "https")
        error = Error{ERROR_DOMAIN_URL_LOADING, ERROR_CANNOT_FIND_HOST, "A server with the specified hostname could not be found."};
    else if (scheme.empty())
        error = Error{ERROR_DOMAIN_URL_LOADING, ERROR_BAD_URL, "bad URL"};
    else
        error = Error{ERROR_DOMAIN_URL_LOADING, ERROR_UNSUPPORTED_URL, "unsupported URL"};
    return false;
}

void HeadlessWebEngine::navigate(Page& page, std::string const& url, NavigationType type)
{
    HeadlessPage* headless = dynamic_cast<HeadlessPage*>(&page);
    ORV_ASSERT(headless);
    headless->userNavigation(url, type);
}

void HeadlessWebEngine::raise(Page* page)
{
    // A page already forgotten isn't put back.
    auto const found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found == m_pages.end())
        return;
    m_pages.erase(found);
    m_pages.push_back(page);
}

void HeadlessWebEngine::forget(Page* page)
{
    m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), page), m_pages.end());
}

void HeadlessWebEngine::log(std::string const& line)
{
    lang::Debug::printf("Web page: %s\n", line.c_str());
    m_console.push_back(line);
}
} // namespace host
