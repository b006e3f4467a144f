/*
 * separator_items.cpp: the separator items of a text area and the column (row) separators
 * found from a projection of the lines' edges.
 *
 *   Item sorts          sortLayoutItemsByLeft, sortLayoutItemsByTop
 *   Projection          findColumnSeparatorsH, findColumnSeparatorsV
 *
 * Column separators stand where many long lines start: the left edges of the lines vote into
 * bins one character wide, votes pool into a neighbouring filled bin to their left within three
 * bins (one and a half in table mode), and the strongest bins become separators, each moved one
 * pixel left of the leftmost line edge near it. The right edges then vote the same way, pooled
 * to the right, for one more separator right of the last: the right edge of the text. Vertical
 * writing finds the row separators between stacked columns from the columns' tops and bottoms.
 */
#include <cstdint>

#include "enomen.h"
#include "mode_codes.h"
#include "separator_steps.h"
#include "base/boxes_stage.h"

namespace {

using eng::kTableStyle;

struct Peak {
    int32_t position;
    int32_t count;
    double share;
};

// The histogram's filled bins 0 .. n - 1 as peaks, strongest first (stable), with their shares
// of all votes. Return: the number of peaks.
int32_t collectPeaks(const int32_t *bins, int32_t n, int32_t origin, int32_t m, Peak *peaks) {
    int32_t count = 0;
    double sum = 0;
    for (int32_t b = 0; b < n; ++b) {
        if (bins[b] <= 0) continue;
        peaks[count++] = Peak{origin + b * m, bins[b], 0.0};
        sum += bins[b];
    }
    for (int32_t i = 0; i < count; ++i) peaks[i].share = peaks[i].count * 100.0 / sum;
    for (int32_t i = 1; i < count; ++i) {
        const Peak p = peaks[i];
        int32_t j = i;
        for (; j > 0 && peaks[j - 1].count < p.count; --j) peaks[j] = peaks[j - 1];
        peaks[j] = p;
    }
    return count < LAYOUT_SEPARATOR_CAPACITY ? count : LAYOUT_SEPARATOR_CAPACITY;
}

// Both directions as one: H puts vertical items into colSeps from the lines' x edges; V puts
// horizontal items into rowSeps from the columns' y edges.
template <bool V>
struct SeparatorAxis {
    static constexpr int lo = V ? 1 : 0;  // the lines' low edge along the projection
    static constexpr int hi = lo + 2;
    static SEPARATOR_ITEM *items(LayoutContext *ctx) { return V ? ctx->rowSeps : ctx->colSeps; }
    static int32_t &count(LayoutContext *ctx) { return V ? ctx->rowSepCount : ctx->colSepCount; }
    static int32_t pos(const SEPARATOR_ITEM &s) { return V ? s.y0 : s.x0; }
    static void setPos(SEPARATOR_ITEM &s, int32_t p) {
        if (V) {
            s.y0 = s.y1 = p;
        } else {
            s.x0 = s.x1 = p;
        }
    }
    // Adds a kind-20 item at p spanning the text area, while the array has room.
    static void add(LayoutContext *ctx, int32_t p) {
        int32_t &n = count(ctx);
        if (n >= LAYOUT_SEPARATOR_CAPACITY) return;
        SEPARATOR_ITEM &s = items(ctx)[n++];
        const int32_t *t = ctx->textArea;
        s = V ? SEPARATOR_ITEM{t[0], p, t[2], p, 20, 2} : SEPARATOR_ITEM{p, t[1], p, t[3], 20, 2};
    }
    static void sort(LayoutContext *ctx) {
        if (V) {
            sortLayoutItemsByTop(items(ctx), count(ctx));
        } else {
            sortLayoutItemsByLeft(items(ctx), count(ctx));
        }
    }
};

// Calls f(line) for every line of every block of compList.
template <class F>
void forEachLine(const COMP_BOX *blocks, F f) {
    for (const COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
        const COMP_BOX *lines = b->memberList;
        if (lines == nullptr) continue;
        for (const COMP_BOX *l = lines->next; l != lines; l = l->next) f(l->box);
    }
}

// Owns the two working arrays.
struct WorkArrays {
    int32_t *bins = nullptr;
    Peak *peaks = nullptr;
    ~WorkArrays() {
        FREE(bins, 0);
        FREE(peaks, 0);
    }
};

template <bool V>
int findSeparators(LayoutContext *ctx, int32_t columns) {
    using A = SeparatorAxis<V>;
    if (ctx == nullptr || A::items(ctx) == nullptr) return ENG_OK;
    A::count(ctx) = 0;
    const COMP_BOX *blocks = ctx->compList;
    if (blocks == nullptr || blocks->next == blocks) return ENG_OK;
    const bool table = ctx->fmode.formStyle == kTableStyle;
    const int32_t charSize = V ? ctx->charH : ctx->charW;
    const int32_t binPercent =
        V ? VLayoutParams[VLP_vSepBinPercent] : LayoutParams[LP_sepBinPercent];
    const int32_t mergePercent =
        V ? VLayoutParams[VLP_vSepMergePercent] : LayoutParams[LP_sepMergePercent];
    int32_t m = charSize * binPercent / 100;
    if (m == 0) m = 1;
    const int32_t origin = ctx->textArea[A::lo];
    const int32_t n = (ctx->textArea[A::hi] - origin + 1) / m;
    if (n < 1) return ENG_OK;
    WorkArrays work;
    work.bins = static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(n) + 1, sizeof(int32_t)));
    if (work.bins == nullptr) return ENG_ERR_MEMORY;
    int32_t *bins = work.bins;

    // 3. Left (top) edges of the long lines.
    const int32_t least = table ? charSize / 3 : 10 * charSize;
    forEachLine(blocks, [&](const int32_t *l) {
        if (l[A::hi] - l[A::lo] + 1 < least) return;
        const int32_t b = (l[A::lo] - origin) / m;
        if (b >= 0 && b <= n) ++bins[b];
    });
    // 4. Votes pool into the nearest filled bin to the left within reach.
    const int32_t reach = m * mergePercent / (table ? 200 : 100);
    if (m < reach) {
        for (int32_t b = n - 1; b >= 1; --b) {
            if (bins[b] == 0) continue;
            for (int32_t j = b - 1; j >= 0 && (b - j) * m < reach; --j) {
                if (bins[j] == 0) continue;
                bins[j] += bins[b];
                bins[b] = 0;
                break;
            }
        }
    }
    // 5. Peaks.
    work.peaks = static_cast<Peak *>(CALLOC(static_cast<unsigned long>(n), sizeof(Peak)));
    if (work.peaks == nullptr) return ENG_ERR_MEMORY;
    Peak *peaks = work.peaks;
    int32_t count = collectPeaks(bins, n, origin, m, peaks);
    // 6. The strongest peaks, as many as asked or until one falls off.
    if (columns <= 0) {
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0 && (peaks[i].count < 0.3 * peaks[i - 1].count || peaks[i].share < 5.0)) break;
            A::add(ctx, peaks[i].position);
        }
    } else {
        for (int32_t i = 0; i < count && i < columns; ++i) A::add(ctx, peaks[i].position);
    }
    SEPARATOR_ITEM *items = A::items(ctx);
    // 7. Each one pixel before the first line edge within a character before it.
    if (A::count(ctx) == 0) {
        A::add(ctx, origin);
    } else {
        for (int32_t i = 0; i < A::count(ctx); ++i) {
            const int32_t x = A::pos(items[i]);
            int32_t best = x;
            forEachLine(blocks, [&](const int32_t *l) {
                const int32_t e = l[A::lo];
                if (e > x - charSize && e < x + charSize && e < x && e < best) best = e;
            });
            A::setPos(items[i], best - 1);
        }
    }
    A::sort(ctx);

    // 9. The right (bottom) border from the lines' far edges beside the last item.
    for (int32_t b = 0; b < n; ++b) bins[b] = 0;
    const int32_t r = A::pos(items[A::count(ctx) - 1]);
    forEachLine(blocks, [&](const int32_t *l) {
        const int32_t size = l[A::hi] - l[A::lo] + 1;
        const bool votes =
            table ? size >= charSize / 3 && l[A::lo] <= r + charSize && l[A::hi] >= r + charSize / 3
                  : size >= 10 * charSize && l[A::lo] <= r + 5 * charSize &&
                        r + 5 * charSize <= l[A::hi];
        if (!votes) return;
        const int32_t b = (l[A::hi] - origin) / m;
        if (b >= 0 && b < n) ++bins[b];
    });
    const int32_t reachRight = m * mergePercent / 100;
    if (m < reachRight) {
        for (int32_t b = 0; b <= n - 2; ++b) {
            if (bins[b] == 0) continue;
            for (int32_t j = b + 1; j <= n - 1 && (j - b) * m < reachRight; ++j) {
                if (bins[j] == 0) continue;
                bins[j] += bins[b];
                bins[b] = 0;
                break;
            }
        }
    }
    count = collectPeaks(bins, n, origin, m, peaks);
    const auto t = static_cast<double>(50 / A::count(ctx));
    bool border = true;
    if (count > 0 && peaks[0].share >= t) {
        if (peaks[0].position > r) {
            A::add(ctx, peaks[0].position);
            border = false;
        } else {
            for (int32_t i = 1; i < count && peaks[i].share >= t; ++i) {
                if (peaks[i].position > r) {
                    A::add(ctx, peaks[0].position);
                    border = false;
                    break;
                }
            }
        }
    }
    if (border) A::add(ctx, ctx->textArea[A::hi]);
    // The added item (the last one when the array was full) one pixel past the far line edges
    // within a character past it.
    SEPARATOR_ITEM &last = items[A::count(ctx) - 1];
    const int32_t x = A::pos(last);
    int32_t best = x;
    forEachLine(blocks, [&](const int32_t *l) {
        const int32_t e = l[A::hi];
        if (e > x - charSize && e < x + charSize && e > x && e > best) best = e;
    });
    A::setPos(last, best + 1);
    A::sort(ctx);
    return ENG_OK;
}

template <int32_t SEPARATOR_ITEM::*Key>
void sortItems(SEPARATOR_ITEM *items, int32_t count) {
    if (items == nullptr) return;
    for (int32_t i = 1; i < count; ++i) {
        const SEPARATOR_ITEM s = items[i];
        int32_t j = i;
        for (; j > 0 && items[j - 1].*Key > s.*Key; --j) items[j] = items[j - 1];
        items[j] = s;
    }
}

}  // namespace

void sortLayoutItemsByLeft(SEPARATOR_ITEM *items, int32_t count) {
    sortItems<&SEPARATOR_ITEM::x0>(items, count);
}

void sortLayoutItemsByTop(SEPARATOR_ITEM *items, int32_t count) {
    sortItems<&SEPARATOR_ITEM::y0>(items, count);
}

int findColumnSeparatorsH(LayoutContext *ctx, int32_t columns) {
    return findSeparators<false>(ctx, columns);
}

int findColumnSeparatorsV(LayoutContext *ctx, int32_t rows) {
    return findSeparators<true>(ctx, rows);
}
