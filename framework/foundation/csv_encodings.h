/*
 * csv_encodings.h: decoding in the encodings of ZQCSV (private to the foundation).
 */
#ifndef VQ_CSV_ENCODINGS_H
#define VQ_CSV_ENCODINGS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "vq/zq_csv.h"

namespace vq::csv {

// The bytes as UTF-8 text in the encoding; nothing when they are not valid in it.
std::optional<std::string> decodeAs(const uint8_t *bytes, size_t length, ZQCSV::Encoding encoding);

}  // namespace vq::csv

#endif
