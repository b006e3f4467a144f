/*
 * mail_url_chars.cpp: character fixes of mail and URL items.
 *
 *   fixMailLetterA          'ｏ' or 'ｑ' read again as 'ａ'
 *   fixMailCaseByBaseline   letter case, dots, dashes and digits by the address's baseline and
 *                           x-height; l, I and 1 by their ink and neighbours
 *   fixUrlSlashesAndWww     "www" rebuilt from 'ｖ', 'ｙ' and 'ｗ' pieces, a broken slash joined,
 *                           a capital 'Ｗ' of "/Www" cut down to a small one
 *   rerecogMailUrlChars     the at-sign found or rebuilt, symbols of addresses read again
 *   splitDotBeforeJp        a dot merged into the 'ｊ' of "jp" made a character of its own
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/owned.h"
#include "correction.h"
#include "correction_services.h"
#include "enomen.h"
#include "enomen_boxes.h"
#include "enomen_classify.h"
#include "correction/items_stage.h"
#include "enomen_kinds.h"
#include "enomen_pools.h"
#include "item_forms.h"
#include "segmentation/segmentation_stage.h"
#include "base/boxes_stage.h"
#include "correction/correction_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {
namespace {

constexpr int32_t kMailSet = 33;
constexpr int32_t kUrlSet = 34;
constexpr int16_t kAssumedDist = 1200;
constexpr int16_t kUnionDistLimit = 1500;
constexpr int16_t kLetterDLimit = 1499;
constexpr int32_t kMostComponents = 64;

bool isBaseSymbol(uint16_t c) {
    return c >= 0x8140 && c <= 0x81FF;
}
/* Kana, kanji and the full-width space: read again turned or as address characters. */
bool isBaseRereadable(uint16_t c) {
    return c > 0x829E || c == 0x8140;
}

const MailCharCodes kBaseCodes = {
    .smallA = 0x8281,
    .capitalA = 0x8260,
    .digit0 = 0x824F,
    .digit9 = 0x8258,
    .smallD = 0x8284,
    .smallG = 0x8287,
    .smallI = sj::kSmallI,
    .smallJ = 0x828A,
    .smallL = sj::kSmallL,
    .smallO = 0x828F,
    .smallP = 0x8290,
    .smallQ = 0x8291,
    .smallV = 0x8296,
    .smallW = sj::kSmallW,
    .smallY = 0x8299,
    .capitalI = 0x8268,
    .capitalJ = 0x8269,
    .capitalO = 0x826E,
    .capitalP = 0x826F,
    .capitalW = 0x8276,
    .dot = 0x8144,
    .middleDot = 0x8145,
    .wideDot = 0x8155,
    .openQuote = 0x8165,
    .closeQuote = 0x8166,
    .at = 0x8197,
    .openParen = 0x8169,
    .closeParen = 0x816A,
    .slash = 0x815E,
    .colon = 0x8146,
    .wave = 0x8160,
    .longVowel = 0x815B,
    .vBar = 0x8162,
    .minus = sj::kMinus,
    .underscore = sj::kUnderscore,
    .extraToA = 0,
    .dOpening = 0x8169,
    .nineForAt = 0,
    .atAmongCands = false,
    .convertCode = nullptr,
    .splitSequence = nullptr,
    .isSymbol = isBaseSymbol,
    .isRereadable = isBaseRereadable,
    .convert = nullptr,
    .onKindSet = nullptr,
    .xHeightLetters = "acegmnopqrsuvwxyz",
    .sureHeightCaseRule = false,
    .nineToG = true,
};

/* The codes of the build whose passes run: the base's, or a build's for the length of a call
 * of its entry point (CodesScope). */
const MailCharCodes *cc = &kBaseCodes;

struct CodesScope {
    explicit CodesScope(const MailCharCodes &codes) : saved(cc) { cc = &codes; }
    ~CodesScope() { cc = saved; }
    CodesScope(const CodesScope &) = delete;
    CodesScope &operator=(const CodesScope &) = delete;
    const MailCharCodes *saved;
};

void selectKindSet(int32_t set) {
    correctionServices().selectCharKindSet(set);
    if (cc->onKindSet != nullptr) cc->onKindSet(set);
}

bool isSmall(uint16_t c) {
    return c >= cc->smallA && c < cc->smallA + 26;
}
bool isCapital(uint16_t c) {
    return c >= cc->capitalA && c < cc->capitalA + 26;
}
bool isDigit(uint16_t c) {
    return c >= cc->digit0 && c <= cc->digit9;
}
bool isSymbol(uint16_t c) {
    return cc->isSymbol(c);
}
/* The letter's place in the alphabet, or -1. */
int letterIndex(uint16_t c) {
    if (isSmall(c)) return c - cc->smallA;
    if (isCapital(c)) return c - cc->capitalA;
    return -1;
}
bool inLetters(uint16_t c, const char *letters) {
    return isSmall(c) && std::strchr(letters, 'a' + (c - cc->smallA)) != nullptr;
}
/* Small letters standing on the baseline, and those whose top is at the x-height. */
bool isBaselineLetter(uint16_t c) {
    return inLetters(c, "abcdefhiklmnorstuvwxz");
}
bool isXHeightLetter(uint16_t c) {
    return inLetters(c, cc->xHeightLetters);
}
/* Letters whose capital and small forms differ only in size. */
bool isCaseBySize(uint16_t c) {
    const int i = letterIndex(c);
    return i >= 0 && std::strchr("cosuvwxz", 'a' + i) != nullptr;
}

