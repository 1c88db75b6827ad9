#include "ShellProgram.h"
#include "FrameCapture.h"
#include <framework/AppController.h>
#include <host/Application.h>
#include <host/EventScript.h>
#include <host/Input.h>
#include <host/Platform.h>
#include <host/RealClock.h>
#include <host/VirtualClock.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Throwable.h>
#include <lang/throwError.h>
#include <lang/Ptr.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell
{
namespace
{
bool offered(ShellOptions const& options, char const* name)
{
    return std::find(options.renderers.begin(), options.renderers.end(), name) != options.renderers.end();
}

// The folder the program's data is installed in, below the bundle.
char const* const DATA_FOLDER = "data_iphone";

[[noreturn]] void fail(lang::Format const& message)
{
    lang::throwError(lang::Exception(message));
}

// Mistakes of the command line that would otherwise show only much later, as the game's.
void checkBundle(ShellOptions const& options)
{
    std::string const& bundle = options.settings.bundleFolder;
    struct stat info;
    std::string const data = bundle + "/" + DATA_FOLDER;
    if (::stat(data.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        fail(lang::Format("The bundle folder {0} does not hold the data folder {1} (see --bundle)", bundle, DATA_FOLDER));
}

void checkCapture(std::string const& path)
{
    // Made, and removed again unless it was there: the frame is written only at its time.
    bool const existed = ::access(path.c_str(), F_OK) == 0;
    int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(lang::Format("Cannot write the capture {0}: {1}", path, std::strerror(errno)));
    ::close(fd);
    if (!existed)
        ::unlink(path.c_str());
}

/** Uninstalls the platform whichever way run() ends. */
struct Installed
{
    explicit Installed(host::Platform* platform) { host::Platform::install(platform); }
    ~Installed() { host::Platform::install(nullptr); }
};
} // namespace

int run(ShellOptions const& options, framework::RendererFactory factory)
{
    return run(options, factory, &host::Display::open);
}

int run(ShellOptions const& given, framework::RendererFactory factory, std::function<host::Display*()> const& openDisplay)
{
    ShellOptions options = given;
    if (!offered(options, "gles2"))
        factory.createContext[gr::Context::PLATFORM_GLES2] = nullptr;
    if (!offered(options, "gles1"))
        factory.createContext[gr::Context::PLATFORM_GLES1] = nullptr;
    checkBundle(options);

    lang::Ptr<host::EventScript> script;
    if (!options.script.empty())
        script = host::EventScript::read(options.script);

    // Whether a window opens decides the defaults: a display that is named but cannot be
    // reached renders offscreen, and then not forever without a frame to show for it.
    lang::Ptr<host::Display> display = options.headless ? nullptr : openDisplay();
    if (display)
    {
        int width = 0;
        int height = 0;
        if (!options.scaleGiven && display->usableSize(width, height))
            options.settings.screenScale = ShellOptions::fittingScale(options.settings.screenWidth,
                                                                      options.settings.screenHeight,
                                                                      options.settings.screenScale, width, height);
    }
    else if (!options.headless && options.frames == 0 && options.captureFrame == 0)
    {
        options.frames = ShellOptions::OFFSCREEN_FRAMES;
        options.captureFrame = ShellOptions::OFFSCREEN_FRAMES;
        options.capturePath = options.offscreenCapture;
        lang::Debug::printf("No window: rendering %d frames offscreen into %s\n", options.frames,
                            options.capturePath.c_str());
    }
    else if (!options.headless)
    {
        lang::Debug::printf("Rendering offscreen\n");
    }
    if (options.captureFrame > 0)
        checkCapture(options.capturePath);

    host::Clock* clock = options.virtualClock ? static_cast<host::Clock*>(new host::VirtualClock(0)) : new host::RealClock;
    lang::Ptr<host::Platform> platform = new host::Platform(options.settings, clock);
    Installed const installed(platform);
    platform->setDisplay(display);
    host::RunLoop& loop = platform->runLoop();

    framework::AppController controller(factory);
    lang::Ptr<host::Application> application = new host::Application(*platform, controller);
    lang::Ptr<host::Input> input;
    auto dispatch = [&application](host::InputEvent const& event) { application->dispatch(event); };
    int frames = 0;
    int status = 0;

    application->launch(host::LaunchOptions());
    // Runs after the launch and before the first frame: the display link fires a refresh later.
    loop.post([&] {
        if (!controller.contentView() || application->isTerminated())
            return;
        host::GLContext* screen = controller.contentView()->context();
        screen->setPresentHook([&, screen] {
            ++frames;
            if (frames == options.captureFrame)
            {
                try
                {
                    captureToPNG(*screen, options.capturePath);
                    lang::Debug::printf("Captured frame %d to %s\n", frames, options.capturePath.c_str());
                }
                catch (lang::Throwable const& e)
                {
                    // The shell's own failure, not the game's: reported as such, and the run fails.
                    lang::Debug::printf("Capture of frame %d failed: %s\n", frames, e.getMessage().format().c_str());
                    status = 1;
                    application->terminate();
                }
            }
            if (frames == options.frames)
                application->terminate();
        });
        if (platform->display() && controller.window())
            input = new host::Input(loop, *platform->display(), *controller.window(), dispatch);
        if (script)
            script->play(loop, dispatch);
    });

    loop.run();

    input = nullptr;
    // A virtual clock with nothing left to do ends the loop without a quit.
    if (!application->isTerminated())
        controller.applicationWillTerminate();
    application = nullptr;
    lang::Debug::printf("Shown %d frames\n", frames);
    return status;
}
} // namespace shell
