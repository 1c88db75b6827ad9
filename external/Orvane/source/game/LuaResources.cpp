/*
 * Offers m_resources to Lua scripts as the global res. The constructor registers methods in two
 * ways: registerMethod for fixed, typed signatures, and registerLuaMethod for functions that work
 * on the Lua stack themselves, mostly for optional arguments or several results. The latter push
 * their results and return how many they pushed. The code here checks and converts arguments,
 * fills in defaults and passes the work on; the state stays in m_resources.
 */
#include <game/CompoSprite.h>
#include <game/LuaResources.h>
#include <lua/LuaArgumentException.h>
#include <lua/LuaState.h>
#include <lua/detail/Numbers.h>
#include <lua/detail/Values.h>
#include <pf/Launcher.h>
#include <lua.hpp>
#include <climits>
#include <string_view>

namespace game
{
namespace
{
/** An optional flag: anything but a boolean counts as false. */
bool flagAt(lua::LuaState* lua, int index)
{
    // Stricter than truthAt: the number 1 or a string gives false here and true there.
    return lua->isBoolean(index) && lua->toBoolean(index);
}

/** A string argument with its length, as Lua keeps it; checked as toString checks. */
std::string_view nameAt(lua::LuaState* lua, int index)
{
    // Must come before lua_tolstring, which turns a number on the stack into a string in place.
    lua::detail::expectType(lua->lua(), lua, index, LUA_TSTRING);
    size_t length = 0;
    char const* name = lua_tolstring(lua->lua(), index, &length);
    // The view points into Lua's memory, so it holds only while the string stays reachable, as an
    // argument does during the call. The explicit length keeps embedded zeros.
    return std::string_view(name, length);
}

/** A number argument, checked as toNumber checks, with the check inline. */
float numberAt(lua::LuaState* lua, int index)
{
    return lua::detail::ArgumentReader<float>::read(lua->lua(), lua, index);
}

/** Lua's own truth: nil and false are false, every other value true. */
bool truthAt(lua::LuaState* lua, int index)
{
    // 0 and the empty string are true by this rule; an index above the top is false.
    return lua_toboolean(lua->lua(), index) != 0;
}

/** Toward zero, saturating (NaN gives 0), as the typed readers convert. */
int truncated(float value)
{
    return lua::detail::numberToInt(value);
}
} // namespace

LuaResources::LuaResources(lua::LuaState* luastate, gr::Context* context)
    : lua::LuaObject(luastate), m_resources(context)
{
    registerMethod("setPath", &LuaResources::setPath);
    registerLuaMethod("createSpriteSheet", this, &LuaResources::createSpriteSheet);
    registerLuaMethod("createCompoSpriteSet", this, &LuaResources::createCompoSpriteSet);
    registerLuaMethod("createBitmapFont", this, &LuaResources::createBitmapFont);
    registerLuaMethod("createTextGroupSet", this, &LuaResources::createTextGroupSet);
    registerMethod("createAudioOutput", &LuaResources::createAudioOutput);
    registerMethod("createAudioInput", &LuaResources::createAudioInput);
    registerLuaMethod("createAudio", this, &LuaResources::createAudio);
    registerMethod("captureSprite", &LuaResources::captureSprite);
    registerMethod("releaseSpriteSheet", &LuaResources::releaseSpriteSheet);
    registerMethod("releaseCompoSpriteSet", &LuaResources::releaseCompoSpriteSet);
    registerMethod("releaseFont", &LuaResources::releaseFont);
    registerMethod("releaseTextGroupSet", &LuaResources::releaseTextGroupSet);
    registerMethod("loadLocale", &LuaResources::loadLocale);
    registerMethod("useLocale", &LuaResources::useLocale);
    registerMethod("useFont", &LuaResources::useFont);
    registerLuaMethod("drawSprite", this, &LuaResources::drawSprite);
    registerLuaMethod("drawCompoSprite", this, &LuaResources::drawCompoSprite);
    registerLuaMethod("drawString", this, &LuaResources::drawString);
    registerMethod("setClipRect", &LuaResources::setClipRect);
    registerLuaMethod("getClipRect", this, &LuaResources::getClipRect);
    registerMethod("getString", &LuaResources::getString);
    registerLuaMethod("playAudio", this, &LuaResources::playAudio);
    registerMethod("stopAudio", &LuaResources::stopAudio);
    registerMethod("stopAllAudio", &LuaResources::stopAllAudio);
    registerLuaMethod("isAudioPlaying", this, &LuaResources::isAudioPlaying);
    registerLuaMethod("getSpriteBounds", this, &LuaResources::getSpriteBounds);
    registerLuaMethod("getSpritePivot", this, &LuaResources::getSpritePivot);
    registerLuaMethod("getCompoSpriteBounds", this, &LuaResources::getCompoSpriteBounds);
    registerLuaMethod("getCompoSpriteData", this, &LuaResources::getCompoSpriteData);
    registerMethod("getStringWidth", &LuaResources::getStringWidth);
    registerMethod("getFontMaxAscending", &LuaResources::getFontMaxAscending);
    registerMethod("getFontMaxDescending", &LuaResources::getFontMaxDescending);
    registerMethod("getFontLeading", &LuaResources::getFontLeading);
    registerMethod("getFontTracking", &LuaResources::getFontTracking);
    registerMethod("getFontHeight", &LuaResources::getFontHeight);
    registerMethod("getLocale", &LuaResources::getLocale);
    registerMethod("startAudioOutput", &LuaResources::startAudioOutput);
    registerMethod("stopAudioOutput", &LuaResources::stopAudioOutput);
    registerMethod("startAudioInput", &LuaResources::startAudioInput);
    registerMethod("stopAudioInput", &LuaResources::stopAudioInput);
    registerMethod("setMasterVolume", &LuaResources::setMasterVolume);
    registerMethod("setTrackVolume", &LuaResources::setTrackVolume);
    registerMethod("getTrackVolume", &LuaResources::getTrackVolume);
    registerMethod("openURL", &LuaResources::openURL);
    // Makes the object reachable as res, the prefix also used in the function names given to the
    // argument checks.
    luastate->globals().setTable("res", *this);
}

LuaResources::~LuaResources()
{
}

void LuaResources::setPath(std::string const& path)
{
    m_resources.setPath(path);
}

// Common body of the four create functions below, which differ in the member function called and
// the name used for the argument check. make points to a member of Resources, so a new kind of
// resource with the same signature needs just one more line.
template <class R>
int LuaResources::create(lua::LuaState* lua, char const* function, R* (Resources::*make)(std::string const&, bool))
{
    // The flag may be left out; flagAt then finds no boolean and gives false.
    ORV_LUA_ARGUMENTS(lua, function, lua->top() >= 1 && lua->top() <= 2);
    (m_resources.*make)(lua->toString(1), flagAt(lua, 2));
    return 0;
}

int LuaResources::createSpriteSheet(lua::LuaState* lua)
{
    return create(lua, "res.createSpriteSheet", &Resources::createSpriteSheet);
}

int LuaResources::createCompoSpriteSet(lua::LuaState* lua)
{
    return create(lua, "res.createCompoSpriteSet", &Resources::createCompoSpriteSet);
}

int LuaResources::createBitmapFont(lua::LuaState* lua)
{
    return create(lua, "res.createBitmapFont", &Resources::createBitmapFont);
}

int LuaResources::createTextGroupSet(lua::LuaState* lua)
{
    return create(lua, "res.createTextGroupSet", &Resources::createTextGroupSet);
}

// Scripts pass the format in this order, for example 2, 16, 44100 for 16-bit stereo at 44100
// samples per second; the braces fill the configuration by position.
void LuaResources::createAudioOutput(int channels, int bitsPerSample, int samplesPerSecond)
{
    m_resources.createAudioOutput(audio::AudioConfiguration{channels, bitsPerSample, samplesPerSecond});
}

void LuaResources::createAudioInput(int channels, int bitsPerSample, int samplesPerSecond)
{
    m_resources.createAudioInput(audio::AudioConfiguration{channels, bitsPerSample, samplesPerSecond});
}

int LuaResources::createAudio(lua::LuaState* lua)
{
    ORV_LUA_ARGUMENTS(lua, "res.createAudio", lua->top() >= 2);
    // Left out, the third argument means true; given as nil or false it means false. So
    // createAudio(a, b) streams and createAudio(a, b, nil) does not.
    bool const streamed = lua->top() < 3 || truthAt(lua, 3);
    m_resources.createAudio(lua->toString(1), lua->toString(2), streamed);
    return 0;
}

void LuaResources::captureSprite(std::string const& name)
{
    m_resources.captureSprite(name);
}

void LuaResources::releaseSpriteSheet(std::string const& name)
{
    m_resources.releaseSpriteSheet(name);
}

void LuaResources::releaseCompoSpriteSet(std::string const& name)
{
    m_resources.releaseCompoSpriteSet(name);
}

void LuaResources::releaseFont(std::string const& name)
{
    m_resources.releaseFont(name);
}

void LuaResources::releaseTextGroupSet(std::string const& name)
{
    m_resources.releaseTextGroupSet(name);
}

void LuaResources::loadLocale(std::string const& setName, std::string const& code)
{
    m_resources.loadLocale(setName, code);
}

void LuaResources::useLocale(std::string const& code)
{
    m_resources.useLocale(code);
}

void LuaResources::useFont(std::string const& name)
{
    m_resources.useFont(name);
}

int LuaResources::drawSprite(lua::LuaState* lua)
{
    return draw(lua, "res.drawSprite");
}

int LuaResources::drawCompoSprite(lua::LuaState* lua)
{
    return draw(lua, "res.drawCompoSprite");
}

// Serves sprites and composites alike, as both names go to the same m_resources.drawSprite;
// function is used for the argument check only.
int LuaResources::draw(lua::LuaState* lua, char const* function)
{
    int const count = lua->top();
    // name, x, y, [keyword], [keyword], [w, h]; called with a colon, the table comes first.
    int name = 1;
    // The second argument tells the two call forms apart. In res.drawSprite("a", 10, 20) it is the
    // number 10, so the name is at 1; in res:drawSprite("a", 10, 20) it is "a", so the name is at
    // 2 and both limits rise by one.
    if (lua->isNumber(2))
    {
        ORV_LUA_ARGUMENTS(lua, function, count >= 3 && count <= 7);
    }
    else
    {
        ORV_LUA_ARGUMENTS(lua, function, count >= 4 && count <= 8);
        name = 2;
    }
    // Kept as a view so that drawing, which may happen many times a frame, makes no copy of the
    // name here.
    std::string_view const sprite = nameAt(lua, name);
    float const x = numberAt(lua, name + 1);
    float const y = numberAt(lua, name + 2);
    // What follows y: a plain call with all 7 arguments leaves 7 - 3 = 4, two keywords and a size.
    int const rest = count - (name + 2);
    // Without keywords the sprite's pivot lands on x, y.
    Anchor anchor(Anchor::VPIVOT, Anchor::HPIVOT);
    if (rest >= 1)
        anchor.fromString(lua->toString(name + 3));
    if (rest >= 2)
        anchor.fromString(lua->toString(name + 4));
    // The size is used as a pair and only after two keywords; with three arguments left, the third
    // is not read.
    if (rest >= 4)
        m_resources.drawSprite(sprite, x, y, numberAt(lua, name + 5), numberAt(lua, name + 6), anchor);
    else
        m_resources.drawSprite(sprite, x, y, anchor);
    return 0;
}

int LuaResources::drawString(lua::LuaState* lua)
{
    int const count = lua->top();
    // The table is not expected as an argument here, unlike in draw: the set name must come first.
    ORV_LUA_ARGUMENTS(lua, "res.drawString", count >= 4 && count <= 6);
    std::string const setName = lua->toString(1);
    std::string const id = lua->toString(2);
    float const x = lua->toNumber(3);
    float const y = lua->toNumber(4);
    // Text hangs from its top left corner by default, where sprites default to their pivot.
    // Keywords are applied in order to this one anchor.
    Anchor anchor(Anchor::TOP, Anchor::LEFT);
    for (int i = 5; i <= count; ++i)
        anchor.fromString(lua->toString(i));
    m_resources.drawString(setName, id, x, y, anchor);
    return 0;
}

void LuaResources::setClipRect(float x, float y, float width, float height)
{
    // The edges are truncated, not the size, so neighbours stay joined: a rectangle ending at 10.5
    // and one starting at 10.5 both get 10. With x 0.6 and width 1.6 the edges are 0 and 2.
    m_resources.setClipRect(gr::Rect(truncated(x), truncated(y), truncated(x + width), truncated(y + height)));
}

int LuaResources::getClipRect(lua::LuaState* lua)
{
    // Position and size rather than edges, so a script can save the four results and hand them
    // back to setClipRect unchanged.
    gr::Rect const& rect = m_resources.getClipRect();
    lua->pushNumber(static_cast<float>(rect.left()));
    lua->pushNumber(static_cast<float>(rect.top()));
    lua->pushNumber(static_cast<float>(rect.width()));
    lua->pushNumber(static_cast<float>(rect.height()));
    return 4;
}

std::string LuaResources::getString(std::string const& setName, std::string const& id)
{
    return m_resources.getString(setName, id);
}

int LuaResources::playAudio(lua::LuaState* lua)
{
    int const count = lua->top();
    ORV_LUA_ARGUMENTS(lua, "res.playAudio", count >= 1 && count <= 4);
    std::string const key = lua->toString(1);
    // Only the key is required; the rest default to volume 1, no loop and track 0. Arguments go by
    // position, so a track can be given only along with volume and loop.
    float const volume = count >= 2 ? lua->toNumber(2) : 1.0f;
    bool const loop = count >= 3 && truthAt(lua, 3);
    int const track = count >= 4 ? lua->toInt(4) : 0;
    // Returned as a number, the type that isAudioPlaying sends to its integer lookup.
    lua->pushNumber(static_cast<float>(m_resources.playAudio(key, volume, loop, track)));
    return 1;
}

void LuaResources::stopAudio(std::string const& key)
{
    m_resources.stopAudio(key);
}

void LuaResources::stopAllAudio()
{
    m_resources.stopAllAudio();
}

int LuaResources::isAudioPlaying(lua::LuaState* lua)
{
    bool playing = false;
    // The exact type decides, so the string "12" is looked up as a key and not as a number. Any
    // other type, or no argument, answers false without an error.
    if (lua->type(1) == lua::LuaState::TYPE_NUMBER)
        playing = m_resources.isAudioPlaying(lua->toInt(1));
    else if (lua->type(1) == lua::LuaState::TYPE_STRING)
        playing = m_resources.isAudioPlaying(std::string(lua->toString(1)));
    lua->pushBoolean(playing);
    return 1;
}

// A single argument is the name; otherwise the name is second, as in a colon call, where the table
// comes first. The pointer is into Lua's string, and the callers copy it before they push results.
char const* LuaResources::queriedName(lua::LuaState* lua)
{
    return lua->toString(lua->top() == 1 ? 1 : 2);
}

int LuaResources::getSpriteBounds(lua::LuaState* lua)
{
    std::string const name = queriedName(lua);
    lua->pushNumber(static_cast<float>(m_resources.getSpriteWidth(name)));
    lua->pushNumber(static_cast<float>(m_resources.getSpriteHeight(name)));
    return 2;
}

int LuaResources::getSpritePivot(lua::LuaState* lua)
{
    std::string const name = queriedName(lua);
    lua->pushNumber(static_cast<float>(m_resources.getSpritePivotX(name)));
    lua->pushNumber(static_cast<float>(m_resources.getSpritePivotY(name)));
    return 2;
}

// Returns left, top, right and bottom as seen from the pivot: width 30 with pivot x 5 gives -5 and
// 25. The order differs from getSpriteBounds, which returns just width and height.
int LuaResources::getCompoSpriteBounds(lua::LuaState* lua)
{
    std::string const name = queriedName(lua);
    int const pivotX = m_resources.getSpritePivotX(name);
    int const pivotY = m_resources.getSpritePivotY(name);
    lua->pushNumber(static_cast<float>(-pivotX));
    lua->pushNumber(static_cast<float>(-pivotY));
    lua->pushNumber(static_cast<float>(m_resources.getSpriteWidth(name) - pivotX));
    lua->pushNumber(static_cast<float>(m_resources.getSpriteHeight(name) - pivotY));
    return 4;
}

int LuaResources::getCompoSpriteData(lua::LuaState* lua)
{
    // The name is read from the first argument only, without the colon form that queriedName
    // allows.
    CompoSprite const* compo = m_resources.getCompoSprite(lua->toString(1));
    lua->newTable();
    // A null composite counts as having no parts, so the script gets an empty table and can loop
    // over it without a test.
    int const count = compo ? compo->getSpriteCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        CompoSprite::Entry const& part = compo->getSpriteEntry(i);
        lua->newTable();
        lua->pushString(part.name);
        // rawSetI takes the value off the top and stores it in the table below it, which is why -2
        // fits each of these calls. The result is {name, x, y}.
        lua->rawSetI(-2, 1);
        lua->pushNumber(part.x);
        lua->rawSetI(-2, 2);
        lua->pushNumber(part.y);
        lua->rawSetI(-2, 3);
        // The finished part is now on top and the outer table at -2; i + 1 because Lua arrays
        // start at 1.
        lua->rawSetI(-2, i + 1);
    }
    return 1;
}

