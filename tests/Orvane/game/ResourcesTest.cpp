/*
 * Checks how game::Resources stores sheets, composite sets, fonts and text sets under base names
 * and serves what they hold by name. The tests write data files below the bundle root, create
 * resources from them and then look at lookups, at the quads the recording context received and at
 * the lines logged on release. Sprites and composites share one set of names, so the order of
 * loading and releasing decides who owns a name. Composite sets need their sprites registered
 * first, and fonts must be loaded and then chosen before text can be drawn or measured.
 */
#include "ResourcesFixture.h"
#include <game/BitmapFont.h>
#include <game/CompoSprite.h>
#include <game/Sprite.h>
#include <gr/Image.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <Throws.h>
#include <functional>

using game::Anchor;
using game::Resources;
using gametest::Quad;
using testsupport::thrownMessage;

namespace
{
// Puts the item's own pivot on the given point: a sprite with its pivot at (10, 20) drawn at (10,
// 20) has its corner at (0, 0).
Anchor const PIVOT(Anchor::VPIVOT, Anchor::HPIVOT);

class ResourcesTest : public gametest::ResourcesFixture
{
protected:
    /** What the release calls logged. */
    std::string logOf(std::function<void()> const& f)
    {
        ::testing::internal::CaptureStdout();
        // f has to return normally, since the capture is ended only by the call after it and gtest
        // allows one capture of stdout at a time.
        f();
        return ::testing::internal::GetCapturedStdout();
    }

