/*
 * lookalike_items.cpp: characters of classified items settled by their neighbours and size.
 *
 *   completePostalCodeItems    a vertical postcode's hyphen read as '１'; a short postcode
 *                              completed by the unassigned digits just right of it
 *   fixLetterWordsInDeptTitle  'ｌ' and '１' of letter words such as "ＩＴ" in titles and
 *                              departments read as 'Ｉ'
 *   fixKatakanaLookalikes      small and large kana, long-vowel marks and kanji that look
 *                              like katakana, in company names
 *   fixSmallKeInAddress        'ケ' and 'ヶ' of city names by their height
 *   fixKuchiRoInAddress        '口' and 'ロ' of building names by their neighbours
 *   fixDakutenBeforeLongVowel  a voicing mark that fell into the long-vowel mark after a kana
 *                              given back to the kana (no step calls it)
 *
 * Once the items know what they are, a character that could be one of two look-alikes is
 * decided by the item it stands in, the characters beside it and its height. A character that
 * takes a code takes it as its first candidate and as its replacement code and distance.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/owned.h"
#include "correction.h"
#include "correction_services.h"
#include "enomen.h"
#include "enomen_bits.h"
#include "enomen_boxes.h"
#include "correction/items_stage.h"
#include "enomen_kinds.h"
#include "enomen_pools.h"
#include "item_forms.h"
#include "item_segments.h"
#include "kana_sizes.h"
#include "segmentation/segmentation_stage.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {
namespace {

using eng::sj::kKabu;
using eng::sj::kKuchi;
using eng::sj::kN;
using eng::sj::kRo;
using eng::sj::kSha;
using eng::sj::kTa;

constexpr int32_t kPostalKindSet = 31;

constexpr uint16_t kKanjiOne = 0x88EA;   /* 一 */
constexpr uint16_t kKe = 0x8350;         /* ケ */
constexpr uint16_t kSmallKe = 0x8396;    /* ヶ */
constexpr uint16_t kO = 0x8349;          /* オ */
constexpr uint16_t kSmallX = 0x8298;     /* ｘ */
constexpr uint16_t kKatakanaNi = 0x836A; /* ニ */
constexpr uint16_t kHiraganaKo = 0x82B1; /* こ */

/* The full heights of 'ケ' and 'ヶ' against a full character. */
constexpr double kKeHeight = 0.827867;
constexpr double kSmallKeHeight = 0.646222;

/* Kanji that look like katakana, and their twins. */
constexpr uint16_t kLookalikeKanji[8][2] = {
    {0x8D48, 0x8347}, /* 工 エ */
    {0x975B, 0x835E}, /* 夕 タ */
    {0x97CD, 0x834A}, /* 力 カ */
    {0x93F1, 0x836A}, /* 二 ニ */
    {0x8E4F, 0x837E}, /* 三 ミ */
    {0x8CFB, 0x838D}, /* 口 ロ */
    {0x94AA, 0x836E}, /* 八 ハ */
    {0x966D, 0x8367}, /* 卜 ト */
};

/* Voiced katakana and their plain forms: ガギグゲゴザジズゼゾダヂヅデドバビブベボ and
 * カキクケコサシスセソタチツテトハヒフヘホ. */
constexpr uint16_t kVoiced[20] = {0x834B, 0x834D, 0x834F, 0x8351, 0x8353, 0x8355, 0x8357,
                                  0x8359, 0x835B, 0x835D, 0x835F, 0x8361, 0x8364, 0x8366,
                                  0x8368, 0x836F, 0x8372, 0x8375, 0x8378, 0x837B};
constexpr uint16_t kPlain[20] = {0x834A, 0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356,
                                 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365,
                                 0x8367, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A};

/* Letter words of titles and departments: a pattern and what it stands for, tried longest
 * first, in this order among equals. */
