/*
 * address_split.cpp: an address split into prefecture, city and the rest.
 *
 *   VCgetAddress
 *
 * The prefecture is the first prefecture word of 6 or 8 bytes at the start of the address, the
 * city the shortest qualifying city word after it: one of that prefecture (any, without one)
 * and, when any city word there ends in "区", a ward.
 */
#include <cstring>

#include "zip_internal.h"

namespace {

constexpr uint8_t kWardLead = 0x8B, kWardTrail = 0xE6;  // 区

}  // namespace

int VCgetAddress(const char *address, char *labels) {
    using namespace wqzip;
    if (context().buffer == nullptr || address == nullptr || labels == nullptr) return 0;
    const size_t length = std::strlen(address);
    wqdic::WORD_MATCH matches[kMaxMatches];

    const Prefecture prefecture = findPrefecture(address, matches);
    const size_t p = prefecture.length;

    const auto *city = reinterpret_cast<const uint8_t *>(address + p);
    const int n = readWordMatchesZip(kCity, address + p, matches);
    // A match counts only when it lies inside the address; a ward is one ending in 区.
    const auto inside = [&](const wqdic::WORD_MATCH &m) {
        return m.len >= 2 && static_cast<size_t>(m.len) <= length - p;
    };
    const auto ward = [&](const wqdic::WORD_MATCH &m) {
        return city[m.len - 2] == kWardLead && city[m.len - 1] == kWardTrail;
    };
    bool wards = false;
    for (int i = 0; i < n && !wards; ++i) wards = inside(matches[i]) && ward(matches[i]);
    int count = 0;
    size_t shortest = 0;
    for (int i = 0; i < n; ++i) {
        const wqdic::WORD_MATCH &m = matches[i];
        if (!inside(m) || (wards && !ward(m))) continue;
        if (prefecture.found && m.parent != prefecture.number) continue;
        if (count == 0 || static_cast<size_t>(m.len) < shortest) {
            shortest = static_cast<size_t>(m.len);
        }
        ++count;
    }
    if (!prefecture.found && count == 0) return 0;
    const size_t end = count != 0 ? p + shortest : p;
    std::memset(labels, 'Q', p);
    std::memset(labels + p, 'R', end - p);
    std::memset(labels + end, 'S', length - end);
    return count;
}
