/*
 * lattice_cut.cpp: wide or badly read boxes of a Latin line cut by a walk over a lattice of cut
 * candidates, and the merge alternatives of the undecided runs.
 *
 *   Cut candidates  findCutCandidatesInRectEng, addColumnInkAndRuns
 *   Cut table       allocCutWorkRecgs, growCutCandTable, clearCutWorkRecgs, freeCutCandTable,
 *                   storeBetterCutCand
 *   Cutting         cutWideBoxesByLattice
 *   Alternatives    buildMergeAlternativesEng, addMergedAltRecgs, recogAltRecgsEng
 *
 * The walk goes from a box's left edge to its right: at each step every candidate cut within
 * the step's window (from half a lowercase width to a wide width ahead, widened by a tolerance)
 * gives a piece, classified through the recognition cache; the two best readings of the step
 * are kept, and a dead end backs up to the nearest earlier step that has a second reading.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "enomen.h"
#include "segmentation/build_forms.h"
#include "lattice_internal.h"
#include "page_clip.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

constexpr int16_t kTableStep = 10;
constexpr int16_t kEmptyDist = 0x7FFF;
constexpr int32_t kReadableDist = 1299;
constexpr int32_t kLongWalk = 10;
constexpr int kChunk = 7;
constexpr int kRunBreakMode1 = 21;
constexpr int kMaxStepsBack = 5;
constexpr int32_t kPruneDist = 1700;

using eng::recgHeight;
using eng::recgWidth;

bool pixelAt(const CPict *page, int32_t x, int32_t y) {
    return (page->data[static_cast<size_t>(y) * static_cast<size_t>(page->cje) +
                       static_cast<size_t>(x / 8)] &
            (0x80u >> (x % 8))) != 0;
}

/* A zeroed int32 array of n entries from CALLOC, released on scope exit. */
struct Ints {
    int32_t *p = nullptr;
    explicit Ints(int32_t n) { p = static_cast<int32_t *>(CALLOC(n > 0 ? n : 1, sizeof(int32_t))); }
    ~Ints() { FREE(p, 0); }
    Ints(const Ints &) = delete;
    Ints &operator=(const Ints &) = delete;
};

void clearEntry(RECG *r) {
    std::memset(r, 0, sizeof *r);
    for (int16_t &d : r->dist) d = kEmptyDist;
}

bool holdsReading(const RECG *r) {
    return r->code[0] != 0;
}

void insertionSort(int32_t *v, int32_t n) {
    for (int32_t i = 1; i < n; ++i) {
        const int32_t x = v[i];
        int32_t j = i;
        while (j > 0 && v[j - 1] > x) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = x;
    }
}

}  // namespace

int addColumnInkAndRuns(int32_t *ink, int32_t *runs, const CPict *page, const int32_t *rect) {
    if (ink == nullptr || runs == nullptr || page == nullptr || page->data == nullptr ||
        rect == nullptr) {
        return ENG_OK;
    }
    const eng::PageClip c = eng::clipToPage(page, rect);
    if (c.empty()) return ENG_OK;
    for (int32_t x = c.left; x <= c.right; ++x) {
        bool above = false;
        for (int32_t y = c.top; y <= c.bottom; ++y) {
            const bool black = pixelAt(page, x, y);
            if (black) {
                ++ink[x - c.left];
                if (!above) ++runs[x - c.left];
            }
            above = black;
        }
    }
    return ENG_OK;
}

