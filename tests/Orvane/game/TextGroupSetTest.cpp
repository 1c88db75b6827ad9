/*
 * Reads localized texts from container and headerless files and checks lookup, loading, release
 * and errors. A set is used in steps: construct it with a path, read the locale codes, load a
 * locale's group, then get texts from it by id. Locale codes, ids and texts are tied together by
 * position alone, so the tests vary the order and presence of chunks. Damaged files are made by
 * patching offsets, and the number of locale codes left in the set shows which step failed.
 */
#include "BundleFixture.h"
#include <datatool/ContainerWriter.h>
#include <datatool/TextSetData.h>
#include <game/ContainerReader.h>
#include <game/TextGroupSet.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <Throws.h>

using datatool::ContainerWriter;
using datatool::TextSetData;
using game::TextGroup;
using game::TextGroupSet;
using lang::Ptr;
using testsupport::thrownMessage;

namespace
{
// Codes, then ids, then one list of texts per code in the same order. The bytes are UTF-8. The
// literal is split before "e" because a hex escape takes in every hex digit that follows, and
// "\x9Fe" would be one oversized escape.
TextSetData const TEXTS = {{"en_EN", "de_DE"},
                           {"hello", "bye"},
                           {{"Hello", "Bye"}, {"Gr\xC3\xBC\xC3\x9F" "e", "Tsch\xC3\xBCss"}}};

class TextGroupSetTest : public gametest::BundleFixture
{
protected:
    Ptr<TextGroupSet> open(std::vector<char> const& bytes)
    {
        write("localization/t.text", bytes);
        Ptr<TextGroupSet> set = new TextGroupSet("localization/t.text");
        // The codes have to be read before a group can be loaded, since a locale is found by its
        // place among them.
        set->loadLocaleCodes();
        return set;
    }

    static void expectTexts(TextGroupSet& set)
    {
        EXPECT_EQ(set.getLocales(), (std::vector<std::string>{"en_EN", "de_DE"}));
        // The second locale is loaded first, so its texts must be found by position and not by
        // reading from where an earlier load stopped.
        TextGroup* const de = set.loadTextGroup("de_DE");
        ASSERT_NE(de, nullptr);
        EXPECT_EQ(de->get("hello"), "Gr\xC3\xBC\xC3\x9F" "e");
        EXPECT_EQ(de->get("bye"), "Tsch\xC3\xBCss");
        EXPECT_EQ(set.getTextGroup("de_DE"), de);
        TextGroup* const en = set.loadTextGroup("en_EN");
        ASSERT_NE(en, nullptr);
        EXPECT_EQ(en->get("bye"), "Bye");
    }

    // The messages of the text set's errors, for a code.
    static std::string message(char const* what, std::string const& locale)
    {
        return std::string("Trying to ") + what + " TextGroup for language not present in data file. Language: \"" +
               locale + "\"";
    }
};
} // namespace

TEST_F(TextGroupSetTest, LoadsEachLocalesTextsByItsPosition)
{
    expectTexts(*open(TEXTS.file()));
}

TEST_F(TextGroupSetTest, TheHeaderlessFormGivesTheSameTexts)
{
    expectTexts(*open(TEXTS.headerlessFile()));
}

TEST_F(TextGroupSetTest, AnUnknownIdIsAddedAsItsOwnText)
{
    Ptr<TextGroupSet> set = open(TEXTS.file());
    TextGroup* const de = set->loadTextGroup("de_DE");
    EXPECT_EQ(de->get("third"), "third");
    // The lookup itself stored "third", so the group grew from two texts to three.
    EXPECT_EQ(de->getTexts().size(), 3u);
    // Loading again reads the file anew.
    TextGroup* const again = set->loadTextGroup("de_DE");
    // The added text is gone, because the new group is built from the file's two ids.
    EXPECT_EQ(again->getTexts().size(), 2u);
    EXPECT_EQ(set->getTextGroup("de_DE"), again);
}

