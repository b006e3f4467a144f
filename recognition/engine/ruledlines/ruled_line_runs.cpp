/*
 * ruled_line_runs.cpp: ruled-line candidates from the black runs of a page, and the length and
 * slant filters.
 *
 *   Horizontal runs     buildHRuledLineRuns (row runs, then the merge of neighbouring rows)
 *   Vertical runs       buildVRuledLineRuns (stretches of non-white bytes per byte column)
 *   Filters             removeShortHRuledLines, removeShortVRuledLines, removeSlantedRuledLines
 *
 * The scans work a byte at a time: a byte belongs to a horizontal run when it holds at least
 * runByteBlackMin black pixels, and the run's ends are placed to the pixel with the counts of
 * leading and trailing white and black pixels, taken from 256-entry tables.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "enomen.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

// Counts of one byte, the leftmost pixel in the top bit.
struct ByteCounts {
    std::array<uint8_t, 256> black{};       // set bits
    std::array<uint8_t, 256> leadWhite{};   // clear bits from the left to the first set one
    std::array<uint8_t, 256> trailWhite{};  // clear bits from the right
    constexpr ByteCounts() {
        for (int c = 0; c < 256; ++c) {
            int n = 0;
            for (int b = 0; b < 8; ++b) n += (c >> b) & 1;
            black[c] = static_cast<uint8_t>(n);
            int lead = 0;
            while (lead < 8 && (c & (0x80 >> lead)) == 0) ++lead;
            leadWhite[c] = static_cast<uint8_t>(lead);
            int trail = 0;
            while (trail < 8 && (c & (1 << trail)) == 0) ++trail;
            trailWhite[c] = static_cast<uint8_t>(trail);
        }
    }
    int leadBlack(uint8_t c) const { return leadWhite[static_cast<uint8_t>(~c)]; }
    int trailBlack(uint8_t c) const { return trailWhite[static_cast<uint8_t>(~c)]; }
};

constexpr ByteCounts kCounts;

bool appendHRun(RULED_LINE **list, int32_t s, int32_t n, int32_t y) {
    RULED_LINE *l = appendRuledLine(list);
    if (l == nullptr) return false;
    l->x0 = s;
    l->x1 = s + n;
    l->y0 = y;
    l->y1 = y;
    l->state = 1;
    return true;
}

// The runs of one row appended to *list: false when a node could not be had.
bool scanRow(RULED_LINE **list, const uint8_t *row, int32_t cje, int32_t y, int m, int32_t L) {
    bool open = false;
    int32_t s = 0;
    int t = 0;  // trailing white pixels of the previous byte
    for (int32_t j = 0; j < cje; ++j) {
        const uint8_t c = row[j];
        const int32_t at = 8 * j;
        if (kCounts.black[c] < m) {
            if (open) {
                int32_t n = at - t - s;
                // The run reaches into a weak byte that goes on in black.
                if (t <= 2 && (c & 0x80) != 0) n = at + kCounts.leadBlack(c) - s;
                if (n >= L && !appendHRun(list, s, n, y)) return false;
            }
            open = false;
        } else if (open) {
            if (kCounts.leadWhite[c] + t >= 8 - m) {
                // The white gap ends the run on its last black pixel.
                const int32_t n = at - t - s - 1;
                if (n >= L && !appendHRun(list, s, n, y)) return false;
                s = at + kCounts.leadWhite[c];
            }
        } else {
            const int l = kCounts.leadWhite[c];
            s = at + l;
            const uint8_t before = j > 0 ? row[j - 1] : 0;
            if (j > 0 && l <= 2 && before != 0 && (before & 1) != 0) {
                s = at - kCounts.trailBlack(before);
            }
            open = true;
        }
        t = kCounts.trailWhite[c];
    }
    if (open) {
        const int32_t n = 8 * cje - s - kCounts.trailWhite[row[cje - 1]];
        if (n >= L && !appendHRun(list, s, n, y)) return false;
    }
    return true;
}

// Merges the runs of neighbouring rows (within d rows) into the first of them; a merged run
// keeps the top row of its pieces.
void mergeRowRuns(RULED_LINE *head, int32_t d) {
    RULED_LINE *w = head->next;
    for (RULED_LINE *p = head->next; p != head; p = p->next) {
        while (w != head && w->y0 < p->y0 - d) w = w->next;
        if (w == head) continue;
        for (RULED_LINE *q = w; q != head;) {
            if (q == p) {
                q = q->next;
                continue;
            }
            if (q->y1 > p->y1 + d) break;
            RULED_LINE *after = q->next;
            if (q->y1 >= p->y0 - d && q->y0 <= p->y1 + d && q->x1 >= p->x0 && q->x0 <= p->x1) {
                p->y0 = std::min(p->y0, q->y0);
                p->y1 = std::min(p->y1, q->y1);
                p->x0 = std::min(p->x0, q->x0);
                p->x1 = std::max(p->x1, q->x1);
                if (q == w) w = after;
                deleteRuledLine(q);
            }
            q = after;
        }
    }
}

// The x of a vertical stretch's end: the leading white pixels of its byte at row y, the row
// held inside the page.
int32_t stretchX(const CPict *page, int32_t j, int32_t y) {
    y = std::clamp(y, 0, page->height - 1);
    return 8 * j + kCounts.leadWhite[page->data[static_cast<size_t>(y) * page->cje + j]];
}

bool appendVRun(RULED_LINE **list, const CPict *page, int32_t j, int32_t y0, int32_t y1,
                int32_t xRow0, int32_t xRow1) {
    RULED_LINE *l = appendRuledLine(list);
    if (l == nullptr) return false;
    l->y0 = y0;
    l->y1 = y1;
    l->x0 = stretchX(page, j, xRow0);
    l->x1 = stretchX(page, j, xRow1);
    l->state = 1;
    return true;
}

// atan of the rise over the run, in degrees.
double degrees(double rise, double run) {
    return std::atan(rise / run) * 180.0 / M_PI;
}

}  // namespace

/*
 * buildHRuledLineRuns
 *   in/out: hList, candidates appended (the head made when null), then merged and sorted
 *   in:     info, its first record is the page
 *   Return: 1; -111 when a node could not be had (the candidates so far stay)
 * Notes:
 *   1. A byte with at least runByteBlackMin (m) black pixels belongs to a run; a weak byte, or
 *      a white gap of 8 - m pixels or more between two such bytes, ends it. Runs of at least
 *      hRunMinLength become candidates x0 = start, x1 = start + length, y0 = y1 = the row;
 *      a run closed by a weak byte or the row's end has x1 one past its last black pixel, one
 *      closed by a gap has x1 on it.
 *   2. Candidates of rows within d = max(3, dpi x 8 / 1000) of each other that overlap along x
 *      are merged into the first; both rows of the merged one take the smaller value.
 */
