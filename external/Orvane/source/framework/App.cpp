/*
 * Keeps the state behind the running game: the one App instance, the key states, the touches now
 * on the screen, the data folder and the quit request. The constructor registers the object as the
 * instance that get() returns, and its destructor clears that again. Many event hooks have empty
 * bodies, while the touch hooks and activate() keep the touch list and key table up to date.
 */
#include <framework/App.h>
#include <framework/OSInterface.h>
#include <lang/Assert.h>

namespace framework
{
namespace
{
// Indexed by key code, so the order must follow App::KeyType. A name left out at the end would
// compile and leave a null pointer there.
char const* const s_keysz[App::KEY_COUNT] = {
    "NONE",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "PAGEDOWN", "PAGEUP", "HOME", "END", "INSERT", "DELETE", "RETURN",
    "SHIFT", "CONTROL", "TAB", "SPACE", "BACKSPACE", "PAUSE", "ESCAPE",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LEFT", "RIGHT", "UP", "DOWN",
    "LBUTTON", "MBUTTON", "RBUTTON",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "MULTIPLY", "ADD", "SUBTRACT", "DIVIDE", "LEFTSOFT", "RIGHTSOFT", "MIDDLE",
    "ASTERISK", "HASH", "CLEAR", "EDIT", "SEND", "VOLUME_UP", "VOLUME_DOWN",
    "KEY_GAMING_A", "KEY_GAMING_B", "KEY_BACK", "KEY_MENU", "KEY_ALT", "DASH", "KEY_ZOOM",
};

// Codes outside the table would read or write past the key states.
int index(App::KeyType key)
{
    int const code = static_cast<int>(key);
    ORV_ASSERT(code >= 0 && code < App::KEY_COUNT);
    return code;
}
} // namespace

App* App::sm_app = nullptr;

App::Configuration::Configuration()
    : width(0), height(0), bits(16), fullscreen(true), showCursor(true), depthbuffer(false), stencilbuffer(false),
      captureMouse(false), iconResourceID(0), debugMemoryAllocs(false), orientation(0), framerate(60),
      singleton(false)
{
}

App::App(OSInterface* os) : m_os(os), m_quit(false), m_exitCode(0)
{
    // Only one App may exist at a time; the old one must be deleted before another is made.
    ORV_ASSERT(!sm_app);
    sm_app = this;
    for (bool& key : m_keys)
        key = false;
}

App::~App()
{
    sm_app = nullptr;
}

void App::keyDown(KeyType)
{
}

void App::keyUp(KeyType)
{
}

void App::orientationChanged()
{
}

void App::resolutionChanged()
{
}

void App::mouseMove(int, int)
{
}

void App::motion(double, double)
{
}

bool App::setControlsPresent(bool)
{
    return true;
}

void App::mouseWheel(int)
{
}

void App::touchBegan(TouchEvent const& touch)
{
    m_touches.push_back(touch);
}

void App::touchMoved(TouchEvent const& touch)
{
    // A match is replaced whole, which brings in the new position; a touch that is not listed is
    // dropped rather than added.
    for (TouchEvent& listed : m_touches)
    {
        if (listed == touch)
        {
            listed = touch;
            return;
        }
    }
}

void App::touchEnded(TouchEvent const& touch)
{
    std::vector<TouchEvent> kept;
    for (TouchEvent const& listed : m_touches)
        if (listed != touch)
            kept.push_back(listed);
    m_touches.swap(kept);
}

void App::touchCancel()
{
    m_touches.clear();
}

void App::activate(bool)
{
    // This runs on activation and on deactivation alike. A key or finger lifted while the game is
    // inactive may never be reported, and would otherwise stay down.
    for (bool& key : m_keys)
        key = false;
    touchCancel();
}

void App::loadFromUrl(std::string const&)
{
}

bool App::activateAudio(bool)
{
    return true;
}

bool App::safeToQuit() const
{
    return true;
}

void App::softQuit()
{
}

void App::setMouseAvailable(bool)
{
}

App* App::get()
{
    ORV_ASSERT(sm_app);
    return sm_app;
}

void App::deleteApp()
{
    delete sm_app;
    sm_app = nullptr;
}

bool App::initialized()
{
    return sm_app != nullptr;
}

void App::setDataPath(std::string const& folder)
{
    m_dataPath = io::PathName(folder);
}

std::string App::path(std::string const& file) const
{
    ORV_ASSERT(m_os);
    // The data path is placed below the system's default folder first, and the file below the
    // result.
    io::PathName const folder(m_os->getDefaultDataPath(), m_dataPath.toString());
    return io::PathName(folder.toString(), io::PathName(file).toString()).toString();
}

void App::setKeyDown(KeyType key, bool down)
{
    m_keys[index(key)] = down;
}

bool App::isKeyDown(KeyType key) const
{
    return m_keys[index(key)];
}

void App::quit(int exitCode)
{
    // This only records the request and its exit code; nothing is stopped or deleted here.
    m_quit = true;
    m_exitCode = exitCode;
}

char const* App::toString(KeyType key)
{
    return s_keysz[index(key)];
}
} // namespace framework
