/*
 * lattice_line_prep.cpp: a Latin line's component boxes made into the working list that the
 * lattice path reads.
 *
 *   Driver        recogLineByLattice
 *   Merging       mergeOverlappingLineBoxes
 *   Cache         recogBoxWithCache, recogLineBoxesEng
 *   Sizes         initLineSegStats
 *   Marks         markIsolatedLatinBoxes, resolveGroupRecgs
 *
 * Every box is read by the Latin classifier through the lattice path's recognition cache
 * (latticeKeptRecgList), keyed by the box's four edges, so that the many overlapping pieces
 * and merges of one line cost one classification per rectangle. The cache lives for one line.
 */
#include <algorithm>
#include <cstring>

#include "enomen.h"
#include "segmentation/lattice_stage.h"
#include "lattice_internal.h"
#include "page_clip.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"
#include "segmentation/build_forms.h"

namespace {

constexpr int16_t kLatticeReliableDist = 950;
constexpr int32_t kCountedDist = 1999;
constexpr int32_t kIsolatedDist = 899;
constexpr int32_t kGroupReliable = 900;
constexpr int32_t kFarGap = 0x7FFFFFFF;

using eng::recgHeight;
using eng::recgWidth;

/* The Latin classifier parts two lower-case letters by a hair when blur closes a letter's
 * counter (an e whose eye is filled reads c about as well as e); the main classifier, which
 * weighs the strokes inside, then decides: when its first candidate is the Latin second and
 * the Latin first stands at least 200 behind it (or not in its list), the two change places
 * (codes only, as a second opinion does). Close means within a twentieth of the first
 * distance. */
constexpr int32_t kClearLead = 200;

bool isLowerLatin(uint16_t c) {
    return c >= 0x8281 && c <= 0x829A;
}

int settleCloseLetters(CPict *page, RECG *recg) {
    if (recg->candCount < 2 || !isLowerLatin(recg->code[0]) || !isLowerLatin(recg->code[1]) ||
        20 * (recg->dist[1] - recg->dist[0]) > recg->dist[0]) {
        return ENG_OK;
    }
    RECG probe{};
    std::memcpy(probe.box, recg->box, sizeof probe.box);
    const int status = recogCharBox(page, &probe, nullptr, 1);
    if (status <= 0 || probe.candCount < 1 || probe.code[0] != recg->code[1]) return ENG_OK;
    const int32_t n = std::min<int32_t>(probe.candCount, CAND_MAX);
    for (int32_t i = 1; i < n; ++i) {
        if (probe.code[i] == recg->code[0] && probe.dist[i] < probe.dist[0] + kClearLead) {
            return ENG_OK;
        }
    }
    std::swap(recg->code[0], recg->code[1]);
    return ENG_OK;
}

void emptyCache() {
    freeRecgList(&latticeKeptRecgList);
}

/* Union of b into a's box. */
void unionBox(RECG *a, const RECG *b) {
    a->box[0] = std::min(a->box[0], b->box[0]);
    a->box[1] = std::min(a->box[1], b->box[1]);
    a->box[2] = std::max(a->box[2], b->box[2]);
    a->box[3] = std::max(a->box[3], b->box[3]);
}

/* Takes r out of its list (links of r left as they were). */
void unlinkRecg(RECG *r) {
    r->Bp->Np = r->Np;
    r->Np->Bp = r->Bp;
}

/* The shorter of a and b is less than half as tall as the other and sits higher. */
bool smallAbove(const RECG *a, const RECG *b) {
    const RECG *lo = recgHeight(a) <= recgHeight(b) ? a : b;
    const RECG *hi = lo == a ? b : a;
    return 2 * recgHeight(lo) < recgHeight(hi) &&
           lo->box[1] + lo->box[3] < hi->box[1] + hi->box[3] && lo->box[3] < hi->box[3];
}

bool insideBox(const RECG *in, const RECG *out) {
    return in->box[0] >= out->box[0] && in->box[2] <= out->box[2] && in->box[1] >= out->box[1] &&
           in->box[3] <= out->box[3];
}

/* Candidates of from into to; to keeps its box and its PASS. */
void takeCandidates(const RECG *from, RECG *to) {
    const int16_t pass = to->PASS;
    copyRecgCand(from, to);
    to->PASS = pass;
}

/* A copy of recg's box and candidates appended to the cache. false: no record. */
bool keepInCache(const eng::LatticeBoxReading &how, const RECG *recg, RECG **cache) {
    RECG *kept = how.appendToCache(cache);
    if (kept == nullptr) return false;
    std::memcpy(kept->box, recg->box, sizeof kept->box);
    copyRecgCand(recg, kept);
    kept->PASS = 0;
    return true;
}

/* Classifies recg on a copy of its rectangle without the components lying wholly inside the
 * neighbours that reach into it. 1 classified; 0 the copy holds no ink (recg untouched); -111;
 * or the classifier's status. */
int recogOnCleanCopy(const eng::LatticeBoxReading &how, CPict *page, RECG *recg,
                     const int32_t *excludeA, const int32_t *excludeB, LINE_FLD *line) {
    const eng::PageClip c = eng::clipToPage(page, recg->box);
    if (c.empty()) return 0;
    CPict work{};
    work.cje = c.right / 8 - c.left / 8 + 1;
    work.width = work.cje * 8;
    work.height = c.bottom - c.top + 1;
    work.depth = 1;
    work.data = static_cast<unsigned char *>(
        CALLOC(static_cast<size_t>(work.cje) * static_cast<size_t>(work.height), 1));
    if (work.data == nullptr) return ENG_ERR_MEMORY;
    const int32_t rect[4] = {c.left, c.top, c.right, c.bottom};
    const int copied =
        how.copyOutside(page->data, page->cje, page->height, rect, &work, excludeA, excludeB);
    int status = 0;
    bool ink = false;
    if (copied == 0) {
        status = ENG_ERR_MEMORY;
    } else if (copied == 1) {
        const size_t bytes = static_cast<size_t>(work.cje) * static_cast<size_t>(work.height);
        for (size_t i = 0; i < bytes && !ink; ++i) ink = work.data[i] != 0;
    }
    if (ink) {
        RECG moved = *recg;
        const int32_t dx = c.left & ~7;
        moved.box[0] = c.left - dx;
        moved.box[2] = c.right - dx;
        moved.box[1] = 0;
        moved.box[3] = c.bottom - c.top;
        status = recogCharBoxEng(&work, &moved, line);
        if (status > 0) settleCloseLetters(&work, &moved);
        if (status > 0) {
            takeCandidates(&moved, recg);
            status = ENG_OK;
        }
    }
    FREE(work.data, 0);
    return status;
}

}  // namespace

