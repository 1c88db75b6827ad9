/*
 * Turns the device's unique identifier into printable text by taking its SHA-1 digest and encoding
 * that with a private 64-character alphabet.
 */
#include "DeviceIDImpl_iOS.h"
#include <pf/DeviceID.h>
#include <host/Crypto.h>
#include <host/Platform.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace pf
{
// Six-bit values reach only the first 64 entries; reordering them would change every hash.
char const base64Codes[67] = "QZ0aRb1ScT2dUe3fVg4hWi5jXk6lYm7nAo8pBq9rCsDtEuFvGwHxIyJzKLMNOP-_.~";

std::string DeviceIDImpl::getDeviceIDHash()
{
    return digest(host::Platform::current().device().uniqueIdentifier());
}

std::string DeviceIDImpl::digest(std::string const& identifier)
{
    host::Crypto::Sha1Digest const sha = host::Crypto::sha1(identifier.data(), identifier.size());
    // Rounded up from the identifier's length, but never shorter than the digest itself.
    size_t const bytes = (std::max(identifier.size(), sha.size()) + 2) / 3 * 3;
    // Bytes after the 20 of the digest stay zero: a 36-character identifier gives 36 bytes and 48
    // characters, a 10-character one 21 bytes and 28.
    std::vector<unsigned char> buffer(bytes, 0);
    std::memcpy(buffer.data(), sha.data(), sha.size());
    std::string text;
    text.reserve(bytes / 3 * 4);
    for (size_t i = 0; i < bytes; i += 3)
    {
        // Three bytes become four six-bit indexes; the size is a multiple of three, so these reads
        // stay in bounds.
        unsigned const b0 = buffer[i], b1 = buffer[i + 1], b2 = buffer[i + 2];
        text += base64Codes[b0 >> 2];
        text += base64Codes[((b0 & 0x03) << 4) | (b1 >> 4)];
        text += base64Codes[((b1 & 0x0f) << 2) | (b2 >> 6)];
        text += base64Codes[b2 & 0x3f];
    }
    return text;
}
} // namespace pf
