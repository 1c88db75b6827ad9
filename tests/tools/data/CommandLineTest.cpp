/*
 * Drives the orvane-data command line in process and reads the files it writes back with the
 * engine's own SpriteSheet and CompoSpriteSet. SetUp fills a temporary folder with a small atlas
 * and a sprite list, run() executes one command and keeps both output texts, and expectSheet() or
 * the test body checks the result. The tool is given real paths while the engine is given names
 * relative to the bundle root, and both lead to the same files. Status 1 means wrong input and 2 a
 * wrong command line.
 */
#include <datatool/CommandLine.h>
#include <datatool/Picture.h>
#include <game/CompoSpriteSet.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>
#include <gr/FakeContext.h>
#include <io/FileInputStream.h>
#include <io/detail/Roots.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <sstream>

namespace
{
// Runs orvane-data in a fresh folder that is also the bundle root.
class CommandLineTest : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    std::string m_out;
    std::string m_err;
    lang::Ptr<testsupport::FakeContext> ctx = new testsupport::FakeContext;

    void SetUp() override
    {
        // The bundle path is kept outside the fixture, so TearDown has to set it back to "." or
        // later tests would go on looking in this folder.
        io::detail::setBundlePath(m_dir.path());
        std::filesystem::create_directories(m_dir.file("art"));
        datatool::Picture(32, 16).writePNG(m_dir.file("art/atlas.png"));
        ctx->addImageFile("art/atlas.png", 32, 16);
        // hero gives a pivot and rock leaves it out. rock ends at y 8 + 8 = 16, exactly on the
        // atlas's lower edge, which still counts as inside.
        m_dir.write("art/sprites.txt", "hero 0 0 16 16 8 15\nrock 16 8 8 8\n");
    }

    void TearDown() override { io::detail::setBundlePath("."); }

    int run(std::vector<std::string> args)
    {
        for (std::string& a : args)
        {
            // A leading @ stands for the temporary folder, so "@art/atlas.png" becomes a real
            // path; options and plain values pass unchanged.
            if (a.rfind("@", 0) == 0)
                a = m_dir.file(a.substr(1));
        }
        std::ostringstream out;
        std::ostringstream err;
        int const status = datatool::runCommandLine(args, out, err);
        m_out = out.str();
        m_err = err.str();
        return status;
    }

    void expectSheet(std::string const& name)
    {
        // The last image read must be "art/atlas.png" wherever the sheet lies, which shows that
        // the stored name is resolved against the sheet's own folder.
        lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(ctx, name);
        ASSERT_EQ(sheet->getSprites().size(), 2u);
        EXPECT_EQ(sheet->getSprite("hero")->getPivotY(), 15);
        EXPECT_EQ(sheet->getSprite("rock")->getPositionInSheetX(), 16);
        EXPECT_EQ(ctx->filesRead().back(), "art/atlas.png");
    }
};

class Provider : public game::SpriteProvider
{
public:
    explicit Provider(game::SpriteSheet* sheet) : m_sheet(sheet) {}
    game::Sprite* getSprite(std::string const& name) override { return m_sheet->getSprite(name); }

private:
    // A bare pointer that owns nothing: the sheet has to outlive the provider.
    game::SpriteSheet* m_sheet;
};
} // namespace

TEST_F(CommandLineTest, MakesASheetThatTheEngineReadsWithTheImageRelativeToIt)
{
    ASSERT_EQ(run({"sheet", "@art/atlas.png", "@art/sprites.txt", "-o", "@hero.sheet"}), 0) << m_err;
    expectSheet("hero.sheet");
    ASSERT_EQ(run({"sheet", "@art/atlas.png", "@art/sprites.txt", "--output", "@art/hero.sheet", "--headerless"}), 0)
        << m_err;
    expectSheet("art/hero.sheet");
    // The given name is stored for the engine to resolve: from the folder art, "../art/atlas.png"
    // climbs to the root and comes back to "art/atlas.png".
    ASSERT_EQ(run({"sheet", "@art/atlas.png", "@art/sprites.txt", "-o", "@art/named.sheet", "--image-name",
                   "../art/atlas.png"}),
              0)
        << m_err;
    expectSheet("art/named.sheet");
    EXPECT_FALSE(m_dir.exists("hero.sheet.tmp"));
}

