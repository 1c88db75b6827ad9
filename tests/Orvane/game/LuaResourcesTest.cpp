/*
 * Runs short Lua scripts against the global res table and checks what they cause. Results come
 * back three ways: through globals the script sets, through the quads and file reads the context
 * records, and through the registry that res works on. Failures differ too: a wrong argument count
 * is a Lua error that pcall can catch, while other errors go through pcall to the C++ caller. The
 * audio tests add sound files to the same setup.
 */
#include "AudioTestSupport.h"
#include "ResourcesFixture.h"
#include <audio/AudioOutput.h>
#include <game/LuaResources.h>
#include <io/ByteArrayInputStream.h>
#include <lua/LuaArgumentException.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lang/Exception.h>
#include <Throws.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using gametest::Quad;
using testsupport::thrownMessage;

namespace
{
/** The global res on a fresh interpreter, over the recording context and the fixture's sheets. */
class LuaResourcesTest : public gametest::ResourcesFixture
{
protected:
    // Members are built from top to bottom: luares needs the address of lua, and registry is a
    // reference obtained from luares. They are destroyed in reverse, so the interpreter outlives
    // luares.
    gametest::InstalledPlatform m_platform;
    lua::LuaState lua;
    game::LuaResources luares{&lua, ctx};
    game::Resources& registry = *luares.getResources();

    void SetUp() override
    {
        ResourcesFixture::SetUp();
        write("sheets/houses.comp", houses().file());
    }

    // Compiles and runs the code as a chunk named main.lua, a name that turns up in the call
    // stacks compared below. Globals survive between runs, so a script can use what an earlier one
    // left, but a stale result can also be read by mistake.
    void run(std::string const& code)
    {
        io::ByteArrayInputStream in(code.data(), static_cast<int>(code.size()));
        lua.compile(in, "main.lua", nullptr);
    }

    float number(char const* name) { return lua.globals().getNumber(name); }
    /** The numbers a script left in the globals r1, r2, ... */
    std::vector<float> results(int count)
    {
        std::vector<float> out;
        for (int i = 1; i <= count; ++i)
            out.push_back(number(("r" + std::to_string(i)).c_str()));
        return out;
    }

