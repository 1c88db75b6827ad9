#ifndef DATATOOL_COMPOSITEDESCRIPTION_H
#define DATATOOL_COMPOSITEDESCRIPTION_H

#include <datatool/CompositeSetData.h>
#include <datatool/Description.h>
#include <set>
#include <string>
#include <vector>

namespace datatool
{
/**
 * The composites of a description: plain lines "composite NAME", each followed by its parts
 * "part SPRITE X Y", or a JSON array of objects {"name", "parts": [{"sprite", "x", "y"}]}.
 * Composite names must be unique.
 */
std::vector<Composite> readComposites(Description const& description);

/** Error (naming the part's line) for a part whose sprite is not among the names. */
void checkPartsKnown(Description const& description, std::vector<Composite> const& composites,
                     std::set<std::string> const& spriteNames);
} // namespace datatool

#endif
