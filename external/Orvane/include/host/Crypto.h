#ifndef HOST_CRYPTO_H
#define HOST_CRYPTO_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace host
{
/** Digests and random bytes, through OpenSSL's libcrypto. */
class Crypto
{
public:
    typedef std::array<uint8_t, 20> Sha1Digest;

    /** The SHA-1 digest of size bytes. @exception lang::Exception when libcrypto fails. */
    static Sha1Digest sha1(void const* data, size_t size);

    /** Fills the buffer from the system's random source. @exception lang::Exception on failure. */
    static void randomBytes(void* buffer, size_t size);
};
} // namespace host

#endif
