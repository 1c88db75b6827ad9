#include <game/ContainerReader.h>
#include <game/TextGroupSet.h>
#include <io/BundleInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <algorithm>

namespace game
{
namespace
{
// A string's smallest record: its 16-bit byte count.
int const STRING_BYTES = 2;

std::vector<std::string> readStrings(ContainerReader& reader, int count)
{
    reader.requireRecords(count, STRING_BYTES);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(reader.readString());
    return out;
}

[[noreturn]] void notPresent(char const* what, std::string const& locale)
{
    lang::throwError(lang::Exception(lang::Format(
        std::string("Trying to ") + what + " TextGroup for language not present in data file. Language: \"{0}\"",
        locale)));
}

// Reads the file and walks the nested chunks of its TEXT chunk of version 1: true, with the
// reader at the first nested chunk, when the file has the container; false, at offset 0, for
// a headerless one.
bool openText(ContainerReader& reader)
{
    if (!reader.readMagic())
        return false;
    reader.readLength(true);
    while (!reader.atEnd())
    {
        ContainerReader::Chunk const chunk = reader.readChunkHeader();
        if (chunk.tag != ContainerReader::TEXT)
        {
            reader.skip(chunk.size);
            continue;
        }
        if (reader.readVersion(chunk) == 1)
            return true;
        reader.skip(chunk.size - 2);
    }
    return true;
}
} // namespace

TextGroupSet::TextGroupSet(std::string const& path) : m_path(path)
{
}

TextGroupSet::~TextGroupSet()
{
}

void TextGroupSet::loadLocaleCodes()
{
    io::BundleInputStream file(m_path);
    ContainerReader reader(file, m_path);
    if (!openText(reader))
    {
        reader.skip(1);
        reader.data().readInt();
        m_locales = readStrings(reader, reader.data().readChar());
        return;
    }
    // The nested chunks run to the end of the data, so a later TEXT chunk reads as one of them.
    while (!reader.atEnd())
    {
        ContainerReader::Chunk const chunk = reader.readChunkHeader();
        if (chunk.tag == ContainerReader::LDAT)
            m_locales = readStrings(reader, reader.data().readShort());
        else
            reader.skip(chunk.size);
    }
}

lang::Ptr<TextGroup> TextGroupSet::readGroup(std::size_t k) const
{
    io::BundleInputStream file(m_path);
    ContainerReader reader(file, m_path);
    io::DataInputStream& in = reader.data();
    std::vector<std::string> ids;
    lang::Ptr<TextGroup> group;
    if (!openText(reader))
    {
        reader.skip(1);
        reader.skip(static_cast<std::uint32_t>(in.readInt()));
        ids = readStrings(reader, in.readShort());
        reader.skip(static_cast<std::uint32_t>(4 * k));
        reader.skip(static_cast<std::uint32_t>(in.readInt()));
        group = new TextGroup;
        for (std::string const& id : ids)
            group->set(id, reader.readString());
        return group;
    }
    std::size_t groups = 0;
    while (!reader.atEnd())
    {
        ContainerReader::Chunk const chunk = reader.readChunkHeader();
        if (chunk.tag == ContainerReader::LIDS)
        {
            ids = readStrings(reader, in.readShort());
            continue;
        }
        if (chunk.tag != ContainerReader::TXGP)
        {
            reader.skip(chunk.size);
            continue;
        }
        if (ids.empty())
            lang::throwError(io::IOException(lang::Format("Missing LIDS chunk before TXGP chunk in file {0}", m_path)));
        if (groups++ != k)
        {
            reader.skip(chunk.size);
            continue;
        }
        group = new TextGroup;
        for (std::string const& id : ids)
            group->set(id, reader.readString());
        return group;
    }
    return group;
}

TextGroup* TextGroupSet::loadOne(std::string const& locale)
{
    auto const found = std::find(m_locales.begin(), m_locales.end(), locale);
    if (found == m_locales.end())
        notPresent("load", locale);
    lang::Ptr<TextGroup> const group = readGroup(static_cast<std::size_t>(found - m_locales.begin()));
    if (group)
        m_groups[locale] = group;
    return group;
}

TextGroup* TextGroupSet::loadTextGroup(std::string const& locale)
{
    if (locale != "ALL")
        return loadOne(locale);
    TextGroup* first = nullptr;
    for (std::size_t i = 0; i < m_locales.size(); ++i)
    {
        TextGroup* const group = loadOne(m_locales[i]);
        if (i == 0)
            first = group;
    }
    return first;
}

void TextGroupSet::releaseTextGroup(std::string const& locale)
{
    if (locale == "ALL")
    {
        m_groups.clear();
        return;
    }
    if (!listed(locale))
        notPresent("release", locale);
    m_groups.erase(locale);
}

TextGroup* TextGroupSet::getTextGroup(std::string const& locale) const
{
    auto const found = m_groups.find(locale);
    if (found != m_groups.end())
        return found->second;
    if (!listed(locale))
        notPresent("get", locale);
    lang::throwError(lang::Exception(
        lang::Format("Trying to get TextGroup for language which is not loaded. Language: \"{0}\"", locale)));
}

bool TextGroupSet::listed(std::string const& locale) const
{
    return std::find(m_locales.begin(), m_locales.end(), locale) != m_locales.end();
}
} // namespace game
