/*
 * ink_measures.cpp: black pixels of boxes of a 1-bit image.
 *
 *   Counts      getBoxInkPercent, countBlackInRectHalves, addBoxRowInk, getBoxColumnInk
 *   Shapes      hasClosedGapInBox, countTouchingRunsAtCut
 *   Fitting     fitRecgBoxToInk, eng::getInkBox
 *
 * A row's pixels between two columns are counted by bytes: the first byte masked with
 * 0xFF >> (x0 mod 8), the last with 0xFF << (7 - x1 mod 8) (both on one byte when the columns
 * share it), the bytes between whole. Boxes are clipped to the image (8 x cje columns).
 */
#include <bit>
#include <vector>

#include "template_dics.h"
#include "classifiers/classifiers_stage.h"

namespace {

struct Span {
    int32_t left, top, right, bottom;
    bool empty() const { return left > right || top > bottom; }
};

Span clip(const CPict *image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Span s{left, top, right, bottom};
    if (s.left < 0) s.left = 0;
    if (s.top < 0) s.top = 0;
    if (s.right > image->cje * 8 - 1) s.right = image->cje * 8 - 1;
    if (s.bottom > image->height - 1) s.bottom = image->height - 1;
    return s;
}

bool usable(const CPict *image) {
    return image != nullptr && image->data != nullptr && image->cje > 0 && image->height > 0;
}

/* Black pixels of row y from column x0 to x1 (inside the image). */
int32_t rowInk(const CPict *image, int32_t y, int32_t x0, int32_t x1) {
    const uint8_t *row = image->data + static_cast<size_t>(y) * image->cje;
    int32_t n = 0;
    for (int32_t i = x0 / 8; i <= x1 / 8; ++i) {
        uint8_t b = row[i];
        if (i == x0 / 8) b &= static_cast<uint8_t>(0xFFu >> (x0 % 8));
        if (i == x1 / 8) b &= static_cast<uint8_t>(0xFFu << (7 - x1 % 8));
        n += std::popcount(b);
    }
    return n;
}

inline bool pixel(const uint8_t *pixels, int32_t bytesPerRow, int32_t x, int32_t y) {
    return (pixels[static_cast<size_t>(y) * bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}

/* A vertical black run: its first black row and the first row after it. */
struct Run {
    int32_t start, end;
};

/* The runs of column x over rows top .. bottom - 1 (a run reaching the last row ends at
 * bottom); false when there are 20 or more. */
bool columnRuns(const CPict *image, int32_t x, int32_t top, int32_t bottom,
                std::vector<Run> *runs) {
    runs->clear();
    if (x < 0 || x >= image->cje * 8) return true;
    const Span s = clip(image, x, top, x, bottom - 1);
    int32_t start = -1;
    for (int32_t y = s.top; y <= s.bottom; ++y) {
        const bool b = pixel(image->data, image->cje, x, y);
        if (b && start < 0) start = y;
        if (!b && start >= 0) {
            runs->push_back({start, y});
            start = -1;
        }
    }
    if (start >= 0) runs->push_back({start, bottom});
    return runs->size() < 20;
}

}  // namespace

float getBoxInkPercent(const CPict *image, const int32_t *box) {
    if (!usable(image) || box == nullptr || box[2] <= 0 || box[3] <= 0) return 0.0f;
    const Span s = clip(image, box[0], box[1], box[0] + box[2] - 1, box[1] + box[3] - 1);
    int64_t n = 0;
    if (!s.empty()) {
        for (int32_t y = s.top; y <= s.bottom; ++y) n += rowInk(image, y, s.left, s.right);
    }
    return static_cast<float>(n * 100) / static_cast<float>(box[2] * box[3]);
}

void countBlackInRectHalves(const CPict *image, const int32_t *box, int32_t *out) {
    if (out == nullptr) return;
    out[0] = out[1] = 0;
    if (!usable(image) || box == nullptr) return;
    const int32_t h = box[3] - box[1] + 1;
    const int32_t k = h / 2;
    for (int32_t i = 0; i < h; ++i) {
        const int32_t half = i < k ? 0 : (i >= h - k ? 1 : -1);
        if (half < 0) continue;
        const Span s = clip(image, box[0], box[1] + i, box[2], box[1] + i);
        if (!s.empty()) out[half] += rowInk(image, s.top, s.left, s.right);
    }
}

void addBoxRowInk(const int32_t *box, int32_t *rows, const CPict *image) {
    if (!usable(image) || box == nullptr || rows == nullptr) return;
    for (int32_t i = 0; i < box[3]; ++i) {
        const Span s = clip(image, box[0], box[1] + i, box[0] + box[2] - 1, box[1] + i);
        if (!s.empty()) rows[i] += rowInk(image, s.top, s.left, s.right);
    }
}

int getBoxColumnInk(const int32_t *box, int32_t *columns, const CPict *image) {
    if (!usable(image) || box == nullptr || columns == nullptr || box[2] <= 0) return ENG_OK;
    auto *work = static_cast<int32_t *>(CALLOC(box[2], sizeof(int32_t)));
    if (work == nullptr) return ENG_ERR_DIC_MEMORY;
    const Span s = clip(image, box[0], box[1], box[0] + box[2] - 1, box[1] + box[3] - 1);
    if (!s.empty()) {
        for (int32_t y = s.top; y <= s.bottom; ++y) {
            for (int32_t x = s.left; x <= s.right; ++x) {
                work[x - box[0]] += pixel(image->data, image->cje, x, y);
            }
        }
    }
    for (int32_t i = 0; i < box[2]; ++i) columns[i] = work[i];
    FREE(work, 0);
    return ENG_OK;
}

/*
 * hasClosedGapInBox: 1 when some row of the box has a white gap between two black pixels with
 * a black pixel above and below one of its columns, within the box.
 */
int hasClosedGapInBox(const uint8_t *pixels, int32_t bytesPerRow, const int32_t *first,
                      const int32_t *second) {
    if (pixels == nullptr || first == nullptr || second == nullptr) return 0;
    const int32_t x0 = first[0], y0 = first[1], x1 = second[0], y1 = second[1];
    for (int32_t y = y0; y <= y1; ++y) {
        Run gaps[100];
        int32_t gapCount = 0, blackRuns = 0;
        int32_t lastBlack = -1;
        bool inBlack = false;
        for (int32_t x = x0; x <= x1; ++x) {
            const bool b = pixel(pixels, bytesPerRow, x, y);
            if (b) {
                if (!inBlack) {
                    ++blackRuns;
                    if (lastBlack >= 0 && x - lastBlack > 1) {
                        if (gapCount == 100) break;
                        gaps[gapCount++] = {lastBlack + 1, x};
                    }
                }
                lastBlack = x;
            }
            inBlack = b;
        }
        if (gapCount >= 100 || blackRuns < 2) continue;
        for (int32_t g = 0; g < gapCount; ++g) {
            for (int32_t x = gaps[g].start; x < gaps[g].end; ++x) {
                bool above = false;
                for (int32_t yy = y - 1; yy >= y0 && !above; --yy)
                    above = pixel(pixels, bytesPerRow, x, yy);
                if (!above) continue;
                for (int32_t yy = y + 1; yy <= y1; ++yy) {
                    if (pixel(pixels, bytesPerRow, x, yy)) return 1;
                }
            }
        }
    }
    return 0;
}

int fitRecgBoxToInk(const CPict *image, RECG *recg) {
    if (recg == nullptr) return -3;
    int32_t ink[4];
    if (eng::getInkBox(image, recg->box, ink) != ENG_OK) return ENG_ERR_DIC_MEMORY;
    if (ink[2] <= 0 || ink[3] <= 0) return ENG_OK;
    recg->box[0] = ink[0];
    recg->box[1] = ink[1];
    recg->box[2] = ink[0] + ink[2] - 1;
    recg->box[3] = ink[1] + ink[3] - 1;
    return ENG_OK;
}

int countTouchingRunsAtCut(const CPict *image, const RECG *left, const RECG *right, int side) {
    if (!usable(image) || left == nullptr || right == nullptr) return 0;
    if (left->box[2] + 1 < right->box[0]) return 0;
    std::vector<Run> leftRuns, rightRuns;
    if (!columnRuns(image, left->box[2], left->box[1], left->box[3], &leftRuns)) return 0;
    if (!columnRuns(image, right->box[0], right->box[1], right->box[3], &rightRuns)) return 0;
    const std::vector<Run> &outer = side == '1' ? leftRuns : rightRuns;
    const std::vector<Run> &inner = side == '1' ? rightRuns : leftRuns;
    int32_t count = 0;
    size_t j = 0;
    for (const Run &o : outer) {
        while (j < inner.size() && inner[j].end < o.start) ++j;
        if (j == inner.size()) break;
        if (inner[j].start <= o.end) ++count;
    }
    return count;
}

namespace eng {

/*
 * getInkBox
 *   in:  image, 1-bit; rect, left, top, right, bottom (clipped to the image)
 *   out: box, left, top, width, height of the smallest rectangle holding the ink (width and
 *        height 0 when there is none)
 *   Return: 1; -132 no image or rectangle
 */
int getInkBox(const CPict *image, const int32_t *rect, int32_t *box) {
    if (!usable(image) || rect == nullptr || box == nullptr) return ENG_ERR_PARAM;
    box[0] = rect[0];
    box[1] = rect[1];
    box[2] = box[3] = 0;
    const Span s = clip(image, rect[0], rect[1], rect[2], rect[3]);
    if (s.empty()) return ENG_OK;
    int32_t x0 = s.right + 1, x1 = -1, y0 = -1, y1 = -1;
    for (int32_t y = s.top; y <= s.bottom; ++y) {
        if (rowInk(image, y, s.left, s.right) == 0) continue;
        if (y0 < 0) y0 = y;
        y1 = y;
        for (int32_t x = s.left; x < x0; ++x) {
            if (pixel(image->data, image->cje, x, y)) {
                x0 = x;
                break;
            }
        }
        for (int32_t x = s.right; x > x1; --x) {
            if (pixel(image->data, image->cje, x, y)) {
                x1 = x;
                break;
            }
        }
    }
    if (y0 < 0) return ENG_OK;
    box[0] = x0;
    box[1] = y0;
    box[2] = x1 - x0 + 1;
    box[3] = y1 - y0 + 1;
    return ENG_OK;
}

}  // namespace eng
