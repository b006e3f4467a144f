/*
 * address_info.cpp: the address information library: its two exports, and the reader of the
 * address dictionary "jyuusho.dic".
 *
 *   VKT_init_address_info, VKT_post_address_info; buildAddressInfoPath, openAddressInfoDic,
 *   closeAddressInfoDic, seekPrefectureList, getAddressNames, getPostcodesOfAddressCode,
 *   unpackAddressRecord, unpackAddressRecordValueFirst, toFullWidthDigits
 */
#include "address_info.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "wq_address.h"

extern "C" int VKT_init_address_info(void) {
    return 1;
}

extern "C" int VKT_post_address_info(void) {
    return 1;
}

namespace wqaddress {

namespace {

constexpr long kCodeIndexOffsetAt = 4;
constexpr long kPrefectureListOffsetAt = 8;

/* The names last read, and where the cached town's record ends. A level is valid only while
 * the levels above it are: reading a new prefecture forgets the city and the town. */
struct Cache {
    int prefecture = -1;
    char prefectureName[kAddressNameBytes] = {};
    int prefectureLength = 0;
    long cityList = 0;
    int city = -1;
    char cityName[kAddressNameBytes] = {};
    int cityLength = 0;
    long townList = 0;
    int town = -1;
    int townCount = 0;  /* of the cached city's town list, known once a town was read */
    long behindTown = 0;
};

struct State {
    char path[kAddressInfoPathBytes] = {};
    FILE *file = nullptr;
    long size = 0; /* of the open file, measured once at the open */
    Cache cache;
    AddressInfoCounters counters;
};

State &state() {
    static State s;
    return s;
}

bool seekTo(long offset) {
    State &s = state();
    if (s.file == nullptr || offset < 0) return false;
    ++s.counters.seeks;
    return std::fseek(s.file, offset, SEEK_SET) == 0;
}

bool readBytes(void *out, size_t n) {
    return std::fread(out, 1, n, state().file) == n;
}

bool readU16(uint16_t *v) {
    uint8_t b[2];
    if (!readBytes(b, 2)) return false;
    *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool readU32(uint32_t *v) {
    uint8_t b[4];
    if (!readBytes(b, 4)) return false;
    *v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

bool readU32At(long offset, uint32_t *v) {
    return seekTo(offset) && readU32(v);
}

/* One record of a list at the file's position: an offset (when withOffset), a length byte
 * and the name. With a null name the record is only passed. */
bool readNameRecord(bool withOffset, uint32_t *offset, char *name, int *length) {
    ++state().counters.nameRecords;
    uint32_t o = 0;
    if (withOffset && !readU32(&o)) return false;
    uint8_t n = 0;
    if (!readBytes(&n, 1)) return false;
    if (name == nullptr) {
        /* Passed: the next read tells whether the bytes were there. */
        return std::fseek(state().file, n, SEEK_CUR) == 0;
    }
    if (!readBytes(name, n)) return false;
    name[n] = '\0';
    if (length != nullptr) *length = n;
    if (offset != nullptr) *offset = o;
    return true;
}

/* Positions the file at entry number of the list at listOffset (its count first), or fails
 * when number is at or beyond the count; the count into *count. */
bool seekListEntry(long listOffset, int number, bool withOffset, int *count) {
    uint16_t n = 0;
    if (!seekTo(listOffset) || !readU16(&n) || number >= n) return false;
    if (count != nullptr) *count = n;
    for (int i = 0; i < number; ++i) {
        if (!readNameRecord(withOffset, nullptr, nullptr, nullptr)) return false;
    }
    return true;
}

/* The number of the two or more digits at text, less 1. */
int numberLessOne(const char *text, int digits) {
    int v = 0;
    for (int i = 0; i < digits; ++i) v = v * 10 + (text[i] - '0');
    return v - 1;
}

bool isNineDigits(const char *code) {
    if (code == nullptr) return false;
    for (int i = 0; i < 9; ++i) {
        if (code[i] < '0' || code[i] > '9') return false;
    }
    return code[9] == '\0';
}

/* The names of code: the prefecture and the city land in the cache, the town in town. */
bool lookUpNames(const char *code, char *town, int *townLength) {
    State &s = state();
    Cache &c = s.cache;
    if (s.file == nullptr || !isNineDigits(code)) return false;
    const int p = numberLessOne(code, 2);
    const int ci = numberLessOne(code + 2, 3);
    const int t = numberLessOne(code + 5, 4);
    if (p < 0 || ci < 0 || t < 0) return false;

    if (p != c.prefecture) {
        uint32_t list = 0, cities = 0;
        int length = 0;
        char name[kAddressNameBytes];
        if (!readU32At(kPrefectureListOffsetAt, &list) ||
            !seekListEntry(static_cast<long>(list), p, true, nullptr) ||
            !readNameRecord(true, &cities, name, &length)) {
            return false;
        }
        c = Cache{};
        c.prefecture = p;
        std::memcpy(c.prefectureName, name, sizeof name);
        c.prefectureLength = length;
        c.cityList = static_cast<long>(cities);
    }
    if (ci != c.city) {
        uint32_t towns = 0;
        int length = 0;
        char name[kAddressNameBytes];
        if (!seekListEntry(c.cityList, ci, true, nullptr) ||
            !readNameRecord(true, &towns, name, &length)) {
            return false;
        }
        c.city = ci;
        std::memcpy(c.cityName, name, sizeof name);
        c.cityLength = length;
        c.townList = static_cast<long>(towns);
        c.town = -1;
    }
    if (c.town >= 0 && t > c.town) {
        /* A later town of the cached city: on from behind the cached one. */
        if (t >= c.townCount || !seekTo(c.behindTown)) return false;
        for (int i = c.town + 1; i < t; ++i) {
            if (!readNameRecord(false, nullptr, nullptr, nullptr)) return false;
        }
    } else if (!seekListEntry(c.townList, t, false, &c.townCount)) {
        return false;
    }
    if (!readNameRecord(false, nullptr, town, townLength)) return false;
    const long behind = std::ftell(s.file);
    if (behind < 0) return false;
    c.town = t;
    c.behindTown = behind;
    return true;
}

}  // namespace

int buildAddressInfoPath(const char *folder, char *path) {
    if (folder == nullptr || path == nullptr) return -121;
    const size_t n = std::strlen(folder);
    const bool slash = n > 0 && folder[n - 1] == '/';
    const int written = std::snprintf(path, kAddressInfoPathBytes, "%s%s%s", folder,
                                      slash ? "" : "/", kAddressInfoFileName);
    if (written < 0 || static_cast<size_t>(written) >= kAddressInfoPathBytes) {
        path[0] = '\0';
        return -121;
    }
    FILE *probe = std::fopen(path, "rb");
    if (probe == nullptr) return -121;
    std::fclose(probe);
    return 1;
}

int openAddressInfoDic(const char *folder) {
    State &s = state();
    closeAddressInfoDic();
    if (buildAddressInfoPath(folder, s.path) != 1) return -121;
    s.file = std::fopen(s.path, "rb");
    if (s.file == nullptr) return -121;
    s.size = std::fseek(s.file, 0, SEEK_END) == 0 ? std::ftell(s.file) : -1;
    if (s.size < 0) {
        closeAddressInfoDic();
        return -121;
    }
    s.cache = Cache{};
    s.counters = AddressInfoCounters{};
    return 1;
}

int closeAddressInfoDic() {
    State &s = state();
    if (s.file != nullptr) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.size = 0;
    s.cache = Cache{};
    return 1;
}

bool seekPrefectureList() {
    uint32_t list = 0;
    return readU32At(kPrefectureListOffsetAt, &list) && seekTo(static_cast<long>(list) + 2);
}

int getAddressNames(const char *code, char *prefecture, int *prefectureLength, char *city,
                    int *cityLength, char *town, int *townLength) {
    if (prefecture == nullptr || prefectureLength == nullptr || city == nullptr ||
        cityLength == nullptr || town == nullptr || townLength == nullptr) {
        return 0;
    }
    prefecture[0] = city[0] = town[0] = '\0';
    *prefectureLength = *cityLength = *townLength = 0;
    char townName[kAddressNameBytes];
    int length = 0;
    if (!lookUpNames(code, townName, &length)) return 0;
    const Cache &c = state().cache;
    std::memcpy(prefecture, c.prefectureName, kAddressNameBytes);
    *prefectureLength = c.prefectureLength;
    std::memcpy(city, c.cityName, kAddressNameBytes);
    *cityLength = c.cityLength;
    std::memcpy(town, townName, kAddressNameBytes);
    *townLength = length;
    return 1;
}

namespace {

/* The 4-bit digit i of a packed record, high half of each byte first. */
int nibble(const uint8_t *record, int i) {
    const uint8_t b = record[i / 2];
    return (i % 2 == 0) ? b >> 4 : b & 0x0F;
}

/* Digits first..first + count - 1 of a record as text into out; false for a value above 11. */
bool unpackDigits(const uint8_t *record, int first, int count, char *out) {
    int n = 0;
    for (int i = first; i < first + count; ++i) {
        const int v = nibble(record, i);
        if (v > 11) return false;
        if (v < 2) break;
        out[n++] = static_cast<char>('0' + v - 2);
    }
    out[n] = '\0';
    return true;
}

/* The record of the code index (at index) number i into code and postcode. */
bool readAddressRecord(long index, int64_t i, char *code, char *postcode) {
    uint8_t record[kAddressRecordBytes];
    return seekTo(index + 4 + static_cast<long>(i) * static_cast<long>(kAddressRecordBytes)) &&
           readBytes(record, sizeof record) && unpackAddressRecord(record, code, postcode);
}

/* The postcode to the output its length picks: up to 5 digits the old one, else the new. */
void placePostcode(const char *postcode, char *oldPostcode, char *newPostcode) {
    std::memcpy(std::strlen(postcode) <= 5 ? oldPostcode : newPostcode, postcode, kPostcodeBytes);
}

}  // namespace

bool unpackAddressRecord(const uint8_t *record, char *code, char *postcode) {
    return unpackDigits(record, 0, 9, code) && unpackDigits(record, 9, 7, postcode);
}

bool unpackAddressRecordValueFirst(const uint8_t *record, char *first, char *second) {
    return unpackDigits(record, 0, 7, first) && unpackDigits(record, 7, 9, second);
}

int getPostcodesOfAddressCode(const char *code, char *oldPostcode, char *newPostcode) {
    if (oldPostcode == nullptr || newPostcode == nullptr) return 0;
    oldPostcode[0] = newPostcode[0] = '\0';
    State &s = state();
    if (code == nullptr || s.file == nullptr) return 0;
    uint32_t index = 0, count = 0;
    if (!readU32At(kCodeIndexOffsetAt, &index) || !readU32At(index, &count) || count == 0) {
        return 0;
    }
    /* The whole index must lie in the file. */
    if (static_cast<uint64_t>(index) + 4 + uint64_t{count} * kAddressRecordBytes >
        static_cast<uint64_t>(s.size)) {
        return 0;
    }
    char recordCode[10], postcode[kPostcodeBytes];
    int64_t low = 0, high = static_cast<int64_t>(count) - 1, hit = -1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        if (!readAddressRecord(index, middle, recordCode, postcode)) return 0;
        const int order = std::strncmp(code, recordCode, 9);
        if (order == 0) {
            hit = middle;
            break;
        }
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    if (hit < 0) return 0;
    placePostcode(postcode, oldPostcode, newPostcode);
    /* The code's other record lies next to it, before or after. */
    for (const int64_t other : {hit - 1, hit + 1}) {
        if (other < 0 || other >= static_cast<int64_t>(count)) continue;
        if (!readAddressRecord(index, other, recordCode, postcode)) return 0;
        if (std::strncmp(code, recordCode, 9) == 0) {
            placePostcode(postcode, oldPostcode, newPostcode);
            return 1;
        }
    }
    return 0;
}

size_t toFullWidthDigits(const char *text, char *out) {
    size_t n = 0;
    for (const char *t = text; *t != '\0'; ++t) {
        out[n++] = static_cast<char>(0x82);
        out[n++] = static_cast<char>(*t + 31);
    }
    out[n] = '\0';
    return n;
}

AddressInfoCounters addressInfoCounters() {
    return state().counters;
}

void resetAddressInfoForTests() {
    closeAddressInfoDic();
    state() = State{};
}

}  // namespace wqaddress
