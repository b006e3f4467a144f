/*
 * vq/zq_guid.h: record identifiers as GUID text.
 *
 *   Identifiers       createNewId, guidFromBytes, dataFromGuid
 *
 * GUID text is 36 characters: 32 lower-case hexadecimal digits in the groups 8-4-4-4-12
 * joined by "-"; its 16 bytes are the digit pairs in text order.
 */
#ifndef VQ_ZQ_GUID_H
#define VQ_ZQ_GUID_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vq/export.h"

namespace vq {

class VQ_API ZQGuid {
public:
    /* createNewId: a new random identifier (version 4 UUID from the platform random source). */
    static std::string createNewId();

    /* guidFromBytes: the text of 16 bytes; nothing for a null pointer or 16 zero bytes. */
    static std::optional<std::string> guidFromBytes(const uint8_t *bytes);

    /* dataFromGuid: the 16 bytes of the text; nothing unless the text holds exactly 32
     * hexadecimal digits (either case) besides its hyphens. */
    static std::optional<std::vector<uint8_t>> dataFromGuid(std::string_view text);
};

}  // namespace vq

#endif
