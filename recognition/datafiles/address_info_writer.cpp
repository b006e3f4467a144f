/*
 * address_info_writer.cpp: "jyuusho.dic", the address information library's dictionary.
 *
 *   writeAddressInfoDic
 */
#include "datafiles/address_info_writer.h"

#include <algorithm>

#include "platform/text.h"

namespace datafiles {

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits of v, low byte first. Higher bits are dropped without notice, so
// putCount checks the range before calling here.
void putLe16(Bytes *out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

void putLe32(Bytes *out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes already in the buffer, low byte first. The caller must have reserved them
// at that position, because the buffer is not grown and no bound is checked.
void patchLe32(Bytes *out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An empty string passes, which is how a record with no postcode gets through the check in
// writeAddressInfoDic. The code field is guarded by its exact length there.
bool allDigits(const std::string &s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/* A length byte and the Shift_JIS name. */
bool putName(Bytes *out, const std::string &utf8, std::string *error) {
    const auto sjis = platform::text::encode(utf8, platform::text::CodePage::ShiftJis);
    // An empty name is accepted even if encode returns nothing for it, and becomes a single zero
    // length byte. The limit of 255 is counted in Shift_JIS bytes, not characters, because the
    // length has to fit in one byte.
    if ((!sjis && !utf8.empty()) || (sjis && sjis->size() > 255)) {
        *error = "name not Shift_JIS or over 255 bytes: " + utf8;
        return false;
    }
    out->push_back(static_cast<uint8_t>(sjis ? sjis->size() : 0));
    if (sjis) out->insert(out->end(), sjis->begin(), sjis->end());
    return true;
}

bool putCount(Bytes *out, size_t n, std::string *error) {
    if (n > 0xFFFF) {
        *error = "a list of more than 65,535 entries";
        return false;
    }
    putLe16(out, static_cast<uint32_t>(n));
    return true;
}

/* A list of named records, each with a u32 offset placeholder when withOffset; the places of
 * the placeholders are appended to slots. */
template <typename Item, typename Name>
bool putList(Bytes *out, const std::vector<Item> &items, Name name, bool withOffset,
             std::vector<size_t> *slots, std::string *error) {
    if (!putCount(out, items.size(), error)) return false;
    for (const Item &item : items) {
        // The slot position is taken before the placeholder is written, so it points at the first
        // of its four bytes. Without offsets slots is never touched, which lets the town lists
        // pass a null pointer.
        if (withOffset) {
            slots->push_back(out->size());
            putLe32(out, 0);
        }
        if (!putName(out, name(item), error)) return false;
    }
    return true;
}

}  // namespace

// Writes the header, the prefecture list, then for each prefecture its city list followed by those
// cities' town lists, and last the code records. Each offset is counted from the start of the file
// and is patched in once the position of its list is known. On failure error is set and the partly
// built buffer is dropped.
std::optional<std::vector<uint8_t>> writeAddressInfoDic(
    const std::vector<AddressInfoPrefecture> &prefectures,
    const std::vector<AddressCodeRecord> &records, std::string *error) {
    // The 12-byte header keeps zero in its first four bytes. The record table's offset goes in at
    // 4 and the prefecture list's offset at 8, which is 12 because that list follows directly.
    Bytes out(12, 0);
    patchLe32(&out, 8, static_cast<uint32_t>(out.size()));
    std::vector<size_t> prefectureSlots;
    if (!putList(&out, prefectures, [](const AddressInfoPrefecture &p) { return p.name; }, true,
                 &prefectureSlots, error)) {
        return std::nullopt;
    }
    for (size_t p = 0; p < prefectures.size(); ++p) {
        patchLe32(&out, prefectureSlots[p], static_cast<uint32_t>(out.size()));
        std::vector<size_t> citySlots;
        const auto &cities = prefectures[p].cities;
        if (!putList(&out, cities, [](const AddressInfoCity &c) { return c.name; }, true,
                     &citySlots, error)) {
            return std::nullopt;
        }
        for (size_t c = 0; c < cities.size(); ++c) {
            patchLe32(&out, citySlots[c], static_cast<uint32_t>(out.size()));
            if (!putList(&out, cities[c].towns, [](const std::string &t) { return t; }, false,
                         nullptr, error)) {
                return std::nullopt;
            }
        }
    }
    std::vector<AddressCodeRecord> sorted = records;
    // Records go out in ascending code order, and records sharing a code keep the order they had
    // in the input.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AddressCodeRecord &a, const AddressCodeRecord &b) {
                         return a.code < b.code;
                     });
    patchLe32(&out, 4, static_cast<uint32_t>(out.size()));
    putLe32(&out, static_cast<uint32_t>(sorted.size()));
    for (const AddressCodeRecord &r : sorted) {
        if (r.code.size() != 9 || !allDigits(r.code) || r.postcode.size() > 7 ||
            !allDigits(r.postcode)) {
            *error = "bad address code record " + r.code + " " + r.postcode;
            return std::nullopt;
        }
        const std::string digits = r.code + r.postcode;
        uint8_t packed[8] = {};
        for (size_t i = 0; i < digits.size(); ++i) {
            // Each digit is stored as its value plus 2, so 2 to 11 fits a half byte and an unused
            // half byte, left at zero, can't be mistaken for the digit 0. Code 012345678 with no
            // postcode packs to 23 45 67 89 A0 00 00 00.
            const auto v = static_cast<uint8_t>(digits[i] - '0' + 2);
            packed[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? v << 4 : v);
        }
        out.insert(out.end(), packed, packed + 8);
    }
    return out;
}

}  // namespace datafiles
