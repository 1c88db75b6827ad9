/*
 * Reads the shell's command line into a ShellOptions object and refuses what it cannot use.
 * parse() starts from the defaults and walks the arguments once, so an option given twice keeps
 * its last value. Checks that involve two options wait until the walk is over, which lets them
 * come in any order. Refusals go through fail(), which throws, so the caller gets a complete set
 * of options or an exception. fittingScale() stands apart and lowers the scale for a window too
 * large for the desktop.
 */
#include "ShellOptions.h"
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace shell
{
namespace
{
// Must not return: the callers go on as if the value were good, and have no fallback of their own.
[[noreturn]] void fail(std::string const& what)
{
    lang::throwError(lang::Exception(lang::Format("{0} (see --help)", what)));
}

int wholeNumber(std::string const& option, std::string const& text, int low)
{
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it, so an earlier error would look
    // like a bad number.
    errno = 0;
    long const value = std::strtol(text.c_str(), &end, 10);
    // An end pointer short of the terminator means trailing text, as in "12x". Empty text is
    // tested separately because it would read as 0 with nothing left over. The upper limit keeps
    // the value within an int for the cast below.
    if (text.empty() || *end != 0 || errno != 0 || value < low || value > 100000000)
        fail(option + " needs a whole number from " + std::to_string(low) + ", not \"" + text + "\"");
    return static_cast<int>(value);
}

float positive(std::string const& option, std::string const& text)
{
    char* end = nullptr;
    float const value = std::strtof(text.c_str(), &end);
    // strtof accepts "inf" and "nan" and turns overflow into infinity, so the value must also be
    // finite.
    if (text.empty() || *end != 0 || !std::isfinite(value) || value <= 0)
        fail(option + " needs a positive number, not \"" + text + "\"");
    return value;
}

// The screen's side in pixels (points times the scale, or the points before version 4), which
// must be a size a GL renderbuffer can have.
void checkScreenSide(char const* side, float points, float scale)
{
    double const MAX_PIXELS = 16384;
    // At scale 2, 320 points make 640 pixels and pass, while 10000 points make 20000 and are
    // refused. The points are checked on their own as well, since a small scale could hide a side
    // that is too long.
    double const pixels = static_cast<double>(points) * scale;
    if (points < 1 || pixels < 1 || points > MAX_PIXELS || pixels > MAX_PIXELS)
        fail(lang::Format("The screen's {0} of {1} points at scale {2} is not 1 to {3} pixels", side, points, scale,
                          MAX_PIXELS)
                 .format());
}

// Numbers joined by dots, as "4.3.3": text such as "nan" would compare as no version at all.
bool isVersion(std::string const& text)
{
    bool digitBefore = false;
    for (char c : text)
    {
        // A dot counts only straight after a digit, and the text must end in one. So "4.3.3"
        // passes, while "4..3", ".4", "4." and empty text do not.
        if (c == '.' && digitBefore)
            digitBefore = false;
        else if (c >= '0' && c <= '9')
            digitBefore = true;
        else
            return false;
    }
    return digitBefore;
}

std::vector<std::string> splitList(std::string const& text, char sep)
{
    // Empty parts are kept, so "gles2," gives "gles2" and "", and the caller can refuse the
    // second. Text without the separator comes back as one part.
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(sep); at != std::string::npos; at = text.find(sep, start))
    {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}
} // namespace

ShellOptions::ShellOptions()
    : renderers{"gles2", "gles1"}, frames(0), captureFrame(0), offscreenCapture("shell-capture.png"), scaleGiven(false),
      virtualClock(false), headless(false), help(false)
{
}

char const* ShellOptions::usage()
{
    return "Usage: orvane-shell [options]\n"
           "  --bundle DIR          the folder that holds the data folder data_iphone (default: the program's folder)\n"
           "  --documents DIR       the Documents folder (save files)\n"
           "  --state DIR           the folder of user defaults, the device identifier and the store's ledger\n"
           "  --screen WxH          the screen in points, portrait (default 320x480)\n"
           "  --scale S             pixels per point (default 2; in a window, 1 where 2 would not fit the\n"
           "                        desktop: give --scale 2 to keep the pixels, or a smaller --screen)\n"
           "  --idiom phone|pad     the device kind (default phone)\n"
           "  --model TEXT          the hardware model (default iPhone3,1)\n"
           "  --os-version V        the system version, 3.2 or later (default 4.3.3)\n"
           "  --renderer LIST       the backends to use, of gles2 and gles1 (default gles2,gles1)\n"
           "  --open-urls           let the game open http and https addresses in the desktop's browser\n"
           "  --catalogue FILE      the store's products and scripted outcomes (default: the game's\n"
           "                        products at test prices)\n"
           "  --frames N            quit after N frames\n"
           "  --capture N:FILE      write frame N to FILE as PNG\n"
           "  --offscreen-capture FILE\n"
           "                        where no window opens and neither --frames nor --capture is given:\n"
           "                        show 180 frames and write the last to FILE (default shell-capture.png)\n"
           "  --script FILE         play scripted input: touches, rotation, activation, quit, waits, alert\n"
           "                        answers, positions and movie lengths (see scripts/example-input.txt)\n"
           "  --virtual-clock       run on a virtual clock, as fast as frames can be made\n"
           "  --headless            render offscreen even where a display exists\n"
           "Keys in a window: R turns the device to the next orientation the game allows, A resigns or\n"
           "becomes active, Q or Escape quits.\n";
}

float ShellOptions::fittingScale(float width, float height, float scale, int desktopWidth, int desktopHeight)
{
    // The window turns with the interface, so its longer side must fit the desktop's shorter.
    float const longest = std::max(width, height) * scale;
    // For 320 by 480 points at scale 2 the longer side is 960 pixels. A 1920 by 1080 desktop has
    // room for it and keeps 2; a 1366 by 768 one does not and gets 1.
    float const room = static_cast<float>(std::min(desktopWidth, desktopHeight));
    // There is no step in between, and a scale of 1 or less is returned as it is even where it
    // does not fit.
    return longest <= room || scale <= 1 ? scale : 1.0f;
}

ShellOptions ShellOptions::parse(std::vector<std::string> const& args)
{
    ShellOptions options;
    for (size_t i = 0; i < args.size(); ++i)
    {
        std::string const& option = args[i];
        // Taking a value moves i on, so the loop does not read it as an option. The name option
        // still refers to the argument before it, which keeps the messages right. The next
        // argument is taken whatever it looks like, even if it starts with dashes.
        auto value = [&]() -> std::string const& {
            if (i + 1 >= args.size())
                fail(option + " needs a value");
            return args[++i];
        };
        // Asking for help does not end the walk: the other arguments are still checked, and a bad
        // one still throws.
        if (option == "--help" || option == "-h")
            options.help = true;
        else if (option == "--bundle")
            options.settings.bundleFolder = value();
        else if (option == "--documents")
            options.settings.documentsFolder = value();
        else if (option == "--state")
            options.settings.stateFolder = value();
        else if (option == "--screen")
        {
            std::string const& text = value();
            std::vector<std::string> const parts = splitList(text, 'x');
            // "320x480" gives two parts; "320" and "320x480x2" are refused here, and an empty side
            // as in "320x" by positive().
            if (parts.size() != 2)
                fail("--screen needs WxH, not \"" + text + "\"");
            options.settings.screenWidth = positive(option, parts[0]);
            options.settings.screenHeight = positive(option, parts[1]);
        }
        else if (option == "--scale")
        {
            options.settings.screenScale = positive(option, value());
            // Lets the caller tell a scale the user chose from the default of the same value.
            options.scaleGiven = true;
        }
        else if (option == "--idiom")
        {
            std::string const& idiom = value();
            if (idiom != "phone" && idiom != "pad")
                fail("--idiom is phone or pad, not \"" + idiom + "\"");
            options.settings.idiom = idiom == "pad" ? host::Settings::IDIOM_PAD : host::Settings::IDIOM_PHONE;
        }
        else if (option == "--model")
            options.settings.model = value();
        else if (option == "--os-version")
        {
            std::string const& version = value();
            if (!isVersion(version))
                fail("--os-version needs a version such as 4.3.3, not \"" + version + "\"");
            // atof stops at a second dot, so 4.3.3 is compared as 4.3. The form was checked above,
            // because atof itself would read plain words as 0.
            if (std::atof(version.c_str()) < 3.2)
                fail("--os-version must be 3.2 or later, not \"" + version + "\"");
            options.settings.osVersion = version;
        }
        else if (option == "--renderer")
        {
            // The list replaces the default one and keeps the order in which it was given.
            options.renderers = splitList(value(), ',');
            for (std::string const& name : options.renderers)
                if (name != "gles2" && name != "gles1")
                    fail("--renderer takes gles2 and gles1, not \"" + name + "\"");
        }
        else if (option == "--open-urls")
            options.settings.openUrls = true;
        else if (option == "--catalogue")
            options.settings.storeCatalogue = value();
        else if (option == "--frames")
            options.frames = wholeNumber(option, value(), 1);
        else if (option == "--capture")
        {
            std::string const& text = value();
            // The first colon divides the text, so the file name may hold further colons. A
            // missing file name is refused here, and a missing number by wholeNumber().
            size_t const colon = text.find(':');
            if (colon == std::string::npos || colon + 1 == text.size())
                fail("--capture needs N:FILE, not \"" + text + "\"");
            // Counting starts at 1 because 0 is what the field holds when no capture was asked
            // for.
            options.captureFrame = wholeNumber(option, text.substr(0, colon), 1);
            options.capturePath = text.substr(colon + 1);
        }
        else if (option == "--offscreen-capture")
            options.offscreenCapture = value();
        else if (option == "--script")
            options.script = value();
        else if (option == "--virtual-clock")
            options.virtualClock = true;
        else if (option == "--headless")
            options.headless = true;
        else
            fail("Unknown option \"" + option + "\"");
    }
    // The defaults go through the same check, so --scale alone can be refused for making the
    // default screen too large.
    checkScreenSide("width", options.settings.screenWidth, options.settings.screenScale);
    checkScreenSide("height", options.settings.screenHeight, options.settings.screenScale);
    // With no --frames there is no last frame to compare with. Otherwise capturing frame 5 of 5 is
    // accepted, and frame 6 of 5 is refused because it would never be drawn.
    if (options.frames > 0 && options.captureFrame > options.frames)
        fail("--capture of frame " + std::to_string(options.captureFrame) + " comes after the last of --frames " +
             std::to_string(options.frames));
    return options;
}
} // namespace shell
