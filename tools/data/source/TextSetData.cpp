/*
 * Serialises texts for several locales, either as nested chunks or as a compact headerless form
 * with an offset table. Both forms run check first, because they write texts without a count per
 * locale and depend on each locale having one text per id. Texts are held by locale and then by
 * id, in the order of locales and ids.
 */
#include <datatool/Error.h>
#include <datatool/TextSetData.h>
#include <game/ContainerReader.h>

namespace datatool
{
// The locale limit is a parameter because the two forms store that count in fields of different
// width.
void TextSetData::check(std::size_t maxLocales) const
{
    if (locales.size() > maxLocales)
        throw Error("this form holds at most " + std::to_string(maxLocales) + " locales, not " +
                    std::to_string(locales.size()));
    if (ids.size() > 32767)
        throw Error("a text set holds at most 32767 ids, not " + std::to_string(ids.size()));
    if (texts.size() != locales.size())
        throw Error("texts for " + std::to_string(texts.size()) + " locales, but " + std::to_string(locales.size()) +
                    " locales");
    for (std::vector<std::string> const& locale : texts)
    {
        if (locale.size() != ids.size())
            throw Error("a locale has " + std::to_string(locale.size()) + " texts for " + std::to_string(ids.size()) +
                        " ids");
    }
}

void TextSetData::writeChunk(ContainerWriter& out) const
{
    check(32767);
    ByteWriter& body = out.out();
    // The TEXT chunk stays open around the others, so its size covers LDAT, LIDS and one TXGP per
    // locale.
    out.beginChunk(game::ContainerReader::TEXT);
    body.writeShort(1);
    out.beginChunk(game::ContainerReader::LDAT);
    body.writeShort(static_cast<int>(locales.size()));
    for (std::string const& code : locales)
        body.writeUTF(code);
    out.endChunk();
    out.beginChunk(game::ContainerReader::LIDS);
    body.writeShort(static_cast<int>(ids.size()));
    for (std::string const& id : ids)
        body.writeUTF(id);
    out.endChunk();
    for (std::vector<std::string> const& locale : texts)
    {
        // No count is written here; the number of texts is the id count in LIDS, and the chunk's
        // place among its siblings tells the locale.
        out.beginChunk(game::ContainerReader::TXGP);
        for (std::string const& text : locale)
            body.writeUTF(text);
        out.endChunk();
    }
    out.endChunk();
}

std::vector<char> TextSetData::file() const
{
    ContainerWriter out;
    writeChunk(out);
    return out.finish();
}

std::vector<char> TextSetData::headerlessFile() const
{
    // The locale count goes into a single byte here, hence the lower limit.
    check(127);
    ByteWriter codes;
    codes.writeByte(static_cast<int>(locales.size()));
    for (std::string const& code : locales)
        codes.writeUTF(code);
    // The text blocks are built ahead of the output because the offset table in front of them
    // needs their sizes.
    std::vector<ByteWriter> blocks(texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k)
    {
        for (std::string const& text : texts[k])
            blocks[k].writeUTF(text);
    }

    ByteWriter out;
    out.writeByte(0);
    // Gives the byte length of the locale block that follows, including its count byte.
    out.writeInt(static_cast<std::uint32_t>(codes.size()));
    out.writeBytes(codes.bytes());
    out.writeShort(static_cast<int>(ids.size()));
    for (std::string const& id : ids)
        out.writeUTF(id);
    // Entry k counts from its own end to the first text of locale k: past the entries after
    // it, then past the texts of the locales before it.
    std::size_t before = 0;
    // With two blocks of 10 and 6 bytes, entry 0 is 4 * 1 + 0 = 4, which skips entry 1, and entry
    // 1 is 0 + 10 = 10, which skips the first block.
    for (std::size_t k = 0; k < blocks.size(); ++k)
    {
        out.writeInt(static_cast<std::uint32_t>(4 * (blocks.size() - 1 - k) + before));
        before += blocks[k].size();
    }
    for (ByteWriter const& block : blocks)
        out.writeBytes(block.bytes());
    return out.bytes();
}
} // namespace datatool
