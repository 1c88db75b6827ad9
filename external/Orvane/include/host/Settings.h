#ifndef HOST_SETTINGS_H
#define HOST_SETTINGS_H

#include <cstdint>
#include <string>
#include <vector>

namespace host
{
/**
 * What the desktop decides in place of the phone: folders, the device's identity and which
 * platform actions really happen. The defaults look like a phone, with the folders under the
 * user's XDG data home; tests and the command line replace them.
 */
struct Settings
{
    /** The device kinds the interface may be laid out for. */
    enum Idiom
    {
        IDIOM_PHONE,
        IDIOM_PAD,
    };

    /** The application bundle: the folder that holds the data folder; "." by default. */
    std::string bundleFolder;
    /** User defaults, the device identifier and the store's ledger. */
    std::string stateFolder;
    /** The app-data root (the phone's Documents folder). */
    std::string documentsFolder;
    /** The system version text, "4.3.3" by default. */
    std::string osVersion;
    /** The hardware model text, "iPhone3,1" by default; the game branches on it. */
    std::string model;
    /** When false (the default), the launcher only records what it was asked to open. */
    bool openUrls;
    /** The desktop's opener, looked up on PATH unless it holds a '/'; "xdg-open" by default. */
    std::string opener;
    /** Whether location services are on; off by default, as a desktop has no position. */
    bool locationServicesEnabled;
    /** How long a movie whose file exists plays before it ends; one second by default. */
    int64_t movieMicros;
    /** The main screen's portrait bounds in points and its scale; 320 by 480 at 2 by default. */
    float screenWidth;
    float screenHeight;
    float screenScale;
    /** The phone by default. */
    Idiom idiom;
    /** The store's catalogue file; empty (the default) sells storeProducts at test prices. */
    std::string storeCatalogue;
    /**
     * The products the store sells without a catalogue file: by default the game's three
     * product identifiers (two unlock premium features, one removes the adverts), which the
     * game sets.
     */
    std::vector<std::string> storeProducts;

    /** The defaults; the folders come from XDG_DATA_HOME, else HOME/.local/share. */
    Settings();
};
} // namespace host

#endif
