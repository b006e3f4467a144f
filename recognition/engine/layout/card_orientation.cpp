/*
 * card_orientation.cpp: the quarter turn that brings a card upright, found by reading sample
 * characters in their four orientations.
 *
 *   Entry           CLAutoRotate90, eng::autoRotate90As
 *   Estimate        detectCardOrientation, eng::detectCardOrientationAs, the candidates and
 *                   their shuffle, the samples
 *   Decision        decideOrientation, eng::decideOrientationAs
 *   Base reading    eng::kBaseOrientationReading
 *
 * Up to 40 well-shaped component boxes are cut out of the page and recognised as found and
 * after one, two and three quarter turns clockwise; the orientations that read best vote. A
 * box that reads well in two orientations (a symmetric character) tells nothing and is left
 * out. The candidates beyond the first few are shuffled by the fixed-seed random source, so
 * one page always gives the same samples. How a sample is read and judged (its set-up, the
 * reader, the two distance limits, the level, one decision rule) is a build's reading
 * (eng::OrientationReading); the base build's is kBaseOrientationReading.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "bit_transpose.h"
#include "card_regions.h"
#include "card_turns.h"
#include "common_boxes.h"
#include "enomen.h"
#include "random_gfsr.h"
#include "base/boxes_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

constexpr int32_t kMostCandidates = 300;
constexpr int32_t kKeptInOrder = 5;
constexpr int32_t kMostSamples = 40;
constexpr int16_t kSampleLevel = 2;  // without the second-opinion classifier
constexpr int16_t kBothDirections = 3;
constexpr int32_t kKanaKanjiSet = 20;
constexpr int16_t kLagrangeZoom = 2;

// One candidate box, its longer side and its shape score.
struct SampleItem {
    const COMP_BOX *box;
    int32_t longer;
    float score;
};
static_assert(sizeof(SampleItem) == 16, "a sample item is 16 bytes");

int32_t roundUp4(int32_t n) {
    return (n + 3) / 4 * 4;
}

// A block from the allocation wrappers, freed on every path.
struct Block {
    explicit Block(size_t n) : size(n), p(MALLOC(n)) {}
    ~Block() { FREE(p, size); }
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;
    size_t size;
    void *p;
};

// The box set of the estimate, freed on every path.
struct SetScope {
    ~SetScope() { freeBoxSet(&set); }
    BoxSet set{};
};

// The distance of a box's aspect from 1:1 or 1:2 either way, in single precision.
float shapeScore(int32_t w, int32_t h) {
    const float g = static_cast<float>(h) / static_cast<float>(w);
    const float r = static_cast<float>(w) / static_cast<float>(h);
    float s = std::min(std::fabs(1.0f - g), std::fabs(1.0f - r));
    s = std::min(s, std::fabs(0.5f - r));
    s = std::min(s, std::fabs(0.5f - g));
    return s;
}

/*
 * The boxes of the whole page less nested, merged, huge, tiny, lopsided (beyond 3:1) and
 * nearly solid ones. 1 with the set filled (perhaps empty); -111.
 */
int collectOrientationBoxes(CPict *page, BoxSet *set) {
    const int16_t d = page->res;
    const int32_t whole[4] = {0, 0, page->width - 1, page->height - 1};
    const auto least = static_cast<int32_t>(std::trunc(d * 5 * 4.0 / 100.0 / 10.0));
    const int status = labelComponentBoxes(&set->boxes, page, whole, 1, least, 1000000, 1);
    if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (set->boxes == nullptr || set->boxes->next == set->boxes) return 1;
    sortBoxListByTop(set->boxes);
    deleteContainedBoxesOfSet(set);
    mergePageBoxesOfSet(set);

    const auto tooLong = static_cast<int16_t>(std::trunc(d * 50 * 4.0 / 100.0 / 10.0));
    const auto tooSmall = static_cast<int16_t>(std::trunc(d * 11 * 4.0 / 100.0 / 10.0));
    COMP_BOX *head = set->boxes;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        const int32_t w = b->box[2] - b->box[0] + 1, h = b->box[3] - b->box[1] + 1;
        const bool large = b->box[2] - b->box[0] >= tooLong || b->box[3] - b->box[1] >= tooLong;
        const bool small = w < tooSmall && h < tooSmall;
        const bool lopsided = 3 * w < h || 3 * h < w;
        const bool solid = static_cast<float>(b->pixelCount) / static_cast<float>(w * h) > 0.7f;
        if (large || small || lopsided || solid) b = deleteBoxNode(b);
    }
    set->count = countBoxList(head);
    return 1;
}

