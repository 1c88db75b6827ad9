/*
 * Loads sprite sheets, compo sprite sets, fonts and text sets from files under one root path,
 * keeps them in maps, and draws or measures them by name. The create methods key their maps by
 * base name and return the stored object unless a reload is asked for. Sheets and compo sets also
 * enter their sprite names in m_sprites, the shared registry through which drawing and size
 * queries find a sprite. That registry must change in step with the maps, so replacing and
 * releasing unregister the old names first. Text drawing and font metrics need a font chosen with
 * useFont.
 */
#include <game/BitmapFont.h>
#include <game/CompoSprite.h>
#include <game/Resources.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/RenderState2D.h>
#include <io/BundleInputStream.h>
#include <io/ByteArrayInputStream.h>
#include <io/readUpTo.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <algorithm>
#include <vector>

namespace game
{
namespace
{
/** A file read into memory that names the file in messages, as the file stream would. */
class FileInMemory : public io::ByteArrayInputStream
{
public:
    explicit FileInMemory(std::string const& path) : m_path(path)
    {
        io::BundleInputStream file(path);
        std::vector<char> bytes;
        char block[4096];
        // Reading stops at the first result of zero or less. If each read fills its block, a
        // 10000-byte file arrives as 4096, 4096 and 1808 bytes.
        for (int n; (n = io::readUpTo(file, block, sizeof(block))) > 0;)
            bytes.insert(bytes.end(), block, block + n);
        reset(bytes.data(), static_cast<int>(bytes.size()));
    }

