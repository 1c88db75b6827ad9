/*
 * Runs the whole shell through shell::run with a small game that records what happens to it, then
 * checks option parsing and window scaling without a launch. A test fills m_options, supplies the
 * game's configuration and creation through g_hooks, lets the shell run to its end and judges the
 * return value, m_log, the locals its lambdas wrote or a PNG on disk. The hooks have to be set
 * before the run, because the shell calls them while it launches. A frame limit, a scripted quit
 * or the shell's own offscreen limit ends the normal runs; mistakes must surface as exceptions
 * with exact texts.
 */
#include "ShellFixture.h"
#include <ShellOptions.h>
#include <ShellProgram.h>
#include <gr/GraphicsException.h>
#include <img/ImageReader.h>
#include <io/FileInputStream.h>
#include <pf/AlertBox.h>
#include <lang/Exception.h>
#include <Throws.h>
#include <GLES2/gl2.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using framework::App;
using gr::Context;

namespace
{
// The channels are ints because a uint8_t would print as a character when a comparison fails.
struct Rgba
{
    int r, g, b, a;
    bool operator==(Rgba const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// GoogleTest finds this operator through argument-dependent lookup, as it shares a namespace with
// Rgba, and prints both colours with it when they differ.
std::ostream& operator<<(std::ostream& out, Rgba const& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

/** The shell as the process runs it, on a virtual clock and headless. */
class ProgramTest : public ShellFixture
{
protected:
    // GoogleTest builds a new fixture for each test, so changes made here by one test do not reach
    // the next.
    shell::ShellOptions m_options;

    ProgramTest()
    {
        m_options.settings = m_settings;
        // The size is in points: at scale 2 it makes the 40 by 60 pixels that the tests below
        // expect.
        m_options.settings.screenWidth = 20;
        m_options.settings.screenHeight = 30;
        // Results must not depend on the speed of the machine: the tests below compare a movie's
        // length exactly and leave only one frame of slack in a frame count.
        m_options.virtualClock = true;
        m_options.headless = true;
    }
};

TEST_F(ProgramTest, ACapturedFrameReadsBackFromThePNG)
{
    // Each frame clears the screen to a colour of its own, through the view's GL context, and
    // leaves the framebuffer's alpha translucent: the screen shows it opaque, and so does the PNG.
    g_hooks.configure = [](App::Configuration& config, framework::OSInterface&) {
        config.renderer = {Context::PLATFORM_GLES2};
        // With portrait as the only orientation the picture stays 40 wide and 60 high, which the
        // pixel positions below rely on.
        config.autoOrientations = {Context::ORIENTATION_PORTRAIT};
        config.bits = 32;
    };
    int frame = 0;
    g_hooks.init = [&](framework::OSInterface* os, gr::Context*) {
        // The fixture keeps the pointer as well, so onUpdate can be attached before the shell
        // receives the game.
        m_app = new ShellApp(os, m_log);
        m_app->onUpdate = [&](float, gr::Context* context) {
            ++frame;
            // Red counts the frames in tenths. Frame 2 gives 0.2 * 255 = 51, while a capture taken
            // one frame early or late would show about 26 or 77.
            glClearColor(frame / 10.0f, 0.5f, 1.0f, 0.75f);
            glClear(GL_COLOR_BUFFER_BIT);
            // The second clear paints a black box with alpha 0 in one corner, so a flipped picture
            // is noticed as well as a wrong colour.
            glClearColor(0, 0, 0, 0);
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 4, 2); // GL's first rows: the bottom of the picture
            glClear(GL_COLOR_BUFFER_BIT);
            // The scissor also limits glClear, so if it stayed on, the next frame's full clear
            // would reach only this box.
            glDisable(GL_SCISSOR_TEST);
            context->present();
        };
        return m_app;
    };
    m_options.frames = 4;
    // A frame in the middle is captured, so the run has to carry on after writing the file and
    // still stop at frame 4.
    m_options.captureFrame = 2;
    m_options.capturePath = m_dir.file("frame2.png");
    m_options.settings.screenScale = 2;

    EXPECT_EQ(shell::run(m_options, m_factory), 0);
    EXPECT_EQ(frame, 4) << "quits after the asked frames";
    EXPECT_FALSE(App::initialized());

    lang::Ptr<io::InputStream> in = new io::FileInputStream(m_options.capturePath);
    lang::Ptr<img::ImageReader> reader = new img::ImageReader(in, io::FILEFORMAT_PNG);
    // These are ASSERTs because the buffer size and the index arithmetic below are fixed to 40 by
    // 60.
    ASSERT_EQ(reader->surfaceWidth(), 40);
    ASSERT_EQ(reader->surfaceHeight(), 60);
    std::vector<uint8_t> pixels(40 * 60 * 4);
    // In this format the bytes of a pixel lie in memory as R, G, B, A, the order in which at()
    // fills an Rgba.
    gr::SurfaceFormat const rgba(gr::SurfaceFormat::SURFACE_A8B8G8R8);
    reader->readSurface(pixels.data(), 40 * 4, 40, 60, rgba, nullptr, gr::SurfaceFormat());
    auto at = [&](int x, int y) {
        // Rows run from the top without padding: pixel (4, 59) starts at byte (59 * 40 + 4) * 4 =
        // 9456 of 9600.
        uint8_t const* p = &pixels[(y * 40 + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    // Green is 0.5 * 255 = 127.5, rounded to 128. The alpha was drawn as 0.75 and must still read
    // 255.
    EXPECT_EQ(at(20, 10), (Rgba{51, 128, 255, 255})) << "frame 2's colour";
    EXPECT_EQ(at(39, 0), (Rgba{51, 128, 255, 255}));
    // GL counts rows from the bottom, so its rows 0 and 1 are rows 59 and 58 of the picture. The
    // box covers x 0 to 3 there: (3, 58) is its far corner, while (4, 59) and (0, 57) are the
    // first pixels outside.
    EXPECT_EQ(at(0, 59), (Rgba{0, 0, 0, 255})) << "the bottom-left corner";
    EXPECT_EQ(at(3, 58), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(4, 59), (Rgba{51, 128, 255, 255}));
    EXPECT_EQ(at(0, 57), (Rgba{51, 128, 255, 255}));
}

// A capture that cannot be written ends the run as a failure instead of being reported as made.
TEST_F(ProgramTest, ACaptureToAFullDiskFailsTheRun)
{
    // In this style the child starts the test binary again and runs this test up to the death
    // statement, instead of only forking a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    g_hooks.configure = [](App::Configuration& config, framework::OSInterface&) {
        config.renderer = {Context::PLATFORM_GLES2};
        config.autoOrientations = {Context::ORIENTATION_PORTRAIT};
    };
    g_hooks.init = [&](framework::OSInterface* os, gr::Context*) {
        m_app = new ShellApp(os, m_log);
        m_app->onUpdate = [](float, gr::Context* context) { context->present(); };
        return m_app;
    };
    m_options.frames = 3;
    m_options.captureFrame = 2;
    m_options.capturePath = m_dir.file("full.png");
    // /dev/full opens normally and fails each write with ENOSPC. The check before the launch
    // therefore passes, and the error appears only when frame 2 is written; the expected text
    // names the close, where buffered data is flushed.
    ASSERT_EQ(::symlink("/dev/full", m_options.capturePath.c_str()), 0);
    // The shell's own failure, not the game's: named as the capture's, and the run's status.
    EXPECT_EXIT(
        {
            // The log goes to standard output; the death test reads standard error.
            ::dup2(2, 1);
            std::exit(shell::run(m_options, m_factory));
        },
        ::testing::ExitedWithCode(1),
        "Capture of frame 2 failed: Failed to close .*full.png with errno " + std::to_string(ENOSPC));
}

// Plays a script of input and checks the order in which its effects reach the game. The script's
// times are in milliseconds and its positions in points.
TEST_F(ProgramTest, AScriptDrivesTouchesRotationActivationAndQuit)
{
    testsupport::TempDir dir;
    dir.write("input.txt",
              "wait 50\n"
              "down 1 5.5 7.25\n"
              "wait 50\n"
              "up 1 5.5 7.25\n"
              "rotate landscape-left\n"
              "wait 50\n"
              "resign\n"
              "wait 1000\n"
              "activate\n"
              "wait 50\n"
              "quit\n");
    g_hooks.configure = [](App::Configuration& config, framework::OSInterface&) {
        config.renderer = {Context::PLATFORM_GLES2};
        config.autoOrientations = {Context::ORIENTATION_PORTRAIT, Context::ORIENTATION_LANDSCAPE_LEFT};
    };
    m_options.script = dir.file("input.txt");
    EXPECT_EQ(shell::run(m_options, m_factory), 0);
    // Frames fall between the events at places that do not matter here, so the update entries are
    // left out of the ordered comparison and counted separately.
    std::vector<std::string> important;
    for (std::string const& entry : m_log)
        if (entry != "update 3")
            important.push_back(entry);
    // The touch at 5.5, 7.25 points arrives in pixels: 5.5 * 2 = 11, and 7.25 * 2 = 14.5 is cut to
    // 14. Quitting deactivates the game once more, then deletes the app before the context it
    // draws with.
    std::vector<std::string> const expected = {
        "context 1", "init", "activate true", "activateAudio true",
        "mouseMove 11,14", "keyDown LBUTTON (up)", "mouseMove 11,14", "keyUp LBUTTON (down)",
        "reset 40x60", "resolutionChanged", "orientationChanged",
        "activate false", "activateAudio false", "activate true", "activateAudio true",
        "activate false", "activateAudio false", "App deleted", "context deleted",
    };
    EXPECT_EQ(important, expected);
    // About 3 frames a 50 ms, none for the second resigned.
    int updates = 0;
    for (std::string const& entry : m_log)
        updates += entry == "update 3";
    // Four waits of 50 ms pass while the game is active, 200 ms in all, which is 12 frames at 60 a
    // second; the thirteenth allows for one at the edge. Updates during the resigned second would
    // add about 60.
    EXPECT_GE(updates, 12);
    EXPECT_LE(updates, 13);
}

TEST_F(ProgramTest, AScriptAnswersAlertsGivesAPositionAndTimesMovies)
{
    testsupport::TempDir dir;
    // The content is never decoded into a picture here; the length of the playback comes from the
    // script's movie-length.
    dir.write("movie.m4v", "not really a movie");
    // The three answers stand before the wait, so they are set when the first update asks for
    // them. The wait of 1000 outlasts the movie's 300, so the playback finishes before the quit.
    dir.write("input.txt", "alert No\n"
                           "location 52.5 -13.25\n"
                           "movie-length 300\n"
                           "wait 1000\n"
                           "quit\n");
    m_options.script = dir.file("input.txt");
    // Zero means not asked yet. It also serves as the guard in onUpdate, which works because the
    // expected answer is not zero.
    int answer = 0;
    host::Location::Fix fix{0, 0};
    bool located = false;
    int64_t presented = 0;
    int64_t ended = 0;
    g_hooks.init = [&](framework::OSInterface* os, gr::Context*) {
        m_app = new ShellApp(os, m_log);
        m_app->onUpdate = [&](float, gr::Context* context) {
            // Presenting comes before the guard, so later frames are still shown although they ask
            // nothing.
            context->present();
            if (answer != 0)
                return;
            host::Platform& platform = host::Platform::current();
            // The call returns the chosen button directly, so the script's answer has to arrive
            // while it is running.
            answer = pf::AlertBox().show("Save?", "Keep the game?", pf::AlertBox::TYPE_YES_NO, nullptr);
            lang::Ptr<host::Location::Manager> manager = platform.location().createManager();
            located = manager->location(fix);
            // The start is read before present(), so the difference below spans the whole
            // playback.
            presented = platform.runLoop().now();
            platform.moviePlayer().present(dir.file("movie.m4v"), host::MoviePlayer::Options{true, true},
                                           [&](host::MoviePlayer::PlayerId, host::MoviePlayer::Event event) {
                                               // The callback runs after this update has returned.
                                               // It may write to ended because the local lives in
                                               // the test body, which stays in shell::run until the
                                               // quit.
                                               if (event == host::MoviePlayer::EVENT_PLAYBACK_FINISHED)
                                                   ended = host::Platform::current().runLoop().now();
                                           });
        };
        return m_app;
    };
    EXPECT_EQ(shell::run(m_options, m_factory), 0);
    EXPECT_EQ(answer, pf::AlertBox::RESULT_NO);
    ASSERT_TRUE(located);
    // Both coordinates are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(fix.latitude, 52.5);
    EXPECT_EQ(fix.longitude, -13.25);
    // A movie-length of 300 ms is 300000 on the run loop's clock, which counts microseconds. If
    // the movie never finished, ended would stay 0 and the difference would not match.
    EXPECT_EQ(ended - presented, 300000);
}

TEST_F(ProgramTest, TheBackendsCanBeNarrowedAndALaunchWithoutOneFails)
{
    m_options.frames = 1;
    m_options.renderers = {"gles1"};
    g_hooks.init = [&](framework::OSInterface* os, gr::Context* context) {
        m_app = new ShellApp(os, m_log);
        m_app->onUpdate = [](float, gr::Context* c) { c->present(); };
        // The context already exists when the init hook runs, so the backend that was picked can
        // be checked here.
        EXPECT_EQ(context->platform(), Context::PLATFORM_GLES1);
        return m_app;
    };
    EXPECT_EQ(shell::run(m_options, m_factory), 0);

    // An empty factory can create no context for any backend.
    framework::RendererFactory none;
    EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>([&] { shell::run(m_options, none); }),
              "No renderer was chosen");
    // The platform must be uninstalled even when the run leaves by an exception, or it would still
    // be there for the next launch in this process.
    EXPECT_FALSE(host::Platform::isInstalled());
}

TEST_F(ProgramTest, MistakesOfTheCommandLineAreFoundBeforeTheLaunch)
{
    // Found later, they would end the program as "Exception from game" at frame N.
    testsupport::TempDir other;
    ::mkdir(other.file("a-folder.png").c_str(), 0755);
    struct Case
    {
        // Shown by SCOPED_TRACE, since the failing line is the same for all the cases.
        char const* what;
        std::function<void(shell::ShellOptions&)> change;
        // A std::string rather than a literal, because the texts contain the path of the temporary
        // folder.
        std::string message;
    } const cases[] = {
        {"a bundle without the data folder", [&](shell::ShellOptions& o) { o.settings.bundleFolder = other.path(); },
         "The bundle folder " + other.path() + " does not hold the data folder data_iphone (see --bundle)"},
        {"a capture in a missing folder",
         [&](shell::ShellOptions& o) {
             o.captureFrame = 3;
             o.capturePath = other.file("no/such/frame.png");
         },
         "Cannot write the capture " + other.file("no/such/frame.png") + ": No such file or directory"},
        {"a capture onto a folder",
         [&](shell::ShellOptions& o) {
             o.captureFrame = 3;
             o.capturePath = other.file("a-folder.png");
         },
         "Cannot write the capture " + other.file("a-folder.png") + ": Is a directory"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case changes its own copy, so one mistake cannot hide or cause the next.
        shell::ShellOptions options = m_options;
        c.change(options);
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { shell::run(options, m_factory); }), c.message);
        // A launch would have left entries such as "context 1" in the log.
        EXPECT_TRUE(m_log.empty()) << "nothing was launched";
        EXPECT_FALSE(host::Platform::isInstalled());
    }
    // The check of the capture leaves no file behind: a run that ends before the frame has none.
    shell::ShellOptions options = m_options;
    options.frames = 2;
    // The parser refuses a capture after the last frame, but run() takes the options as they are,
    // which lets this test end before the capture is due.
    options.captureFrame = 5;
    options.capturePath = other.file("frame.png");
    g_hooks.init = [&](framework::OSInterface* os, gr::Context*) {
        m_app = new ShellApp(os, m_log);
        m_app->onUpdate = [](float, gr::Context* context) { context->present(); };
        return m_app;
    };
    EXPECT_EQ(shell::run(options, m_factory), 0);
    EXPECT_FALSE(other.exists("frame.png"));
}

TEST_F(ProgramTest, WithoutAWindowItShowsAndCapturesAFixedNumberOfFrames)
{
    // A window was wanted and none opens (no display, or a named one that cannot be reached).
    m_options.headless = false;
    // This path is separate from capturePath and needs no frame number: the shell picks the frame
    // itself when it falls back to running without a window.
    m_options.offscreenCapture = m_dir.file("offscreen.png");
    int frames = 0;
    g_hooks.init = [&](framework::OSInterface* os, gr::Context*) {
        m_app = new ShellApp(os, m_log);
        m_app->onUpdate = [&](float, gr::Context* context) {
            ++frames;
            context->present();
        };
        return m_app;
    };
    // The third argument opens the window, and returning null plays the part of a desktop that
    // cannot be reached. The run must go on without a window and still succeed.
    EXPECT_EQ(shell::run(m_options, m_factory, [] { return static_cast<host::Display*>(nullptr); }), 0);
    // The test sets no frame limit, so this count is the shell's own; without it the run would
    // have no end.
    EXPECT_EQ(frames, static_cast<int>(shell::ShellOptions::OFFSCREEN_FRAMES));
    lang::Ptr<io::InputStream> in = new io::FileInputStream(m_options.offscreenCapture);
    lang::Ptr<img::ImageReader> reader = new img::ImageReader(in, io::FILEFORMAT_PNG);
    // Only the number of pixels is compared, 2400, so the picture may be upright or turned.
    EXPECT_EQ(reader->surfaceWidth() * reader->surfaceHeight(), 40 * 60);
}

TEST_F(ProgramTest, TheExampleInputScriptPlaysToItsQuit)
{
    g_hooks.configure = [](App::Configuration& config, framework::OSInterface&) {
        config.renderer = {Context::PLATFORM_GLES2};
        config.autoOrientations = {Context::ORIENTATION_LANDSCAPE_RIGHT, Context::ORIENTATION_LANDSCAPE_LEFT};
    };
    m_options.script = ORVANE_EXAMPLE_INPUT;
    EXPECT_EQ(shell::run(m_options, m_factory), 0);
    // Only the end of the log and the turn are checked, so the example script can gain other steps
    // without breaking this test.
    std::vector<std::string> const end = {"activate false", "activateAudio false", "App deleted", "context deleted"};
    // Must come first: stepping back four entries from the end of a shorter log would be
    // undefined.
    ASSERT_GE(m_log.size(), end.size());
    EXPECT_EQ(std::vector<std::string>(m_log.end() - 4, m_log.end()), end);
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "orientationChanged"), m_log.end()) << "the turn showed";
}

TEST(ShellOptions, AWindowTakesTheScaleThatFitsTheDesktop)
{
    // The expected scales follow one rule: the longer side of the screen in pixels has to fit the
    // shorter side of the desktop, so the window fits in either orientation. For 768x1024 at scale
    // 2 that side is 2048, too much for 1440 but not for 2160. Scale 1 is kept even where it does
    // not fit.
    struct Case
    {
        float width, height, scale;
        int desktopWidth, desktopHeight;
        float expected;
    } const cases[] = {
        {320, 480, 2, 1920, 1080, 2}, // 960 fits 1080
        {320, 480, 2, 1366, 768, 1},  // 960 is taller than the laptop's screen
        {320, 480, 2, 768, 1366, 1},  // and so it is in landscape, which the window may turn to
        {320, 480, 1, 400, 300, 1},   // nothing smaller to go to
        {768, 1024, 2, 2560, 1440, 1},
        {768, 1024, 2, 3840, 2160, 2},
    };
    for (Case const& c : cases)
        EXPECT_EQ(shell::ShellOptions::fittingScale(c.width, c.height, c.scale, c.desktopWidth, c.desktopHeight), c.expected)
            << c.width << "x" << c.height << " at " << c.scale << " on " << c.desktopWidth << "x" << c.desktopHeight;
}

TEST(ShellOptions, ReadsEveryOption)
{
    // The list starts with the first option, without a program name. Values that hold several
    // parts are split by their own option: the comma in the model stays, while 5:out.png becomes a
    // frame number and a path.
    shell::ShellOptions const o = shell::ShellOptions::parse(
        {"--bundle", "b", "--documents", "d", "--state", "s", "--screen", "768x1024", "--scale", "1", "--idiom", "pad",
         "--model", "iPad1,1", "--os-version", "3.2", "--renderer", "gles1", "--open-urls", "--frames", "10",
         "--capture", "5:out.png", "--script", "in.txt", "--virtual-clock", "--headless", "--catalogue", "shop.txt"});
    EXPECT_EQ(o.settings.bundleFolder, "b");
    EXPECT_EQ(o.settings.documentsFolder, "d");
    EXPECT_EQ(o.settings.stateFolder, "s");
    EXPECT_FLOAT_EQ(o.settings.screenWidth, 768);
    EXPECT_FLOAT_EQ(o.settings.screenHeight, 1024);
    EXPECT_FLOAT_EQ(o.settings.screenScale, 1);
    EXPECT_EQ(o.settings.idiom, host::Settings::IDIOM_PAD);
    EXPECT_EQ(o.settings.model, "iPad1,1");
    EXPECT_EQ(o.settings.osVersion, "3.2");
    EXPECT_EQ(o.renderers, std::vector<std::string>{"gles1"});
    EXPECT_TRUE(o.settings.openUrls);
    // Parsing an empty list gives the defaults.
    EXPECT_FALSE(shell::ShellOptions::parse({}).settings.openUrls) << "the launcher only records by default";
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.captureFrame, 5);
    EXPECT_EQ(o.capturePath, "out.png");
    EXPECT_EQ(o.script, "in.txt");
    EXPECT_TRUE(o.virtualClock);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.settings.storeCatalogue, "shop.txt");
    EXPECT_EQ(shell::ShellOptions::parse({}).settings.storeCatalogue, "") << "the game's products at test prices";
    EXPECT_FALSE(o.help);
}