namespace {

/* The valley search of findCutCandidatesInRectEng; with denseRefused false a dense box narrower
 * than 1.2 heights is searched too. */
int findCutCandidates(int32_t **cuts, int32_t *count, const CPict *page, const int32_t *rect,
                      bool denseRefused) {
    if (cuts == nullptr || count == nullptr) return ENG_ERR_PARAM;
    *cuts = nullptr;
    *count = 0;
    if (page == nullptr || page->data == nullptr || rect == nullptr) return ENG_OK;
    const eng::PageClip c = eng::clipToPage(page, rect);
    if (c.empty()) return ENG_OK;
    const int32_t n = c.right - c.left + 1;
    const int32_t h = c.bottom - c.top + 1;
    Ints ink(n), runs(n), valleys(n);
    if (ink.p == nullptr || runs.p == nullptr || valleys.p == nullptr) return ENG_ERR_MEMORY;
    const int32_t clipped[4] = {c.left, c.top, c.right, c.bottom};
    if (addColumnInkAndRuns(ink.p, runs.p, page, clipped) != ENG_OK) return ENG_ERR_MEMORY;
    int32_t *P = ink.p;
    for (int32_t i = 0; i < n; ++i) P[i] += 3 * runs.p[i];
    double pSum = 0;
    int32_t pCount = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (P[i] == 0) continue;
        pSum += P[i];
        ++pCount;
    }
    if (pCount == 0) return ENG_OK;
    const double m = pSum / pCount;
    if (denseRefused && m / h * 100 > 60 && 1.2 * h > n) return ENG_OK;
    if (n <= 4) return ENG_OK;
    int32_t *V = valleys.p;
    double vSum = 0;
    int32_t vCount = 0;
    for (int32_t i = 5; i < n - 4; ++i) {
        const int32_t v = P[i - 2] + 2 * P[i - 1] - 6 * P[i] + 2 * P[i + 1] + P[i + 2];
        V[i] = v > 0 ? v : 0;
        if (V[i] != 0) {
            vSum += V[i];
            ++vCount;
        }
    }
    if (vCount == 0) return ENG_OK;
    const double v = vSum / vCount;
    for (int32_t i = 0; i < n; ++i) {
        if (V[i] < 0.5 * v || (V[i] < v && P[i] > 0.9 * m)) V[i] = 0;
    }
    eng::thinCloseValleys(V, P, n);
    int32_t total = 2;
    for (int32_t i = 0; i < n; ++i) total += V[i] > 0 ? 1 : 0;
    auto *list = static_cast<int32_t *>(CALLOC(total, sizeof(int32_t)));
    if (list == nullptr) return ENG_ERR_MEMORY;
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (V[i] > 0) list[k++] = c.left + i;
    }
    list[k++] = c.left;
    list[k++] = c.right;
    insertionSort(list, k);
    *cuts = list;
    *count = k;
    return ENG_OK;
}

}  // namespace

/*
 * findCutCandidatesInRectEng
 *   Notes:
 *   1. A dense box (mean non-zero profile over the height above 60 per cent) narrower than 1.2
 *      heights, a box of 4 columns or less and a profile without a valley give no list.
 */
int findCutCandidatesInRectEng(int32_t **cuts, int32_t *count, const CPict *page,
                               const int32_t *rect, int32_t) {
    return findCutCandidates(cuts, count, page, rect, true);
}

/* ---- The cut-candidate table ---- */

void clearCutWorkRecgs(CutCandTable *table) {
    if (table == nullptr) return;
    for (int16_t i = 0; i < table->capacity; ++i) {
        clearEntry(&table->best[i]);
        clearEntry(&table->second[i]);
        table->lowerEnd[i] = 0;
        table->upperEnd[i] = 0;
    }
    table->step = 0;
}

void freeCutCandTable(CutCandTable *table) {
    if (table == nullptr) return;
    FREE(table->best, 0);
    FREE(table->second, 0);
    FREE(table->lowerEnd, 0);
    FREE(table->upperEnd, 0);
    *table = CutCandTable{};
}

namespace {

/* The table with room for capacity entries, the old ones kept and the new ones cleared. */
int resizeCutTable(CutCandTable *table, int16_t capacity) {
    auto *best = static_cast<RECG *>(CALLOC(capacity, sizeof(RECG)));
    auto *second = static_cast<RECG *>(CALLOC(capacity, sizeof(RECG)));
    auto *lower = static_cast<int32_t *>(CALLOC(capacity, sizeof(int32_t)));
    auto *upper = static_cast<int32_t *>(CALLOC(capacity, sizeof(int32_t)));
    if (best == nullptr || second == nullptr || lower == nullptr || upper == nullptr) {
        FREE(best, 0);
        FREE(second, 0);
        FREE(lower, 0);
        FREE(upper, 0);
        return ENG_ERR_MEMORY;
    }
    const int16_t old = table->capacity;
    for (int16_t i = 0; i < capacity; ++i) {
        if (i < old) {
            best[i] = table->best[i];
            second[i] = table->second[i];
            lower[i] = table->lowerEnd[i];
            upper[i] = table->upperEnd[i];
        } else {
            clearEntry(&best[i]);
            clearEntry(&second[i]);
        }
    }
    const int16_t step = table->step;
    freeCutCandTable(table);
    table->best = best;
    table->second = second;
    table->lowerEnd = lower;
    table->upperEnd = upper;
    table->capacity = capacity;
    table->step = step;
    return ENG_OK;
}

}  // namespace

