/*
 * Sets an anchor from keywords, one axis per call: a table tells which axis each keyword belongs
 * to and which value it stands for.
 */
#include <game/Anchor.h>
#include <lang/Exception.h>
#include <cstring>

namespace game
{
namespace
{
struct Keyword
{
    char const* text;
    bool vertical;
    std::int32_t value;
};

Keyword const KEYWORDS[] = {
    {"TOP", true, Anchor::TOP},         {"VCENTER", true, Anchor::VCENTER}, {"BOTTOM", true, Anchor::BOTTOM},
    {"BASELINE", true, Anchor::BASELINE}, {"VPIVOT", true, Anchor::VPIVOT}, {"LEFT", false, Anchor::LEFT},
    {"HCENTER", false, Anchor::HCENTER}, {"RIGHT", false, Anchor::RIGHT},   {"HPIVOT", false, Anchor::HPIVOT},
};
} // namespace

void Anchor::fromString(char const* keyword)
{
    // Null or empty text leaves both axes as they were.
    if (!keyword || !*keyword)
        return;
    for (Keyword const& k : KEYWORDS)
    {
        if (std::strcmp(k.text, keyword) != 0)
            continue;
        // The other axis is kept, so "TOP" followed by "LEFT" sets both. The comparison is
        // case-sensitive: "top" reaches the throw below, with nothing changed.
        if (k.vertical)
            m_vertical = static_cast<Vertical>(k.value);
        else
            m_horizontal = static_cast<Horizontal>(k.value);
        return;
    }
    throw lang::Exception(lang::Format("Invalid anchor: {0}", keyword));
}
} // namespace game
