/*
 * lattice_ksc.cpp: the Korean build's lattice path (lattice_ksc.h).
 *
 *   Classes      isKsLetter_KSC, isKsDigit_KSC, isKsMark_KSC, engCodeAttrs_KSC and the
 *                build's forms of the engine's steps (kscLatticeClasses, kscLatticeBoxReading,
 *                kscLatticeForm, eng::latticeForm)
 *   Line steps   the engine's steps with the KS X 1001 classes and the Korean readers
 *   Components   labelRunComponentsInRect_KSC, addPointToBounds_KSC,
 *                copyRectComponentsExcept_KSC
 *   Rules        ruleCommaPeriodByShape_KSC, ruleCaseByTopPos_KSC, ruleLatticeCandsByContext_KSC
 *   Fields       recogFldLatticeLines_KSC, recogFldListByLattice_KSC, recogRectToRecgList_KSC
 *
 * The engine's drivers (segmentation/lattice_*.cpp) run in this build with this file's form,
 * so the engine's callers of the lattice path (the line re-layouts, the re-reading of Latin
 * runs, the re-cuts) reach the Korean steps. The alphanumeric classifier is never loaded here:
 * its box reader then gives the blank list (the profile's kLatinAbsentBlankCode), so the
 * readings of this path are blank and the rules below leave them alone.
 */
#include "lattice_ksc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/engine_state.h"
#include "chn_line_recognition.h"
#include "classifiers/classifiers_stage.h"
#include "ksc_code_classes.h"
#include "ksc_segmentation.h"
#include "ksc_stage.h"
#include "pipeline_ksc.h"
#include "recut_provisional.h"
#include "segmentation/field_recog_stage.h"
#include "segmentation/lattice_stage.h"

namespace {

/* The alphanumeric classifier's codes the rules name (the engine's codes, not KS X 1001). */
constexpr uint16_t kComma = 0x8143;
constexpr uint16_t kPeriod = 0x8144;
constexpr uint16_t kColon = 0x8146;
constexpr uint16_t kExclaim = 0x8149;
constexpr uint16_t kRightQuote = 0x8166;
constexpr uint16_t kMinus = 0x817C;
constexpr uint16_t kTimes = 0x817E;
constexpr uint16_t kEquals = 0x8181;
constexpr uint16_t kZero = 0x824F;
constexpr uint16_t kOne = 0x8250;
constexpr uint16_t kCapI = 0x8268;
constexpr uint16_t kCapO = 0x826E;
constexpr uint16_t kSmallI = 0x8289;
constexpr uint16_t kSmallL = 0x828C;
constexpr uint16_t kSmallX = 0x8298;

/* The first code of the attribute table and its size. */
constexpr uint16_t kAttrFirst = 0x8140;
constexpr uint16_t kAttrLast = 0x889E;

constexpr int32_t kReliableLearned = 899;
constexpr int32_t kFar = 0x7FFFFFFF;

bool ksCapital(uint16_t c) {
    return eng::ks::isCapital(c);
}
bool ksSmall(uint16_t c) {
    return eng::ks::isSmallLetter(c);
}
bool ksDigitTwoToNine(uint16_t c) {
    return c >= 0xA3B2 && c <= 0xA3B9;
}
bool inThinSet(uint16_t c) {
    return c == kOne || c == kCapI || c == kSmallL;
}

int32_t width(const RECG *r) {
    return r->box[2] - r->box[0] + 1;
}
int32_t height(const RECG *r) {
    return r->box[3] - r->box[1] + 1;
}

}  // namespace