    /** The registered names, each with the owner it is registered for. */
    std::string registered(std::vector<std::string> const& names)
    {
        // Each entry ends in a space, the last one too, as in "hero=- tree=sprite ". Sprites are
        // asked for first, and "-" means that neither kind has the name.
        std::string out;
        for (std::string const& name : names)
            out += name + (res->getSprite(name) ? "=sprite " : res->getCompoSprite(name) ? "=compo " : "=- ");
        return out;
    }
};

TEST_F(ResourcesTest, ANewRegistryHasItsDefaults)
{
    EXPECT_EQ(res->getLocale(), "en_EN");
    EXPECT_EQ(res->getCurrentFont(), nullptr);
    EXPECT_EQ(res->getCurrentFontName(), "");
    EXPECT_EQ(res->getClipRect(), gr::Rect(-10000, -10000, 10000, 10000));
    EXPECT_EQ(res->getAudioOutput(), nullptr);
    EXPECT_EQ(res->getAudioInput(), nullptr);
    EXPECT_EQ(res->getMasterVolume(), 0.0f);
    EXPECT_EQ(res->getSprite("hero"), nullptr);
    // A text set that is not stored is no error: the id itself comes back as the text.
    EXPECT_EQ(res->getString("TEXTS", "HELLO"), "HELLO");
}

TEST_F(ResourcesTest, WithoutAFontEveryFontOperationNamesWhatItTried)
{
    struct Case
    {
        char const* message;
        std::function<void()> call;
    } const cases[] = {
        {"No font is set while trying to draw string", [&] { res->drawString("TEXTS", "HELLO", 0, 0, Anchor()); }},
        {"No font is set while trying to get string width", [&] { res->getStringWidth("abc", 0, 3); }},
        {"No font is set while trying to get font max ascending", [&] { res->getFontMaxAscending(); }},
        {"No font is set while trying to get font max descending", [&] { res->getFontMaxDescending(); }},
        {"No font is set while trying to get font leading", [&] { res->getFontLeading(); }},
        {"No font is set while trying to get font tracking", [&] { res->getFontTracking(); }},
        {"No font is set while trying to get font height!", [&] { res->getFontHeight(); }},
    };
    // The text set "TEXTS" is not stored either, but it is the missing font that drawString
    // reports.
    for (Case const& c : cases)
        EXPECT_EQ(thrownMessage<lang::Exception>(c.call), c.message);
    // The failed drawString must not have reached the context.
    EXPECT_TRUE(ctx->items2D().empty());
}

TEST_F(ResourcesTest, SheetsShareOneNameRegistryWhereTheLastLoadedWins)
{
    game::SpriteSheet* a = res->createSpriteSheet("sheets/a.sheet", false);
    game::SpriteSheet* b = res->createSpriteSheet("sheets/b.sheet", false);
    ASSERT_NE(a, b);
    // Both sheets have a hero, and b was loaded last, so b owns the name. Tree and rock occur in
    // one sheet each and are not disputed.
    EXPECT_EQ(res->getSprite("hero")->getSheet(), b);
    EXPECT_EQ(res->findSpriteSheet("hero"), b);
    EXPECT_EQ(res->findSpriteSheet("tree"), a);
    EXPECT_EQ(res->findSpriteSheet("rock"), b);
    EXPECT_EQ(res->getCompoSprite("hero"), nullptr);
    EXPECT_EQ(res->findCompoSpriteSet("hero"), nullptr);

    // The hero comes from b with its pivot at (10, 20), which puts its corner at (0, 0). The tree
    // uses the default anchor, its top-left corner, and so lands at (10, 20) itself.
    res->drawSprite("hero", 10, 20, PIVOT);
    res->drawSprite(std::string("tree"), 10, 20, Anchor());
    EXPECT_EQ(drawn(), (std::vector<Quad>{{"sheets/other.png", 0, 0, 20, 20}, {"sheets/atlas.png", 10, 20, 16, 32}}));
    EXPECT_EQ(res->getSpriteWidth("hero"), 20);
    EXPECT_EQ(res->getSpritePivotY("hero"), 20);

    // The second sheet's release takes hero with it although the first still has one.
    EXPECT_EQ(logOf([&] { res->releaseSpriteSheet("b"); }), "Releasing spritesheet b\n");
    // The name is not handed back to the first sheet; it stays empty until some sheet registers it
    // again.
    EXPECT_EQ(res->getSprite("hero"), nullptr);
    EXPECT_EQ(res->getSprite("rock"), nullptr);
    EXPECT_EQ(res->getSprite("tree")->getSheet(), a);
    // An unknown name draws nothing and measures 0 in both overloads, without an exception.
    res->drawSprite("hero", 10, 20, PIVOT);
    res->drawSprite("hero", 10, 20, 5, 5, PIVOT);
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(res->getSpriteWidth("hero"), 0);
    EXPECT_EQ(res->getSpriteHeight("hero"), 0);
    EXPECT_EQ(res->getSpritePivotX("hero"), 0);
    EXPECT_EQ(res->getSpritePivotY("hero"), 0);

    // Loaded again, it wins hero back.
    b = res->createSpriteSheet("sheets/b.sheet", false);
    EXPECT_EQ(res->getSprite("hero")->getSheet(), b);
}

TEST_F(ResourcesTest, ReleasesTakeTheBaseNameOfAnyPath)
{
    res->setPath("sheets");
    game::SpriteSheet* a = res->createSpriteSheet("a.sheet", false);
    EXPECT_EQ(res->getSprite("tree")->getSheet(), a);
    // The sheet names its image as "atlas.png", which is resolved against the sheet's own folder.
    EXPECT_EQ(ctx->filesRead(), std::vector<std::string>{"sheets/atlas.png"});
    // All three names reduce to "a". The first call releases the sheet and logs the name as it was
    // passed, extension included; the other two find nothing and stay silent.
    EXPECT_EQ(logOf([&] {
                  res->releaseSpriteSheet("a.png");
                  res->releaseSpriteSheet("elsewhere/a");
                  res->releaseSpriteSheet("elsewhere/a.sheet");
              }),
              "Releasing spritesheet a.png\n");
    EXPECT_EQ(res->getSprite("tree"), nullptr);
    // Nothing stored, nothing logged.
    EXPECT_EQ(logOf([&] {
                  // Each kind has its own release call, and for each a name that is not stored is
                  // ignored.
                  res->releaseSpriteSheet("a");
                  res->releaseCompoSpriteSet("a");
                  res->releaseFont("a");
                  res->releaseTextGroupSet("a");
              }),
              "");
}

TEST_F(ResourcesTest, EachKindIsReadOnceUnlessReloaded)
{
    datatool::SheetData changedSheet = sheetA();
    // Renaming one sprite makes the reloaded sheet visible through the registered names: hero
    // disappears and heroine appears.
    changedSheet.sprites[0].name = "heroine";
    // Of the sheet's sprites, only the tree stays through the sheet's own case.
    datatool::CompositeSetData const set = {{{"house", {{"tree", 0, 0, 0}}, {}, 0}, {"bush", {{"tree", 1, 1, 0}}, {}, 0}}};
    datatool::CompositeSetData changedSet = set;
    changedSet.composites[0].name = "castle";
    datatool::FontData font = {"atlas.png", 3, 1, {{'A', 0, 0, 10, 12, 9}}};
    datatool::FontData changedFont = font;
    changedFont.tracking = 5;
    datatool::TextSetData texts = {{"en_EN"}, {"HELLO"}, {{"Hello"}}};
    datatool::TextSetData changedTexts = {{"en_EN", "fi_FI"}, {"HELLO"}, {{"Hello"}, {"Hei"}}};
    // Each row gives two versions of a file, a way to create the resource and a string that
    // differs between the versions. The pointers are taken as void* so that one loop can compare
    // the identity of all four kinds.
    struct Case
    {
        char const* file;
        std::vector<char> before;
        std::vector<char> after;
        std::function<void*(bool)> create;
        /** What the stored resource shows of its file. */
        std::function<std::string()> shows;
    } const cases[] = {
        {"sheets/a.sheet", sheetA().file(), changedSheet.file(),
         [&](bool reload) { return res->createSpriteSheet("sheets/a.sheet", reload); },
         [&] { return registered({"hero", "heroine", "tree"}); }},
        {"sheets/houses.comp", set.file(), changedSet.file(),
         [&](bool reload) { return res->createCompoSpriteSet("sheets/houses.comp", reload); },
         [&] { return registered({"house", "castle", "bush"}); }},
        {"sheets/f.font", font.file(), changedFont.file(),
         [&](bool reload) { return res->createBitmapFont("sheets/f.font", reload); },
         [&] {
             // The tracking can be read only from the current font, so the font is chosen first;
             // it shows 3 before the reload and 5 after it.
             res->useFont("f");
             return std::to_string(res->getFontTracking());
         }},
        {"texts/t.txt", texts.file(), changedTexts.file(),
         [&](bool reload) { return res->createTextGroupSet("texts/t.txt", reload); },
         [&] { return std::to_string(res->getTextGroupSet("t")->getLocales().size()); }},
    };
    // The composites need tree to be registered. For the sheet's own case this means that its
    // first create already finds the sheet stored.
    res->createSpriteSheet("sheets/a.sheet", false);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.file);
        write(c.file, c.before);
        // The sequence is: create, change the file, ask again without reloading and get the same
        // object with the old contents, then reload and get a new object with the new contents. A
        // last call without reloading must return the new object.
        void* const first = c.create(false);
        std::string const before = c.shows();
        write(c.file, c.after);
        EXPECT_EQ(c.create(false), first);
        EXPECT_EQ(c.shows(), before);
        void* const second = c.create(true);
        EXPECT_NE(second, first);
        EXPECT_NE(c.shows(), before);
        EXPECT_EQ(c.create(false), second);