int allocCutWorkRecgs(CutCandTable *table) {
    if (table == nullptr) return ENG_ERR_MEMORY;
    *table = CutCandTable{};
    return resizeCutTable(table, kTableStep);
}

int growCutCandTable(CutCandTable *table) {
    if (table == nullptr) return ENG_ERR_MEMORY;
    return resizeCutTable(table, static_cast<int16_t>(table->capacity + kTableStep));
}

int storeBetterCutCand(const RECG *recg, CutCandTable *table) {
    RECG &best = table->best[table->step];
    RECG &second = table->second[table->step];
    if (!holdsReading(&best)) {
        best = *recg;
        return 1;
    }
    if (recg->dist[0] < best.dist[0]) {
        second = best;
        best = *recg;
        return 1;
    }
    if (recg->dist[0] < second.dist[0]) {
        second = *recg;
        return 1;
    }
    return 0;
}

namespace {

/* What the walk across one box needs of the line. */
struct CutWalk {
    const eng::LatticeBoxReading *how;
    CPict *page;
    LINE_FLD *line;
    RECG *head;
    int32_t W, H, R, T, L, Wd;
    int32_t upperQuarter, lowerQuarter;
};

/* A piece the line's quarter rows make implausible: a tall glyph not reaching the upper
 * quarter, a descender not reaching the lower one. */
bool implausiblePiece(const CutWalk &k, const RECG *piece) {
    const uint16_t code = piece->code[0];
    if (code <= 0x813F) return false;
    const uint16_t shape = getLatinShapeFlags(code);
    if ((shape & LATIN_SHAPE_TALL) != 0 && piece->box[1] > k.upperQuarter &&
        piece->box[3] != k.lowerQuarter) {
        return true;
    }
    return (shape & LATIN_SHAPE_DESCENDER) != 0 && piece->box[3] < k.lowerQuarter &&
           piece->box[1] != k.upperQuarter;
}

/* Whether columns from..to of b hold the stem of a narrow letter: at least two columns whose
 * ink reaches over two thirds of b's height, and, with dotted, a blank row between a dot and
 * the stem (i, j). A piece narrower than a third of a lowercase letter is tried only then:
 * anything else that narrow is a sliver or a stroke of a wider letter. In a box no wider than
 * high (fl, ll) a plain stem will do; in a wider one (Lt, ", L") only a dotted one. */
bool stemPiece(const CutWalk &k, const RECG *b, int32_t from, int32_t to, bool dotted) {
    if (to - from < 1) return false;
    int32_t rect[4] = {from, b->box[1], to, b->box[3]};
    if (shrinkRectTopBottomToInk(rect, k.page) != ENG_OK) return false;
    const int32_t h = rect[3] - rect[1] + 1;
    if (3 * h < 2 * recgHeight(b)) return false;
    if (!dotted) return true;
    std::vector<int32_t> rows(static_cast<size_t>(h), 0);
    if (getRowProjectionInRect(rows.data(), k.page, rect) != ENG_OK) return false;
    for (int32_t y = 1; y + 1 < h; ++y) {
        if (rows[static_cast<size_t>(y)] == 0) return true;
    }
    return false;
}

/* The letters a stem alone reads as: i, j, l, f, t, I and the digit one. */
bool isThinLetter(uint16_t code) {
    return code == 0x8289 || code == 0x828A || code == 0x828C || code == 0x8286 || code == 0x8294 ||
           code == 0x8268 || code == 0x8250;
}

/* Tries every cut of the current step's window. 1 done; -111; a classification status. */
int tryStep(const CutWalk &k, RECG *b, int32_t j, const int32_t *cuts, int32_t count,
            CutCandTable *table) {
    const bool narrow = recgWidth(b) < recgHeight(b);
    const int32_t lower = table->lowerEnd[table->step];
    const int32_t upper = table->upperEnd[table->step];
    const int32_t right = b->box[2];
    const int32_t minPiece = k.L / 3;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t c = cuts[i];
        if (c < lower || c > upper || c <= j) continue;
        const bool thin = c - j < minPiece;
        if (thin && !stemPiece(k, b, j, c, !narrow)) continue;
        if (c != right && right - c < minPiece && !stemPiece(k, b, c + 1, right, !narrow)) continue;
        RECG piece;
        std::memset(&piece, 0, sizeof piece);
        piece.box[0] = j;
        piece.box[1] = b->box[1];
        piece.box[2] = c;
        piece.box[3] = b->box[3];
        const int shrunk = k.how->trimPiece(piece.box, k.page);
        if (shrunk == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        if (shrunk != ENG_OK && !k.how->readInklessPieces) continue;
        RECG *prev = j == b->box[0] && b->Bp != k.head ? b->Bp : nullptr;
        RECG *next = c == right && b->Np != k.head ? b->Np : nullptr;
        const int status = eng::recogBoxWithCacheBy(*k.how, k.page, &piece, prev, next,
                                                    &latticeKeptRecgList, k.line);
        if (status <= 0) return status;
        const int32_t width = recgWidth(&piece);
        const uint16_t shape = eng::latinShape(piece.code[0]);
        if (width > k.T + k.L && (shape & (LATIN_SHAPE_WIDE | LATIN_SHAPE_ROUND_SMALL)) == 0) {
            const int32_t raised = piece.dist[0] + piece.dist[0] * (width - k.T - k.L) / 20;
            piece.dist[0] = static_cast<int16_t>(std::min<int32_t>(raised, 0x7FFF));
        }
        if (implausiblePiece(k, &piece)) continue;
        /* A stem narrower than a third of a letter stands for a narrow letter only. */
        if (thin && !isThinLetter(piece.code[0])) continue;
        /* A box narrower than high is walked only as two touching tall letters (fl, ll): a
         * short piece of it is a letter's foot or serif, not a letter. */
        if (narrow && 3 * recgHeight(&piece) < 2 * recgHeight(b)) continue;
        if (piece.dist[0] < b->dist[0]) storeBetterCutCand(&piece, table);
    }
    return ENG_OK;
}

/* The walk across b; *steps the number of steps to keep (0: b stays whole). Return: 1;
 * -111; a classification status. */
int walkBox(const CutWalk &k, RECG *b, const int32_t *cuts, int32_t count, CutCandTable *table,
            int *steps) {
    *steps = 0;
    clearCutWorkRecgs(table);
    const int32_t left = b->box[0];
    const int32_t right = b->box[2];
    const int32_t w = recgWidth(b);
    const int32_t h = recgHeight(b);
    const float a = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
    int32_t j = left;
    int32_t o = 1;
    for (;;) {
        const int16_t m = table->step;
        int32_t lower = j + (k.L / 2) * o - k.T;
        int32_t upper = j + k.Wd * o + k.T;
        if (j + k.Wd * o > right) {
            if (m == 0) {
                /* A box no wider than a letter is walked only when it reads poorly: two
                 * touching narrow letters (fl, ll) make such a box. */
                if (b->dist[0] <= kReadableDist && a < 2.0f) return ENG_OK;
            } else {
                upper = right;
            }
        }
        if (right < lower) lower = upper = right;
        table->lowerEnd[m] = lower;
        table->upperEnd[m] = upper;
        const int status = tryStep(k, b, j, cuts, count, table);
        if (status <= 0) return status;
        if (holdsReading(&table->best[m])) {
            j = table->best[m].box[2] + 1;
            o = 1;
            if (m + 1 >= table->capacity) {
                const int grown = growCutCandTable(table);
                if (grown <= 0) return grown;
            }
            table->step = static_cast<int16_t>(m + 1);
            if (j >= right) break;
            continue;
        }
        if (o == 1) {
            o = 2;
            continue;
        }
        if (m > kLongWalk) break;
        int16_t back = static_cast<int16_t>(m - 1);
        while (back >= 0 && !holdsReading(&table->second[back])) --back;
        if (back < 0) return ENG_OK;
        table->best[back] = table->second[back];
        clearEntry(&table->second[back]);
        for (int16_t s = static_cast<int16_t>(back + 1); s <= m; ++s) {
            clearEntry(&table->best[s]);
            clearEntry(&table->second[s]);
        }
        j = table->best[back].box[2] + 1;
        o = 1;
        table->step = static_cast<int16_t>(back + 1);
        if (j >= right) break;
    }
    *steps = table->step;
    return ENG_OK;
}

/* b replaced by a chain of the table's first steps readings (PASS 150). Return: the record
 * before b's former successor; null no memory (b unchanged). */
RECG *replaceByPieces(RECG *b, const CutCandTable *table, int steps, RECG *head) {
    RECG *chain = nullptr;
    for (int s = 0; s < steps; ++s) {
        RECG *piece = appendRecg(&chain);
        if (piece == nullptr) {
            freeRecgList(&chain);
            return nullptr;
        }
        std::memcpy(piece->box, table->best[s].box, sizeof piece->box);
        copyRecgCand(&table->best[s], piece);
        piece->PASS = SEG_PASS_LATTICE_PIECE;
        piece->Dp = nullptr;
    }
    if (b->PASS == SEG_PASS_MERGED && b->Dp != nullptr) freeRecgAltRing(b->Dp, b);
    b->Dp = nullptr;
    return spliceRecgChainForRecg(b, &chain, head);
}

/* The pieces of group record b classified; when they read better on average than b they take
 * its place. Return: the first piece when they did, b when not, null with *status set. */
RECG *tryGroupPieces(const CutWalk &k, RECG *b, int *status) {
    *status = ENG_OK;
    int64_t sum = 0;
    int32_t n = 0;
    for (RECG *p = b->Dp; p != nullptr && p != b; p = p->Np) {
        RECG *prev = p == b->Dp ? (b->Bp != k.head ? b->Bp : nullptr) : p->Bp;
        RECG *next = p->Np == b ? (b->Np != k.head ? b->Np : nullptr) : p->Np;
        *status =
            eng::recogBoxWithCacheBy(*k.how, k.page, p, prev, next, &latticeKeptRecgList, k.line);
        if (*status <= 0) return nullptr;
        p->PASS = SEG_PASS_UNDECIDED;
        sum += p->dist[0];
        ++n;
    }
    if (n == 0 || sum / n >= b->dist[0]) return b;
    RECG *first = b->Dp;
    RECG *last = first;
    while (last->Np != b) last = last->Np;
    first->Bp = b->Bp;
    last->Np = b->Np;
    b->Bp->Np = first;
    b->Np->Bp = last;
    b->Dp = nullptr;
    b->Np = b->Bp = nullptr;
    freeRecg(b);
    return first;
}

}  // namespace

