/*
 * form_direction.cpp: whether a black-and-white form lies upright or turned by a quarter, half
 * or three quarters, from character-sized samples recognised in all four orientations: the
 * orientation in which they read best wins.
 *
 *   Samples     collectTileSamples, collectPageSamples (file-local), eng::cutSampleSquare,
 *               eng::turnedSampleRect
 *   Decision    eng::decideFormDirection
 *   Detection   eng::detectFormDirection, eng::formDirectionCore
 *   Export      AutoCorrectFormDirection
 */
#include <algorithm>
#include <cstring>

#include "base/owned.h"
#include "common_boxes.h"
#include "component_boxes.h"
#include "engine_state.h"
#include "imageprep_build_form.h"
#include "skew_direction.h"
#include "segmentation/segmentation_stage.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using eng::dropBoxes;
using eng::kBorderReach;
using eng::kPageMostComponents;
using eng::kTileMostComponents;

constexpr int32_t kTileLeastBoxes = 8;  // a tile contributes with more than 7 boxes
constexpr int32_t kMostTiles = 50;      // the visit stops past this many contributing tiles
constexpr int32_t kMostSamples = 70;    // or past this many samples
constexpr int32_t kPageFallback = 14;   // with this many samples or fewer the page is used
constexpr int32_t kPageLeastBoxes = 8;

// Pixels of mm millimetres at res dots per inch (res x 4 / 100 a millimetre), truncated.
int32_t mmPixels(int16_t res, double mm) {
    return static_cast<int32_t>(res * mm * 4 / 100);
}

// Pieces of an axis of length n: c when each is at least s long, 1 when n is under s, else as
// many of at least s as fit.
int32_t pieceCount(int32_t n, int32_t c, int32_t s) {
    if (n / c >= s) return c;
    if (n < s) return 1;
    return std::max(1, n / s);
}

// True when one side of the box is less than half the other.
bool beyondAspect2(const COMP_BOX &b) {
    const int32_t w = b.box[2] - b.box[0] + 1, h = b.box[3] - b.box[1] + 1;
    return 2 * w < h || 2 * h < w;
}

// The sizes the sample filters work with, for a resolution.
struct SampleSizes {
    int32_t leastSpan;  // least width plus height labelled: max(20, 0.5 mm)
    int32_t largest;    // boxes spanning this much either way are no characters: 5 mm
    int32_t reach;      // pieces of one character merge within this: 2 mm
    int32_t gap;        // and when at most this far apart: 0.2 mm
    int32_t smallest;   // boxes under this both ways are specks: 1.1 mm
    explicit SampleSizes(int16_t res)
        : leastSpan(std::max(20, mmPixels(res, 0.5))),
          largest(mmPixels(res, 5)),
          reach(mmPixels(res, 2)),
          gap(mmPixels(res, 0.2)),
          smallest(mmPixels(res, 1.1)) {}
};

// The character-shaped boxes of one tile into *list. 1 (the list may be empty or null); 0 the
// tile is a picture or gave no component; -111.
int tileCandidates(COMP_BOX **list, CPict *image, const int32_t *tile, const SampleSizes &s) {
    uint16_t regionClass = 0;
    double score1 = 0, score2 = 0;
    const int classified = classifyRegionType(&regionClass, image, tile, &score1, &score2);
    if (classified == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (classified != ENG_OK) return 0;
    if (regionClass == REGION_PICTURE || regionClass == REGION_PICTURE_B) return 0;
    const int labelled =
        labelComponentBoxes(list, image, tile, 1, s.leastSpan, kTileMostComponents, 1);
    if (labelled == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (labelled != ENG_OK || countBoxList(*list) == 0) return 0;
    dropBoxes(*list, [&](const COMP_BOX &b) {
        return b.box[2] - b.box[0] >= s.largest || b.box[3] - b.box[1] >= s.largest;
    });
    mergeNeighbourBoxes(*list, s.reach, s.gap);
    const int32_t left = tile[0] + kBorderReach, top = tile[1] + kBorderReach;
    const int32_t right = tile[2] - kBorderReach, bottom = tile[3] - kBorderReach;
    dropBoxes(*list, [&](const COMP_BOX &b) {
        const int32_t w = b.box[2] - b.box[0] + 1, h = b.box[3] - b.box[1] + 1;
        return (w < s.smallest && h < s.smallest) || beyondAspect2(b) || b.box[0] <= left ||
               b.box[2] >= right || b.box[1] <= top || b.box[3] >= bottom;
    });
    return ENG_OK;
}

// The samples of the tile grid: 5 columns of at least 30 mm, 10 rows of at least 15 mm, tiles
// 1 mm inside their cells, visited row by row. 1; -111 (*samples freed).
int collectTileSamples(COMP_BOX **samples, CPict *image, const SampleSizes &s) {
    const int16_t res = image->res;
    const int32_t w = image->cje * 8, h = image->height;
    const int32_t columns = pieceCount(w, 5, mmPixels(res, 30));
    const int32_t rows = pieceCount(h, 10, mmPixels(res, 15));
    const int32_t tw = w / columns, th = h / rows, m = mmPixels(res, 1);
    int32_t tiles = 0;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < columns; ++col) {
            const int32_t tile[4] = {col * tw + m, row * th + m, (col + 1) * tw - m,
                                     (row + 1) * th - m};
            COMP_BOX *list = nullptr;
            const int status = tileCandidates(&list, image, tile, s);
            bool failed = status == ENG_ERR_MEMORY;
            if (status == ENG_OK && countBoxList(list) >= kTileLeastBoxes) {
                failed = moveBoxList(&list, samples) != ENG_OK;
                ++tiles;
            }
            freeBoxList(&list);
            if (failed) {
                freeBoxList(samples);
                return ENG_ERR_MEMORY;
            }
            if (tiles > kMostTiles || countBoxList(*samples) > kMostSamples) return ENG_OK;
        }
    }
    return ENG_OK;
}

