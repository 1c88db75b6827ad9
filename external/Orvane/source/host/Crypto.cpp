/*
 * Wraps OpenSSL for SHA-1 digests, random bytes and AES-256 in CBC mode. Digest and random
 * failures raise an exception, whereas aes256Cbc answers false, since bad input or padding is an
 * ordinary outcome there. It checks the size first, then leaves the work to runCipher.
 */
#include <host/Crypto.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <climits>
#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace host
{
namespace
{
size_t const BLOCK = 16;
// EVP takes int lengths; larger data goes through in pieces of whole blocks.
size_t const PIECE = size_t(1) << 30;

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// The input must not lie inside out, because resizing out may move its storage.
bool runCipher(Crypto::Direction direction, Crypto::Aes256Key const& key, Crypto::AesBlock const& iv,
               Crypto::Padding padding, unsigned char const* in, size_t size, std::vector<uint8_t>& out)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(),
                                  direction == Crypto::ENCRYPT ? 1 : 0) != 1)
        return false;
    if (EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Crypto::PADDING_PKCS7 ? 1 : 0) != 1)
        return false;
    // Leaves room for a block of padding: 20 bytes encrypted with PKCS7 become 32, within the 36
    // reserved. The final resize cuts out to what was produced.
    out.resize(size + BLOCK);
    size_t produced = 0;
    for (size_t done = 0; done < size;)
    {
        size_t const piece = size - done < PIECE ? size - done : PIECE;
        int n = 0;
        if (EVP_CipherUpdate(ctx.get(), out.data() + produced, &n, in + done, static_cast<int>(piece)) != 1)
            return false;
        produced += static_cast<size_t>(n);
        done += piece;
    }
    // Empty input skips the loop but still comes here, where PKCS7 encryption writes one full
    // block of padding.
    int n = 0;
    // When decrypting, this is where the padding is checked, after earlier blocks have already
    // been written to out.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + produced, &n) != 1)
        return false;
    out.resize(produced + static_cast<size_t>(n));
    return true;
}
} // namespace

Crypto::Sha1Digest Crypto::sha1(void const* data, size_t size)
{
    Sha1Digest digest;
    unsigned int length = 0;
    if (!EVP_Digest(data, size, digest.data(), &length, EVP_sha1(), nullptr) || length != digest.size())
        lang::throwError(lang::Exception(lang::Format("SHA-1 digest of {0,d} bytes failed", static_cast<double>(size))));
    return digest;
}

void Crypto::randomBytes(void* buffer, size_t size)
{
    unsigned char* out = static_cast<unsigned char*>(buffer);
    while (size > 0)
    {
        // RAND_bytes takes an int length, so larger buffers are filled in several rounds.
        int const chunk = size > INT_MAX ? INT_MAX : static_cast<int>(size);
        if (RAND_bytes(out, chunk) != 1)
            lang::throwError(lang::Exception(lang::Format("No random bytes from the system")));
        out += chunk;
        size -= static_cast<size_t>(chunk);
    }
}

bool Crypto::aes256Cbc(Direction direction, Aes256Key const& key, AesBlock const& iv, Padding padding,
                       void const* data, size_t size, std::vector<uint8_t>& out)
{
    // Checked here rather than left to EVP, whose answer for empty input differs between versions.
    bool const wholeBlocks = size % BLOCK == 0;
    // PKCS7 always adds at least one byte, so its ciphertext is never empty. Without padding whole
    // blocks are needed but none at all is fine, and PKCS7 encryption takes any size.
    bool const acceptable = direction == DECRYPT && padding == PADDING_PKCS7 ? wholeBlocks && size > 0
                            : padding == PADDING_NONE                        ? wholeBlocks
                                                                             : true;
    if (acceptable && runCipher(direction, key, iv, padding, static_cast<unsigned char const*>(data), size, out))
        return true;
    // A refused padding leaves its reason queued for this thread; nobody reads it.
    ERR_clear_error();
    // Drops any partly decrypted data, so a caller gets a complete result or an empty one.
    out.clear();
    return false;
}
} // namespace host
