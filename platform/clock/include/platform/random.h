/*
 * platform/random.h: the one source of random bytes of the process.
 *
 *   Random bytes      randomBytes
 *   Replacing it      setRandomSource, resetRandomSource
 *
 * Identifiers and salts take their bytes from here; tests can make them predictable.
 */
#ifndef PLATFORM_RANDOM_H
#define PLATFORM_RANDOM_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/export.h"

namespace platform {

/* A replacement source: fills the buffer of the given length. */
using RandomSource = std::function<void(uint8_t *buffer, size_t length)>;

/*
 * randomBytes: fills buffer[0..length) with random bytes.
 *   (1) The default source is OpenSSL's cryptographic generator; if it fails, the call throws
 *       std::runtime_error (no weak bytes are ever handed out).
 *   (2) A null buffer or a length of 0 does nothing.
 */
VQ_PLATFORM_API void randomBytes(uint8_t *buffer, size_t length);

/*
 * setRandomSource: replaces the generator for every later call; an empty function restores it.
 */
VQ_PLATFORM_API void setRandomSource(RandomSource source);

/*
 * resetRandomSource: restores the cryptographic generator.
 */
VQ_PLATFORM_API void resetRandomSource();

}  // namespace platform

#endif