/*
 * recogBoxWithCache
 *   Notes:
 *   1. The cache keeps a copy of the box and its candidates; a box found there takes the
 *      candidates and keeps its own box and PASS.
 */
int recogBoxWithCache(CPict *page, RECG *recg, RECG *prev, RECG *next, RECG **cache,
                      LINE_FLD *line) {
    return eng::recogBoxWithCacheBy(eng::kBaseLatticeBoxReading, page, recg, prev, next, cache,
                                    line);
}

int eng::recogBoxWithCacheBy(const LatticeBoxReading &how, CPict *page, RECG *recg, RECG *prev,
                             RECG *next, RECG **cache, LINE_FLD *line) {
    if (recg == nullptr || cache == nullptr) return ENG_ERR_MEMORY;
    if (recg->box[2] < recg->box[0] || recg->box[3] < recg->box[1]) {
        setRecgBlankCand(recg);
        return ENG_OK;
    }
    if (const RECG *kept = findRecgByBoxInList(recg, *cache); kept != nullptr) {
        takeCandidates(kept, recg);
        return ENG_OK;
    }
    const bool prevReaches = prev != nullptr && prev->box[2] >= recg->box[0];
    const bool nextReaches = next != nullptr && next->box[0] <= recg->box[2];
    if (prevReaches || nextReaches) {
        if (page == nullptr || page->data == nullptr) return recogCharBoxEng(page, recg, line);
        const int status = recogOnCleanCopy(how, page, recg, prevReaches ? prev->box : nullptr,
                                            nextReaches ? next->box : nullptr, line);
        if (status == 0) return ENG_OK;
        if (status == ENG_ERR_MEMORY) {
            freeRecgList(cache);
            return ENG_ERR_MEMORY;
        }
        if (status <= 0) return status;
    } else {
        const int status = recogCharBoxEng(page, recg, line);
        if (status <= 0) return status;
        settleCloseLetters(page, recg);
    }
    if (!keepInCache(how, recg, cache)) {
        freeRecgList(cache);
        return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

int recogLineBoxesEng(LINE_FLD *line, CPict *page) {
    return eng::recogLineBoxesBy(eng::kBaseLatticeBoxReading, line, page);
}

int eng::recogLineBoxesBy(const LatticeBoxReading &how, LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        RECG *prev = r->Bp != head ? r->Bp : nullptr;
        RECG *next = r->Np != head ? r->Np : nullptr;
        const int status =
            recogBoxWithCacheBy(how, page, r, prev, next, &latticeKeptRecgList, nullptr);
        if (status <= 0) return status;
        if (r->PASS != SEG_PASS_MERGED) r->PASS = SEG_PASS_UNDECIDED;
    }
    return ENG_OK;
}

/*
 * mergeOverlappingLineBoxes
 *   Notes:
 *   1. Each box c scans the boxes after it whose left edge is not right of c's right edge,
 *      with c's width as it was when its scan began.
 */
int mergeOverlappingLineBoxes(LINE_FLD *line) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    const int32_t lineH = line->box[3] - line->box[1];
    RECG *c = head->Np;
    while (c != head) {
        const int32_t wc = recgWidth(c);
        RECG *n = c->Np;
        RECG *group = nullptr;
        while (n != head && n->box[0] <= c->box[2]) {
            const int32_t ov = std::min(c->box[2], n->box[2]) - std::max(c->box[0], n->box[0]) + 1;
            if (ov <= 0) {
                n = n->Np;
                continue;
            }
            bool merge = false;
            if ((insideBox(n, c) && wc <= 3 * lineH) ||
                (insideBox(c, n) && recgWidth(n) <= 3 * lineH)) {
                merge = true;
            } else if (2 * ov >= wc || 2 * ov >= recgWidth(n)) {
                const bool vertical = c->box[1] <= n->box[3] && n->box[1] <= c->box[3];
                merge = vertical || smallAbove(c, n);
            }
            if (!merge) {
                n = n->Np;
                continue;
            }
            const bool covers = n->box[0] <= c->box[0] && n->box[2] >= c->box[2];
            const bool within = n->box[0] >= c->box[0] && n->box[2] <= c->box[2];
            if (covers || within) {
                unionBox(c, n);
                RECG *after = n->Np;
                deleteRecg(n);
                n = after;
                continue;
            }
            group = allocRecg();
            if (group == nullptr) return ENG_ERR_MEMORY;
            std::memset(group, 0, sizeof *group);
            std::memcpy(group->box, c->box, sizeof group->box);
            unionBox(group, n);
            group->PASS = SEG_PASS_MERGED;
            /* The group takes c's place; n leaves its own. */
            unlinkRecg(n);
            group->Bp = c->Bp;
            group->Np = c->Np;
            c->Bp->Np = group;
            c->Np->Bp = group;
            c->PASS = SEG_PASS_UNDECIDED;
            n->PASS = SEG_PASS_UNDECIDED;
            group->Dp = c;
            c->Bp = group;
            c->Np = n;
            n->Bp = c;
            n->Np = group;
            break;
        }
        c = group != nullptr ? group->Np : c->Np;
    }
    sortRecgByLeft(head);
    return ENG_OK;
}