        // A reload that fails keeps what was stored.
        write(c.file, {'b', 'a', 'd'});
        std::string const stored = c.shows();
        // Text sets are left out because they follow another rule, seen in
        // ATextSetWhoseCodesFailStaysStored: a set stays stored even when reading its file throws.
        if (std::string(c.file) != "texts/t.txt")
        {
            EXPECT_THROW(c.create(true), lang::Exception);
            EXPECT_EQ(c.create(false), second);
            EXPECT_EQ(c.shows(), stored);
        }
    }
    // The reloads also removed the names that the new files no longer have: hero gave way to
    // heroine, and house to castle.
    EXPECT_EQ(registered({"hero", "heroine", "tree", "castle", "house"}),
              "hero=- heroine=sprite tree=sprite castle=compo house=- ");
}

TEST_F(ResourcesTest, ACompositeSetNeedsItsSheetFirst)
{
    write("sheets/houses.comp", houses().file());
    // Sprites are looked up while the set loads, not when it is drawn. The message names tree
    // because it is the first part of the first composite.
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { res->createCompoSpriteSet("sheets/houses.comp", false); }),
              "Sprite \"tree\" not loaded while loading sheets/houses.comp");
    // The failed load registers none of its composites, and the same file loads once the sheet is
    // there.
    EXPECT_EQ(res->getCompoSprite("house"), nullptr);

    res->createSpriteSheet("sheets/a.sheet", false);
    game::CompoSpriteSet* set = res->createCompoSpriteSet("sheets/houses.comp", false);
    game::CompoSprite* house = res->getCompoSprite("house");
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(set->getCompoSprite("house"), house);
    EXPECT_EQ(res->findCompoSpriteSet("house"), set);
    EXPECT_EQ(res->findSpriteSheet("house"), nullptr);
    // As a sprite provider the registry gives sheet sprites only.
    EXPECT_EQ(res->getSprite("house"), nullptr);
    // The measuring calls accept composites too, although getSprite has just answered null for the
    // same name.
    EXPECT_EQ(res->getSpriteWidth("house"), house->getWidth());
    EXPECT_EQ(res->getSpriteHeight("house"), house->getHeight());
    EXPECT_EQ(res->getSpritePivotX("house"), house->getPivotX());
    EXPECT_EQ(res->getSpritePivotY("house"), house->getPivotY());
    // The log line says "spritesheet" for composite sets as well, followed by the name as it was
    // passed.
    EXPECT_EQ(logOf([&] { res->releaseCompoSpriteSet("sheets/houses.comp"); }),
              "Releasing spritesheet sheets/houses.comp\n");
    EXPECT_EQ(res->getCompoSprite("house"), nullptr);
    // Releasing the set takes only its composites; the sheet's sprites stay registered.
    EXPECT_NE(res->getSprite("tree"), nullptr);
}

