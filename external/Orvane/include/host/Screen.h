#ifndef HOST_SCREEN_H
#define HOST_SCREEN_H

#include <lang/Object.h>

namespace host
{
/**
 * The device's main screen. Its bounds are in points and always portrait, whatever way the
 * device is held; the scale gives the pixels per point.
 */
class Screen : public lang::Object
{
public:
    Screen(float width, float height, float scale);

    float width() const { return m_width; }
    float height() const { return m_height; }
    float scale() const { return m_scale; }

private:
    float m_width;
    float m_height;
    float m_scale;
};
} // namespace host

#endif