float LuaResources::getStringWidth(std::string const& str)
{
    // INT_MAX asks for everything from the start on, as in BitmapFont::drawString.
    return static_cast<float>(m_resources.getStringWidth(str, 0, INT_MAX));
}

float LuaResources::getFontMaxAscending()
{
    return static_cast<float>(m_resources.getFontMaxAscending());
}

float LuaResources::getFontMaxDescending()
{
    return static_cast<float>(m_resources.getFontMaxDescending());
}

float LuaResources::getFontLeading()
{
    return static_cast<float>(m_resources.getFontLeading());
}

float LuaResources::getFontTracking()
{
    return static_cast<float>(m_resources.getFontTracking());
}

float LuaResources::getFontHeight()
{
    return static_cast<float>(m_resources.getFontHeight());
}

std::string LuaResources::getLocale()
{
    return m_resources.getLocale();
}

void LuaResources::startAudioOutput()
{
    m_resources.startAudioOutput();
}

void LuaResources::stopAudioOutput()
{
    m_resources.stopAudioOutput();
}

void LuaResources::startAudioInput()
{
    m_resources.startAudioInput();
}

void LuaResources::stopAudioInput()
{
    m_resources.stopAudioInput();
}

void LuaResources::setMasterVolume(float volume)
{
    m_resources.setMasterVolume(volume);
}

void LuaResources::setTrackVolume(float volume, int track)
{
    // Without an audio output the volume is dropped, not remembered for one created later, and
    // getTrackVolume answers 0.
    if (audio::AudioOutput* output = m_resources.getAudioOutput())
        output->setTrackVolume(volume, track);
}

float LuaResources::getTrackVolume(int track)
{
    audio::AudioOutput* output = m_resources.getAudioOutput();
    return output ? output->getTrackVolume(track) : 0.0f;
}

bool LuaResources::openURL(std::string const& url)
{
    // The launcher serves this one call; the Ptr drops its reference on return.
    lang::Ptr<pf::Launcher> launcher = new pf::Launcher;
    return launcher->openURL(url);
}
} // namespace game