TEST_F(ResourcesTest, CompositesDrawAtTheirOwnSizeAndSpritesStretch)
{
    write("sheets/houses.comp", houses().file());
    res->createSpriteSheet("sheets/a.sheet", false);
    res->createCompoSpriteSet("sheets/houses.comp", false);
    // The tree's pivot at the origin, the hero's 20 to its right.
    std::vector<Quad> const house = {{"sheets/atlas.png", 92, 70, 16, 32}, {"sheets/atlas.png", 112, 84, 16, 16}};
    // The tree's pivot is (8, 30), so its corner is at 100 - 8 = 92 and 100 - 30 = 70. The hero,
    // 20 to the right with its pivot at (8, 16), starts at 120 - 8 = 112 and 100 - 16 = 84.
    res->drawSprite("house", 100, 100, PIVOT);
    EXPECT_EQ(drawn(), house);
    // The width and height of 50 and 60 are ignored for a composite, so the quads are the same as
    // before.
    res->drawSprite("house", 100, 100, 50, 60, PIVOT);
    EXPECT_EQ(drawn(), house);
    // A plain sprite does take the given size: the 16 by 16 hero is drawn as 50 by 60 through both
    // overloads.
    res->drawSprite("hero", 100, 100, 50, 60, Anchor());
    res->drawSprite(std::string("hero"), 100, 100, 50, 60, Anchor());
    EXPECT_EQ(drawn(), (std::vector<Quad>{{"sheets/atlas.png", 100, 100, 50, 60}, {"sheets/atlas.png", 100, 100, 50, 60}}));
}

TEST_F(ResourcesTest, CompositesAndSheetsShareNamesToo)
{
    res->createSpriteSheet("sheets/a.sheet", false);
    // This composite is named like the sheet's tree but is built from the hero, so it can load
    // while it takes the name over.
    datatool::CompositeSetData trees = {{{"tree", {{"hero", 0, 0, 0}}, {}, 0}}};
    write("sheets/trees.comp", trees.file());
    res->createCompoSpriteSet("sheets/trees.comp", false);
    // The sheet is still stored, but its tree can no longer be reached by name.
    EXPECT_EQ(res->getSprite("tree"), nullptr);
    EXPECT_NE(res->getCompoSprite("tree"), nullptr);
    res->releaseCompoSpriteSet("trees");
    // Releasing the composite does not bring the sprite back; the name is simply free.
    EXPECT_EQ(res->getSprite("tree"), nullptr);
    EXPECT_EQ(res->getCompoSprite("tree"), nullptr);
    // Reloading the sheet registers its names again.
    res->createSpriteSheet("sheets/a.sheet", true);
    EXPECT_NE(res->getSprite("tree"), nullptr);
}

