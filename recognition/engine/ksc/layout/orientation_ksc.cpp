/*
 * orientation_ksc.cpp: the quarter turn that brings a Korean card upright, found by reading
 * the characters of the page's middle in the four orientations, and the page turned in place.
 *
 *   Entry           CLAutoRotate90_KSC
 *   Samples         eng::collectOrientationSamples_KSC
 *   Decision        eng::decideOrientation_KSC
 *
 * Every sample box is cut out into a tight image and read as found and after one, two and
 * three quarter turns clockwise; a reading at distance 800 or more is poor and adds its
 * distance to the orientation's sum. The orientation with the least poor sum wins, the page
 * as found unless another has more than five readings and a strictly smaller sum.
 */
#include "orientation_ksc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bit_transpose.h"
#include "common_boxes.h"
#include "enomen_ksc.h"
#include "pipeline_ksc.h"
#include "base/bits_stage.h"
#include "base/boxes_stage.h"
#include "chn_stage.h"
#include "layout/card_turns.h"
#include "ksc_stage.h"

namespace {

constexpr int32_t kFewestDecidingReadings = 6;
constexpr int32_t kKanaKanjiSet = 20;
constexpr int16_t kLagrangeZoom = 2;
constexpr int16_t kAngleOfTurn[4] = {0, 270, 180, 90};

// A block from the allocation wrappers, freed on every path.
struct Block {
    explicit Block(size_t n) : size(n), p(MALLOC(n)) {}
    ~Block() { FREE(p, size); }
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;
    size_t size;
    void *p;
};

struct SetScope {
    ~SetScope() { freeBoxSet(&set); }
    BoxSet set{};
};

int32_t roundUp4(int32_t n) {
    return (n + 3) / 4 * 4;
}

// A resolution-scaled limit: int(n x r x 4 / 100 / 10).
int32_t scaledLimit(int32_t n, int16_t r) {
    return static_cast<int32_t>(std::trunc(n * r * 4.0 / 100.0 / 10.0));
}

bool classifierModeSet() {
    return eng::getClassifierMode() != 0;
}

// The readers' set-up: the whole classifier (or kind set 20 on the dictionary path), then
// the Lagrange zoom. 1, or the failing step's status.
int prepareSampleReading() {
    int status = ENG_OK;
    if (classifierModeSet())
        eng::selectClassifierSubset_KSC(0);
    else
        status = eng::selectCharKindSet_KSC(kKanaKanjiSet);
    if (status == ENG_OK) status = eng::setCharZoomMode_CHN(kLagrangeZoom);
    return status;
}

// One reading of the whole image: 1 with the best distance, or the reader's status (<= 0).
int readSample(CPict *image, int16_t *distance) {
    RECG recg{};
    recg.box[2] = static_cast<int16_t>(image->width - 1);
    recg.box[3] = static_cast<int16_t>(image->height - 1);
    const int status = classifierModeSet() ? recognizeBoxByClassifier_KSC(image, &recg)
                                           : recognizeBoxByDictionary(image, &recg, nullptr);
    if (status <= 0) return status;
    *distance = recg.dist[0];
    return 1;
}

// Reads every box in its four orientations into counts. 1; -1 unreadable or out of memory.
int readSamples(CPict *page, const BoxSet &set, eng::OrientationCounts_KSC *counts) {
    int32_t side = 1;
    for (const COMP_BOX *b = set.boxes->next; b != set.boxes; b = b->next)
        side = std::max({side, b->box[2] - b->box[0] + 1, b->box[3] - b->box[1] + 1});
    const size_t bytes = static_cast<size_t>(roundUp4((side + 7) / 8)) * side;
    Block first(bytes), second(bytes);
    if (first.p == nullptr || second.p == nullptr) return -1;

    for (const COMP_BOX *b = set.boxes->next; b != set.boxes; b = b->next) {
        CPict image{}, turned{};
        image.depth = turned.depth = 1;
        image.xres = turned.xres = page->xres;
        image.yres = turned.yres = page->yres;
        image.res = turned.res = page->res;
        image.data = static_cast<unsigned char *>(first.p);
        turned.data = static_cast<unsigned char *>(second.p);
        image.width = b->box[2] - b->box[0] + 1;
        image.height = b->box[3] - b->box[1] + 1;
        image.cje = roundUp4((image.width + 7) / 8);
        eng::cutTightBoxImage(page, b, &image);
        for (int32_t k = 0; k < 4; ++k) {
            int16_t d = 0;
            if (readSample(&image, &d) <= 0) return -1;
            if (d >= eng::kPoorOrientationDistance_KSC) {
                ++counts->poor[k];
                counts->poorSum[k] += d;
            } else {
                ++counts->good[k];
            }
            if (k == 3) break;
            turned.width = image.height;
            turned.height = image.width;
            turned.cje = roundUp4((turned.width + 7) / 8);
            std::memset(turned.data, 0, static_cast<size_t>(turned.cje) * turned.height);
            engine_common::quarterTurnBits(&image, &turned, true, nullptr);
            std::swap(image, turned);
        }
    }
    return 1;
}

// The page turned by the angle in place through the image library's allocator. 1; -1 out of
// memory (page unchanged).
int turnPage(CPict *page, int16_t angle) {
    CPict turned;
    InitCPictInfo(&turned);
    int status = ENG_OK;
    if (angle == 90)
        status = makeRotatedBinImageLeft90(page, &turned);
    else if (angle == 270)
        status = makeRotatedBinImageRight90(page, &turned);
    else
        status = makeRotatedBinImage180(page, &turned);
    if (status != ENG_OK) {
        ClearCPictInfo(&turned);
        return -1;
    }
    IFREE(page->data, static_cast<unsigned long>(page->cje) * page->height);
    page->data = turned.data;
    page->width = turned.width;
    page->cje = turned.cje;
    page->height = turned.height;
    turned.data = nullptr;
    ClearCPictInfo(&turned);
    return 1;
}

}  // namespace

