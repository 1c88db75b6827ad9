#ifndef HOST_TOUCH_H
#define HOST_TOUCH_H

#include <cstdint>
#include <vector>

namespace host
{
/** One finger on the screen: its identity, stable while it is down, and where it is in points. */
struct Touch
{
    std::uintptr_t id;
    float x;
    float y;
};

/** The phases a set of touches is reported in. */
enum TouchPhase
{
    TOUCH_BEGAN,
    TOUCH_MOVED,
    TOUCH_ENDED,
    TOUCH_CANCELLED,
};

typedef std::vector<Touch> TouchSet;
} // namespace host

#endif
