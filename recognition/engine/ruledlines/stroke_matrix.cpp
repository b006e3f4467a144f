/*
 * stroke_matrix.cpp: rebuilding the strokes of a character across a ruled line in a stroke
 * matrix (character 2 above, line 1 below, the pieces from across the line under it).
 *
 *   Entry            rebuildStrokesInMatrix
 *   Matrix reading   extendLineMarksAtEnds, collectSegmentsTouchingMarks, modeRunLengthOfMatrix
 *   Directions       measureCharEndDirections, measureFarEndDirections
 *   Joining          canJoinStrokeEnds, joinStrokeEnds
 *   Meeting ends     classifyStrokeEnd, pickTurningDirectionEntry, makeMeetingEnd
 *   Lists, runs      addExtraRunIfOrdered, freeStrokeEndList
 *
 * Strokes are carried through the line from each end resting on the line to every end hanging
 * under it that lies close enough along the stroke's direction; where nothing lies beyond a
 * thick line, neighbouring strokes are carried down to the point where they would meet.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "enomen.h"
#include "touching_strokes.h"
#include "vktalloc9.h"
#include "base/run_analysis_stage.h"

namespace {

inline uint8_t cell(const ByteMatrix *m, int32_t r, int32_t c) {
    return m->rowTable[r][c];
}

// Bubble sort of n entries by length, longest first; a later entry moves up only when
// strictly longer, so equal lengths keep the lower direction first.
void sortEntries(DirEntry *e, int n) {
    for (int pass = 0; pass < n - 1; ++pass) {
        for (int i = 0; i + 1 < n; ++i) {
            if (static_cast<int16_t>(e[i + 1].length) > static_cast<int16_t>(e[i].length)) {
                std::swap(e[i], e[i + 1]);
            }
        }
    }
}

// Walk scale of a direction: the diagonal and the two-to-one steps are longer than one cell.
double walkScale(int dir) {
    if (dir == 2 || dir == 6) return 1.414;
    if (dir % 2 == 1) return 1.155;
    return 1.0;
}

// One step along a direction: rows by dr (the walk's sense), columns towards sign. Directions
// 3 and 5 move a column every other step, 1 and 7 a row every other step; the parity is the
// caller's toggle.
void stepOf(int dir, int dr, int sign, int parity, int32_t &r, int32_t &c) {
    switch (dir) {
    case 4: r += dr; break;
    case 2: case 6: r += dr; c += sign; break;
    case 3: case 5: r += dr; if (parity) c += sign; break;
    default: c += sign; if (parity) r += dr; break;  // 1 and 7
    }
}

inline bool inside(const ByteMatrix *m, int32_t r, int32_t c) {
    return r >= 0 && c >= 0 && r < m->rows && c < m->cols;
}

int16_t scaled(int dir, int32_t steps) {
    return static_cast<int16_t>(steps * walkScale(dir));
}

void finishTable(EndDirections &t, int16_t column) {
    for (DirEntry &e : t.entry) e.column = column;
    sortEntries(t.entry, 8);
}

int directionGap(int a, int b) {
    const int d = std::abs(a - b);
    return d == 7 ? 1 : d;
}

StrokeEnd *pushEnd(StrokeEnd **list, int32_t x0, int32_t x1, int32_t row) {
    auto *e = static_cast<StrokeEnd *>(CALLOC(1, sizeof(StrokeEnd)));
    if (e == nullptr) return nullptr;
    e->x0 = x0;
    e->x1 = x1;
    e->row = row;
    e->next = *list;
    *list = e;
    return e;
}

// The first run of 1 cells in column c from row rows / 3 down: its top and the row of the
// first cell after it (rows when it reaches the last row); false when the column has none.
bool lineRunInColumn(const ByteMatrix *m, int32_t c, int32_t &top, int32_t &end) {
    int32_t r = m->rows / 3;
    while (r < m->rows && cell(m, r, c) != 1) ++r;
    if (r >= m->rows) return false;
    top = r;
    while (r < m->rows && cell(m, r, c) == 1) ++r;
    end = r;
    return true;
}

void fillOnes(ByteMatrix *m, int32_t r0, int32_t r1, int32_t c0, int32_t c1) {
    for (int32_t r = std::max(r0, 0); r <= std::min(r1, m->rows - 1); ++r) {
        for (int32_t c = std::max(c0, 0); c <= std::min(c1, m->cols - 1); ++c) m->rowTable[r][c] = 1;
    }
}

}  // namespace

/* addExtraRunIfOrdered: a reversed span is no run. */
int addExtraRunIfOrdered(int32_t x0, int32_t x1, int32_t y0, int32_t y1, RUN_COMP *comp) {
    if (x1 < x0) return ENG_OK;
    return addExtraRun(x0, x1, y0, y1, comp);
}

