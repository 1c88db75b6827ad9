#ifndef HOST_INPUT_H
#define HOST_INPUT_H

#include <host/Display.h>
#include <host/InputEvent.h>
#include <host/RunLoop.h>
#include <host/Window.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <functional>
#include <map>

namespace host
{
/**
 * The desktop's input as the phone's: the left mouse button and every finger on a touch screen
 * become touches with small ids (the smallest free one from 1, kept while it is down), in the
 * window's points. Keys: R turns the device, A resigns or becomes active, Q, Escape and closing
 * the window quit. SDL's events are read every few milliseconds through the run loop.
 */
class Input : public lang::Object
{
public:
    typedef std::function<void(InputEvent const&)> Handler;

    Input(RunLoop& loop, Display& display, Window& window, Handler handler);
    ~Input() override;

    /** Reads every waiting SDL event now. */
    void poll();

    /** The id a new touch gets: the smallest one not in use. */
    static std::uintptr_t freeId(std::map<int64_t, std::uintptr_t> const& inUse);

private:
    lang::Ptr<RunLoop> m_loop;
    lang::Ptr<Display> m_display;
    lang::Ptr<Window> m_window;
    Handler m_handler;
    RunLoop::TaskId m_task;
    /** SDL's finger ids, and the mouse as -1, to touch ids. */
    std::map<int64_t, std::uintptr_t> m_touches;

    void schedule();
    void touch(TouchPhase phase, int64_t source, float x, float y);
};
} // namespace host

#endif
