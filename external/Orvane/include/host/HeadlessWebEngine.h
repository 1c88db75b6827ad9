#ifndef HOST_HEADLESSWEBENGINE_H
#define HOST_HEADLESSWEBENGINE_H

#include <host/WebEngine.h>
#include <map>
#include <string>
#include <vector>

namespace host
{
/**
 * The web engine of headless runs and tests: nothing is drawn, but documents load and their
 * JavaScript really runs (duktape), with a small document object, timers on the run loop and
 * the same delegate calls as the windowed engine. A load finishes on the run loop's next pass,
 * so a newer load can cancel it. Documents come from files (file: URLs), from the page table
 * for any other URL, or as text; the network is never used.
 */
class HeadlessWebEngine : public WebEngine
{
public:
    explicit HeadlessWebEngine(RunLoop& loop);
    ~HeadlessWebEngine() override;

    /** The window is not used: nothing is shown. */
    lang::Ptr<Page> createPage(Window* window, Frame const& frame) override;

    /** The page table: what the URL (without its fragment) serves. */
    void setDocument(std::string const& url, std::string const& html);
    /**
     * The document at the URL, or the error a load of it ends with: a missing file, a URL the
     * table does not hold (cannot find host) or one of another scheme (unsupported).
     */
    bool fetch(std::string const& url, std::string& html, Error& error) const;

    /** The pages alive, from the bottom of the stack to the top. */
    std::vector<Page*> const& pages() const { return m_pages; }

    /**
     * A navigation the user starts in a page of this engine: a clicked link, a submitted form,
     * a step back. The URL resolves against the page's; the delegate is asked on the next pass.
     */
    static void navigate(Page& page, std::string const& url, NavigationType type);

    /** What page scripts wrote to the console and their errors, one line each, oldest first. */
    std::vector<std::string> const& consoleLines() const { return m_console; }

    class HeadlessPage;

private:
    friend class HeadlessPage;

    lang::Ptr<RunLoop> m_loop;
    std::map<std::string, std::string> m_documents;
    std::vector<Page*> m_pages;
    std::vector<std::string> m_console;

    void raise(Page* page);
    void forget(Page* page);
    void log(std::string const& line);
};
} // namespace host

#endif