struct LetterWord {
    uint16_t pattern[3];
    uint16_t word[3];
    int length;
};
constexpr LetterWord kLetterWords[] = {
    {{0x8262, 0x8195, 0x828C}, {0x8262, 0x8195, 0x8268}, 3}, /* Ｃ＆ｌ -> Ｃ＆Ｉ */
    {{0x8262, 0x8195, 0x8250}, {0x8262, 0x8195, 0x8268}, 3}, /* Ｃ＆１ -> Ｃ＆Ｉ */
    {{0x826B, 0x8272, 0x828C}, {0x826B, 0x8272, 0x8268}, 3}, /* ＬＳｌ -> ＬＳＩ */
    {{0x826B, 0x8272, 0x8250}, {0x826B, 0x8272, 0x8268}, 3}, /* ＬＳ１ -> ＬＳＩ */
    {{0x8272, 0x828C}, {0x8272, 0x8268}, 2},                 /* Ｓｌ -> ＳＩ */
    {{0x8272, 0x8250}, {0x8272, 0x8268}, 2},                 /* Ｓ１ -> ＳＩ */
    {{0x828C, 0x8273}, {0x8268, 0x8273}, 2},                 /* ｌＴ -> ＩＴ */
    {{0x8250, 0x8273}, {0x8268, 0x8273}, 2},                 /* １Ｔ -> ＩＴ */
    {{0x828C, 0x826F}, {0x8268, 0x826F}, 2},                 /* ｌＰ -> ＩＰ */
    {{0x8250, 0x826F}, {0x8268, 0x826F}, 2},                 /* １Ｐ -> ＩＰ */
};

/* Katakana as these rules read them (the kana table reaches two codes further). */
bool isKatakana(uint16_t c) {
    return c >= 0x8340 && c <= 0x8394;
}
bool isKana(uint16_t c) {
    return isHiragana(c) || isKatakana(c);
}
/* ぁぃぅぇぉっゃゅょゎ */
bool isSmallHiragana(uint16_t c) {
    switch (c) {
        case 0x829F:
        case 0x82A1:
        case 0x82A3:
        case 0x82A5:
        case 0x82A7:
        case 0x82C1:
        case 0x82E1:
        case 0x82E3:
        case 0x82E5:
        case 0x82EC:
            return true;
        default:
            return false;
    }
}
/* 二 一 三 四 五 六 七 八 九 十 */
bool isNumeralKanji(uint16_t c) {
    return isKanjiNumeral(c);
}

/* The character takes code as first candidate, replacement code and replacement distance. */
void takeCode(RECG *r, uint16_t code) {
    SetCand(r, code);
    r->outCode = firstCode(r);
    r->score = r->dist[0];
}

int32_t height(const RECG *r) {
    return recgHeight(r);
}

/* The first segment of an item when it holds characters, else null. */
ITEM_SEG *firstSegmentWithChars(const FLD_ITEM *item) {
    if (item->segments == nullptr || item->segments->next == item->segments) return nullptr;
    ITEM_SEG *s = item->segments->next;
    return s->first != nullptr ? s : nullptr;
}

/* ---- Postal codes ---- */

/* A vertical postcode read as eight digits with kanji-numeral evidence: a tall narrow '１' in
 * fourth place is its hyphen. */
void fixVerticalPostcodeHyphen(ITEM_SEG *s) {
    int digits = 0, numerals = 0;
    bool minus = false;
    RECG *fourth = nullptr;
    RECG *r = s->first;
    for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
        const uint16_t g = firstCode(r);
        if (k == 3) fourth = r;
        if (isFullDigit(g)) ++digits;
        if (g == sj::kMinus) minus = true;
        const uint16_t second = r->candCount > 1 ? r->code[1] : 0;
        if (isNumeralKanji(g)) {
            if (r->candCount == 1 || second != sj::kMaru) ++numerals;
        } else if (g != sj::kMaru && r->candCount > 1 && isNumeralKanji(second)) {
            ++numerals;
        }
    }
    if (numerals <= 1 || digits != 8 || minus || fourth == nullptr) return;
    if (firstCode(fourth) == sj::kDigit1 && 2 * height(fourth) > 3 * recgWidth(fourth)) {
        takeCode(fourth, sj::kMinus);
    }
}

