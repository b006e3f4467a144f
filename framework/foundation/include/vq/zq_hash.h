/*
 * vq/zq_hash.h: digests of texts.
 *
 *   Digests           md5
 */
#ifndef VQ_ZQ_HASH_H
#define VQ_ZQ_HASH_H

#include <string>
#include <string_view>

#include "vq/export.h"

namespace vq {

class VQ_API ZQHash {
public:
    /* md5: the MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal digits. */
    static std::string md5(std::string_view text);
};

}  // namespace vq

#endif