ITEM_SEG *addressSegment(const FLD_ITEM *item) {
    if (item->segments == nullptr || item->segments->next == item->segments) return nullptr;
    ITEM_SEG *s = item->segments->next;
    if (item->merged == 1) s = s->next == item->segments ? nullptr : s->next;
    return s;
}

bool isSequenceResult(const RECG &r) {
    return (r.candFlag[0] & 1) != 0;
}

/* The alphanumeric classifier's reading of result's box: true with candidates. A build's
 * conversion runs on it at once, unless it is a sequence code (converted when split). */
bool readEng(CPict *page, RECG *result, LINE_FLD *line) {
    if (correctionServices().recogCharBoxEng(page, result, line) != 1 || result->candCount <= 0) {
        return false;
    }
    if (cc->convert != nullptr && !isSequenceResult(*result)) cc->convert(result);
    return true;
}

/* The character takes the reading; a sequence code becomes one character per code, the
 * segment following. The box is taken when withBox. */
void takeResult(ITEM_SEG *s, RECG *recg, const RECG &result, bool withBox, int8_t vertical) {
    recg->candCount = result.candCount;
    std::memcpy(recg->code, result.code, sizeof recg->code);
    std::memcpy(recg->dist, result.dist, sizeof recg->dist);
    std::memcpy(recg->candFlag, result.candFlag, sizeof recg->candFlag);
    if (withBox) std::memcpy(recg->box, result.box, sizeof recg->box);
    recg->outCode = recg->code[0];
    recg->score = recg->dist[0];
    if (!isSequenceResult(result)) return;
    RECG *after = recg->Np;
    const bool wasLast = recg == s->last;
    const uint8_t direction = static_cast<uint8_t>(vertical);
    const int split = cc->splitSequence != nullptr
                          ? cc->splitSequence(recg, direction)
                          : correctionServices().splitRecgBySequence(recg, direction);
    if (split != 1) return;
    RECG *r = recg;
    for (; r->Np != after; r = r->Np) {
        if (cc->convert != nullptr) cc->convert(r);
        r->outCode = r->code[0];
        ++s->count;
    }
    if (cc->convert != nullptr) cc->convert(r);
    r->outCode = r->code[0];
    if (wasLast) s->last = r;
}

/* Reads the character's box again with the alphanumeric classifier into result: true on a
 * success with at least one candidate. */
bool readAgain(CPict *page, const RECG *recg, const ITEM_SEG *s, RECG *result) {
    *result = RECG{};
    std::memcpy(result->box, recg->box, sizeof result->box);
    return readEng(page, result, s->line);
}

/* The character read again and given code; on a failed reading code alone at 1200. */
void readAgainAs(CPict *page, ITEM_SEG *s, RECG *r, uint16_t code) {
    RECG result;
    if (readAgain(page, r, s, &result)) {
        takeResult(s, r, result, false, 0);
        SetCand(r, code);
    } else {
        r->candCount = 1;
        r->code[0] = code;
        r->dist[0] = kAssumedDist;
    }
}

template <typename F>
void forAddressItems(FLD_ITEM *items, F f) {
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->vertical != 0 || (i->kind != 'X' && i->kind != 'Z')) continue;
        ITEM_SEG *s = addressSegment(i);
        if (s == nullptr || s->first == nullptr) continue;
        selectKindSet(i->kind == 'X' ? kMailSet : kUrlSet);
        f(i, s);
    }
}

/* The baseline and x-height of an address segment. */
struct Band {
    int32_t b0, b, x0, x;
    int nb, nx;
    int nk; /* characters of full height for sure (counted for the builds that use them) */
};

/* Digits, small letters standing on the baseline with their top above the x-height (b d f h i
 * k l t) and capitals that differ from their small letter in shape. */
bool isSureFullHeight(uint16_t c) {
    if (isDigit(c) || inLetters(c, "bdfhiklt")) return true;
    return isCapital(c) && !isCaseBySize(c) && letterIndex(c) != 'p' - 'a';
}

Band measureBand(const ITEM_SEG *s) {
    int64_t bottoms = 0, tops = 0;
    int nb = 0, nx = 0, nk = 0;
    RECG *r = s->first;
    for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
        const uint16_t g = firstCode(r);
        if (isCapital(g) || isDigit(g) || isBaselineLetter(g)) {
            bottoms += r->box[3];
            ++nb;
        }
        if (isXHeightLetter(g)) {
            tops += r->box[1];
            ++nx;
        }
        if (cc->sureHeightCaseRule && isSureFullHeight(g)) ++nk;
    }
    Band band{};
    band.nb = nb;
    band.nx = nx;
    band.nk = nk;
    band.b0 = nb > 0 ? static_cast<int32_t>(bottoms / nb) : s->bottom;
    band.b = nb > 0 ? (s->bottom + band.b0) / 2 : s->bottom;
    band.x0 = nx > 0 ? static_cast<int32_t>(tops / nx) : s->top;
    band.x = nx > 0 ? (s->top + band.x0) / 2 : s->top;
    return band;
}

/* Neither 1.5 times wider than high nor 1.5 times higher than wide. */
bool nearlySquare(const RECG *r) {
    const int32_t w = recgWidth(r), h = recgHeight(r);
    return 2 * w < 3 * h && 2 * h < 3 * w;
}

