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
#include <lang/Ptr.h>
#include <algorithm>

namespace shell
{
namespace
{
bool offered(ShellOptions const& options, char const* name)
{
    return std::find(options.renderers.begin(), options.renderers.end(), name) != options.renderers.end();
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
    if (!offered(options, "gles2"))
        factory.createContext[gr::Context::PLATFORM_GLES2] = nullptr;
    if (!offered(options, "gles1"))
        factory.createContext[gr::Context::PLATFORM_GLES1] = nullptr;

    lang::Ptr<host::EventScript> script;
    if (!options.script.empty())
        script = host::EventScript::read(options.script);

    host::Clock* clock = options.virtualClock ? static_cast<host::Clock*>(new host::VirtualClock(0)) : new host::RealClock;
    lang::Ptr<host::Platform> platform = new host::Platform(options.settings, clock);
    Installed const installed(platform);
    if (!options.headless)
    {
        platform->setDisplay(host::Display::open());
        if (!platform->display())
            lang::Debug::printf("Rendering offscreen\n");
    }
    host::RunLoop& loop = platform->runLoop();

    framework::AppController controller(factory);
    lang::Ptr<host::Application> application = new host::Application(*platform, controller);
    lang::Ptr<host::Input> input;
    auto dispatch = [&application](host::InputEvent const& event) { application->dispatch(event); };
    int frames = 0;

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
                captureToPNG(*screen, options.capturePath);
                lang::Debug::printf("Captured frame %d to %s\n", frames, options.capturePath.c_str());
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
    return 0;
}
} // namespace shell
