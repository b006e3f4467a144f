/*
 * postal_lookup.cpp: Japanese postal codes read from the recognised characters and looked up
 * in the postal file.
 *
 *   lookupPostalCode, freePostalResult, lookupPostalAddressCodes
 *
 * The postal file is a digit tree: three levels of ten-entry digit nodes (the digit's value
 * and the 24-bit offset of the next node), then a leaf of records: the last four digits as
 * ASCII ("0000" for the whole area of the first three), the city code and up to three
 * zero-terminated code texts.
 */
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "correction.h"
#include "postal_dic_reader.h"
#include "enomen_kinds.h"
#include "correction/postal_stage.h"

namespace {

using pdic::be16;
using pdic::be24;
using pdic::DicBlock;

constexpr int kDigitEntries = 10;

// The numeral value 0..9 of a character, -1 for none (十 reads 10: no digit).
int digitValue(RECG *recg) {
    const int v = CheckNumericCodeAndConcertToNumericChar(recg);
    return v >= 0 && v <= 9 ? v : -1;
}

// One leaf record as read: its digit characters, city code and texts (code runs).
struct LeafRecord {
    const uint8_t *digits = nullptr;
    uint16_t cityCode = 0;
    std::vector<uint16_t> texts[3];
};

// The next zero-terminated code text from at, within end: its codes; at moves past its 0.
std::vector<uint16_t> readCodeText(const uint8_t *&at, const uint8_t *end) {
    std::vector<uint16_t> codes;
    while (at + 1 < end && at[0] != 0) {
        codes.push_back(static_cast<uint16_t>(be16(at)));
        at += 2;
    }
    at = at + 1 < end ? at + 2 : end;
    return codes;
}

// The leaf's records, each within the block: false when one overruns it.
bool parseLeaf(const DicBlock &leaf, std::vector<LeafRecord> *records) {
    if (leaf.length() < 2) return false;
    const uint32_t count = be16(leaf.data());
    uint32_t at = 2;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 2 > leaf.length()) return false;
        const uint32_t size = be16(leaf.data() + at);
        if (size < 6 || at + 2 + size > leaf.length()) return false;
        const uint8_t *r = leaf.data() + at + 2;
        LeafRecord record;
        record.digits = r;
        record.cityCode = static_cast<uint16_t>(be16(r + 4));
        const uint8_t *text = r + 6;
        const uint8_t *end = r + size;
        record.texts[0] = readCodeText(text, end);
        if (!record.texts[0].empty()) {
            record.texts[1] = readCodeText(text, end);
            if (!record.texts[1].empty()) record.texts[2] = readCodeText(text, end);
        }
        records->push_back(std::move(record));
        at += 2 + size;
    }
    return true;
}

// The offset of the digit's node in a digit node, 0 when none.
uint32_t digitChild(const DicBlock &node, int value) {
    for (int k = 0; k < kDigitEntries; ++k) {
        const uint8_t *entry = node.data() + 1 + 4 * k;
        if (entry[0] == value) return be24(entry + 1);
    }
    return 0;
}

bool isDigitNode(const DicBlock &node) {
    return node.length() >= 1 + 4 * kDigitEntries && node.data()[0] == kDigitEntries;
}

// A code text as a new zero-terminated array in *slot: true, false when none could be had.
bool keepText(const std::vector<uint16_t> &codes, uint16_t **slot) {
    *slot = pdic::copyCodes(codes.data(), static_cast<int>(codes.size()));
    return *slot != nullptr;
}

}  // namespace

void freePostalResult(PostalLookupResult *result) {
    if (result == nullptr) return;
    for (uint16_t *text :
         {result->prefecture, result->city, result->text1, result->text2, result->text3}) {
        std::free(text);
    }
    std::memset(result, 0, sizeof *result);
}

/*
 * lookupPostalCode
 * Notes:
 *   1. The walk's step after the third digit may end the text: the code is then the area of
 *      the three digits. A step that ends the text before the third digit is no code.
 *   2. No further step is taken after the seventh digit, so a code that ends its line is
 *      reported at its own level.
 *   3. Every node is checked against its length before its entries are read: a digit node
 *      must hold its ten entries, a leaf record must lie within its leaf (else -123).
 */
