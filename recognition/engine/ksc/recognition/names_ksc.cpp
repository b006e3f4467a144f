/*
 * names_ksc.cpp: city names, person names and surnames of the Korean build.
 *
 *   Cities     matchCityName_KSC
 *   Persons    labelPersonNames_KSC, selectMainPersonName_KSC, normalizeSurnameHanja_KSC
 *   Tables     ksSurnameHanjaRows
 *
 * The trees are walked by the engine's matchRecgRunInWordTrie (cities) and by
 * matchRecgRunInNameTrie (surnames); in this build both read codes through the Korean
 * look-alike distance and step with the Korean walker. Names are written with
 * writeKeywordCodes_KSC.
 */
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "chn_stage.h"
#include "correction/correction.h"
#include "correction/correction_stage.h"
#include "correction/line_steps.h"
#include "correction/postal_stage.h"
#include "enomen_kinds.h"
#include "ksc_correction.h"
#include "ksc_names.h"

namespace eng {

// 金 李 林 柳 梁 沈 劉 盧 車 羅 魯 廉 呂 陸 龍 賈 路 異 連 浪 雷 奈 樓 as their surname code and the
// code of the same hanja under its other reading, then 魚金 and 網切.
const uint16_t ksSurnameHanjaRows[25][4] = {
    {0xD0DD, 0, 0xD1D1, 0},                 // 金
    {0xD7DD, 0, 0xECB0, 0},                 // 李
    {0xD7F9, 0, 0xECF7, 0},                 // 林
    {0xEAF7, 0, 0xD7B3, 0},                 // 柳
    {0xD5D9, 0, 0xE5C4, 0},                 // 梁
    {0xF6D8, 0, 0xE4A1, 0},                 // 沈
    {0xD7B1, 0, 0xEAE5, 0},                 // 劉
    {0xD6D4, 0, 0xD2C6, 0},                 // 盧
    {0xCBE7, 0, 0xF3B3, 0},                 // 車
    {0xD4FE, 0, 0xD1DC, 0},                 // 羅
    {0xD6DB, 0, 0xD2CD, 0},                 // 魯
    {0xD6AF, 0, 0xE6F5, 0},                 // 廉
    {0xD5E5, 0, 0xE5FB, 0},                 // 呂
    {0xD7C1, 0, 0xEBC1, 0},                 // 陸
    {0xD7A3, 0, 0xE9CC, 0},                 // 龍
    {0xCDCF, 0, 0xCAB9, 0},                 // 賈
    {0xD6D8, 0, 0xD2CA, 0},                 // 路
    {0xD7E4, 0, 0xECB6, 0},                 // 異
    {0xD6A7, 0, 0xE6E6, 0},                 // 連
    {0xD5C8, 0, 0xD2A9, 0},                 // 浪
    {0xD6F4, 0, 0xD2E2, 0},                 // 雷
    {0xD1D5, 0, 0xD2AF, 0},                 // 奈
    {0xD2E6, 0, 0xD7A7, 0},                 // 樓
    {0xE5E0, 0xD1D1, 0xE5E0, 0xD0DD},       // 魚金
    {0xD8D1, 0xF4EE, 0xD8D1, 0xEFB7},       // 網切
};

}  // namespace eng