int countChars(const FLD_ITEM *item) {
    int n = 0;
    for (ITEM_SEG *s = item->segments->next; s != item->segments; s = s->next) n += s->count;
    return n;
}

/* The first unassigned item that continues the postcode item s on its line, or null. */
FLD_ITEM *findPostcodeTail(FLD_ITEM *items, const FLD_ITEM *s, const ITEM_SEG *seg) {
    const int32_t h = s->bottom - s->top + 1;
    for (FLD_ITEM *a = items->next; a != items; a = a->next) {
        if (a == s || a->kind != '7') continue;
        const ITEM_SEG *as = firstSegmentWithChars(a);
        if (as == nullptr || as->line != seg->line) continue;
        if (a->left < s->right - 1 || a->top > s->bottom || a->bottom < s->top) continue;
        if (a->left - s->right > h) continue;
        return a;
    }
    return nullptr;
}

/* A character of a postcode's tail that is neither a digit nor '－' takes a digit: a later
 * candidate, or the alphanumeric classifier's reading. */
void makeDigit(CPict *page, RECG *r, const ITEM_SEG *seg) {
    for (int i = 1; i < r->candCount; ++i) {
        if (isFullDigit(r->code[i])) {
            takeCode(r, r->code[i]);
            return;
        }
    }
    RECG read{};
    std::memcpy(read.box, r->box, sizeof read.box);
    if (correctionServices().recogCharBoxEng(page, &read, seg->line) != 1) return;
    int digit = -1;
    for (int i = 0; i < read.candCount && i < 10; ++i) {
        if ((read.candFlag[i] & 1) != 0) return;
        if (digit < 0 && isFullDigit(read.code[i])) digit = i;
    }
    if (digit < 0) return;
    r->candCount = read.candCount;
    std::memcpy(r->code, read.code, sizeof r->code);
    std::memcpy(r->dist, read.dist, sizeof r->dist);
    takeCode(r, read.code[digit]);
}

/* A horizontal postcode item of at most six digits completed by the unassigned item after it
 * when together they make a postcode of five or seven digits. */
void completeShortPostcode(FLD_ITEM *items, FLD_ITEM *s, CPict *page) {
    ITEM_SEG *seg = firstSegmentWithChars(s);
    if (seg == nullptr) return;
    int i = 0;
    RECG *r = seg->first;
    for (int32_t k = 0; k < seg->count; ++k, r = r->Np) i += isFullDigit(firstCode(r)) ? 1 : 0;
    if (i > 6) return;
    FLD_ITEM *a = findPostcodeTail(items, s, seg);
    if (a == nullptr) return;
    const int n = countChars(a);
    int t = 0, d = 0;
    for (ITEM_SEG *as = a->segments->next; as != a->segments; as = as->next) {
        r = as->first;
        for (int32_t k = 0; k < as->count; ++k, r = r->Np) {
            const uint16_t g = firstCode(r);
            t += g != sj::kMinus ? 1 : 0;
            d += isFullDigit(g) ? 1 : 0;
        }
    }
    const bool taken =
        i < 4 ? (i + (t / 2 < d ? t : d) == 5 || i + (t / 2 < d ? t : d) == 7) : i + n == 7;
    if (!taken) return;
    const int8_t step = stepByte(seg->first);
    for (ITEM_SEG *as = a->segments->next; as != a->segments; as = as->next) {
        r = as->first;
        for (int32_t k = 0; k < as->count; ++k, r = r->Np) {
            setKindByte(r, 'O');
            setStepByte(r, step);
            const uint16_t g = firstCode(r);
            if (!isFullDigit(g) && g != sj::kMinus) makeDigit(page, r, as);
        }
    }
    absorbItem(s, a);
}

/* ---- Letter words ---- */

