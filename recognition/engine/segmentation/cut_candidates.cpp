/*
 * cut_candidates.cpp: trimming a rectangle of the page to its ink, and the columns where a
 * wide box may be cut.
 *
 *   Trimming        shrinkRectTopBottomToInk, shrinkRectLeftRightToInk
 *   Cut candidates  findCutCandidatesInRect, findCutCandidatesInRectV
 *
 * Rectangles are clipped to the page (columns 0 .. 8 x cje - 1, rows 0 .. height - 1) before
 * their profiles are taken. Profiles are CALLOC arrays released before return.
 */
#include <cmath>
#include <cstdint>

#include "enomen.h"
#include "page_clip.h"
#include "segmentation/segmentation_stage.h"

namespace {

/* Near- and far-neighbour weights (per cent) of the smoothing kernel, and the least spacing
 * of two kept valleys. */
constexpr int32_t kNearWeight = 87;
constexpr int32_t kFarWeight = 12;

using Clip = eng::PageClip;

Clip clipRect(const int32_t *rect, const CPict *page) {
    return eng::clipToPage(page, rect);
}

/* A zeroed int32 profile of n entries from CALLOC, released on scope exit. */
struct Profile {
    int32_t *p = nullptr;
    explicit Profile(int32_t n) {
        p = static_cast<int32_t *>(CALLOC(n > 0 ? n : 1, sizeof(int32_t)));
    }
    ~Profile() { FREE(p, 0); }
    Profile(const Profile &) = delete;
    Profile &operator=(const Profile &) = delete;
};

/* The first and last non-zero entries of p[0 .. n-1]; false when all are zero. */
bool inkSpan(const int32_t *p, int32_t n, int32_t *first, int32_t *last) {
    int32_t a = 0;
    while (a < n && p[a] == 0) ++a;
    if (a == n) return false;
    int32_t b = n - 1;
    while (p[b] == 0) --b;
    *first = a;
    *last = b;
    return true;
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

namespace {

/* Moves the two sides of one axis (first, last: indexes into rect) to the first and last
 * profile entries holding ink. Return: 1; noInk when there is none (rect unchanged); -111. */
int shrinkAxisToInk(int32_t *rect, const CPict *page, bool rows, int noInk) {
    const Clip c = clipRect(rect, page);
    if (c.empty()) return noInk;
    const int32_t start = rows ? c.top : c.left;
    const int32_t n = (rows ? c.bottom : c.right) - start + 1;
    Profile profile(n);
    if (profile.p == nullptr) return ENG_ERR_MEMORY;
    if (rows) {
        getRowProjectionInRect(profile.p, page, rect);
    } else {
        getColumnProjectionInRect(profile.p, page, rect);
    }
    int32_t first = 0, last = 0;
    if (!inkSpan(profile.p, n, &first, &last)) return noInk;
    rect[rows ? 1 : 0] = start + first;
    rect[rows ? 3 : 2] = start + last;
    return ENG_OK;
}

}  // namespace

namespace eng {

/* Thins valleys closer than kValleySpacing columns (P may be changed at a merged valley). */
void thinCloseValleys(int32_t *V, int32_t *P, int32_t n) {
    constexpr int32_t kValleySpacing = 4;
    int32_t k = -1;
    for (int32_t i = 0; i < n; ++i) {
        if (V[i] <= 0) continue;
        if (k >= 0 && i - k <= kValleySpacing) {
            if (P[k] < P[i]) {
                V[i] = 0;
            } else if (P[i] < P[k]) {
                V[k] = 0;
                k = i;
            } else {
                V[i] = 0;
                V[k] = 0;
                const int32_t mid = (i + k) / 2;
                V[mid] = 1;
                P[mid] = P[k];
                k = mid;
            }
        } else {
            k = i;
        }
    }
}

}  // namespace eng

/*
 * shrinkRectTopBottomToInk: top and bottom move to the first and last rows with ink.
 */
int shrinkRectTopBottomToInk(int32_t *rect, const CPict *page) {
    if (rect == nullptr || page == nullptr || page->data == nullptr) return ENG_ERR_NOTHING_TO_DO;
    return shrinkAxisToInk(rect, page, true, ENG_ERR_NOTHING_TO_DO);
}

/*
 * shrinkRectLeftRightToInk: left and right move to the first and last columns with ink; a
 * rectangle without ink stays and gives 1.
 */
int shrinkRectLeftRightToInk(int32_t *rect, const CPict *page) {
    if (rect == nullptr || page == nullptr || page->data == nullptr) return ENG_OK;
    return shrinkAxisToInk(rect, page, false, ENG_OK);
}

/*
 * findCutCandidatesInRect: valleys of the column profile and pitch positions.
 *   Notes:
 *   1. A pitch of 0 or less gives no candidate (a negative pitch would never end the pitch
 *      positions).
 */
int findCutCandidatesInRect(int32_t **cuts, int32_t *count, const CPict *page, const int32_t *rect,
                            int32_t pitch) {
    if (cuts == nullptr || count == nullptr) return ENG_ERR_PARAM;
    *cuts = nullptr;
    *count = 0;
    if (pitch <= 0 || page == nullptr || page->data == nullptr || rect == nullptr) return ENG_OK;
    const Clip c = clipRect(rect, page);
    if (c.empty()) return ENG_OK;
    const int32_t n = c.right - c.left + 1;
    const int32_t h = c.bottom - c.top + 1;
    const int32_t x0 = c.left;
    const int32_t span = c.right - c.left;

    Profile prof(n), valleys(n);
    if (prof.p == nullptr || valleys.p == nullptr) return ENG_ERR_MEMORY;
    int32_t *P = prof.p;
    int32_t *V = valleys.p;
    getColumnProjectionInRect(P, page, rect);

    double sum = 0, sumSq = 0;
    int32_t inked = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (P[i] <= 0) continue;
        sum += P[i];
        sumSq += static_cast<double>(P[i]) * P[i];
        ++inked;
    }
    if (inked == 0) return ENG_OK;
    const double m = sum / inked;
    const double var = sumSq / inked - m * m;
    const double s = std::sqrt(var > 0 ? var : 0);
    if (m / h * 100 > 60 && h * 1.2 > n) return ENG_OK;

    if (n - 2 > 2) {
        for (int32_t i = 2; i <= n - 3; ++i) {
            int32_t v;
            if (s < 1) {
                v = (P[i - 1] + P[i + 1]) / 2 * kNearWeight / 100 +
                    (P[i - 2] + P[i + 2]) / 2 * kFarWeight / 100 - P[i];
            } else {
                v = P[i - 2] + P[i + 2] + 2 * P[i - 1] + 2 * P[i + 1] - 6 * P[i];
            }
            if (v < 0 || i < 5 || i > n - 5) v = 0;
            V[i] = v;
        }
        double vsum = 0;
        int32_t nonZero = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (V[i] != 0) {
                vsum += V[i];
                ++nonZero;
            }
        }
        double vMean;
        if (nonZero == 0) {
            if (span < 2 * pitch) return ENG_OK;
            V[n / 2] = 2;
            vMean = 1;
        } else {
            vMean = vsum / nonZero;
        }
        for (int32_t i = 0; i < n; ++i) {
            if (V[i] < vMean && P[i] > m) V[i] = 0;
        }
        eng::thinCloseValleys(V, P, n);
    } else if (span < 2 * pitch) {
        return ENG_OK;
    }

