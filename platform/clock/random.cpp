/*
 * random.cpp: the replaceable source of random bytes.
 *
 *   Random bytes      randomBytes
 *   Replacing it      setRandomSource, resetRandomSource
 */
#include "platform/random.h"

#include <openssl/rand.h>

#include <climits>
#include <stdexcept>
#include <utility>

#include "platform/guarded.h"

namespace platform {
namespace {

Guarded<RandomSource> &randomReplacement() {
    static Guarded<RandomSource> source;
    return source;
}

// OpenSSL takes an int length: fill in chunks.
void cryptographicBytes(uint8_t *buffer, size_t length) {
    while (length > 0) {
        int chunk = length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
        if (RAND_bytes(buffer, chunk) != 1) {
            throw std::runtime_error("the random generator failed");
        }
        buffer += chunk;
        length -= static_cast<size_t>(chunk);
    }
}

}  // namespace

void randomBytes(uint8_t *buffer, size_t length) {
    if (buffer == nullptr || length == 0) return;
    RandomSource source = randomReplacement().get();
    if (source) {
        source(buffer, length);
    } else {
        cryptographicBytes(buffer, length);
    }
}

void setRandomSource(RandomSource source) {
    randomReplacement().set(std::move(source));
}

void resetRandomSource() {
    setRandomSource({});
}

}  // namespace platform