bool isWordNeighbour(uint16_t c) {
    return isJisLevelKanji(c) || isFullDigit(c) || isHiragana(c) || isKatakana(c);
}

/* The longest letter word spelt at chars[at]: its length and spelling, or 0. */
int letterWordAt(RECG *const *chars, int n, int at, const uint16_t **word) {
    const LetterWord *best = nullptr;
    for (const LetterWord &w : kLetterWords) {
        if (at + w.length > n || (best != nullptr && best->length >= w.length)) continue;
        bool same = true;
        for (int i = 0; i < w.length && same; ++i) same = firstCode(chars[at + i]) == w.pattern[i];
        if (same) best = &w;
    }
    if (best == nullptr) return 0;
    *word = best->word;
    return best->length;
}

/* ---- Katakana look-alikes ---- */

/* A character the size rules may judge: read with some doubt, and with a box. */
bool counts(const RECG *r) {
    if (r->candCount <= 0 || r->dist[0] == 0) return false;
    if (r->box[0] == 0 && r->box[1] == 0 && r->box[2] == 0 && r->box[3] == 0) return false;
    return r->candCount == 1 || r->dist[0] < r->dist[1];
}

/* True when the partner's height against the reference fits the ratio r better than the
 * character's own. */
bool partnerFitsBetter(double r, uint16_t code, uint16_t reference) {
    const double ref = kanaHeight(reference);
    if (ref <= 0.0) return false;
    const uint16_t partner = kanaPartner(code);
    return std::abs(r - kanaHeight(partner) / ref) < std::abs(r - kanaHeight(code) / ref);
}

double ratio(const RECG *a, const RECG *b) {
    return static_cast<double>(height(a)) / height(b);
}

/* Phase 1: small and large kana by their height against their neighbours. */
void fixKanaSizes(ITEM_SEG *s, RECG *const *chars, int n) {
    bool anyFull = false;
    for (int i = 0; i < n && !anyFull; ++i) {
        const uint16_t g = firstCode(chars[i]);
        anyFull = isTableKatakana(g) && kanaRole(g) != KanaRole::Small;
    }
    if (!anyFull) return;
    KanaRole previous = KanaRole::None;
    RECG *x = chars[0];
    const uint16_t gx = firstCode(x);
    if (counts(x)) {
        const uint16_t gy = n >= 2 ? firstCode(chars[1]) : 0;
        bool changed = false;
        /* The first character of a line has nothing to be measured against. */
        RECG *p = x->Bp != s->line->Rrp ? x->Bp : nullptr;
        if (p != nullptr && n >= 2 && kanaRole(gx) == KanaRole::Small && isTableKatakana(gy) &&
            kanaRole(gy) != KanaRole::Small && partnerFitsBetter(ratio(x, chars[1]), gx, gy) &&
            (x->box[1] < p->box[1] ||
             x->box[1] - p->box[1] > 1.5 * std::max(0, p->box[3] - x->box[3]))) {
            takeCode(x, kanaPartner(gx));
            changed = true;
        }
        previous = changed ? KanaRole::None : kanaRole(gx);
    } else if (!isTableKatakana(gx)) {
        previous = KanaRole::None;
    }
    for (int i = 1; i < n; ++i) {
        RECG *c = chars[i];
        RECG *p = chars[i - 1];
        const uint16_t g = firstCode(c), gp = firstCode(p);
        if (!isTableKatakana(g)) {
            previous = KanaRole::None;
            continue;
        }
        if (!counts(c)) continue;
        const KanaRole role = kanaRole(g);
        bool changed = false;
        if (isTableKatakana(gp) && previous != KanaRole::Small) {
            const double r = ratio(c, p);
            const int32_t dy = c->box[1] - p->box[1];
            const double below = 1.5 * std::max(0, p->box[3] - c->box[3]);
            if (role == KanaRole::Large) {
                if (r >= 0.95) {
                    const int32_t overlap =
                        std::min(c->box[3], p->box[3]) - std::max(c->box[1], p->box[1]) + 1;
                    changed = overlap / 4 < dy;
                } else {
                    changed = partnerFitsBetter(r, g, gp) && dy > 0 && dy > below;
                }
            } else if (role == KanaRole::Small) {
                changed = partnerFitsBetter(r, g, gp) && (dy < 0 || dy < below);
            }
        }
        if (changed) takeCode(c, kanaPartner(g));
        previous = changed ? KanaRole::None : role;
    }
}

