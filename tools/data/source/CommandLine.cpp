/*
 * Turns a command line into one output data file, plus a glyph image for fonts. runCommandLine
 * picks the command by the first argument; each command parses the rest, reads its description,
 * checks it, and writes the result as its last step, so an error found earlier leaves the output
 * file as it was. Failures travel as exceptions: UsageError for the command line itself, plain
 * Error for the inputs and files, and runCommandLine turns them into messages and exit statuses.
 */
#include <datatool/CommandLine.h>
#include <datatool/CompositeDescription.h>
#include <datatool/Error.h>
#include <datatool/FntDescription.h>
#include <datatool/FontBuilder.h>
#include <datatool/OutputFile.h>
#include <datatool/Picture.h>
#include <datatool/SpriteDescription.h>
#include <datatool/TextTable.h>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

namespace datatool
{
namespace
{
// Marks a mistake in the command line rather than in a file, so that runCommandLine can tell the
// two apart and return 2 instead of 1.
class UsageError : public Error
{
public:
    explicit UsageError(std::string const& message) : Error(message) {}
};

// A command's arguments: the positional ones, and the options with their values in order.
struct Arguments
{
    // In the order given; parse has checked their number, so commands index them directly.
    std::vector<std::string> positional;
    // Keyed by the long option name. A key exists only once a value was added, so no list here is
    // empty.
    std::map<std::string, std::vector<std::string>> values;
    std::set<std::string> flags;