TEST_F(TextGroupSetTest, AllLoadsEveryLocaleAndReturnsTheFirst)
{
    Ptr<TextGroupSet> set = open(TEXTS.file());
    // "ALL" is not a code in the file but a request for the whole set. The result is the group of
    // the first code, here en_EN.
    TextGroup* const first = set->loadTextGroup("ALL");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, set->getTextGroup("en_EN"));
    EXPECT_EQ(set->getTextGroup("de_DE")->get("bye"), "Tsch\xC3\xBCss");
    set->releaseTextGroup("ALL");
    // The locale is still known to the set, so the message says it is not loaded, not that it is
    // absent from the file.
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { set->getTextGroup("en_EN"); }),
              "Trying to get TextGroup for language which is not loaded. Language: \"en_EN\"");
}

TEST_F(TextGroupSetTest, UnknownAndUnloadedLocalesThrow)
{
    Ptr<TextGroupSet> set = open(TEXTS.file());
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { set->loadTextGroup("fr_FR"); }), message("load", "fr_FR"));
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { set->releaseTextGroup("fr_FR"); }), message("release", "fr_FR"));
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { set->getTextGroup("fr_FR"); }), message("get", "fr_FR"));
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { set->getTextGroup("de_DE"); }),
              "Trying to get TextGroup for language which is not loaded. Language: \"de_DE\"");
    set->loadTextGroup("de_DE");
    set->releaseTextGroup("de_DE");
    // A second release of a known locale is accepted silently; an unknown one throws, as seen
    // above.
    set->releaseTextGroup("de_DE");
    EXPECT_THROW(set->getTextGroup("de_DE"), lang::Exception);
}

TEST_F(TextGroupSetTest, ALocaleWithoutTextsLoadsNothing)
{
    // Built by hand because the file has to lack something: two locale codes but a single TXGP
    // chunk, which belongs to the first code. The inner chunks are begun while TEXT is still open
    // and so lie inside it. The NOTE chunk between them must be passed over without counting as a
    // locale's texts.
    ContainerWriter out;
    out.beginChunk(game::ContainerReader::TEXT);
    out.out().writeShort(1);
    out.beginChunk(game::ContainerReader::LDAT);
    out.out().writeShort(2);
    out.out().writeUTF("en_EN");
    out.out().writeUTF("de_DE");
    out.endChunk();
    out.beginChunk(game::ContainerReader::LIDS);
    out.out().writeShort(1);
    out.out().writeUTF("hello");
    out.endChunk();
    out.beginChunk(game::fourCC("NOTE"));
    out.out().writeUTF("skipped");
    out.endChunk();
    out.beginChunk(game::ContainerReader::TXGP);
    // A TXGP chunk holds no count of its own; the reader takes one string for each id in LIDS.
    out.out().writeUTF("Hello");
    out.endChunk();
    Ptr<TextGroupSet> set = open(out.finish());
    // No chunk exists at position 1. That is reported by a null result and not by an exception,
    // and nothing is stored, so a later get still throws.
    EXPECT_EQ(set->loadTextGroup("de_DE"), nullptr);
    EXPECT_THROW(set->getTextGroup("de_DE"), lang::Exception);
    // The missing texts of de_DE do not spoil loading the whole set.
    EXPECT_EQ(set->loadTextGroup("ALL")->get("hello"), "Hello");
}

TEST_F(TextGroupSetTest, TextsBeforeTheIdsAreAnError)
{
    ContainerWriter out;
    out.beginChunk(game::ContainerReader::TEXT);
    out.out().writeShort(1);
    out.beginChunk(game::ContainerReader::LDAT);
    out.out().writeShort(1);
    out.out().writeUTF("en_EN");
    out.endChunk();
    out.beginChunk(game::ContainerReader::TXGP);
    out.out().writeUTF("Hello");
    out.endChunk();
    // Reading the codes succeeds even with LIDS missing. The order matters once a group is loaded,
    // because the number of texts comes from the ids.
    Ptr<TextGroupSet> set = open(out.finish());
    EXPECT_EQ(thrownMessage<io::IOException>([&] { set->loadTextGroup("en_EN"); }),
              "Missing LIDS chunk before TXGP chunk in file localization/t.text");
}