/* Phase 2: long-vowel marks after kana. */
void fixLongVowels(RECG *const *chars, int n) {
    for (int i = 1; i < n; ++i) {
        RECG *c = chars[i];
        RECG *p = chars[i - 1];
        const uint16_t g = firstCode(c), gp = firstCode(p);
        if ((g == sj::kUnderscore || g == sj::kMinus) && isKana(gp)) {
            const bool small = isSmallHiragana(gp) || kanaRole(gp) == KanaRole::Small;
            const int32_t h = small ? height(p) / 2 : height(p) / 4;
            if (c->box[3] < p->box[3] - h) takeCode(c, sj::kLongVowel);
        } else if (g == kKanjiOne && isKana(gp) &&
                   (i == n - 1 || isKana(firstCode(chars[i + 1])))) {
            takeCode(c, sj::kLongVowel);
        }
    }
}

uint16_t katakanaTwin(uint16_t c) {
    for (const auto &pair : kLookalikeKanji) {
        if (pair[0] == c) return pair[1];
    }
    return 0;
}

bool isMark(uint16_t c) {
    return c == sj::kLongVowel || c == kKanjiOne;
}

/* Phase 3: kanji and other look-alikes of katakana among katakana. */
void fixLookalikeKanji(RECG *const *chars, int n) {
    for (int i = 0; i < n; ++i) {
        RECG *c = chars[i];
        const uint16_t g = firstCode(c);
        const uint16_t twin = katakanaTwin(g);
        if (g != sj::kDigit9 && g != kSmallX && twin == 0) continue;
        /* The neighbours, a long-vowel mark or '一' stepped over. */
        int pi = i - 1, ni = i + 1;
        if (pi >= 0 && i != 1 && isMark(firstCode(chars[pi]))) --pi;
        if (ni < n && i != n - 2 && isMark(firstCode(chars[ni]))) ++ni;
        RECG *before = pi != i - 1 ? chars[i - 1] : nullptr;
        RECG *after = ni != i + 1 && i + 1 < n ? chars[i + 1] : nullptr;
        const bool oneBefore = before != nullptr && firstCode(before) == kKanjiOne;
        const bool oneAfter = after != nullptr && firstCode(after) == kKanjiOne;
        const uint16_t p = pi >= 0 ? firstCode(chars[pi]) : 0;
        const uint16_t q = ni < n ? firstCode(chars[ni]) : 0;
        const bool pNone = pi < 0, nNone = ni >= n;
        const bool pOpen = pNone || isKatakana(p) || p == kSha;
        if (g == sj::kDigit9) {
            if (pOpen && isKatakana(q)) takeCode(c, kTa);
            continue;
        }
        if (g == kSmallX) {
            if (!pNone && isKatakana(p) && isKatakana(q)) takeCode(c, kO);
            continue;
        }
        const bool a = pOpen && isKatakana(q) && !oneBefore;
        const bool b =
            !pNone && isKatakana(p) && (nNone || q == kKabu || isKatakana(q)) && !oneBefore;
        const bool viaN = q == kN;
        if (!a && !b && !viaN) continue;
        takeCode(c, twin);
        if (!a && !b && oneBefore) takeCode(before, sj::kLongVowel);
        if (oneAfter) takeCode(after, sj::kLongVowel);
    }
}

/* ---- Voicing marks before a long-vowel mark ---- */

int voicedIndex(uint16_t c, bool *voiced) {
    for (int i = 0; i < 20; ++i) {
        if (kVoiced[i] == c || kPlain[i] == c) {
            *voiced = kVoiced[i] == c;
            return i;
        }
    }
    return -1;
}

