#include <game/animation/StateBase.h>

namespace game
{
namespace animation
{
StateBase::~StateBase()
{
}
} // namespace animation
} // namespace game
