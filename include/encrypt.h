#ifndef ENCRYPT_H
#define ENCRYPT_H

#include <string>
#include <vector>

/** The device's unique identifier as the platform gives it (40 characters on the desktop). */
std::string getUniqueID();

/**
 * AES-256 in CBC mode with PKCS#7 padding and a zero initialisation vector. The key's first 32
 * bytes are used, a shorter key padded with zero bytes. Returns 1 with out holding exactly the
 * ciphertext, or 0 on failure (out then holds data.size() + 16 zero bytes).
 */
int encrypt(std::vector<unsigned char> const& key, std::vector<unsigned char> const& data,
            std::vector<unsigned char>& out);

/**
 * The reverse of encrypt. Returns 0 (out then holds data.size() + 16 zero bytes) unless data is
 * a positive number of 16-byte blocks whose plaintext ends in correct padding: a wrong key or
 * damaged data fails, so what reaches the caller is what was encrypted.
 */
int decrypt(std::vector<unsigned char> const& key, std::vector<unsigned char> const& data,
            std::vector<unsigned char>& out);

#endif
