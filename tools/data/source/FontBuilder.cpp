/*
 * Repacks the glyphs of a font's page images into one image whose sides are powers of two, and
 * produces the matching glyph records. buildFont loads the pages, checks that each glyph lies on
 * its page, sorts the cells by height, tries growing widths until pack succeeds, and only then
 * copies pixels.
 */
#include <datatool/FontBuilder.h>
#include <algorithm>
#include <map>

namespace datatool
{
namespace
{
int const GAP = 1;
int const LARGEST_SIDE = 4096;

// The glyph pointer refers into the caller's FntFont, whose chars must not move while cells are in
// use.
struct Cell
{
    FntChar const* glyph;
    int x;
    int y;
};

// Shelf packing into rows of the given width; the height used, or -1 when a cell is wider.
int pack(std::vector<Cell>& cells, int width)
{
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (Cell& c : cells)
    {
        // A cell is as wide as the advance, not the glyph's picture, so buildFont has to clip what
        // sticks out.
        int const w = c.glyph->xadvance;
        if (w > width)
            return -1;
        // x already includes the gap after the previous cell. At width 64, two cells of 31 take 0
        // to 30 and 32 to 62; a third would start at 64 and opens a new row.
        if (x + w > width)
        {
            y += rowHeight + GAP;
            x = 0;
            rowHeight = 0;
        }
        c.x = x;
        c.y = y;
        x += w + GAP;
        rowHeight = std::max(rowHeight, c.glyph->height);
    }
    return y + rowHeight;
}

// Rounds up: 64 stays 64, 65 becomes 128, and anything below 1 becomes 1.
int powerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}
} // namespace

BuiltFont buildFont(Description const& d, FntFont const& fnt, std::string const& folder)
{
    std::map<int, Picture> pages;
    for (FntPage const& p : fnt.pages)
        pages[p.id] = Picture::read(folder.empty() ? p.file : folder + "/" + p.file);

    std::vector<Cell> cells;
    for (FntChar const& c : fnt.chars)
    {
        Picture const& page = pages[c.page];
        if (c.x + c.width > page.width() || c.y + c.height > page.height())
            throw d.error(c.line, "char " + std::to_string(c.id) + " does not lie inside its " +
                                      std::to_string(page.width()) + " by " + std::to_string(page.height()) +
                                      " page");
        cells.push_back(Cell{&c, 0, 0});
    }
    // Tall glyphs first keep the rows tight.
    std::stable_sort(cells.begin(), cells.end(),
                     [](Cell const& a, Cell const& b) { return a.glyph->height > b.glyph->height; });

    int width = 64;
    int height = -1;
    for (; width <= LARGEST_SIDE; width *= 2)
    {
        // Each attempt overwrites the cell positions, so those left after the break belong to the
        // chosen width. Only heights up to the width are accepted: 20 used rows at width 64 give
        // 32, while 70 would need 128 and move on to width 128.
        int const used = pack(cells, width);
        if (used >= 0 && powerOfTwo(std::max(used, 1)) <= width)
        {
            height = powerOfTwo(std::max(used, 1));
            break;
        }
    }
    if (height < 0)
        throw Error(d.file() + ": the glyphs do not fit an image of " + std::to_string(LARGEST_SIDE) + " by " +
                    std::to_string(LARGEST_SIDE) + " pixels");

    BuiltFont out;
    out.image = Picture(width, height);
    out.font.leading = fnt.lineHeight;
    for (Cell const& cell : cells)
    {
        FntChar const& c = *cell.glyph;
        // The part of the glyph that falls inside its cell once moved by its x offset.
        int const from = std::max(0, -c.xoffset);
        // With xoffset -2, width 10 and advance 7, from is 2 and to is 9, so seven columns are
        // copied, starting at the cell's left edge.
        int const to = std::min(c.width, c.xadvance - c.xoffset);
        if (to > from)
            out.image.copy(pages[c.page], c.x + from, c.y, to - from, c.height, cell.x + c.xoffset + from, cell.y);
        // The last value is the glyph top's height above the baseline: base 20 and yoffset 4 give
        // 16.
        out.font.glyphs.push_back(GlyphRecord{c.id, cell.x, cell.y, c.xadvance, c.height, fnt.base - c.yoffset});
    }
    std::sort(out.font.glyphs.begin(), out.font.glyphs.end(),
              [](GlyphRecord const& a, GlyphRecord const& b) { return a.code < b.code; });
    return out;
}
} // namespace datatool