/*
 * initLineSegStats: the expected width, height, gap and pitch of a Latin line.
 *   Notes:
 *   1. Narrow glyphs are left out of the widths on lines of more than ten boxes; a box marked
 *      as two characters counts twice and enters the second width mean with half its width.
 */
int initLineSegStats(LINE_FLD *line, const fmode *, CPict *) {
    return eng::initLineSegStatsIn(eng::kShiftJisLatticeClasses, line);
}

int eng::initLineSegStatsIn(const LatticeClasses &k, LINE_FLD *line) {
    if (line == nullptr) return ENG_OK;
    int16_t *word = line->lineWord;
    word[LINE_SIZE_FLAG] = 1;
    word[LINE_RELIABLE_DIST] = kLatticeReliableDist;
    RECG *head = line->Rp;
    const int32_t n = head == nullptr ? 0 : countRecg(head);
    if (n == 0) return ENG_OK;
    auto setFromHeight = [word](int32_t h) {
        word[LINE_CHAR_W] = static_cast<int16_t>(h);
        word[LINE_CHAR_H] = static_cast<int16_t>(h);
        word[LINE_GAP_W] = static_cast<int16_t>(h / 2);
        word[LINE_PITCH] = static_cast<int16_t>(h + h / 2);
        word[LINE_SIZE_FLAG] = 0;
    };
    if (n == 1) {
        setFromHeight(recgHeight(head->Np));
        return ENG_OK;
    }
    eng::resetTransientPass(head);
    int64_t heightSum = 0, widthSum = 0, letterHSum = 0, gapSum = 0;
    int32_t widthCount = 0, letters = 0, gapCount = 0;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        heightSum += recgHeight(r);
        const uint16_t code = r->code[0];
        const bool narrow =
            n > 10 && code > 0x8140 && (getLatinShapeFlags(code) & LATIN_SHAPE_NARROW) != 0;
        if (r->dist[0] > kCountedDist || narrow) continue;
        widthSum += recgWidth(r);
        widthCount += (r->candFlag[0] & 1) != 0 ? 2 : 1;
        if (k.isLetter(code) || k.isDigit(code)) {
            letterHSum += recgHeight(r);
            ++letters;
        }
        if (r->Bp != head) {
            gapSum += r->box[0] - r->Bp->box[2];
            ++gapCount;
        }
        if (r->Np != head) {
            gapSum += r->Np->box[0] - r->box[2];
            ++gapCount;
        }
    }
    const int32_t meanGap = gapCount > 0 ? static_cast<int32_t>(gapSum / gapCount) : 0;
    const int32_t meanH = static_cast<int32_t>(heightSum / n);
    if (widthCount == 0) {
        setFromHeight(recgHeight(head->Np));
        return ENG_OK;
    }
    const int32_t f = static_cast<int32_t>(widthSum / widthCount);
    const int32_t o = letters > 0 ? static_cast<int32_t>(letterHSum / letters)
                                  : std::min(f, line->box[3] - line->box[1] + 1);
    int64_t wSum = 0, hSum = 0;
    int32_t wN = 0, hN = 0;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (r->dist[0] > kCountedDist) continue;
        int32_t w = recgWidth(r);
        if ((r->candFlag[0] & 1) != 0) w /= 2;
        if (2 * w > f && w < 2 * f) {
            wSum += w;
            ++wN;
        }
        const int32_t h = recgHeight(r);
        if (2 * h > o && h < 2 * o) {
            hSum += h;
            ++hN;
        }
    }
    int32_t width = wN > 0 ? static_cast<int32_t>(wSum / wN) : f;
    int32_t height = o;
    if (hN > 0) {
        height = static_cast<int32_t>(hSum / hN);
        if (meanH > 2 * height) height = meanH;
    }
    if (2 * width < height) width = 2 * height / 3;
    if (width > 2 * height) width = 3 * height / 2;
    word[LINE_CHAR_W] = static_cast<int16_t>(width);
    word[LINE_CHAR_H] = static_cast<int16_t>(height);
    word[LINE_GAP_W] = static_cast<int16_t>(meanGap);
    word[LINE_PITCH] = static_cast<int16_t>(meanGap + width);
    return ENG_OK;
}

