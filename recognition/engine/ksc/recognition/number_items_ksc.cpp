/*
 * number_items_ksc.cpp: the keywords and numbers of Korean cards.
 *
 *   Tables     eng::kscitems::kTelephoneWords, kQualifierWords, kFacsimileWords, kTelexWords,
 *              kMobileWords
 *   Keywords   matchItemKeywords_KSC
 *   Pass       classifyNumberItems_KSC, scanKindUVItems_KSC
 *
 * The pass looks at every unassigned character ('7') for a keyword of the five tables. The
 * keyword is written in its table spelling with its kind ('1' telephone, '2' facsimile, '3'
 * telex, '4' mobile, 'U' qualifier) and the number behind it gets the item kind ('U', 'V',
 * 'W') and the item's ordinal among the items of its kind. A digit run of more than 10
 * characters is a number without a keyword. Codes are KS X 1001 (vq3-codetable --code-page 949);
 * the dash-like 0xA960 and 0xA843 and the punctuation 0xA96F are foreign codes kept as given.
 */
#include "number_items_ksc.h"

#include <vector>

#include "correction/correction.h"
#include "correction/correction_services.h"
#include "correction/items_stage.h"
#include "correction/text_walk.h"
#include "enomen_kinds.h"
#include "ksc_code_classes.h"
#include "ksc_correction.h"
#include "line_groups_ksc.h"