uint16_t smallForm(uint16_t c) {
    return static_cast<uint16_t>(cc->smallA + letterIndex(c));
}
uint16_t capitalForm(uint16_t c) {
    return static_cast<uint16_t>(cc->capitalA + letterIndex(c));
}

/* A short stroke whose dot stands apart above it: the box from the dot down read again,
 * taken when it reads 'ｉ' or 'ｊ'. */
bool rejoinDetachedDot(CPict *page, FLD_ITEM *item, ITEM_SEG *s, RECG *r) {
    if (page == nullptr || r->box[1] <= s->top) return false;
    const int32_t band[4] = {r->box[0], s->top, r->box[2], r->box[1] - 1};
    std::vector<int32_t> rows(static_cast<size_t>(band[3] - band[1] + 1), 0);
    getRowProjectionInRect(rows.data(), page, band);
    int32_t first = -1, last = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == 0) continue;
        if (first < 0) first = static_cast<int32_t>(i);
        last = static_cast<int32_t>(i);
    }
    if (first < 0 || rows.back() != 0 || last == 0) return false;
    RECG result{};
    result.box[0] = r->box[0];
    result.box[1] = band[1] + first;
    result.box[2] = r->box[2];
    result.box[3] = r->box[3];
    if (!readEng(page, &result, s->line) || isSequenceResult(result) ||
        (result.code[0] != cc->smallI && result.code[0] != cc->smallJ)) {
        return false;
    }
    takeResult(s, r, result, true, item->vertical);
    return true;
}

bool isStrokeGlyph(uint16_t c) {
    return c == cc->smallL || c == cc->capitalI || c == cc->digit0 + 1 || c == cc->vBar;
}

bool inkAt(const CPict *page, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= 8 * page->cje || y >= page->height) return false;
    return (page->data[static_cast<size_t>(y) * static_cast<size_t>(page->cje) +
                       static_cast<size_t>(x / 8)] &
            (0x80u >> (x % 8))) != 0;
}

/* Whether a stroke's ink carries the flag of a one: ink left of the stem over at least a sixth
 * of the height in the upper two fifths, and none right of it there (a serif l has a short
 * top-left serif only, a serif I serifs on both sides). The stem is the ink run nearest the
 * box's middle on the row three quarters down. */
bool hasOneFlag(const CPict *page, const RECG *r) {
    const int32_t left = r->box[0], right = r->box[2], top = r->box[1];
    const int32_t h = recgHeight(r);
    if (page == nullptr || page->data == nullptr || h < 12) return false;
    const int32_t y = top + 3 * h / 4;
    const int32_t middle = (left + right) / 2;
    int32_t stemLeft = -1, stemRight = -1, nearest = INT32_MAX;
    for (int32_t x = left; x <= right;) {
        if (!inkAt(page, x, y)) {
            ++x;
            continue;
        }
        const int32_t start = x;
        while (x <= right && inkAt(page, x, y)) ++x;
        const int32_t centre = (start + x - 1) / 2;
        if (std::abs(centre - middle) < nearest) {
            nearest = std::abs(centre - middle);
            stemLeft = start;
            stemRight = x - 1;
        }
    }
    if (stemLeft < 0) return false;
    int32_t leftRows = 0, rightRows = 0;
    for (int32_t row = top; row < top + 2 * h / 5; ++row) {
        bool l = false, rr = false;
        for (int32_t x = left; x < stemLeft - 1; ++x) l = l || inkAt(page, x, row);
        for (int32_t x = stemRight + 2; x <= right; ++x) rr = rr || inkAt(page, x, row);
        leftRows += l ? 1 : 0;
        rightRows += rr ? 1 : 0;
    }
    return 6 * leftRows >= h && rightRows == 0;
}

/* The nearest letter or digit before (step -1) or after (step 1) r within the segment, 0 when
 * there is none. */
uint16_t nearestAlnum(const ITEM_SEG *s, const RECG *r, int step) {
    for (const RECG *q = r; q != (step < 0 ? s->first : s->last);) {
        q = step < 0 ? q->Bp : q->Np;
        const uint16_t c = firstCode(q);
        if (isSmall(c) || isCapital(c) || isDigit(c)) return c;
    }
    return 0;
}

/* A stroke glyph of an address (ｌ Ｉ １ ｜) told by its ink and its neighbours: with a one's
 * flag a one; else a digit one stays unless a letter and no digit stands beside it; a capital I
 * in an address of more capitals than small letters; otherwise a small l, the letter addresses
 * are written in. */
void fixStrokeGlyph(const CPict *page, const ITEM_SEG *s, RECG *r) {
    const uint16_t g = firstCode(r);
    const uint16_t before = nearestAlnum(s, r, -1), after = nearestAlnum(s, r, 1);
    if (hasOneFlag(page, r)) {
        SetCand(r, cc->digit0 + 1);
        return;
    }
    const bool letterBeside = letterIndex(before) >= 0 || letterIndex(after) >= 0;
    if (g == cc->digit0 + 1 && (isDigit(before) || isDigit(after) || !letterBeside)) return;
    int32_t smalls = 0, capitals = 0;
    const RECG *q = s->first;
    for (int32_t k = 0; k < s->count; ++k, q = q->Np) {
        if (q == r) continue;
        smalls += isSmall(firstCode(q)) ? 1 : 0;
        capitals += isCapital(firstCode(q)) ? 1 : 0;
    }
    SetCand(r, capitals > smalls ? cc->capitalI : cc->smallL);
}

