/*
 * Checks the readers that turn sprite and composite descriptions, written as plain lines or as
 * JSON, into records, together with the later checks that need outside knowledge: the image size
 * or the known sprite names. A Description pairs a file name with its text, so no file is touched
 * here. The two notations must give equal records, and errors must carry the file and the line,
 * which is why the records remember their line numbers.
 */
#include <datatool/CompositeDescription.h>
#include <datatool/SpriteDescription.h>
#include <gtest/gtest.h>
#include <string>

using datatool::Description;

namespace
{
// Turns a thrown datatool::Error into its text so that it can be compared as a string, with "<no
// error>" for a normal return. Exceptions of other types pass through and fail the test.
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

std::string spriteError(std::string const& text)
{
    // The JSON cases come in under the name s.txt too, so the reader has to recognise JSON by the
    // text and not by the file's extension.
    return errorOf([&] { datatool::readSprites(Description("s.txt", text)); });
}

std::string compositeError(std::string const& text)
{
    return errorOf([&] { datatool::readComposites(Description("c.txt", text)); });
}

// Leaves out the line number, which rightly differs between the two notations. The size is
// asserted first, because the loop indexes both lists by the length of the first.
void expectSameSprites(std::vector<datatool::SpriteRecord> const& a, std::vector<datatool::SpriteRecord> const& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ((std::vector<int>{a[i].x, a[i].y, a[i].width, a[i].height, a[i].pivotX, a[i].pivotY}),
                  (std::vector<int>{b[i].x, b[i].y, b[i].width, b[i].height, b[i].pivotX, b[i].pivotY}))
            << a[i].name;
    }
}
} // namespace

TEST(SpriteDescription, LinesAndJsonDescribeTheSameSprites)
{
    std::vector<datatool::SpriteRecord> const lines = datatool::readSprites(Description("s.txt", "# the hero\n"
                                                                                                   "\n"
                                                                                                   "hero 1 2 30 40 15 38\n"
                                                                                                   "  rock\t0 0 8 8\r\n"
                                                                                                   "h\xC3\xA9ros -1 -2 0 0 -3 -4\n"));
    std::vector<datatool::SpriteRecord> const json = datatool::readSprites(Description(
        "s.json", " [ {\"name\": \"hero\", \"x\": 1, \"y\": 2, \"width\": 30, \"height\": 40, \"pivotX\": 15,"
                  " \"pivotY\": 38},\n"
                  "{\"name\": \"rock\", \"x\": 0, \"y\": 0, \"width\": 8, \"height\": 8},\n"
                  "{\"name\": \"h\\u00e9ros\", \"x\": -1, \"y\": -2, \"width\": 0, \"height\": 0, \"pivotX\": -3,"
                  " \"pivotY\": -4} ]\n"));
    expectSameSprites(lines, json);
    EXPECT_EQ(lines[1].line, 4);
    EXPECT_EQ(json[1].line, 2);
    // An empty array is a valid description of no sprites, not an error.
    EXPECT_TRUE(datatool::readSprites(Description("e.json", "[]")).empty());
}