TEST_F(ResourcesTest, ACompositeKeepsDrawingAfterItsSheetGoes)
{
    write("sheets/houses.comp", houses().file());
    res->createSpriteSheet("sheets/a.sheet", false);
    res->createCompoSpriteSet("sheets/houses.comp", false);
    res->drawSprite("house", 100, 100, PIVOT);
    std::vector<Quad> const before = drawn();

    // This removes the names, while the composite goes on using the sprites it found when it was
    // loaded.
    res->releaseSpriteSheet("a");
    EXPECT_EQ(res->getSprite("tree"), nullptr);
    res->drawSprite("house", 100, 100, PIVOT);
    EXPECT_EQ(drawn(), before);

    // Replaced by a sheet with other sprites under the same names, it still draws its own.
    datatool::SheetData moved = sheetB();
    // sheetB already has a hero, so with this tree the new sheet has both names that house uses,
    // with another image and other sizes. A composite that looked its parts up by name when
    // drawing would give different quads.
    moved.sprites.push_back({"tree", 0, 0, 4, 4, 0, 0, 0});
    write("sheets/a.sheet", moved.file());
    res->createSpriteSheet("sheets/a.sheet", true);
    // Confirms that the name now leads to the new 4 by 4 tree, so the unchanged drawing below is
    // not due to a sheet that failed to load.
    EXPECT_EQ(res->getSprite("tree")->getWidth(), 4);
    res->drawSprite("house", 100, 100, PIVOT);
    EXPECT_EQ(drawn(), before);
}