/*
 * cutWideBoxesByLattice
 *   Notes:
 *   1. A box is worked when it reads at or above the reliable distance and is wider than 70
 *      per cent of the expected width, when it is more than twice as wide as high, or when it
 *      reads as two characters not quite reliably; thin dashes are passed over.
 */
int cutWideBoxesByLattice(LINE_FLD *line, CPict *page) {
    return eng::cutWideBoxesByLatticeBy(eng::kBaseLatticeBoxReading, line, page);
}

int eng::cutWideBoxesByLatticeBy(const LatticeBoxReading &how, LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    eng::resetTransientPass(head);
    const LatinLineGeometry &g = latinLineGeometry;
    CutWalk k{};
    k.how = &how;
    k.page = page;
    k.line = line;
    k.head = head;
    k.W = line->lineWord[LINE_CHAR_W];
    k.H = line->lineWord[LINE_CHAR_H];
    k.R = line->lineWord[LINE_RELIABLE_DIST];
    k.T = k.W * 30 / 100;
    k.L = g.lowercaseWidth;
    k.Wd = g.wideWidth;
    k.upperQuarter = (3 * line->box[1] + line->box[3]) / 4;
    k.lowerQuarter = (line->box[1] + 3 * line->box[3]) / 4;
    CutCandTable table{};
    int status = ENG_OK;
    for (RECG *b = head->Np; b != head && status > 0; b = b->Np) {
        const int32_t w = recgWidth(b);
        const int32_t h = recgHeight(b);
        const float a = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
        const int32_t d = b->dist[0];
        const bool selected = (d >= k.R && w * 100 > k.W * 70) || a > 2.0f ||
                              ((b->candFlag[0] & 1) != 0 && d * 100 > 95 * k.R);
        if (!selected) continue;
        if (a > 4.0f && 2 * h < k.H &&
            (h <= 4 || (g.typicalWidth > 0 && (k.W == 0 || (w > 0.9f * k.W && w < 1.1f * k.W))))) {
            continue;
        }
        if (b->PASS == SEG_PASS_MERGED && b->Dp != nullptr) {
            RECG *now = tryGroupPieces(k, b, &status);
            if (now == nullptr) break;
            if (now != b) {
                b = now->Bp; /* the walk goes on with the first piece */
                continue;
            }
        }
        int32_t *cuts = nullptr;
        int32_t count = 0;
        status =
            findCutCandidatesInRectEng(&cuts, &count, page, b->box, line->lineWord[LINE_PITCH]);
        /* A box that reads poorly is searched for valleys however densely it is inked: letters
         * that touch (ta, fl) fill a box as densely as one wide letter does. */
        if (status > 0 && count == 0 && d > kReadableDist) {
            status = findCutCandidates(&cuts, &count, page, b->box, false);
        }
        if (status <= 0 || count == 0) {
            FREE(cuts, 0);
            continue;
        }
        if (table.capacity == 0) {
            status = allocCutWorkRecgs(&table);
            if (status <= 0) {
                FREE(cuts, 0);
                break;
            }
        }
        int steps = 0;
        status = walkBox(k, b, cuts, count, &table, &steps);
        FREE(cuts, 0);
        if (status <= 0 || steps == 0) continue;
        RECG *before = replaceByPieces(b, &table, steps, head);
        if (before == nullptr) {
            status = ENG_ERR_MEMORY;
            break;
        }
        b = before;
    }
    freeCutCandTable(&table);
    return status > 0 ? ENG_OK : status;
}

