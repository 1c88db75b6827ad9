#ifndef PRODUCTKEYS_H
#define PRODUCTKEYS_H

#include <string>
#include <vector>

/**
 * The product's keys. The bundle and save keys are settings: the environment's
 * ORVANE_BUNDLE_KEY and ORVANE_SAVE_KEY, each 32 printable characters, or else the defaults
 * kept here. The bundle tool encrypts the data build's scripts with bundleKey() too, so the
 * program and its data agree whenever both run with the same setting.
 */
class ProductKeys
{
public:
    static char const* const BUNDLE_KEY_SETTING;
    static char const* const SAVE_KEY_SETTING;
    static size_t const KEY_SIZE = 32;

    /** @exception lang::Exception when the setting is not 32 printable characters. */
    static std::vector<unsigned char> bundleKey();
    /** @exception lang::Exception when the setting is not 32 printable characters. */
    static std::vector<unsigned char> saveKey();

    /**
     * The key that older saves were encrypted with: each byte of the device identifier combined
     * with the bundle key's by exclusive or, as far as the shorter of the two goes; zero after.
     */
    static std::vector<unsigned char> legacyDeviceKey(std::vector<unsigned char> const& bundleKey,
                                                      std::string const& deviceId);
};

#endif
