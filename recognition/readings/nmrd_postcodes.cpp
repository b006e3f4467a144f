/*
 * nmrd_postcodes.cpp: the addresses of a postcode from the name-reading library's postal file
 * "NMRDaddr_b.dic" and city name file "NMRDtoshi_mb.dic".
 *
 *   nmrd::seekPostalNode, nmrd::readPostcodeRecords, nmrd::buildAddressRecord,
 *   nmrd::lookupAddressesOfPostcode, nmrd::lookupFirstAddressOfPostcode
 *   Private: readText, copyCodes
 *
 * The postal file is a digit tree of three levels (ten 4-byte entries: the digit's value and
 * the 24-bit offset of the next node) over leaves of records: a 2-byte length R, the last four
 * digits, the city code and up to three code texts, each ended by a zero code; the next record
 * starts R + 2 bytes on. Every offset and length is checked against the node that holds it.
 */
#include <cstdlib>
#include <cstring>
#include <new>

#include "postal_dic_reader.h"
#include "nmrd_internal.h"

namespace nmrd {

namespace {

constexpr uint16_t kSlash = 0x815E;  // ／

// A code text from at, not past end, ending at a code whose first byte is 0 (the zero code,
// as the writers put it): its codes; at moves past the zero code. False when no text is left.
bool readText(const uint8_t *&at, const uint8_t *end, std::vector<uint16_t> *text) {
    if (end - at < 1) return false;
    while (end - at >= 2 && at[0] != 0) {
        text->push_back(static_cast<uint16_t>(at[0] << 8 | at[1]));
        at += 2;
    }
    at = end - at >= 2 ? at + 2 : end;
    return true;
}

// Codes into a zero-terminated field of room codes (the last for the terminator).
template <size_t N>
void copyCodes(uint16_t (&field)[N], const uint16_t *codes, size_t count) {
    const size_t n = count < N - 1 ? count : N - 1;
    if (n > 0) std::memcpy(field, codes, n * sizeof(uint16_t));
    field[n] = 0;
}

bool sevenDigits(const char *text) {
    if (text == nullptr) return false;
    for (int i = 0; i < 7; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return text[7] == 0;
}

}  // namespace

int seekPostalNode(FILE *postal, const char *digits, int levels, uint32_t *offset) {
    pdic::DicBlock node;
    uint32_t at = 0;
    for (int level = 0; level < levels; ++level) {
        const int status = node.read(postal, at);
        if (status != PDIC_OK) return status;
        if (node.length() < 41 || (level == 0 && node.data()[0] != 10)) return PDIC_ERR_READ;
        at = 0;
        for (int e = 0; e < 10; ++e) {
            const uint8_t *entry = node.data() + 1 + 4 * e;
            if (entry[0] == digits[level] - '0') {
                at = pdic::be24(entry + 1);
                break;
            }
        }
        if (at == 0) return PDIC_NONE;
    }
    *offset = at;
    return PDIC_OK;
}

int readPostcodeRecords(FILE *postal, const char *digits, std::vector<PostcodeRecord> *records) {
    records->clear();
    if (postal == nullptr || !sevenDigits(digits)) return PDIC_NONE;
    uint32_t offset = 0;
    if (const int status = seekPostalNode(postal, digits, 3, &offset); status != PDIC_OK) {
        return status;
    }
    pdic::DicBlock node;
    const int status = node.read(postal, offset);
    if (status != PDIC_OK) return status;
    if (node.length() < 2) return PDIC_ERR_READ;
    const uint32_t count = pdic::be16(node.data());
    const uint8_t *at = node.data() + 2;
    const uint8_t *end = node.data() + node.length();
    std::vector<PostcodeRecord> all;
    try {
        for (uint32_t i = 0; i < count; ++i) {
            if (end - at < 8) return PDIC_ERR_READ;
            const uint32_t length = pdic::be16(at);
            if (length < 6 || length > static_cast<uint32_t>(end - at - 2)) return PDIC_ERR_READ;
            const uint8_t *next = at + 2 + length;
            PostcodeRecord r{};
            std::memcpy(r.last4, at + 2, 4);
            r.last4[4] = 0;
            r.cityCode = static_cast<uint16_t>(pdic::be16(at + 6));
            const uint8_t *text = at + 8;
            if (text < next && readText(text, next, &r.text1) && !r.text1.empty() &&
                readText(text, next, &r.text2) && !r.text2.empty()) {
                readText(text, next, &r.text3);
            }
            all.push_back(std::move(r));
            at = next;
        }
        for (const PostcodeRecord &r : all) {
            if (std::memcmp(r.last4, digits + 3, 4) == 0) records->push_back(r);
        }
        if (records->empty()) {
            for (const PostcodeRecord &r : all) {
                if (std::memcmp(r.last4, "0000", 4) == 0) {
                    records->push_back(r);
                    break;
                }
            }
        }
        if (records->empty()) *records = std::move(all);
    } catch (const std::bad_alloc &) {
        records->clear();
        return PDIC_ERR_MEMORY;
    }
    return PDIC_OK;
}

void buildAddressRecord(const char *digits, const PostcodeRecord &record, FILE *cityNames,
                        PostcodeAddress *address) {
    std::memset(address, 0, sizeof *address);
    std::memcpy(address->postcode, digits, 7);
    const int p = record.cityCode / 1000;
    if (p >= 1 && p <= PDIC_PREFECTURES) {
        copyCodes(address->prefecture, prefectureNameTable[p - 1], PDIC_PREFECTURE_CODES);
        uint16_t *city = nullptr;
        int count = 0;
        if (getCityNameCodes(cityNames, record.cityCode, &city, &count) == PDIC_OK) {
            copyCodes(address->city, city, static_cast<size_t>(count));
        }
        std::free(city);
    }
    copyCodes(address->town, record.text1.data(), record.text1.size());
    std::vector<uint16_t> extra = record.text2;
    if (!record.text3.empty()) {
        extra.push_back(kSlash);
        extra.insert(extra.end(), record.text3.begin(), record.text3.end());
    }
    copyCodes(address->extra, extra.data(), extra.size());
}

int lookupAddressesOfPostcode(const char *postcode, PostcodeAddress *records, int capacity) {
    const NmrdState &s = state();
    if (s.open != 1) return NMRD_ERR_NOT_OPEN;
    if (records == nullptr || capacity < 1) return 0;
    std::vector<PostcodeRecord> found;
    const int status = readPostcodeRecords(s.postal, postcode, &found);
    if (status != PDIC_OK) return status < 0 ? status : 0;
    int n = 0;
    for (const PostcodeRecord &r : found) {
        if (n == capacity) break;
        buildAddressRecord(postcode, r, s.cityNames, &records[n++]);
    }
    return n;
}

int lookupFirstAddressOfPostcode(const char *postcode, PostcodeAddress *record) {
    const int n = lookupAddressesOfPostcode(postcode, record, 1);
    return n > 0 ? NMRD_OK : n;
}

}  // namespace nmrd
