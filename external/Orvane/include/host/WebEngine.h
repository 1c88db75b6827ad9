#ifndef HOST_WEBENGINE_H
#define HOST_WEBENGINE_H

#include <host/RunLoop.h>
#include <host/detail/PostedTasks.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <string>

namespace host
{
class Window;

/**
 * The embedded browser. It makes pages: views over a window's content that load URLs and HTML
 * text, run JavaScript in the loaded document, ask their delegate before every navigation and
 * tell it how each load ended. The delegate is always called from the run loop between frames,
 * never from inside the call that asked for the work. Main thread only.
 */
class WebEngine : public lang::Object
{
public:
    /** What started a navigation. */
    enum NavigationType
    {
        NAVIGATION_LINK_CLICKED,
        NAVIGATION_FORM_SUBMITTED,
        NAVIGATION_BACK_FORWARD,
        NAVIGATION_RELOAD,
        NAVIGATION_FORM_RESUBMITTED,
        /** A load the program asked for, or one a page script started. */
        NAVIGATION_OTHER,
    };

    enum ErrorDomain
    {
        /** Fetching the URL failed: the codes below. */
        ERROR_DOMAIN_URL_LOADING,
        /** The engine stopped the load itself, such as for content it does not show. */
        ERROR_DOMAIN_FRAME_LOAD,
    };

    /** Codes of ERROR_DOMAIN_URL_LOADING. */
    enum
    {
        /** A newer load or a stop replaced the load. */
        ERROR_CANCELLED = -999,
        ERROR_UNKNOWN = -1,
        ERROR_BAD_URL = -1000,
        ERROR_UNSUPPORTED_URL = -1002,
        ERROR_CANNOT_FIND_HOST = -1003,
        ERROR_FILE_DOES_NOT_EXIST = -1100,
    };

    /** Code of ERROR_DOMAIN_FRAME_LOAD. */
    enum
    {
        ERROR_FRAME_LOAD_INTERRUPTED = 102,
    };

    struct Error
    {
        ErrorDomain domain;
        int code;
        std::string description;
    };

    /** A rectangle in the window's points. */
    struct Frame
    {
        float x;
        float y;
        float width;
        float height;
    };

    /** Told about one page's navigations and loads. Borrowed by the page. */
    class Delegate
    {
    public:
        /** Asked before every navigation, of the page and of its frames; false stops it. */
        virtual bool shouldStartLoad(std::string const& url, NavigationType type) = 0;
        virtual void didFinishLoad() = 0;
        virtual void didFailLoad(Error const& error) = 0;

    protected:
        ~Delegate() {}
    };

    class Page;

    ~WebEngine() override;

    /**
     * A page over the window's content (null: over nothing, as in headless runs), fully opaque,
     * showing an empty document until something loads.
     */
    virtual lang::Ptr<Page> createPage(Window* window, Frame const& frame) = 0;

    /** The file: URL of an absolute path, with the bytes URLs do not allow percent-escaped. */
    static std::string fileUrl(std::string const& path);
    /** Every "%" with two hexadecimal digits becomes that byte; any other "%" stays as it is. */
    static std::string unescape(std::string const& text);

protected:
    WebEngine() {}
};

/**
 * One web view. Its frame and opacity can change at once or animated over run-loop time, as
 * the platform's view animations do. Destroying the page takes it off the window at once and
 * drops every delegate call it had not made.
 */
class WebEngine::Page : public lang::Object
{
public:
    ~Page() override;

    void setDelegate(Delegate* delegate) { m_delegate = delegate; }
    Delegate* delegate() const { return m_delegate; }

    /** Asks the delegate (NAVIGATION_OTHER), then loads the URL, replacing any load in progress. */
    virtual void loadUrl(std::string const& url) = 0;
    /** The same for a document given as text, whose relative URLs resolve against baseUrl. */
    virtual void loadHtml(std::string const& html, std::string const& baseUrl) = 0;
    /** Loads the current document again (NAVIGATION_RELOAD); nothing when none was loaded. */
    virtual void reload() = 0;
    /**
     * Runs the script in the document now and gives its completion value as JavaScript's
     * String() makes it. False, with result untouched, when the value is undefined or null or the
     * script failed.
     */
    virtual bool evaluate(std::string const& script, std::string& result) = 0;
    /** The URL of the document shown; empty before the first load. */
    virtual std::string url() const = 0;
    /** Clear: what lies under the page shows where the document paints no background. Opaque white at first. */
    void setTransparentBackground(bool transparent);
    bool hasTransparentBackground() const { return m_transparent; }
    /** Puts the page above the other pages of its window. */
    virtual void bringToFront() = 0;

    Frame const& frame() const { return m_frame; }
    /** Ends a frame animation. */
    void setFrame(Frame const& frame);
    /** Moves the frame there over the time, from where it is now. */
    void animateFrame(Frame const& frame, int64_t micros);
    /** 0 is invisible, 1 fully opaque. */
    float alpha() const { return m_alpha; }
    /** Ends an opacity animation. */
    void setAlpha(float alpha);
    /** Moves the opacity there over the time, from its present value. */
    void animateAlpha(float alpha, int64_t micros);
    bool isAnimating() const { return m_animationTask != 0; }

protected:
    Page(RunLoop& loop, Frame const& frame);

    RunLoop& loop() const { return *m_loop; }
    /** Runs the task on the loop's next pass, unless the page goes first. */
    void post(std::function<void()> task) { m_tasks.post(std::move(task)); }

    /** The engine's part of showing a changed frame or opacity. */
    virtual void applyFrame() = 0;
    virtual void applyAlpha() = 0;
    virtual void applyBackground() = 0;

    // Delegate calls; without a delegate a navigation goes ahead.
    bool askDelegate(std::string const& url, NavigationType type);
    void tellFinished();
    void tellFailed(Error const& error);

private:
    struct Animation
    {
        bool active;
        int64_t start;
        int64_t end;
        float from[5];
        float to[5];
    };

    lang::Ptr<RunLoop> m_loop;
    Delegate* m_delegate;
    Frame m_frame;
    float m_alpha;
    bool m_transparent;
    // One for the frame, one for the opacity: they run independently.
    Animation m_frameAnimation;
    Animation m_alphaAnimation;
    RunLoop::TaskId m_animationTask;
    detail::PostedTasks m_tasks;

    void startAnimation(Animation& animation, float const* from, float const* to, int count, int64_t micros);
    void step();
    void scheduleStep();
};
} // namespace host

#endif
