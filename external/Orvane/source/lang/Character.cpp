/*
 * Tests for the ASCII digits by range, whatever the locale.
 */
#include <lang/Character.h>

namespace lang
{
bool Character::isDigit(int ch)
{
    return ch >= '0' && ch <= '9';
}
} // namespace lang