// The samples of the whole page but a 16-pixel margin. 1; 0 fewer than 8 (none kept); -111.
int collectPageSamples(COMP_BOX **samples, CPict *image, const SampleSizes &s) {
    const int32_t rect[4] = {kBorderReach, kBorderReach, image->cje * 8, image->height};
    const int labelled =
        labelComponentBoxes(samples, image, rect, 1, s.leastSpan, kPageMostComponents, 1);
    if (labelled == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (labelled == ENG_OK && countBoxList(*samples) > 0) {
        mergeNeighbourBoxes(*samples, s.reach, s.gap);
        dropBoxes(*samples, beyondAspect2);
        if (countBoxList(*samples) >= kPageLeastBoxes) return ENG_OK;
    }
    freeBoxList(samples);
    return ENG_NOTHING;
}

// One sample recognised in its four orientations into the counters. 1; -111.
int readSampleFourWays(const CPict *page, const int32_t *box, RECG *recg,
                       eng::FormDirectionCounts *counts, const eng::FormDirectionReading &reading,
                       int32_t limit) {
    CPict cut;
    InitCPictInfo(&cut);
    if (eng::cutSampleSquare(page, box, &cut) != ENG_OK) return ENG_ERR_MEMORY;
    const int32_t bw = box[2] - box[0] + 1, bh = box[3] - box[1] + 1;
    clearRecgResult(recg);
    const int32_t upright[4] = {0, 0, bw - 1, bh - 1};
    std::memcpy(recg->box, upright, sizeof upright);
    int status = ENG_OK;
    for (int k = 0; k < 4; ++k) {
        if (reading.read(&cut, recg) != ENG_OK) {
            status = ENG_ERR_MEMORY;
            break;
        }
        // A good reading counts by its margin below the threshold, so that the orientation
        // with the most and the closest good readings has the largest good sum; summing the
        // distances themselves would favour an orientation read poorly just under the limit.
        const int32_t d = recg->dist[0];
        if (d < limit) {
            counts->goodSum[k] += limit - d;
            ++counts->goodCount[k];
        } else {
            counts->poorSum[k] += d;
            ++counts->poorCount[k];
        }
        if (k == 3) break;
        CPict turned;
        InitCPictInfo(&turned);
        if (makeRotatedBinImageRight90(&cut, &turned) != ENG_OK) {
            ClearCPictInfo(&turned);
            status = ENG_ERR_MEMORY;
            break;
        }
        ClearCPictInfo(&cut);
        cut = turned;
        // A quarter turn lays the character against the padded edge of the rows (8 x cje
        // pixels), beyond the width when the rows carry padding: the readers clip a box to the
        // width, so the width is the rows' whole span.
        cut.width = cut.cje * 8;
        clearRecgResult(recg);
        eng::turnedSampleRect(k + 1, bw, bh, cut.cje * 8, cut.height, recg->box);
    }
    ClearCPictInfo(&cut);
    return status;
}

}  // namespace