TEST_F(ResourcesTest, ACaptureMakesASheetOrFillsTheOneStored)
{
    res->captureSprite("shot");
    ASSERT_EQ(ctx->captures().size(), 1u);
    // Kept to show that the second capture goes into the same image.
    gr::Image* image = ctx->captures()[0].image;
    game::Sprite* shot = res->getSprite("shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getSheet()->getImage(), image);
    // The sprite spans the 320 by 480 capture, with its pivot in the top-left corner.
    EXPECT_EQ(shot->getWidth(), 320);
    EXPECT_EQ(shot->getHeight(), 480);
    EXPECT_EQ(shot->getPivotX(), 0);
    EXPECT_EQ(shot->getPivotY(), 0);

    res->captureSprite("shot");
    ASSERT_EQ(ctx->captures().size(), 2u);
    EXPECT_EQ(ctx->captures()[1].image, image);
    // The sprite is also the same object, so pointers to it stay valid when the capture is
    // repeated.
    EXPECT_EQ(res->getSprite("shot"), shot);

    // Stored under the name like any sheet.
    res->releaseSpriteSheet("shot");
    EXPECT_EQ(res->getSprite("shot"), nullptr);
}

TEST_F(ResourcesTest, TheClipRectangleIsAlsoTheContexts)
{
    gr::Rect const rect(1, 2, 30, 40);
    res->setClipRect(rect);
    EXPECT_EQ(res->getClipRect(), rect);
    EXPECT_EQ(ctx->getRenderState2D().clipRect, rect);
}

TEST_F(ResourcesTest, TextsComeByIdInTheCurrentLocale)
{
    // The texts have one row for each locale and one column for each id: the second row's second
    // entry, "Hei hei", is BYE in fi_FI.
    datatool::TextSetData const texts = {{"en_EN", "fi_FI"}, {"HELLO", "BYE"}, {{"Hello", "Bye"}, {"Hei", "Hei hei"}}};
    write("texts/TEXTS.txt", texts.file());
    EXPECT_EQ(res->getTextGroupSet("TEXTS"), nullptr);
    // Loading a locale for a set that is not stored does nothing, and the text is still the id.
    res->loadLocale("TEXTS", "en_EN");
    EXPECT_EQ(res->getString("TEXTS", "HELLO"), "HELLO");

    game::TextGroupSet* set = res->createTextGroupSet("texts/TEXTS.txt", false);
    EXPECT_EQ(res->getTextGroupSet("TEXTS"), set);
    EXPECT_EQ(set->getLocales(), (std::vector<std::string>{"en_EN", "fi_FI"}));
    // Storing the set changes the rule: the id is no longer used in place of a locale that is not
    // loaded, so createTextGroupSet must be followed by loadLocale before getString.
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { res->getString("TEXTS", "HELLO"); }),
              "Trying to get TextGroup for language which is not loaded. Language: \"en_EN\"");

    res->loadLocale("TEXTS", "en_EN");
    EXPECT_EQ(res->getString("TEXTS", "HELLO"), "Hello");
    // Within a loaded locale, an id that the set does not have still comes back as itself.
    EXPECT_EQ(res->getString("TEXTS", "UNKNOWN"), "UNKNOWN");
    // Switching names the locale only; loading another releases the first.
    res->useLocale("fi_FI");
    EXPECT_EQ(res->getLocale(), "fi_FI");
    // fi_FI is now the current locale, but only the en_EN texts are loaded.
    EXPECT_THROW(res->getString("TEXTS", "BYE"), lang::Exception);
    res->loadLocale("TEXTS", "fi_FI");
    EXPECT_EQ(res->getString("TEXTS", "BYE"), "Hei hei");
    res->useLocale("en_EN");
    // Loading fi_FI dropped the English texts, so going back needs another loadLocale and not just
    // useLocale.
    EXPECT_THROW(res->getString("TEXTS", "HELLO"), lang::Exception);

    EXPECT_EQ(thrownMessage<lang::Exception>([&] { res->loadLocale("TEXTS", "sv_SE"); }),
              "Trying to load TextGroup for language not present in data file. Language: \"sv_SE\"");
    EXPECT_EQ(logOf([&] { res->releaseTextGroupSet("texts/TEXTS.txt"); }), "Releasing textgroupset texts/TEXTS.txt\n");
    // With the set gone, getString returns the id again, whichever locale is current.
    EXPECT_EQ(res->getString("TEXTS", "HELLO"), "HELLO");
}

TEST_F(ResourcesTest, ATextSetWhoseCodesFailStaysStored)
{
    write("texts/broken.txt", {'b', 'a', 'd'});
    EXPECT_THROW(res->createTextGroupSet("texts/broken.txt", false), io::IOException);
    // The creation threw, yet the set can be found under its base name; it is empty, with no
    // locales. A caller that catches the exception cannot take it to mean that nothing was stored.
    ASSERT_NE(res->getTextGroupSet("broken"), nullptr);
    EXPECT_TRUE(res->getTextGroupSet("broken")->getLocales().empty());
    // A file that cannot be opened stores nothing for the other kinds.
    EXPECT_THROW(res->createSpriteSheet("sheets/missing.sheet", false), io::IOException);
    EXPECT_THROW(res->createBitmapFont("fonts/missing.font", false), io::IOException);
    EXPECT_THROW(res->createCompoSpriteSet("sheets/missing.comp", false), io::IOException);
    EXPECT_EQ(res->getSprite("missing"), nullptr);
    // Choosing a font that is not stored is ignored without an exception.
    res->useFont("missing");
    EXPECT_EQ(res->getCurrentFont(), nullptr);
}

// Adds a font file to the bundle. It is only written here, not loaded, so each test decides when
// the font is created and chosen.
class ResourcesFontTest : public ResourcesTest
{
protected:
    // 'A' 10 wide rising 9 of 12, 'g' 7 wide rising 6 of 12; tracking 2.
    datatool::FontData const font = {"atlas.png", 19, 2, {{'A', 0, 0, 10, 12, 9}, {'g', 10, 0, 7, 12, 6}}};