namespace eng::kscitems {

const uint16_t kTelephoneWords[23][10] = {
    {0xA3F4, 0xA3E5, 0xA3EC, 0xA3E5, 0xA3F0, 0xA3E8, 0xA3EF, 0xA3EE, 0xA3E5},  // ｔｅｌｅｐｈｏｎｅ
    {0xA3F6, 0xA3EF, 0xA3E9, 0xA3E3, 0xA3E5, 0xA3ED, 0xA3E1, 0xA3E9, 0xA3EC},  // ｖｏｉｃｅｍａｉｌ
    {0xA3F4, 0xA3E5, 0xA3EC, 0xA3A6, 0xA3E6, 0xA3E1, 0xA3F8},  // ｔｅｌ＆ｆａｘ
    {0xA3F4, 0xA3E5, 0xA3EC, 0xA3E6, 0xA3E1, 0xA3F8},          // ｔｅｌｆａｘ
    {0xA3CF, 0xA3E6, 0xA3E6, 0xA3E9, 0xA3E3, 0xA3E5},          // Ｏｆｆｉｃｅ
    {0xA3C4, 0xA3E9, 0xA3F2, 0xA3E5, 0xA3E3, 0xA3F4},          // Ｄｉｒｅｃｔ
    {0xA3F0, 0xA3E8, 0xA3EF, 0xA3EE, 0xA3E5},                  // ｐｈｏｎｅ
    {0xA3F6, 0xA3EF, 0xA3E9, 0xA3E3, 0xA3E5},                  // ｖｏｉｃｅ
    {0xC0FC, 0xC8AD, 0xB9F8, 0xC8A3, 0xBACE},                  // 전화번호부
    {0xC0DA, 0xB5BF, 0xC0FC, 0xC8AD},                          // 자동전화
    {0xC0FC, 0xC8AD, 0xB9F8, 0xC8A3},                          // 전화번호
    {0xC0BD, 0xBCBA, 0xBFEC, 0xC6ED},                          // 음성우편
    {0xA3D4, 0xA3C5, 0xA3CC, 0xA3B0},                          // ＴＥＬ０
    {0xA3D4, 0xA3C5, 0xA3CC},                                  // ＴＥＬ
    {0xA3F4, 0xA3E5, 0xA3EC},                                  // ｔｅｌ
    {0xA3C4, 0xA3E9, 0xA3F2},                                  // Ｄｉｒ
    {0xA3C1, 0xA3CF, 0xA3C8},                                  // ＡＯＨ
    {0xC0FC, 0xC8AD, 0xB1E2},                                  // 전화기
    {0xBBE7, 0xB9AB, 0xBDC7},                                  // 사무실
    {0xC0FC, 0xC8AD},                                          // 전화
    {0xC0BD, 0xBCBA},                                          // 음성
    {0xC0DA, 0xC5C3},                                          // 자택
    {0xEFB3, 0xFCA5},                                          // 電話
};

const uint16_t kQualifierWords[22][10] = {
    {0xA3A8, 0xA3C9, 0xA3EE, 0xA3E6, 0xA3EF, 0xA3F2, 0xA3ED, 0xA3E1, 0xA3F4,
     0xA3E9},  // （Ｉｎｆｏｒｍａｔｉ
    {0xA3A8, 0xA3C4, 0xA3E9, 0xA3F2, 0xA3E5, 0xA3E3, 0xA3F4, 0xA3E9, 0xA3EE,
     0xA3A9},                                                  // （Ｄｉｒｅｃｔｉｎ）
    {0xA3A8, 0xA3C7, 0xA3B3, 0xA3AC, 0xA3C7, 0xA3B4, 0xA3A9},  // （Ｇ３，Ｇ４）
    {0xA3C4, 0xA3E9, 0xA3F2, 0xA3E5, 0xA3E3, 0xA3F4},          // Ｄｉｒｅｃｔ
    {0xA3A8, 0xA3C4, 0xA3E9, 0xA3F2, 0xA3AE, 0xA3A9},          // （Ｄｉｒ．）
    {0xA3A8, 0xA3D2, 0xA3E5, 0xA3F0, 0xA3AE, 0xA3A9},          // （Ｒｅｐ．）
    {0xA3A8, 0xA3C4, 0xA3E9, 0xA3F2, 0xA3A9},                  // （Ｄｉｒ）
    {0xA3A8, 0xA3D2, 0xA3E5, 0xA3F0, 0xA3A9},                  // （Ｒｅｐ）
    {0xA3C4, 0xA3E9, 0xA3F2, 0xA3AE},                          // Ｄｉｒ．
    {0xA3D2, 0xA3E5, 0xA3F0, 0xA3AE},                          // Ｒｅｐ．
    {0xA3A8, 0xC1F7, 0xC5EB, 0xA3A9},                          // （직통）
    {0xA3A8, 0xB4EB, 0xC7A5, 0xA3A9},                          // （대표）
    {0xA3A8, 0xBEC8, 0xB3BB, 0xA3A9},                          // （안내）
    {0xA3A8, 0xD3DB, 0xF8FA, 0xA3A9},                          // （代表）
    {0xA3A8, 0xF2C1, 0xF7D7, 0xA3A9},                          // （直通）
    {0xA3C4, 0xA3E9, 0xA3F2},                                  // Ｄｉｒ
    {0xA3C5, 0xA3F8, 0xA3F4},                                  // Ｅｘｔ
    {0xA3A8, 0xD3DB, 0xA3A9},                                  // （代）
    {0xA3A8, 0xF2C1, 0xA3A9},                                  // （直）
    {0xC1F7, 0xC5EB},                                          // 직통
    {0xB4EB, 0xC7A5},                                          // 대표
    {0xBEC8, 0xB3BB},                                          // 안내
};

const uint16_t kFacsimileWords[11][10] = {
    {0xA3E6, 0xA3E1, 0xA3E3, 0xA3F3, 0xA3E9, 0xA3ED, 0xA3E9, 0xA3EC, 0xA3E5},  // ｆａｃｓｉｍｉｌｅ
    {0xA3D4, 0xA3C5, 0xA3CC, 0xA3C5, 0xA3C6, 0xA3C1, 0xA3D8},  // ＴＥＬＥＦＡＸ
    {0xA3A8, 0xA3C7, 0xA3B3, 0xA3AC, 0xA3C7, 0xA3B4, 0xA3A9},  // （Ｇ３，Ｇ４）
    {0xA3D2, 0xA3C9, 0xA3C6, 0xA3C1, 0xA3D8},                  // ＲＩＦＡＸ
    {0xA3CE, 0xA3C5, 0xA3C6, 0xA3C1, 0xA3D8},                  // ＮＥＦＡＸ
    {0xC6D1, 0xBDBA, 0xB9F8, 0xC8A3},                          // 팩스번호
    {0xA3C6, 0xA3C1, 0xA3D8, 0xA3B0},                          // ＦＡＸ０
    {0xA3C6, 0xA3C1, 0xA3D8},                                  // ＦＡＸ
    {0xA3C6, 0xA3BA, 0xA3D8},                                  // Ｆ：Ｘ
    {0xA3C6, 0xA3C1, 0xA1B5, 0xA1B4},                          // ＦＡ〉〈
    {0xC6D1, 0xBDBA},                                          // 팩스
};

const uint16_t kTelexWords[6][10] = {
    {0xA3C3, 0xA3C1, 0xA3D0, 0xA3D4, 0xA3C1, 0xA3C9, 0xA3CE},  // ＣＡＰＴＡＩＮ
    {0xA3F4, 0xA3E5, 0xA3EC, 0xA3E5, 0xA3F8},                  // ｔｅｌｅｘ
    {0xC5DA, 0xB7BA, 0xBDBA, 0xB9F8, 0xC8A3},                  // 텔렉스번호
    {0xA3D4, 0xA3CC, 0xA3D8, 0xA3AE},                          // ＴＬＸ．
    {0xC5DA, 0xB7BA, 0xBDBA},                                  // 텔렉스
    {0xA3D4, 0xA3CC, 0xA3D8},                                  // ＴＬＸ
};

const uint16_t kMobileWords[15][10] = {
    {0xA3E3, 0xA3E5, 0xA3EC, 0xA3EC, 0xA3F5, 0xA3EC, 0xA3E1, 0xA3F2},  // ｃｅｌｌｕｌａｒ
    {0xA3CD, 0xA3AD, 0xA3F0, 0xA3E8, 0xA3EF, 0xA3EE, 0xA3E5},          // Ｍ－ｐｈｏｎｅ
    {0xA3CD, 0xA3EF, 0xA3E2, 0xA3E9, 0xA3EC, 0xA3E5},                  // Ｍｏｂｉｌｅ
    {0xC0CC, 0xB5BF, 0xC0FC, 0xC8AD, 0xB9F8, 0xC8A3},                  // 이동전화번호
    {0xC7DA, 0xB5E5, 0xC6F9, 0xB9F8, 0xC8A3},                          // 핸드폰번호
    {0xC8DE, 0xB4EB, 0xC6F9, 0xB9F8, 0xC8A3},                          // 휴대폰번호
    {0xA3E3, 0xA3E5, 0xA3EC},                                          // ｃｅｌ
    {0xA3D0, 0xA3D4, 0xA3C5},                                          // ＰＴＥ
    {0xA3D0, 0xA3C8, 0xA3D3},                                          // ＰＨＳ
    {0xA3CD, 0xA3CF, 0xA3C2},                                          // ＭＯＢ
    {0xA3CD, 0xA3AE, 0xA3D0},                                          // Ｍ．Ｐ
    {0xA3CD, 0xA3AF, 0xA3D0},                                          // Ｍ／Ｐ
    {0xA3C8, 0xA3AE, 0xA3D0},                                          // Ｈ．Ｐ
    {0xC8DE, 0xB4EB, 0xC6F9},                                          // 휴대폰
    {0xC7DA, 0xB5E5, 0xC6F9},                                          // 핸드폰
};

}  // namespace eng::kscitems

