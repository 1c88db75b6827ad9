/*
 * Turns paths into file URLs, decodes percent escapes, and runs a page's frame and alpha
 * animations. Both animations share one task on the run loop: startAnimation() records the end
 * points and calls step(), which moves each active animation to the current time, applies the
 * result and has scheduleStep() post the next step while one is still active. Navigation questions
 * and load results go to the delegate, if there is one.
 */
#include <host/WebEngine.h>
#include <algorithm>
#include <cstdio>

namespace host
{
namespace
{
// Animations advance with the display's refresh.
int64_t const STEP_MICROS = 16667;

bool unreservedInPath(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

WebEngine::~WebEngine()
{
}

std::string WebEngine::fileUrl(std::string const& path)
{
    std::string url = "file://";
    for (char ch : path)
    {
        // Where char is signed, the byte 0xC3 would reach snprintf() as a negative int and print
        // as more than two hex digits; unsigned, it gives "%C3".
        unsigned char const c = static_cast<unsigned char>(ch);
        if (unreservedInPath(c))
        {
            url += ch;
            continue;
        }
        char escaped[4];
        std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
        url += escaped;
    }
    return url;
}

std::string WebEngine::unescape(std::string const& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // An escape needs two hex digits after the '%': "%41" becomes "A", while "%4" and "%zz"
        // are copied as they stand.
        int const high = text[i] == '%' && i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
        int const low = high >= 0 ? hexDigit(text[i + 2]) : -1;
        if (low < 0)
        {
            out += text[i];
            continue;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

WebEngine::Page::Page(RunLoop& loop, Frame const& frame)
    : m_loop(&loop), m_delegate(nullptr), m_frame(frame), m_alpha(1), m_transparent(false), m_frameAnimation(), m_alphaAnimation(),
      m_animationTask(0), m_tasks(&loop)
{
}

WebEngine::Page::~Page()
{
    // The task captures this, so it must not stay queued once the page is gone.
    if (m_animationTask != 0)
        m_loop->cancel(m_animationTask);
}

void WebEngine::Page::setTransparentBackground(bool transparent)
{
    m_transparent = transparent;
    applyBackground();
}

void WebEngine::Page::setFrame(Frame const& frame)
{
    // A running animation would overwrite the new frame at its next step.
    m_frameAnimation.active = false;
    m_frame = frame;
    applyFrame();
}

void WebEngine::Page::animateFrame(Frame const& frame, int64_t micros)
{
    // Starts from the frame as it is now, so an animation begun halfway through another goes on
    // without a jump.
    float const from[] = {m_frame.x, m_frame.y, m_frame.width, m_frame.height};
    float const to[] = {frame.x, frame.y, frame.width, frame.height};
    startAnimation(m_frameAnimation, from, to, 4, micros);
}

void WebEngine::Page::setAlpha(float alpha)
{
    m_alphaAnimation.active = false;
    m_alpha = std::min(std::max(alpha, 0.0f), 1.0f);
    applyAlpha();
}

void WebEngine::Page::animateAlpha(float alpha, int64_t micros)
{
    float const to = std::min(std::max(alpha, 0.0f), 1.0f);
    startAnimation(m_alphaAnimation, &m_alpha, &to, 1, micros);
}

void WebEngine::Page::startAnimation(Animation& animation, float const* from, float const* to, int count, int64_t micros)
{
    animation.active = true;
    animation.start = m_loop->now();
    // A negative duration counts as zero; the end then equals the start, and step() lands on the
    // target at once.
    animation.end = animation.start + std::max<int64_t>(micros, 0);
    std::copy(from, from + count, animation.from);
    std::copy(to, to + count, animation.to);
    step();
}

void WebEngine::Page::step()
{
    // Started anew by an animation, or run by its task.
    if (m_animationTask != 0)
        m_loop->cancel(m_animationTask);
    // Must be zero before scheduleStep(), which posts nothing while a task is recorded.
    m_animationTask = 0;
    int64_t const now = m_loop->now();
    // From 0 to 100000 micros, a time of 25000 gives 0.25. The first test also keeps an empty span
    // from dividing by zero.
    auto progress = [now](Animation const& a) {
        return a.end <= a.start || now >= a.end ? 1.0f : static_cast<float>(now - a.start) / static_cast<float>(a.end - a.start);
    };
    auto value = [](Animation const& a, int i, float t) { return a.from[i] + (a.to[i] - a.from[i]) * t; };
    if (m_frameAnimation.active)
    {
        float const t = progress(m_frameAnimation);
        m_frame = Frame{value(m_frameAnimation, 0, t), value(m_frameAnimation, 1, t), value(m_frameAnimation, 2, t),
                        value(m_frameAnimation, 3, t)};
        m_frameAnimation.active = t < 1;
        applyFrame();
    }
    if (m_alphaAnimation.active)
    {
        float const t = progress(m_alphaAnimation);
        m_alpha = value(m_alphaAnimation, 0, t);
        m_alphaAnimation.active = t < 1;
        applyAlpha();
    }
    scheduleStep();
}

void WebEngine::Page::scheduleStep()
{
    if (m_animationTask != 0 || (!m_frameAnimation.active && !m_alphaAnimation.active))
        return;
    // The last step lands on the animation's end.
    int64_t next = m_loop->now() + STEP_MICROS;
    // With 5000 micros left on one animation, the next step comes then, not after 16667, and moves
    // the other one too.
    if (m_frameAnimation.active)
        next = std::min(next, m_frameAnimation.end);
    if (m_alphaAnimation.active)
        next = std::min(next, m_alphaAnimation.end);
    m_animationTask = m_loop->postAt(next, [this] { step(); });
}

bool WebEngine::Page::askDelegate(std::string const& url, NavigationType type)
{
    // Without a delegate the load goes ahead.
    return m_delegate ? m_delegate->shouldStartLoad(url, type) : true;
}

void WebEngine::Page::tellFinished()
{
    if (m_delegate)
        m_delegate->didFinishLoad();
}

void WebEngine::Page::tellFailed(Error const& error)
{
    if (m_delegate)
        m_delegate->didFailLoad(error);
}
} // namespace host