TEST_F(CommandLineTest, MakesACompositeSetThatTheEngineReads)
{
    m_dir.write("houses.txt", "composite pile\npart rock 0 0\npart hero 0 -8\n");
    ASSERT_EQ(run({"sheet", "@art/atlas.png", "@art/sprites.txt", "-o", "@s.sheet"}), 0) << m_err;
    // The engine has to read both format versions to the same composite.
    for (char const* version : {"1", "2"})
    {
        ASSERT_EQ(run({"composites", "@houses.txt", "-o", "@houses.comp", "--sprites", "@art/sprites.txt",
                       "--format-version", version}),
                  0)
            << m_err;
        lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(ctx, "s.sheet");
        Provider provider(sheet);
        io::FileInputStream in(m_dir.file("houses.comp"));
        lang::Ptr<game::CompoSpriteSet> set = new game::CompoSpriteSet(in, &provider);
        ASSERT_NE(set->getCompoSprite("pile"), nullptr);
        EXPECT_EQ(set->getCompoSprite("pile")->getSpriteCount(), 2);
        // Entries keep the order of the part lines, so entry 1 is hero with its offset of -8.
        EXPECT_EQ(set->getCompoSprite("pile")->getSpriteEntry(1).y, -8.f);
    }
}

TEST_F(CommandLineTest, WrongInputsFailWithTheFileAndLineAndWriteNothing)
{
    m_dir.write("bad.txt", "hero 0 0 16 16\nwide 0 0 33 1\n");
    m_dir.write("houses.txt", "composite pile\npart ghost 0 0\n");
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    // The messages are searched for as parts of the error text, because the real one also holds
    // the temporary folder's path.
    Case const cases[] = {
        {{"sheet", "@art/atlas.png", "@bad.txt", "-o", "@out"},
         "bad.txt:2: sprite \"wide\" (0, 0, 33 by 1) does not lie inside the 32 by 16 image"},
        {{"sheet", "@art/none.png", "@art/sprites.txt", "-o", "@out"}, "cannot read the image "},
        {{"sheet", "@art/atlas.png", "@none.txt", "-o", "@out"}, "cannot read "},
        {{"composites", "@houses.txt", "-o", "@out", "--sprites", "@art/sprites.txt"},
         "houses.txt:2: composite \"pile\" uses sprite \"ghost\", which no sprite description names"},
        {{"sheet", "@art/atlas.png", "@art/sprites.txt", "-o", "@no/such/folder/out"}, "cannot write "},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(run(c.args), 1) << c.message;
        EXPECT_NE(m_err.find(c.message), std::string::npos) << m_err;
        EXPECT_FALSE(m_dir.exists("out"));
        EXPECT_FALSE(m_dir.exists("out.tmp"));
    }
}

TEST_F(CommandLineTest, AWrongCommandLineShowsWhatIsWrong)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    // The value after -o is not counted as a file name, so the third case has one name and not
    // two. Without any arguments the usage text goes to the error stream with status 2, whereas
    // --help prints to the normal output with status 0.
    Case const cases[] = {
        {{}, "Usage: orvane-data"},
        {{"pack"}, "unknown command \"pack\""},
        {{"sheet", "@art/atlas.png", "-o", "@out"}, "sheet takes 2 file names, not 1"},
        {{"sheet", "@art/atlas.png", "@art/sprites.txt"}, "sheet needs an output file (-o FILE)"},
        {{"sheet", "@art/atlas.png", "@art/sprites.txt", "-o"}, "-o needs a value"},
        {{"sheet", "@art/atlas.png", "@art/sprites.txt", "-o", "@out", "--fast"}, "unknown option --fast for sheet"},
        {{"composites", "@art/sprites.txt", "-o", "@out", "--format-version", "3"},
         "--format-version takes a whole number from 1 to 2, not \"3\""},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(run(c.args), 2) << c.message;
        EXPECT_NE(m_err.find(c.message), std::string::npos) << m_err;
    }
    EXPECT_FALSE(m_dir.exists("out"));
}

TEST_F(CommandLineTest, HelpListsTheCommands)
{
    ASSERT_EQ(run({"--help"}), 0);
    EXPECT_TRUE(m_err.empty());
    for (char const* word : {"sheet ATLAS SPRITES -o SHEET", "composites COMPOSITES -o SET", "--headerless"})
        EXPECT_NE(m_out.find(word), std::string::npos) << word;
}
