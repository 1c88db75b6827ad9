/*
 * Reads sprite records from a JSON array or from lines of fields, then applies the same name,
 * duplicate and count checks to both. Positions may still be negative or beyond the image at that
 * point, because the image size is not known here. checkSpritesInside does that test once a caller
 * has the size.
 */
#include <datatool/SpriteDescription.h>
#include <cjson/cJSON.h>
#include <map>

namespace datatool
{
namespace
{
// Relies on the caller passing the same map for each sprite of a description: a name is compared
// with those recorded by earlier calls and then added with its line.
void checkSprite(Description const& d, SpriteRecord const& s, std::map<std::string, int>& seen)
{
    if (s.name.empty())
        throw d.error(s.line, "a sprite needs a name");
    if (s.name.size() > ByteWriter::MAX_UTF_BYTES)
        throw d.error(s.line, "the sprite name is longer than 32767 bytes");
    auto const earlier = seen.find(s.name);
    if (earlier != seen.end())
        throw d.error(s.line, "sprite \"" + s.name + "\" is already described on line " +
                                  std::to_string(earlier->second));
    seen[s.name] = s.line;
}
} // namespace

std::vector<SpriteRecord> readSprites(Description const& d)
{
    std::vector<SpriteRecord> sprites;
    if (d.isJson())
    {
        d.forEachJsonElement([&](cJSON const* e, int line) {
            if (!cJSON_IsObject(e))
                throw d.error(line, "each sprite must be a JSON object");
            SpriteRecord s;
            s.line = line;
            s.name = d.jsonString(e, "name", line);
            s.x = d.jsonNumber(e, "x", line, INT16_LOW, INT16_HIGH, true);
            s.y = d.jsonNumber(e, "y", line, INT16_LOW, INT16_HIGH, true);
            s.width = d.jsonNumber(e, "width", line, 0, INT16_HIGH, true);
            s.height = d.jsonNumber(e, "height", line, 0, INT16_HIGH, true);
            // The pivots are optional one by one in JSON, and a missing key takes jsonNumber's
            // default fallback.
            s.pivotX = d.jsonNumber(e, "pivotX", line, INT16_LOW, INT16_HIGH, false);
            s.pivotY = d.jsonNumber(e, "pivotY", line, INT16_LOW, INT16_HIGH, false);
            sprites.push_back(s);
        });
    }
    else
    {
        for (Description::Line const& l : d.lines())
        {
            // In the line form the pivot comes as a pair or not at all, so six fields are an
            // error.
            if (l.fields.size() != 5 && l.fields.size() != 7)
                throw d.error(l.number, "expected \"name x y width height [pivotX pivotY]\", got " +
                                            std::to_string(l.fields.size()) + " fields");
            SpriteRecord s;
            s.line = l.number;
            // Fields are split at whitespace, so a name with blanks can be given only in the JSON
            // form.
            s.name = l.fields[0];
            s.x = d.number(l.fields[1], l.number, "x", INT16_LOW, INT16_HIGH);
            s.y = d.number(l.fields[2], l.number, "y", INT16_LOW, INT16_HIGH);
            s.width = d.number(l.fields[3], l.number, "width", 0, INT16_HIGH);
            s.height = d.number(l.fields[4], l.number, "height", 0, INT16_HIGH);
            // With five fields the pivot keeps the value a new SpriteRecord has.
            if (l.fields.size() == 7)
            {
                s.pivotX = d.number(l.fields[5], l.number, "pivotX", INT16_LOW, INT16_HIGH);
                s.pivotY = d.number(l.fields[6], l.number, "pivotY", INT16_LOW, INT16_HIGH);
            }
            sprites.push_back(s);
        }
    }
    // Runs after all records are parsed, so a syntax or range error further down is reported
    // before a duplicate name higher up.
    std::map<std::string, int> seen;
    for (SpriteRecord const& s : sprites)
        checkSprite(d, s, seen);
    if (sprites.size() > static_cast<std::size_t>(INT16_HIGH))
        throw Error(d.file() + ": a sheet holds at most 32767 sprites");
    return sprites;
}

// Right and bottom edges may touch the border: in an image 64 wide, x 48 with width 16 ends at 64
// and passes, while x 49 ends at 65 and throws.
void checkSpritesInside(Description const& d, std::vector<SpriteRecord> const& sprites, int width, int height)
{
    for (SpriteRecord const& s : sprites)
    {
        // The sums cannot overflow for records from readSprites, where each term is at most 32767.
        if (s.x < 0 || s.y < 0 || s.x + s.width > width || s.y + s.height > height)
            throw d.error(s.line, "sprite \"" + s.name + "\" (" + std::to_string(s.x) + ", " + std::to_string(s.y) +
                                      ", " + std::to_string(s.width) + " by " + std::to_string(s.height) +
                                      ") does not lie inside the " + std::to_string(width) + " by " +
                                      std::to_string(height) + " image");
    }
}
} // namespace datatool
