/*
 * Sets the defaults: state and documents go below the user's data folder, and the device is a
 * phone with a 320 by 480 screen at scale 2.
 */
#include <host/Settings.h>
#include <cstdlib>

namespace host
{
namespace
{
std::string dataHome()
{
    char const* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute path is taken, as the XDG rules ask; HOME comes next, then the current
    // folder.
    if (xdg && *xdg == '/')
        return xdg;
    char const* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share";
}
} // namespace

Settings::Settings()
    : bundleFolder("."), stateFolder(dataHome() + "/orvane/state"), documentsFolder(dataHome() + "/orvane/Documents"),
      osVersion("4.3.3"), model("iPhone3,1"), openUrls(false), opener("xdg-open"), locationServicesEnabled(false),
      movieMicros(1000000), screenWidth(320), screenHeight(480), screenScale(2), idiom(IDIOM_PHONE),
      storeProducts{"org.orvane.tileworld.premium", "org.orvane.tileworld.premiumplus", "org.orvane.tileworld.noads"}
{
}
} // namespace host