// The helpers in a namespace of their own: the builds compile their sources in unity batches.
namespace ksc_number_items {
namespace {

namespace tables = eng::kscitems;

constexpr int kWidth = 10;
constexpr int kTel0 = 12, kTel = 13, kPhone = 6, kOffice = 4;
constexpr int kFax0 = 6, kFax = 7, kFColonX = 8;
constexpr int kCellular = 0;
constexpr uint8_t kFree = '7', kMark = '8';
constexpr int32_t kDigitSet = 35;   /* the kind set of the re-readings */
constexpr int16_t kSureDist = 1800; /* a character read this well is passed */
constexpr int kSearchLimit = 12;
constexpr uint16_t kOpen = 0xA3A8, kClose = 0xA3A9, kSlash = 0xA3AF, kExtension = 0xDBE3;

/* The dash-like codes: every level stroke (― － ─ ━ ㅡ 一, the shapes a dash is read as),
 * and the foreign 0xA960 and 0xA843. */
bool isDash(uint16_t c) {
    return eng::ks::isLevelStroke(c) || c == 0xA960 || c == 0xA843;
}
bool isPunctuation(uint16_t c) {
    return c == 0xA96F || c == 0xA1A4 || c == 0xA3AC || c == 0xA3AD || isDash(c);
}
bool isDigit(uint16_t c) {
    return c >= 0xA3B0 && c <= 0xA3B9;
}
uint16_t code(const RECG *r) {
    return r != nullptr && r->candCount > 0 ? r->code[0] : 0;
}

RECG *after(const RECG *r, const RECG *head) {
    return r == nullptr ? nullptr : eng::charAfter(r, head);
}
RECG *nth(RECG *r, const RECG *head, int k) {
    for (int i = 0; i < k && r != nullptr; ++i) r = after(r, head);
    return r;
}

struct Keyword {
    bool found = false;
    int row = -1;
    int16_t dist = 0;
    int length = 0;
    uint8_t keywordKind = 0, itemKind = 0;
    const uint16_t *word = nullptr;
    uint16_t letter = 0; /* a label letter's capital (no table word) */
};

const uint16_t *wordOf(uint8_t keywordKind, int row) {
    switch (keywordKind) {
        case '1':
            return tables::kTelephoneWords[row];
        case 'U':
            return tables::kQualifierWords[row];
        case '2':
            return tables::kFacsimileWords[row];
        case '3':
            return tables::kTelexWords[row];
        default:
            return tables::kMobileWords[row];
    }
}

Keyword keywordAt(FLD *list, RECG *head, RECG *r) {
    Keyword k;
    if (r == nullptr) return k;
    if (eng::matchItemKeywords_KSC(list, head, r, &k.row, &k.dist, &k.length, &k.keywordKind,
                                   &k.itemKind) <= 0) {
        return k;
    }
    k.found = true;
    k.word = wordOf(k.keywordKind, k.row);
    return k;
}

/* A label letter before a number: Ｔ or Ｄ a telephone or direct line, Ｆ a fax, Ｍ a mobile,
 * printed alone or with a full stop or colon ("T. 02-...", "F: 02-..."), which no keyword
 * table spells. The letter (its capital among the first three candidates, either case, or
 * the Greek capital of the same shape) stands first on its line or apart from what stands
 * before it by its height; the digit behind it and its mark stands apart by a quarter of the
 * letter's height and by more than twice the widest gap between that digit and the three
 * after it, as a label does and the letters of a word or an address do not. The keyword kinds
 * as a table keyword gives them; length covers the letter, its mark and the blanks behind. */
struct LabelLetter {
    uint16_t capital, small, greek;
    uint8_t keywordKind, itemKind;
};
constexpr LabelLetter kLabelLetters[] = {
    {0xA3D4, 0xA3F4, 0xA5D3, '1', 'U'},  // Ｔ ｔ Τ
    {0xA3C4, 0xA3E4, 0xA5C4, '1', 'U'},  // Ｄ ｄ Δ
    {0xA3C6, 0xA3E6, 0, '2', 'V'},       // Ｆ ｆ
    {0xA3CD, 0xA3ED, 0xA5CC, '4', 'W'},  // Ｍ ｍ Μ
};
constexpr uint16_t kBlank = 0xA1A1;

/* A label's mark behind a letter of height h: a colon, or a mark no more than half the
 * letter's height either way (a full stop is read as ． ， · ● ＿ and more). */
bool isLabelMark(const RECG *m, int32_t h) {
    if (code(m) == 0xA3BA) return true;
    return code(m) != kBlank && 2 * eng::recgWidth(m) <= h && 2 * eng::recgHeight(m) <= h;
}

Keyword labelLetterAt(RECG *head, RECG *r) {
    Keyword k;
    const LabelLetter *found = nullptr;
    for (int i = 0; i < r->candCount && i < 3 && found == nullptr; ++i) {
        for (const LabelLetter &l : kLabelLetters) {
            if (r->code[i] == l.capital || r->code[i] == l.small ||
                (l.greek != 0 && r->code[i] == l.greek)) {
                found = &l;
                break;
            }
        }
    }
    if (found == nullptr) return k;
    const int32_t h = eng::recgHeight(r);
    int length = 1;
    RECG *last = r;
    RECG *digit = after(r, head);
    if (digit != nullptr && isLabelMark(digit, h)) {
        last = digit;
        digit = after(digit, head);
        ++length;
    }
    while (digit != nullptr && code(digit) == kBlank) {
        digit = after(digit, head);
        ++length;
    }
    if (digit == nullptr || !isDigit(code(digit))) return k;
    if (!eng::standsApartAsLabel(r, last, digit, head)) return k;
    k.found = true;
    k.dist = r->candCount > 0 ? r->dist[0] : 0;
    k.length = length;
    k.keywordKind = found->keywordKind;
    k.itemKind = found->itemKind;
    k.letter = found->capital;
    return k;
}

/* The item ordinals: telephone, facsimile (and telex), mobile. */
struct Counters {
    int8_t phone = 1, fax = 1, mobile = 1;
    int8_t &of(uint8_t itemKind) {
        return itemKind == 'V' ? fax : itemKind == 'W' ? mobile : phone;
    }
};

uint8_t itemKindOfKeyword(uint8_t k) {
    switch (k) {
        case '2':
        case '3':
        case 'V':
            return 'V';
        case '4':
        case 'W':
            return 'W';
        default:
            return 'U';
    }
}

struct Pass {
    FLD *list;
    ImageInfo *page;
    eng::Cursor c;
    Counters counters;
    uint8_t carried = kFree; /* the keyword kind carried to an item without a keyword */