/*
 * The candidates: the leading items of score under 0.1 (positions 5 .. 299 shuffled in from
 * all of them when there are 300 or more), else the leading ones under 0.25 when at least
 * three lead. Their number; 0 when too few.
 */
int32_t chooseCandidates(SampleItem *items, int32_t count) {
    int32_t n = 0;
    while (n < count && items[n].score < 0.1f) ++n;
    if (n >= kMostCandidates) {
        RandomState *random = &cardLayout.random;
        seedRandomState(random);
        const int32_t all = n;
        n = kMostCandidates;
        for (int32_t i = kKeptInOrder; i < kMostCandidates; ++i) {
            const uint32_t j = drawRandom(random) % static_cast<uint32_t>(all);
            if (j >= static_cast<uint32_t>(kMostCandidates)) std::swap(items[i], items[j]);
        }
        return n;
    }
    if (n >= kKeptInOrder) return n;
    const int32_t most = std::min(count, kMostCandidates);
    n = 0;
    while (n < most && items[n].score < 0.25f) ++n;
    if (n < most && n <= 2) return 0;
    return n;
}

// The best distance of one reading of the whole image, or the reader's status (<= 0).
int readImage(const eng::OrientationReading &form, CPict *image, int16_t *distance) {
    RECG recg{};
    recg.box[2] = image->width - 1;
    recg.box[3] = image->height - 1;
    const int status = form.read(image, &recg);
    if (status <= 0) return status;
    *distance = recg.dist[0];
    return 1;
}

/*
 * Reads every candidate in four orientations until 40 samples are taken and adds the samples
 * to the tally. 1; -111; the classifier's status when it fails.
 */
int readSamples(const eng::OrientationReading &form, const eng::OrientationLimits &limits,
                CPict *page, const SampleItem *items, int32_t n, OrientationTally *tally) {
    const int16_t goodLimit = limits.good, sureLimit = limits.veryGood;
    int32_t side = 1;
    for (int32_t i = 0; i < n; ++i) side = std::max(side, items[i].longer);
    const int32_t stride = roundUp4((side + 7) / 8);
    const size_t bytes = static_cast<size_t>(stride) * side;
    Block first(bytes), second(bytes);
    if (first.p == nullptr || second.p == nullptr) return ENG_ERR_MEMORY;

    for (int32_t i = 0; i < n && tally->samples < kMostSamples; ++i) {
        const COMP_BOX *box = items[i].box;
        CPict image{}, turned{};
        image.depth = turned.depth = 1;
        image.xres = turned.xres = page->xres;
        image.yres = turned.yres = page->yres;
        image.res = turned.res = page->res;
        image.data = static_cast<unsigned char *>(first.p);
        turned.data = static_cast<unsigned char *>(second.p);
        image.width = box->box[2] - box->box[0] + 1;
        image.height = box->box[3] - box->box[1] + 1;
        image.cje = roundUp4((image.width + 7) / 8);
        eng::cutTightBoxImage(page, box, &image);

        int16_t dist[4] = {};
        bool accepted[4] = {};
        int32_t rejected = 0, sure = 0;
        for (int32_t k = 0; k < 4; ++k) {
            const int status = readImage(form, &image, &dist[k]);
            if (status <= 0) return status;
            accepted[k] = dist[k] < goodLimit;
            if (!accepted[k]) ++rejected;
            if (dist[k] < sureLimit) ++sure;
            if (k == 3) break;
            turned.width = image.height;
            turned.height = image.width;
            turned.cje = roundUp4((turned.width + 7) / 8);
            std::memset(turned.data, 0, static_cast<size_t>(turned.cje) * turned.height);
            engine_common::quarterTurnBits(&image, &turned, true, nullptr);
            std::swap(image, turned);
        }
        if (rejected > 3 || sure > 1) continue;
        int16_t least = goodLimit;
        for (int32_t k = 0; k < 4; ++k) {
            if (accepted[k]) {
                tally->accSum[k] += dist[k];
                ++tally->accCount[k];
                least = std::min(least, dist[k]);
            } else {
                tally->rejSum[k] += dist[k];
            }
        }
        for (int32_t k = 0; k < 4; ++k)
            if (accepted[k] && dist[k] == least) ++tally->votes[k];
        ++tally->samples;
    }
    return 1;
}

