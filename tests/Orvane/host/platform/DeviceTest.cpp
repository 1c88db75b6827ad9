/*
 * Checks what a device reports about itself: preferred languages, a lasting identifier and a model
 * read in the style of sysctl, along with SHA-1 from the crypto code. The identifier lives in a
 * file under the state folder, so the tests give each device a temporary folder and look at the
 * file directly. Making a second device on the same folder stands for a later run of the program.
 */
#include <host/Crypto.h>
#include <host/Device.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using host::Device;
using testsupport::TempDir;

namespace
{
// Only names the two folders without creating them, so a test can see what the device makes by
// itself.
host::Settings settingsIn(TempDir const& dir)
{
    host::Settings settings;
    settings.stateFolder = dir.file("state");
    settings.documentsFolder = dir.file("Documents");
    return settings;
}

TEST(Device, LanguagesComeFromTheLocaleEnvironment)
{
    // The language list comes first, then lcAll or, if that is unset, lang; null and empty both
    // count as unset. A region adds its base language, repeats are dropped, and "en" is the answer
    // when nothing usable is left. So "zh_CN:zh_TW:zh_HK" gives two entries, as TW and HK both map
    // to zh-Hant, and "ja" with "ja_JP.eucJP" lists ja only once.
    struct Case
    {
        char const* language;
        char const* lcAll;
        char const* lang;
        std::vector<std::string> expected;
    } const cases[] = {
        {nullptr, nullptr, nullptr, {"en"}},
        {"", "", "C.UTF-8", {"en"}},
        {nullptr, nullptr, "POSIX", {"en"}},
        {nullptr, nullptr, "de_DE.UTF-8", {"de-DE", "de"}},
        {nullptr, "fr_FR@euro", "de_DE.UTF-8", {"fr-FR", "fr"}},
        {"pt_PT:pt:en", nullptr, "de_DE.UTF-8", {"pt-PT", "pt", "en", "de-DE", "de"}},
        {"zh_CN:zh_TW:zh_HK", nullptr, nullptr, {"zh-Hans", "zh-Hant"}},
        {"es_419", nullptr, "es_419.UTF-8", {"es-419", "es"}},
        {"EN_us::", nullptr, nullptr, {"en-US", "en"}},
        {"ja", nullptr, "ja_JP.eucJP", {"ja", "ja-JP"}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Device::languagesFromLocale(c.language, c.lcAll, c.lang), c.expected)
            << (c.language ? c.language : "-") << " / " << (c.lcAll ? c.lcAll : "-") << " / " << (c.lang ? c.lang : "-");
}

TEST(Device, IdentifierIsMadeOnceAndKept)
{
    TempDir dir;
    lang::Ptr<Device> device = new Device(settingsIn(dir));
    std::string const id = device->uniqueIdentifier();
    ASSERT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(device->uniqueIdentifier(), id);
    EXPECT_EQ(dir.read("state/device-id"), id + "\n");
    // Asking for the identifier creates the state folder but not the documents folder.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"state"});

    // A later run, and another install, see theirs.
    EXPECT_EQ(lang::Ptr<Device>(new Device(settingsIn(dir)))->uniqueIdentifier(), id);
    TempDir other;
    EXPECT_NE(lang::Ptr<Device>(new Device(settingsIn(other)))->uniqueIdentifier(), id);
}

TEST(Device, ADamagedIdentifierIsReportedNotReplaced)
{
    TempDir dir;
    ::mkdir(dir.file("state").c_str(), 0700);
    // The right file in the right place, but not 40 hex digits.
    dir.write("state/device-id", "not an identifier\n");
    lang::Ptr<Device> device = new Device(settingsIn(dir));
    EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { device->uniqueIdentifier(); }),
              "The device identifier " + dir.file("state/device-id") + " is damaged; delete it to make a new one");
    // The file must survive the error: overwriting it would silently give the device another
    // identity.
    EXPECT_EQ(dir.read("state/device-id"), "not an identifier\n");
}

TEST(Device, ModelIsReadLikeTheSystemControl)
{
    TempDir dir;
    host::Settings settings = settingsIn(dir);
    settings.model = "iPod4,1";
    lang::Ptr<Device> device = new Device(settings);
    size_t size = 0;
    // A null buffer asks only for the length, which counts the terminating zero: 7 characters and
    // 1 make 8.
    ASSERT_EQ(device->sysctlByName("hw.machine", nullptr, &size), 0);
    EXPECT_EQ(size, 8u);
    char small[4];
    // The size is both input and output, so it is set again before each call that passes a buffer.
    // Here 4 bytes are too few for 8.
    size = sizeof(small);
    // Cleared so that a value left by an earlier call cannot satisfy the check.
    errno = 0;
    EXPECT_EQ(device->sysctlByName("hw.machine", small, &size), -1);
    EXPECT_EQ(errno, ENOMEM);
    char buf[16];
    size = sizeof(buf);
    ASSERT_EQ(device->sysctlByName("hw.machine", buf, &size), 0);
    EXPECT_STREQ(buf, "iPod4,1");
    EXPECT_EQ(device->sysctlByName("hw.model", nullptr, &size), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(device->systemVersion(), "4.3.3");
}

TEST(Crypto, Sha1OfKnownTexts)
{
    struct Case
    {
        std::string text;
        char const* hex;
    } const cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    };
    for (Case const& c : cases)
    {
        host::Crypto::Sha1Digest const d = host::Crypto::sha1(c.text.data(), c.text.size());
        // 20 bytes give 40 digits and a terminator. Each snprintf writes two digits and a zero
        // that the next one overwrites; the last starts at 38 and ends at 40.
        char hex[41];
        for (size_t i = 0; i < d.size(); ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", d[i]);
        EXPECT_STREQ(hex, c.hex) << '"' << c.text << '"';
    }
}
} // namespace