/* ---- Merge alternatives ---- */

int addMergedAltRecgs(RECG *first, RECG *after, uint32_t pattern, int32_t joints) {
    RECG *groupFirst = first;
    RECG *r = first;
    for (int32_t j = 0; j <= joints && r != after; ++j) {
        const bool joined = j < joints && ((pattern >> j) & 1u) != 0;
        if (joined) {
            r = r->Np;
            continue;
        }
        if (r != groupFirst) {
            RECG **tail = &groupFirst->Dp;
            bool present = false;
            for (RECG *a = groupFirst->Dp; a != nullptr; a = a->Dp) {
                if (a->box[0] == groupFirst->box[0] && a->box[2] == r->box[2]) present = true;
                tail = &a->Dp;
            }
            if (!present) {
                RECG *alt = allocRecg();
                if (alt == nullptr) return ENG_ERR_MEMORY;
                std::memset(alt, 0, sizeof *alt);
                std::memcpy(alt->box, groupFirst->box, sizeof alt->box);
                for (RECG *m = groupFirst->Np;; m = m->Np) {
                    alt->box[1] = std::min(alt->box[1], m->box[1]);
                    alt->box[2] = std::max(alt->box[2], m->box[2]);
                    alt->box[3] = std::max(alt->box[3], m->box[3]);
                    if (m == r) break;
                }
                alt->Np = r->Np;
                alt->PASS = SEG_PASS_ALTERNATIVE;
                *tail = alt;
            }
        }
        r = r->Np;
        groupFirst = r;
    }
    return ENG_OK;
}