    void SetUp() override
    {
        // The base set-up comes first because it prepares the bundle that the font file is written
        // to.
        ResourcesTest::SetUp();
        write("sheets/FONT.font", font.file());
    }
};

TEST_F(ResourcesFontTest, TheCurrentFontDrawsAndMeasures)
{
    game::IFont* loaded = res->createBitmapFont("sheets/FONT.font", false);
    EXPECT_EQ(res->getCurrentFont(), nullptr);
    // Creating a font does not make it current, and useFont expects the stored base name: a path
    // matches nothing, although releaseFont accepts one.
    res->useFont("sheets/FONT.font");
    EXPECT_EQ(res->getCurrentFont(), nullptr);
    res->useFont("FONT");
    EXPECT_EQ(res->getCurrentFont(), loaded);
    EXPECT_EQ(res->getCurrentFontName(), "FONT");
    // An unknown name leaves the current font in place and does not clear it.
    res->useFont("other");
    EXPECT_EQ(res->getCurrentFont(), loaded);

    // The 'A' rises 9 and falls 12 - 9 = 3, the 'g' rises 6 and falls 12 - 6 = 6. The largest of
    // each are 9 and 6, and the height is their sum, 15.
    EXPECT_EQ(res->getFontMaxAscending(), 9);
    EXPECT_EQ(res->getFontMaxDescending(), 6);
    EXPECT_EQ(res->getFontHeight(), 15);
    EXPECT_EQ(res->getFontLeading(), 19);
    EXPECT_EQ(res->getFontTracking(), 2);
    // The numbers are a start and a count. Tracking is added between characters only: 10 + 2 + 7 +
    // 2 + 10 = 31, and a single 'g' is just 7.
    EXPECT_EQ(res->getStringWidth("AgA", 0, 3), 31);
    EXPECT_EQ(res->getStringWidth("AgA", 1, 1), 7);

    // Without a text set the id is the text; the anchor is the font's.
    res->drawString("TEXTS", "Ag", 50, 60, Anchor(Anchor::BASELINE, Anchor::LEFT));
    // With the baseline at 60, the 'A' starts at 60 - 9 = 51 and the 'g' at 60 - 6 = 54. The 'g'
    // is placed at 50 + 10 + 2 = 62.
    EXPECT_EQ(drawn(), (std::vector<Quad>{{"sheets/atlas.png", 50, 51, 10, 12}, {"sheets/atlas.png", 62, 54, 7, 12}}));
}

TEST_F(ResourcesFontTest, ReleasingOrReloadingTheCurrentFontNeverLeavesItDangling)
{
    game::IFont* first = res->createBitmapFont("sheets/FONT.font", false);
    // Asking for the stored font again does not mean that it has to be released twice: the single
    // releaseFont further down is enough.
    res->createBitmapFont("sheets/FONT.font", false);
    res->useFont("FONT");
    datatool::FontData wider = font;
    wider.tracking = 7;
    write("sheets/FONT.font", wider.file());
    game::IFont* second = res->createBitmapFont("sheets/FONT.font", true);
    ASSERT_NE(second, first);
    // The current font follows the reload without another useFont, so measuring already uses the
    // new tracking of 7.
    EXPECT_EQ(res->getCurrentFont(), second);
    EXPECT_EQ(res->getFontTracking(), 7);

    // Another font's release leaves the current one alone.
    write("sheets/OTHER.font", font.file());
    res->createBitmapFont("sheets/OTHER.font", false);
    res->releaseFont("OTHER");
    EXPECT_EQ(res->getCurrentFont(), second);

    EXPECT_EQ(logOf([&] { res->releaseFont("sheets/FONT.font"); }), "Releasing font sheets/FONT.font\n");
    // Releasing the current font clears both the font and its name, so later font calls report a
    // missing font and do not reach a released one.
    EXPECT_EQ(res->getCurrentFont(), nullptr);
    EXPECT_EQ(res->getCurrentFontName(), "");
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { res->getFontTracking(); }),
              "No font is set while trying to get font tracking");
    // The font is no longer stored, so choosing it again has no effect until it is created anew.
    res->useFont("FONT");
    EXPECT_EQ(res->getCurrentFont(), nullptr);
}
} // namespace