    void loadSprites()
    {
        run("res.setPath('sheets')\n"
            "res.createSpriteSheet('a.sheet')\n"
            "res.createCompoSpriteSet('houses.comp', false)\n");
    }
};

TEST_F(LuaResourcesTest, ResHoldsTheFunctionsAndNothingElse)
{
    // pairs gives no fixed order, so the names are sorted here and the expected ones on the C++
    // side before both are compared as one string. A function added to res has to be entered there
    // and in the count of 45.
    run("names = {}\n"
        "for k, v in pairs(res) do\n"
        "  if type(v) == 'function' then names[#names + 1] = k end\n"
        "end\n"
        "table.sort(names)\n"
        "list = table.concat(names, ' ')\n"
        "others = 0\n"
        "for k, v in pairs(res) do if type(v) ~= 'function' then others = others + 1 end end\n"
        "self = res.this == res and res._G == _G and type(res[0]) == 'userdata'\n");
    std::vector<std::string> expected = {
        "setPath", "createSpriteSheet", "createCompoSpriteSet", "createBitmapFont", "createTextGroupSet",
        "createAudioOutput", "createAudioInput", "createAudio", "captureSprite", "releaseSpriteSheet",
        "releaseCompoSpriteSet", "releaseFont", "releaseTextGroupSet", "loadLocale", "useLocale", "useFont",
        "drawSprite", "drawCompoSprite", "drawString", "setClipRect", "getClipRect", "getString", "playAudio",
        "stopAudio", "stopAllAudio", "isAudioPlaying", "getSpriteBounds", "getSpritePivot",
        "getCompoSpriteBounds", "getCompoSpriteData", "getStringWidth", "getFontMaxAscending",
        "getFontMaxDescending", "getFontLeading", "getFontTracking", "getFontHeight", "getLocale",
        "startAudioOutput", "stopAudioOutput", "startAudioInput", "stopAudioInput", "setMasterVolume",
        "setTrackVolume", "getTrackVolume", "openURL"};
    ASSERT_EQ(expected.size(), 45u);
    std::sort(expected.begin(), expected.end());
    std::string list;
    for (std::string const& name : expected)
        list += (list.empty() ? "" : " ") + name;
    EXPECT_EQ(lua.globals().getString("list"), list);
    // The object's own three: its address, _G and this.
    EXPECT_EQ(number("others"), 3.0f);
    EXPECT_TRUE(lua.globals().getBoolean("self"));
}

TEST_F(LuaResourcesTest, TheClipRectangleGoesByPositionAndSize)
{
    run("r1, r2, r3, r4 = res.getClipRect()");
    EXPECT_EQ(results(4), (std::vector<float>{-10000, -10000, 20000, 20000}));
    run("res.setClipRect(1.5, 2.5, 10.6, 10.6)\nr1, r2, r3, r4 = res.getClipRect()");
    // The far corner is worked out before the cut: 1.5 + 10.6 = 12.1 becomes 12 and 2.5 + 10.6 =
    // 13.1 becomes 13, so the size comes back as 11 by 11. Cutting the size to 10 first would give
    // a corner of 11 and 12.
    EXPECT_EQ(results(4), (std::vector<float>{1, 2, 11, 11}));
    EXPECT_EQ(ctx->getRenderState2D().clipRect, gr::Rect(1, 2, 12, 13));
    // Toward zero on both sides of it.
    run("res.setClipRect(-1.5, -2.5, 1, 1)\nr1, r2, r3, r4 = res.getClipRect()");
    // The far corner is -0.5 and -1.5, cut to 0 and -1; rounding down would give -1 and -2.
    EXPECT_EQ(registry.getClipRect(), gr::Rect(-1, -2, 0, -1));
}

TEST_F(LuaResourcesTest, EveryFormOfDrawSprite)
{
    loadSprites();
    // hero is 16 by 16 with its pivot at (8, 16); house's bounds run from (-8, -30) to (28, 2).
    Quad const pivoted = {"sheets/atlas.png", 2, 4, 16, 16};
    // TOP and LEFT put the corner itself at (10, 20). Without them the pivot goes there, hence 10
    // - 8 = 2 and 20 - 16 = 4 above.
    Quad const topLeft = {"sheets/atlas.png", 10, 20, 16, 16};
    Quad const stretched = {"sheets/atlas.png", 10, 20, 50, 60};
    // The second part, hero, stands 20 to the right of the house's origin, and its own pivot takes
    // it to 100 + 20 - 8 = 112 and 100 - 16 = 84.
    std::vector<Quad> const house = {{"sheets/atlas.png", 92, 70, 16, 32}, {"sheets/atlas.png", 112, 84, 16, 16}};
    std::vector<Quad> const houseTopLeft = {{"sheets/atlas.png", 100, 100, 16, 32}, {"sheets/atlas.png", 120, 114, 16, 16}};
    // A colon call passes res itself as an extra first argument and must draw the same as the dot
    // call. A keyword settles one axis only: VCENTER centres the height, 20 - 8 = 12, while x
    // still goes by the pivot. A width without a height is ignored, and so is the size given for
    // the composite house.
    struct Case
    {
        char const* call;
        std::vector<Quad> quads;
    } const cases[] = {
        {"res.drawSprite('hero', 10, 20)", {pivoted}},
        {"res:drawSprite('hero', 10, 20)", {pivoted}},
        {"res.drawSprite('hero', 10, 20, 'TOP', 'LEFT')", {topLeft}},
        {"res.drawSprite('hero', 10, 20, 'LEFT', 'TOP')", {topLeft}},
        {"res:drawSprite('hero', 10, 20, 'TOP', 'LEFT')", {topLeft}},
        {"res.drawSprite('hero', 10, 20, 'VCENTER')", {{"sheets/atlas.png", 2, 12, 16, 16}}},
        {"res.drawSprite('hero', 10, 20, 'TOP', 'LEFT', 50, 60)", {stretched}},
        {"res:drawSprite('hero', 10, 20, 'TOP', 'LEFT', 50, 60)", {stretched}},
        {"res.drawSprite('hero', 10, 20, 'TOP', 'LEFT', 50)", {topLeft}},
        {"res:drawSprite('hero', 10, 20, 'TOP', 'LEFT', 50)", {topLeft}},
        {"res.drawCompoSprite('hero', 10, 20)", {pivoted}},
        {"res.drawSprite('house', 100, 100)", house},
        {"res.drawCompoSprite('house', 100, 100)", house},
        {"res:drawCompoSprite('house', 100, 100)", house},
        {"res.drawSprite('house', 100, 100, 'TOP', 'LEFT', 50, 60)", houseTopLeft},
        {"res.drawSprite('nothing', 10, 20)", {}},
        {"res.drawSprite('nothing', 10, 20, 'TOP', 'LEFT', 50, 60)", {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.call);
        run(c.call);
        // drawn() gives only what was drawn since it was last called, so the cases do not add up.
        EXPECT_EQ(drawn(), c.quads);
        EXPECT_EQ(lua.top(), 0);
    }
}

TEST_F(LuaResourcesTest, BoundsPivotsAndPartsByName)
{
    loadSprites();
    // The house is 28 + 8 = 36 wide and 2 + 30 = 32 high, and its pivot (8, 30) is the top-left
    // corner of the bounds with the signs turned. A plain sprite has composite bounds too, its
    // rectangle seen from its pivot: 0 - 8, 0 - 16, 16 - 8, 16 - 16. An unknown name gives zeros.
    struct Case
    {
        char const* call;
        std::vector<float> values;
    } const cases[] = {
        {"r1, r2 = res.getSpriteBounds('hero')", {16, 16}},
        {"r1, r2 = res:getSpriteBounds('house')", {36, 32}},
        {"r1, r2 = res.getSpritePivot('hero')", {8, 16}},
        {"r1, r2 = res:getSpritePivot('house')", {8, 30}},
        {"r1, r2, r3, r4 = res.getCompoSpriteBounds('house')", {-8, -30, 28, 2}},
        {"r1, r2, r3, r4 = res:getCompoSpriteBounds('house')", {-8, -30, 28, 2}},
        {"r1, r2, r3, r4 = res.getCompoSpriteBounds('hero')", {-8, -16, 8, 0}},
        {"r1, r2 = res.getSpriteBounds('nothing')", {0, 0}},
        {"r1, r2, r3, r4 = res.getCompoSpriteBounds('nothing')", {0, 0, 0, 0}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.call);
        run(c.call);
        EXPECT_EQ(results(static_cast<int>(c.values.size())), c.values);
    }
    // Each part is a table of name, x and y, so "hero200" reads as hero at 20, 0. The plain sprite
    // hero has composite bounds but no parts, and an unknown name gives an empty table, not nil,
    // on which # would fail.
    run("local parts = res.getCompoSpriteData('house')\n"
        "r1 = #parts\n"
        "list = parts[1][1] .. parts[1][2] .. parts[1][3] .. ' ' .. parts[2][1] .. parts[2][2] .. parts[2][3]\n"
        "r2 = #res.getCompoSpriteData('hero')\n"
        "r3 = #res.getCompoSpriteData('nothing')\n");
    EXPECT_EQ(results(3), (std::vector<float>{2, 0, 0}));
    EXPECT_EQ(lua.globals().getString("list"), "tree00 hero200");
}

TEST_F(LuaResourcesTest, TextsAndFontsThroughRes)
{
    datatool::FontData const font = {"atlas.png", 19, 2, {{'A', 0, 0, 10, 12, 9}, {'g', 10, 0, 7, 12, 6}}};
    datatool::TextSetData const texts = {{"en_EN", "fi_FI"}, {"WORD"}, {{"Ag"}, {"gA"}}};
    write("sheets/FONT.font", font.file());
    write("sheets/TEXTS.txt", texts.file());
    run("res.setPath('sheets')\n"
        "res.createBitmapFont('FONT.font')\n"
        "res.createTextGroupSet('TEXTS.txt', 'not a flag')\n"
        "res.useFont('FONT')\n"
        "res.loadLocale('TEXTS', 'fi_FI')\n"
        "res.useLocale('fi_FI')\n"
        "word = res.getString('TEXTS', 'WORD')\n"
        "locale = res.getLocale()\n"
        "r1 = res.getStringWidth('AgA')\n"
        "r2 = res.getFontMaxAscending()\n"
        "r3 = res.getFontMaxDescending()\n"
        "r4 = res.getFontLeading()\n"
        "r5 = res.getFontTracking()\n"
        "r6 = res.getFontHeight()\n");
    EXPECT_EQ(lua.globals().getString("word"), "gA");
    EXPECT_EQ(lua.globals().getString("locale"), "fi_FI");
    // AgA is 10 + 7 + 10 wide plus two gaps of 2, so 31. The most above the baseline is 9, from A;
    // the most below is 12 - 6 = 6, from g. The height is their sum, 15, and the leading of 19 has
    // no part in it.
    EXPECT_EQ(results(6), (std::vector<float>{31, 9, 6, 19, 2, 15}));

    // Four arguments: the text's top-left corner at (x, y); a keyword moves it to the baseline.
    std::vector<Quad> const top = {{"sheets/atlas.png", 50, 63, 7, 12}, {"sheets/atlas.png", 59, 60, 10, 12}};
    // With 9 above the baseline, a top at 60 puts the baseline at 69. g rises 6, so its top is 69
    // - 6 = 63, and A starts at 50 + 7 + 2 = 59.
    run("res.drawString('TEXTS', 'WORD', 50, 60)");
    EXPECT_EQ(drawn(), top);
    run("res.drawString('TEXTS', 'WORD', 50, 69, 'BASELINE')");
    EXPECT_EQ(drawn(), top);
    run("res.drawString('TEXTS', 'WORD', 50, 69, 'RIGHT', 'BASELINE')");
    // gA is 7 + 2 + 10 = 19 wide, so with its right edge at 50 it starts at 31.
    EXPECT_EQ(drawn(), (std::vector<Quad>{{"sheets/atlas.png", 31, 63, 7, 12}, {"sheets/atlas.png", 40, 60, 10, 12}}));
}

TEST_F(LuaResourcesTest, WithoutAFontTheRegistrysMessageReachesTheCaller)
{
    char const* const calls[] = {"res.getFontHeight()", "pcall(res.getFontHeight)", "res.drawString('T', 'id', 1, 2)"};
    char const* const messages[] = {"No font is set while trying to get font height!",
                                    "No font is set while trying to get font height!",
                                    "No font is set while trying to draw string"};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(calls[i]);
        // pcall does not stop this exception: it goes through the script to the C++ caller, and
        // the line after the call does not run. That leaves reached unset, which reads as false.
        EXPECT_EQ(thrownMessage<lang::Exception>([&] { run(std::string(calls[i]) + "\nreached = true"); }), messages[i]);
        EXPECT_FALSE(lua.globals().getBoolean("reached"));
        EXPECT_EQ(lua.top(), 0);
    }
}

TEST_F(LuaResourcesTest, WrongArgumentCountsAreLuaErrorsTheScriptCanCatch)
{
    // drawSprite picks its form by whether the second argument is a number: if so it is a dot call
    // with 3 to 7 arguments, if not a colon call with 4 to 8. So ('hero', 1) fails the first
    // range, while res:drawSprite('hero', 1) and a call with no arguments fail the second.
    struct Case
    {
        char const* call;
        char const* message;
    } const cases[] = {
        {"res.createSpriteSheet()", "res.createSpriteSheet: lua->top() >= 1 && lua->top() <= 2"},
        {"res.createCompoSpriteSet('a', true, 1)", "res.createCompoSpriteSet: lua->top() >= 1 && lua->top() <= 2"},
        {"res.createBitmapFont()", "res.createBitmapFont: lua->top() >= 1 && lua->top() <= 2"},
        {"res.createTextGroupSet('a', true, 1)", "res.createTextGroupSet: lua->top() >= 1 && lua->top() <= 2"},
        {"res.createAudio('a.wav')", "res.createAudio: lua->top() >= 2"},
        {"res.drawSprite('hero', 1)", "res.drawSprite: count >= 3 && count <= 7"},
        {"res.drawSprite('hero', 1, 2, 'TOP', 'LEFT', 3, 4, 5)", "res.drawSprite: count >= 3 && count <= 7"},
        {"res:drawSprite('hero', 1)", "res.drawSprite: count >= 4 && count <= 8"},
        {"res.drawSprite()", "res.drawSprite: count >= 4 && count <= 8"},
        {"res:drawCompoSprite('hero', 1, 2, 'TOP', 'LEFT', 3, 4, 5)", "res.drawCompoSprite: count >= 4 && count <= 8"},
        {"res.drawString('T', 'id', 1)", "res.drawString: count >= 4 && count <= 6"},
        {"res.drawString('T', 'id', 1, 2, 'TOP', 'LEFT', 3)", "res.drawString: count >= 4 && count <= 6"},
        {"res.playAudio()", "res.playAudio: count >= 1 && count <= 4"},
        {"res.playAudio('a', 1, false, 0, 1)", "res.playAudio: count >= 1 && count <= 4"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.call);
        // The call sits on the first line of its chunk in both runs, hence main.lua(1). Only the
        // start of the message is compared, so more stack entries may follow.
        std::string const expected = std::string("Wrong arguments to ") + c.message + "\nCall stack:\nmain.lua(1)\n";
        run(std::string("ok, e = pcall(function() ") + c.call + " end)\nreached = true");
        EXPECT_FALSE(lua.globals().getBoolean("ok"));
        EXPECT_EQ(lua.globals().getString("e").rfind(expected, 0), 0u) << lua.globals().getString("e");
        EXPECT_TRUE(lua.globals().getBoolean("reached"));
        EXPECT_EQ(lua.top(), 0);

        std::string const uncaught = thrownMessage<lua::LuaArgumentException>([&] { run(c.call); });
        EXPECT_EQ(uncaught.rfind(expected, 0), 0u) << uncaught;
        EXPECT_EQ(lua.top(), 0);
    }
    EXPECT_TRUE(drawn().empty());
}

TEST_F(LuaResourcesTest, WrongTypesAndKeywordsFailAsTheEnginesOwn)
{
    loadSprites();
    // Unlike a wrong argument count, a wrong keyword or type is not caught by pcall and ends the
    // script.
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { run("pcall(res.drawSprite, 'hero', 1, 2, 'MIDDLE')"); }),
              "Invalid anchor: MIDDLE");
    // A numeric string passes the form's number test, then fails the strict read of x.
    std::string const numeric = thrownMessage<lua::LuaException>([&] { run("res.drawSprite('hero', '1', 2)"); });
    EXPECT_EQ(numeric.rfind("Excepted type NUMBER at stack position 2 but found STRING", 0), 0u) << numeric;
    std::string const typed = thrownMessage<lua::LuaException>([&] { run("pcall(res.useFont, 1)"); });
    EXPECT_EQ(typed.rfind("Excepted type STRING at stack position 1 but found NUMBER", 0), 0u) << typed;
    // useFont has no colon form, so res itself lands in position 1, where the name should be.
    std::string const colon = thrownMessage<lua::LuaException>([&] { run("res:useFont('FONT')"); });
    EXPECT_EQ(colon.rfind("Excepted type STRING at stack position 1 but found TABLE", 0), 0u) << colon;
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(lua.top(), 0);
}

