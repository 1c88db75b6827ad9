#ifndef HOST_CRYPTO_H
#define HOST_CRYPTO_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host
{
/** Digests, random bytes and AES, through OpenSSL's libcrypto. */
class Crypto
{
public:
    typedef std::array<uint8_t, 20> Sha1Digest;
    typedef std::array<uint8_t, 32> Aes256Key;
    typedef std::array<uint8_t, 16> AesBlock;

    enum Direction
    {
        ENCRYPT,
        DECRYPT,
    };

    enum Padding
    {
        /** Encryption adds 1 to 16 bytes of the pad length; decryption checks and removes every one. */
        PADDING_PKCS7,
        /** The data is a whole number of blocks, passed through as it is. */
        PADDING_NONE,
    };

    /** The SHA-1 digest of size bytes. @exception lang::Exception when libcrypto fails. */
    static Sha1Digest sha1(void const* data, size_t size);

    /** Fills the buffer from the system's random source. @exception lang::Exception on failure. */
    static void randomBytes(void* buffer, size_t size);

    /**
     * AES-256 in CBC mode over size bytes. Returns true with out holding exactly the result,
     * or false with out empty: when a decryption's data is not a positive number of blocks or
     * its padding is wrong in any byte (so a wrong key or damaged data is refused, not handed
     * on), when unpadded data is not a whole number of blocks, or when libcrypto fails.
     */
    static bool aes256Cbc(Direction direction, Aes256Key const& key, AesBlock const& iv, Padding padding,
                          void const* data, size_t size, std::vector<uint8_t>& out);
};
} // namespace host

#endif