// The k of the extreme value, the lower k on ties.
template <typename Better>
int32_t extremeOf(const int32_t *v, Better better) {
    int32_t k = 0;
    for (int32_t i = 1; i < 4; ++i)
        if (better(v[i], v[k])) k = i;
    return k;
}

// Whether both orientations were accepted and a reads worse (by integer mean) than b.
bool meanWorse(const OrientationTally *t, int32_t a, int32_t b) {
    return t->accCount[a] > 0 && t->accCount[b] > 0 &&
           t->accSum[a] / t->accCount[a] > t->accSum[b] / t->accCount[b];
}

constexpr int16_t kAngleOfTurn[4] = {0, 270, 180, 90};

// The page turned by the angle in place (its old pixels released). 1; -111 (page unchanged).
int turnPage(CPict *page, int16_t angle) {
    CPict turned{};
    int status = ENG_OK;
    if (angle == 180)
        status = MRotation180(page, &turned);
    else if (angle == 270)
        status = MRotation90(page, &turned);
    else
        status = MRotation270(page, &turned);
    if (status != ENG_OK) return ENG_ERR_MEMORY;
    IFREE(page->data, static_cast<unsigned long>(page->cje) * page->height);
    page->data = turned.data;
    page->cje = turned.cje;
    page->width = turned.width;
    page->height = turned.height;
    return 1;
}

}  // namespace

namespace {

// The base build's reading: kind set 20 with the Lagrange zoom, the boxes read in both
// directions; good under the shared rejection distance, symmetric under 500.
int prepareBaseReading(eng::OrientationLimits *limits) {
    int status = selectCharKindSet(kKanaKanjiSet);
    if (status > 0) status = setCharZoomMode(kLagrangeZoom);
    limits->good = 1100;
    limits->veryGood = 500;
    return status;
}

int readBaseBox(CPict *image, RECG *recg) {
    return recogCharBox(image, recg, nullptr, kBothDirections);
}

}  // namespace

void eng::cutTightBoxImage(const CPict *page, const COMP_BOX *box, CPict *image) {
    const int32_t left = box->box[0], w = image->width;
    const int32_t srcBytes = page->cje;
    const int32_t used = (w + 7) / 8;
    std::memset(image->data, 0, static_cast<size_t>(image->cje) * image->height);
    for (int32_t y = 0; y < image->height; ++y) {
        const unsigned char *from = page->data + static_cast<size_t>(box->box[1] + y) * srcBytes;
        unsigned char *to = image->data + static_cast<size_t>(y) * image->cje;
        for (int32_t j = 0; j < used; ++j) {
            const int32_t bit = left + 8 * j;
            const int32_t at = bit >> 3, shift = bit & 7;
            unsigned v = static_cast<unsigned>(from[at]) << shift;
            if (shift != 0 && at + 1 < srcBytes) v |= from[at + 1] >> (8 - shift);
            to[j] = static_cast<unsigned char>(v);
        }
        if (w % 8 != 0) to[used - 1] &= static_cast<unsigned char>(0xFF00 >> (w % 8));
    }
}

const eng::OrientationReading eng::kBaseOrientationReading = {prepareBaseReading, readBaseBox, true,
                                                              true};

int32_t decideOrientation(const OrientationTally *tally) {
    return eng::decideOrientationAs(tally, true);
}

