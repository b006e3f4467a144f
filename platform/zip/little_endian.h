/*
 * little_endian.h: the little-endian numbers of the zip format, read from bytes (private to the
 * zip layer).
 */
#ifndef PLATFORM_ZIP_LITTLE_ENDIAN_H
#define PLATFORM_ZIP_LITTLE_ENDIAN_H

#include <cstdint>

namespace platform::zip {

inline uint16_t le16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline uint64_t le64(const uint8_t *p) {
    return static_cast<uint64_t>(le32(p)) | static_cast<uint64_t>(le32(p + 4)) << 32;
}

}  // namespace platform::zip

#endif
