/*
 * Checks the font and text tools at two levels: the readers and the font builder are called
 * directly for exact records, pixels and error texts, and whole commands are run so that
 * BitmapFont and TextGroupSet can load the results. A font goes from readFnt() through
 * buildFont(), which also needs the folder of the page images, to glyph cells and a new image. A
 * table goes through readTextTable() to locales, ids and texts. The fixture provides the page
 * image and the .fnt text that the font tests share.
 */
#include <datatool/CommandLine.h>
#include <datatool/FntDescription.h>
#include <datatool/FontBuilder.h>
#include <datatool/Picture.h>
#include <datatool/TextTable.h>
#include <game/BitmapFont.h>
#include <game/TextGroupSet.h>
#include <gr/FakeContext.h>
#include <io/detail/Roots.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <sstream>

using datatool::Description;

namespace
{
// Gives the message of a thrown datatool::Error, or "<no error>" when the call returns; other
// exceptions are left to fail the test.
std::string errorOf(std::function<void()> const& f)
{
    try
    {
        f();
    }
    catch (datatool::Error const& e)
    {
        return e.what();
    }
    return "<no error>";
}

// A page with two glyphs: 'A' a 3 by 4 block of red at (1, 1), 'j' 2 by 5 of green at (6, 0).
// 'A' sits 1 right of the pen and advances 5; 'j' reaches 1 left of the pen and advances 2.
std::string const FNT = "info face=\"Test Face\" size=8 bold=0\n"
                        "common lineHeight=9 base=7 scaleW=16 scaleH=8 pages=1\n"
                        "page id=0 file=\"page.png\"\n"
                        "chars count=3\n"
                        "char id=65 x=1 y=1 width=3 height=4 xoffset=1 yoffset=3 xadvance=5 page=0 chnl=15\n"
                        "char id=106 x=6 y=0 width=2 height=5 xoffset=-1 yoffset=4 xadvance=2 page=0 chnl=15\n"
                        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15\n"
                        "kerning first=65 second=106 amount=-1\n";

class FontAndTextTool : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;

    void SetUp() override
    {
        // The drawn blocks must match the char lines in FNT: columns 1 to 3 and rows 1 to 4 in red
        // for 'A', columns 6 and 7 and rows 0 to 4 in green for 'j'. Channel 3 is the alpha, set
        // along with the colour so that the pixels are opaque.
        datatool::Picture page(16, 8);
        for (int y = 1; y < 5; ++y)
            for (int x = 1; x < 4; ++x)
                page.at(x, y)[0] = page.at(x, y)[3] = 255;
        for (int y = 0; y < 5; ++y)
            for (int x = 6; x < 8; ++x)
                page.at(x, y)[1] = page.at(x, y)[3] = 255;
        page.writePNG(m_dir.file("page.png"));
        m_dir.write("test.fnt", FNT);
    }

    // Drops the normal output and hands over the error text only when the caller asks for it.
    int run(std::vector<std::string> const& args, std::string* err = nullptr)
    {
        std::ostringstream out;
        std::ostringstream errors;
        int const status = datatool::runCommandLine(args, out, errors);
        if (err)
            *err = errors.str();
        return status;
    }
};
} // namespace