/*
 * markIsolatedLatinBoxes
 *   Notes:
 *   1. Round glyphs, marks, the strokes 1 I l, small letters and digits and boxes lower than
 *      4/5 of the x-height are never fixed: they are the look-alikes the later rules decide.
 *   2. A small gap of 0 or less counts as not known.
 */
int markIsolatedLatinBoxes(LINE_FLD *line) {
    return eng::markIsolatedLatinBoxesIn(eng::kShiftJisLatticeClasses, line);
}

int eng::markIsolatedLatinBoxesIn(const LatticeClasses &k, LINE_FLD *line) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    eng::resetTransientPass(head);
    const LatinLineGeometry &g = latinLineGeometry;
    const int32_t W = line->lineWord[LINE_CHAR_W];
    const int32_t H = line->lineWord[LINE_CHAR_H];
    const bool gapKnown = g.smallGap > 0;
    const bool bodyKnown = g.xHeightLine < LATIN_LINE_UNKNOWN && g.baseLine < LATIN_LINE_UNKNOWN;
    const int32_t body = bodyKnown ? static_cast<int32_t>(g.baseLine - g.xHeightLine + 1) : 0;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        const uint16_t code = r->code[0];
        const int32_t w = recgWidth(r);
        const int32_t h = recgHeight(r);
        if (code > 0x813F &&
            (getLatinShapeFlags(code) & (LATIN_SHAPE_ROUND_SMALL | LATIN_SHAPE_ROUND_CAP)) != 0) {
            continue;
        }
        if (k.isMark(code)) continue;
        if (code == eng::kOne || code == eng::kCapI || code == eng::kSmallL) continue;
        const bool alnum = k.isLetter(code) || k.isDigit(code);
        if (alnum && 2 * w < W && 2 * h < H) {
            continue;
        }
        if (bodyKnown && 5 * h < 4 * body) continue;
        if (r->dist[0] > kIsolatedDist) continue;
        const int32_t gapPrev = r->Bp != head ? r->box[0] - r->Bp->box[2] : kFarGap;
        bool apart;
        if (r->Np == head) {
            apart = !gapKnown || gapPrev > g.smallGap;
        } else {
            const int32_t gapNext = r->Np->box[0] - r->box[2];
            apart = gapPrev > g.smallGap && gapNext > g.smallGap;
        }
        if (!apart) continue;
        if (r->PASS == SEG_PASS_MERGED && r->Dp != nullptr) freeRecgAltRing(r->Dp, r);
        r->PASS = SEG_PASS_ISOLATED;
    }
    return ENG_OK;
}

