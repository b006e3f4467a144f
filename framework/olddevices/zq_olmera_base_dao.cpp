/*
 * zq_olmera_base_dao.cpp: device text, integers and dates of the first generation's files.
 *
 *   Device text       ZQOlmeraBaseDao::stringFromBytes, dataFromString
 *   Symbol swap       ZQOlmeraBaseDao::fromShiftJIS, toShiftJIS
 *   Numbers, dates    ZQOlmeraBaseDao::integerFromBytes, stringByYear
 *   Group slots       readGroupSlots
 */
#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "group_slots.h"
#include "platform/text.h"
#include "vq/zq_date.h"
#include "vq/zq_olmera_card_files.h"

namespace vq {
namespace {

// The five symbols: their second byte after 0x81 on the device, after 0x87 in code page 932.
constexpr uint8_t kDeviceLead = 0x81;
constexpr uint8_t kCodePageLead = 0x87;
// The two tables pair up by index: device bytes 0x81 0xD2 and code page bytes 0x87 0x8A stand for
// one symbol, both at index 2. A new symbol needs an entry at the same place in each.
constexpr uint8_t kDeviceTrail[5] = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4};
constexpr uint8_t kCodePageTrail[5] = {0x83, 0x84, 0x8A, 0x8B, 0x8C};

int swapIndex(const uint8_t (&trails)[5], uint8_t trail) {
    const auto found = std::find(std::begin(trails), std::end(trails), trail);
    return found == std::end(trails) ? -1 : int(found - std::begin(trails));
}

}  // namespace

// Positions outside the span, before or after it, read as zeros, so a truncated file gives a
// shorter text instead of an error. The text ends at the first zero byte, and a negative length
// counts as 0.
std::optional<std::string> ZQOlmeraBaseDao::stringFromBytes(std::span<const uint8_t> bytes,
                                                            int64_t offset, int64_t length) {
    if (length < 0) length = 0;
    // The field and two zero bytes, so the swap and the decoder always meet an end.
    std::vector<uint8_t> field(size_t(length) + 2, 0);
    for (int64_t i = 0; i < length; ++i) {
        const int64_t at = offset + i;
        if (at >= 0 && uint64_t(at) < bytes.size()) field[size_t(i)] = bytes[size_t(at)];
    }
    // The swap has to precede decoding, which expects code page bytes. It works in place and
    // writes no zero byte, so it cannot move the end searched for next.
    toShiftJIS(field, int64_t(field.size()));
    const size_t end = size_t(std::find(field.begin(), field.end(), 0) - field.begin());
    return platform::text::decode(field.data(), end, platform::text::CodePage::ShiftJis);
}

// Reads little-endian by starting at the highest byte: 0x34 0x12 with length 2 gives 0x12, then
// 0x1234. A length above 8 uses the lowest eight bytes, and 0 or less gives 0. Four bytes cannot
// come out negative; eight do when the top bit is set.
int64_t ZQOlmeraBaseDao::integerFromBytes(std::span<const uint8_t> bytes, int64_t offset,
                                          int64_t length) {
    uint64_t value = 0;
    for (int64_t i = std::min<int64_t>(length, 8) - 1; i >= 0; --i) {
        const int64_t at = offset + i;
        const uint8_t byte = at >= 0 && uint64_t(at) < bytes.size() ? bytes[size_t(at)] : 0;
        value = value << 8 | byte;
    }
    return int64_t(value);
}

// Absent text, or text that cannot be encoded, gives only the zero padding. The length is a
// minimum: a longer encoding is returned whole, not cut.
std::vector<uint8_t> ZQOlmeraBaseDao::dataFromString(const std::optional<std::string> &text,
                                                     int64_t length) {
    std::vector<uint8_t> data;
    if (text) {
        if (auto encoded = platform::text::encode(*text, platform::text::CodePage::ShiftJis)) {
            data = std::move(*encoded);
        }
    }
    fromShiftJIS(data, int64_t(data.size()));
    if (int64_t(data.size()) < length) data.resize(size_t(length), 0);
    return data;
}

// Bytes are taken in pairs from index 0, so an odd last byte stays as it is. Unlike toShiftJIS,
// this does not stop at a zero pair.
void ZQOlmeraBaseDao::fromShiftJIS(std::span<uint8_t> bytes, int64_t length) {
    const size_t end = std::min<size_t>(bytes.size(), size_t(std::max<int64_t>(length, 0)));
    for (size_t i = 0; i + 1 < end; i += 2) {
        if (bytes[i] != kCodePageLead) continue;
        const int symbol = swapIndex(kCodePageTrail, bytes[i + 1]);
        if (symbol < 0) continue;
        bytes[i] = kDeviceLead;
        bytes[i + 1] = kDeviceTrail[symbol];
    }
}

void ZQOlmeraBaseDao::toShiftJIS(std::span<uint8_t> bytes, int64_t length) {
    const size_t end = std::min<size_t>(bytes.size(), size_t(std::max<int64_t>(length, 0)));
    for (size_t i = 0; i + 1 < end; i += 2) {
        // A zero pair ends the text; what follows it in the field is left untouched.
        if (bytes[i] == 0 && bytes[i + 1] == 0) break;
        if (bytes[i] != kDeviceLead) continue;
        const int symbol = swapIndex(kDeviceTrail, bytes[i + 1]);
        if (symbol < 0) continue;
        bytes[i] = kCodePageLead;
        bytes[i + 1] = kCodePageTrail[symbol];
    }
}

// The year counts from 1900 and the month from 1: 111, 3, 5, 9, 7, 2 becomes 2011/03/05 09:07:02.
// Six numbers of at most 20 characters, five separators and the final zero need 126 bytes, which
// fits the buffer.
std::optional<std::string> ZQOlmeraBaseDao::stringByYear(int64_t year, int64_t month, int64_t day,
                                                         int64_t hour, int64_t minute,
                                                         int64_t second) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "%04" PRId64 "/%02" PRId64 "/%02" PRId64 " %02" PRId64 ":%02" PRId64
                  ":%02" PRId64,
                  year + 1900, month, day, hour, minute, second);
    return ZQDate::changeFormat(text, "yyyy/MM/dd HH:mm:ss");
}

std::vector<ZQGroupMasterData> readGroupSlots(std::span<const uint8_t> bytes, int64_t offset,
                                              std::optional<int64_t> kind) {
    std::vector<ZQGroupMasterData> groups;
    for (int64_t slot = 0; slot < kGroupSlotCount; ++slot) {
        std::optional<std::string> name = ZQOlmeraBaseDao::stringFromBytes(
            bytes, offset + slot * kGroupSlotLength, kGroupNameLength);
        // The first empty or undecodable name ends the list, so slots behind a gap are not read.
        if (!name || name->empty()) break;
        ZQGroupMasterData group;
        if (kind) group.setGroupKind(*kind);
        group.setGroupName(std::move(name));
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace vq
