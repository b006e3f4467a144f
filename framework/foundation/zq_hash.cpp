/*
 * zq_hash.cpp: digests of texts.
 *
 *   Digests           md5
 */
#include "hex_text.h"
#include "platform/crypto.h"
#include "vq/zq_hash.h"

namespace vq {

std::string ZQHash::md5(std::string_view text) {
    platform::Md5Digest digest = platform::md5(text.data(), text.size());
    std::string hex;
    hex.reserve(32);
    for (uint8_t byte : digest) appendHex(hex, byte);
    return hex;
}

}  // namespace vq