    CPict *pict() const { return page != nullptr ? &page->pict[0] : nullptr; }

    int step() {
        return eng::nextRecgAcrossLines_KSC(list, &c.fld, &c.lineHead, &c.line, &c.recgHead,
                                            &c.recg);
    }

    int run(RECG *head, RECG *start, int mode) const {
        return start == nullptr ? 0 : eng::measureNumberRun_KSC(list, head, start, mode);
    }

    /* r read again as a digit-class box; the first record put in its place (r freed), or
     * null when the reading failed (r stays). */
    RECG *reread(RECG *r) const {
        RECG *before = r->Bp;
        const int32_t limit = r->candCount > 0 ? r->dist[0] : 0;
        if (before == nullptr || eng::correctionServices().rerecognizeAroundRecg(
                                     list, r, pict(), kDigitSet, limit) != 1) {
            return nullptr;
        }
        deleteRecg(r);
        return before->Np;
    }

    /* Up to kSearchLimit characters from look read well enough are passed; the first read worse
     * is read again. look, or what stands in its place when it was the one read again. */
    RECG *rereadFirstUnsure(RECG *head, RECG *look) const {
        RECG *t = look;
        for (int i = 0; i < kSearchLimit && t != nullptr; ++i, t = after(t, head)) {
            if (t->candCount > 0 && t->dist[0] <= kSureDist) continue;
            const bool atLook = t == look;
            RECG *fresh = reread(t);
            return fresh != nullptr && atLook ? fresh : look;
        }
        return look;
    }