TEST_F(LuaResourcesTest, ReleasesAndCreatesFromScripts)
{
    loadSprites();
    EXPECT_NE(registry.getCompoSprite("house"), nullptr);
    size_t const read = ctx->filesRead().size();
    // A second argument that is not true reloads nothing.
    run("res.createSpriteSheet('a.sheet', 1)\nres.createSpriteSheet('a.sheet', nil)");
    EXPECT_EQ(ctx->filesRead().size(), read);
    run("res.createSpriteSheet('a.sheet', true)");
    EXPECT_EQ(ctx->filesRead().size(), read + 1);

    // The two releases take different names: the composite set goes by its bare name, the sheet by
    // its path with folder and extension.
    run("res.releaseCompoSpriteSet('houses')\nres.releaseSpriteSheet('sheets/a.sheet')\nres.captureSprite('shot')");
    EXPECT_EQ(registry.getCompoSprite("house"), nullptr);
    EXPECT_EQ(registry.getSprite("hero"), nullptr);
    ASSERT_NE(registry.getSprite("shot"), nullptr);
    EXPECT_EQ(ctx->captures().size(), 1u);
}

TEST_F(LuaResourcesTest, OpenURLGoesThroughTheLauncher)
{
    run("opened = res.openURL('http://example.org/game')");
    // The platform opens nothing unless its settings allow it; it records the request.
    EXPECT_FALSE(lua.globals().getBoolean("opened"));
    ASSERT_EQ(m_platform->launcher().requests().size(), 1u);
    EXPECT_EQ(m_platform->launcher().requests()[0].url, "http://example.org/game");
}

