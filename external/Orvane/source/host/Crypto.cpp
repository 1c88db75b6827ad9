#include <host/Crypto.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <climits>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace host
{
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
        int const chunk = size > INT_MAX ? INT_MAX : static_cast<int>(size);
        if (RAND_bytes(out, chunk) != 1)
            lang::throwError(lang::Exception(lang::Format("No random bytes from the system")));
        out += chunk;
        size -= static_cast<size_t>(chunk);
    }
}
} // namespace host