    static void clearCodes(RECG *head, RECG *start, int n) {
        RECG *r = start;
        for (int i = 0; i < n && r != nullptr; ++i, r = after(r, head)) {
            if (kindByte(r) == kFree) r->outCode = 0;
        }
    }

    bool write(RECG *at, const Keyword &k, uint8_t kind, int8_t ordinal) {
        if (k.word == nullptr) {
            // A label letter: the letter written as its capital, its mark and blanks with it.
            RECG *const line = c.recgHead;
            RECG *r = at;
            for (int i = 0; i < k.length && r != nullptr; ++i, r = after(r, line)) {
                setKindByte(r, kind);
                setStepByte(r, ordinal);
                if (i == 0) r->outCode = k.letter;
            }
            return true;
        }
        if (!eng::cursorAt(list, at, &c)) return false;
        return eng::writeKeywordCodes_KSC(list, &c.fld, &c.line, &c.recg, k.word, kWidth, kind,
                                          k.dist, ordinal) != 0;
    }

    static void take(RECG *r, uint8_t kind, int8_t ordinal) {
        setKindByte(r, kind);
        setStepByte(r, ordinal);
        if (r->score == 0 && r->candCount > 0) r->score = r->dist[0];
        if (r->outCode == 0) r->outCode = code(r);
    }