void freeStrokeEndList(StrokeEnd *list) {
    while (list != nullptr) {
        StrokeEnd *next = list->next;
        FREE(list, 0);
        list = next;
    }
}

/*
 * extendLineMarksAtEnds
 * Notes:
 *   1. Nothing is done when the line runs more than 10 pixels past both ends of the component;
 *      the line on the left is always extended.
 *   2. At each end the first vertical run of line cells (the left end: one followed by a white
 *      cell) is widened by a row each way and carried to the matrix edge, h = 0.5 mm further in.
 */
void extendLineMarksAtEnds(ByteMatrix *matrix, const RUN_COMP *comp, int side, int32_t lastRow,
                           int16_t resolution) {
    if (matrix == nullptr || comp == nullptr || matrix->rows == 0 || matrix->cols == 0) return;
    const LINE_CAND *line = side == 'A'   ? comp->lineAbove
                            : side == 'B' ? comp->lineBelow
                            : side == 'R' ? comp->lineRight
                                          : nullptr;
    if (line != nullptr) {
        if (side == 'R') {
            if (lastRow - line->x1 < comp->y0 - 10 && lastRow - line->x0 > comp->y1 + 10) return;
        } else if (line->x0 < comp->x0 - 10 && line->x1 > comp->x1 + 10) {
            return;
        }
    }
    const int32_t rows = matrix->rows;
    const int32_t cols = matrix->cols;
    const auto h = static_cast<int32_t>(0.5 * 0.0393701 * resolution);
    for (int32_t c = 0; c < cols; ++c) {
        int32_t top = 0, end = 0;
        if (!lineRunInColumn(matrix, c, top, end)) continue;
        if (end >= rows || cell(matrix, end, c) != 0) continue;
        const int32_t cc = c < cols - 2 ? c + 2 : c;
        fillOnes(matrix, top - 1, end, 0, std::min(cc + h, cols) - 1);
        break;
    }
    for (int32_t c = cols - 1; c >= 1; --c) {
        int32_t top = 0, end = 0;
        if (!lineRunInColumn(matrix, c, top, end)) continue;
        fillOnes(matrix, top - 1, std::min(end, rows - 1), c - h, cols - 1);
        break;
    }
}

/*
 * collectSegmentsTouchingMarks
 * Notes:
 *   1. A run starts at a character cell and goes on through character and line cells up to a
 *      white one; runs starting in column 0 or still open at the last column are no ends.
 */