class LuaResourcesAudioTest : public LuaResourcesTest
{
protected:
    // Runs after each audio test, even one left early by an ASSERT, and before the base class
    // takes the interpreter down.
    ~LuaResourcesAudioTest() override { EXPECT_EQ(lua.top(), 0); }

    void SetUp() override
    {
        LuaResourcesTest::SetUp();
        audiotest::Bytes const pcm = audiotest::pcm16({1, 2, 3, 4});
        audiotest::Bytes const wav = audiotest::riff({audiotest::fmtChunk(2, 16, 22050), audiotest::dataChunk(pcm)});
        write("audio/a.wav", std::vector<char>(wav.begin(), wav.end()));
        audiotest::Bytes const mp3 = audiotest::fixture("tone-stereo-22050.mp3");
        write("audio/tone.mp3", std::vector<char>(mp3.begin(), mp3.end()));
    }
};

TEST_F(LuaResourcesAudioTest, WithoutAnOutput)
{
    // Before an output exists the volume reads as 0, and setting or stopping raises no error. The
    // 0.5 leaves no trace, as getMasterVolume still gives 0. Of the calls in this test only
    // playAudio fails.
    run("r1 = res.getTrackVolume(2)\n"
        "res.setTrackVolume(0.5, 2)\n"
        "res.setMasterVolume(0.5)\n"
        "res.stopAudioOutput()\n"
        "res.stopAudioInput()\n"
        "playing = res.isAudioPlaying('a') or res.isAudioPlaying(0)\n");
    EXPECT_EQ(results(1), std::vector<float>{0});
    EXPECT_FALSE(lua.globals().getBoolean("playing"));
    EXPECT_EQ(luares.getMasterVolume(), 0.0f);
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { run("res.playAudio('a')"); }),
              "Trying to play audio clip but no audio output has been created");
}