    std::string toString() const override { return m_path; }

private:
    std::string m_path;
};

// Turns a path into a map key. Two paths with the same base name therefore share one slot, and
// loading the second without reload returns the first.
std::string baseName(std::string const& name)
{
    return io::PathName(name).basename();
}

// Looks up without operator[], which would insert an empty entry for an unknown name. The result
// is null if the name is absent, and the map keeps its own reference.
template <class T>
T* stored(std::map<std::string, lang::Ptr<T>> const& map, std::string const& name)
{
    typename std::map<std::string, lang::Ptr<T>>::const_iterator const it = map.find(name);
    return it == map.end() ? nullptr : it->second.ptr();
}
} // namespace

// The starting clip rectangle is just remembered here; the context's render state receives one
// when setClipRect is called.
Resources::Resources(gr::Context* context)
    : m_context(context), m_clipRect(-10000, -10000, 10000, 10000), m_font(nullptr), m_locale("en_EN")
{
}

Resources::~Resources()
{
    // The refill thread reads the playing clips; it ends here, before the maps let them go.
    if (m_audioOutput)
        m_audioOutput->stopOutput();
}

// Affects later loads only. An object already stored is still returned by its base name, whatever
// the path is now.
void Resources::setPath(std::string const& path)
{
    m_path = io::PathName(path);
}

std::string Resources::joined(std::string const& file) const
{
    return io::PathName(m_path.toString(), file).toString();
}

// With reload set, the new sheet is built before the old one is touched, so a load that throws
// leaves the old sheet and its sprite names in place.
SpriteSheet* Resources::createSpriteSheet(std::string const& file, bool reload)
{
    std::string const name = baseName(file);
    if (!reload)
    {
        if (SpriteSheet* sheet = stored(m_spriteSheets, name))
            return sheet;
    }
    lang::Ptr<SpriteSheet> sheet = new SpriteSheet(m_context, joined(file));
    addSpriteSheet(name, sheet);
    return sheet;
}

void Resources::addSpriteSheet(std::string const& name, SpriteSheet* sheet)
{
    // Holds a reference for the whole call, so the sheet stays alive while the old entry is taken
    // out and until the map owns it.
    lang::Ptr<SpriteSheet> const keep = sheet;
    // The old names must go before the new ones are entered. If the old sheet has a and b and the
    // new one b and c, the registry ends with b and c; in the opposite order b would be erased
    // too.
    if (SpriteSheet* old = stored(m_spriteSheets, name))
        unregisterSheet(*old);
    registerSheet(name, *sheet);
    m_spriteSheets[name] = sheet;
}

// Builds the set from a copy of the file in memory and passes this object to the constructor. Like
// a sheet, a reloaded set replaces the old one only after it has been built.
CompoSpriteSet* Resources::createCompoSpriteSet(std::string const& file, bool reload)
{
    std::string const name = baseName(file);
    if (!reload)
    {
        if (CompoSpriteSet* set = stored(m_compoSpriteSets, name))
            return set;
    }
    FileInMemory in(joined(file));
    lang::Ptr<CompoSpriteSet> set = new CompoSpriteSet(in, this);
    // Collects each sheet used by the set's sprites once. Storing these references keeps the
    // sheets alive for the set even after releaseSpriteSheet drops them from m_spriteSheets.
    std::vector<lang::Ptr<SpriteSheet>> sheets;
    for (CompoSpriteSet::CompoSpriteMap::value_type const& compo : set->getCompoSprites())
    {
        for (int i = 0; i < compo.second->getSpriteCount(); ++i)
        {
            SpriteSheet* sheet = compo.second->getSpriteEntry(i).sprite->getSheet();
            if (std::find(sheets.begin(), sheets.end(), sheet) == sheets.end())
                sheets.push_back(sheet);
        }
    }
    if (CompoSpriteSet* old = stored(m_compoSpriteSets, name))
        unregisterCompoSpriteSet(*old);
    registerCompoSpriteSet(name, *set);
    // After the swap the local vector holds the sheets of the replaced set. They are let go on
    // return, after the next line has dropped the map's reference to that old set.
    m_compoSheets[name].swap(sheets);
    m_compoSpriteSets[name] = set;
    return set;
}

IFont* Resources::createBitmapFont(std::string const& file, bool reload)
{
    std::string const name = baseName(file);
    if (!reload)
    {
        if (IFont* font = stored(m_fonts, name))
            return font;
    }
    lang::Ptr<IFont> font = new BitmapFont(m_context, joined(file));
    lang::Ptr<IFont>& slot = m_fonts[name];
    // If the font being replaced is the current one, the selection moves to its successor. The
    // null test matters: for a new name the slot is null, and without the test an unset m_font
    // would match it and the font would become current unasked.
    if (m_font && m_font == slot)
        m_font = font;
    slot = font;
    return font;
}

TextGroupSet* Resources::createTextGroupSet(std::string const& file, bool reload)
{
    std::string const name = baseName(file);
    if (!reload)
    {
        if (TextGroupSet* set = stored(m_textGroupSets, name))
            return set;
    }
    lang::Ptr<TextGroupSet> set = new TextGroupSet(joined(file));
    m_textGroupSets[name] = set;
    set->loadLocaleCodes();
    return set;
}

// Captures from the context into the image of the sheet stored under this name, or creates such a
// sheet on first use. The name is the map key as it stands, with no base name taken.
void Resources::captureSprite(std::string const& name)
{
    if (SpriteSheet* sheet = stored(m_spriteSheets, name))
    {
        m_context->capture(sheet->getImage());
        return;
    }
    lang::Ptr<gr::Image> image = m_context->capture(static_cast<gr::Image*>(nullptr));
    lang::Ptr<SpriteSheet> sheet = new SpriteSheet(image);
    // One sprite with the sheet's own name covers the whole image with its pivot at 0, 0, so
    // drawSprite can find the capture by that name.
    sheet->createSprite(name, 0, 0, image->width(), image->height(), 0, 0);
    addSpriteSheet(name, sheet);
}

void Resources::releaseSpriteSheet(std::string const& name)
{
    std::map<std::string, lang::Ptr<SpriteSheet>>::iterator const it = m_spriteSheets.find(baseName(name));
    if (it == m_spriteSheets.end())
        return;
    lang::Debug::printf("Releasing spritesheet %s\n", name.c_str());
    // The sheet's sprite list says which names to remove, so this has to run before the map drops
    // its reference.
    unregisterSheet(*it->second);
    m_spriteSheets.erase(it);
}

void Resources::releaseCompoSpriteSet(std::string const& name)
{
    std::string const base = baseName(name);
    std::map<std::string, lang::Ptr<CompoSpriteSet>>::iterator const it = m_compoSpriteSets.find(base);
    if (it == m_compoSpriteSets.end())
        return;
    lang::Debug::printf("Releasing spritesheet %s\n", name.c_str());
    unregisterCompoSpriteSet(*it->second);
    // The set goes before the sheets that its sprites draw from.
    m_compoSpriteSets.erase(it);
    m_compoSheets.erase(base);
}

void Resources::releaseFont(std::string const& name)
{
    std::map<std::string, lang::Ptr<IFont>>::iterator const it = m_fonts.find(baseName(name));
    if (it == m_fonts.end())
        return;
    lang::Debug::printf("Releasing font %s\n", name.c_str());
    // Releasing the current font also clears the selection. Text methods then throw until useFont
    // picks another.
    if (m_font == it->second)
    {
        m_font = nullptr;
        m_fontName.clear();
    }
    m_fonts.erase(it);
}

void Resources::releaseTextGroupSet(std::string const& name)
{
    std::map<std::string, lang::Ptr<TextGroupSet>>::iterator const it = m_textGroupSets.find(baseName(name));
    if (it == m_textGroupSets.end())
        return;
    lang::Debug::printf("Releasing textgroupset %s\n", name.c_str());
    m_textGroupSets.erase(it);
}

// Expects the key under which the set was stored, that is the base name, not a path.
TextGroupSet* Resources::getTextGroupSet(std::string const& name) const
{
    return stored(m_textGroupSets, name);
}

// A name already in the registry is overwritten, so the sheet or set registered last wins. The
// entry keeps the owner's map key, which findSpriteSheet uses to get back to the sheet.
void Resources::registerSheet(std::string const& name, SpriteSheet const& sheet)
{
    for (SpriteSheet::SpriteMap::value_type const& sprite : sheet.getSprites())
        m_sprites[sprite.first] = SpriteEntry{SpriteEntry::SPRITE, name, sprite.second, nullptr};
}

void Resources::unregisterSheet(SpriteSheet const& sheet)
{
    for (SpriteSheet::SpriteMap::value_type const& sprite : sheet.getSprites())
        m_sprites.erase(sprite.first);
}

void Resources::registerCompoSpriteSet(std::string const& name, CompoSpriteSet const& set)
{
    for (CompoSpriteSet::CompoSpriteMap::value_type const& compo : set.getCompoSprites())
        m_sprites[compo.first] = SpriteEntry{SpriteEntry::COMPO_SPRITE, name, nullptr, compo.second};
}

void Resources::unregisterCompoSpriteSet(CompoSpriteSet const& set)
{
    for (CompoSpriteSet::CompoSpriteMap::value_type const& compo : set.getCompoSprites())
        m_sprites.erase(compo.first);
}

// Selects the text group that getString reads; it loads nothing.
void Resources::useLocale(std::string const& code)
{
    m_locale = code;
}

// Drops the group "ALL" and loads the given one. m_locale is left alone, so getString keeps using
// the code given to useLocale. An unknown set is ignored.
void Resources::loadLocale(std::string const& setName, std::string const& code)
{
    TextGroupSet* set = stored(m_textGroupSets, setName);
    if (!set)
        return;
    set->releaseTextGroup("ALL");
    set->loadTextGroup(code);
}

// Falls back to the id itself when the set is unknown, so a caller gets something to show.
std::string Resources::getString(std::string const& setName, std::string const& id) const
{
    TextGroupSet* set = stored(m_textGroupSets, setName);
    if (!set)
        return id;
    return set->getTextGroup(m_locale)->get(id);
}

// An unknown name leaves the current font as it is. The name must be the stored base name.
void Resources::useFont(std::string const& name)
{
    if (IFont* font = stored(m_fonts, name))
    {
        m_font = font;
        m_fontName = name;
    }
}

// Common guard for the text methods. The argument completes the message, as in "No font is set
// while trying to draw string".
IFont& Resources::currentFont(char const* doing) const
{
    if (!m_font)
        lang::throwError(lang::Exception(lang::Format("No font is set while trying to {0}", doing)));
    return *m_font;
}

void Resources::drawString(std::string const& setName, std::string const& id, float x, float y, Anchor const& anchor)
{
    IFont& font = currentFont("draw string");
    font.drawString(m_context, getString(setName, id), x, y, anchor);
}

int Resources::getStringWidth(std::string const& str, int first, int count) const
{
    return currentFont("get string width").getStringWidth(str, first, count);
}

int Resources::getFontMaxAscending() const
{
    return currentFont("get font max ascending").getMaxAscending();
}

int Resources::getFontMaxDescending() const
{
    return currentFont("get font max descending").getMaxDescending();
}

int Resources::getFontLeading() const
{
    return currentFont("get font leading").getLeading();
}

int Resources::getFontTracking() const
{
    return currentFont("get font tracking").getTracking();
}

// Ascent plus descent without leading: 12 and 4 give 16.
int Resources::getFontHeight() const
{
    IFont& font = currentFont("get font height!");
    return font.getMaxAscending() + font.getMaxDescending();
}

// The pointer leads into m_sprites, so don't keep it across a release or reload of the sheet or
// set that owns the name.
Resources::SpriteEntry const* Resources::findEntry(std::string_view name) const
{
    SpriteRegistry::const_iterator const it = m_sprites.find(name);
    return it == m_sprites.end() ? nullptr : &it->second;
}

// Returns null for an unknown name and also for a compo sprite, whose entry has a null sprite
// pointer.
Sprite* Resources::getSprite(std::string const& name)
{
    SpriteEntry const* entry = findEntry(name);
    return entry ? entry->sprite : nullptr;
}

CompoSprite* Resources::getCompoSprite(std::string const& name) const
{
    SpriteEntry const* entry = findEntry(name);
    return entry ? entry->compoSprite : nullptr;
}

// Takes the name of a sprite, not of a sheet, and returns the sheet that registered it. A compo
// sprite's name gives null, because its owner is a key of the other map.
SpriteSheet* Resources::findSpriteSheet(std::string const& name) const
{
    SpriteEntry const* entry = findEntry(name);
    return entry && entry->kind == SpriteEntry::SPRITE ? stored(m_spriteSheets, entry->owner) : nullptr;
}

CompoSpriteSet* Resources::findCompoSpriteSet(std::string const& name) const
{
    SpriteEntry const* entry = findEntry(name);
    return entry && entry->kind == SpriteEntry::COMPO_SPRITE ? stored(m_compoSpriteSets, entry->owner) : nullptr;
}

void Resources::drawEntry(SpriteEntry const& entry, float x, float y, Anchor const& anchor)
{
    if (entry.kind == SpriteEntry::COMPO_SPRITE)
        entry.compoSprite->draw(m_context, x, y, anchor);
    else
        entry.sprite->draw(m_context, x, y, anchor);
}

// An unknown name draws nothing and raises no error.
void Resources::drawSprite(std::string_view name, float x, float y, Anchor const& anchor)
{
    if (SpriteEntry const* entry = findEntry(name))
        drawEntry(*entry, x, y, anchor);
}

void Resources::drawSprite(std::string_view name, float x, float y, float w, float h, Anchor const& anchor)
{
    if (SpriteEntry const* entry = findEntry(name))
        drawStretched(*entry, x, y, w, h, anchor);
}

// The width and height apply to plain sprites; a compo sprite is drawn without them.
void Resources::drawStretched(SpriteEntry const& entry, float x, float y, float w, float h, Anchor const& anchor)
{
    if (entry.kind == SpriteEntry::COMPO_SPRITE)
        entry.compoSprite->draw(m_context, x, y, anchor);
    else
        entry.sprite->draw(m_context, x, y, w, h, anchor);
}

int Resources::getSpriteWidth(std::string const& name) const
{
    SpriteEntry const* entry = findEntry(name);
    if (!entry)
        return 0;
    // Registration fills exactly one of the two pointers, so a null sprite means that compoSprite
    // is set. The height and pivot queries rely on the same rule.
    return entry->sprite ? entry->sprite->getWidth() : entry->compoSprite->getWidth();
}

int Resources::getSpriteHeight(std::string const& name) const
{
    SpriteEntry const* entry = findEntry(name);
    if (!entry)
        return 0;
    return entry->sprite ? entry->sprite->getHeight() : entry->compoSprite->getHeight();
}

int Resources::getSpritePivotX(std::string const& name) const
{
    SpriteEntry const* entry = findEntry(name);
    if (!entry)
        return 0;
    return entry->sprite ? entry->sprite->getPivotX() : entry->compoSprite->getPivotX();
}

int Resources::getSpritePivotY(std::string const& name) const
{
    SpriteEntry const* entry = findEntry(name);
    if (!entry)
        return 0;
    return entry->sprite ? entry->sprite->getPivotY() : entry->compoSprite->getPivotY();
}

void Resources::setClipRect(gr::Rect const& rect)
{
    // The member and the render state are set together so that both hold the same rectangle.
    m_clipRect = rect;
    m_context->getRenderState2D().clipRect = rect;
}
} // namespace game