/* E and the long-vowel look-alike C after it: the voicing marks in C's upper left go back to E
 * when the rest of C reads as a long-vowel mark. */
void returnVoicingMarks(CPict *page, RECG *e, RECG *c) {
    bool voiced = false;
    const int index = voicedIndex(firstCode(e), &voiced);
    if (index < 0) return;
    OwnedBoxList boxes;
    if (labelComponentBoxes(boxes.ref(), page, c->box, 1, 0, 64, 1) != 1 || !boxes) return;
    int components = 0;
    int32_t marks[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const int32_t quarterW = recgWidth(c) / 4, quarterH = height(e) / 4;
    for (const COMP_BOX *b = boxes->next; b != boxes.get(); b = b->next) {
        ++components;
        if (b->box[2] <= c->box[0] + quarterW && b->box[3] <= c->box[1] + quarterH) {
            unionRect(marks, b->box);
        }
    }
    boxes.reset();
    if (components < 2 || marks[0] == INT32_MAX) return;
    CPict cut;
    InitCPictInfo(&cut);
    VIRect rect = {c->box[0], c->box[1], c->box[2], c->box[3]};
    if (MakeSubPictImageFromPict(page, &rect, &cut) != 1) return;
    const int32_t cleared[4] = {marks[0] - c->box[0], marks[1] - c->box[1], marks[2] - c->box[0],
                                marks[3] - c->box[1]};
    clearBinRect(&cut, cleared);
    RECG read{};
    read.box[2] = recgWidth(c) - 1;
    read.box[3] = height(c) - 1;
    CorrectionServices &services = correctionServices();
    services.selectCharKindSet(kCompanyKindSet);
    const bool trimmed = services.shrinkRectTopBottomToInk(read.box, &cut) == 1 &&
                         services.shrinkRectLeftRightToInk(read.box, &cut) == 1;
    const bool readOk =
        trimmed && services.recogCharBox(&cut, &read, nullptr, 1) > 0 && read.candCount > 0;
    ClearCPictInfo(&cut);
    if (!readOk) return;
    const uint16_t g = read.code[0];
    if (g != kKanjiOne && g != sj::kUnderscore && g != sj::kLongVowel && g != sj::kMinus) return;
    e->box[2] = marks[2];
    const int32_t dx = c->box[0], dy = c->box[1];
    services.copyRecgCand(&read, c);
    c->box[0] = read.box[0] + dx;
    c->box[1] = read.box[1] + dy;
    c->box[2] = read.box[2] + dx;
    c->box[3] = read.box[3] + dy;
    takeCode(c, sj::kLongVowel);
    if (!voiced) takeCode(e, kVoiced[index]);
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" {

int completePostalCodeItems(FLD_ITEM *items, ImageInfo *page) {
    if (items == nullptr) return 0;
    correctionServices().selectCharKindSet(kPostalKindSet);
    CPict *pict = page != nullptr ? &page->pict[0] : nullptr;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->kind != 'O' || i->vertical != 1) continue;
        if (ITEM_SEG *s = firstSegmentWithChars(i)) fixVerticalPostcodeHyphen(s);
    }
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->kind == 'O' && i->vertical == 0) completeShortPostcode(items, i, pict);
    }
    return 0;
}

int fixLetterWordsInDeptTitle(FLD_ITEM *items) {
    return fixLetterWordsInDeptTitleAs(items, {letterWordAt, isWordNeighbour});
}

}  // extern "C"

