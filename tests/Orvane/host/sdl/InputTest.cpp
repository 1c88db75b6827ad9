/*
 * Feeds hand-made SDL events into SDL's own queue and checks what host::Input makes of them. The
 * helpers mouse, finger and key fill in and push the events; Input takes them off the queue,
 * either when poll is called or from the run loop, and hands its own events to a callback. There
 * record turns each into a short string in m_events, so that order, ids and coordinates are
 * compared together.
 */
#include <host/Display.h>
#include <host/GLContext.h>
#include <host/Input.h>
#include <host/VirtualClock.h>
#include <host/Window.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <SDL.h>
#include <sstream>
#include <string>
#include <vector>

// SDL's dummy video driver (set for this executable) stands in for a display.
namespace
{
class InputTest : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    lang::Ptr<host::RunLoop> m_loop = new host::RunLoop(new host::VirtualClock(0));
    lang::Ptr<host::Device> m_device;
    lang::Ptr<host::Display> m_display;
    lang::Ptr<host::Window> m_window;
    lang::Ptr<host::Input> m_input;
    std::vector<std::string> m_events;
    // Stays 0 if no window is found; SDL gives 0 to no window.
    Uint32 m_windowId = 0;

    void SetUp() override
    {
        host::Settings settings;
        settings.stateFolder = m_dir.file("state");
        m_device = new host::Device(settings, m_loop);
        m_display = host::Display::open();
        ASSERT_TRUE(m_display);
        m_window = new host::Window(*m_loop, *m_device, 320, 480, 2, m_display);
        // Finds the window just made by trying ids upwards until SDL knows one, so no fixed id is
        // assumed.
        for (Uint32 id = 1; id < 1000 && m_windowId == 0; ++id)
            if (SDL_GetWindowFromID(id))
                m_windowId = id;
        m_input = new host::Input(*m_loop, *m_display, *m_window, [this](host::InputEvent const& e) { record(e); });
    }

    // Input was given references to the window and the display, and the window was made with the
    // display, so they go in this order. Left to the destructor, m_events would be gone before
    // m_input, whose callback writes to it.
    void TearDown() override
    {
        m_input = nullptr;
        m_window = nullptr;
        m_display = nullptr;
    }

    // A touch event reads "touch", the phase number, then id@x,y for each touch: "touch0 1@10,20"
    // is touch 1 beginning at 10, 20.
    void record(host::InputEvent const& e)
    {
        std::ostringstream out;
        switch (e.type)
        {
        case host::InputEvent::TOUCHES:
            out << "touch" << e.phase;
            for (host::Touch const& t : e.touches)
                out << " " << t.id << "@" << t.x << "," << t.y;
            break;
        case host::InputEvent::ROTATE_NEXT: out << "rotate-next"; break;
        case host::InputEvent::TOGGLE_ACTIVE: out << "toggle-active"; break;
        case host::InputEvent::QUIT: out << "quit"; break;
        default: out << "other " << e.type; break;
        }
        m_events.push_back(out.str());
    }

    // SDL_Event is a union, and motion and button events keep their fields in different members,
    // so only the member that fits the type may be filled. Positions are in window pixels.
    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.windowID = m_windowId;
            e.motion.x = x;
            e.motion.y = y;
        }
        else
        {
            e.button.windowID = m_windowId;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    // SDL gives finger positions as fractions of the window, from 0 to 1, unlike those of the
    // mouse.
    void finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.tfinger.windowID = m_windowId;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }

    // Leaves the window id at 0, so key events have to be accepted without one.
    void key(SDL_Keycode code, bool repeat = false)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
};

TEST_F(InputTest, TheMouseAndFingersBecomeTouchesWithSmallStableIdsInPoints)
{
    ASSERT_NE(m_windowId, 0u);
    mouse(SDL_MOUSEMOTION, 5, 5); // no button: no touch
    mouse(SDL_MOUSEBUTTONDOWN, 20, 40);
    mouse(SDL_MOUSEMOTION, 22, 44);
    // At scale 2 the fraction 0.5 of 640 pixels is 320, or 160 points, and 0.25 of 960 is 240, or
    // 120 points.
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f); // the window is 640 by 960 pixels
    mouse(SDL_MOUSEBUTTONUP, 24, 48);
    // The mouse was let go just before, so this finger takes the lowest free id, 1, while finger
    // 77 keeps 2 until it is lifted.
    finger(SDL_FINGERDOWN, 78, 0, 0);
    finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 79, 0.5f, 0.5f); // never down
    // Only the left button makes touches, so this adds nothing to the expected list.
    mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT);
    m_input->poll();
    std::vector<std::string> const expected = {
        "touch0 1@10,20", "touch1 1@11,22", "touch0 2@160,120", "touch2 1@12,24",
        // The mouse's id is free again.
        "touch0 1@0,0", "touch1 2@160,240", "touch2 2@160,240",
    };
    EXPECT_EQ(m_events, expected);
}

TEST_F(InputTest, KeysTurnResignAndQuit)
{
    key(SDLK_r);
    key(SDLK_r, true); // held: once
    key(SDLK_a);
    // A key with no meaning gives no event. Q, escape and SDL's own quit event each give one
    // "quit".
    key(SDLK_x);
    key(SDLK_q);
    key(SDLK_ESCAPE);
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    m_input->poll();
    std::vector<std::string> const expected = {"rotate-next", "toggle-active", "quit", "quit", "quit"};
    EXPECT_EQ(m_events, expected);
}

TEST_F(InputTest, EventsAreReadThroughTheRunLoop)
{
    mouse(SDL_MOUSEBUTTONDOWN, 2, 2);
    // poll is not called here: the input has to have scheduled its own reading on the loop before
    // the virtual clock gets to 10000.
    m_loop->runUntil(10000);
    EXPECT_EQ(m_events, std::vector<std::string>{"touch0 1@1,1"});
    m_input = nullptr;
    EXPECT_EQ(m_loop->pending(), 0u) << "polling stops with the input";
}

TEST_F(InputTest, AWindowWithoutX11GetsNoWindowedContext)
{
    EXPECT_TRUE(m_window->isWindowed());
    EXPECT_EQ(m_window->nativeDisplay(), nullptr);
    // The dummy driver has no X11 display to offer, so create answers with an empty pointer.
    lang::Ptr<host::GLContext> context =
        host::GLContext::create(host::GLContext::API_GLES2, host::GLContext::COLOUR_RGBA8, false, *m_window);
    EXPECT_FALSE(context);
}
} // namespace
