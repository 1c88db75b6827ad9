/*
 * Looks up a text by id; an unknown id is stored as its own text, so the returned reference has an
 * entry behind it.
 */
#include <game/TextGroup.h>

namespace game
{
std::string const& TextGroup::get(std::string const& id)
{
    return m_texts.emplace(id, id).first->second;
}
} // namespace game
