/*
 * Encrypts and decrypts byte vectors and checks the cipher text against a run of the openssl
 * program, which has to be on the search path. The fixed key and the computed sample data keep
 * each run the same. Plain and cipher text pass between the test and that program as files in a
 * temporary directory owned by the calling test. The last test installs a host platform and
 * compares getUniqueID with its device.
 */
#include <encrypt.h>
#include <host/Platform.h>
#include <host/VirtualClock.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
using Bytes = std::vector<unsigned char>;

Bytes bytesOf(std::string const& text)
{
    return Bytes(text.begin(), text.end());
}

// Writes the high half of each byte first, so 0xa5 gives "a5". With unsigned bytes both indexes
// stay within 0 to 15.
std::string hexOf(Bytes const& bytes)
{
    static char const digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes)
    {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

/**
 * What the openssl command line makes of the data with the key, in AES-256-CBC with a zero
 * initialisation vector: an implementation of its own, so the comparison is not circular. It
 * pads a key shorter than 32 bytes with zero bytes itself.
 */
Bytes opensslEncrypt(testsupport::TempDir const& dir, Bytes const& key, Bytes const& data)
{
    dir.write("plain", std::string(data.begin(), data.end()));
    std::string const hexKey = hexOf(key);
    std::string const in = dir.file("plain"), out = dir.file("cipher");
    char const* argv[] = {"openssl", "enc", "-aes-256-cbc", "-nosalt", "-K", hexKey.c_str(), "-iv",
                          "00000000000000000000000000000000", "-in", in.c_str(), "-out", out.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // It remarks on a short key on standard error.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int const spawned = posix_spawnp(&pid, "openssl", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "the openssl command line is not installed";
    int status = 0;
    // The order matters: without a child there is no pid to wait for, and the exit code has a
    // meaning only after WIFEXITED. The wait also makes sure that the cipher file is complete
    // before it is read.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        ADD_FAILURE() << "openssl enc failed";
        return Bytes();
    }
    return bytesOf(dir.read("cipher"));
}

// The bytes run 0xa5, 0xba, 0x9b and so on. As 31 is odd, a value comes back only after 256 bytes,
// so swapped or repeated blocks would show.
Bytes sample(size_t size)
{
    Bytes data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>(0xa5 ^ (i * 31));
    return data;
}

Bytes const KEY = bytesOf("0123456789abcdefghijABCDEFGHIJ+-");

TEST(Encrypt, EveryShortLengthMatchesTheOpensslCommandLineAndDecryptsBack)
{
    testsupport::TempDir dir;
    for (size_t size = 0; size <= 16; ++size)
    {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        Bytes const data = sample(size);
        Bytes cipher;
        ASSERT_EQ(encrypt(KEY, data, cipher), 1);
        // Padding adds 1 to 16 bytes: 15 bytes of data fill one block, while 16 bytes need a
        // second block that is padding alone.
        EXPECT_EQ(cipher.size(), size < 16 ? 16u : 32u);
        EXPECT_EQ(cipher, opensslEncrypt(dir, KEY, data));
        Bytes plain;
        ASSERT_EQ(decrypt(KEY, cipher, plain), 1);
        EXPECT_EQ(plain, data);
    }
}

TEST(Encrypt, LongDataRoundTrips)
{
    testsupport::TempDir dir;
    for (size_t size : {17u, 255u, 256u, 65537u})
    {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        Bytes const data = sample(size);
        Bytes cipher, plain;
        ASSERT_EQ(encrypt(KEY, data, cipher), 1);
        EXPECT_EQ(cipher, opensslEncrypt(dir, KEY, data));
        ASSERT_EQ(decrypt(KEY, cipher, plain), 1);
        EXPECT_EQ(plain, data);
    }
}

TEST(Encrypt, AKeyIsPaddedWithZerosOrCutTo32Bytes)
{
    testsupport::TempDir dir;
    Bytes const data = bytesOf("highscores = { 1, 2, 3 }\n");
    Bytes const twenty(KEY.begin(), KEY.begin() + 20);
    Bytes padded = twenty;
    padded.resize(32, 0);
    Bytes const longer = bytesOf(std::string(KEY.begin(), KEY.end()) + "these bytes are never used");

    Bytes fromShort, fromPadded, fromLong, fromKey;
    ASSERT_EQ(encrypt(twenty, data, fromShort), 1);
    ASSERT_EQ(encrypt(padded, data, fromPadded), 1);
    ASSERT_EQ(encrypt(longer, data, fromLong), 1);
    ASSERT_EQ(encrypt(KEY, data, fromKey), 1);
    EXPECT_EQ(fromShort, fromPadded);
    EXPECT_EQ(fromShort, opensslEncrypt(dir, twenty, data));
    EXPECT_EQ(fromLong, fromKey);
    // Shows that key bytes 20 to 31 do count, so the equalities above are not met by ignoring
    // them.
    EXPECT_NE(fromShort, fromKey);

    Bytes plain;
    ASSERT_EQ(decrypt(padded, fromShort, plain), 1);
    EXPECT_EQ(plain, data);
}

TEST(Encrypt, DecryptionFailsForDamagedDataOrAnotherKey)
{
    Bytes cipher;
    ASSERT_EQ(encrypt(KEY, bytesOf("settings = { audioEnabled = true }\n"), cipher), 1);
    Bytes otherKey = KEY;
    otherKey[5] ^= 1;
    Bytes flippedLast = cipher;
    // One changed bit garbles the whole last block on decryption, so its padding no longer checks
    // out. The fixed key and text make that outcome repeatable.
    flippedLast.back() ^= 0x40;
    Bytes oneMore = cipher;
    oneMore.push_back(0);
    struct Case
    {
        char const* what;
        Bytes key;
        Bytes data;
    } const cases[] = {
        {"no data", KEY, Bytes()},
        {"a length that is no multiple of 16", KEY, Bytes(cipher.begin(), cipher.end() - 1)},
        {"one byte more", KEY, oneMore},
        {"another key", otherKey, cipher},
        {"a damaged last block", KEY, flippedLast},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes out(2, 7);
        EXPECT_EQ(decrypt(c.key, c.data, out), 0);
        // On failure the output is still resized and zeroed, replacing the two sevens. The 35
        // bytes of text encrypt to 48, so the case that is one byte short expects 47 + 16 = 63
        // zeros.
        EXPECT_EQ(out, Bytes(c.data.size() + 16, 0));
    }
}

TEST(Encrypt, TheUniqueIdIsTheDevicesIdentifier)
{
    testsupport::TempDir dir;
    host::Settings settings;
    settings.stateFolder = dir.file("state");
    settings.documentsFolder = dir.file("Documents");
    lang::Ptr<host::VirtualClock> clock = new host::VirtualClock(0);
    lang::Ptr<host::Platform> platform = new host::Platform(settings, clock);
    host::Platform::install(platform);
    std::string const id = getUniqueID();
    EXPECT_EQ(id, platform->device().uniqueIdentifier());
    EXPECT_EQ(id.size(), 40u);
    EXPECT_EQ(getUniqueID(), id);
    // Takes the platform out again, so that later tests in the same process do not find it
    // installed.
    host::Platform::install(nullptr);
}
} // namespace
