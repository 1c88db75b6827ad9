/*
 * Gives the int timeline its type name and instantiates its template.
 */
#include <game/animation/TimelineDiscrete.h>

namespace game
{
namespace animation
{
template <>
char const* TimelineDiscrete<int>::getType() const
{
    return "DataInt";
}

template class TimelineDiscrete<int>;
} // namespace animation
} // namespace game