int buildHRuledLineRuns(RULED_LINE **hList, const ImageInfo *info) {
    const CPict *page = &info->pict[0];
    if (page->data == nullptr || page->cje <= 0) return ENG_OK;
    const int m = RuledLineParams[RLP_runByteBlackMin];
    const int32_t L = RuledLineParams[RLP_hRunMinLength];
    for (int32_t y = 0; y < page->height; ++y) {
        const uint8_t *row = page->data + static_cast<size_t>(y) * page->cje;
        if (!scanRow(hList, row, page->cje, y, m, L)) return ENG_ERR_MEMORY;
    }
    if (*hList == nullptr) return ENG_OK;
    const int32_t d = std::max(3, static_cast<int32_t>(page->res * 2 * 4 / 100.0 / 10.0));
    mergeRowRuns(*hList, d);
    sortHRuledLines(*hList);
    return ENG_OK;
}

/*
 * buildVRuledLineRuns
 *   in/out: vList, candidates appended in the order their stretches end (row, then column)
 *   in:     info, its first record is the page
 *   Return: 1; -111 no column array or no node (the candidates so far stay)
 * Notes:
 *   1. A stretch of non-white bytes of one byte column, at least vRunMinLength - 1 rows long,
 *      gives y0 = its first row, y1 = the first white row after it (the last row at the page's
 *      end); x0 and x1 are the first black pixel of the column's byte g = 0.08 inch inside
 *      either end, away from crossing strokes.
 */
