/*
 * result_items.cpp: the contact items of a Japanese or Latin card.
 *
 *   Item table     Treatment, ItemEntry, findItem
 *   Treatments     itemText and its helpers (readings, full name, address split, postcode
 *                  correction, phone, mail and URL clean-up)
 *   Exported       getOCRResult, getOCRResultBox
 *
 * An item names an attribute code that field selection or the engine's item classification
 * wrote into every recognised character; its text is the characters that carry the code, in
 * Shift_JIS, after the item's treatment, handed over as UTF-8. Texts are assembled in fixed
 * buffers on the stack, sized so that nothing is cut (front end's text sizes, text_cleanup.h).
 */
#include <algorithm>
#include <cstring>

#include "code_conversion.h"
#include "field_text.h"
#include "front_state.h"
#include "ocrfront14.h"
#include "sjis_text.h"
#include "text_cleanup.h"
#include "wq_ruby.h"
#include "wq_zip.h"

namespace ocrfront {

namespace {

enum class Treatment {
    Plain,
    LastNameReading,
    FirstNameReading,
    CompanyReading,
    FullName,
    FullNameReading,
    Mobile,
    Mail,
    Url,
    Postcode,
    Prefecture,
    City,
    Street,
    Telephone,
    Fax,
    Extension
};

struct ItemEntry {
    int item;
    int code; /* request of language 1 (and of the box) */
    Treatment treatment;
    int latinCode; /* request of language 2 */
    int block;     /* address block 0, 1, 2 (A, B, C) */
};

constexpr int kExact1 = 256, kExact2 = 512, kExact3 = 768;

/* The code of an address letter in a block: A the letter, B and C the lower case + 512, 768. */
constexpr int blockCode(char upper, int block) {
    return block == 0 ? upper : (upper - 'A' + 'a') + (block == 1 ? kExact2 : kExact3);
}

constexpr ItemEntry addressEntry(int item, char letter, Treatment t, int block) {
    return {item, blockCode(letter, block), t, blockCode(letter, block), block};
}

#define OCRFRONT_BLOCK(b)                                                           \
    addressEntry(101 + 100 * b, 'M', Treatment::Plain, b),                          \
        addressEntry(102 + 100 * b, 'O', Treatment::Postcode, b),                   \
        addressEntry(103 + 100 * b, 'Q', Treatment::Prefecture, b),                 \
        addressEntry(104 + 100 * b, 'R', Treatment::City, b),                       \
        addressEntry(105 + 100 * b, 'S', Treatment::Street, b),                     \
        addressEntry(106 + 100 * b, 'T', Treatment::Plain, b),                      \
        addressEntry(107 + 100 * b, 'U', Treatment::Telephone, b),                  \
        addressEntry(108 + 100 * b, 'V', Treatment::Fax, b), ItemEntry {            \
        109 + 100 * b, blockCode('U', b), Treatment::Extension, -(109 + 100 * b), b \
    }

constexpr ItemEntry kItems[] = {
    {1, 'A', Treatment::Plain, 'A', 0},
    {2, 'B', Treatment::Plain, 'B', 0},
    {3, 'a', Treatment::LastNameReading, 'A', 0},
    {4, 'b', Treatment::FirstNameReading, 'B', 0},
    {5, 'C', Treatment::Plain, 'C', 0},
    {6, 'c', Treatment::CompanyReading, 'C', 0},
    {7, 'D', Treatment::Plain, 'D', 0},
    {8, 'E', Treatment::Plain, 'E', 0},
    {9, 'W' + kExact1, Treatment::Mobile, 'W' + kExact1, 0},
    {21, 'W' + kExact2, Treatment::Mobile, 'W' + kExact2, 0},
    {31, 'W' + kExact3, Treatment::Mobile, 'W' + kExact3, 0},
    {10, 'X' + kExact1, Treatment::Mail, 'X' + kExact1, 0},
    {22, 'X' + kExact2, Treatment::Mail, 'X' + kExact2, 0},
    {32, 'X' + kExact3, Treatment::Mail, 'X' + kExact3, 0},
    {11, 'Z' + kExact1, Treatment::Url, 'Z' + kExact1, 0},
    {23, 'Z' + kExact2, Treatment::Url, 'Z' + kExact2, 0},
    {33, 'Z' + kExact3, Treatment::Url, 'Z' + kExact3, 0},
    {12, 'y' + kExact1, Treatment::Url, 'y' + kExact1, 0},
    OCRFRONT_BLOCK(0),
    OCRFRONT_BLOCK(1),
    OCRFRONT_BLOCK(2),
    {1001, 'A', Treatment::FullName, 'B', 0},
    {1002, 'a', Treatment::FullNameReading, 'B', 0},
};

const ItemEntry *findItem(int item) {
    for (const ItemEntry &e : kItems) {
        if (e.item == item) return &e;
    }
    return nullptr;
}

/* An item's Shift_JIS text. */
struct Text {
    char bytes[kItemTextBytes] = {};
    bool empty() const { return bytes[0] == '\0'; }
    size_t size() const { return std::strlen(bytes); }
    void append(const char *s) {
        const size_t n = size();
        std::strncat(bytes + n, s, sizeof bytes - n - 1);
    }
};

const FLD *fields() {
    return frontState().cells.layoutFld;
}

Text collect(int request) {
    Text t;
    collectFieldText(fields(), t.bytes, sizeof t.bytes, kCollectLimit, request);
    return t;
}

/* text = op(text) for an operation with a separate destination. */
template <class Op>
void apply(Text &text, Op op) {
    Text out;
    op(text.bytes, out.bytes, sizeof out.bytes);
    std::memcpy(text.bytes, out.bytes, sizeof text.bytes);
}

void kanaMode(Text &t) {
    if (frontState().options.rubyMode == 1) {
        hiraganaToKatakana(t.bytes);
    } else {
        katakanaToHiragana(t.bytes);
    }
}

/* The reading of a name: the one recognised on the card (option on), else the dictionaries'. */
Text readingWithFallback(bool last) {
    Text t = collect(last ? 'a' : 'b');
    if (t.empty() || frontState().options.useRcgRuby != 1) {
        const Text name = collect(last ? 'A' : 'B');
        char reading[WQRUBY_OUT_BYTES] = {};
        (last ? VKT_GetLastNameRubyZENKAKU : VKT_GetFirstNameRubyZENKAKU)(name.bytes, reading);
        t = Text{};
        t.append(reading);
    }
    return t;
}

const char *spacer() {
    switch (frontState().options.spacer) {
        case 1:
            return "\x81\x40"; /* 　 */
        case 2:
            return " ";
        default:
            return "";
    }
}

/* The four steps of the phone clean-up, without the trim for the other items. */
void cleanPlain(Text &t, bool trimPhone, bool mail) {
    apply(t, fullWidthToHalfWidth);
    apply(t, deleteMultiByteChars);
    if (trimPhone) apply(t, trimPhoneNumber);
    if (mail) apply(t, cleanMailAddress);
    apply(t, halfWidthToFullWidth);
}

bool deleteMultiByte() {
    return frontState().options.deleteMultiByteChar == 1;
}

const char kExtensionMark[] = "\x93\xe0\x90\xfc"; /* 内線 */

/* The first occurrence of 内線 as whole characters, or null. */
char *findExtension(char *text) {
    for (char *p = text; *p != '\0'; p += charBytes(p)) {
        if (std::strncmp(p, kExtensionMark, 4) == 0) return p;
    }
    return nullptr;
}

/* The postcode of a block from its address, or the recognised one. */
Text correctPostcode(int block, const Text &recognised) {
    Text address = collect(blockCode('Q', block));
    address.append(collect(blockCode('R', block)).bytes);
    address.append(collect(blockCode('S', block)).bytes);
    if (address.size() < 61) {
        static_assert(sizeof(ZIP_CAND) == 40);
        ZIP_CAND candidates[WQZIP_MAX_CANDS];
        const int n = VKT_GetZip(address.bytes, candidates);
        if (n >= 1) {
            const ZIP_CAND *c = &candidates[0];
            if (n == 2 && strnlen(candidates[1].code, 40) > strnlen(candidates[0].code, 40)) {
                c = &candidates[1];
            }
            Text t;
            const size_t length = strnlen(c->code, 40);
            std::memcpy(t.bytes, c->code, std::min<size_t>(length, 6));
            t.append("\x81\x7c"); /* － */
            if (length > 6) std::strncat(t.bytes, c->code + 6, std::min<size_t>(length - 6, 8));
            return t;
        }
    }
    return recognised;
}

/* One part of an address: the prefecture, the city or the street part of a block. */
Text addressPart(const ItemEntry &e) {
    const OCROptions &o = frontState().options;
    const char letter = e.treatment == Treatment::Prefecture ? 'Q'
                        : e.treatment == Treatment::City     ? 'R'
                                                             : 'S';
    const bool street = e.treatment == Treatment::Street;
    Text streetPart = collect(blockCode('S', e.block));
    const Text prefecture = collect(blockCode('Q', e.block));
    const Text city = collect(blockCode('R', e.block));
    if (street && o.kanjiToNumber == 1) apply(streetPart, kanjiNumeralsToDigits);
    if (o.addressRevision != 1) {
        return letter == 'Q' ? prefecture : letter == 'R' ? city : streetPart;
    }
    Text address = prefecture;
    address.append(city.bytes);
    address.append(streetPart.bytes);
    char labels[kItemTextBytes] = {};
    if (VCgetAddress(address.bytes, labels) != 0) {
        Text part;
        size_t n = 0;
        for (size_t i = 0; address.bytes[i] != '\0'; ++i) {
            if (labels[i] == letter) part.bytes[n++] = address.bytes[i];
        }
        part.bytes[n] = '\0';
        return part;
    }
    Text part = collect(e.code);
    if (street && o.kanjiToNumber == 1) apply(part, kanjiNumeralsToDigits);
    return part;
}

/* The text of an item of language 1 by its treatment. */
Text itemText(const ItemEntry &e) {
    const OCROptions &o = frontState().options;
    switch (e.treatment) {
        case Treatment::Plain:
            return collect(e.code);
        case Treatment::LastNameReading:
        case Treatment::FirstNameReading: {
            Text t = readingWithFallback(e.treatment == Treatment::LastNameReading);
            kanaMode(t);
            return t;
        }
        case Treatment::CompanyReading: {
            const Text company = collect('C');
            char reading[WQRUBY_OUT_BYTES] = {};
            VKT_GetCompanyRubyZENKAKU(company.bytes, reading);
            Text t;
            t.append(reading);
            if (o.deleteCompanyFormRuby == 1) apply(t, removeCompanyFormReading);
            kanaMode(t);
            return t;
        }
        case Treatment::FullName: {
            Text t = collect('A');
            t.append(spacer());
            t.append(collect('B').bytes);
            return t;
        }
        case Treatment::FullNameReading: {
            const Text first = readingWithFallback(false);
            Text t = readingWithFallback(true);
            t.append(spacer());
            t.append(first.bytes);
            kanaMode(t);
            return t;
        }
        case Treatment::Mobile:
        case Treatment::Mail:
        case Treatment::Url:
        case Treatment::Fax: {
            Text t = collect(e.code);
            if (deleteMultiByte()) {
                cleanPlain(t, e.treatment == Treatment::Mobile || e.treatment == Treatment::Fax,
                           e.treatment == Treatment::Mail);
            }
            return t;
        }
        case Treatment::Telephone: {
            Text t = collect(e.code);
            if (char *mark = findExtension(t.bytes)) *mark = '\0';
            if (deleteMultiByte()) cleanPlain(t, true, false);
            return t;
        }
        case Treatment::Extension: {
            Text all = collect(e.code);
            const char *mark = findExtension(all.bytes);
            Text t;
            if (mark == nullptr) return t;
            t.append(mark);
            apply(t, fullWidthToHalfWidth);
            apply(t, trimToDigits);
            if (deleteMultiByte()) apply(t, deleteMultiByteChars);
            apply(t, halfWidthToFullWidth);
            return t;
        }
        case Treatment::Postcode: {
            Text t = collect(e.code);
            if (o.zipCorrection == 1 || (o.zipCorrection == 2 && t.empty())) {
                t = correctPostcode(e.block, t);
            }
            if (deleteMultiByte()) cleanPlain(t, false, false);
            return t;
        }
        case Treatment::Prefecture:
        case Treatment::City:
        case Treatment::Street:
            return addressPart(e);
    }
    return Text{};
}

bool cleanedForBox(Treatment t) {
    return t == Treatment::Mobile || t == Treatment::Mail || t == Treatment::Url ||
           t == Treatment::Telephone || t == Treatment::Fax || t == Treatment::Postcode;
}

void widen(FieldBox &box, const FieldBox &other) {
    box.left = std::min(box.left, other.left);
    box.top = std::min(box.top, other.top);
    box.right = std::max(box.right, other.right);
    box.bottom = std::max(box.bottom, other.bottom);
}

}  // namespace

}  // namespace ocrfront

