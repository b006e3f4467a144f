/*
 * platform/crypto.h: digests on OpenSSL.
 *
 *   MD5               md5
 *   SHA-256           Sha256Digest, Sha256 (in parts), sha256, hexText
 */
#ifndef PLATFORM_CRYPTO_H
#define PLATFORM_CRYPTO_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/export.h"

namespace platform {

/* An MD5 digest: 16 bytes. */
using Md5Digest = std::array<uint8_t, 16>;

/*
 * md5: the MD5 digest (RFC 1321) of bytes[0..length).
 *   (1) A null pointer with length 0 is the empty input.
 *   (2) Throws std::runtime_error when OpenSSL cannot compute it (no provider, no memory).
 */
VQ_PLATFORM_API Md5Digest md5(const void *bytes, size_t length);

/* A SHA-256 digest: 32 bytes. */
using Sha256Digest = std::array<uint8_t, 32>;

/*
 * Sha256: a SHA-256 digest (FIPS 180-4) taken over bytes given in parts (a file read in
 * blocks).
 *   (1) Throws std::runtime_error when OpenSSL cannot compute it (no provider, no memory).
 */
class VQ_PLATFORM_API Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;
    /* update: the next length bytes (a null pointer only with length 0). */
    void update(const void *bytes, size_t length);
    /* finish: the digest of everything given; the object takes no more bytes after it. */
    Sha256Digest finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

/* sha256: the SHA-256 digest of bytes[0..length). */
VQ_PLATFORM_API Sha256Digest sha256(const void *bytes, size_t length);

/* hexText: the bytes as lower-case hexadecimal, two digits a byte. */
VQ_PLATFORM_API std::string hexText(const uint8_t *bytes, size_t length);

}  // namespace platform

#endif