void resolveGroupRecgs(LINE_FLD *line) {
    if (line == nullptr || line->Rp == nullptr) return;
    RECG *head = line->Rp;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (r->PASS != SEG_PASS_MERGED) continue;
        if (r->Dp != nullptr) freeRecgAltRing(r->Dp, r);
        r->Dp = nullptr;
        r->PASS = r->dist[0] < kGroupReliable ? SEG_PASS_ISOLATED : SEG_PASS_UNDECIDED;
    }
}

namespace {
int trimPiece(int32_t *rect, const CPict *page) {
    return shrinkRectTopBottomToInk(rect, page);
}
}  // namespace

const eng::LatticeBoxReading eng::kBaseLatticeBoxReading = {
    .copyOutside = copyComponentsOutside,
    .appendToCache = appendRecg,
    .trimPiece = trimPiece,
    .readInklessPieces = false,
};

/*
 * recogLineByLattice: the ten steps in order, stopping at the first status at or below 0.
 */
int recogLineByLattice(LINE_FLD *line, const fmode *mode, CPict *page) {
    emptyCache();
    latinLineGeometry = LatinLineGeometry{};
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    int status = mergeOverlappingLineBoxes(line);
    if (status > 0) status = recogLineBoxesEng(line, page);
    if (status > 0) status = initLineSegStats(line, mode, page);
    if (status > 0) status = measureLatinLine(line, line->Rp, line->Rp->Np);
    if (status > 0) status = markIsolatedLatinBoxes(line);
    if (status > 0) status = cutWideBoxesByLattice(line, page);
    if (status > 0) {
        resolveGroupRecgs(line);
        status = buildMergeAlternativesEng(line, page, SEG_PASS_UNDECIDED);
    }
    if (status > 0) status = buildMergeAlternativesEng(line, page, SEG_PASS_LATTICE_PIECE);
    /* The cache holds this line's rectangles only: released on every way out. */
    emptyCache();
    return status > 0 ? ENG_OK : status;
}
