#ifndef FRAMEWORK_APP_H
#define FRAMEWORK_APP_H

#include <framework/TouchEvent.h>
#include <gr/Context.h>
#include <io/PathName.h>
#include <cstdint>
#include <string>
#include <vector>

namespace framework
{
class OSInterface;

/**
 * The application object through which the shell drives the game: one per process, created by
 * framework::init and deleted by the shell with deleteApp(). It keeps the key states, the
 * touches that are down and the data folder; the game overrides the frame step and the hooks.
 * Everything runs on the main thread.
 */
class App
{
public:
    /** Key codes; toString names them. */
    enum KeyType
    {
        NONE = 0,
        // 1 to 26
        A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
        // 27 to 40
        PAGEDOWN, PAGEUP, HOME, END, INSERT, DELETE, RETURN, SHIFT, CONTROL, TAB, SPACE, BACKSPACE, PAUSE, ESCAPE,
        // 41 to 52
        F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
        // 53 to 59
        LEFT, RIGHT, UP, DOWN,
        LBUTTON, MBUTTON, RBUTTON,
        // 60 to 69, named "0" to "9"
        KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
        // 70 to 90
        MULTIPLY, ADD, SUBTRACT, DIVIDE, LEFTSOFT, RIGHTSOFT, MIDDLE, ASTERISK, HASH, CLEAR, EDIT, SEND,
        VOLUME_UP, VOLUME_DOWN, KEY_GAMING_A, KEY_GAMING_B, KEY_BACK, KEY_MENU, KEY_ALT, DASH, KEY_ZOOM,
        /** The number of key codes, not a key. */
        KEY_COUNT
    };

    /** Launch settings, filled by the shell and adjusted by framework::configure. */
    class Configuration
    {
    public:
        std::string name;
        /** The screen size in pixels, portrait. */
        int width;
        int height;
        /** 32 gives an RGBA8 drawable, anything else RGB565. */
        int bits;
        bool fullscreen;
        bool showCursor;
        /** Adds a 16-bit depth buffer to the screen. */
        bool depthbuffer;
        bool stencilbuffer;
        bool captureMouse;
        int iconResourceID;
        bool debugMemoryAllocs;
        /** A gr::Context::OrientationType: the start orientation. */
        int orientation;
        /** The orientations the game allows. */
        std::vector<gr::Context::OrientationType> autoOrientations;
        /** Frames per second. */
        int framerate;
        std::string publisher;
        std::string product;
        std::string dllPath;
        /** The renderers to try, best first. */
        std::vector<gr::Context::PlatformType> renderer;
        bool singleton;

        Configuration();
    };

    /** Registers the one App of the process; a second one is a fatal assertion. */
    explicit App(OSInterface* os);
    virtual ~App();

    /** The frame step: the clamped step in seconds, the render context and a number (3) from the shell. */
    virtual void update(float dt, gr::Context* context, int) = 0;
    /** Called before the key is marked down or up. */
    virtual void keyDown(KeyType key);
    virtual void keyUp(KeyType key);
    /** After the orientation and the context's size changed. */
    virtual void orientationChanged();
    /** After the render context was reset to a new size. */
    virtual void resolutionChanged();
    /** The emulated mouse position in pixels. */
    virtual void mouseMove(int x, int y);
    virtual void motion(double, double);
    virtual bool setControlsPresent(bool);
    virtual void mouseWheel(int);
    /** The base keeps touches(): began appends, moved updates the first equal touch, ended removes every equal one. */
    virtual void touchBegan(TouchEvent const& touch);
    virtual void touchMoved(TouchEvent const& touch);
    virtual void touchEnded(TouchEvent const& touch);
    virtual void touchCancel();
    /** Either way every key goes up (without keyUp) and the touches are cancelled. */
    virtual void activate(bool active);
    /** The URL that opened the application. */
    virtual void loadFromUrl(std::string const& url);
    /** Start or stop sound together with the frame loop. */
    virtual bool activateAudio(bool active);
    virtual bool safeToQuit() const;
    virtual void softQuit();
    virtual void setMouseAvailable(bool);

    /** The App of the process; none is a fatal assertion. */
    static App* get();
    /** Deletes the App, if there is one. */
    static void deleteApp();
    static bool initialized();

    /** The data folder below the OS interface's default data path. */
    void setDataPath(std::string const& folder);
    /** The default data path, the data folder and the file joined and normalised. */
    std::string path(std::string const& file) const;

    /** Stores the state without calling a hook. */
    void setKeyDown(KeyType key, bool down);
    bool isKeyDown(KeyType key) const;

    /** Records the request; nothing on this platform acts on it. */
    void quit(int exitCode);

    /** The touches that are down, in the order they began. */
    std::vector<TouchEvent> const& touches() const { return m_touches; }

    static char const* toString(KeyType key);

private:
    static App* sm_app;

    OSInterface* m_os;
    io::PathName m_dataPath;
    bool m_keys[KEY_COUNT];
    bool m_quit;
    std::int32_t m_exitCode;
    std::vector<TouchEvent> m_touches;

    App(App const&) = delete;
    App& operator=(App const&) = delete;
};

/**
 * Defined by the game. Called once at launch, after the shell filled width, height and
 * orientation and before any window exists.
 */
void configure(App::Configuration& config, OSInterface& os);

/** Defined by the game. Called once at launch when the render context exists; returns the new App. */
App* init(OSInterface* os, gr::Context* context);
} // namespace framework

#endif
