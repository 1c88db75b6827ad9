#ifndef GAME_TEXTGROUP_H
#define GAME_TEXTGROUP_H

#include <lang/Object.h>
#include <map>
#include <string>

namespace game
{
/** The texts of one locale by text id. */
class TextGroup : public lang::Object
{
public:
    /** The text of the id; an id without one gets the id itself as its text, which is returned. */
    std::string const& get(std::string const& id);
    /** Sets the text of the id, replacing an earlier one. */
    void set(std::string const& id, std::string const& text) { m_texts[id] = text; }
    std::map<std::string, std::string> const& getTexts() const { return m_texts; }

private:
    std::map<std::string, std::string> m_texts;
};
} // namespace game

#endif