namespace kscnames {

using eng::Cursor;

constexpr int kOneCharRows = 23;
constexpr int kSurnameRows = 25;
// The given name of a one-character surname ends with its third character.
constexpr int kGivenAfterOneChar = 3;
// The lowest code of a Hangul syllable or hanja.
constexpr uint16_t kFirstSyllable = 0xB0A0;

int32_t width(const RECG *r) {
    return r->box[2] - r->box[0] + 1;
}
int32_t height(const RECG *r) {
    return r->box[3] - r->box[1] + 1;
}

/* Steps the cursor count characters on: the largest step result, 0 when the text ended. */
int advance(Cursor *c, int count) {
    int largest = 1;
    for (int i = 0; i < count; ++i) {
        const int s = c->next();
        if (s == 0) return 0;
        largest = std::max(largest, s);
    }
    return largest;
}

/* The characters the codes of a tree walk cover from the cursor (a code over a split
 * character covers two or three). */
int charactersOf(Cursor at, const uint16_t *codes, int count) {
    int covered = 0;
    for (int i = 0; i < count; ++i) {
        int16_t d = 0;
        const int n = std::max(1, findCandCode(at.recg, codes[i], &d));
        covered += n;
        if (i + 1 < count && advance(&at, n) == 0) break;
    }
    return covered;
}

/* Writes codes over the characters from the cursor; the cursor moves behind them. The
 * writer's result. */
int writeAt(FLD *list, Cursor *c, const uint16_t *codes, int count, uint8_t kind, int16_t dist,
            int16_t step) {
    const int s = eng::writeKeywordCodes_KSC(list, &c->fld, &c->line, &c->recg, codes, count, kind,
                                             dist, static_cast<int8_t>(step));
    if (c->line != nullptr) {
        c->lineHead = c->fld->Lp;
        c->recgHead = c->line->Rrp;
    }
    return s;
}

bool sizeFits(const RECG *r, int32_t size) {
    const int32_t w = width(r);
    const int32_t h = height(r);
    const bool largeEnough = w * 10 >= size * 6 || h * 10 >= size * 6;
    const bool notTooLarge = w * 10 <= size * 14 && h * 10 <= size * 14;
    return largeEnough && notTooLarge;
}

/* One labelled name: its characters in text order. */
struct Name {
    int8_t number = 0;
    std::vector<Cursor> chars;
    int32_t size = 1;
    int32_t spacing = 0;
    bool nearTitle = false;
};

bool isTitle(const RECG *r) {
    const uint8_t k = kindByte(r);
    return k == KIND_TITLE || k == KIND_DEPARTMENT;
}

/* A title character reached from the cursor in one direction with at most one line change. */
bool titleReached(Cursor c, bool forward) {
    int lineChanges = 0;
    for (;;) {
        const int s = forward ? c.next() : eng::stepToPrevChar_KSC(c.list, &c.fld, &c.lineHead,
                                                                  &c.line, &c.recgHead, &c.recg);
        if (s == 0) return false;
        if (s >= 2 && ++lineChanges > 1) return false;
        if (isTitle(c.recg)) return true;
    }
}

void measure(Name *n) {
    int32_t size = 1;
    for (const Cursor &c : n->chars) size = std::max({size, width(c.recg), height(c.recg)});
    int32_t sum = 0;
    int32_t gaps = 0;
    for (size_t i = 1; i < n->chars.size(); ++i) {
        const Cursor &a = n->chars[i - 1];
        const Cursor &b = n->chars[i];
        if (a.line != b.line) continue;
        const int axis = a.vertical() ? 1 : 0;
        const int32_t gap = b.recg->box[axis] - a.recg->box[axis + 2] - 1;
        if (gap > 0) {
            sum += gap;
            ++gaps;
        }
    }
    n->size = size;
    n->spacing = gaps > 0 ? sum / gaps / size : 0;
}

void clearName(const Name &n) {
    for (const Cursor &c : n.chars) {
        setKindByte(c.recg, KIND_UNDETERMINED);
        setStepByte(c.recg, 0);
        c.recg->outCode = 0;
        c.recg->score = 0;
    }
}

}  // namespace kscnames

using namespace kscnames;

int eng::matchCityName_KSC(FLD *list, RECG **recg, int, int16_t *addressNumber,
                           ImageInfo *image) {
    Cursor at;
    if (recg == nullptr || *recg == nullptr || addressNumber == nullptr ||
        !cursorAt(list, *recg, &at) || kindByte(*recg) != KIND_UNDETERMINED) {
        return 0;
    }
    uint16_t *codes = nullptr;
    int count = 0;
    int16_t dist = 0x7FFF;
    if (matchRecgRunInWordTrie(list, at.recg, cityNameTree(), &codes, &count, &dist) <= 0 ||
        codes == nullptr || count <= 0) {
        std::free(codes);
        return 0;
    }
    Cursor behind = at;
    if (advance(&behind, charactersOf(at, codes, count)) == 0) {
        std::free(codes);
        return 0;
    }
    const int16_t number = *addressNumber;
    if (parseAddressUnits_KSC(list, &behind.fld, &behind.lineHead, &behind.line, &behind.recgHead,
                              &behind.recg, number, image) <= 1) {
        std::free(codes);
        return 0;
    }
    Cursor w = at;
    const int written = writeAt(list, &w, codes, count, KIND_CITY, dist, number);
    std::free(codes);
    if (written == 0) return 0;
    *recg = behind.recg;
    *addressNumber = static_cast<int16_t>(number + 1);
    return written;
}

