/*
 * name_alignment.cpp: a known name written over the recognised lines that match it.
 *
 *   Entry         alignTextWithLines
 *   Edit script   findEditPath, followEditDiagonal (the O(NP) sequence comparison of Wu,
 *                 Manber, Myers and Miller)
 *   Measure       measureEditBlocks, measureEditBlocksSwapped
 *   Rewrite       applyAlignmentToLine, applyAlignmentToLineSwapped
 *
 * The name of the office owning a postal code is compared with every unassigned or company
 * line of about its length by a shortest edit script; a line with enough equal codes and small
 * differences between them takes the name's codes: equal characters directly, a block of
 * characters cut too finely after merging its narrowest pairs and reading them again.
 */
#include <cstdlib>
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "enomen.h"
#include "correction/phone_postal_stage.h"
#include "segmentation/segmentation_stage.h"
#include "correction/correction_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {
namespace {

constexpr uint8_t kUnvisited = 0x80;

/* One step of the path, forward: which codes it takes (1-based; 0 when it takes none of that
 * side). */
struct PathStep {
    uint8_t op;
    int32_t x, y;
};

/* The path from (0, 0) to (n, m), read back from the matrix: false when the matrix leads
 * outside (not a path of findEditPath). */
bool readPath(int32_t n, int32_t m, const uint8_t *matrix, std::vector<PathStep> *path) {
    int32_t x = n, y = m;
    path->clear();
    while (x > 0 || y > 0) {
        const uint8_t op = matrix[static_cast<size_t>(x) * (m + 1) + y];
        path->push_back({op, x, y});
        if (op == EDIT_DIAGONAL) {
            --x;
            --y;
        } else if (op == EDIT_FROM_ABOVE) {
            --x;
        } else if (op == EDIT_FROM_LEFT) {
            --y;
        } else {
            return false;
        }
        if (x < 0 || y < 0) return false;
    }
    std::vector<PathStep> forward(path->rbegin(), path->rend());
    path->swap(forward);
    return true;
}

/* The statistics; recognisedIsA: the recognised characters are a's. */
int measure(const EditSequence *a, const EditSequence *b, const uint8_t *matrix, EditStats *stats,
            bool recognisedIsA) {
    *stats = EditStats{};
    std::vector<PathStep> path;
    try {
        path.reserve(static_cast<size_t>(a->n + b->n));
    } catch (const std::bad_alloc &) {
        return -1;
    }
    if (!readPath(a->n, b->n, matrix, &path)) return -1;
    int32_t blockA = 0, blockB = 0, blockDist = 0;
    bool anyMatch = false;
    for (const PathStep &s : path) {
        if (s.op == EDIT_DIAGONAL) {
            if (anyMatch) {
                const int32_t diff = std::abs(blockA - blockB);
                stats->largestBlockDiff = std::max(stats->largestBlockDiff, diff);
            } else {
                stats->leadingA = blockA;
                stats->leadingB = blockB;
            }
            if (blockA + blockB > 0) {
                stats->blockSize += blockA + blockB;
                stats->blockDist += blockDist;
            }
            anyMatch = true;
            ++stats->matched;
            blockA = blockB = blockDist = 0;
            continue;
        }
        const EditSequence *recognised = recognisedIsA ? a : b;
        const bool takesA = s.op == EDIT_FROM_ABOVE;
        if (takesA)
            ++blockA;
        else
            ++blockB;
        if (takesA == recognisedIsA && recognised->recgs != nullptr) {
            const RECG *r = recognised->recgs[(takesA ? s.x : s.y) - 1];
            if (r != nullptr && r->candCount > 0) blockDist += r->dist[0];
        }
    }
    if (anyMatch) {
        stats->trailingA = blockA;
        stats->trailingB = blockB;
    } else {
        stats->leadingA = blockA;
        stats->leadingB = blockB;
    }
    if (blockA + blockB > 0) {
        stats->blockSize += blockA + blockB;
        stats->blockDist += blockDist;
    }
    return 0;
}

/* The box covering two characters. */
void unionBox(const RECG *p, const RECG *q, int32_t *box) {
    box[0] = std::min(p->box[0], q->box[0]);
    box[1] = std::min(p->box[1], q->box[1]);
    box[2] = std::max(p->box[2], q->box[2]);
    box[3] = std::max(p->box[3], q->box[3]);
}

/* Merges the narrowest adjacent pairs of a block until it holds want characters, each merge
 * read again: false when a reading fails (the block stays as it is from there). */
bool fitBlock(std::vector<RECG *> *chars, size_t want, LINE_FLD *line, ImageInfo *image) {
    CPict *page = image != nullptr ? &image->pict[0] : nullptr;
    while (chars->size() > want) {
        size_t best = 0;
        int32_t bestWidth = 0;
        for (size_t i = 0; i + 1 < chars->size(); ++i) {
            const int32_t w = (*chars)[i + 1]->box[2] - (*chars)[i]->box[0];
            if (i == 0 || w < bestWidth) {
                best = i;
                bestWidth = w;
            }
        }
        RECG *first = (*chars)[best];
        RECG *second = (*chars)[best + 1];
        RECG merged{};
        unionBox(first, second, merged.box);
        if (correctionServices().recogCharBox(page, &merged, line, 1) <= 0) return false;
        correctionServices().copyRecgCand(&merged, first);
        setRecgBox(first, merged.box[0], merged.box[1], merged.box[2], merged.box[3]);
        unlinkAndFreeRecg(second);
        chars->erase(chars->begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    return true;
}

void writeCode(RECG *r, uint16_t code) {
    setFirstCode(r, code, r->candCount > 0 ? r->dist[0] : 0);
    r->outCode = code;
}

/* Writes a block's text codes over its characters when they can be fitted. leading: the block
 * before the first equal code. */
void rewriteBlock(std::vector<RECG *> *chars, const std::vector<uint16_t> &codes, bool leading,
                  LINE_FLD *line, ImageInfo *image) {
    if (codes.empty()) return;
    const size_t r = chars->size(), t = codes.size();
    if (r >= t && r <= 2 * t) {
        if (!fitBlock(chars, t, line, image)) return;
        for (size_t i = 0; i < t; ++i) writeCode((*chars)[i], codes[i]);
        return;
    }
    if (!leading || r >= t || line->Rrp == nullptr) return;
    /* Too few characters before the name: a company mark among them is spelled out. */
    const RECG *stop = r > 0 ? chars->back() : nullptr;
    for (RECG *q = line->Rrp->Np; q != line->Rrp && q != nullptr; q = q->Np) {
        if (firstCode(q) == sj::kCompanyMark) {
            RECG *pos = q;
            expandCompanyMarkChar(&pos, 0);
            return;
        }
        if (q == stop) return;
    }
}

/* The rewrite; textIsA: the text is a and the line b. */
int apply(const EditSequence *a, const EditSequence *b, const uint8_t *matrix, LINE_FLD *line,
          ImageInfo *image, bool textIsA) {
    std::vector<PathStep> path;
    std::vector<RECG *> blockChars;
    std::vector<uint16_t> blockCodes;
    try {
        path.reserve(static_cast<size_t>(a->n + b->n));
        blockChars.reserve(static_cast<size_t>(a->n + b->n));
        blockCodes.reserve(static_cast<size_t>(a->n + b->n));
    } catch (const std::bad_alloc &) {
        return ENG_ERR_MEMORY;
    }
    if (!readPath(a->n, b->n, matrix, &path)) return 0;
    const EditSequence *text = textIsA ? a : b;
    const EditSequence *rec = textIsA ? b : a;
    const uint8_t textOp = textIsA ? EDIT_FROM_ABOVE : EDIT_FROM_LEFT;
    bool leading = true;
    for (const PathStep &s : path) {
        const int32_t ti = textIsA ? s.x : s.y;
        const int32_t ri = textIsA ? s.y : s.x;
        if (s.op == EDIT_DIAGONAL) {
            rewriteBlock(&blockChars, blockCodes, leading, line, image);
            blockChars.clear();
            blockCodes.clear();
            leading = false;
            RECG *r = rec->recgs[ri - 1];
            r->outCode = text->codes[ti];
            continue;
        }
        if (s.op == textOp)
            blockCodes.push_back(text->codes[ti]);
        else
            blockChars.push_back(rec->recgs[ri - 1]);
    }
    /* A trailing block stays as recognised, unless nothing matched at all. */
    return 1;
}

/* The line's characters when every one is of kind '7' or 'C'; their count, or -1. */
int32_t openLineCount(const LINE_FLD *line) {
    if (line->Rrp == nullptr) return -1;
    int32_t c = 0;
    for (const RECG *r = line->Rrp->Np; r != line->Rrp && r != nullptr; r = r->Np) {
        const uint8_t kind = kindByte(r);
        if (kind != '7' && kind != 'C') return -1;
        ++c;
    }
    return c;
}

/* Matches one line; false out of memory. */
bool alignLine(FLD *fld, LINE_FLD *line, int32_t c, const EditSequence &text, ImageInfo *image) {
    const int32_t w = text.n + 1;
    EditSequence rec{c, static_cast<uint16_t *>(engineCalloc(c + 1, sizeof(uint16_t))),
                     static_cast<RECG **>(engineCalloc(c, sizeof(RECG *)))};
    const bool swapped = c < w;
    const EditSequence &a = swapped ? rec : text;
    const EditSequence &b = swapped ? text : rec;
    uint8_t *matrix = static_cast<uint8_t *>(engineCalloc((a.n + 1) * (b.n + 1), 1));
    int32_t *work = static_cast<int32_t *>(engineCalloc(a.n + b.n + 3, sizeof(int32_t)));
    bool ok = rec.codes != nullptr && rec.recgs != nullptr && matrix != nullptr && work != nullptr;
    if (ok) {
        int32_t k = 0;
        for (RECG *r = line->Rrp->Np; r != line->Rrp && r != nullptr; r = r->Np, ++k) {
            rec.codes[k + 1] = firstCode(r);
            rec.recgs[k] = r;
        }
        for (int32_t i = 0; i < a.n + b.n + 3; ++i) work[i] = -1;
        findEditPath(&a, &b, matrix, work);
        EditStats stats{};
        ok = (swapped ? measureEditBlocksSwapped(&a, &b, matrix, &stats)
                      : measureEditBlocks(&a, &b, matrix, &stats)) == 0;
        const bool close = (stats.matched * 10 > 7 * w && stats.largestBlockDiff <= 5) ||
                           (stats.matched * 10 > 5 * w && stats.matched * 10 <= 7 * w &&
                            stats.largestBlockDiff <= 2);
        if (ok && close && fld->mode.letterDir == 0) {
            ok = (swapped ? applyAlignmentToLineSwapped(&a, &b, matrix, line, image)
                          : applyAlignmentToLine(&a, &b, matrix, line, image)) != -111;
        }
    }
    engineFree(work);
    engineFree(matrix);
    engineFree(rec.recgs);
    engineFree(rec.codes);
    return ok;
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" {

int32_t followEditDiagonal(const EditSequence *a, const EditSequence *b, uint8_t *matrix, int32_t k,
                           int32_t y) {
    int32_t x = y - k;
    const int32_t m = b->n;
    while (x < a->n && y < m && a->codes[x + 1] == b->codes[y + 1]) {
        ++x;
        ++y;
        uint8_t &cell = matrix[static_cast<size_t>(x) * (m + 1) + y];
        if (cell == kUnvisited) cell = EDIT_DIAGONAL;
    }
    return y;
}

int findEditPath(const EditSequence *a, const EditSequence *b, uint8_t *matrix, int32_t *work) {
    const int32_t n = a->n, m = b->n;
    const int32_t delta = m - n;
    for (size_t i = 0; i < static_cast<size_t>(n + 1) * (m + 1); ++i) matrix[i] = kUnvisited;
    int32_t *fp = work + n + 1; /* diagonals -(n + 1) .. m + 1 */
    /* The furthest point of diagonal k (y - x) inside the grid from its two neighbours,
     * marked with how it was first reached, then followed along the equal codes. */
    auto inGrid = [&](int32_t k, int32_t y) {
        return y >= 0 && y <= m && y - k >= 0 && y - k <= n;
    };
    auto reach = [&](int32_t k) {
        const int32_t fromLeft = fp[k - 1] + 1; /* one code of b more */
        const int32_t fromAbove = fp[k + 1];    /* one code of a more */
        const bool leftOk = inGrid(k, fromLeft), aboveOk = inGrid(k, fromAbove);
        if (!leftOk && !aboveOk) return;
        const bool left = leftOk && (!aboveOk || fromLeft > fromAbove);
        const int32_t y = left ? fromLeft : fromAbove;
        uint8_t &cell = matrix[static_cast<size_t>(y - k) * (m + 1) + y];
        if (cell == kUnvisited && (y > 0 || y - k > 0)) {
            cell = left ? EDIT_FROM_LEFT : EDIT_FROM_ABOVE;
        }
        fp[k] = followEditDiagonal(a, b, matrix, k, y);
    };
    int32_t p = -1;
    do {
        ++p;
        for (int32_t k = -p; k < delta; ++k) reach(k);
        for (int32_t k = delta + p; k > delta; --k) reach(k);
        reach(delta);
    } while (fp[delta] != m);
    return delta + 2 * p;
}

int measureEditBlocks(const EditSequence *a, const EditSequence *b, const uint8_t *matrix,
                      EditStats *stats) {
    return measure(a, b, matrix, stats, false);
}

int measureEditBlocksSwapped(const EditSequence *a, const EditSequence *b, const uint8_t *matrix,
                             EditStats *stats) {
    return measure(a, b, matrix, stats, true);
}

int applyAlignmentToLine(const EditSequence *a, const EditSequence *b, const uint8_t *matrix,
                         LINE_FLD *line, ImageInfo *image) {
    return apply(a, b, matrix, line, image, true);
}

int applyAlignmentToLineSwapped(const EditSequence *a, const EditSequence *b, const uint8_t *matrix,
                                LINE_FLD *line, ImageInfo *image) {
    return apply(a, b, matrix, line, image, false);
}

int alignTextWithLines(FLD *list, const uint16_t *text, ImageInfo *image) {
    if (list == nullptr || list->Np == list || text == nullptr || text[0 + 1] == 0) return 0;
    int32_t t = 0;
    while (text[t + 1] != 0) ++t;
    const EditSequence name{t, const_cast<uint16_t *>(text), nullptr};
    const int32_t w = t + 1;
    for (FLD *fld = list->Np; fld != list && fld != nullptr; fld = fld->Np) {
        if (fld->mode.areaType == 101 || fld->Lp == nullptr) continue;
        for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp && line != nullptr; line = line->Np) {
            const int32_t c = openLineCount(line);
            if (c <= w / 2 || c >= 2 * w) continue;
            if (!alignLine(fld, line, c, name, image)) return 0;
        }
    }
    return 1;
}

}  // extern "C"
