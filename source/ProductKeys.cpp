/*
 * Supplies the bundle and save keys as raw bytes, each from an environment variable or else a
 * built-in default, and derives a third key from a bundle key and a device id. A setting of the
 * wrong length or with other characters raises an error instead of falling back to the default.
 */
#include <ProductKeys.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The defaults the data build encrypts with when no setting says otherwise.
char const DEFAULT_BUNDLE_KEY[] = "6G9nS7k4q6MvLeNPcXtuhHv5e8UOKd1p";
char const DEFAULT_SAVE_KEY[] = "RnPXxF9bqGKKub1QLadQkHBhAfkNmz8n";

std::vector<unsigned char> keySetting(char const* setting, char const* fallback)
{
    char const* value = std::getenv(setting);
    // An empty variable counts as unset.
    if (!value || !*value)
        value = fallback;
    size_t const length = std::strlen(value);
    bool const printable = std::all_of(value, value + length, [](char c) { return c > ' ' && c < 127; });
    // The value itself stays out of the message: it is a secret.
    if (length != ProductKeys::KEY_SIZE || !printable)
        lang::throwError(lang::Exception(
            lang::Format("The setting {0} must hold 32 printable characters without blanks", setting)));
    // The length leaves out the terminating zero, so the vector holds just the characters.
    return std::vector<unsigned char>(value, value + length);
}
} // namespace

char const* const ProductKeys::BUNDLE_KEY_SETTING = "ORVANE_BUNDLE_KEY";
char const* const ProductKeys::SAVE_KEY_SETTING = "ORVANE_SAVE_KEY";

std::vector<unsigned char> ProductKeys::bundleKey()
{
    return keySetting(BUNDLE_KEY_SETTING, DEFAULT_BUNDLE_KEY);
}

std::vector<unsigned char> ProductKeys::saveKey()
{
    return keySetting(SAVE_KEY_SETTING, DEFAULT_SAVE_KEY);
}

std::vector<unsigned char> ProductKeys::legacyDeviceKey(std::vector<unsigned char> const& bundleKey,
                                                        std::string const& deviceId)
{
    // The result has KEY_SIZE bytes whatever the inputs: with a full-size bundle key and an id of
    // 16 characters, only the first 16 are written and the rest stay 0.
    std::vector<unsigned char> key(KEY_SIZE, 0);
    size_t const shared = std::min({KEY_SIZE, bundleKey.size(), deviceId.size()});
    for (size_t i = 0; i < shared; ++i)
        key[i] = static_cast<unsigned char>(bundleKey[i] ^ static_cast<unsigned char>(deviceId[i]));
    return key;
}