namespace {
int recogAltRecgsBy(const eng::LatticeBoxReading &how, RECG *first, RECG *last, CPict *page,
                    LINE_FLD *line);
}  // namespace

int recogAltRecgsEng(RECG *first, RECG *last, CPict *page, LINE_FLD *line) {
    return recogAltRecgsBy(eng::kBaseLatticeBoxReading, first, last, page, line);
}

namespace {
int recogAltRecgsBy(const eng::LatticeBoxReading &how, RECG *first, RECG *last, CPict *page,
                    LINE_FLD *line) {
    if (first == nullptr || last == nullptr) return ENG_OK;
    RECG *head = line != nullptr ? line->Rp : nullptr;
    for (RECG *r = first;; r = r->Np) {
        if (r->Dp != nullptr && r->PASS != SEG_PASS_MERGED) {
            int32_t c = 1;
            int32_t sum = r->dist[0];
            RECG *along = r;
            RECG **link = &r->Dp;
            while (*link != nullptr && *link != head && (*link)->Dp != nullptr &&
                   (*link)->Dp != head) {
                RECG *alt = *link;
                if (along != head) along = along->Np;
                if (along != head) sum += along->dist[0];
                ++c;
                const int status = eng::recogBoxWithCacheBy(how, page, alt, nullptr, nullptr,
                                                            &latticeKeptRecgList, line);
                if (status <= 0) return status;
                alt->PASS = SEG_PASS_ALTERNATIVE;
                if (alt->dist[0] > kPruneDist && alt->dist[0] > sum / c) {
                    *link = alt->Dp;
                    freeRecg(alt);
                } else {
                    link = &alt->Dp;
                }
            }
            RECG *lastAlt = *link;
            if (lastAlt != nullptr && lastAlt != head && lastAlt->code[0] == 0) {
                if (const RECG *kept = findRecgByBoxInList(lastAlt, latticeKeptRecgList)) {
                    const int16_t pass = lastAlt->PASS;
                    copyRecgCand(kept, lastAlt);
                    lastAlt->PASS = pass;
                }
            }
        }
        if (r == last) break;
    }
    return ENG_OK;
}
}  // namespace