TEST_F(FontAndTextTool, GlyphsGetCellsAsWideAsTheirAdvance)
{
    Description const d(m_dir.file("test.fnt"), FNT);
    datatool::FntFont const fnt = datatool::readFnt(d);
    ASSERT_EQ(fnt.chars.size(), 3u);
    EXPECT_EQ(fnt.base, 7);
    // The folder is passed separately because the page line names its image without a path.
    datatool::BuiltFont const built = datatool::buildFont(d, fnt, m_dir.path());
    EXPECT_EQ(built.font.leading, 9);
    ASSERT_EQ(built.font.glyphs.size(), 3u);
    // Sorted by code: space, A, j.
    datatool::GlyphRecord const& space = built.font.glyphs[0];
    datatool::GlyphRecord const& a = built.font.glyphs[1];
    datatool::GlyphRecord const& j = built.font.glyphs[2];
    // The width is the advance and the ascent is base minus yoffset: 7 - 0 = 7 for the space, 7 -
    // 3 = 4 for A and 7 - 4 = 3 for j. The space has no pixels but keeps a cell 3 wide, because it
    // still moves the pen.
    EXPECT_EQ((std::vector<int>{space.code, space.width, space.height, space.ascent}), (std::vector<int>{32, 3, 0, 7}));
    EXPECT_EQ((std::vector<int>{a.code, a.width, a.height, a.ascent}), (std::vector<int>{65, 5, 4, 4}));
    EXPECT_EQ((std::vector<int>{j.code, j.width, j.height, j.ascent}), (std::vector<int>{106, 2, 5, 3}));

    // A's cell: one clear column, the three red ones, one clear column.
    datatool::Picture const& image = built.image;
    EXPECT_EQ(image.width(), 64);
    // With an offset of 1 and an advance of 5, the three red columns land on 1 to 3 of the cell.
    // Colour and alpha are both checked, so the added columns must be fully transparent.
    for (int x = 0; x < 5; ++x)
    {
        bool const red = x >= 1 && x <= 3;
        EXPECT_EQ(image.at(a.x + x, a.y + 1)[0], red ? 255 : 0) << x;
        EXPECT_EQ(image.at(a.x + x, a.y + 1)[3], red ? 255 : 0) << x;
    }
    // j's left column falls outside its cell; the right one is kept at the cell's left edge.
    EXPECT_EQ(image.at(j.x, j.y)[1], 255);
    // j's two columns belong at -1 and 0, so column 1 of its 2 wide cell stays clear.
    EXPECT_EQ(image.at(j.x + 1, j.y)[3], 0);
}

