/*
 * Checks where two 32-byte keys come from, a setting in the environment or a built-in default, and
 * how a device key is derived from one of them. Each test that reads a key through its setting
 * first creates Setting objects as locals, so they are in place during the read. A malformed
 * setting raises an exception instead of falling back to the default.
 */
#include <ProductKeys.h>
#include <lang/Exception.h>
#include <EnvironmentSetting.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Setting = testsupport::EnvironmentSetting;
using Bytes = std::vector<unsigned char>;

Bytes bytesOf(std::string const& text)
{
    return Bytes(text.begin(), text.end());
}

// Accepts the codes 33 to 126 whatever the locale. An empty key would pass, as all_of is true for
// an empty range, so the size has to be checked separately.
bool printable(Bytes const& key)
{
    return std::all_of(key.begin(), key.end(), [](unsigned char c) { return c > ' ' && c < 127; });
}

TEST(ProductKeys, TheDefaultsAreTwoDifferentKeysOf32PrintableCharacters)
{
    Setting const bundle(ProductKeys::BUNDLE_KEY_SETTING, "");
    Setting const save(ProductKeys::SAVE_KEY_SETTING, "");
    Bytes const bundleKey = ProductKeys::bundleKey();
    Bytes const saveKey = ProductKeys::saveKey();
    EXPECT_EQ(bundleKey.size(), 32u);
    EXPECT_EQ(saveKey.size(), 32u);
    EXPECT_TRUE(printable(bundleKey));
    EXPECT_TRUE(printable(saveKey));
    EXPECT_NE(bundleKey, saveKey);
}

TEST(ProductKeys, TheSettingsReplaceTheDefaults)
{
    // Both texts have exactly 32 characters and differ in each position, so keys read from the
    // wrong setting would show.
    std::string const bundleText = "abcdefghijklmnopqrstuvwxyz012345";
    std::string const saveText = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&*";
    Setting const bundle(ProductKeys::BUNDLE_KEY_SETTING, bundleText.c_str());
    Setting const save(ProductKeys::SAVE_KEY_SETTING, saveText.c_str());
    EXPECT_EQ(ProductKeys::bundleKey(), bytesOf(bundleText));
    EXPECT_EQ(ProductKeys::saveKey(), bytesOf(saveText));
}

TEST(ProductKeys, AMalformedSettingIsRefusedWithoutShowingIt)
{
    // The second value is one character too long. The third and fourth have the right length of
    // 32, so only their blank and their tab can cause the refusal.
    char const* const values[] = {"short", "abcdefghijklmnopqrstuvwxyz0123456", "abcdefghijklmnop rstuvwxyz012345",
                                  "abcdefghijklmnop\trstuvwxyz012345", "abcdefghijklmnop\xc3\xa9stuvwxyz01234"};
    for (char const* value : values)
    {
        SCOPED_TRACE(value);
        Setting const save(ProductKeys::SAVE_KEY_SETTING, value);
        std::string const message = testsupport::thrownMessage<lang::Exception>([] { ProductKeys::saveKey(); });
        // Comparing the whole message also proves that the rejected value isn't quoted in it.
        EXPECT_EQ(message, "The setting ORVANE_SAVE_KEY must hold 32 printable characters without blanks");
    }
}

TEST(ProductKeys, TheLegacyKeyCombinesTheDeviceIdWithTheBundleKey)
{
    Bytes const bundleKey = bytesOf("abcdefghijklmnopqrstuvwxyz012345");
    std::string const fortyHex = "0123456789abcdef0123456789abcdef01234567";
    struct Case
    {
        char const* what;
        std::string id;
        size_t combined;
    } const cases[] = {
        {"a device id of 40 characters", fortyHex, 32},
        {"one of 32", fortyHex.substr(0, 32), 32},
        {"a shorter one", "0123456789", 10},
        {"none", "", 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes const key = ProductKeys::legacyDeviceKey(bundleKey, c.id);
        // The loop below reads 32 bytes, so a key of another size must stop the test here.
        ASSERT_EQ(key.size(), 32u);
        for (size_t i = 0; i < 32; ++i)
        {
            // Byte 0 for the id "0123456789" is 'a' ^ '0' = 0x61 ^ 0x30 = 0x51. Bytes 10 to 31 are
            // 0 and not the bundle key's own bytes, and an id's characters after the 32nd have no
            // effect.
            unsigned char const expected =
                i < c.combined ? static_cast<unsigned char>(bundleKey[i] ^ static_cast<unsigned char>(c.id[i])) : 0;
            EXPECT_EQ(key[i], expected) << "byte " << i;
        }
    }
}
} // namespace