/* Rules by position for one character; its first candidate may change. */
void fixByBand(CPict *page, FLD_ITEM *item, ITEM_SEG *s, RECG *r, const Band &band) {
    const int32_t top = r->box[1], bottom = r->box[3];
    uint16_t g = firstCode(r);
    RECG result;
    if ((g == cc->digit0 + 1 || g == cc->capitalJ || g == cc->smallL) && top > band.x) {
        if (rejoinDetachedDot(page, item, s, r)) return;
    }
    if (isStrokeGlyph(g)) {
        fixStrokeGlyph(page, s, r);
        return;
    }
    if (g == cc->smallJ && band.b != band.b0 && band.b > bottom) {
        if (readAgain(page, r, s, &result)) {
            const uint16_t first = result.code[0];
            if ((first == cc->smallI || first == cc->smallJ) && !isSequenceResult(result)) {
                takeResult(s, r, result, false, item->vertical);
                if (first == cc->smallJ && result.candCount > 1 && result.code[1] == cc->smallI &&
                    result.dist[0] + 50 * (band.b - bottom) / (band.b - band.b0) > result.dist[1]) {
                    SetCand(r, cc->smallI);
                }
                if (firstCode(r) == cc->smallI) return;
            }
        }
        g = firstCode(r);
    }
    if ((g == cc->dot || g == cc->middleDot || g == cc->underscore || g == cc->minus) &&
        2 * recgHeight(r) > band.b - band.x + 1) {
        if (readAgain(page, r, s, &result) && !isSequenceResult(result)) {
            takeResult(s, r, result, false, item->vertical);
            g = firstCode(r);
        }
    }
    if (isCaseBySize(g) && band.nx > 0) {
        SetCand(r, top < band.x ? capitalForm(g) : smallForm(g));
        return;
    }
    if (cc->sureHeightCaseRule && isCaseBySize(g) && band.nk > 0) {
        // No x-height measured: a capital reaches above 0.8 of the height from the baseline
        // to the segment's top.
        const bool capital = 10 * (band.b - top) > 8 * (band.b - s->top + 1);
        SetCand(r, capital ? capitalForm(g) : smallForm(g));
        return;
    }
    if ((g == cc->capitalP || g == cc->smallP) && band.nb > 0) {
        bool small;
        if (band.nx > 0) {
            small = (top > band.x && bottom > band.b) ||
                    !((band.x - top > bottom - band.b) || (top <= band.x && bottom <= band.b));
        } else {
            small = bottom > band.b;
        }
        SetCand(r, small ? cc->smallP : cc->capitalP);
        return;
    }
    if (g == cc->underscore || g == cc->minus) {
        const int32_t w = recgWidth(r), h = recgHeight(r);
        if (w <= 3 * h && nearlySquare(r)) {
            SetCand(r, cc->dot);
            return;
        }
        const int32_t middle =
            band.nx > 0 ? (band.x0 + 2 * band.b0) / 3 : (band.x0 + 4 * band.b0) / 5;
        SetCand(r, top < middle ? cc->minus : cc->underscore);
        return;
    }
    if ((g == cc->openQuote || (g == cc->closeQuote && top > band.x0)) && nearlySquare(r)) {
        SetCand(r, cc->dot);
        return;
    }
    if (isDigit(g)) {
        if (top >= band.x && bottom <= band.b) {
            if (readAgain(page, r, s, &result)) takeResult(s, r, result, false, item->vertical);
        } else if (cc->nineToG && g == cc->digit9 && top > band.x && bottom > band.b) {
            SetCand(r, cc->smallG);
        }
    }
}

/* 'Ｏ' and '０' told apart by their neighbours, from the second-to-last character back. */
void fixZeroAndO(ITEM_SEG *s) {
    if (s->count <= 2) return;
    RECG *r = s->last->Bp;
    for (int32_t k = s->count - 2; k >= 1; --k, r = r->Bp) {
        const uint16_t g = firstCode(r);
        const uint16_t p = firstCode(r->Bp);
        const uint16_t n = firstCode(r->Np);
        if (g == cc->capitalO && isDigit(n)) {
            bool zero = isSmall(p) || isSymbol(p);
            if (p == cc->capitalO) {
                RECG *q = r->Bp;
                int32_t j = k - 1;
                while (j > 0 && firstCode(q) == cc->capitalO) {
                    q = q->Bp;
                    --j;
                }
                zero = firstCode(q) != cc->capitalO && isSmall(firstCode(q));
            }
            if (zero) SetCand(r, cc->digit0);
        } else if (g == cc->digit0 && isSymbol(p) && (isSmall(n) || isCapital(n))) {
            SetCand(r, cc->capitalO);
        }
    }
}

/* Reads the union of two characters' boxes with the alphanumeric classifier. */
bool readUnion(CPict *page, const RECG *a, const RECG *b, const ITEM_SEG *s, RECG *result) {
    *result = RECG{};
    for (int i = 0; i < 4; ++i) {
        result->box[i] = i < 2 ? std::min(a->box[i], b->box[i]) : std::max(a->box[i], b->box[i]);
    }
    return readEng(page, result, s->line);
}

/* Deletes the character before r from the line and the segment. */
void deletePrev(ITEM_SEG *s, RECG *r) {
    RECG *gone = r->Bp;
    if (gone == s->first) s->first = r;
    deleteRecg(gone);
    --s->count;
}

void deleteNext(ITEM_SEG *s, RECG *r);

/* The main classifier's reading names the at-sign: first, or among the candidates up to the
 * distance 2,000 where the build looks there. */