int32_t eng::decideOrientationAs(const OrientationTally *tally, bool thirdLookup) {
    const auto less = [](int32_t a, int32_t b) { return a < b; };
    const auto more = [](int32_t a, int32_t b) { return a > b; };
    const int32_t t = extremeOf(tally->rejSum, less);
    const int32_t g = extremeOf(tally->accSum, more);
    const int32_t v = extremeOf(tally->votes, more);
    const int32_t *count = tally->accCount;
    if (t == g && g == v) return v;
    if (t == g) {
        if (thirdLookup) {
            for (int32_t o = 0; o < 4; ++o)
                if (o != t && o != v && count[o] == count[v]) return t;
        }
        if (count[t] < count[v]) return v;
        if (count[t] - count[v] <= tally->votes[v] - tally->votes[t] && meanWorse(tally, t, v))
            return v;
        return -1;
    }
    if (g == v) return meanWorse(tally, t, v) ? v : -1;
    if (t == v) return meanWorse(tally, g, v) ? v : -1;
    return -1;
}

int detectCardOrientation(CPict *page, int16_t *angle, OrientationTally *tallyOut) {
    return eng::detectCardOrientationAs(eng::kBaseOrientationReading, page, angle, tallyOut);
}

int eng::detectCardOrientationAs(const OrientationReading &form, CPict *page, int16_t *angle,
                                 OrientationTally *tallyOut) {
    OrientationTally tally{};
    if (tallyOut != nullptr) *tallyOut = tally;
    SetScope scope;
    if (collectOrientationBoxes(page, &scope.set) != 1) return ENG_ERR_MEMORY;
    const int32_t count = scope.set.count;
    if (count < 3) return 0;

    Block table(sizeof(SampleItem) * static_cast<size_t>(count));
    if (table.p == nullptr) return ENG_ERR_MEMORY;
    auto *items = static_cast<SampleItem *>(table.p);
    int32_t i = 0;
    for (const COMP_BOX *b = scope.set.boxes->next; b != scope.set.boxes; b = b->next, ++i) {
        const int32_t w = b->box[2] - b->box[0] + 1, h = b->box[3] - b->box[1] + 1;
        items[i] = SampleItem{b, std::max(w, h), shapeScore(w, h)};
    }
    std::stable_sort(items, items + count, [](const SampleItem &a, const SampleItem &b) {
        return a.score < b.score || (a.score == b.score && a.longer > b.longer);
    });
    const int32_t n = chooseCandidates(items, count);
    if (n == 0) return 0;

    OrientationLimits limits{};
    int status = form.prepare(&limits);
    if (status <= 0) return status;
    status = readSamples(form, limits, page, items, n, &tally);
    if (tallyOut != nullptr) *tallyOut = tally;
    if (status != 1) return status;
    if (tally.samples <= 2) return 0;
    const int32_t k = decideOrientationAs(&tally, form.thirdOrientationLookup);
    if (k < 0) return 0;
    *angle = kAngleOfTurn[k];
    return 1;
}

/*
 * CLAutoRotate90
 * Notes:
 *   1. The classifier runs at level 2 during the estimate; the caller's level is restored on
 *      every path.
 *   2. A classifier out of memory (-110) counts as -111 and gives -1; any other failure of the
 *      classifier or its set-up gives 0 (no decision) with angle 0, never a made-up answer.
 *   3. Angle 270 turns the page clockwise (MRotation90), 180 by a half turn, 90
 *      counter-clockwise (MRotation270); a refused turn gives -1 with the page unchanged.
 */
int CLAutoRotate90(CPict *page, int16_t *angle) {
    return eng::autoRotate90As(eng::kBaseOrientationReading, page, angle);
}

int eng::autoRotate90As(const OrientationReading &form, CPict *page, int16_t *angle) {
    if (page == nullptr || page->data == nullptr) return 3;
    if (angle == nullptr) return 0;
    const int16_t level = getRecgLevel();
    if (form.samplesAtLevel2) setRecgLevel(kSampleLevel);
    int16_t found = 0;
    const int status = detectCardOrientationAs(form, page, &found, nullptr);
    if (form.samplesAtLevel2) setRecgLevel(level);
    if (status == -111 || status == ENG_ERR_DIC_MEMORY) return -1;
    if (status != 1) {
        *angle = 0;
        return 0;
    }
    *angle = found;
    if (found == 0) return 1;
    return turnPage(page, found) == 1 ? 2 : -1;
}
