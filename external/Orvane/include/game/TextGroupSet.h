#ifndef GAME_TEXTGROUPSET_H
#define GAME_TEXTGROUPSET_H

#include <game/TextGroup.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <map>
#include <string>
#include <vector>

namespace game
{
class ContainerReader;

/**
 * The localised texts of one file below the bundle root: its locale codes and the texts of
 * the locales loaded so far. The file is read again for every load. "ALL" names every locale
 * of the file. A TEXT chunk (version 1) holds nested chunks to the end of the data: LDAT (the
 * locale codes), LIDS (the text ids) and one TXGP per locale (its texts in id order); files
 * without the container have the older headerless layout.
 */
class TextGroupSet : public lang::Object
{
public:
    /** Reads nothing yet. */
    explicit TextGroupSet(std::string const& path);
    ~TextGroupSet() override;

    /**
     * Reads the file's locale codes.
     * @exception io::IOException "Malformed ZEVA file: {0}" (with the path) for bad data.
     */
    void loadLocaleCodes();
    /**
     * Reads the texts of one locale, or of every locale for "ALL" (returning the first one's);
     * null when the file has no texts for it.
     * @exception lang::Exception "Trying to load TextGroup for language not present in data
     * file. Language: \"{0}\"" for a code the file does not list.
     * @exception io::IOException "Missing LIDS chunk before TXGP chunk in file {0}", or
     * "Malformed ZEVA file: {0}" for bad data.
     */
    TextGroup* loadTextGroup(std::string const& locale);
    /**
     * Forgets the texts of one locale, or of all for "ALL".
     * @exception lang::Exception "Trying to release TextGroup for language not present in data
     * file. Language: \"{0}\"" for a code the file does not list.
     */
    void releaseTextGroup(std::string const& locale);
    /**
     * The loaded texts of a locale.
     * @exception lang::Exception "Trying to get TextGroup for language which is not loaded.
     * Language: \"{0}\"", or "Trying to get TextGroup for language not present in data file.
     * Language: \"{0}\"" for a code the file does not list.
     */
    TextGroup* getTextGroup(std::string const& locale) const;
    std::vector<std::string> const& getLocales() const { return m_locales; }
    std::string const& getPath() const { return m_path; }

private:
    std::vector<std::string> m_locales;
    std::map<std::string, lang::Ptr<TextGroup>> m_groups;
    std::string m_path;

    bool listed(std::string const& locale) const;
    /** The texts of the locale at index k of the codes, or null. */
    lang::Ptr<TextGroup> readGroup(std::size_t k) const;
    /** Reads and stores the texts of a listed locale; null, storing nothing, when the file has none. */
    TextGroup* loadOne(std::string const& locale);

    TextGroupSet(TextGroupSet const&) = delete;
    TextGroupSet& operator=(TextGroupSet const&) = delete;
};
} // namespace game

#endif