TEST_F(LuaResourcesAudioTest, SoundsFromScripts)
{
    // The output's numbers are cut to whole ones: 22050.5 would be refused.
    run("res.setPath('audio')\n"
        "res.createAudioOutput(2.9, 16, 22050.5)\n"
        "res.createAudioInput(1, 16, 22050)\n"
        "res.startAudioOutput()\n"
        "res.startAudioInput()\n"
        "res.setMasterVolume(0.25)\n"
        "res.setTrackVolume(0.5, 2)\n"
        "r1 = res.getTrackVolume(2)\n"
        "r2 = res.getTrackVolume(0)\n"
        "res.createAudio('tone.mp3', 'streamed')\n"
        "res.createAudio('tone.mp3', 'memory', nil)\n"
        "res.createAudio('tone.mp3', 'truthy', 0)\n"
        "res.createAudio('a.wav', 'a', false)\n"
        "r3 = res.playAudio('missing')\n"
        "looping = res.playAudio('a', 0.5, 1, 3)\n"
        "once = res.playAudio('a')\n"
        "r4 = looping\n"
        "playing = res.isAudioPlaying(looping) and res.isAudioPlaying('a')\n"
        "odd = res.isAudioPlaying(true) or res.isAudioPlaying()\n");
    // Track 2 has the volume just set, track 0 still has 1, and playing a key that does not exist
    // gives -1 instead of an id.
    EXPECT_EQ(results(3), (std::vector<float>{0.5f, 1, -1}));
    EXPECT_GE(number("r4"), 0.0f);
    // The sound played once may have ended by now, so it is the looping one that keeps both checks
    // true, by id and by key. A boolean or no argument at all answers false and raises no error.
    EXPECT_TRUE(lua.globals().getBoolean("playing"));
    EXPECT_FALSE(lua.globals().getBoolean("odd"));
    EXPECT_EQ(luares.getMasterVolume(), 0.25f);
    ASSERT_NE(registry.getAudioOutput(), nullptr);
    ASSERT_NE(registry.getAudioInput(), nullptr);
    // A streamed clip reports a data size of -1. Leaving out the third argument streams, an
    // explicit nil loads into memory, and 0 streams because Lua counts it as true.
    EXPECT_EQ(registry.getAudioClip("streamed")->dataSize(), -1);
    EXPECT_EQ(registry.getAudioClip("memory")->dataSize(), 13230 * 4);
    EXPECT_EQ(registry.getAudioClip("truthy")->dataSize(), -1);

    // Played once, the key's clip of four frames ends by itself; the looping one goes on.
    int const once = static_cast<int>(number("once"));
    ASSERT_GE(once, 0);
    // The sound ends in its own time, so the test polls, but for at most 60000 rounds of a
    // millisecond or more. A sound that does not end then fails the next check instead of hanging
    // the test.
    for (int polls = 0; registry.isAudioPlaying(once) && polls < 60000; ++polls)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(registry.isAudioPlaying(once));
    EXPECT_TRUE(registry.isAudioPlaying(static_cast<int>(number("looping"))));

    // Stopping by key also ends the looping sound started under it. The streamed clip is played in
    // a loop so that it cannot end by itself before stopAllAudio is tested.
    run("res.stopAudio('a')\nstopped = not res.isAudioPlaying(looping)\n"
        "again = res.playAudio('streamed', 1, true)\nres.stopAllAudio()\nall = not res.isAudioPlaying(again)\n");
    EXPECT_TRUE(lua.globals().getBoolean("stopped"));
    EXPECT_TRUE(lua.globals().getBoolean("all"));
}
} // namespace