    /* The number's characters from start (n of them); the character behind the number, or
     * null at its line's end. */
    RECG *writeNumber(RECG *head, RECG *start, int n, uint8_t kind, int8_t ordinal) {
        RECG *r = start;
        int left = n;
        bool afterSlash = false;
        while (r != nullptr && left > 0) {
            RECG *next = after(r, head);
            if (isDash(code(r)) && next != nullptr && left > 1 && isDash(code(next))) {
                // Two neighbouring dashes are one.
                r->box[2] = next->box[2];
                deleteRecg(next);
                next = after(r, head);
                --left;
            }
            take(r, kind, ordinal);
            if (afterSlash) setKindByte(r, kMark);
            afterSlash = code(r) == kSlash;
            for (int i = 1; i < r->candCount && i < 10; ++i) {
                if (r->code[i] == kExtension) {
                    r->outCode = kExtension;
                    break;
                }
            }
            if (code(r) == kOpen && next != nullptr) {
                // A bracketed part: a qualifier inside it is written with the item kind.
                const Keyword q = keywordAt(list, head, next);
                if (q.found && q.keywordKind == 'U') {
                    RECG *behind = nth(next, head, q.length);
                    if (!write(next, q, kind, ordinal)) return nullptr;
                    left -= 1 + q.length;
                    r = behind;
                    continue;
                }
            }
            if (left == 1 && next != nullptr && kindByte(next) == kFree) {
                const Keyword q = keywordAt(list, head, next);
                if (q.found && q.keywordKind == 'U') {
                    // A qualifier ends the number; a short run behind it belongs to it.
                    RECG *behind = nth(next, head, q.length);
                    if (!write(next, q, kind, ordinal)) return nullptr;
                    const int more = run(head, behind, 0);
                    r = behind;
                    left = more == 3 || more == 4 ? more : 0;
                    continue;
                }
                if (isPunctuation(code(r))) {
                    const int more = run(head, next, 0);
                    if (more >= 4) left += more;
                }
            }
            r = next;
            --left;
        }
        return r;
    }

    /* The line of head after an item: 1 to 4 unassigned characters among assigned ones take
     * the nearest assigned kind before them; a line of no assigned character and at most 4
     * characters becomes separators. */
    void settleLine(RECG *head) {
        int free = 0, assigned = 0;
        for (RECG *r = head->Np; r != head; r = r->Np) (kindByte(r) == kFree ? free : assigned)++;
        if (assigned == 0) {
            if (free <= 4) {
                for (RECG *r = head->Np; r != head; r = r->Np) setKindByte(r, kMark);
            }
            return;
        }
        if (free < 1 || free > 4) return;
        const RECG *first = nullptr;
        for (RECG *r = head->Np; r != head && first == nullptr; r = r->Np) {
            if (kindByte(r) != kFree) first = r;
        }
        const RECG *nearest = first;
        for (RECG *r = head->Np; r != head; r = r->Np) {
            if (kindByte(r) != kFree) {
                nearest = r;
                continue;
            }
            setKindByte(r, kindByte(nearest));
            setStepByte(r, stepByte(nearest));
        }
        const uint8_t k = kindByte(first);
        carried = k == 'U' ? '1' : k == 'V' ? '2' : k;
    }

