/*
 * Sets a screen's width, height and scale straight from the caller's values; the size is not
 * multiplied by the scale here.
 */
#include <host/Screen.h>

namespace host
{
Screen::Screen(float width, float height, float scale) : m_width(width), m_height(height), m_scale(scale)
{
}
} // namespace host
