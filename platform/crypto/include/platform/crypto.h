/*
 * platform/crypto.h: digests on OpenSSL.
 *
 *   MD5               md5
 */
#ifndef PLATFORM_CRYPTO_H
#define PLATFORM_CRYPTO_H

#include <array>
#include <cstddef>
#include <cstdint>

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

}  // namespace platform

#endif
