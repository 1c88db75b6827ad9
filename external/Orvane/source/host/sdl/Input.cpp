/*
 * Drains SDL's event queue from a repeating run loop task and hands the handler quit, key and
 * touch events. The mouse and the fingers share one path, touch, which maps each source to a small
 * id for as long as it is down and converts positions to the window's unscaled coordinates. The
 * task captures this, so the destructor has to cancel it.
 */
#include <host/Input.h>
#include <SDL.h>
#include <utility>

namespace host
{
namespace
{
// Key of the mouse in m_touches; finger keys are masked to be non-negative, so they cannot collide
// with it.
int64_t const MOUSE = -1;
int64_t const POLL_MICROS = 4000;
} // namespace

Input::Input(RunLoop& loop, Display& display, Window& window, Handler handler)
    : m_loop(&loop), m_display(&display), m_window(&window), m_handler(std::move(handler)), m_task(0)
{
    schedule();
}

Input::~Input()
{
    if (m_task != 0)
        m_loop->cancel(m_task);
}

void Input::schedule()
{
    m_task = m_loop->postAfter(POLL_MICROS, [this] {
        // The task is already running, so its id is dropped before handlers run; the next one is
        // posted only after the poll, so polls do not pile up.
        m_task = 0;
        poll();
        schedule();
    });
}

std::uintptr_t Input::freeId(std::map<int64_t, std::uintptr_t> const& inUse)
{
    // Takes the lowest id not in use, counting from 1: with 1 and 3 held, the next touch gets 2.
    // The loop ends because the map is finite.
    for (std::uintptr_t id = 1;; ++id)
    {
        bool used = false;
        for (auto const& entry : inUse)
            used = used || entry.second == id;
        if (!used)
            return id;
    }
}

void Input::touch(TouchPhase phase, int64_t source, float x, float y)
{
    auto found = m_touches.find(source);
    if (phase == TOUCH_BEGAN)
    {
        // A second press of a source already down is ignored, so its id stays the same until it
        // ends.
        if (found != m_touches.end())
            return;
        found = m_touches.emplace(source, freeId(m_touches)).first;
    }
    else if (found == m_touches.end())
        return;
    InputEvent event;
    event.type = InputEvent::TOUCHES;
    event.phase = phase;
    // At a scale of 2, window position 300, 100 is reported as 150, 50.
    float const scale = m_window->scale();
    event.touches.push_back(Touch{found->second, x / scale, y / scale});
    // Erased before the handler runs but after the id was copied into the event, so the id is free
    // again for the next press.
    if (phase == TOUCH_ENDED || phase == TOUCH_CANCELLED)
        m_touches.erase(found);
    m_handler(event);
}

void Input::poll()
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
    {
        InputEvent event;
        switch (e.type)
        {
        case SDL_QUIT:
            event.type = InputEvent::QUIT;
            m_handler(event);
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is skipped, so holding a key rotates or toggles once.
            if (e.key.repeat)
                break;
            if (e.key.keysym.sym == SDLK_r)
                event.type = InputEvent::ROTATE_NEXT;
            else if (e.key.keysym.sym == SDLK_a)
                event.type = InputEvent::TOGGLE_ACTIVE;
            else if (e.key.keysym.sym == SDLK_q || e.key.keysym.sym == SDLK_ESCAPE)
                event.type = InputEvent::QUIT;
            else
                break;
            m_handler(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Events that SDL synthesises from a finger carry SDL_TOUCH_MOUSEID; taking them too
            // would report one finger as two touches.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                touch(TOUCH_BEGAN, MOUSE, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                touch(TOUCH_MOVED, MOUSE, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                touch(TOUCH_ENDED, MOUSE, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            // Fingers come normalised to the window.
            int width = 0, height = 0;
            SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID);
            if (window)
                SDL_GetWindowSize(window, &width, &height);
            // With a window 400 wide, a finger at x 0.25 becomes 100. If the window is gone, the
            // size stays 0 and the position is 0, 0, but the phase still goes through and can end
            // the touch.
            TouchPhase const phase = e.type == SDL_FINGERDOWN ? TOUCH_BEGAN : e.type == SDL_FINGERUP ? TOUCH_ENDED : TOUCH_MOVED;
            touch(phase, static_cast<int64_t>(e.tfinger.fingerId) & INT64_MAX, e.tfinger.x * width, e.tfinger.y * height);
            break;
        }
        default:
            break;
        }
    }
}
} // namespace host