int collectSegmentsTouchingMarks(const ByteMatrix *matrix, StrokeEnd **charEnds,
                                 StrokeEnd **farEnds, int16_t *charCount, int16_t *farCount) {
    *charEnds = nullptr;
    *farEnds = nullptr;
    *charCount = 0;
    *farCount = 0;
    for (int32_t r = matrix->rows - 2; r >= 1; --r) {
        int32_t c = 0;
        while (c < matrix->cols) {
            if (cell(matrix, r, c) != 2) {
                ++c;
                continue;
            }
            const int32_t s = c;
            while (c < matrix->cols && cell(matrix, r, c) != 0) ++c;
            if (c >= matrix->cols) break;
            const int32_t e = c - 1;
            if (s > 0 && e >= s) {
                bool below = false, above = false;
                for (int32_t k = s; k <= e; ++k) {
                    below = below || cell(matrix, r + 1, k) == 1;
                    above = above || cell(matrix, r - 1, k) == 1;
                }
                if ((below && pushEnd(charEnds, s, e, r) == nullptr) ||
                    (above && pushEnd(farEnds, s, e, r) == nullptr)) {
                    freeStrokeEndList(*charEnds);
                    freeStrokeEndList(*farEnds);
                    *charEnds = nullptr;
                    *farEnds = nullptr;
                    *charCount = 0;
                    *farCount = 0;
                    return ENG_ERR_MEMORY;
                }
                *charCount = static_cast<int16_t>(*charCount + (below ? 1 : 0));
                *farCount = static_cast<int16_t>(*farCount + (above ? 1 : 0));
            }
        }
    }
    return ENG_OK;
}

/*
 * modeRunLengthOfMatrix
 * Notes:
 *   1. Runs of character cells (through line cells) along the inner rows and along every
 *      column; runs starting at index 0, still open at the end, or n = max(rows, cols) long
 *      or more are not counted.
 */
float modeRunLengthOfMatrix(const ByteMatrix *matrix) {
    const int32_t n = std::max<int32_t>(matrix->rows, matrix->cols);
    if (n == 0) return 0.0f;
    auto *hist = static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(n), sizeof(int32_t)));
    if (hist == nullptr) return -111.0f;
    // count(length of the runs of one line of cells given by at(i), i < len)
    auto countLine = [&](int32_t len, auto at) {
        int32_t i = 0;
        while (i < len) {
            if (at(i) != 2) {
                ++i;
                continue;
            }
            const int32_t s = i;
            while (i < len && at(i) != 0) ++i;
            if (i >= len) break;
            const int32_t length = i - s;
            if (s != 0 && length > 0 && length < n) ++hist[length];
        }
    };
    for (int32_t r = matrix->rows - 2; r >= 1; --r) {
        countLine(matrix->cols, [&](int32_t i) { return cell(matrix, r, i); });
    }
    for (int32_t c = 0; c < matrix->cols; ++c) {
        countLine(matrix->rows, [&](int32_t i) { return cell(matrix, i, c); });
    }
    int32_t best = 0;
    for (int32_t k = 1; k < n; ++k) {
        if (hist[k] > hist[best]) best = k;
    }
    FREE(hist, 0);
    return static_cast<float>(best);
}

/*
 * measureCharEndDirections
 * Notes:
 *   1. Walks go upwards (away from the line); a step counts while the cell reached or the one
 *      after it along the walk is a character cell. One parity toggle serves every walk of the
 *      call, carried from walk to walk and from end to end.
 */
void measureCharEndDirections(const ByteMatrix *matrix, int kind, const StrokeEnd *ends,
                              EndDirections *tables, float strokeWidth) {
    int parity = 0;
    const auto half = static_cast<int32_t>(strokeWidth / 2);
    for (const StrokeEnd *e = ends; e != nullptr; e = e->next, ++tables) {
        int32_t col = (e->x0 + e->x1) / 2;
        if (kind == 0) col = e->x1 - e->x0 > strokeWidth ? e->x0 + half : e->x0;
        if (kind == 1) col = e->x1 - e->x0 > strokeWidth ? e->x1 - half : e->x1;
        EndDirections &t = *tables;
        t.entry[0] = {0, static_cast<int16_t>((e->x1 - e->x0) * 0.751), 0};
        for (int dir = 1; dir < 8; ++dir) {
            const int sign = dir < 4 ? 1 : -1;
            int32_t r = e->row, c = col, steps = 0;
            for (;;) {
                int32_t nr = r, nc = c;
                stepOf(dir, -1, sign, parity, nr, nc);
                int32_t ar = nr, ac = nc;
                stepOf(dir, -1, sign, parity ^ 1, ar, ac);
                parity ^= 1;
                if (!inside(matrix, nr, nc)) break;
                const bool ahead = inside(matrix, ar, ac) && cell(matrix, ar, ac) == 2;
                if (cell(matrix, nr, nc) != 2 && !ahead) break;
                ++steps;
                r = nr;
                c = nc;
            }
            t.entry[dir] = {static_cast<int16_t>(dir), scaled(dir, steps), 0};
        }
        finishTable(t, static_cast<int16_t>(col));
    }
}

