#ifndef FRAMEWORK_TOUCHEVENT_H
#define FRAMEWORK_TOUCHEVENT_H

#include <cstdint>

namespace framework
{
/** One touch that is down. Two events are the same touch when their ids are equal. */
class TouchEvent
{
public:
    /** Stable while the finger is down; compared, never dereferenced. */
    typedef std::uintptr_t Id;

    Id id;
    /** Position in pixels. */
    std::int32_t x;
    std::int32_t y;

    TouchEvent() : id(0), x(0), y(0) {}
    TouchEvent(Id id, std::int32_t x, std::int32_t y) : id(id), x(x), y(y) {}

    /** Positions take no part: a moved touch is still the same touch. */
    bool operator==(TouchEvent const& other) const { return id == other.id; }
    bool operator!=(TouchEvent const& other) const { return id != other.id; }
};
} // namespace framework

#endif
