#ifndef FRAMEWORK_IOS_MAIN_SHELLPROGRAM_H
#define FRAMEWORK_IOS_MAIN_SHELLPROGRAM_H

#include "ShellOptions.h"
#include <framework/RendererFactory.h>
#include <host/Display.h>
#include <functional>

namespace shell
{
/**
 * Runs the shell as the process: installs the platform on a real or virtual clock, opens a
 * window where a display exists (unless headless), launches the application delegate with the
 * backends the options allow, feeds it the desktop's or the script's input, counts and
 * captures frames, and returns once the application terminated (or nothing more can happen):
 * 0, or 1 when the capture could not be written. Where a window was wanted but none opens, and
 * neither frames nor a capture were asked for, it shows ShellOptions::OFFSCREEN_FRAMES frames
 * and captures the last to the offscreen capture file. In a window the screen's scale, unless
 * given, is the one that fits the desktop.
 * @exception lang::Exception when the bundle folder holds no data folder or the capture file
 * cannot be written, before anything is launched.
 * @exception lang::Throwable when the launch fails, as the phone's launch would end the program.
 */
int run(ShellOptions const& options, framework::RendererFactory factory);
/** The same, with the desktop's display opened by openDisplay (null when none opens). */
int run(ShellOptions const& options, framework::RendererFactory factory, std::function<host::Display*()> const& openDisplay);
} // namespace shell

#endif