int32_t eng::decideOrientation_KSC(const OrientationCounts_KSC &counts) {
    int32_t best = 0;
    for (int32_t k = 1; k < 4; ++k) {
        if (counts.poor[k] + counts.good[k] >= kFewestDecidingReadings &&
            counts.poorSum[k] < counts.poorSum[best])
            best = k;
    }
    return best;
}

int eng::collectOrientationSamples_KSC(CPict *page, BoxSet *set) {
    const int32_t w = page->width, h = page->height;
    int32_t area[4];
    if (w < h)
        area[0] = w / 4, area[1] = h / 6, area[2] = 3 * w / 4, area[3] = 5 * h / 6;
    else
        area[0] = w / 6, area[1] = h / 4, area[2] = 5 * w / 6, area[3] = 3 * h / 4;
    area[2] = std::min(area[2], w - 1);
    area[3] = std::min(area[3], h - 1);
    const int16_t r = page->res;
    const int status =
        labelComponentBoxes(&set->boxes, page, area, 1, scaledLimit(5, r), kMaxLayoutComponents, 1);
    if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (set->boxes == nullptr || set->boxes->next == set->boxes) return 0;
    sortBoxListByTop(set->boxes);
    deleteContainedBoxesOfSet(set);
    mergeOverlappingBoxesOfSet_KSC(set);

    const int32_t tooLong = scaledLimit(50, r), tooSmall = scaledLimit(11, r);
    COMP_BOX *head = set->boxes;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        const int32_t bw = b->box[2] - b->box[0] + 1, bh = b->box[3] - b->box[1] + 1;
        const bool large = bw - 1 >= tooLong || bh - 1 >= tooLong;
        const bool small = bw < tooSmall && bh < tooSmall;
        const bool lopsided = 160 * bw < 100 * bh || 160 * bh < 100 * bw;
        if (large || small || lopsided) b = deleteBoxNode(b);
    }
    set->count = countBoxList(head);
    return set->count > 0 ? 1 : 0;
}

/*
 * CLAutoRotate90_KSC
 * Notes:
 *   1. 3 for a page without pixels (angle left alone); 0 when no sample box is found; 1 with
 *      angle 0 for a page found upright; 2 with the angle when the page was turned (90 by a
 *      quarter counter-clockwise, 270 clockwise); -1 when memory runs out or a sample cannot
 *      be read, the page unchanged.
 *   2. The turned page's buffer comes from ICALLOC and the old one goes back with IFREE: a
 *      caller reads the record again and keeps no old pointer. The quarter turns move whole
 *      groups of eight rows, so up to seven edge rows of white margin may be lost.
 */
int CLAutoRotate90_KSC(CPict *page, int16_t *angle) {
    if (page == nullptr || page->data == nullptr) return 3;
    if (angle == nullptr) return 0;
    SetScope scope;
    const int found = eng::collectOrientationSamples_KSC(page, &scope.set);
    if (found == ENG_ERR_MEMORY) return -1;
    if (found == 0) return 0;

    const int status = prepareSampleReading();
    if (status != ENG_OK) {
        if (status == ENG_ERR_MEMORY) return -1;
        if (status == 0) return 0;
        *angle = 0;
        return 1;
    }
    eng::OrientationCounts_KSC counts{};
    if (readSamples(page, scope.set, &counts) != 1) return -1;
    const int16_t turn = kAngleOfTurn[eng::decideOrientation_KSC(counts)];
    *angle = turn;
    if (turn == 0) return 1;
    return turnPage(page, turn) == 1 ? 2 : -1;
}