/*
 * measureFarEndDirections
 * Notes:
 *   1. Walks go downwards from the centre column, only from a character cell, counting it and
 *      then every following character cell; 1..3 lean towards lower columns seen from above.
 */
void measureFarEndDirections(const ByteMatrix *matrix, const StrokeEnd *ends,
                             EndDirections *tables) {
    int parity = 0;
    for (const StrokeEnd *e = ends; e != nullptr; e = e->next, ++tables) {
        const int32_t col = (e->x0 + e->x1) / 2;
        EndDirections &t = *tables;
        t.entry[0] = {0, static_cast<int16_t>(e->x1 - e->x0), 0};
        for (int dir = 1; dir < 8; ++dir) {
            const int sign = dir < 4 ? -1 : 1;
            int32_t steps = 0;
            if (cell(matrix, e->row, col) == 2) {
                int32_t r = e->row, c = col;
                steps = 1;
                for (;;) {
                    stepOf(dir, 1, sign, parity, r, c);
                    parity ^= 1;
                    if (!inside(matrix, r, c) || cell(matrix, r, c) != 2) break;
                    ++steps;
                }
            }
            t.entry[dir] = {static_cast<int16_t>(dir), scaled(dir, steps), 0};
        }
        finishTable(t, static_cast<int16_t>(col));
    }
}

/*
 * canJoinStrokeEnds
 * Notes:
 *   1. The gap along the line is corrected by how far the character's stroke leans towards the
 *      far end over the rows between them (integer products halved with truncation).
 */
int canJoinStrokeEnds(float strokeWidth, const StrokeEnd *a, const StrokeEnd *b,
                      const EndDirections *aTable, const EndDirections *bTable) {
    const int dA = aTable->entry[0].direction;
    const int dA2 = aTable->entry[1].direction;
    const int dB = bTable->entry[0].direction;
    const int32_t d = b->row - a->row;
    const float limit = dB == 0 ? strokeWidth : strokeWidth / 2;
    if (b->x1 < a->x0) {
        int32_t g = a->x0 - b->x1;
        if (dA < 4) g -= (4 - dA) * d / 2;
        if (dA == 4 && dA2 == 3) g -= d / 2;
        if (dA > 4 && dB != 0) g += (dA - 4) * d / 2;
        return static_cast<float>(g) <= limit ? 1 : 0;
    }
    if (b->x0 > a->x1) {
        int32_t g = b->x0 - a->x1;
        if (dA > 4) g -= (dA - 4) * d / 2;
        if (dA == 4 && dA2 == 5) g -= d / 2;
        if (dA < 4 && dB != 0) g += (4 - dA) * d / 2;
        return static_cast<float>(g) <= limit ? 1 : 0;
    }
    return 1;
}

/*
 * joinStrokeEnds
 * Notes:
 *   1. Each edge runs straight from a's edge to b's; an edge that a and b share stays there
 *      (its slope would divide by zero).
 *   2. Matrix row r and column c are page pixel (ox + c, oy + R - 1 - r) for side A,
 *      (ox + c, oy + r) for B, (ox + R - 1 - r, oy + c) for L and (ox + r, oy + c) for R, R the
 *      component's matrixRows; the turned sides give one run per pixel.
 */
