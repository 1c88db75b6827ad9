/*
 * Checks AES-256 in CBC mode against published vectors and against its own inverse, with and
 * without PKCS #7 padding. Inputs are written as hex and turned into bytes, and the calls go
 * through one helper that supplies the fixed key. Encrypting or decrypting without padding is used
 * as a tool to build blocks with chosen endings and to look at the raw padding. Refused input has
 * to return false and also leave the output empty.
 */
#include <host/Crypto.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Reads two digits at a time, so "603d" gives 0x60 and 0x3d. A single digit left at the end is
// dropped, and std::stoi throws if a pair does not start with a hex digit.
Bytes fromHex(std::string const& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Fills a fixed-size array from hex. Fewer bytes than the array holds leave zeros at its end; more
// would write past it, since std::copy does not check. The key text has 64 digits for 32 bytes,
// the IV text 32 digits for 16.
template <class A>
A arrayOf(std::string const& hex)
{
    Bytes const bytes = fromHex(hex);
    A a{};
    std::copy(bytes.begin(), bytes.end(), a.begin());
    return a;
}

// NIST SP 800-38A, F.2.5 and F.2.6: CBC-AES256.
std::string const NIST_KEY = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
std::string const NIST_IV = "000102030405060708090a0b0c0d0e0f";
std::string const NIST_PLAIN = "6bc1bee22e409f96e93d7e117393172a"
                               "ae2d8a571e03ac9c9eb76fac45af8e51"
                               "30c81c46a35ce411e5fbc1191a0a52ef"
                               "f69f2445df4f9b17ad2b417be66c3710";
std::string const NIST_CIPHER = "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                                "9cfc4e967edb808d679f777bc6702c7d"
                                "39f23369a9d9bacfa530e26304231461"
                                "b2eb05e2c39be9fcda6c19078c6a9d1b";

// Has to stay below NIST_KEY: namespace-scope objects of one file are initialised in the order
// they are written, and this one reads that string.
host::Crypto::Aes256Key const KEY = arrayOf<host::Crypto::Aes256Key>(NIST_KEY);
host::Crypto::AesBlock const ZERO_IV{};

// Callers that leave out the IV get the same one for both directions, which is what lets one call
// undo another.
bool run(host::Crypto::Direction direction, host::Crypto::Padding padding, Bytes const& in, Bytes& out,
         host::Crypto::AesBlock const& iv = ZERO_IV)
{
    return host::Crypto::aes256Cbc(direction, KEY, iv, padding, in.data(), in.size(), out);
}

TEST(Crypto, Aes256CbcGivesTheNistVectorsBothWays)
{
    host::Crypto::AesBlock const iv = arrayOf<host::Crypto::AesBlock>(NIST_IV);
    Bytes out;
    ASSERT_TRUE(run(host::Crypto::ENCRYPT, host::Crypto::PADDING_NONE, fromHex(NIST_PLAIN), out, iv));
    EXPECT_EQ(out, fromHex(NIST_CIPHER));
    // Still holds the ciphertext from the call before, so this also shows that the output is
    // replaced, not appended to.
    ASSERT_TRUE(run(host::Crypto::DECRYPT, host::Crypto::PADDING_NONE, fromHex(NIST_CIPHER), out, iv));
    EXPECT_EQ(out, fromHex(NIST_PLAIN));
    // Each block depends on the one before: the first block alone gives the first block.
    ASSERT_TRUE(run(host::Crypto::ENCRYPT, host::Crypto::PADDING_NONE, fromHex(NIST_PLAIN.substr(0, 32)), out, iv));
    // 32 hex digits are 16 bytes, exactly one block.
    EXPECT_EQ(out, fromHex(NIST_CIPHER.substr(0, 32)));
}

TEST(Crypto, PaddingIsAddedAsPkcs7AndRemoved)
{
    // Goes from empty input past two block boundaries, covering sizes just below, at and just
    // above 16 and 32.
    for (size_t size = 0; size <= 33; ++size)
    {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        Bytes data(size);
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<uint8_t>(i * 7 + 1);
        Bytes cipher;
        ASSERT_TRUE(run(host::Crypto::ENCRYPT, host::Crypto::PADDING_PKCS7, data, cipher));
        // Padding adds at least one byte, so a full block grows by another: 15 bytes give 16, 16
        // give 32 and 33 give 48.
        ASSERT_EQ(cipher.size(), (size / 16 + 1) * 16);
        Bytes padded;
        ASSERT_TRUE(run(host::Crypto::DECRYPT, host::Crypto::PADDING_NONE, cipher, padded));
        // 33 bytes need 15 more, while 16 bytes get a whole block of 16. Decrypting without
        // padding keeps these bytes visible, and each must hold the pad length itself.
        size_t const pad = 16 - size % 16;
        EXPECT_EQ(Bytes(padded.begin(), padded.begin() + static_cast<long>(size)), data);
        EXPECT_EQ(Bytes(padded.begin() + static_cast<long>(size), padded.end()), Bytes(pad, static_cast<uint8_t>(pad)));
        Bytes plain;
        ASSERT_TRUE(run(host::Crypto::DECRYPT, host::Crypto::PADDING_PKCS7, cipher, plain));
        EXPECT_EQ(plain, data);
    }
}

TEST(Crypto, DecryptionRefusesPaddingThatIsWrongInAnyByte)
{
    // The last plaintext byte claims the pad length, and that many bytes must all carry it. The
    // cases break the range of 1 to 16 or one byte at the near end, middle or far end of the
    // claimed run.
    struct Case
    {
        char const* what;
        std::string lastBlock;
    } const cases[] = {
        {"a pad length of 0", "0102030405060708090a0b0c0d0e0f00"},
        {"a pad length of 17", "0102030405060708090a0b0c0d0e0f11"},
        {"a pad length of 255", "0102030405060708090a0b0c0d0e0fff"},
        {"2 claimed, one byte of 2", "0102030405060708090a0b0c0d0e0f02"},
        {"16 claimed, the first byte wrong", "00101010101010101010101010101010"},
        {"16 claimed, a middle byte wrong", "10101010101010100f10101010101010"},
        {"4 claimed, the farthest byte wrong", "01020304050607080910111205040404"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A good first block is followed by the bad one. Encrypting without padding keeps the
        // chosen ending as it is, so the padded decryption below meets exactly these bytes.
        Bytes const plain = fromHex("00112233445566778899aabbccddeeff" + c.lastBlock);
        Bytes cipher;
        ASSERT_TRUE(run(host::Crypto::ENCRYPT, host::Crypto::PADDING_NONE, plain, cipher));
        // Starts with three bytes in it, so an empty result proves that the failed call cleared
        // the output.
        Bytes out(3, 9);
        EXPECT_FALSE(run(host::Crypto::DECRYPT, host::Crypto::PADDING_PKCS7, cipher, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(Crypto, LengthsThatAreNoWholeBlocksAreRefused)
{
    // Padded encryption is not listed because it accepts any length. Padded decryption refuses
    // even 0 bytes, since padded data is at least one block long.
    struct Case
    {
        host::Crypto::Direction direction;
        host::Crypto::Padding padding;
        size_t size;
    } const cases[] = {
        {host::Crypto::DECRYPT, host::Crypto::PADDING_PKCS7, 0},
        {host::Crypto::DECRYPT, host::Crypto::PADDING_PKCS7, 15},
        {host::Crypto::DECRYPT, host::Crypto::PADDING_PKCS7, 17},
        {host::Crypto::DECRYPT, host::Crypto::PADDING_NONE, 31},
        {host::Crypto::ENCRYPT, host::Crypto::PADDING_NONE, 1},
        {host::Crypto::ENCRYPT, host::Crypto::PADDING_NONE, 47},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, direction " + std::to_string(c.direction) + ", padding " +
                     std::to_string(c.padding));
        Bytes out(3, 9);
        EXPECT_FALSE(run(c.direction, c.padding, Bytes(c.size, 0x10), out));
        EXPECT_TRUE(out.empty());
    }
    // Zero bytes are a whole number of blocks, so without padding this succeeds and gives nothing.
    Bytes out;
    EXPECT_TRUE(run(host::Crypto::ENCRYPT, host::Crypto::PADDING_NONE, Bytes(), out));
    EXPECT_TRUE(out.empty());
}
} // namespace