namespace {

/* What a run's patterns are measured against. */
struct MergeLimits {
    float D, C;
    int32_t H;
    int32_t smallGap;
};

/* A pattern of the k records is admissible when each of its groups spans at most D, at most C
 * when it joins across a gap wider than the small gap, and its first such join is between two
 * boxes at least two thirds of H tall. */
bool admissible(const std::vector<RECG *> &rec, uint32_t pattern, const MergeLimits &lim) {
    const size_t k = rec.size();
    size_t start = 0;
    while (start < k) {
        size_t end = start;
        while (end + 1 < k && ((pattern >> end) & 1u) != 0) ++end;
        if (end > start) {
            const float span = static_cast<float>(rec[end]->box[2] - rec[start]->box[0] + 1);
            if (span > lim.D) return false;
            bool firstWide = true;
            for (size_t i = start + 1; i <= end; ++i) {
                if (rec[i]->box[0] - rec[i - 1]->box[2] <= lim.smallGap) continue;
                if (span > lim.C) return false;
                if (firstWide) {
                    firstWide = false;
                    if (3 * recgHeight(rec[i - 1]) < 2 * lim.H ||
                        3 * recgHeight(rec[i]) < 2 * lim.H) {
                        return false;
                    }
                }
            }
        }
        start = end + 1;
    }
    return true;
}

/* The alternatives of k records: every admissible pattern's groups. A run or chunk with no
 * admissible join keeps its records as they are, with PASS the mode. */
int attachPatternsEng(const std::vector<RECG *> &rec, const MergeLimits &lim, int16_t mode) {
    const size_t k = rec.size();
    if (k < 2) return ENG_OK;
    const uint32_t patterns = 1u << (k - 1);
    std::vector<uint32_t> ok;
    for (uint32_t p = 0; p < patterns; ++p) {
        if (admissible(rec, p, lim)) ok.push_back(p);
    }
    const bool anyJoin = std::any_of(ok.begin(), ok.end(), [](uint32_t p) { return p != 0; });
    if (!anyJoin) {
        for (RECG *r : rec) r->PASS = mode;
        return ENG_OK;
    }
    for (uint32_t p : ok) {
        if (p == 0) continue;
        const int status =
            addMergedAltRecgs(rec.front(), rec.back()->Np, p, static_cast<int32_t>(k - 1));
        if (status <= 0) return status;
    }
    dropDuplicateAltRecgs(rec.front()->Bp, rec.back()->Np);
    return ENG_OK;
}

/* A run handled whole (seven records or fewer) or in chunks of seven stepping back while the
 * span from the record after the chunk stays below C. */
int handleRunEng(const std::vector<RECG *> &run, const MergeLimits &lim, int16_t mode) {
    if (run.size() == 1) {
        run[0]->PASS = SEG_PASS_LONE;
        return ENG_OK;
    }
    size_t start = 0;
    while (run.size() - start > static_cast<size_t>(kChunk)) {
        const std::vector<RECG *> chunk(run.begin() + static_cast<long>(start),
                                        run.begin() + static_cast<long>(start + kChunk));
        const int status = attachPatternsEng(chunk, lim, mode);
        if (status <= 0) return status;
        const RECG *e = run[start + kChunk];
        size_t v = start + kChunk - 1;
        for (int steps = 0; steps < kMaxStepsBack && v > start &&
                            static_cast<float>(e->box[2] - run[v]->box[0] + 1) < lim.C;
             ++steps) {
            --v;
        }
        start = v + 1;
    }
    const std::vector<RECG *> rest(run.begin() + static_cast<long>(start), run.end());
    return attachPatternsEng(rest, lim, mode);
}

}  // namespace