int joinStrokeEnds(const StrokeEnd *a, const StrokeEnd *b, RUN_COMP *comp, int32_t ox, int32_t oy,
                   int side) {
    if (a->row == b->row) return 0;
    const float rise = static_cast<float>(b->row - a->row);
    const float sL = rise / static_cast<float>(a->x0 - b->x0);
    const float sR = rise / static_cast<float>(a->x1 - b->x1);
    const int32_t R = comp->matrixRows;
    const int32_t step = b->row > a->row ? 1 : -1;
    for (int32_t r = a->row + step; r != b->row; r += step) {
        const float t = static_cast<float>(r - a->row);
        const int32_t left = a->x0 == b->x0 ? b->x0 : a->x0 - static_cast<int32_t>(t / sL);
        const int32_t right = a->x1 == b->x1 ? b->x1 : a->x1 - static_cast<int32_t>(t / sR);
        int status = ENG_OK;
        if (side == 'A') {
            status = addExtraRunIfOrdered(ox + left, ox + right, oy + R - 1 - r, oy + R - 1 - r, comp);
        } else if (side == 'B') {
            status = addExtraRunIfOrdered(ox + left, ox + right, oy + r, oy + r, comp);
        } else {
            const int32_t x = side == 'L' ? ox + R - 1 - r : ox + r;
            for (int32_t c = left; c <= right && status == ENG_OK; ++c) {
                status = addExtraRun(x, x, oy + c, oy + c, comp);
            }
        }
        if (status != ENG_OK) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

DirEntry pickTurningDirectionEntry(int limit, const DirEntry *sorted) {
    for (int i = 1; i <= 5; ++i) {
        if (directionGap(sorted[i].direction, sorted[0].direction) > limit) return sorted[i];
    }
    return sorted[0];
}

/*
 * classifyStrokeEnd
 *   Return: 0 too short a stroke; 1 one stroke; 2 a wide end of one stroke; 3 a narrow end
 *           turning away; 4 a wide end of two strokes; 5 a very wide end; 9 a wide end whose
 *           left and right parts lean apart (main and turning from the side tables)
 */
int classifyStrokeEnd(const StrokeEnd *end, const EndDirections *centre, const EndDirections *left,
                      const EndDirections *right, float strokeWidth, EndClass *out) {
    const float w = strokeWidth;
    const DirEntry &C0 = centre->entry[0], &C1 = centre->entry[1];
    const DirEntry &L0 = left->entry[0], &L1 = left->entry[1];
    const DirEntry &R0 = right->entry[0], &R1 = right->entry[1];
    DirEntry T[6] = {C0, L0, R0, C1, L1, R1};
    for (int i = 3; i < 6; ++i) T[i].column = C1.column;
    sortEntries(T, 6);
    out->main = T[0];
    out->main.column = C0.column;
    out->turning = out->main;
    const int32_t W = end->x1 - end->x0;
    // An entry of T with the direction between a and b (two or three apart) longer than
    // two thirds of len.
    auto middleLonger = [&](int a, int b, int16_t len) {
        const int mid = std::min(a, b) + 1;
        for (const DirEntry &e : T) {
            if (e.direction == mid && e.length > len * 2.0 / 3.0) return true;
        }
        return false;
    };
    if (out->main.length < 2 * w) return 0;
    if (W > 3 * w) {
        out->turning = pickTurningDirectionEntry(2, T);
        return 5;
    }
    if (W > 1.5 * w) {
        const DirEntry t = pickTurningDirectionEntry(1, T);
        out->turning = t;
        if (t.length < 2 * w) return 2;
        if (std::abs(t.direction - out->main.direction) == 2 &&
            middleLonger(t.direction, out->main.direction, t.length)) {
            return 2;
        }
        if (t.direction != out->main.direction) return 4;
        if (L0.direction < 5 && R0.direction < 4) {
            if (R1.direction > 3) {
                out->main = L0;
                out->turning = R1;
                return 9;
            }
            return 2;
        }
        if (L0.direction < 5) {
            out->main = L0;
            out->turning = R0;
            return 9;
        }
        if (L1.direction > 4 || (R0.direction < 4 && R1.direction < 4)) return 2;
        out->main = L1;
        out->turning = R0;
        return 9;
    }
    const int limit = w < 5 ? 1 : 2;
    const DirEntry t = pickTurningDirectionEntry(limit, T);
    out->turning = t;
    const int gap = std::abs(t.direction - out->main.direction);
    if ((gap == 2 || (w >= 5 && gap == 3)) && middleLonger(t.direction, out->main.direction, t.length)) {
        return 1;
    }
    if (t.direction != out->main.direction && t.length > 2 * w) return 3;
    out->turning = pickTurningDirectionEntry(0, T);
    return 1;
}

/*
 * makeMeetingEnd
 * Notes:
 *   1. The two ends are taken left to right; strokes leaning towards each other meet below the
 *      line, a stroke's width under the lower of the two ends.
 */
StrokeEnd *makeMeetingEnd(const StrokeEnd *current, const EndClass *currentClass, int currentCode,
                          const StrokeEnd *previous, const EndClass *previousClass,
                          int previousCode, float strokeWidth, int side, const RunCompStruct *ctx) {
    if (current == previous) return nullptr;
    const bool currentFirst = current->x0 < previous->x0;
    const StrokeEnd *s1 = currentFirst ? current : previous;
    const StrokeEnd *s2 = currentFirst ? previous : current;
    const EndClass &k1 = currentFirst ? *currentClass : *previousClass;
    const EndClass &k2 = currentFirst ? *previousClass : *currentClass;
    const int c1 = currentFirst ? currentCode : previousCode;
    const int c2 = currentFirst ? previousCode : currentCode;
    if (c1 == 3 || c1 == 4 || c2 == 3 || c2 == 4) return nullptr;
    const float w = strokeWidth;
    const int32_t gap = s2->x0 - s1->x1;
    const int k1m = k1.main.direction, k1t = k1.turning.direction;
    const int k2m = k2.main.direction, k2t = k2.turning.direction;
    int fL = 1, fR = -1;
    bool meet = false;
    if ((k1m < 4 || k1t < 4) && c2 == 0) {
        meet = true;
        fL = -1;
    }
    if (c1 == 0) {
        if (k2m > 4 || k2t > 4) {
            meet = true;
            fL = 1;
            fR = 1;
        }
        if ((k2m < 4 || k2t < 4) && gap < 4 * w) meet = true;
    }
    if ((k1m > 4 || k1t > 4) && c2 == 0 && gap < 4 * w) meet = true;
    if ((side == 'A' || side == 'B') && ctx->pipelineSwitch == 1 && (ctx->frameFlags & 0x4000) != 0 &&
        c1 == 1 && c2 == 1 && gap < 4 * w) {
        meet = true;
    }
    const int m = std::max(k1m, k1t) - std::min(k2m, k2t);
    if (m > 1 && gap < std::max(m + 1, 4) * w) meet = true;
    if (!meet || c1 == 5 || c2 == 5) return nullptr;
    auto *p = static_cast<StrokeEnd *>(CALLOC(1, sizeof(StrokeEnd)));
    if (p == nullptr) return nullptr;
    const int32_t d = s2->x1 - s1->x0;
    p->x0 = s1->x0 + (fL * d) / 4;
    p->x1 = s1->x0 + d + (fR * d) / 4;
    p->row = std::max(s1->row, s2->row) + static_cast<int32_t>(w);
    return p;
}

/*
 * rebuildStrokesInMatrix
 * Notes:
 *   1. With restore mode 0 only strokes split by the line are rebuilt: without far-side ends
 *      nothing is done. The stroke width found is kept in the component (strokeValue).
 *   2. Meeting ends are made only where nothing lies beyond a line thicker than 0.4 of the
 *      stroke width, in restore mode 1.
 */
int rebuildStrokesInMatrix(int32_t ox, int32_t oy, ByteMatrix *matrix, RUN_COMP *comp, int side,
                           const RunCompStruct *ctx, float lineThickness) {
    extendLineMarksAtEnds(matrix, comp, side, ctx->imageHeight - 1, ctx->resolution);
    StrokeEnd *charEnds = nullptr, *farEnds = nullptr;
    int16_t nChar = 0, nFar = 0;
    if (collectSegmentsTouchingMarks(matrix, &charEnds, &farEnds, &nChar, &nFar) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    EndDirections *farTables = nullptr, *tables = nullptr;
    int status = ENG_OK;
    auto finish = [&](int result) {
        FREE(farTables, 0);
        FREE(tables, 0);
        freeStrokeEndList(charEnds);
        freeStrokeEndList(farEnds);
        return result;
    };
    if (ctx->pipelineSwitch == 0 && nFar == 0) return finish(ENG_OK);
    if (nFar > 0) {
        farTables = static_cast<EndDirections *>(CALLOC(static_cast<unsigned long>(nFar), sizeof(EndDirections)));
        if (farTables == nullptr) return finish(ENG_ERR_MEMORY);
        measureFarEndDirections(matrix, farEnds, farTables);
    }
    const float w = modeRunLengthOfMatrix(matrix);
    if (w + 111.0f < 0.001f) return finish(ENG_ERR_MEMORY);
    comp->strokeValue = w;
    if (nChar == 0) return finish(ENG_OK);
    // Three tables per end: centre, left, right.
    tables = static_cast<EndDirections *>(CALLOC(3UL * static_cast<unsigned long>(nChar), sizeof(EndDirections)));
    if (tables == nullptr) return finish(ENG_ERR_MEMORY);
    EndDirections *centre = tables, *left = tables + nChar, *right = tables + 2 * nChar;
    measureCharEndDirections(matrix, 2, charEnds, centre, w);
    measureCharEndDirections(matrix, 0, charEnds, left, w);
    measureCharEndDirections(matrix, 1, charEnds, right, w);
    int i = 0;
    for (const StrokeEnd *a = charEnds; a != nullptr; a = a->next, ++i) {
        int j = 0;
        for (const StrokeEnd *b = farEnds; b != nullptr; b = b->next, ++j) {
            if (!canJoinStrokeEnds(w, a, b, &centre[i], &farTables[j])) continue;
            if (joinStrokeEnds(a, b, comp, ox, oy, side) < 0) return finish(ENG_ERR_MEMORY);
        }
    }
    if (nFar == 0 && lineThickness * 2.5f > w && ctx->pipelineSwitch == 1) {
        const StrokeEnd *prev = charEnds;
        EndClass prevClass{};
        int prevCode = classifyStrokeEnd(prev, &centre[0], &left[0], &right[0], w, &prevClass);
        i = 0;
        for (const StrokeEnd *cur = charEnds; cur != nullptr && status == ENG_OK; cur = cur->next, ++i) {
            EndClass curClass{};
            const int curCode = classifyStrokeEnd(cur, &centre[i], &left[i], &right[i], w, &curClass);
            StrokeEnd *p = makeMeetingEnd(cur, &curClass, curCode, prev, &prevClass, prevCode, w,
                                          side, ctx);
            if (p != nullptr) {
                if (joinStrokeEnds(cur, p, comp, ox, oy, side) < 0 ||
                    joinStrokeEnds(prev, p, comp, ox, oy, side) < 0) {
                    status = ENG_ERR_MEMORY;
                }
                FREE(p, 0);
            }
            prev = cur;
            prevClass = curClass;
            prevCode = curCode;
        }
    }
    return finish(status);
}