TEST(ShellOptions, AWrongOptionIsNamed)
{
    struct Case
    {
        // Some mistakes show only once the options are combined. 100000 points at scale 1 exceed
        // 16384 pixels, and 320 * 0.001 = 0.32 is less than one pixel; a case that gives only the
        // scale is measured against the default width of 320 points.
        std::vector<std::string> args;
        char const* message;
    } const cases[] = {
        {{"--fast"}, "Unknown option \"--fast\" (see --help)"},
        {{"--frames"}, "--frames needs a value (see --help)"},
        {{"--frames", "0"}, "--frames needs a whole number from 1, not \"0\" (see --help)"},
        {{"--frames", "12x"}, "--frames needs a whole number from 1, not \"12x\" (see --help)"},
        {{"--screen", "320"}, "--screen needs WxH, not \"320\" (see --help)"},
        {{"--screen", "0x480"}, "--screen needs a positive number, not \"0\" (see --help)"},
        {{"--scale", "-2"}, "--scale needs a positive number, not \"-2\" (see --help)"},
        // Sizes whose pixels no renderbuffer (nor a 32-bit pixel count) could hold.
        {{"--screen", "100000x480", "--scale", "1"},
         "The screen's width of 100000 points at scale 1 is not 1 to 16384 pixels (see --help)"},
        {{"--screen", "320x480", "--scale", "100000"},
         "The screen's width of 320 points at scale 100000 is not 1 to 16384 pixels (see --help)"},
        {{"--scale", "200000"}, "The screen's width of 320 points at scale 200000 is not 1 to 16384 pixels (see --help)"},
        {{"--screen", "320x0.5", "--scale", "2"}, "The screen's height of 0.5 points at scale 2 is not 1 to 16384 pixels (see --help)"},
        {{"--scale", "0.001"}, "The screen's width of 320 points at scale 0.001 is not 1 to 16384 pixels (see --help)"},
        {{"--idiom", "watch"}, "--idiom is phone or pad, not \"watch\" (see --help)"},
        {{"--os-version", "3.1.3"}, "--os-version must be 3.2 or later, not \"3.1.3\" (see --help)"},
        // Not versions at all, which would pass a numeric comparison or stop the launch on an assertion.
        {{"--os-version", "nan"}, "--os-version needs a version such as 4.3.3, not \"nan\" (see --help)"},
        {{"--os-version", "4.x"}, "--os-version needs a version such as 4.3.3, not \"4.x\" (see --help)"},
        {{"--os-version", "4..3"}, "--os-version needs a version such as 4.3.3, not \"4..3\" (see --help)"},
        {{"--os-version", ""}, "--os-version needs a version such as 4.3.3, not \"\" (see --help)"},
        {{"--renderer", "gles2,dx11"}, "--renderer takes gles2 and gles1, not \"dx11\" (see --help)"},
        {{"--capture", "frame.png"}, "--capture needs N:FILE, not \"frame.png\" (see --help)"},
        {{"--capture", "3:"}, "--capture needs N:FILE, not \"3:\" (see --help)"},
        {{"--frames", "2", "--capture", "3:x.png"}, "--capture of frame 3 comes after the last of --frames 2 (see --help)"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.message);
        // The whole text is compared, so rewording a message in the parser means changing this
        // table too.
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { shell::ShellOptions::parse(c.args); }), c.message);
    }
}
} // namespace
