#ifndef GAME_RESOURCES_H
#define GAME_RESOURCES_H

#include <audio/AudioClip.h>
#include <audio/AudioConfiguration.h>
#include <audio/AudioInput.h>
#include <audio/AudioOutput.h>
#include <game/Anchor.h>
#include <game/CompoSpriteSet.h>
#include <game/IFont.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>
#include <game/TextGroupSet.h>
#include <gr/Rect.h>
#include <io/PathName.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gr
{
class Context;
}

namespace game
{
class CompoSprite;
class Sprite;

/**
 * The one registry of the game's 2D resources and sounds. Sheets, composite sets, fonts and
 * text sets are stored under their file's base name ("images/ui.sheet" as "ui"); the sprites of
 * every sheet and the composites of every set share one name registry, where the last one
 * loaded wins a name and a release erases all of its names. It also holds the current font
 * and locale, the 2D clip rectangle, and the one audio output and input. Main thread only.
 *
 * A composite set keeps the sheets of its parts alive: releasing or replacing a sheet takes its
 * names away, but composites loaded before go on drawing the sprites they were made of.
 */
class Resources : public lang::Object, public SpriteProvider
{
public:
    struct SpriteEntry
    {
        enum Kind : std::int32_t
        {
            SPRITE = 1,
            COMPO_SPRITE = 2,
        };

        Kind kind;
        /** The name the supplying sheet or composite set is stored under. */
        std::string owner;
        /** Set for SPRITE entries. */
        Sprite* sprite;
        /** Set for COMPO_SPRITE entries. */
        CompoSprite* compoSprite;
    };

    /** Ordered by name; looked up without a std::string of the name. */
    typedef std::map<std::string, SpriteEntry, std::less<>> SpriteRegistry;

    /** The most PCM bytes a clip may decode into memory; longer sounds are streamed. */
    static int const MAX_DECODED_CLIP_BYTES = 64 << 20;

    /** Locale "en_EN", no font, clip rectangle (-10000, -10000, 10000, 10000), no audio. */
    explicit Resources(gr::Context* context);
    /** Stops the audio output first, so its thread is gone before any clip is released. */
    ~Resources() override;

    /** The folder that file names of the create operations are joined to. */
    void setPath(std::string const& path);

    /**
     * The create operations read the file joined to the base path, unless reload is false and
     * a resource is already stored under its base name, which is then returned as it is. A
     * create that throws stores nothing.
     */
    SpriteSheet* createSpriteSheet(std::string const& file, bool reload);
    /**
     * The parts' sprites must be loaded first.
     * @exception lang::Exception "Sprite \"{0}\" not loaded while loading {1}" (with the path).
     */
    CompoSpriteSet* createCompoSpriteSet(std::string const& file, bool reload);
    /** Reloading the current font makes the new one current. */
    IFont* createBitmapFont(std::string const& file, bool reload);
    /** The set stays stored when its locale codes fail to read. */
    TextGroupSet* createTextGroupSet(std::string const& file, bool reload);

    /**
     * Captures the screen into the image of the sheet stored under name, or into a new sheet
     * stored under name with one sprite, name, over the whole image and pivot (0, 0).
     */
    void captureSprite(std::string const& name);
    /** Stores the sheet under name, replacing one stored there, and registers its sprites. */
    void addSpriteSheet(std::string const& name, SpriteSheet* sheet);

    /** Each takes the base name of what it is given; a name not stored is no error. */
    void releaseSpriteSheet(std::string const& name);
    void releaseCompoSpriteSet(std::string const& name);
    /** Releasing the current font leaves no font current. */
    void releaseFont(std::string const& name);
    void releaseTextGroupSet(std::string const& name);

    /** Null when none is stored under that name. */
    TextGroupSet* getTextGroupSet(std::string const& name) const;

    /** Sets the locale; loads nothing. */
    void useLocale(std::string const& code);
    std::string const& getLocale() const { return m_locale; }
    /**
     * Replaces the set's loaded texts by those of code; nothing for a set not stored.
     * @exception lang::Exception when the set's file does not list code.
     */
    void loadLocale(std::string const& setName, std::string const& code);
    /**
     * The text of id in the current locale; the id itself when no set is stored under setName.
     * @exception lang::Exception when the set's current locale is not loaded.
     */
    std::string getString(std::string const& setName, std::string const& id) const;

    /** Makes the font stored under name current; nothing changes for a name not stored. */
    void useFont(std::string const& name);
    /** Null when no font is current. */
    IFont* getCurrentFont() const { return m_font; }
    std::string const& getCurrentFontName() const { return m_fontName; }
    /**
     * The text of getString drawn with the current font, the anchor's point at (x, y). This
     * and the font measures throw lang::Exception "No font is set while trying to ..." when no
     * font is current.
     */
    void drawString(std::string const& setName, std::string const& id, float x, float y, Anchor const& anchor);
    int getStringWidth(std::string const& str, int first, int count) const;
    int getFontMaxAscending() const;
    int getFontMaxDescending() const;
    int getFontLeading() const;
    int getFontTracking() const;
    /** Max ascending plus max descending. */
    int getFontHeight() const;

