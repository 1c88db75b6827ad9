/*
 * Turns a composite description, either JSON or keyword lines, into Composite values and throws on
 * input the binary format could not hold. readComposites picks one of two readers by the form of
 * the text, then runs the same name, duplicate and count checks over the result, so neither reader
 * has to repeat them. Number ranges are checked earlier, while each field is parsed.
 * checkPartsKnown is a separate pass, because it needs the sprite names gathered elsewhere.
 */
#include <datatool/CompositeDescription.h>
#include <cjson/cJSON.h>
#include <map>

namespace datatool
{
namespace
{
// Counts bytes, not characters, so a name in a multi-byte encoding reaches the limit with fewer
// characters.
void checkName(Description const& d, std::string const& name, int line, char const* what)
{
    if (name.empty())
        throw d.error(line, std::string("a ") + what + " needs a name");
    if (name.size() > ByteWriter::MAX_UTF_BYTES)
        throw d.error(line, std::string("the ") + what + " name is longer than 32767 bytes");
}

// Parts carry the line on which their composite starts, since only top-level array elements have a
// known line. An error in a part three lines further down still reports the composite's first
// line.
std::vector<Composite> readJson(Description const& d)
{
    std::vector<Composite> out;
    d.forEachJsonElement([&](cJSON const* e, int line) {
        if (!cJSON_IsObject(e))
            throw d.error(line, "each composite must be a JSON object");
        Composite c;
        c.line = line;
        c.name = d.jsonString(e, "name", line);
        cJSON const* const parts = cJSON_GetObjectItemCaseSensitive(e, "parts");
        if (!cJSON_IsArray(parts))
            throw d.error(line, "\"parts\" must be an array");
        // Walks cJSON's linked list of children; an empty array has no first child, so a composite
        // without parts is accepted.
        for (cJSON const* p = parts->child; p; p = p->next)
        {
            if (!cJSON_IsObject(p))
                throw d.error(line, "each part must be a JSON object");
            CompositePart part;
            part.line = line;
            part.sprite = d.jsonString(p, "sprite", line);
            part.x = d.jsonNumber(p, "x", line, INT16_LOW, INT16_HIGH, true);
            part.y = d.jsonNumber(p, "y", line, INT16_LOW, INT16_HIGH, true);
            c.parts.push_back(part);
        }
        out.push_back(c);
    });
    return out;
}

// A part belongs to the nearest composite line above it. The lines "composite A", "part s 1 2",
// "composite B" give A one part and B none.
std::vector<Composite> readLines(Description const& d)
{
    std::vector<Composite> out;
    for (Description::Line const& l : d.lines())
    {
        // Index 0 exists because lines() drops lines without fields.
        std::string const& keyword = l.fields[0];
        if (keyword == "composite")
        {
            if (l.fields.size() != 2)
                throw d.error(l.number, "expected \"composite NAME\"");
            Composite c;
            c.line = l.number;
            c.name = l.fields[1];
            out.push_back(c);
        }
        else if (keyword == "part")
        {
            if (l.fields.size() != 4)
                throw d.error(l.number, "expected \"part SPRITE X Y\"");
            if (out.empty())
                throw d.error(l.number, "a part must follow a \"composite NAME\" line");
            CompositePart part;
            part.line = l.number;
            part.sprite = l.fields[1];
            part.x = d.number(l.fields[2], l.number, "x", INT16_LOW, INT16_HIGH);
            part.y = d.number(l.fields[3], l.number, "y", INT16_LOW, INT16_HIGH);
            out.back().parts.push_back(part);
        }
        else
        {
            throw d.error(l.number, "expected \"composite NAME\" or \"part SPRITE X Y\", not \"" + keyword + "\"");
        }
    }
    return out;
}
} // namespace

std::vector<Composite> readComposites(Description const& d)
{
    std::vector<Composite> out = d.isJson() ? readJson(d) : readLines(d);
    // Maps each name to the line that first used it, so the duplicate error can point back there.
    std::map<std::string, int> seen;
    for (Composite const& c : out)
    {
        checkName(d, c.name, c.line, "composite");
        auto const earlier = seen.find(c.name);
        if (earlier != seen.end())
            throw d.error(c.line, "composite \"" + c.name + "\" is already described on line " +
                                      std::to_string(earlier->second));
        seen[c.name] = c.line;
        if (c.parts.size() > static_cast<std::size_t>(INT16_HIGH))
            throw d.error(c.line, "a composite holds at most 32767 parts");
        for (CompositePart const& p : c.parts)
            checkName(d, p.sprite, p.line, "part's sprite");
    }
    if (out.size() > static_cast<std::size_t>(INT16_HIGH))
        throw Error(d.file() + ": a set holds at most 32767 composites");
    return out;
}

// Compares names exactly, including case, and throws at the first unknown sprite.
void checkPartsKnown(Description const& d, std::vector<Composite> const& composites,
                     std::set<std::string> const& spriteNames)
{
    for (Composite const& c : composites)
    {
        for (CompositePart const& p : c.parts)
        {
            if (!spriteNames.count(p.sprite))
                throw d.error(p.line, "composite \"" + c.name + "\" uses sprite \"" + p.sprite +
                                          "\", which no sprite description names");
        }
    }
}
} // namespace datatool