using namespace ocrfront;

/*
 * getOCRResult
 * Notes:
 *   1. Language 2 collects the Latin code of the item and turns full-width ASCII into ASCII;
 *      the extension items give the empty text.
 *   2. Languages 3 and 4 (the build of the last result) go to the Chinese and Korean path.
 */
int getOCRResult(int item, char *buffer, int *length) {
    const OCRFrontState &s = frontState();
    if (!s.initialised) return OCR_ERR_NOT_INITIALISED;
    if (length == nullptr) return OCR_ERR_PARAM;
    const int language = treatmentLanguage();
    if (language == 3 || language == 4) return foreignResultText(item, buffer, length, language);
    if (!s.resultPresent) return OCR_ERR_NO_RESULT;
    const ItemEntry *e = findItem(item);
    if (e == nullptr) return OCR_ERR_PARAM;
    Text text;
    if (language == 2) {
        text = collect(e->latinCode);
        apply(text, fullWidthToHalfWidthLatin);
    } else {
        text = itemText(*e);
        if (s.options.alphaNumericToHankaku == 1) apply(text, fullWidthToHalfWidth);
        if (s.options.numberToHankaku == 1) apply(text, fullWidthDigitsToAscii);
    }
    char utf8[3 * kItemTextBytes + 1] = {};
    const size_t n = sjisToUtf8(text.bytes, utf8, sizeof utf8);
    deliverText(utf8, n, buffer, length);
    return OCR_OK;
}