TEST(SpriteDescription, ErrorsNameTheFileAndLine)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    // Six fields fail because a pivot needs both of its numbers. x may be negative but width may
    // not, and both end at 32767. The twenty-digit number fits no 64-bit integer, so it is refused
    // as a number before its range is looked at. A repeated name is reported at the second use and
    // points back to the first.
    Case const cases[] = {
        {"a 1 2 3\n", "s.txt:1: expected \"name x y width height [pivotX pivotY]\", got 4 fields"},
        {"a 1 2 3 4 5\n", "s.txt:1: expected \"name x y width height [pivotX pivotY]\", got 6 fields"},
        {"\na 1 2 3 x\n", "s.txt:2: height must be a whole number, not \"x\""},
        {"a 1 2 3 4.5\n", "s.txt:1: height must be a whole number, not \"4.5\""},
        {"a 40000 2 3 4\n", "s.txt:1: x must lie between -32768 and 32767, not 40000"},
        {"a 1 2 -3 4\n", "s.txt:1: width must lie between 0 and 32767, not -3"},
        {"a 1 2 3 4 99999999999999999999 0\n", "s.txt:1: pivotX must be a whole number, not \"99999999999999999999\""},
        {"a 1 2 3 4\n#\nb 0 0 1 1\na 5 5 5 5\n", "s.txt:4: sprite \"a\" is already described on line 1"},
        {"[{\"name\": \"a\", \"x\": 1, \"y\": 2, \"width\": 3}]", "s.txt:1: missing \"height\""},
        {"[\n{\"name\": \"a\", \"x\": 1, \"y\": 2, \"width\": 3, \"height\": 4},\n"
         "{\"name\": \"b\", \"x\": 1.5, \"y\": 2, \"width\": 3, \"height\": 4}]",
         "s.txt:3: \"x\" must be a whole number"},
        {"[{\"name\": 7, \"x\": 1, \"y\": 2, \"width\": 3, \"height\": 4}]", "s.txt:1: \"name\" must be a string"},
        {"[{\"name\": \"\", \"x\": 1, \"y\": 2, \"width\": 3, \"height\": 4}]", "s.txt:1: a sprite needs a name"},
        {"[\n 5\n]", "s.txt:2: each sprite must be a JSON object"},
        {"[\n{\"name\": \"a\",\n \"x\": }]", "s.txt:3: JSON syntax error"},
        {"[{\"name\": \"a\", \"x\": 1, \"y\": 2, \"width\": 3, \"height\": 4}\n\n{}]",
         "s.txt:3: expected ',' or ']' in the JSON array"},
        {"[]\n]", "s.txt:2: text after the JSON array"},
        {"{\"sprites\": []}", "s.txt:1: expected a JSON array of objects"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(spriteError(c.text), c.expected) << c.text;
}

TEST(SpriteDescription, RectanglesMustLieInsideTheImage)
{
    // edge ends at 8 + 8 = 16 and 4 + 4 = 8, exactly on the borders of the 16 by 8 image, and
    // passes; out ends at 9 + 8 = 17 and fails. The end is therefore exclusive.
    Description const d("s.txt", "in 0 0 16 8\nedge 8 4 8 4\nout 9 4 8 4\n");
    std::vector<datatool::SpriteRecord> const sprites = datatool::readSprites(d);
    EXPECT_EQ(errorOf([&] { datatool::checkSpritesInside(d, sprites, 16, 8); }),
              "s.txt:3: sprite \"out\" (9, 4, 8 by 4) does not lie inside the 16 by 8 image");
    EXPECT_EQ(errorOf([&] { datatool::checkSpritesInside(d, {sprites[0]}, 16, 8); }), "<no error>");
    datatool::SpriteRecord negative = sprites[0];
    // The right edge is now 15 and still inside, so this fails only if the left edge is tested for
    // itself.
    negative.x = -1;
    EXPECT_NE(errorOf([&] { datatool::checkSpritesInside(d, {negative}, 16, 8); }), "<no error>");
}

TEST(CompositeDescription, LinesAndJsonDescribeTheSameComposites)
{
    // A composite line opens a composite and the part lines after it belong to it until the next
    // one. A composite without parts is allowed in both notations.
    std::vector<datatool::Composite> const lines = datatool::readComposites(Description("c.txt", "composite house\n"
                                                                                                    "part roof 0 -20\n"
                                                                                                    "part door 4 0\n"
                                                                                                    "# empty\n"
                                                                                                    "composite empty\n"));
    std::vector<datatool::Composite> const json = datatool::readComposites(
        Description("c.json", "[{\"name\": \"house\", \"parts\": [{\"sprite\": \"roof\", \"x\": 0, \"y\": -20},"
                              " {\"sprite\": \"door\", \"x\": 4, \"y\": 0}]},\n{\"name\": \"empty\", \"parts\": []}]"));
    for (auto const* set : {&lines, &json})
    {
        ASSERT_EQ(set->size(), 2u);
        EXPECT_EQ((*set)[0].name, "house");
        ASSERT_EQ((*set)[0].parts.size(), 2u);
        EXPECT_EQ((*set)[0].parts[0].sprite, "roof");
        EXPECT_EQ((*set)[0].parts[0].y, -20);
        EXPECT_EQ((*set)[0].parts[1].x, 4);
        EXPECT_TRUE((*set)[1].parts.empty());
    }
    // A part keeps its own line, apart from its composite's, so that checkPartsKnown() can point
    // at the exact part.
    EXPECT_EQ(lines[0].parts[1].line, 3);
}

TEST(CompositeDescription, ErrorsNameTheFileAndLine)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    Case const cases[] = {
        {"part roof 0 0\n", "c.txt:1: a part must follow a \"composite NAME\" line"},
        {"composite\n", "c.txt:1: expected \"composite NAME\""},
        {"composite a\npart roof 0\n", "c.txt:2: expected \"part SPRITE X Y\""},
        {"composite a\npart roof 0 zero\n", "c.txt:2: y must be a whole number, not \"zero\""},
        {"composite a\nsprite roof 0 0\n",
         "c.txt:2: expected \"composite NAME\" or \"part SPRITE X Y\", not \"sprite\""},
        {"composite a\n\ncomposite a\n", "c.txt:3: composite \"a\" is already described on line 1"},
        {"[{\"name\": \"a\"}]", "c.txt:1: \"parts\" must be an array"},
        {"[{\"name\": \"a\", \"parts\": [{\"sprite\": \"roof\", \"x\": 0}]}]", "c.txt:1: missing \"y\""},
        {"[{\"name\": \"a\", \"parts\": [{\"sprite\": \"\", \"x\": 0, \"y\": 0}]}]",
         "c.txt:1: a part's sprite needs a name"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(compositeError(c.text), c.expected) << c.text;
}

TEST(CompositeDescription, PartsMustNameKnownSprites)
{
    Description const d("c.txt", "composite a\npart roof 0 0\npart chimney 1 1\n");
    // Reading accepts unknown sprite names; they are compared with the list only in
    // checkPartsKnown(), which takes the description again to name the file in its message.
    std::vector<datatool::Composite> const set = datatool::readComposites(d);
    EXPECT_EQ(errorOf([&] { datatool::checkPartsKnown(d, set, {"roof"}); }),
              "c.txt:3: composite \"a\" uses sprite \"chimney\", which no sprite description names");
    EXPECT_EQ(errorOf([&] { datatool::checkPartsKnown(d, set, {"roof", "chimney"}); }), "<no error>");
}