bool readsAt(const RECG &result) {
    if (result.candCount <= 0) return false;
    if (!cc->atAmongCands) return result.code[0] == cc->at;
    for (int i = 0; i < result.candCount && i < 10 && result.dist[i] <= 2000; ++i) {
        if (result.code[i] == cc->at) return true;
    }
    return false;
}

/* Finds the at-sign of a mail address or rebuilds it from '（' + 'ａ', 'Ｏ' or '０': its
 * character, or null. */
RECG *findOrMakeAt(CPict *page, ITEM_SEG *s, int8_t vertical) {
    RECG *r = s->first;
    for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
        if (firstCode(r) == cc->at) return r;
    }
    RECG result;
    r = s->first;
    for (int32_t k = 0; k + 1 < s->count; ++k, r = r->Np) {
        if (firstCode(r) != cc->openParen || firstCode(r->Np) != cc->smallA) continue;
        if (readUnion(page, r, r->Np, s, &result) && result.code[0] == cc->at) {
            deleteNext(s, r);
            takeResult(s, r, result, true, vertical);
            return r;
        }
        break;
    }
    r = s->first;
    for (int32_t k = 0; k + 1 < s->count; ++k, r = r->Np) {
        const uint16_t g = firstCode(r);
        if (g != cc->capitalO && g != cc->digit0 && (cc->nineForAt == 0 || g != cc->nineForAt)) {
            continue;
        }
        if (readAgain(page, r, s, &result) && result.code[0] == cc->at) {
            takeResult(s, r, result, false, vertical);
            return r;
        }
        result = RECG{};
        std::memcpy(result.box, r->box, sizeof result.box);
        if (correctionServices().recogCharBox(page, &result, s->line, 1) > 0 && readsAt(result)) {
            SetCand(r, cc->at);
            return r;
        }
    }
    return nullptr;
}

/* A symbol that '’' follows a letter of: joined when the pair reads the letter; else the
 * symbol with its successor, or alone, read again. Returns the character to go on from. */
RECG *rereadSymbol(CPict *page, ITEM_SEG *s, RECG *c, int32_t *k,
                   std::initializer_list<uint16_t> keep, int8_t vertical) {
    auto isKept = [keep](uint16_t code) {
        return std::find(keep.begin(), keep.end(), code) != keep.end();
    };
    const uint16_t g = firstCode(c);
    RECG result;
    if (g == cc->closeQuote && c != s->first) {
        RECG *letter = c->Bp;
        const uint16_t l = firstCode(letter);
        if ((l == cc->smallI || l == cc->smallJ) && readUnion(page, letter, c, s, &result) &&
            result.code[0] == l) {
            takeResult(s, letter, result, true, vertical);
            deleteNext(s, letter);
            --*k;
            return letter;
        }
    }
    if (c != s->last && isSymbol(firstCode(c->Np)) && !isKept(firstCode(c->Np))) {
        if (readUnion(page, c, c->Np, s, &result) && result.dist[0] <= kUnionDistLimit) {
            deleteNext(s, c);
            takeResult(s, c, result, true, vertical);
            return c;
        }
    }
    if (g == cc->longVowel) {
        SetCand(c, cc->minus);
    } else if (readAgain(page, c, s, &result)) {
        takeResult(s, c, result, false, vertical);
    }
    return c;
}

bool isKanaKanjiOrSpace(uint16_t c) {
    return cc->isRereadable(c);
}

/* Rule 1: kana, kanji and spaces of an upright address read again turned. */
void rereadUprightChars(CPict *page, ITEM_SEG *s, int8_t vertical) {
    RECG *c = s->first;
    for (int32_t k = 0; k < s->count; ++k, c = c->Np) {
        if (!isKanaKanjiOrSpace(firstCode(c))) continue;
        RECG *next = c->Np;
        if (rerecogRecgRotated270As(page, c, cc->convert) != 0) continue;
        if ((c->candFlag[0] & 1) != 0) {
            RECG result = *c;
            const int32_t before = s->count;
            takeResult(s, c, result, false, vertical);
            k += s->count - before;
            c = next->Bp;
        }
    }
}

/* Rule 2a: two touching characters read as one sequence code; true when the reading
 * succeeded (the successor is then passed over). */
bool fixTouchingPair(CPict *page, ITEM_SEG *s, RECG *c, RECG *d) {
    RECG result;
    if (!readUnion(page, c, d, s, &result)) return false;
    uint16_t codes[11] = {};
    if (isSequenceResult(result) && lookupTransCode(result.code[0], codes, nullptr, 0) == 1 &&
        codes[0] != 0 && codes[1] != 0) {
        const uint16_t l1 = cc->convertCode != nullptr ? cc->convertCode(codes[0]) : codes[0];
        const uint16_t l2 = cc->convertCode != nullptr ? cc->convertCode(codes[1]) : codes[1];
        const uint16_t cc = firstCode(c), dc = firstCode(d);
        if (l1 == cc && l2 != dc && !isSmall(dc)) {
            SetCand(d, l2);
        } else if (dc == l2 && (!isSmall(cc) || (isCapital(l1) && cc == smallForm(l1)))) {
            SetCand(c, l1);
        }
    }
    return true;
}

/* Rule 2: pairs of touching characters, brackets joined with what leans into them, kana and
 * kanji read again. */
