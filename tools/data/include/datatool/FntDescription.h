#ifndef DATATOOL_FNTDESCRIPTION_H
#define DATATOOL_FNTDESCRIPTION_H

#include <datatool/Description.h>
#include <string>
#include <vector>

namespace datatool
{
/** A glyph of a text .fnt file (the common description of bitmap fonts), in its page's pixels. */
struct FntChar
{
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
    int page = 0;
    int line = 0;
};

struct FntPage
{
    int id = 0;
    /** Relative to the .fnt file's folder. */
    std::string file;
    int line = 0;
};

/** What the engine's fonts need of a .fnt file: line height, baseline, pages and glyphs. */
struct FntFont
{
    int lineHeight = 0;
    /** The baseline's distance from the top of a line. */
    int base = 0;
    std::vector<FntPage> pages;
    std::vector<FntChar> chars;
};

/**
 * Reads the text form of a .fnt file: lines of a tag and key=value pairs (values may be
 * quoted). "common", "page" and "char" lines are read; "info", "chars", "kernings" and
 * "kerning" lines and unknown keys are passed over. Char ids must be UTF-16 code units
 * (0 to 65535), unique, on a listed page.
 */
FntFont readFnt(Description const& description);
} // namespace datatool

#endif