TEST_F(FontAndTextTool, FntErrorsNameTheFileAndLine)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    // The first message has no line number, since a missing common line belongs to no particular
    // line. Codes end at 65535, the largest unsigned 16-bit number. The duplicate case leaves out
    // the page key and still reaches the duplicate error, so that key is optional.
    Case const cases[] = {
        {"page id=0 file=\"p.png\"\n", "f.fnt: no \"common\" line with lineHeight and base"},
        {"common lineHeight=9\n", "f.fnt:1: common has no base"},
        {"common lineHeight=9 base=x\n", "f.fnt:1: base must be a whole number, not \"x\""},
        {"common lineHeight=9 base=7\npage id=0\n", "f.fnt:2: page has no file"},
        {"common lineHeight=9 base=7\npage id=0 file=\"p.png\"\npage id=0 file=\"q.png\"\n",
         "f.fnt:3: page 0 is already listed on line 2"},
        {"common lineHeight=9 base=7\npage id=0 file=\"p.png\nchar id=1\n", "f.fnt:2: the value of file has no closing quote"},
        {"common lineHeight=9 base=7\nchar id=70000 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "f.fnt:2: id must lie between 0 and 65535, not 70000"},
        {"common lineHeight=9 base=7\npage id=0 file=\"p.png\"\n"
         "char id=1 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
         "char id=1 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "f.fnt:4: char 1 is already described on line 3"},
        {"common lineHeight=9 base=7\npage id=0 file=\"p.png\"\n"
         "char id=1 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=2\n",
         "f.fnt:3: char 1 is on page 2, which no page line lists"},
        {"common lineHeight=9 base=7 broken\n", "f.fnt:1: expected key=value, not \"broken\""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(errorOf([&] { datatool::readFnt(Description("f.fnt", c.text)); }), c.expected) << c.text;

    // The char ends at x 10 + 7 = 17 on a page 16 wide. The text gives no page size, so readFnt()
    // accepts it and buildFont() finds the error once it has loaded page.png.
    std::string const outside = "common lineHeight=9 base=7\npage id=0 file=\"page.png\"\n"
                                "char id=1 x=10 y=0 width=7 height=1 xoffset=0 yoffset=0 xadvance=1\n";
    Description const d("f.fnt", outside);
    EXPECT_EQ(errorOf([&] { datatool::buildFont(d, datatool::readFnt(d), m_dir.path()); }),
              "f.fnt:3: char 1 does not lie inside its 16 by 8 page");
}

TEST_F(FontAndTextTool, MakesAFontThatTheEngineReads)
{
    // The second round writes over the files of the first, so the tool must replace existing
    // output.
    for (bool headerless : {false, true})
    {
        std::vector<std::string> args = {"font", m_dir.file("test.fnt"), "-o", m_dir.file("out/test.font"),
                                         "--tracking", "1"};
        if (headerless)
            args.push_back("--headerless");
        std::filesystem::create_directories(m_dir.file("out"));
        std::string err;
        ASSERT_EQ(run(args, &err), 0) << err;
        // The image is written beside the font under the same base name, although the command line
        // names only the font.
        ASSERT_TRUE(m_dir.exists("out/test.png"));

        io::detail::setBundlePath(m_dir.path());
        lang::Ptr<testsupport::FakeContext> ctx = new testsupport::FakeContext;
        lang::Ptr<game::BitmapFont> font = new game::BitmapFont(ctx, "out/test.font");
        // The bundle path is set back right after loading and before the checks, so a failed check
        // cannot leave it changed for later tests.
        io::detail::setBundlePath(".");
        EXPECT_EQ(ctx->filesRead(), std::vector<std::string>{"out/test.png"});
        EXPECT_EQ(font->getTracking(), 1);
        EXPECT_EQ(font->getLeading(), 9);
        EXPECT_EQ(font->getMaxAscending(), 7);
        // j reaches 5 - 3 = 2 below the baseline; the 7 above it equals the space's ascent, the
        // largest of the three.
        EXPECT_EQ(font->getMaxDescending(), 2);
        // The advances of A, space and j are 5, 3 and 2. The tracking of 1 is added between glyphs
        // and not after the last, so three glyphs get 2 more, 12 in total.
        EXPECT_EQ(font->getStringWidth("A j", 0, 3), 5 + 3 + 2 + 2);
    }
}

TEST_F(FontAndTextTool, TablesOfBothKindsGiveTheSameTexts)
{
    // In the tab-separated form, line breaks, tabs and backslashes inside a text are written as
    // escapes. The blank line is skipped and the carriage return at the end is not part of the
    // last text.
    Description const tsv("t.tsv", "id\ten_EN\tde_DE\n"
                                   "hello\tHello\tHallo\n"
                                   "\n"
                                   "lines\tone\\ntwo\tein\\tzwei \\\\\n"
                                   "empty\t\t\xC3\xBC\r\n");
    // The comma-separated form has no escapes: a quoted field may hold a real line break, and the
    // backslash before the closing quote is plain text. The byte order mark at the start must not
    // become part of the header.
    Description const csv("t.csv", "\xEF\xBB\xBFid,en_EN,de_DE\r\n"
                                   "hello,Hello,Hallo\n"
                                   "lines,\"one\ntwo\",\"ein\tzwei \\\"\n"
                                   "empty,,\xC3\xBC\n");
    for (Description const* d : {&tsv, &csv})
    {
        datatool::TextSetData const set = datatool::readTextTable(*d);
        EXPECT_EQ(set.locales, (std::vector<std::string>{"en_EN", "de_DE"})) << d->file();
        EXPECT_EQ(set.ids, (std::vector<std::string>{"hello", "lines", "empty"})) << d->file();
        ASSERT_EQ(set.texts.size(), 2u);
        // The texts are grouped by locale first and then follow the order of the ids, so
        // texts[0][1] is the English text of "lines". An empty field stays as an empty text.
        EXPECT_EQ(set.texts[0], (std::vector<std::string>{"Hello", "one\ntwo", ""})) << d->file();
        EXPECT_EQ(set.texts[1], (std::vector<std::string>{"Hallo", "ein\tzwei \\", "\xC3\xBC"})) << d->file();
    }
    // Quotes protect the comma inside the id, and a doubled quote inside a quoted field stands for
    // one.
    datatool::TextSetData const quoted =
        datatool::readTextTable(Description("q.csv", "id,en\n\"a,b\",\"say \"\"hi\"\"\"\n"));
    EXPECT_EQ(quoted.ids[0], "a,b");
    EXPECT_EQ(quoted.texts[0][0], "say \"hi\"");
}

TEST_F(FontAndTextTool, TableErrorsNameTheFileAndLine)
{
    struct Case
    {
        std::string file;
        std::string text;
        std::string expected;
    };
    // Columns are counted from 1 with the ids' column included, so the missing locale is in column
    // 3. An unclosed quote is reported on the line where it opens, not where the text ends. C3
    // alone lacks its second byte, and ED A0 80 encodes a surrogate, which UTF-8 does not allow.
    Case const cases[] = {
        {"t.csv", "", "t.csv: the table has no header row"},
        {"t.csv", "id\n", "t.csv:1: the header needs the ids' column and at least one locale code"},
        {"t.csv", "id,en,en\n", "t.csv:1: locale \"en\" is listed twice"},
        {"t.csv", "id,en,\n", "t.csv:1: column 3 has no locale code"},
        {"t.csv", "id,en\na,b\nc\n", "t.csv:3: expected 2 fields, got 1"},
        {"t.csv", "id,en\n\na,b\n\na,c\n", "t.csv:5: id \"a\" is already described on line 3"},
        {"t.csv", "id,en\n,b\n", "t.csv:2: the text id is empty"},
        {"t.csv", "id,en\na,\"open\n\n", "t.csv:2: the quoted field has no closing quote"},
        {"t.csv", "id,en\na,x\"y\"\n", "t.csv:2: a quote may only open a field"},
        {"t.csv", "id,en\na,\xC3\n", "t.csv:2: the text is not valid UTF-8"},
        {"t.csv", "id,en\na,\xED\xA0\x80\n", "t.csv:2: the text is not valid UTF-8"},
        {"t.tsv", "id\ten\na\tback\\slash\n", "t.tsv:2: a backslash must be followed by n, t or \\"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(errorOf([&] { datatool::readTextTable(Description(c.file, c.text)); }), c.expected) << c.text;
}

TEST_F(FontAndTextTool, MakesTextsThatTheEngineReads)
{
    m_dir.write("t.tsv", "id\ten_EN\tfr_FR\nhello\tHello\tBonjour\nbye\tBye\tAu revoir\n");
    for (bool headerless : {false, true})
    {
        std::vector<std::string> args = {"texts", m_dir.file("t.tsv"), "-o", m_dir.file("t.text")};
        if (headerless)
            args.push_back("--headerless");
        std::string err;
        ASSERT_EQ(run(args, &err), 0) << err;
        io::detail::setBundlePath(m_dir.path());
        lang::Ptr<game::TextGroupSet> set = new game::TextGroupSet("t.text");
        // The locale codes are loaded before a group is asked for by its code, and both calls come
        // while the bundle path still points at the folder.
        set->loadLocaleCodes();
        game::TextGroup* const fr = set->loadTextGroup("fr_FR");
        io::detail::setBundlePath(".");
        EXPECT_EQ(set->getLocales(), (std::vector<std::string>{"en_EN", "fr_FR"}));
        ASSERT_NE(fr, nullptr);
        EXPECT_EQ(fr->get("bye"), "Au revoir");
    }
    std::string err;
    // The row has one field where the header has two. The command must end with status 1 and leave
    // no output file behind.
    m_dir.write("bad.tsv", "id\ten\nhello\n");
    EXPECT_EQ(run({"texts", m_dir.file("bad.tsv"), "-o", m_dir.file("bad.text")}, &err), 1);
    EXPECT_NE(err.find("bad.tsv:2: expected 2 fields, got 1"), std::string::npos) << err;
    EXPECT_FALSE(m_dir.exists("bad.text"));
}