void rereadAddressChars(CPict *page, ITEM_SEG *s, int8_t vertical) {
    RECG *c = s->first;
    for (int32_t k = 0; k < s->count; ++k, c = c->Np) {
        RECG *d = c != s->last ? c->Np : nullptr;
        const uint16_t g = firstCode(c);
        if (d != nullptr && c->dist[0] == d->dist[0] && d->box[0] == c->box[2] + 1 &&
            fixTouchingPair(page, s, c, d)) {
            c = d;
            ++k;
            continue;
        }
        RECG result;
        const bool leansIn = d != nullptr && d->box[0] <= c->box[2] + 1 && d->box[1] < c->box[1];
        const uint16_t dc = firstCode(d);
        if (leansIn && g == cc->dOpening && (dc == cc->digit0 + 1 || dc == cc->smallL)) {
            if (readUnion(page, c, d, s, &result) && result.code[0] == cc->smallD &&
                result.dist[0] <= kLetterDLimit) {
                deleteNext(s, c);
                takeResult(s, c, result, true, vertical);
                continue;
            }
        }
        if (leansIn && (g == cc->openParen || g == cc->closeParen)) {
            if (readUnion(page, c, d, s, &result)) {
                deleteNext(s, c);
                takeResult(s, c, result, true, vertical);
            }
            continue;
        }
        if (isKanaKanjiOrSpace(g) && readAgain(page, c, s, &result)) {
            RECG *next = c->Np;
            const int32_t before = s->count;
            takeResult(s, c, result, false, vertical);
            k += s->count - before;
            c = next->Bp;
        }
    }
}

/* Rule 3 of the mail symbols: the at-sign, a cut-off '）' after it, and the other symbols. */
void rereadMailSymbols(CPict *page, ITEM_SEG *s, int8_t vertical) {
    RECG *at = findOrMakeAt(page, s, vertical);
    bool pastAt = at == nullptr;
    RECG *c = s->first;
    for (int32_t k = 0; k < s->count; ++k, c = c->Np) {
        const uint16_t g = firstCode(c);
        if (c == at) pastAt = true;
        if (!isSymbol(g) || g == cc->at || g == cc->dot || g == cc->slash || g == cc->minus)
            continue;
        if (g == cc->underscore && !pastAt) continue;
        if (g == cc->closeParen && c != s->first) {
            if (firstCode(c->Bp) != cc->at) continue;
            RECG result;
            bool joined = readUnion(page, c->Bp, c, s, &result) && result.code[0] == cc->at;
            if (joined) {
                takeResult(s, c, result, true, vertical);
            } else {
                result = RECG{};
                std::memcpy(result.box, c->box, sizeof result.box);
                joined = correctionServices().recogCharBox(page, &result, s->line, 1) > 0 &&
                         result.candCount > 0 && result.code[0] == cc->at;
                if (joined) takeResult(s, c, result, false, vertical);
            }
            if (joined) {
                if (c->Bp == at) at = c;
                deletePrev(s, c);
                --k;
            }
            continue;
        }
        c = rereadSymbol(page, s, c, &k, {cc->at, cc->dot, cc->slash, cc->minus}, vertical);
    }
}

/* Rule 4: the symbols of a URL other than its own punctuation. */
void rereadUrlSymbols(CPict *page, ITEM_SEG *s, int8_t vertical) {
    RECG *c = s->first;
    for (int32_t k = 0; k < s->count; ++k, c = c->Np) {
        const uint16_t g = firstCode(c);
        if (!isSymbol(g) || g == cc->dot || g == cc->colon || g == cc->underscore ||
            g == cc->slash || g == cc->wave || g == cc->minus) {
            continue;
        }
        c = rereadSymbol(page, s, c, &k,
                         {cc->dot, cc->colon, cc->underscore, cc->slash, cc->wave, cc->minus},
                         vertical);
    }
}

/* The dot merged into the first letter of an ending ('ｊ' before 'ｐ'): a character of its own
 * before the letter. */