TEST_F(TextGroupSetTest, TheLengthIsComparedAsASignedNumber)
{
    datatool::ByteWriter w;
    w.writeBytes(TEXTS.file());
    // As a signed number this is negative and thus not greater than the rest of the file, so it is
    // accepted. The sprite sheet reader refuses the same value.
    w.patchInt(ContainerWriter::LENGTH_OFFSET, 0x80000000u);
    expectTexts(*open(w.bytes()));
    // The length counts what follows the first 8 bytes, so this is one more than there is.
    w.patchInt(ContainerWriter::LENGTH_OFFSET, static_cast<std::uint32_t>(w.size() - 8 + 1));
    write("localization/t.text", w.bytes());
    TextGroupSet set("localization/t.text");
    EXPECT_EQ(thrownMessage<io::IOException>([&] { set.loadLocaleCodes(); }),
              "Malformed ZEVA file: localization/t.text");
}

TEST_F(TextGroupSetTest, BadSizesCountsAndStringsAreMalformed)
{
    std::vector<char> const container = TEXTS.file();
    std::vector<char> const headerless = TEXTS.headerlessFile();
    auto patched = [](std::vector<char> const& bytes, std::size_t offset, std::uint32_t value) {
        datatool::ByteWriter w;
        w.writeBytes(bytes);
        w.patchInt(offset, value);
        return w.bytes();
    };
    // Writes the high byte first: 30000 is 0x7530 and becomes 0x75, 0x30. The vector is taken by
    // value, which leaves the caller's bytes unchanged.
    auto shortAt = [](std::vector<char> bytes, std::size_t offset, int value) {
        bytes[offset] = static_cast<char>(value >> 8);
        bytes[offset + 1] = static_cast<char>(value);
        return bytes;
    };
    // Container: TEXT at 8 (size at 12, version at 16), LDAT at 18 (size at 22, count at 26,
    // first code's length at 28). Headerless: S at 1, n at 5, the first code's length at 6.
    struct Case
    {
        char const* name;
        std::vector<char> bytes;
        bool loadingFails; // the codes read, loading the second locale fails
    };
    // The offset of the id count: one leading byte, a four-byte section size, a one-byte code
    // count, then two codes of five characters, each behind a two-byte length. That makes 20.
    std::size_t const headerlessIds = 1 + 4 + 1 + 2 + 5 + 2 + 5;
    Case const cases[] = {
        {"chunk size beyond the rest", patched(container, 12, static_cast<std::uint32_t>(container.size())), false},
        {"nested size beyond the rest", patched(container, 22, 100000), false},
        {"more codes than bytes", shortAt(container, 26, 30000), false},
        {"code longer than the rest", shortAt(container, 28, 20000), false},
        {"negative code length", shortAt(container, 28, -1), false},
        {"headerless code longer than the rest", shortAt(headerless, 6, 9999), false},
        {"headerless section size beyond the rest", patched(headerless, 1, 5000), true},
        {"headerless section size negative", patched(headerless, 1, 0xFFFFFFFFu), true},
        {"headerless id count beyond the rest", shortAt(headerless, headerlessIds, 20000), true},
    };
    for (Case const& c : cases)
    {
        write("localization/t.text", c.bytes);
        TextGroupSet set("localization/t.text");
        // Both steps run in one lambda, so the message does not tell which of them threw; the
        // count of locales below does.
        std::string const got = thrownMessage<io::IOException>([&] {
            set.loadLocaleCodes();
            set.loadTextGroup("de_DE");
        });
        EXPECT_EQ(got, "Malformed ZEVA file: localization/t.text") << c.name;
        // When reading the codes fails, the list stays empty and holds no partial result. When the
        // group fails, both codes remain.
        EXPECT_EQ(set.getLocales().size(), c.loadingFails ? 2u : 0u) << c.name;
    }
}