    // The last value wins when an option is repeated: "-o a -o b" writes b. The fallback serves
    // only an option that was not given, not one given an empty value.
    std::string value(std::string const& option, std::string const& fallback = std::string()) const
    {
        auto const found = values.find(option);
        return found == values.end() ? fallback : found->second.back();
    }
    // Every value of a repeatable option such as --sprites, or an empty list when it was not
    // given.
    std::vector<std::string> all(std::string const& option) const
    {
        auto const found = values.find(option);
        return found == values.end() ? std::vector<std::string>() : found->second;
    }
};

// Sorts the arguments after the command name into positional ones, flags and options with values.
// The caller lists what its command accepts; --output is accepted for every command and required.
Arguments parse(std::vector<std::string> const& args, std::size_t positional, std::set<std::string> const& valued,
                std::set<std::string> const& flags)
{
    Arguments a;
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        // Both spellings share one key, so later code looks up --output alone; messages still
        // quote args[i] as the user typed it.
        std::string option = args[i] == "-o" ? std::string("--output") : args[i];
        // An empty argument or a lone "-" counts as a file name. Options may stand before, between
        // or after the file names.
        if (option.size() < 2 || option[0] != '-')
        {
            a.positional.push_back(args[i]);
            continue;
        }
        if (flags.count(option))
        {
            a.flags.insert(option);
            continue;
        }
        if (!valued.count(option) && option != "--output")
            throw UsageError("unknown option " + args[i] + " for " + args[0]);
        // The next argument is taken whatever it looks like, so "--tracking -2" works although -2
        // starts with a dash.
        if (i + 1 >= args.size())
            throw UsageError(args[i] + " needs a value");
        a.values[option].push_back(args[++i]);
    }
    if (a.positional.size() != positional)
        throw UsageError(args[0] + " takes " + std::to_string(positional) + " file names, not " +
                         std::to_string(a.positional.size()));
    // Also refuses an empty name, as in -o "".
    if (a.value("--output").empty())
        throw UsageError(args[0] + " needs an output file (-o FILE)");
    return a;
}

// The option as a whole number from min to max. An option left out, or given an empty value,
// yields the fallback without a range check.
int integerOption(Arguments const& a, std::string const& option, int fallback, int min, int max)
{
    std::string const text = a.value(option);
    if (text.empty())
        return fallback;
    try
    {
        return Description("command line", text).number(text, 1, option, min, max);
    }
    catch (Error const&)
    {
        // Thrown anew as a UsageError: a bad option value must give exit status 2, and the
        // "file:line:" of a description would mean nothing here.
        throw UsageError(option + " takes a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not \"" + text + "\"");
    }
}

// The path of file relative to the folder that will hold output, with '/' separators.
std::string relativeTo(std::string const& file, std::string const& output)
{
    namespace fs = std::filesystem;
    // Both paths are made absolute first, because lexically_relative needs them to start from the
    // same root. The work is on the text alone, so the output need not exist yet and symbolic
    // links are not followed. From /w, "art/a.png" for output "out/s.dat" is /w/art/a.png against
    // /w/out, giving "../art/a.png".
    fs::path const folder = fs::absolute(fs::path(output)).lexically_normal().parent_path();
    return fs::absolute(fs::path(file)).lexically_normal().lexically_relative(folder).generic_string();
}

// Builds a sprite sheet from an atlas and a sprite description. The atlas is decoded only for its
// width and height, against which the rectangles are checked; its pixels do not go into the
// output.
void makeSheet(std::vector<std::string> const& args)
{
    Arguments const a = parse(args, 2, {"--image-name"}, {"--headerless"});
    std::string const& atlas = a.positional[0];
    std::string const output = a.value("--output");
    Description const description = Description::read(a.positional[1]);
    SheetData sheet;
    sheet.sprites = readSprites(description);
    Picture const picture = Picture::read(atlas);
    checkSpritesInside(description, sheet.sprites, picture.width(), picture.height());
    // Relative to the sheet, not to the current folder, since the name is stored for whoever loads
    // the sheet later.
    sheet.image = a.value("--image-name", relativeTo(atlas, output));
    writeOutputFile(output, a.flags.count("--headerless") ? sheet.headerlessFile() : sheet.file());
}

// Builds a composite set. Its parts refer to sprites by name, and these names are checked only
// when --sprites is given.
void makeComposites(std::vector<std::string> const& args)
{
    Arguments const a = parse(args, 1, {"--sprites", "--format-version"}, {});
    // Read before any file, so a wrong version is reported first.
    int const version = integerOption(a, "--format-version", 1, 1, 2);
    Description const description = Description::read(a.positional[0]);
    CompositeSetData set;
    set.composites = readComposites(description);
    std::vector<std::string> const spriteFiles = a.all("--sprites");
    if (!spriteFiles.empty())
    {
        // One set for all the sprite files: a part may name a sprite of any of them, and the same
        // name in two files is no error here.
        std::set<std::string> names;
        for (std::string const& file : spriteFiles)
        {
            for (SpriteRecord const& s : readSprites(Description::read(file)))
                names.insert(s.name);
        }
        checkPartsKnown(description, set.composites, names);
    }
    writeOutputFile(a.value("--output"), set.file(version));
}
// The output's path with its last suffix replaced.
std::string withSuffix(std::string const& path, std::string const& suffix)
{
    // "fonts/main.dat" becomes "fonts/main.png", and a name without a suffix gains one.
    return std::filesystem::path(path).replace_extension(suffix).string();
}

// Builds a font file and its glyph image from a .fnt description. Two files are written, and the
// font stores the path of the image.
void makeFont(std::vector<std::string> const& args)
{
    Arguments const a = parse(args, 1, {"--image", "--image-name", "--tracking", "--leading"}, {"--headerless"});
    std::string const& fntFile = a.positional[0];
    std::string const output = a.value("--output");
    std::string const imageFile = a.value("--image", withSuffix(output, ".png"));
    int const tracking = integerOption(a, "--tracking", 0, INT16_LOW, INT16_HIGH);
    Description const description = Description::read(fntFile);
    FntFont const fnt = readFnt(description);
    // Page files are found beside the .fnt file, wherever the tool is run from; a bare file name
    // gives an empty folder.
    BuiltFont built = buildFont(description, fnt, std::filesystem::path(fntFile).parent_path().string());
    built.font.tracking = tracking;
    // Must follow buildFont, whose leading serves as the fallback.
    built.font.leading = integerOption(a, "--leading", built.font.leading, INT16_LOW, INT16_HIGH);
    // The base is imageFile, so the stored path follows --image: with output "out/f.dat" and image
    // "img/f.png" it is "../img/f.png".
    built.font.image = a.value("--image-name", relativeTo(imageFile, output));
    // The image goes first: when it cannot be written, the exception keeps the font file from
    // being replaced by one that names it.
    built.image.writePNG(imageFile);
    writeOutputFile(output, a.flags.count("--headerless") ? built.font.headerlessFile() : built.font.file());
}

// Builds a text set; the table reader does the checking, and only the container or headerless form
// is chosen here.
void makeTexts(std::vector<std::string> const& args)
{
    Arguments const a = parse(args, 1, {}, {"--headerless"});
    TextSetData const set = readTextTable(Description::read(a.positional[0]));
    writeOutputFile(a.value("--output"), a.flags.count("--headerless") ? set.headerlessFile() : set.file());
}
} // namespace

