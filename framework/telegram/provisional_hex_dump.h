/*
 * provisional_hex_dump.h: the log's hex dump of bytes, until the framework's Japanese text
 * layer (ZQString::dump) lands; then telegram_log_dump.cpp calls that and this file goes.
 *
 *   Hex dump          provisionalHexDump
 */
#ifndef VQ_PROVISIONAL_HEX_DUMP_H
#define VQ_PROVISIONAL_HEX_DUMP_H

#include <cstdint>
#include <span>
#include <string>

namespace vq {

/*
 * provisionalHexDump: "\n\t--- dump ---\n\t", then at most limit bytes 16 a row as "%02X"
 * with a blank after each (" | " and the row's characters, 0x20 to 0x7E as they are and "."
 * for others, after the 16th), a last partial row padded to the bar, "\t...\n" when the limit
 * (0 or more) left bytes out, and "--- dump ---". A negative limit dumps no byte.
 */
std::string provisionalHexDump(std::span<const uint8_t> bytes, int64_t limit);

}  // namespace vq

#endif