    int32_t total = 2;
    for (int32_t i = 0; i < n; ++i) total += V[i] > 0 ? 1 : 0;
    for (int32_t j = 1; j * pitch < n - 4; ++j) ++total;
    for (int32_t j = 1; n - j * pitch > 4; ++j) ++total;
    auto *list = static_cast<int32_t *>(CALLOC(total, sizeof(int32_t)));
    if (list == nullptr) return ENG_ERR_MEMORY;
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (V[i] > 0) list[k++] = x0 + i;
    }
    for (int32_t j = 1; j * pitch < n - 4; ++j) list[k++] = x0 + j * pitch;
    for (int32_t j = 1; n - j * pitch > 4; ++j) list[k++] = x0 + n - j * pitch;
    list[k++] = x0;
    list[k++] = c.right;
    insertionSort(list, k);
    *cuts = list;
    *count = k;
    return ENG_OK;
}

/*
 * findCutCandidatesInRectV: the rows where a tall box of a vertical line may be cut.
 *   Notes:
 *   1. Always the 87/12 smoothing kernel, no dense-box test, no made-up middle valley and no
 *      edge rows: a profile without a valley gives nothing.
 *   2. A pitch of 0 or less gives no candidate, as for the columns.
 */
int findCutCandidatesInRectV(int32_t **cuts, int32_t *count, const CPict *page, const int32_t *rect,
                             int32_t pitch) {
    if (cuts == nullptr || count == nullptr) return ENG_ERR_PARAM;
    *cuts = nullptr;
    *count = 0;
    if (pitch <= 0 || page == nullptr || page->data == nullptr || rect == nullptr) return ENG_OK;
    const Clip c = clipRect(rect, page);
    if (c.empty()) return ENG_OK;
    const int32_t n = c.bottom - c.top + 1;
    const int32_t y0 = c.top;
    if (n <= 4) return ENG_OK;

    Profile prof(n), valleys(n);
    if (prof.p == nullptr || valleys.p == nullptr) return ENG_ERR_MEMORY;
    int32_t *P = prof.p;
    int32_t *V = valleys.p;
    getRowProjectionInRect(P, page, rect);

    int64_t sum = 0;
    int32_t inked = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (P[i] <= 0) continue;
        sum += P[i];
        ++inked;
    }
    if (inked == 0) return ENG_OK;
    const double m = static_cast<double>(sum) / inked;

    double vsum = 0;
    int32_t nonZero = 0;
    for (int32_t i = 2; i <= n - 3; ++i) {
        int32_t v = (P[i - 1] + P[i + 1]) / 2 * kNearWeight / 100 +
                    (P[i - 2] + P[i + 2]) / 2 * kFarWeight / 100 - P[i];
        if (v < 0 || i <= 4 || i >= n - 4) v = 0;
        V[i] = v;
        if (v != 0) {
            vsum += v;
            ++nonZero;
        }
    }
    if (nonZero == 0) return ENG_OK;
    const double vMean = vsum / nonZero;
    for (int32_t i = 0; i < n; ++i) {
        if (V[i] < vMean && P[i] > m) V[i] = 0;
    }
    eng::thinCloseValleys(V, P, n);

    int32_t total = 0;
    for (int32_t i = 0; i < n; ++i) total += V[i] > 0 ? 1 : 0;
    for (int32_t j = 1; j * pitch < n - 4; ++j) ++total;
    for (int32_t j = 1; n - j * pitch > 4; ++j) ++total;
    if (total == 0) return ENG_OK;
    auto *list = static_cast<int32_t *>(CALLOC(total, sizeof(int32_t)));
    if (list == nullptr) return ENG_ERR_MEMORY;
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (V[i] > 0) list[k++] = y0 + i;
    }
    for (int32_t j = 1; j * pitch < n - 4; ++j) list[k++] = y0 + j * pitch;
    for (int32_t j = 1; n - j * pitch > 4; ++j) list[k++] = y0 + n - j * pitch;
    insertionSort(list, k);
    *cuts = list;
    *count = k;
    return ENG_OK;
}