namespace eng {

int decideFormDirection(const FormDirectionCounts &counts, int16_t *direction) {
    static const int16_t kDirections[4] = {0, 270, 180, 90};
    int p = 0, g = 0;
    for (int k = 1; k < 4; ++k) {
        if (counts.poorSum[k] < counts.poorSum[p]) p = k;
        if (counts.goodSum[k] > counts.goodSum[g]) g = k;
    }
    if (p != g || counts.poorCount[p] > counts.goodCount[p]) return ENG_NOTHING;
    *direction = kDirections[p];
    return ENG_OK;
}

int cutSampleSquare(const CPict *page, const int32_t *box, CPict *out) {
    const int32_t bw = box[2] - box[0] + 1, bh = box[3] - box[1] + 1;
    const int32_t side = (std::max(bw, bh) + 7) / 8 * 8;
    const int32_t left = box[0], top = box[1];
    const int32_t right = std::min(left + side - 1, page->cje * 8 - 1);
    const int32_t bottom = std::min(top + side - 1, page->height - 1);
    const int32_t width = right - left + 1, height = bottom - top + 1;
    const int32_t cje = (right - left + 8) / 8;
    InitCPictInfo(out);
    out->width = width;
    out->height = height;
    out->cje = cje;
    out->depth = 1;
    out->xres = page->xres;
    out->yres = page->yres;
    out->res = page->res;
    out->data = static_cast<unsigned char *>(
        ICALLOC(static_cast<unsigned long>(cje) * static_cast<unsigned long>(height), 1));
    if (out->data == nullptr) return ENG_ERR_MEMORY;
    const int32_t shift = left % 8, first = left / 8;
    const auto lastMask = static_cast<unsigned char>(0xFF00 >> (width - 8 * (cje - 1)));
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char *from = page->data + static_cast<size_t>(top + y) * page->cje + first;
        unsigned char *to = out->data + static_cast<size_t>(y) * cje;
        // Byte j takes bits shift.. of source byte j and the rest from byte j + 1, which lies
        // inside the row whenever those bits are inside the clipped width.
        for (int32_t j = 0; j < cje; ++j) {
            unsigned v = static_cast<unsigned>(from[j]) << shift;
            if (shift != 0 && first + j + 1 < page->cje) v |= from[j + 1] >> (8 - shift);
            to[j] = static_cast<unsigned char>(v);
        }
        to[cje - 1] &= lastMask;
    }
    return ENG_OK;
}

void turnedSampleRect(int turn, int32_t bw, int32_t bh, int32_t W, int32_t H, int32_t *rect) {
    switch (turn) {
        case 1:
            rect[0] = W - bh, rect[1] = 0, rect[2] = W - 1, rect[3] = bw - 1;
            break;
        case 2:
            rect[0] = W - bw, rect[1] = H - bh, rect[2] = W - 1, rect[3] = H - 1;
            break;
        default:
            rect[0] = 0, rect[1] = H - bw, rect[2] = bh - 1, rect[3] = H - 1;
            break;
    }
}

int detectFormDirection(CPict *image, int16_t *direction) {
    return detectFormDirectionAs(image, direction, formDirectionReading());
}

int detectFormDirectionAs(CPict *image, int16_t *direction, const FormDirectionReading &reading) {
    if (image == nullptr || direction == nullptr || image->data == nullptr) return ENG_ERR_PARAM;
    *direction = 0;
    const SampleSizes sizes(image->res);
    OwnedBoxList samples;
    int status = collectTileSamples(samples.ref(), image, sizes);
    if (status != ENG_OK) return status;
    if (countBoxList(samples.get()) <= kPageFallback) {
        samples.reset();
        status = collectPageSamples(samples.ref(), image, sizes);
        if (status != ENG_OK) return status;
    }
    if (countBoxList(samples.get()) == 0) return ENG_NOTHING;
    FormDirectionCounts counts{};
    status = reading.prepare();
    if (status <= 0) return status;
    const int32_t limit = eng::imagePrepBuildForm().formDirectionLimit();
    auto *recg = static_cast<RECG *>(CALLOC(1, sizeof(RECG)));
    status = recg != nullptr ? ENG_OK : ENG_ERR_MEMORY;
    for (COMP_BOX *b = samples->next; status == ENG_OK && b != samples.get(); b = b->next) {
        status = readSampleFourWays(image, b->box, recg, &counts, reading, limit);
    }
    if (recg != nullptr) FREE(recg, sizeof(RECG));
    samples.reset();
    if (status != ENG_OK) return ENG_ERR_MEMORY;
    return decideFormDirection(counts, direction);
}

int formDirectionCore(CPict *image, int32_t turn, int16_t *direction) {
    if (image == nullptr || direction == nullptr || image->data == nullptr || image->cje <= 0 ||
        image->height <= 0) {
        return SKEW_NO_PIXELS;
    }
    *direction = 0;
    int16_t found = 0;
    const int status = detectFormDirection(image, &found);
    if (status < 0) return SKEW_NO_MEMORY;
    if (status == ENG_NOTHING) return ENG_NOTHING;
    *direction = found;
    if (turn != 0 && found != 0) {
        CPict turned;
        InitCPictInfo(&turned);
        const int made = found == 180   ? makeRotatedBinImage180(image, &turned)
                         : found == 270 ? makeRotatedBinImageRight90(image, &turned)
                                        : makeRotatedBinImageLeft90(image, &turned);
        if (made != ENG_OK) {
            ClearCPictInfo(&turned);
            return SKEW_NO_MEMORY;
        }
        char *filename = image->filename;
        image->filename = nullptr;
        ClearCPictInfo(image);
        *image = turned;
        image->filename = filename;
    }
    return found == 0 ? 1 : 2;
}

}  // namespace eng

/*
 * AutoCorrectFormDirection
 * Notes:
 *   1. The image is not turned and the direction found is not handed back; the classifier is
 *      left in line-recognition mode 1, character-kind set 0 and zoom mode 2.
 */
int AutoCorrectFormDirection(CPict *image) {
    int16_t direction = 0;
    const int status = eng::formDirectionCore(image, 0, &direction);
    return status == 2 ? 1 : status;
}
