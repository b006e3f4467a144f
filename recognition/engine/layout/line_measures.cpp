/*
 * line_measures.cpp: the typical text line of a region.
 *
 *   Line size           estimateHLineHeight, estimateVLineWidth
 *   Line spacing        estimateHLineSpacing, estimateVLineSpacing
 *
 * Only lines that look like ordinary text lines are measured: at least ten characters long
 * (any length in TABLE_MODE) and of a plausible size. The size is the mean of those lines,
 * taken again over the lines within one standard deviation of it; the spacing is the typical
 * white space between a line and the nearest measured line after it. The kind of every line
 * is left as a mark: 0 measured, -1 not.
 */
#include <cmath>
#include <cstdint>

#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "line_axis.h"
#include "vktalloc9.h"
#include "base/boxes_stage.h"

using eng::LineAxis;

namespace {

constexpr unsigned long kWorkBytes = 40000;
constexpr int32_t kMaxDistances = 9996;

// Marks the lines passing test 0, the others -1; the number marked 0.
template <class Test>
int32_t markQualifying(COMP_BOX *head, const Test &test) {
    int32_t n = 0;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        b->kind = test(b->box) ? 0 : -1;
        if (b->kind == 0) ++n;
    }
    return n;
}

// The size of the marked lines: their mean, then the mean of those within one deviation.
template <bool V>
int32_t typicalSize(const COMP_BOX *head, int32_t n) {
    using A = LineAxis<V>;
    int64_t sum = 0;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->kind == 0) sum += A::size(b->box);
    }
    const int32_t mean = static_cast<int32_t>(sum / n);
    if (n < 2) return mean;
    int64_t squares = 0;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->kind != 0) continue;
        const int64_t d = mean - A::size(b->box);
        squares += d * d;
    }
    const int32_t sd = static_cast<int32_t>(std::sqrt(static_cast<double>(squares / (n - 1))));
    int64_t kept = 0;
    int32_t inside = 0;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        const int32_t s = A::size(b->box);
        if (b->kind != 0 || s < mean - sd || s > mean + sd) continue;
        kept += s;
        ++inside;
    }
    if (inside == 0) return mean;
    const int32_t average = static_cast<int32_t>(kept / inside);
    return average > 0 ? average : 1;
}

template <bool V>
int estimateSize(LayoutContext *ctx) {
    using A = LineAxis<V>;
    if (ctx == nullptr || countBoxList(ctx->compList) == 0) return 0;
    COMP_BOX *head = ctx->compList;
    int32_t &out = V ? ctx->columnW : ctx->lineH;
    if (countBoxList(head) == 1) {
        out = A::size(head->next->box);
        return 1;
    }
    if (V) {
        const int status = quickSortBoxListByRightDesc(head);
        if (status != ENG_OK) return status;
    } else {
        sortBoxListByTop(head);
    }
    const int32_t c = A::charSize(ctx);
    const bool anyLength = tableMode(ctx);
    const int32_t n = markQualifying(head, [&](const int32_t *r) {
        const int32_t s = A::size(r);
        const bool sized = V ? c / 2 < s && s < c * 250 / 100 : c * 70 / 100 < s && s < 2 * c;
        return (anyLength || A::alongHi(r) - A::alongLo(r) >= 10 * c) && sized;
    });
    if (n == 0) return 0;
    out = typicalSize<V>(head, n);
    return 1;
}

template <bool V>
int estimateSpacing(LayoutContext *ctx) {
    using A = LineAxis<V>;
    if (ctx == nullptr || countBoxList(ctx->compList) < 2) return 0;
    auto *distances = static_cast<int32_t *>(MALLOC(kWorkBytes));
    if (distances == nullptr) return ENG_ERR_MEMORY;
    COMP_BOX *head = ctx->compList;
    const int32_t size = V ? ctx->columnW : ctx->lineH;
    const int32_t upper = V ? 2 * ctx->charW : 2 * ctx->lineH;
    const int32_t c = A::charSize(ctx);
    const bool anyLength = tableMode(ctx);
    markQualifying(head, [&](const int32_t *r) {
        const int32_t s = A::size(r);
        return (anyLength || A::alongHi(r) - A::alongLo(r) >= 10 * c) && size / 2 < s && s < upper;
    });
    const int64_t far = 6 * int64_t{A::gapAcross(ctx)};
    int32_t count = 0;
    for (const COMP_BOX *s = head->next; s != head && count < kMaxDistances; s = s->next) {
        if (s->kind != 0) continue;
        int64_t nearest = -1;
        for (const COMP_BOX *p = s->next; p != head; p = p->next) {
            if (p->kind != 0) continue;
            if (A::alongHi(p->box) < A::alongLo(s->box) ||
                A::alongLo(p->box) > A::alongHi(s->box)) {
                continue;
            }
            const int64_t beyond = A::beyond(s->box, p->box);
            if (beyond <= 0) continue;
            const int64_t d = beyond + 1;
            if (d > far) break;
            if (nearest < 0 || d < nearest) nearest = d;
        }
        if (nearest >= 0) distances[count++] = static_cast<int32_t>(nearest);
    }
    if (count == 0) {
        FREE(distances, kWorkBytes);
        return 0;
    }
    double share = 0;
    int32_t space = estimateTypicalValue(distances, count, &share);
    FREE(distances, kWorkBytes);
    if (space < 2 * size / 3) space = 2 * size / 3;
    (V ? ctx->columnSpace : ctx->lineSpace) = space;
    return 1;
}

}  // namespace

/*
 * estimateHLineHeight: lineH from the lines of compList (sorted here by top).
 *   Return: 1 set; 0 no line qualified (lineH untouched)
 * Notes:
 *   1. A single line gives its own height. Otherwise lines of width (right - left) at least
 *      10 charH (any in TABLE_MODE) and height between 0.7 and 2 charH, exclusive, are measured.
 */
int estimateHLineHeight(LayoutContext *ctx) {
    return estimateSize<false>(ctx);
}

/* estimateVLineWidth: columnW the same way (compList by descending right; columns between
 * charW / 2 and 2.5 charW wide). 1; 0; -111 when the sort fails. */
int estimateVLineWidth(LayoutContext *ctx) {
    return estimateSize<true>(ctx);
}

/*
 * estimateHLineSpacing: lineSpace from the white space below the measured lines.
 *   Return: 1 set; 0 fewer than two lines or no distance; -111 no work buffer
 * Notes:
 *   1. Lines at least 10 charH wide (any in TABLE_MODE) and between lineH / 2 and 2 lineH
 *      high count; the list keeps the order of estimateHLineHeight. A line's distance is the
 *      least of top - bottom + 1 to the overlapping lines after it, until one lies more than
 *      6 gapY away; at most 9996 distances. The typical distance, never below 2 lineH / 3.
 */
int estimateHLineSpacing(LayoutContext *ctx) {
    return estimateSpacing<false>(ctx);
}

/* estimateVLineSpacing: columnSpace the same way leftwards (columns between columnW / 2 and
 * 2 charW wide; the floor 2 columnW / 3). 1; 0; -111. */
int estimateVLineSpacing(LayoutContext *ctx) {
    return estimateSpacing<true>(ctx);
}