int buildVRuledLineRuns(RULED_LINE **vList, const ImageInfo *info) {
    const CPict *page = &info->pict[0];
    if (page->data == nullptr || page->cje <= 0) return ENG_OK;
    const int32_t V = RuledLineParams[RLP_vRunMinLength];
    const int32_t g = static_cast<int32_t>(page->res * 20 * 4 / 100.0 / 10.0);
    const int32_t cje = page->cje, h = page->height;
    auto *start =
        static_cast<int32_t *>(engineCalloc(static_cast<unsigned long>(cje), sizeof(int32_t)));
    if (start == nullptr) return ENG_ERR_MEMORY;
    std::fill(start, start + cje, -1);
    int status = ENG_OK;
    for (int32_t y = 0; y < h && status == ENG_OK; ++y) {
        const uint8_t *row = page->data + static_cast<size_t>(y) * cje;
        for (int32_t j = 0; j < cje; ++j) {
            if (row[j] != 0) {
                if (start[j] < 0) start[j] = y;
            } else if (start[j] >= 0) {
                if (y - start[j] >= V - 1 &&
                    !appendVRun(vList, page, j, start[j], y, start[j] + g, y - g)) {
                    status = ENG_ERR_MEMORY;
                    break;
                }
                start[j] = -1;
            }
        }
    }
    for (int32_t j = 0; j < cje && status == ENG_OK; ++j) {
        if (start[j] >= 0 && h - start[j] >= V - 1 &&
            !appendVRun(vList, page, j, start[j], h - 1, start[j] + g, g == 0 ? h - 1 : h - g)) {
            status = ENG_ERR_MEMORY;
        }
    }
    engineFree(start);
    return status;
}

/* removeShortHRuledLines: lines with x1 - x0 + 1 under minLength deleted; sorted. 1. */
int removeShortHRuledLines(RULED_LINE *hList, int32_t minLength) {
    if (hList == nullptr) return ENG_OK;
    for (RULED_LINE *l = hList->next; l != hList; l = l->next) {
        if (l->x1 - l->x0 + 1 < minLength) l = deleteRuledLine(l);
    }
    sortHRuledLines(hList);
    return ENG_OK;
}

/* removeShortVRuledLines: lines with y1 - y0 + 1 under minLength deleted; sorted. 1. */
int removeShortVRuledLines(RULED_LINE *vList, int32_t minLength) {
    if (vList == nullptr) return ENG_OK;
    for (RULED_LINE *l = vList->next; l != vList; l = l->next) {
        if (l->y1 - l->y0 + 1 < minLength) l = deleteRuledLine(l);
    }
    sortVRuledLines(vList);
    return ENG_OK;
}

/*
 * removeSlantedRuledLines
 *   in/out: pair, both lists
 *   in:     limit, degrees
 *   Return: 1
 * Notes:
 *   1. A horizontal line is inclined by atan((y0 - y1) / (x0 - x1)), a vertical one by
 *      atan((x0 - x1) / (y0 - y1)); beyond -limit .. limit it goes. Lines with equal x (equal
 *      y) ends stay.
 */
int removeSlantedRuledLines(RuledLinePair *pair, double limit) {
    if (pair == nullptr) return ENG_OK;
    if (RULED_LINE *head = pair->horizontal; head != nullptr) {
        for (RULED_LINE *l = head->next; l != head; l = l->next) {
            if (l->x0 == l->x1) continue;
            const double angle = degrees(l->y0 - l->y1, l->x0 - l->x1);
            if (angle < -limit || angle > limit) l = deleteRuledLine(l);
        }
    }
    if (RULED_LINE *head = pair->vertical; head != nullptr) {
        for (RULED_LINE *l = head->next; l != head; l = l->next) {
            if (l->y0 == l->y1) continue;
            const double angle = degrees(l->x0 - l->x1, l->y0 - l->y1);
            if (angle < -limit || angle > limit) l = deleteRuledLine(l);
        }
    }
    return ENG_OK;
}
