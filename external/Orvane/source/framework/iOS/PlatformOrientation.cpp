/*
 * Translates orientations between the platform's values and the render context's, and tells which
 * devices refuse upside down. The two mappings undo each other for the four held positions.
 */
#include "PlatformOrientation.h"

namespace framework
{
namespace detail
{
gr::Context::OrientationType contextOrientationOf(int platformOrientation)
{
    switch (platformOrientation)
    {
    case host::Device::ORIENTATION_PORTRAIT_UPSIDE_DOWN: return gr::Context::ORIENTATION_UPSIDE_DOWN;
    case host::Device::ORIENTATION_LANDSCAPE_HOME_RIGHT: return gr::Context::ORIENTATION_LANDSCAPE_RIGHT;
    case host::Device::ORIENTATION_LANDSCAPE_HOME_LEFT: return gr::Context::ORIENTATION_LANDSCAPE_LEFT;
    // Unknown values also come out as portrait, so a caller that must tell them apart checks the
    // range first.
    default: return gr::Context::ORIENTATION_PORTRAIT;
    }
}

int platformOrientationOf(gr::Context::OrientationType contextOrientation)
{
    switch (contextOrientation)
    {
    case gr::Context::ORIENTATION_UPSIDE_DOWN: return host::Device::ORIENTATION_PORTRAIT_UPSIDE_DOWN;
    case gr::Context::ORIENTATION_LANDSCAPE_RIGHT: return host::Device::ORIENTATION_LANDSCAPE_HOME_RIGHT;
    case gr::Context::ORIENTATION_LANDSCAPE_LEFT: return host::Device::ORIENTATION_LANDSCAPE_HOME_LEFT;
    default: return host::Device::ORIENTATION_PORTRAIT;
    }
}

bool refusesUpsideDown(host::Device const& device)
{
    // The idiom is read only after the device is known to report one.
    return !device.answersUserInterfaceIdiom() || device.userInterfaceIdiom() == host::Settings::IDIOM_PHONE;
}
} // namespace detail
} // namespace framework
