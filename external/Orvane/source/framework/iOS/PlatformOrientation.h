#ifndef FRAMEWORK_IOS_PLATFORMORIENTATION_H
#define FRAMEWORK_IOS_PLATFORMORIENTATION_H

#include <gr/Context.h>
#include <host/Device.h>

namespace framework
{
namespace detail
{
/**
 * A platform orientation value (status bar, device or interface, a host::Device::Orientation)
 * as the render context's: upside down 2, home button right 1, home button left 3, any other 0.
 */
gr::Context::OrientationType contextOrientationOf(int platformOrientation);

/** The platform orientation (a host::Device::Orientation) that shows the render context's. */
int platformOrientationOf(gr::Context::OrientationType contextOrientation);

/** Upside down is refused on a phone, and on a system that does not say what the device is. */
bool refusesUpsideDown(host::Device const& device);
} // namespace detail
} // namespace framework

#endif