namespace eng {

/* ---- Classes ---- */

bool isKsLetter_KSC(uint16_t code) {
    const uint16_t folded = code & 0xFFDF;
    return folded >= 0xA3C1 && folded <= 0xA3DA;
}

bool isKsDigit_KSC(uint16_t code) {
    return ks::isDigit(code);
}

bool isKsMark_KSC(uint16_t code) {
    if (code >= 0xA1A0 && code <= 0xA1FF) return true;
    if (code >= 0xA3A0 && code <= 0xA3FF) return !isKsLetter_KSC(code) && !isKsDigit_KSC(code);
    return (code >= 0xA6D9 && code <= 0xA6FF) || (code >= 0xA9A0 && code <= 0xA9FF);
}

uint16_t engCodeAttrs_KSC(uint16_t code) {
    if (code < kAttrFirst || code > kAttrLast) return 0;
    return getLatinShapeFlags(code);
}

const LatticeClasses kscLatticeClasses = {
    .isCapital = ksCapital,
    .isSmallLetter = ksSmall,
    .isLetter = isKsLetter_KSC,
    .isDigit = isKsDigit_KSC,
    .isMark = isKsMark_KSC,
};

/* ---- Line steps ---- */

int mergeOverlappingLineRecgs_KSC(LINE_FLD *line) {
    return mergeOverlappingLineBoxes(line);
}

int recogLatticeBoxCached_KSC(CPict *page, RECG *recg, RECG *prev, RECG *next, RECG **cache,
                              LINE_FLD *line) {
    return recogBoxWithCacheBy(kscLatticeBoxReading, page, recg, prev, next, cache, line);
}

int initLineSegStats_KSC(LINE_FLD *line, const fmode *, CPict *) {
    return initLineSegStatsIn(kscLatticeClasses, line);
}

int fitLineReferenceLines_KSC(LINE_FLD *line, RECG *head, RECG *first) {
    return measureLatinLineIn(kscLatticeClasses, line, head, first);
}

int markIsolatedRecgsFixed_KSC(LINE_FLD *line) {
    return markIsolatedLatinBoxesIn(kscLatticeClasses, line);
}

int splitUncertainLatticeBoxes_KSC(LINE_FLD *line, CPict *page) {
    return cutWideBoxesByLatticeBy(kscLatticeBoxReading, line, page);
}

int recogLatticeRunsByPass_KSC(LINE_FLD *line, CPict *page, int16_t mode) {
    return buildMergeAlternativesEngBy(kscLatticeBoxReading, line, page, mode, true);
}

int recogLatticeLine_KSC(LINE_FLD *line, const fmode *mode, CPict *page) {
    freeRecgList(&latticeKeptRecgList);
    latinLineGeometry = LatinLineGeometry{};
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    int status = mergeOverlappingLineRecgs_KSC(line);
    if (status > 0) status = recogLineBoxesBy(kscLatticeBoxReading, line, page);
    if (status > 0) status = initLineSegStats_KSC(line, mode, page);
    if (status > 0) status = fitLineReferenceLines_KSC(line, line->Rp, line->Rp->Np);
    if (status > 0) status = markIsolatedRecgsFixed_KSC(line);
    if (status > 0) status = splitUncertainLatticeBoxes_KSC(line, page);
    if (status > 0) {
        resolveGroupRecgs(line);
        status = recogLatticeRunsByPass_KSC(line, page, SEG_PASS_UNDECIDED);
    }
    if (status > 0) status = recogLatticeRunsByPass_KSC(line, page, SEG_PASS_LATTICE_PIECE);
    /* The cache holds this line's rectangles only: released on every way out. */
    freeRecgList(&latticeKeptRecgList);
    return status > 0 ? ENG_OK : status;
}

/* ---- Components of a box ---- */

namespace {

template <class T>
T *newNode() {
    return static_cast<T *>(CALLOC(1, sizeof(T)));
}

template <class T>
T *newHead() {
    T *head = newNode<T>();
    if (head != nullptr) head->prev = head->next = head;
    return head;
}

template <class T>
void linkAtEnd(T *head, T *node) {
    node->prev = head->prev;
    node->next = head;
    head->prev->next = node;
    head->prev = node;
}

template <class T>
void unlinkNode(T *node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

bool spansOverlap(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    return a1 >= b0 && b1 >= a0;
}

const RL_RUN *bottomRun(const RL_STRIP *s) {
    return s->runs->prev;
}

/* Whether a strip ending on the row above another's first row touches it there. */
bool stripAbove(const RL_STRIP *upper, const RL_STRIP *lower) {
    if (lower->top != upper->bottom + 1) return false;
    const RL_RUN *a = bottomRun(upper);
    const RL_RUN *b = lower->runs->next;
    return spansOverlap(a->x0, a->x1, b->x0, b->x1);
}

/* The black runs of row y between left and right, most significant bit first. */
void rowRuns(const uint8_t *bits, int32_t cje, int32_t y, int32_t left, int32_t right,
             std::vector<std::pair<int32_t, int32_t>> &runs) {
    runs.clear();
    const uint8_t *row = bits + static_cast<size_t>(y) * static_cast<size_t>(cje);
    int32_t start = -1;
    for (int32_t x = left; x <= right + 1; ++x) {
        const bool black = x <= right && (row[x >> 3] & (0x80u >> (x & 7))) != 0;
        if (black && start < 0) start = x;
        if (!black && start >= 0) {
            runs.emplace_back(start, x - 1);
            start = -1;
        }
    }
}

/* A strip (with its run head) at the end of the working list: null when memory runs out. */
RL_STRIP *newStrip(RL_STRIP *list) {
    RL_STRIP *strip = newNode<RL_STRIP>();
    if (strip == nullptr) return nullptr;
    strip->runs = newHead<RL_RUN>();
    if (strip->runs == nullptr) {
        FREE(strip, sizeof *strip);
        return nullptr;
    }
    linkAtEnd(list, strip);
    return strip;
}

}  // namespace

int addPointToBounds_KSC(RL_STRIP *strip, int32_t y, int32_t x0, int32_t x1) {
    if (strip == nullptr || strip->runs == nullptr) return 0;
    RL_RUN *run = newNode<RL_RUN>();
    if (run == nullptr) return 0;
    run->x0 = x0;
    run->x1 = x1;
    const bool empty = strip->runs->next == strip->runs;
    linkAtEnd(strip->runs, run);
    if (empty) {
        strip->left = x0;
        strip->right = x1;
        strip->top = strip->bottom = y;
    } else {
        strip->left = std::min(strip->left, x0);
        strip->right = std::max(strip->right, x1);
        strip->top = std::min(strip->top, y);
        strip->bottom = std::max(strip->bottom, y);
    }
    return 1;
}

/*
 * labelRunComponentsInRect_KSC
 *   Notes:
 *   1. A run continues the one strip ending on the row above that it overlaps, unless that
 *      strip also overlaps the run before or after it in the row (then the strips meet in a
 *      fork or a join and each part starts a strip of its own); the strips that touch are then
 *      given one label, and each label becomes one group in the order labels first appear.
 */
int labelRunComponentsInRect_KSC(const uint8_t *bits, int32_t cje, int32_t height,
                                 const int32_t *rect) {
    runComponentList = nullptr;
    if (bits == nullptr || rect == nullptr || cje <= 0 || height <= 0) return ENG_OK;
    const int32_t left = std::max(rect[0], 0);
    const int32_t top = std::max(rect[1], 0);
    const int32_t right = std::min(rect[2], cje * 8 - 1);
    const int32_t bottom = std::min(rect[3], height - 1);
    if (left > right || top > bottom) return ENG_OK;

    RL_STRIP *list = newHead<RL_STRIP>();
    if (list == nullptr) return ENG_NOTHING;
    std::vector<RL_STRIP *> strips;
    std::vector<std::pair<int32_t, int32_t>> runs;
    auto fail = [&]() {
        freeRunComponent(list);
        freeRunComponentList(runComponentList);
        runComponentList = nullptr;
        return ENG_NOTHING;
    };
    for (int32_t y = top; y <= bottom; ++y) {
        rowRuns(bits, cje, y, left, right, runs);
        const size_t k = runs.size();
        for (size_t l = 0; l < k; ++l) {
            const auto [x0, x1] = runs[l];
            RL_STRIP *touching = nullptr;
            int count = 0;
            for (RL_STRIP *s : strips) {
                if (s->bottom != y - 1) continue;
                const RL_RUN *last = bottomRun(s);
                if (!spansOverlap(last->x0, last->x1, x0, x1)) continue;
                ++count;
                touching = s;
            }
            bool take = count == 1;
            if (take && k > 1) {
                const RL_RUN *last = bottomRun(touching);
                if (l > 0 && spansOverlap(last->x0, last->x1, runs[l - 1].first, runs[l - 1].second))
                    take = false;
                if (l + 1 < k &&
                    spansOverlap(last->x0, last->x1, runs[l + 1].first, runs[l + 1].second))
                    take = false;
            }
            RL_STRIP *to = take ? touching : newStrip(list);
            if (to == nullptr) return fail();
            if (!take) strips.push_back(to);
            if (addPointToBounds_KSC(to, y, x0, x1) == 0) return fail();
        }
    }
    if (strips.empty()) {
        freeRunComponent(list);
        return ENG_OK;
    }

    /* Touching strips take one label (numbered from 1 in list order). */
    std::vector<uint32_t> label(strips.size());
    for (size_t i = 0; i < strips.size(); ++i) label[i] = static_cast<uint32_t>(i + 1);
    for (size_t i = 0; i < strips.size(); ++i) {
        for (size_t j = i + 1; j < strips.size(); ++j) {
            if (label[i] == label[j]) continue;
            if (!stripAbove(strips[i], strips[j]) && !stripAbove(strips[j], strips[i])) continue;
            const uint32_t from = label[j];
            for (uint32_t &each : label) {
                if (each == from) each = label[i];
            }
        }
    }

    /* One group a label, in the order the labels first appear. */
    runComponentList = newHead<RL_COMP>();
    if (runComponentList == nullptr) return fail();
    std::vector<bool> done(strips.size(), false);
    for (size_t i = 0; i < strips.size(); ++i) {
        if (done[i]) continue;
        RL_COMP *group = newNode<RL_COMP>();
        if (group == nullptr) return fail();
        group->strips = newHead<RL_STRIP>();
        if (group->strips == nullptr) {
            FREE(group, sizeof *group);
            return fail();
        }
        linkAtEnd(runComponentList, group);
        group->left = strips[i]->left;
        group->top = strips[i]->top;
        group->right = strips[i]->right;
        group->bottom = strips[i]->bottom;
        for (size_t j = i; j < strips.size(); ++j) {
            if (done[j] || label[j] != label[i]) continue;
            RL_STRIP *s = strips[j];
            unlinkNode(s);
            linkAtEnd(group->strips, s);
            s->label = 0;
            group->left = std::min(group->left, s->left);
            group->top = std::min(group->top, s->top);
            group->right = std::max(group->right, s->right);
            group->bottom = std::max(group->bottom, s->bottom);
            done[j] = true;
        }
    }
    freeRunComponent(list);
    return ENG_OK;
}

int copyRectComponentsExcept_KSC(const uint8_t *bits, int32_t cje, int32_t height,
                                 const int32_t *rect, CPict *out, const int32_t *excludeA,
                                 const int32_t *excludeB) {
    return copyComponentsOutsideBy(labelRunComponentsInRect_KSC, bits, cje, height, rect, out,
                                   excludeA, excludeB);
}

namespace {
RECG *appendCacheRecord(RECG **list) {
    return appendRecg_KSC(list);
}
int trimPieceRows(int32_t *rect, const CPict *page) {
    return shrinkRectTopBottomToInk_KSC(rect, page);
}
}  // namespace

const LatticeBoxReading kscLatticeBoxReading = {
    .copyOutside = copyRectComponentsExcept_KSC,
    .appendToCache = appendCacheRecord,
    .trimPiece = trimPieceRows,
    .readInklessPieces = true,
};

/* ---- Rules ---- */

int classifyBoxVerticalPos_KSC(const RECG *recg, const LINE_FLD *line, int16_t *small,
                               int32_t *upperY, int32_t *lowerY) {
    return boxVerticalZone(recg, line, small, upperY, lowerY);
}

int ruleCaseByTopPos_KSC(CPict *, LINE_FLD *line, RECG *head, RECG *first) {
    return ruleCaseByTopLineIn(kscLatticeClasses, line, head, first);
}

int ruleCandByBaselinePos_KSC(LINE_FLD *line, RECG *recg) {
    return ruleCandByBaselinePosIn(kscLatticeClasses, line, recg);
}

int ruleCommaPeriodByShape_KSC(CPict *page, LINE_FLD *line, RECG *head, RECG *first) {
    return rulePunctuationByPositionIn(false, page, line, head, first);
}

namespace {

/* What the context rules read around one character. */
struct Around {
    uint16_t prev = 0, pp = 0, next = 0, nn = 0;
    int32_t gapPrev = kFar, gapNext = kFar, G = 0;
    bool closeBefore = false, closeAfter = false;
    int32_t w = 0, h = 0;
    bool thin = false;
    /* the quote case of the letter decisions: '1' or 'I' closing a word after a quote */
    bool quoteWord = false;
};

/* A sequence code (1 .. 0x813F) expanded: into its last two codes (back) or first two (fore). */
void expandSequence(uint16_t *code, uint16_t *other, bool back) {
    if (*code == 0 || *code > 0x813F) return;
    uint16_t codes[12] = {};
    if (lookupTransCode(*code, codes, nullptr, 0) != 1 || codes[0] == 0) return;
    int32_t n = 0;
    while (n < 11 && codes[n] != 0) ++n;
    if (back) {
        *code = codes[n - 1];
        if (n >= 2) *other = codes[n - 2];
    } else {
        *code = codes[0];
        if (n >= 2) *other = codes[1];
    }
}

Around around(LINE_FLD *line, RECG *head, RECG *r) {
    const LatinLineGeometry &g = latinLineGeometry;
    Around a;
    a.w = width(r);
    a.h = height(r);
    a.G = (g.smallGap + g.largeGap) / 2;
    a.prev = getPrevCharCode(line, r);
    a.pp = r->Bp != head ? getPrevCharCode(line, r->Bp) : 0;
    a.next = getNextCharCode(line, r);
    a.nn = r->Np != head ? getNextCharCode(line, r->Np) : 0;
    expandSequence(&a.prev, &a.pp, true);
    expandSequence(&a.next, &a.nn, false);
    if (a.prev != 0 && r->Bp != head) a.gapPrev = r->box[0] - r->Bp->box[2];
    if (a.next != 0 && r->Np != head) a.gapNext = r->Np->box[0] - r->box[2];
    a.closeBefore = a.prev != 0 && a.gapPrev < a.G;
    a.closeAfter = a.next != 0 && a.gapNext < a.G;
    const bool fitted = g.capLine < LATIN_LINE_UNKNOWN && g.xHeightLine < LATIN_LINE_UNKNOWN &&
                        g.baseLine < LATIN_LINE_UNKNOWN;
    if (fitted) {
        const float full = g.baseLine - g.capLine;
        const float body = g.baseLine - g.xHeightLine;
        const float h = static_cast<float>(a.h);
        a.thin = full * 0.8f > body && full - h > 2.0f * (h - body);
    }
    if (a.h < 80 * line->lineWord[LINE_CHAR_H] / 100) a.thin = true;
    if (a.closeBefore && a.closeAfter && a.prev == kRightQuote && inThinSet(a.next) &&
        isKsLetter_KSC(a.pp) && r->Bp != head) {
        const RECG *b = r->Bp;
        a.quoteWord = (b->candFlag[0] & 1) != 0 ||
                      (b->Bp != head && b->box[0] - b->Bp->box[2] < a.G);
    }
    return a;
}

/* The letter decision of the digit 1 after its shape tests: the code it becomes, 0 none. */
uint16_t letterForOne(const Around &a) {
    if (a.quoteWord) return kSmallL;
    if (!a.closeBefore && !a.closeAfter) return 0;
    if (!a.closeBefore) {
        if (ksCapital(a.next)) return kCapI;
        if (ksSmall(a.next)) return a.prev == kPeriod && a.gapPrev > a.G ? kCapI : kSmallL;
        return 0;
    }
    if (isKsDigit_KSC(a.prev)) return 0;
    const bool capitals = ksCapital(a.prev) && ksCapital(a.pp);
    if (!a.closeAfter) {
        if (!isKsLetter_KSC(a.prev)) return 0;
        if (ksSmall(a.prev)) return kSmallL;
        return ksCapital(a.pp) ? kCapI : kSmallL;
    }
    if (!isKsLetter_KSC(a.next) || a.next == kCapO) {
        if (isKsDigit_KSC(a.next)) return 0;
        if (!isKsLetter_KSC(a.prev)) return 0;
        if (ksSmall(a.prev)) return kSmallL;
        return capitals ? kCapI : kSmallL;
    }
    if (ksSmall(a.prev)) return kSmallL;
    if (ksCapital(a.next)) return kCapI;
    return capitals ? kCapI : kSmallL;
}

/* 'O' read where the digit 0 is meant. */
bool zeroForCapO(const Around &a) {
    if (a.closeBefore && isKsDigit_KSC(a.prev)) return true;
    if (a.closeAfter && ksDigitTwoToNine(a.next)) return true;
    if (a.prev == kPeriod && isKsDigit_KSC(a.pp)) return true;
    const int32_t wR = getCodeWidthRatio(kCapO);
    const int32_t hR = getCodeHeightRatio(kCapO);
    if (a.h * wR < a.w * hR) return false;
    if (a.closeBefore && isKsLetter_KSC(a.prev)) return false;
    if (!a.closeAfter) return true;
    if (!isKsLetter_KSC(a.next) && a.next != kPeriod) return true;
    return a.next == kPeriod && isKsDigit_KSC(a.nn);
}

/* Whether an exclamation mark's blank rows say it is a stroke: not exactly one run of blank
 * rows centred in the lower third. */
bool exclaimIsStroke(CPict *page, const RECG *r, int32_t h) {
    if (page == nullptr || page->data == nullptr) return false;
    const int32_t box[4] = {r->box[0], r->box[1], width(r), h};
    std::vector<int32_t> rows(static_cast<size_t>(h), 0);
    addBoxRowInk(box, rows.data(), page);
    std::vector<int32_t> centres(static_cast<size_t>(h) + 1, 0);
    int32_t count = 0;
    findZeroRunCentres(rows.data(), h, centres.data(), &count);
    return !(count == 1 && centres[0] >= 2 * h / 3);
}

/* The first of 1, I, l among the second and later candidates; 0 none. */
uint16_t laterThinCandidate(const RECG *r) {
    const int32_t count = std::min<int32_t>(r->candCount, CAND_MAX);
    for (int32_t i = 1; i < count; ++i) {
        if (inThinSet(r->code[i])) return r->code[i];
    }
    return 0;
}

void promote(RECG *r, uint16_t code) {
    if (code != 0) promoteCandCode(r, code);
}

/* One pass of the rules over r: true when r is to be judged again under its new first code. */
bool contextRulesOnce(CPict *page, LINE_FLD *line, RECG *head, RECG *r) {
    const Around a = around(line, head, r);
    const int32_t w = a.w, h = a.h;
    switch (r->code[0]) {
    case kComma:
        if (h < 11 * w / 10) promote(r, kPeriod);
        return false;
    case kPeriod:
        if (h > 13 * w / 10 && h - w > 1) promote(r, kComma);
        return false;
    case kColon:
        if (h < w) promote(r, kEquals);
        return false;
    case kEquals:
        if (w < h) promote(r, kColon);
        return false;
    case kExclaim: {
        if (h <= 4 * w || !exclaimIsStroke(page, r, h)) return false;
        const uint16_t c = laterThinCandidate(r);
        if (c == 0) return false;
        promoteCandCode(r, c);
        return r->code[0] == c;
    }
    case kTimes:
        if ((a.closeBefore && isKsLetter_KSC(a.prev)) ||
            (a.closeAfter && isKsLetter_KSC(a.next))) {
            promote(r, kSmallX);
            ruleCandByBaselinePos_KSC(line, r);
        }
        return false;
    case kZero:
        if (a.closeBefore && isKsLetter_KSC(a.prev)) promote(r, kCapO);
        return false;
    case kCapO:
        if (zeroForCapO(a)) promote(r, kZero);
        return false;
    case kOne:
        if (w > h) promote(r, kMinus);
        else if (a.thin) promote(r, kSmallI);
        else promote(r, letterForOne(a));
        return false;
    case kCapI:
        if (2 * w > 3 * h) {
            promote(r, kMinus);
        } else if (a.thin) {
            promote(r, kSmallI);
        } else if (a.closeBefore && (ksSmall(a.prev) || a.quoteWord)) {
            promote(r, kSmallL);
        }
        return false;
    case kSmallL:
        if (2 * w > 3 * h) {
            promote(r, kMinus);
        } else if (a.thin) {
            promote(r, kSmallI);
        } else if (a.closeBefore && isKsDigit_KSC(a.prev)) {
            promote(r, kOne);
        } else if (a.closeBefore && ksSmall(a.prev)) {
            /* stays */
        } else if ((a.closeAfter && ksCapital(a.next)) ||
                   (a.prev == kPeriod && a.gapPrev > a.G) ||
                   (a.closeBefore && ksCapital(a.prev) && ksCapital(a.pp))) {
            promote(r, kCapI);
        }
        return false;
    default:
        return false;
    }
}

}  // namespace

/*
 * ruleLatticeCandsByContext_KSC
 *   Notes:
 *   1. A learned reading within 899 is left alone. An exclamation mark that turns into 1, I or
 *      l is judged once more under that code.
 */
int ruleLatticeCandsByContext_KSC(CPict *page, LINE_FLD *line, RECG *head, RECG *first) {
    if (line == nullptr || head == nullptr) return ENG_OK;
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        if ((r->recgWordB & 1u) != 0 && r->dist[0] <= kReliableLearned) continue;
        for (int round = 0; round < 2 && contextRulesOnce(page, line, head, r); ++round) {
        }
    }
    return ENG_OK;
}

/* ---- Fields ---- */

namespace {

/* After the lines of a field: the Korean spaces and the paragraph ends; no slant step. */
int finishLatticeField(FLD *fld, CPict *image, CellStruct *cells) {
    const int status = segmentFldChars_KSC(fld, image, cells);
    if (status <= 0) return status;
    return markParagraphEnds_CHN(fld);
}

int selectFieldKindSet(int32_t charKind) {
    return selectCharKindSet_KSC(charKind);
}

}  // namespace

const LatticeForm kscLatticeForm = {
    .selectFieldKindSet = selectFieldKindSet,
    .spellAlways = false,
    .readLine = recogLatticeLine_KSC,
    .fitLine = fitLineReferenceLines_KSC,
    .punctuation = ruleCommaPeriodByShape_KSC,
    .caseRule = ruleCaseByTopPos_KSC,
    .codeRule = ruleLatticeCandsByContext_KSC,
    .finishField = finishLatticeField,
    .layoutFields = layoutFieldsForRecognition_KSC,
    .weighNode = weighEngPathNode_KSC,
    .spellNever = true,
};

const LatticeForm &latticeForm() {
    return kscLatticeForm;
}

int recogFldLatticeLines_KSC(FLD *fld, CPict *image, CellStruct *cells) {
    return recogOneFldByLatticeAs(kscLatticeForm, fld, image, cells);
}

int recogFldListByLattice_KSC(FLD *list, CPict *image, CellStruct *cells) {
    return recogFldListByLatticeAs(kscLatticeForm, list, image, cells);
}

int recogRectToRecgList_KSC(CPict *image, int32_t left, int32_t top, int32_t right,
                            int32_t bottom, fmode *mode, RECG **out) {
    return recogRectToRecgListAs(kscLatticeForm, image, left, top, right, bottom, mode, out);
}

/* ---- Best path ---- */

float weighEngPathNode_KSC(CPict *page, const LINE_FLD *line, const RECG *cand,
                           const RECG *ref) {
    return cutCostFactorIn(kscLatticeClasses, false, page, line, cand, ref);
}

}  // namespace eng