    /* The number of unassigned characters before r on its line. */
    static int freeBefore(RECG *head, RECG *r) {
        int n = 0;
        for (RECG *t = head->Np; t != head && t != r; t = t->Np) n += kindByte(t) == kFree;
        return n;
    }
    static int freeFrom(RECG *head, RECG *r) {
        int n = 0;
        for (RECG *t = r; t != nullptr; t = after(t, head)) n += kindByte(t) == kFree;
        return n;
    }

    /* One item from the unassigned character under the cursor: false when the text ended. */
    bool item() {
        RECG *const head = c.recgHead;
        RECG *at = c.recg;
        const bool horizontal = c.fld->mode.letterDir == 0;
        Keyword first = keywordAt(list, head, at), second;
        if (!first.found && horizontal) first = labelLetterAt(head, at);
        RECG *start = nullptr;
        int n = 0;
        if (!first.found) {
            n = run(head, at, 1);
            if (n <= 10) {
                clearCodes(head, at, n);
                return step() != 0;
            }
            if (horizontal) {
                // The number starts here: its first unsure character is read again too.
                RECG *fresh = rereadFirstUnsure(head, at);
                if (fresh != at) {
                    at = fresh;
                    c.recg = at;
                }
            }
            start = at;
            n = run(head, start, 0);
        } else {
            RECG *look = nth(at, head, first.length);
            n = run(head, look, 0);
            if (n < 6 && look != nullptr && horizontal && run(head, after(look, head), 1) > 9) {
                if (RECG *fresh = reread(look); fresh != nullptr) look = fresh;
                n = run(head, look, 0);
            }
            second = keywordAt(list, head, look);
            if ((!second.found || (first.keywordKind == '4' && first.row != kCellular)) &&
                horizontal) {
                look = rereadFirstUnsure(head, look);
            }
            if (second.found) look = nth(look, head, second.length);
            n = run(head, look, 0);
            for (int k = 1; n <= 9 && k <= 3 && look != nullptr; ++k) {
                RECG *t = nth(look, head, k);
                const int m = run(head, t, 0);
                if (m > 10) {
                    look = t;
                    n = m;
                }
                if (t == nullptr) break;
            }
            if (n <= 6) {
                clearCodes(head, at, first.length);
                carried = kFree;
                return step() != 0;
            }
            start = look;
        }
        if (!first.found || (first.keywordKind == '1' && first.row == kOffice)) {
            if (freeFrom(head, nth(start, head, n)) > 4 || freeBefore(head, at) > 5) {
                return step() != 0;
            }
        }
        if (horizontal) {
            RECG *r = start;
            for (int i = 0; i < n && r != nullptr; ++i, r = after(r, head)) {
                RECG *next = after(r, head);
                if (code(r) != kOpen || next == nullptr) continue;
                if (isDash(code(next)) || isDigit(code(next))) {
                    RECG *pos = r;
                    eng::resegmentPairWithMinus_KSC(&pos, pict());
                    r = pos;
                }
            }
        }
        uint8_t itemKind = first.found        ? first.itemKind
                           : carried != kFree ? itemKindOfKeyword(carried)
                                              : 'U';
        uint8_t firstKind = first.found ? first.keywordKind : 0, secondKind = 0;
        if (second.found) {
            secondKind = second.keywordKind;
            if (first.keywordKind == '4' && first.row == kCellular && secondKind == '1' &&
                second.row == kPhone) {
                secondKind = '4';
                itemKind = 'W';
            } else if (first.keywordKind == '1' && secondKind == '2') {
                secondKind = '1';
                itemKind = 'U';
            }
        }
        const int8_t ordinal = counters.of(itemKind)++;
        if (first.found) {
            RECG *secondAt = second.found ? nth(at, head, first.length) : nullptr;
            if (!write(at, first, firstKind, ordinal)) return false;
            if (second.found && secondAt != nullptr &&
                !write(secondAt, second, secondKind, ordinal)) {
                return false;
            }
        }
        RECG *resume = writeNumber(head, start, n, itemKind, ordinal);
        if (first.found) carried = firstKind;
        settleLine(head);
        RECG *last = resume != nullptr ? resume->Bp : head->Bp;
        if (!eng::cursorAt(list, last, &c)) return false;
        return step() != 0;
    }
};

}  // namespace
}  // namespace ksc_number_items