int eng::labelPersonNames_KSC(FLD *list, const WordTrieNode *surnames, void *) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    int16_t number = 1;
    for (;;) {
        uint16_t *codes = nullptr;
        int16_t dist = 0;
        int32_t length = 0;
        const int found = kindByte(c.recg) == KIND_UNDETERMINED
                              ? matchRecgRunInNameTrie(list, c.recg, surnames, &codes, &dist,
                                                       &length)
                              : 0;
        if (found != 1 || length < 1 || codes == nullptr) {
            engineFree(codes);
            if (c.next() == 0) return 1;
            continue;
        }
        // The surname's size, then the given-name characters behind it.
        Cursor scan = c;
        int32_t w = 0;
        int32_t h = 0;
        for (int32_t i = 0; i < length; ++i) {
            w = std::max(w, width(scan.recg));
            h = std::max(h, height(scan.recg));
            if (i + 1 < length) scan.next();
        }
        const int32_t size = std::max(w, h);
        if (scan.next() == 0) {
            engineFree(codes);
            return 1;
        }
        const Cursor given = scan;
        int counted = 0;
        bool textEnded = false;
        for (;;) {
            RECG *r = scan.recg;
            if (kindByte(r) != KIND_UNDETERMINED || !sizeFits(r, size) ||
                firstCode(r) < kFirstSyllable) {
                break;
            }
            ++counted;
            if (length == 1 && counted >= kGivenAfterOneChar) break;
            const int s = scan.next();
            if (s == 0) {
                textEnded = true;
                break;
            }
            if (s >= 2) break;
        }
        if (counted == 0) {
            engineFree(codes);
            c = scan;
            if (textEnded) return 1;
            continue;
        }
        Cursor sw = c;
        const int written = writeAt(list, &sw, codes, eng::codeCount(codes, length + 1), KIND_LAST_NAME,
                                    dist, number);
        engineFree(codes);
        if (written == 0) return 1;
        // The given name: the counted characters on the line of its first one.
        Cursor g = given;
        for (int k = 0; k < counted; ++k) {
            if (kindByte(g.recg) != KIND_UNDETERMINED || g.line != given.line) break;
            markChar(g.recg, KIND_FIRST_NAME, static_cast<int8_t>(number));
            if (g.next() == 0) return 1;
        }
        ++number;
        c = g;
    }
}

int eng::selectMainPersonName_KSC(FLD *list) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    std::vector<Name> names;
    do {
        const uint8_t k = kindByte(c.recg);
        if (k != KIND_LAST_NAME && k != KIND_FIRST_NAME) continue;
        const int8_t number = stepByte(c.recg);
        auto it = std::find_if(names.begin(), names.end(),
                               [&](const Name &n) { return n.number == number; });
        if (it == names.end()) {
            names.push_back(Name{});
            it = names.end() - 1;
            it->number = number;
        }
        it->chars.push_back(c);
    } while (c.next() != 0);
    if (names.size() < 2) return 1;

    const Name *best = nullptr;
    const Name *widest = nullptr;
    const Name *largest = nullptr;
    for (Name &n : names) {
        measure(&n);
        n.nearTitle = titleReached(n.chars.front(), true) || titleReached(n.chars.front(), false);
        if (n.nearTitle) {
            if (best == nullptr || n.spacing * 10 > best->spacing * 12 ||
                (n.spacing * 10 > best->spacing * 8 && n.size > best->size)) {
                best = &n;
            }
        }
        if (n.spacing > 0 && (widest == nullptr || n.spacing > widest->spacing)) widest = &n;
        if (largest == nullptr || n.size > largest->size) largest = &n;
    }
    const Name *chosen = best != nullptr ? best : widest != nullptr ? widest : largest;
    if (chosen == nullptr) return 0;
    for (const Name &n : names) {
        if (&n != chosen) {
            clearName(n);
            continue;
        }
        for (const Cursor &ch : n.chars) setStepByte(ch.recg, 1);
    }
    return 1;
}

int eng::normalizeSurnameHanja_KSC(RECG *recg, int length) {
    if (length != 1 && length != 2) return 0;
    if (recg == nullptr) return 1;
    RECG *second = length == 2 ? recg->Np : nullptr;
    if (length == 2 && second == nullptr) return 1;
    const int from = length == 1 ? 0 : kOneCharRows;
    const int to = length == 1 ? kOneCharRows : kSurnameRows;
    for (int i = from; i < to; ++i) {
        const uint16_t *row = ksSurnameHanjaRows[i];
        if (recg->outCode != row[0] || (length == 2 && second->outCode != row[1])) continue;
        recg->outCode = row[2];
        if (recg->candCount > 0) recg->code[0] = row[2];
        if (length == 2) {
            second->outCode = row[3];
            if (second->candCount > 0) second->code[0] = row[3];
        }
        break;
    }
    return 1;
}