void splitDot(CPict *page, ITEM_SEG *s, const DotPairForm &form) {
    if (s->count <= 2) return;
    RECG *j = s->first->Np;
    for (int32_t k = 1; k + 1 < s->count; ++k, j = j->Np) {
        const uint16_t g = firstCode(j), n = firstCode(j->Np);
        if ((g == form.first[0] || g == form.first[1]) &&
            (n == form.second[0] || n == form.second[1])) {
            break;
        }
    }
    if (j == s->last) return;
    RECG *prev = j->Bp;
    if (firstCode(prev) == form.dots[0] || firstCode(prev) == form.dots[1]) return;
    OwnedBoxList boxes;
    if (labelComponentBoxes(boxes.ref(), page, j->box, 1, 0, kMostComponents, 1) != 1 || !boxes)
        return;
    const int32_t middleX = (j->box[0] + j->box[2]) / 2;
    const int32_t middleY = (s->top + s->bottom) / 2;
    const COMP_BOX *dot = nullptr;
    for (const COMP_BOX *b = boxes->next; b != boxes.get(); b = b->next) {
        const bool overlapsPrev = b->box[0] <= prev->box[2] && prev->box[0] <= b->box[2] &&
                                  b->box[1] <= prev->box[3] && prev->box[1] <= b->box[3];
        if (b->box[2] < middleX && b->box[1] > middleY && !overlapsPrev &&
            (dot == nullptr || b->box[0] < dot->box[0])) {
            dot = b;
        }
    }
    int32_t rest[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    bool others = false;
    for (const COMP_BOX *b = boxes->next; b != boxes.get(); b = b->next) {
        if (b == dot) continue;
        rest[0] = std::min(rest[0], b->box[0]);
        rest[1] = std::min(rest[1], b->box[1]);
        rest[2] = std::max(rest[2], b->box[2]);
        rest[3] = std::max(rest[3], b->box[3]);
        others = true;
    }
    /* A dot alone in the box leaves nothing to split it from. */
    if (dot != nullptr && others) {
        RECG *copy = prev;
        if (insertRecgCopyWithCode(&copy, form.dot) == 1) {
            copy->candCount = 1;
            copy->PASS = 5;
            std::memcpy(copy->box, dot->box, sizeof copy->box);
            std::memcpy(j->box, rest, sizeof j->box);
            ++s->count;
        }
    }
}

/* Width units of a "www" piece: 'ｗ' 2, 'ｖ' and 'ｙ' 1, anything else 0. */
int wwwUnits(const RECG *r) {
    const uint16_t g = firstCode(r);
    return g == cc->smallW ? 2 : (g == cc->smallV || g == cc->smallY) ? 1 : 0;
}

/* Deletes the character after r from the line and the segment. */
void deleteNext(ITEM_SEG *s, RECG *r) {
    RECG *gone = r->Np;
    if (gone == s->last) s->last = r;
    deleteRecg(gone);
    --s->count;
}

/* The three characters from first, six width units between them, made three 'ｗ'. */
void rebuildWww(CPict *page, ITEM_SEG *s, RECG *first) {
    RECG *r = first;
    for (int n = 0; n < 3; ++n, r = r->Np) {
        if (firstCode(r) == cc->smallW) continue;
        RECG *next = r->Np;
        if (firstCode(next) == cc->smallW) {
            /* The piece takes the left half of the 'ｗ' after it; the rest reads 'ｖ'. */
            const int32_t middle = (next->box[0] + next->box[2]) / 2;
            r->box[2] = middle;
            next->box[0] = middle + 1;
            next->code[0] = cc->smallV;
        } else {
            for (int i = 0; i < 4; ++i) {
                r->box[i] =
                    i < 2 ? std::min(r->box[i], next->box[i]) : std::max(r->box[i], next->box[i]);
            }
            deleteNext(s, r);
        }
        readAgainAs(page, s, r, cc->smallW);
    }
}

/* Runs of 'ｖ', 'ｙ' and 'ｗ' six units wide that are not three 'ｗ' become "www". */
void fixWww(CPict *page, ITEM_SEG *s) {
    RECG *r = s->first;
    for (int32_t k = 0; k < s->count;) {
        int units = 0;
        int chars = 0;
        int ws = 0;
        RECG *e = r;
        for (int32_t j = k; j < s->count && wwwUnits(e) > 0; ++j, e = e->Np) {
            units += wwwUnits(e);
            ws += wwwUnits(e) == 2 ? 1 : 0;
            ++chars;
        }
        if (chars == 0) {
            ++k;
            r = r->Np;
            continue;
        }
        if (units == 6 && ws != 3) {
            RECG *before = r->Bp;
            const bool atStart = r == s->first;
            rebuildWww(page, s, r);
            if (atStart) s->first = before->Np;
            /* Past the three new characters. */
            r = before->Np->Np->Np->Np;
            k += 3;
            continue;
        }
        k += chars;
        r = e;
    }
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" {

int fixMailLetterA(FLD_ITEM *items, CPict *page) {
    return fixMailLetterAAs(items, page, kBaseCodes);
}

int fixMailCaseByBaseline(FLD_ITEM *items, CPict *page) {
    return fixMailCaseByBaselineAs(items, page, kBaseCodes);
}

}  // extern "C"

const MailCharCodes &eng::baseMailCharCodes() {
    return kBaseCodes;
}

int eng::fixMailLetterAAs(FLD_ITEM *items, CPict *page, const MailCharCodes &codes) {
    if (items == nullptr) return 0;
    CodesScope scope(codes);
    forAddressItems(items, [&](FLD_ITEM *, ITEM_SEG *s) {
        RECG *r = s->first;
        for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
            const uint16_t g = firstCode(r);
            if (g != cc->smallO && g != cc->smallQ && (cc->extraToA == 0 || g != cc->extraToA)) {
                continue;
            }
            RECG result;
            if (!readAgain(page, r, s, &result) || result.code[0] != cc->smallA) continue;
            SetCand(r, cc->smallA);
            r->outCode = result.code[0];
            r->score = result.dist[0];
        }
    });
    return 0;
}

int eng::fixMailCaseByBaselineAs(FLD_ITEM *items, CPict *page, const MailCharCodes &codes) {
    if (items == nullptr) return 0;
    CodesScope scope(codes);
    forAddressItems(items, [&](FLD_ITEM *item, ITEM_SEG *s) {
        const Band band = measureBand(s);
        RECG *r = s->first;
        for (int32_t k = 0; k < s->count; ++k, r = r->Np) {
            /* A sequence split adds characters after r: they are not measured again. */
            RECG *next = r->Np;
            const int32_t before = s->count;
            fixByBand(page, item, s, r, band);
            k += s->count - before;
            r = next->Bp;
        }
        fixZeroAndO(s);
    });
    return 0;
}

extern "C" {

int rerecogMailUrlChars(FLD_ITEM *items, CPict *page) {
    return rerecogMailUrlCharsAs(items, page, kBaseCodes);
}

}  // extern "C"

