/*
 * postcode_lookup.cpp: the postcodes of a key in "zip.dic".
 *
 *   lookupPostcodes
 *
 * The records (s32 key, s32 value) are sorted by key and searched by seeking, eight bytes a
 * probe; the file is never loaded.
 */
#include <algorithm>
#include <cstring>

#include "word_dictionaries.h"

namespace wqdic {

namespace {

constexpr int32_t kClassUnit = 100000000;

// Records of "zip.dic" read a window at a time into the reader's buffer: once the search has
// narrowed to a window, and for the neighbours of the record found, one read serves them all.
class Records {
public:
    Records(const DicFile &dic, int64_t n, uint8_t *buffer, size_t bufferSize)
        : dic_(dic), n_(n), window_(buffer), capacity_(static_cast<int64_t>(bufferSize / 8)) {}

    int64_t capacity() const { return capacity_; }
    // Whether the window holds records first to last.
    bool covers(int64_t first, int64_t last) const {
        return first >= first_ && last < first_ + count_;
    }

    // Key and value of record i, read from the window when it holds it; false when the file
    // cannot be read there.
    bool get(int64_t i, int32_t *key, int32_t *value) {
        if (i < first_ || i >= first_ + count_) {
            uint8_t bytes[8];
            if (!readAt(dic_, 4 + 8 * static_cast<uint64_t>(i), bytes, 8)) return false;
            *key = s32le(bytes);
            *value = s32le(bytes + 4);
            return true;
        }
        const uint8_t *r = window_ + 8 * (i - first_);
        *key = s32le(r);
        *value = s32le(r + 4);
        return true;
    }

    // Reads records [first, first + count) (clamped to the file's records) into the window.
    bool load(int64_t first, int64_t count) {
        if (first < 0) {
            count += first;
            first = 0;
        }
        if (count > n_ - first) count = n_ - first;
        if (count > capacity_) count = capacity_;
        if (count <= 0) return true;
        if (!readAt(dic_, 4 + 8 * static_cast<uint64_t>(first), window_, 8 * count)) return false;
        first_ = first;
        count_ = count;
        return true;
    }

private:
    const DicFile &dic_;
    int64_t n_;
    uint8_t *window_;
    int64_t capacity_;
    int64_t first_ = 0;
    int64_t count_ = 0;
};

// Writes a value's postcode as full-width digits: 1, ZIP_BAD_CLASS or ZIP_BAD_DIGIT.
int writePostcode(int32_t value, char *text) {
    const int32_t cls = value / kClassUnit;
    int digits;
    switch (cls) {
        case 1:
            digits = 3;
            break;
        case 2:
            digits = 5;
            break;
        case 3:
            digits = 7;
            break;
        default:
            return ZIP_BAD_CLASS;
    }
    int32_t number = value - cls * kClassUnit;
    std::memset(text, 0, kPostcodeText);
    for (int i = digits - 1; i >= 0; --i) {
        const int32_t digit = i == 0 ? number : number % 10;
        if (digit > 9) return ZIP_BAD_DIGIT;
        text[2 * i] = static_cast<char>(0x82);
        text[2 * i + 1] = static_cast<char>(0x4F + digit);
        number /= 10;
    }
    return DIC_DONE;
}

}  // namespace

/*
 * lookupPostcodes
 * Notes:
 *   1. The search halves between 0 and N - 1 with midpoints rounded toward zero; with a key
 *      that repeats it may land on any of its records, so the values before it are taken
 *      nearest first, then those after it.
 *   2. Once the range fits the reader's buffer it is read in one go (6,250 records with field
 *      selection's); so are the neighbours.
 */
int lookupPostcodes(Reader &reader, const DicFile &dic, int32_t key, char *out) {
    uint8_t head[4];
    if (!readAt(dic, 0, head, 4)) return ZIP_COUNT_READ;
    const int64_t n = s32le(head);
    if (n < 0 || static_cast<uint64_t>(n) > (dic.size - 4) / 8) return ZIP_COUNT_BAD;

    Records records(dic, n, reader.buffer, reader.limits.bufferSize);
    int64_t low = 0;
    int64_t high = n - 1;
    int64_t found = -1;
    int32_t value = 0;
    while (low <= high) {
        // The last probes of the halving read one window; the midpoints stay the same.
        if (high - low < records.capacity() && !records.covers(low, high) &&
            !records.load(low, high - low + 1)) {
            return ZIP_PROBE_READ;
        }
        const int64_t mid = (low + high) / 2;
        int32_t k;
        if (!records.get(mid, &k, &value)) return ZIP_PROBE_READ;
        if (k == key) {
            found = mid;
            break;
        }
        if (k < key) {
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    if (found < 0 || value <= 0) return 0;

    int32_t values[64];
    const int limit = std::min(reader.limits.maxPostcodes, 64);
    int count = 0;
    values[count++] = value;
    // The neighbours: a window of up to limit records on each side.
    const int64_t nearFirst = std::max<int64_t>(found - limit, 0);
    const int64_t nearLast = std::min<int64_t>(found + limit, n - 1);
    if (!records.covers(nearFirst, nearLast) &&
        !records.load(nearFirst, nearLast - nearFirst + 1)) {
        return ZIP_BEFORE_READ;
    }
    for (int64_t i = found - 1; i >= 0 && count < limit; --i) {
        int32_t k, v;
        if (!records.get(i, &k, &v)) return ZIP_BEFORE_READ;
        if (k != key) break;
        values[count++] = v;
    }
    for (int64_t i = found + 1; i < n && count < limit; ++i) {
        int32_t k, v;
        if (!records.get(i, &k, &v)) return ZIP_AFTER_READ;
        if (k != key) break;
        values[count++] = v;
    }
    for (int i = 0; i < count; ++i) {
        const int status = writePostcode(values[i], out + i * kPostcodeText);
        if (status != DIC_DONE) return status;
    }
    return count;
}

}  // namespace wqdic
