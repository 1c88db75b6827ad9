#ifndef FRAMEWORK_IOS_MAIN_SHELLOPTIONS_H
#define FRAMEWORK_IOS_MAIN_SHELLOPTIONS_H

#include <host/Settings.h>
#include <string>
#include <vector>

namespace shell
{
/** The program's command line. */
struct ShellOptions
{
    host::Settings settings;
    /** The backends the shell may use ("gles2", "gles1"); the game's renderer list orders them. */
    std::vector<std::string> renderers;
    /** Frames to show before quitting; 0 runs until the user quits. */
    int frames;
    /** The frame (from 1) written to capturePath as PNG; 0 for none. */
    int captureFrame;
    std::string capturePath;
    /**
     * Where no window can open and neither frames nor a capture were asked for: the frames
     * shown offscreen and the file the last is written to.
     */
    std::string offscreenCapture;
    std::string script;
    /** Whether --scale was given; otherwise a window takes the scale that fits the desktop. */
    bool scaleGiven;
    bool virtualClock;
    bool headless;
    bool help;

    ShellOptions();

    /** @exception lang::Exception naming the option that is wrong. */
    static ShellOptions parse(std::vector<std::string> const& args);
    static char const* usage();

    /** Frames shown, and captured last, where a window was wanted but none could open. */
    enum { OFFSCREEN_FRAMES = 180 };
    /**
     * The screen's scale for a window on a desktop of that many usable pixels: the given one
     * when it fits in either orientation, else 1.
     */
    static float fittingScale(float width, float height, float scale, int desktopWidth, int desktopHeight);
};
} // namespace shell

#endif