/*
 * buildMergeAlternativesEng
 *   Notes:
 *   1. D = 2.5 (mode -1) or 3 (mode 150) times the larger expected size, C the same times the
 *      expected width.
 */
int buildMergeAlternativesEng(LINE_FLD *line, CPict *page, int16_t mode) {
    return eng::buildMergeAlternativesEngBy(eng::kBaseLatticeBoxReading, line, page, mode, false);
}

int eng::buildMergeAlternativesEngBy(const LatticeBoxReading &how, LINE_FLD *line, CPict *page,
                                     int16_t mode, bool widthLimitOnly) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    const bool undecidedMode = mode == SEG_PASS_UNDECIDED;
    const float factor = undecidedMode ? 2.5f : 3.0f;
    const int32_t W = line->lineWord[LINE_CHAR_W];
    const int32_t H = line->lineWord[LINE_CHAR_H];
    const MergeLimits lim{factor * static_cast<float>(widthLimitOnly ? W : std::max(W, H)),
                          factor * static_cast<float>(W), H, latinLineGeometry.smallGap};
    eng::resetTransientPass(head);
    if (undecidedMode) {
        for (RECG *r = head->Np; r != head; r = r->Np) {
            if (r->PASS == SEG_PASS_UNDECIDED && r->Dp != nullptr)
                eng::freeRecgAlternatives(r, head);
        }
        int inRun = 0;
        for (RECG *r = head->Np; r != head; r = r->Np) {
            if (r->PASS != SEG_PASS_UNDECIDED) {
                inRun = 0;
            } else if (++inRun == kRunBreakMode1) {
                r->PASS = SEG_PASS_RUN_BREAK;
                inRun = 0;
            }
        }
    }
    std::vector<std::vector<RECG *>> runs;
    std::vector<RECG *> run;
    for (RECG *r = head->Np;; r = r->Np) {
        if (r != head && r->PASS == mode) {
            run.push_back(r);
            continue;
        }
        if (!run.empty()) runs.push_back(run);
        run.clear();
        if (r == head) break;
    }
    int status = ENG_OK;
    for (const std::vector<RECG *> &each : runs) {
        status = handleRunEng(each, lim, mode);
        if (status <= 0) break;
    }
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (r->PASS == SEG_PASS_RUN_BREAK) r->PASS = SEG_PASS_UNDECIDED;
    }
    if (status <= 0) return status;
    for (const std::vector<RECG *> &each : runs) {
        status = recogAltRecgsBy(how, each.front(), each.back(), page, line);
        if (status <= 0) return status;
    }
    return ENG_OK;
}
