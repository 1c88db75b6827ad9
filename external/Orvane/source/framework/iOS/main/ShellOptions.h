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
    std::string script;
    bool virtualClock;
    bool headless;
    bool help;

    ShellOptions();

    /** @exception lang::Exception naming the option that is wrong. */
    static ShellOptions parse(std::vector<std::string> const& args);
    static char const* usage();
};
} // namespace shell

#endif