    /** The sheet sprite registered under name; null also for a composite. */
    Sprite* getSprite(std::string const& name) override;
    CompoSprite* getCompoSprite(std::string const& name) const;
    /** The sheet, or composite set, that supplied the name's sprite or composite. */
    SpriteSheet* findSpriteSheet(std::string const& name) const;
    CompoSpriteSet* findCompoSpriteSet(std::string const& name) const;

    /** A sprite or composite at its own size with the anchor's point at (x, y); an unknown name draws nothing. */
    void drawSprite(std::string_view name, float x, float y, Anchor const& anchor);
    /** A sprite stretched to w by h; a composite at its own size. */
    void drawSprite(std::string_view name, float x, float y, float w, float h, Anchor const& anchor);
    /** A sprite's or composite's measures; 0 for a name that is not registered. */
    int getSpriteWidth(std::string const& name) const;
    int getSpriteHeight(std::string const& name) const;
    int getSpritePivotX(std::string const& name) const;
    int getSpritePivotY(std::string const& name) const;

    gr::Rect const& getClipRect() const { return m_clipRect; }
    /** Also the clip rectangle of the context's 2D render state. */
    void setClipRect(gr::Rect const& rect);

    /** Releases the output there is, then opens one. @exception lang::Exception for a bad format. */
    audio::AudioOutput* createAudioOutput(audio::AudioConfiguration const& config);
    audio::AudioInput* createAudioInput(audio::AudioConfiguration const& config);
    /**
     * Makes the clip of the file (WAV or MP3, by its suffix) and stores it under key, first
     * stopping the instances of a clip stored there. A streamed clip decodes while it plays;
     * otherwise its PCM is decoded into memory here, at most MAX_DECODED_CLIP_BYTES.
     * @exception lang::Exception "Trying to create audio but no audio output has been created",
     * or for a clip that decodes to more than the limit; failures of the file and the readers
     * pass through.
     */
    audio::AudioClip* createAudio(std::string const& file, std::string const& key, bool streamed);
    /** The instance id; -1 for a key without a clip, or when the output refuses. */
    int playAudio(std::string const& key, float volume, bool loop, int track);
    /** Every instance of the key's clip. */
    void stopAudio(std::string const& key);
    void stopAllAudio();
    /** False without an output or for a key without a clip. */
    bool isAudioPlaying(std::string const& key) const;
    bool isAudioPlaying(int id) const;
    /** 0 without an output. */
    float getMasterVolume() const;
    void setMasterVolume(float volume);
    void startAudioOutput();
    void stopAudioOutput();
    void startAudioInput();
    void stopAudioInput();
    audio::AudioOutput* getAudioOutput() const { return m_audioOutput; }
    audio::AudioInput* getAudioInput() const { return m_audioInput; }
    audio::AudioClip* getAudioClip(std::string const& key) const;

private:
    gr::Context* m_context;
    gr::Rect m_clipRect;
    lang::Ptr<audio::AudioOutput> m_audioOutput;
    lang::Ptr<audio::AudioInput> m_audioInput;
    IFont* m_font;
    std::string m_fontName;
    io::PathName m_path;
    std::string m_locale;
    std::map<std::string, lang::Ptr<TextGroupSet>> m_textGroupSets;
    std::map<std::string, lang::Ptr<SpriteSheet>> m_spriteSheets;
    /** Per composite set, the sheets its parts come from; they go after the sets. */
    std::map<std::string, std::vector<lang::Ptr<SpriteSheet>>> m_compoSheets;
    std::map<std::string, lang::Ptr<CompoSpriteSet>> m_compoSpriteSets;
    std::map<std::string, lang::Ptr<IFont>> m_fonts;
    std::map<std::string, lang::Ptr<audio::AudioClip>> m_audioClips;
    SpriteRegistry m_sprites;

    /** The file joined to the base path. */
    std::string joined(std::string const& file) const;
    /** Null for a name that is not registered. */
    SpriteEntry const* findEntry(std::string_view name) const;
    void registerSheet(std::string const& name, SpriteSheet const& sheet);
    void unregisterSheet(SpriteSheet const& sheet);
    void registerCompoSpriteSet(std::string const& name, CompoSpriteSet const& set);
    void unregisterCompoSpriteSet(CompoSpriteSet const& set);
    IFont& currentFont(char const* doing) const;
    audio::AudioOutput& requireOutput(char const* doing) const;
    void drawEntry(SpriteEntry const& entry, float x, float y, Anchor const& anchor);
    /** Composites at their own size. */
    void drawStretched(SpriteEntry const& entry, float x, float y, float w, float h, Anchor const& anchor);

    Resources(Resources const&) = delete;
    Resources& operator=(Resources const&) = delete;
};
} // namespace game

#endif
