/*
 * Checks the device identifier's digest, the reported version and model, and the launcher's
 * handling of addresses. The digest is tested on its own by decoding its text and comparing the
 * bytes with a SHA-1 computed separately, then through the facade with the install's identifier.
 * The other tests compare the facades with the platform's settings and its record of requests.
 */
#include "PlatformFixture.h"
#include "iOS/DeviceIDImpl_iOS.h"
#include <pf/DeviceID.h>
#include <pf/DeviceInfo.h>
#include <pf/Launcher.h>
#include <host/Crypto.h>
#include <cstring>

namespace
{
// The bytes that a digest text encodes, read back through the symbol table.
std::vector<unsigned char> decode(std::string const& text)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 4 <= text.size(); i += 4)
    {
        unsigned v[4];
        for (int k = 0; k < 4; ++k)
        {
            char const* at = std::strchr(pf::base64Codes, text[i + k]);
            // A symbol outside the table becomes 99, which does not fit in six bits and so spoils
            // the decoded bytes instead of passing as a valid value.
            v[k] = at ? static_cast<unsigned>(at - pf::base64Codes) : 99;
        }
        // Four six-bit values make three bytes. With v = 1, 2, 3, 4 the bytes are 4, 32 and 196.
        bytes.push_back(static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4)));
        bytes.push_back(static_cast<unsigned char>(((v[1] & 15) << 4) | (v[2] >> 2)));
        bytes.push_back(static_cast<unsigned char>(((v[2] & 3) << 6) | v[3]));
    }
    return bytes;
}

TEST(DeviceID, DigestLengthAlphabetAndContentsForEveryIdentifierLength)
{
    // The table has 66 characters, but only the first 64 stand for values, so the digest may not
    // contain the last two.
    std::string const alphabet(pf::base64Codes, 64);
    ASSERT_EQ(std::strlen(pf::base64Codes), 66u);
    struct Case
    {
        size_t length;
        size_t symbols;
    } const cases[] = {{0, 28}, {1, 28}, {19, 28}, {20, 28}, {21, 28}, {22, 32}, {40, 56}, {100, 136}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE("identifier of " + std::to_string(c.length) + " bytes");
        std::string const id(c.length, 'a');
        std::string const text = pf::DeviceIDImpl::digest(id);
        ASSERT_EQ(text.size(), c.symbols);
        EXPECT_EQ(text.find_first_not_of(alphabet), std::string::npos) << text;
        std::vector<unsigned char> const bytes = decode(text);
        host::Crypto::Sha1Digest const sha = host::Crypto::sha1(id.data(), id.size());
        ASSERT_GE(bytes.size(), sha.size());
        EXPECT_TRUE(std::equal(sha.begin(), sha.end(), bytes.begin()));
        EXPECT_TRUE(std::all_of(bytes.begin() + sha.size(), bytes.end(), [](unsigned char b) { return b == 0; }));
    }
}

TEST_F(PlatformFixture, DeviceIdHashIsOfTheInstallsIdentifierAndStable)
{
    lang::Ptr<pf::DeviceID> deviceId = new pf::DeviceID;
    std::string const hash = deviceId->getDeviceIDHash();
    // The 20 digest bytes are 160 bits. 26 symbols hold 156 of them and the 27th the last four, so
    // the zero symbols begin at index 27 and 56 - 27 = 29 remain.
    ASSERT_EQ(hash.size(), 56u);
    // The 22 zero bytes after the digest: the last 29 symbols are the table's first.
    EXPECT_EQ(hash.substr(27), std::string(29, pf::base64Codes[0]));
    EXPECT_EQ(hash, pf::DeviceIDImpl::digest(platform().device().uniqueIdentifier()));
    EXPECT_EQ(lang::Ptr<pf::DeviceID>(new pf::DeviceID)->getDeviceIDHash(), hash);
}

TEST_F(PlatformFixture, DeviceInfoReportsTheConfiguredDevice)
{
    m_settings.osVersion = "5.1";
    m_settings.model = "iPad3,1";
    // The changed settings reach the platform only when it is built again.
    restart();
    lang::Ptr<pf::DeviceInfo> info = new pf::DeviceInfo;
    EXPECT_EQ(info->getOSVersion(), "5.1");
    EXPECT_EQ(info->getModel(), "iPad3,1");
}

TEST_F(PlatformFixture, DeviceInfoDefaultsLookLikeAPhone)
{
    lang::Ptr<pf::DeviceInfo> info = new pf::DeviceInfo;
    EXPECT_EQ(info->getOSVersion(), "4.3.3");
    EXPECT_EQ(info->getModel(), "iPhone3,1");
}

TEST_F(PlatformFixture, LauncherForwardsToThePlatform)
{
    lang::Ptr<pf::Launcher> launcher = new pf::Launcher;
    EXPECT_TRUE(launcher->canOpenProgram("http://example.org"));
    EXPECT_FALSE(launcher->canOpenProgram("fb://profile"));
    // Opening is off by default: recorded, not opened.
    EXPECT_FALSE(launcher->openProgram("http://example.org/a"));
    EXPECT_FALSE(launcher->openURL("http://example.org/b"));
    // Asking whether an address can be opened leaves no record, so the two requests are the two
    // attempts to open.
    ASSERT_EQ(platform().launcher().requests().size(), 2u);
    EXPECT_EQ(platform().launcher().requests()[0].url, "http://example.org/a");
    EXPECT_EQ(platform().launcher().requests()[1].url, "http://example.org/b");
}
} // namespace