int eng::fixLetterWordsInDeptTitleAs(FLD_ITEM *items, const LetterWordForm &form) {
    if (items == nullptr) return 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->vertical != 0 || (i->kind != 'D' && i->kind != 'E')) continue;
        ITEM_SEG *s = firstSegmentWithChars(i);
        if (s == nullptr) continue;
        const std::vector<RECG *> chars = segmentChars(s);
        const int n = static_cast<int>(chars.size());
        for (int at = 0; at < n;) {
            const uint16_t *word = nullptr;
            const int length = form.wordAt(chars.data(), n, at, &word);
            const int end = at + length;
            if (length == 0 || (at > 0 && !form.isNeighbour(firstCode(chars[at - 1]))) ||
                (end < n && !form.isNeighbour(firstCode(chars[end])))) {
                ++at;
                continue;
            }
            for (int k = 0; k < length; ++k) takeCode(chars[at + k], word[k]);
            at = end;
        }
    }
    return 0;
}

extern "C" {

int fixKatakanaLookalikes(FLD_ITEM *items, ImageInfo *page, int kind) {
    (void)page;
    if (items == nullptr) return 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->vertical != 0 || i->kind != kind || i->segments == nullptr) continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            if (s->first == nullptr || s->count <= 0) continue;
            const std::vector<RECG *> chars = segmentChars(s);
            const int n = static_cast<int>(chars.size());
            fixKanaSizes(s, chars.data(), n);
            fixLongVowels(chars.data(), n);
            fixLookalikeKanji(chars.data(), n);
        }
    }
    return 0;
}

int fixSmallKeInAddress(FLD_ITEM *items) {
    if (items == nullptr) return 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->vertical != 0 || i->kind != 'R' || i->segments == nullptr) continue;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            int32_t tallest = 0;
            bool any = false;
            RECG *r = s->first;
            for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
                tallest = std::max(tallest, height(r));
                any = any || firstCode(r) == kKe || firstCode(r) == kSmallKe;
            }
            if (!any || tallest <= 0) continue;
            r = s->first;
            for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
                if (firstCode(r) != kKe && firstCode(r) != kSmallKe) continue;
                const double h = static_cast<double>(height(r)) / tallest;
                takeCode(r,
                         std::abs(h - kSmallKeHeight) < std::abs(h - kKeHeight) ? kSmallKe : kKe);
            }
        }
    }
    return 0;
}

int fixKuchiRoInAddress(FLD_ITEM *items) {
    if (items == nullptr) return 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->kind != 'T' || i->segments == nullptr) continue;
        const int along = i->vertical == 1 ? 1 : 0;
        for (ITEM_SEG *s = i->segments->next; s != i->segments; s = s->next) {
            if (s->first == nullptr) continue;
            RECG *r = s->first->Np;
            for (int32_t k = 1; k < s->count; ++k, r = r->Np) {
                const uint16_t g = firstCode(r);
                if (g != kKuchi && g != kRo) continue;
                const uint16_t p = firstCode(r->Bp);
                if (isJisLevelKanji(p)) {
                    takeCode(r, kKuchi);
                    continue;
                }
                /* A character that ends its line has no gap after it to compare. */
                if (!isKatakana(p) || k != s->count - 1 || r->Np == s->line->Rrp) continue;
                const int32_t before = r->box[along] - r->Bp->box[along + 2];
                const int32_t after = r->Np->box[along] - r->box[along + 2];
                if (before < after) {
                    takeCode(r, kRo);
                } else if (before > after) {
                    takeCode(r, after == 1 ? kKuchi : kRo);
                }
            }
        }
    }
    return 0;
}

int fixDakutenBeforeLongVowel(FLD_ITEM *items, ImageInfo *page) {
    if (items == nullptr || page == nullptr) return 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->vertical != 0 || i->kind != 'C') continue;
        ITEM_SEG *s = firstSegmentWithChars(i);
        if (s == nullptr) continue;
        RECG *e = s->first;
        for (int32_t k = 0; k + 1 < s->count; ++k, e = e->Np) {
            RECG *c = e->Np;
            const uint16_t g = firstCode(c);
            if (g != kKatakanaNi && g != sj::kNiKanji && g != kHiraganaKo) continue;
            if (c->box[0] - e->box[2] > height(e) / 5) continue;
            returnVoicingMarks(&page->pict[0], e, c);
        }
    }
    return 0;
}

}  // extern "C"
