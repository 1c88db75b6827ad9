/*
 * Encrypts and decrypts byte buffers with AES-256 in CBC mode through one shared helper, and reads
 * the device identifier from the platform. Both directions must prepare key and IV alike to read
 * each other's output.
 */
#include <encrypt.h>
#include <host/Crypto.h>
#include <host/Platform.h>
#include <algorithm>

namespace
{
int cipher(host::Crypto::Direction direction, std::vector<unsigned char> const& key,
           std::vector<unsigned char> const& data, std::vector<unsigned char>& out)
{
    host::Crypto::Aes256Key fullKey{};
    // A shorter key is filled up with zero bytes, and bytes past the 32nd are ignored.
    std::copy_n(key.begin(), std::min(key.size(), fullKey.size()), fullKey.begin());
    host::Crypto::AesBlock const zeroIv{};
    bool const done = host::Crypto::aes256Cbc(direction, fullKey, zeroIv, host::Crypto::PADDING_PKCS7, data.data(),
                                              data.size(), out);
    if (done)
        return 1;
    // Failure replaces any partial output with zeros: 20 input bytes give 36.
    out.assign(data.size() + 16, 0);
    return 0;
}
} // namespace

std::string getUniqueID()
{
    return host::Platform::current().device().uniqueIdentifier();
}

int encrypt(std::vector<unsigned char> const& key, std::vector<unsigned char> const& data,
            std::vector<unsigned char>& out)
{
    return cipher(host::Crypto::ENCRYPT, key, data, out);
}

int decrypt(std::vector<unsigned char> const& key, std::vector<unsigned char> const& data,
            std::vector<unsigned char>& out)
{
    return cipher(host::Crypto::DECRYPT, key, data, out);
}