int getOCRResultBox(int item, int *left, int *top, int *right, int *bottom) {
    const OCRFrontState &s = frontState();
    if (!s.initialised) return OCR_ERR_NOT_INITIALISED;
    if (!s.resultPresent) return OCR_ERR_NO_RESULT;
    const ItemEntry *e = findItem(item);
    if (e == nullptr || left == nullptr || top == nullptr || right == nullptr ||
        bottom == nullptr) {
        return OCR_ERR_PARAM;
    }
    *left = *top = *right = *bottom = 0;
    const int language = treatmentLanguage();
    const bool foreign = language == 3 || language == 4;
    if (item == 6 || item == 109 || item == 209 || item == 309) return OCR_OK;
    if (foreign && (item == 12 || item == 101 || item == 201 || item == 301)) return OCR_OK;

    FieldBox box;
    char text[kItemTextBytes] = {};
    collectFieldTextBox(fields(), text, sizeof text, kCollectLimit, e->code, &box);
    if (language == 1 && cleanedForBox(e->treatment) && itemText(*e).empty()) return OCR_OK;
    bool found = text[0] != '\0';
    if (item == 1001 || item == 1002) {
        FieldBox second;
        char secondText[kItemTextBytes] = {};
        collectFieldTextBox(fields(), secondText, sizeof secondText, kCollectLimit,
                            item == 1001 ? 'B' : 'b', &second);
        if (secondText[0] != '\0') {
            if (found) {
                widen(box, second);
            } else {
                box = second;
            }
            found = true;
        }
    }
    if (found) {
        /* A doubled page's boxes in the pixels of the page loaded (the sides inclusive). */
        const int scale = s.pageScale > 1 ? s.pageScale : 1;
        *left = box.left / scale;
        *top = box.top / scale;
        *right = box.right / scale;
        *bottom = box.bottom / scale;
    }
    return OCR_OK;
}