std::string usage()
{
    // A raw string, so the \n and \t in the text appear as typed. The defaults it quotes are
    // repeated by hand from the commands above and must be changed together with them.
    return R"(Usage: orvane-data COMMAND FILE... -o OUTPUT [OPTION...]

Makes the engine's data files (sprite sheets, composite sprite sets, bitmap
fonts and localised texts in the engine's ZEVA container) from plain
descriptions. Numbers are pixels and must fit 16 bits. Errors name the
description's file and line.

Commands:
  sheet ATLAS SPRITES -o SHEET
      A sprite sheet of the atlas image (PNG, JPEG, BMP, TGA or PVR). SPRITES
      has one line per sprite, "name x y width height [pivotX pivotY]": the
      rectangle's top-left corner and size in the image, and the pivot from that
      corner (0 0 when left out); blank lines and lines starting with '#' are
      skipped. Or SPRITES is a JSON array of objects with the members "name",
      "x", "y", "width", "height" and optionally "pivotX" and "pivotY". Every
      rectangle must lie inside the image. The sheet stores the image's path
      relative to the sheet's folder.
        --image-name NAME    store NAME as the image's path instead
        --headerless         write the older form without the container

  composites COMPOSITES -o SET
      A set of composite sprites. COMPOSITES has a line "composite NAME" for
      each composite, followed by a line "part SPRITE X Y" for each of its
      parts: a sheet sprite whose pivot lies at (X, Y) from the composite's
      origin. Or COMPOSITES is a JSON array of objects with the members "name"
      and "parts", an array of objects with the members "sprite", "x" and "y".
        --sprites SPRITES    check that every part names a sprite of this
                             sprite description (may be given several times)
        --format-version N   write version 1 (the default) or 2

  font FNT -o FONT
      A bitmap font from the text form of a .fnt file (the common description
      of bitmap fonts that font tools write: "common", "page" and "char" lines
      with each glyph's rectangle, offsets and advance, over PNG pages). The
      engine's glyphs advance by their own width, so the glyphs are laid out
      again into one new image: each in a cell as wide as its advance, its
      pixels moved by its x offset (pixels outside the cell are dropped), its
      ascent the baseline less its y offset. Char ids are UTF-16 code units.
        --image PNG          write the glyph image there (default: FONT with
                             the suffix .png)
        --image-name NAME    store NAME as the image's path instead of its
                             path relative to the font's folder
        --tracking N         pixels added after every glyph (default 0)
        --leading N          the leading (default: the .fnt line height)
        --headerless         write the older form without the container

  texts TABLE -o TEXTS
      A set of localised texts from a UTF-8 table: a header row "id" followed
      by one locale code per column, then one row per text id with its text
      in each locale. Columns are
      separated by tabs when TABLE ends in .tsv or its header holds a tab (\n,
      \t and \\ stand for a newline, a tab and a backslash), else by commas
      (fields may be quoted with "; "" is a quote; quoted fields may span
      lines). Blank rows are skipped.
        --headerless         write the older form without the container

  --help, -h
      Shows this text.

Exit status: 0 when done, 1 when an input is wrong or a file cannot be read or
written, 2 when the command line is wrong.
)";
}

int runCommandLine(std::vector<std::string> const& args, std::ostream& out, std::ostream& err)
{
    if (args.empty())
    {
        // No arguments is a mistake, so the help goes to err with status 2; asked for with --help
        // it goes to out with status 0.
        err << usage();
        return 2;
    }
    std::string const& command = args[0];
    try
    {
        if (command == "--help" || command == "-h" || command == "help")
            out << usage();
        else if (command == "sheet")
            makeSheet(args);
        else if (command == "composites")
            makeComposites(args);
        else if (command == "font")
            makeFont(args);
        else if (command == "texts")
            makeTexts(args);
        else
            throw UsageError("unknown command \"" + command + "\"");
        return 0;
    }
    catch (UsageError const& e)
    {
        // This handler must stand before the one for Error: UsageError derives from Error, and the
        // first handler that matches is taken.
        err << "orvane-data: " << e.what() << "\nRun \"orvane-data --help\" for the commands and options.\n";
        return 2;
    }
    catch (Error const& e)
    {
        // No hint at --help here, as the command line was understood and the message concerns an
        // input or output file.
        err << "orvane-data: " << e.what() << "\n";
        return 1;
    }
}
} // namespace datatool