namespace eng {

namespace kn = ksc_number_items;

int matchItemKeywords_KSC(FLD *list, RECG *lineHead, RECG *recg, int *index, int16_t *dist,
                          int *covered, uint8_t *keywordKind, uint8_t *itemKind) {
    if (list == nullptr || lineHead == nullptr || recg == nullptr) return 0;
    const auto best = [&](const uint16_t(*table)[10], int rows, int *row, int16_t *d, int *n) {
        *row = -1;
        *d = 0x7FFF;
        *n = 0;
        const int status =
            matchKeywordTable_KSC(list, recg, &table[0][0], rows, kn::kWidth, row, d, n, 0);
        if (status <= 0 || *row < 0) *n = 0;
        return *n > 0 ? status : 0;
    };
    const auto fits = [&](int n) { return n == 1 || kn::nth(recg, lineHead, n - 1) != nullptr; };
    const auto accept = [&](int status, int row, int16_t d, int n, uint8_t k, uint8_t item) {
        *index = row;
        *dist = d;
        *covered = n;
        *keywordKind = k;
        *itemKind = item;
        return status;
    };
    int row = -1, n = 0, status = 0;
    int16_t d = 0;
    if ((status = best(kscitems::kTelephoneWords, 23, &row, &d, &n)) > 0) {
        int fr = -1, fn = 0;
        int16_t fd = 0;
        if (!(best(kscitems::kFacsimileWords, 11, &fr, &fd, &fn) > 0 && fd < d)) {
            if (row == kn::kTel0) {
                row = kn::kTel;
                --n;
            }
            if (fits(n)) return accept(status, row, d, n, '1', 'U');
        }
    }
    if ((status = best(kscitems::kQualifierWords, 22, &row, &d, &n)) > 0 && fits(n)) {
        return accept(status, row, d, n, 'U', 'U');
    }
    if ((status = best(kscitems::kFacsimileWords, 11, &row, &d, &n)) > 0) {
        if (row == kn::kFax0) {
            row = kn::kFax;
            --n;
        } else if (row == kn::kFColonX) {
            row = kn::kFax;
        }
        if (fits(n)) return accept(status, row, d, n, '2', 'V');
    }
    if ((status = best(kscitems::kTelexWords, 6, &row, &d, &n)) > 0 && fits(n)) {
        return accept(status, row, d, n, '3', 'V');
    }
    if ((status = best(kscitems::kMobileWords, 15, &row, &d, &n)) > 0 && fits(n)) {
        return accept(status, row, d, n, '4', 'W');
    }
    return 0;
}

int classifyNumberItems_KSC(FLD *list, ImageInfo *page) {
    if (list == nullptr) return 0;
    kn::Pass p{list, page, {}, {}, kn::kFree};
    p.c.list = list;
    if (!firstWalkChar(list, &p.c)) return 1;
    for (;;) {
        const uint8_t kind = kindByte(p.c.recg);
        if (kind == kn::kMark) {
            // A separator takes its predecessor's kind.
            RECG *before = charBefore(p.c.recg, p.c.recgHead);
            if (before != nullptr) setKindByte(p.c.recg, kindByte(before));
        }
        if (kind != kn::kFree) {
            if (p.step() == 0) return 1;
            continue;
        }
        if (!p.item()) return 1;
    }
}

int scanKindUVItems_KSC(FLD *list) {
    return scanKindUVItems(list);
}

}  // namespace eng