int lookupPostalCode(FLD *list, RECG *recg, FILE *cityNameFile, FILE *postalFile,
                     PostalLookupResult *result, int16_t *nameLength) {
    if (list == nullptr || list->Np == list || recg == nullptr || result == nullptr) return 0;
    if (kindByte(recg) != KIND_UNDETERMINED && kindByte(recg) != KIND_POSTCODE) return 0;
    std::memset(result, 0, sizeof *result);
    eng::Cursor at;
    if (!eng::cursorAt(list, recg, &at)) return 0;
    if (postalFile == nullptr || std::ferror(postalFile) != 0) return 0;

    DicBlock node;
    int status = node.read(postalFile, 0);
    if (status == ENG_ERR_MEMORY) return status;
    if (status != ENG_OK || !isDigitNode(node)) return ENG_ERR_READ;

    int level = 0;
    bool ended = false;
    for (int i = 0; i < 3; ++i) {
        const int v = digitValue(at.recg);
        if (v < 0) return 0;
        const int step = at.next();
        if (step == 0) {
            if (i < 2) return 0;
            ended = true;
        }
        if (step > level) level = step;
        result->digits[i] = static_cast<char>('0' + v);
        const uint32_t child = digitChild(node, v);
        if (child == 0) return 0;
        status = node.read(postalFile, child);
        if (status != ENG_OK) return status;
        if (i < 2 && !isDigitNode(node)) return ENG_ERR_READ;
    }

    if (!ended) {
        if (CheckMiddleCode(list, at.recg) == 1 || digitValue(at.recg) < 0) {
            const int step = at.next();
            if (step == 0) return 0;
            if (step > level) level = step;
        }
        for (int i = 3; i < 7; ++i) {
            const int v = digitValue(at.recg);
            if (v < 0) break;
            result->digits[i] = static_cast<char>('0' + v);
            if (i == 6) break;
            const int step = at.next();
            if (step == 0) break;
            if (step > level) level = step;
        }
    }

    std::vector<LeafRecord> records;
    if (!parseLeaf(node, &records)) return ENG_ERR_READ;
    if (records.empty()) return 0;
    const char *digits = result->digits;
    const LeafRecord *chosen = nullptr;
    bool full = false;
    for (const LeafRecord &r : records) {
        if (std::memcmp(r.digits, digits + 3, 4) == 0) {
            chosen = &r;
            full = true;
            break;
        }
    }
    if (chosen == nullptr) {
        for (const LeafRecord &r : records) {
            if (std::memcmp(r.digits, digits + 3, 2) == 0) {
                chosen = &r;
                result->digits[5] = '0';
                result->digits[6] = '0';
                break;
            }
        }
    }
    if (chosen == nullptr) {
        for (const LeafRecord &r : records) {
            if (std::memcmp(r.digits, "0000", 4) == 0) {
                chosen = &r;
                break;
            }
        }
    }
    if (chosen == nullptr) chosen = &records.front();

    result->cityCode = chosen->cityCode;
    int count = 0;
    status = getPrefectureNameByNumber(chosen->cityCode / 1000, &result->prefecture, &count);
    if (status != ENG_OK) return status;
    int total = count;
    status = getCityNameCodes(cityNameFile, chosen->cityCode, &result->city, &count);
    if (status != ENG_OK) {
        freePostalResult(result);
        return status;
    }
    total += count;
    if (full && !chosen->texts[0].empty()) {
        total += static_cast<int>(chosen->texts[0].size());
        bool kept = keepText(chosen->texts[0], &result->text1);
        if (kept && !chosen->texts[1].empty()) {
            kept = keepText(chosen->texts[1], &result->text2);
            if (kept && !chosen->texts[2].empty())
                kept = keepText(chosen->texts[2], &result->text3);
        }
        if (!kept) {
            freePostalResult(result);
            return ENG_ERR_MEMORY;
        }
    }
    if (nameLength != nullptr) *nameLength = static_cast<int16_t>(total);
    return level;
}

int lookupPostalAddressCodes(FLD *list, RECG *recg, FILE *cityNameFile, FILE *postalFile,
                             char *digits, uint16_t **codes, int16_t *nameLength) {
    PostalLookupResult result{};
    int16_t length = 0;
    const int status = lookupPostalCode(list, recg, cityNameFile, postalFile, &result, &length);
    if (status <= 0) return status;
    if (digits != nullptr) std::memcpy(digits, result.digits, std::strlen(result.digits));
    std::vector<uint16_t> all;
    for (const uint16_t *text : {result.prefecture, result.city, result.text1}) {
        for (int i = 0; text != nullptr && text[i] != 0; ++i) all.push_back(text[i]);
    }
    if (all.size() > static_cast<size_t>(length)) all.resize(static_cast<size_t>(length));
    freePostalResult(&result);
    uint16_t *copy = pdic::copyCodes(all.data(), static_cast<int>(all.size()));
    if (copy == nullptr) return ENG_ERR_MEMORY;
    if (codes != nullptr) {
        *codes = copy;
    } else {
        std::free(copy);
    }
    if (nameLength != nullptr) *nameLength = static_cast<int16_t>(all.size());
    return 1;
}
