#ifndef GAME_LUARESOURCES_H
#define GAME_LUARESOURCES_H

#include <game/Resources.h>
#include <lua/LuaObject.h>
#include <string>

namespace gr
{
class Context;
}

namespace game
{
/**
 * The scripts' face of the resource registry: a Lua object holding the one game::Resources,
 * whose 45 functions are the Lua global res. Scripts call them with a dot (res.drawSprite);
 * drawSprite and the bounds queries also take the colon form. A raw function called with an
 * argument count it does not take raises a lua::LuaArgumentException, which the script's
 * pcall can catch; every other failure passes to the native caller.
 */
class LuaResources : public lua::LuaObject
{
public:
    /** Builds the registry on the context and makes this object the global res. */
    LuaResources(lua::LuaState* luastate, gr::Context* context);
    ~LuaResources() override;

    Resources* getResources() { return &m_resources; }
    /** 0 without an audio output. */
    float getMasterVolume() const { return m_resources.getMasterVolume(); }
    /** The registry's base path; res.setPath. */
    void setPath(std::string const& path);

private:
    Resources m_resources;

    int createSpriteSheet(lua::LuaState* lua);
    int createCompoSpriteSet(lua::LuaState* lua);
    int createBitmapFont(lua::LuaState* lua);
    int createTextGroupSet(lua::LuaState* lua);
    void createAudioOutput(int channels, int bitsPerSample, int samplesPerSecond);
    void createAudioInput(int channels, int bitsPerSample, int samplesPerSecond);
    int createAudio(lua::LuaState* lua);
    void captureSprite(std::string const& name);
    void releaseSpriteSheet(std::string const& name);
    void releaseCompoSpriteSet(std::string const& name);
    void releaseFont(std::string const& name);
    void releaseTextGroupSet(std::string const& name);
    void loadLocale(std::string const& setName, std::string const& code);
    void useLocale(std::string const& code);
    void useFont(std::string const& name);
    int drawSprite(lua::LuaState* lua);
    int drawCompoSprite(lua::LuaState* lua);
    int drawString(lua::LuaState* lua);
    void setClipRect(float x, float y, float width, float height);
    int getClipRect(lua::LuaState* lua);
    std::string getString(std::string const& setName, std::string const& id);
    int playAudio(lua::LuaState* lua);
    void stopAudio(std::string const& key);
    void stopAllAudio();
    int isAudioPlaying(lua::LuaState* lua);
    int getSpriteBounds(lua::LuaState* lua);
    int getSpritePivot(lua::LuaState* lua);
    int getCompoSpriteBounds(lua::LuaState* lua);
    int getCompoSpriteData(lua::LuaState* lua);
    float getStringWidth(std::string const& str);
    float getFontMaxAscending();
    float getFontMaxDescending();
    float getFontLeading();
    float getFontTracking();
    float getFontHeight();
    std::string getLocale();
    void startAudioOutput();
    void stopAudioOutput();
    void startAudioInput();
    void stopAudioInput();
    void setMasterVolume(float volume);
    void setTrackVolume(float volume, int track);
    float getTrackVolume(int track);
    bool openURL(std::string const& url);

    /** The four create functions: file, then an optional reload flag. */
    template <class R>
    int create(lua::LuaState* lua, char const* function, R* (Resources::*make)(std::string const&, bool));
    /** drawSprite and drawCompoSprite. */
    int draw(lua::LuaState* lua, char const* function);
    /** The name of a bounds query: the only argument, else the second (the colon form). */
    static char const* queriedName(lua::LuaState* lua);
};
} // namespace game

#endif