int eng::rerecogMailUrlCharsAs(FLD_ITEM *items, CPict *page, const MailCharCodes &codes) {
    if (items == nullptr) return 0;
    CodesScope scope(codes);
    for (int upright = 1; upright >= 0; --upright) {
        for (FLD_ITEM *i = items->next; i != items; i = i->next) {
            if (i->vertical != upright || (i->kind != 'X' && i->kind != 'Z')) continue;
            ITEM_SEG *s = addressSegment(i);
            if (s == nullptr || s->first == nullptr) continue;
            selectKindSet(i->kind == 'X' ? kMailSet : kUrlSet);
            if (upright == 1) {
                rereadUprightChars(page, s, i->vertical);
            } else {
                rereadAddressChars(page, s, i->vertical);
            }
        }
    }
    selectKindSet(kMailSet);
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->vertical != 0) continue;
        ITEM_SEG *s = nullptr;
        if (i->kind == 'X') {
            s = addressSegment(i);
        } else if (i->kind == '7' && i->segments != nullptr && i->segments->next != i->segments &&
                   i->segments->next->kind == 'X') {
            s = i->segments->next;
        }
        if (s != nullptr && s->first != nullptr) rereadMailSymbols(page, s, i->vertical);
    }
    selectKindSet(kUrlSet);
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->vertical != 0 || i->kind != 'Z') continue;
        ITEM_SEG *s = addressSegment(i);
        if (s != nullptr && s->first != nullptr) rereadUrlSymbols(page, s, i->vertical);
    }
    return 0;
}

extern "C" {

/* A slash broken in two: the upper right piece close after the lower left one joins it. */
void joinBrokenSlashes(CPict *page, ITEM_SEG *s) {
    const int32_t spacing = s->line->lineWord[3];
    RECG *r = s->first;
    for (int32_t k = 0; k + 1 < s->count; ++k, r = r->Np) {
        RECG *n = r->Np;
        if (firstCode(r) != cc->slash || firstCode(n) != cc->slash) continue;
        if (n->box[0] <= (r->box[0] + r->box[2]) / 2 || n->box[3] >= (r->box[1] + r->box[3]) / 2 ||
            n->box[0] - r->box[2] - 1 >= spacing) {
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            r->box[i] = i < 2 ? std::min(r->box[i], n->box[i]) : std::max(r->box[i], n->box[i]);
        }
        deleteNext(s, r);
        readAgainAs(page, s, r, cc->slash);
    }
}

/* "/Www": a capital 'Ｗ' whose right half is empty at the top is a small 'ｗ' under a stray
 * mark; its box moves down to the letter. */
void fixCapitalW(CPict *page, ITEM_SEG *s) {
    if (page == nullptr) return;
    RECG *r = s->first;
    for (int32_t k = 0; k + 3 < s->count; ++k, r = r->Np) {
        RECG *w = r->Np;
        if (firstCode(r) != cc->slash || firstCode(w) != cc->capitalW ||
            firstCode(w->Np) != cc->smallW || firstCode(w->Np->Np) != cc->smallW) {
            continue;
        }
        const int32_t height = recgHeight(w);
        const int32_t half[4] = {(w->box[0] + w->box[2]) / 2 + 1, w->box[1], w->box[2],
                                 w->box[1] + 2 * height / 3 - 1};
        if (half[3] < half[1] || half[2] < half[0]) return;
        std::vector<int32_t> rows(static_cast<size_t>(half[3] - half[1] + 1), 0);
        getRowProjectionInRect(rows.data(), page, half);
        int32_t empty = 0;
        while (empty < static_cast<int32_t>(rows.size()) && rows[static_cast<size_t>(empty)] == 0) {
            ++empty;
        }
        if (2 * empty > w->Np->box[1] - w->box[1]) {
            w->box[1] += empty;
            readAgainAs(page, s, w, cc->smallW);
        }
        return;
    }
}

int splitDotBeforeJp(FLD_ITEM *items, CPict *page) {
    if (items == nullptr) return 0;
    correctionServices().selectCharKindSet(kUrlSet);
    const DotPairForm jp = {
        {cc->smallJ, cc->capitalJ}, {cc->smallP, cc->capitalP}, {cc->dot, cc->wideDot}, cc->dot};
    return splitDotBeforePairAs(items, page, jp);
}

int fixUrlSlashesAndWww(FLD_ITEM *items, CPict *page) {
    if (items == nullptr) return 0;
    correctionServices().selectCharKindSet(kUrlSet);
    return fixUrlSlashesAndWwwAs(items, page, kBaseCodes);
}

}  // extern "C"

int eng::splitDotBeforePairAs(FLD_ITEM *items, CPict *page, const DotPairForm &form) {
    if (items == nullptr) return 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->vertical != 0 || (i->kind != 'X' && i->kind != 'Z')) continue;
        ITEM_SEG *s = addressSegment(i);
        if (s != nullptr && s->first != nullptr) splitDot(page, s, form);
    }
    return 0;
}

int eng::fixUrlSlashesAndWwwAs(FLD_ITEM *items, CPict *page, const MailCharCodes &codes) {
    if (items == nullptr) return 0;
    CodesScope scope(codes);
    for (FLD_ITEM *i = items->next; i != items; i = i->next) {
        if (i->vertical != 0 || i->kind != 'Z') continue;
        ITEM_SEG *s = addressSegment(i);
        if (s == nullptr || s->first == nullptr) continue;
        fixWww(page, s);
        joinBrokenSlashes(page, s);
        fixCapitalW(page, s);
    }
    return 0;
}
