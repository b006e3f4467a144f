/*
 * strip_edge_angles.cpp: the angles of the edges of a text area that the text lines cannot
 * tell, measured from strips scanned in from each side by votes of sheared projection
 * profiles.
 *
 *   Search        eng::searchEdgeAnglesByStrips
 *   One strip     eng::measureStripEdgeAngles, eng::buildRunCompsOfRect,
 *                 eng::countCompsIn4x4Grid
 *   Profiles      eng::shearRowProfileEnergy, eng::shearColumnProfileEnergy,
 *                 eng::pickSmoothedPeakAngle
 *   State         eng::prepState
 */
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

#include "distortion.h"
#include "base/run_analysis_stage.h"
#include "base/bits_stage.h"

namespace eng {

PrepState prepState = {};

namespace {

constexpr int32_t kTableSize = 100;  // angles -50 .. 49 at index angle + 50
constexpr int32_t kMostVotes = 16;   // the next qualifying strip ends the side
constexpr int32_t kAnchorVote = 5;   // the voting strip that moves the anchor

enum Side { kTop, kBottom, kLeft, kRight };

// The sum of squared bin counts of the pixels of every run, swept from its last pixel to its
// first along the run with the bin position stepped by t. rows: the runs' x is the swept
// axis and y the bin base; columns: the other way round.
int shearProfileEnergy(const RUN_COMP *components, int32_t offset, int32_t n, int32_t base,
                       int32_t *energy, double angle, bool rows) {
    *energy = 0;
    if (components == nullptr) return 0;
    const double t = std::tan(angle * std::numbers::pi / 180);
    std::vector<int32_t> counts;
    try {
        counts.assign(static_cast<size_t>(n > 0 ? n : 0), 0);
    } catch (const std::bad_alloc &) {
        return ENG_ERR_MEMORY;
    }
    for (const RUN_COMP *comp = components; comp != nullptr; comp = comp->next) {
        for (const RUN_LINK *link = comp->runs; link != nullptr; link = link->next) {
            const RUN_NODE *run = link->run;
            const int32_t first = rows ? run->x1 : run->y1;
            const int32_t last = rows ? run->x0 : run->y0;
            const int32_t across = rows ? run->y0 : run->x0;
            const int32_t extent = rows ? run->y1 - run->y0 : run->x1 - run->x0;
            double position = (base - first) * t + offset + across;
            for (int32_t s = first; s >= last; --s, position += t) {
                const auto b = static_cast<int32_t>(position);
                if (b < 0 || b + extent >= n) return -90;
                for (int32_t k = b; k <= b + extent; ++k) ++counts[static_cast<size_t>(k)];
            }
        }
    }
    int64_t sum = 0;
    for (const int32_t c : counts) sum += int64_t{c} * c;
    *energy = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
    return 1;
}

void releaseAnalysis(RunCompStruct *analysis) {
    freeRunCompList(analysis);
    freeRunPools(analysis);
    freeRunPairPool(analysis);
}

// One side: its strips in walking order, each measured; answers the side's angle and moves
// the side's anchor at the fifth vote.
class SideSearch {
public:
    SideSearch(CPict *image, Side side, int32_t minimum, int32_t R, int32_t anchors[4])
        : image_(image), side_(side), minimum_(minimum), R_(R), anchors_(anchors) {}

    // false once the side has ended
    bool strip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        int32_t rect[4] = {left, top, right, bottom};
        RunCompStruct analysis;
        std::memset(&analysis, 0, sizeof analysis);
        double unused = 0;
        const int cells =
            measureStripEdgeAngles(image_, rect, &unused, &unused, 0, 0, 0, &analysis);
        if (cells < minimum_) {
            releaseAnalysis(&analysis);
            return true;
        }
        if (votes_ == kMostVotes) {
            releaseAnalysis(&analysis);
            return false;
        }
        ++votes_;
        const bool horizontal = side_ == kTop || side_ == kBottom;
        double h = 0, v = 0;
        const int measured =
            measureStripEdgeAngles(image_, rect, &h, &v, horizontal ? 1 : 2, -R_, R_, &analysis);
        releaseAnalysis(&analysis);
        if (measured != ENG_ERR_MEMORY) {
            const auto index = static_cast<int32_t>(horizontal ? h : v) + 50;
            if (index >= 0 && index < kTableSize) ++table_[index];
        }
        if (votes_ == kAnchorVote) {
            switch (side_) {
                case kTop:
                    anchors_[1] = rect[1];
                    break;
                case kBottom:
                    anchors_[3] = rect[3];
                    break;
                case kLeft:
                    anchors_[0] = rect[0];
                    break;
                case kRight:
                    anchors_[2] = rect[2];
                    break;
            }
        }
        return true;
    }

    double angle() const { return pickSmoothedPeakAngle(table_); }

private:
    CPict *image_;
    Side side_;
    int32_t minimum_, R_;
    int32_t *anchors_;
    int32_t votes_ = 0;
    int32_t table_[kTableSize] = {};
};

// Walks the strips of one side (see searchEdgeAnglesByStrips).
double searchSide(CPict *image, Side side, int32_t minimum, int32_t S, int32_t anchors[4],
                  int32_t R) {
    const int32_t W = image->width, H = image->height, half = S / 2;
    SideSearch search(image, side, minimum, R, anchors);
    switch (side) {
        case kTop:
            if (H - 1 - half <= 0) break;
            for (int32_t yb = half;; yb += half) {
                for (int32_t k = 0, xs = 0; xs < W - S; ++k, xs = k * S / 3) {
                    if (!search.strip(xs, yb - half, xs + S, yb)) return search.angle();
                }
                if (!(yb < H - 1 - half)) break;
            }
            break;
        case kBottom:
            if (H - 1 - half <= 0) break;
            for (int32_t yb = H - 1 - half; yb > 0; yb -= half) {
                for (int32_t k = 0, xs = 0; xs < W - S; ++k, xs = k * S / 3) {
                    if (!search.strip(xs, yb, xs + S, yb + half)) return search.angle();
                }
            }
            break;
        case kLeft:
            if (W - 1 - S <= 0) break;
            for (int32_t xb = S;; xb += S) {
                for (int32_t k = 0, ys = 0; ys < H - half; ++k, ys = k * S / 6) {
                    if (!search.strip(xb - S, ys, xb, ys + half)) return search.angle();
                }
                if (!(xb < W - 1 - S)) break;
            }
            break;
        case kRight:
            for (int32_t xb = W - 1 - S; xb > 0; xb -= S) {
                for (int32_t ys = H - half; ys > 0; ys -= S / 6) {
                    if (!search.strip(xb, ys, xb + S, ys + half)) return search.angle();
                }
            }
            break;
    }
    return search.angle();
}

}  // namespace

/*
 * searchEdgeAnglesByStrips
 * Notes:
 *   1. Sides in the order top, bottom, left, right; a side whose angle is set (not below
 *      -99.9) is skipped. half = S / 2. Top strips (xs, yb - half, xs + S, yb) for yb = half,
 *      2 half, ... while the last was below H - 1 - half; bottom strips (xs, yb, xs + S,
 *      yb + half) for yb = H - 1 - half downwards by half while above 0; xs = k S / 3 while
 *      below W - S. Left strips (xb - S, ys, xb, ys + half) for xb = S, 2 S, ... while the
 *      last was below W - 1 - S; right strips (xb, ys, xb + S, ys + half) for xb = W - 1 - S
 *      downwards by S while above 0; ys = k S / 6 upwards while below H - half (left), from
 *      H - half downwards by S / 6 while above 0 (right).
 *   2. A strip with fewer occupied grid cells than minimum is passed over; the 17th qualifying
 *      strip ends its side. Each other one votes for the whole angle of its sharpest profile
 *      (rows for the top and bottom, columns for the sides) within -R .. R; a strip whose
 *      measure runs out of memory casts no vote.
 */
int searchEdgeAnglesByStrips(CPict *image, double *top, double *left, double *bottom, double *right,
                             int32_t minimum, int32_t S, int32_t anchors[4], int32_t R) {
    double *angles[4] = {top, bottom, left, right};
    const Side sides[4] = {kTop, kBottom, kLeft, kRight};
    for (int k = 0; k < 4; ++k) {
        if (!(*angles[k] < -99.9)) continue;
        *angles[k] = searchSide(image, sides[k], minimum, S, anchors, R);
    }
    return 1;
}

/*
 * measureStripEdgeAngles
 * Notes:
 *   1. Mode 0 empties the analysis and leaves the strip's components in it. A grey or colour
 *      image is binarised in the strip by ColorImageLocalBinarization into correctionWorkImage
 *      (palette images only; any other answer than 1 or -111 leaves no component).
 *   2. Modes 1 and 3 shear the rows with offset w, n = bottom + 2 w and base right (w the
 *      strip's width); modes 2 and 3 the columns with offset h, n = right + 2 h and base
 *      bottom. The energies go to a table at angle + 50, whose smoothed peak is the angle.
 */
int measureStripEdgeAngles(CPict *image, int32_t strip[4], double *horizontal, double *vertical,
                           int16_t mode, int32_t from, int32_t to, RunCompStruct *analysis) {
    if (mode == 0) {
        std::memset(analysis, 0, sizeof *analysis);
        normalizeRectToImage(image, strip);
        const CPict *source = image;
        if (image->depth != 1) {
            const int status =
                ColorImageLocalBinarization(image, strip, &prepState.correctionWorkImage);
            if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
            if (status != 1) return 0;
            source = &prepState.correctionWorkImage;
        }
        const int built = buildRunCompsOfRect(source, strip, analysis);
        if (built == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        if (built != 1) return 0;
        return countCompsIn4x4Grid(analysis->comps, strip);
    }
    int status = 1;
    const auto measure = [&](bool rows, double *angle) {
        int32_t table[kTableSize] = {};
        const int32_t span = rows ? strip[2] - strip[0] + 1 : strip[3] - strip[1] + 1;
        const int32_t n = rows ? strip[3] + 2 * span : strip[2] + 2 * span;
        const int32_t base = rows ? strip[2] : strip[3];
        for (int32_t k = from; k <= to; ++k) {
            int32_t energy = 0;
            const int r = shearProfileEnergy(analysis->comps, span, n, base, &energy, k, rows);
            if (r == ENG_ERR_MEMORY) {
                status = ENG_ERR_MEMORY;
                return;
            }
            if (k + 50 >= 0 && k + 50 < kTableSize) table[k + 50] = r == 1 ? energy : 0;
        }
        *angle = pickSmoothedPeakAngle(table);
    };
    if (mode == 1 || mode == 3) measure(true, horizontal);
    if (status == 1 && (mode == 2 || mode == 3)) measure(false, vertical);
    freeRunCompList(analysis);
    freeRunPools(analysis);
    return status;
}

int buildRunCompsOfRect(const CPict *image, int32_t rect[4], RunCompStruct *analysis) {
    normalizeRectToImage(image, rect);
    initRunCompStruct(image, rect[0], rect[1], rect[2], rect[3], analysis);
    const int extracted = extractBlackRuns(image, analysis);
    if (extracted != ENG_OK) return extracted;
    int status = buildRunCompsFromPairs(analysis);
    if (status == ENG_OK) status = buildRunCompsFromFreeRuns(analysis);
    if (status == ENG_ERR_MEMORY) {
        freeRunCompList(analysis);
        freeRunPools(analysis);
        freeRunPairPool(analysis);
        return ENG_ERR_MEMORY;
    }
    freeRunPairPool(analysis);
    return 1;
}

int countCompsIn4x4Grid(const RUN_COMP *components, const int32_t rect[4]) {
    const int32_t cw = (rect[2] - rect[0] + 1) / 4 + 1;
    const int32_t ch = (rect[3] - rect[1] + 1) / 4 + 1;
    bool cells[4][4] = {};
    for (const RUN_COMP *c = components; c != nullptr; c = c->next) {
        const int32_t size = (c->x1 - c->x0) + (c->y1 - c->y0);
        if (size < 26 || size > 100) continue;
        const int32_t col = (c->x0 - rect[0]) / cw, row = (c->y0 - rect[1]) / ch;
        if (col < 0 || col > 3 || row < 0 || row > 3) continue;
        cells[row][col] = true;
    }
    int occupied = 0;
    for (const auto &row : cells) {
        for (const bool cell : row) occupied += cell ? 1 : 0;
    }
    return occupied;
}

int shearRowProfileEnergy(const RUN_COMP *components, int32_t offset, int32_t n, int32_t base,
                          int32_t *energy, double angle) {
    return shearProfileEnergy(components, offset, n, base, energy, angle, true);
}

int shearColumnProfileEnergy(const RUN_COMP *components, int32_t offset, int32_t n, int32_t base,
                             int32_t *energy, double angle) {
    return shearProfileEnergy(components, offset, n, base, energy, angle, false);
}

int pickSmoothedPeakAngle(const int32_t table[100]) {
    int64_t best = 0;
    int result = -50;
    for (int i = 2; i <= 97; ++i) {
        const int64_t s = int64_t{table[i - 1]} + 2 * int64_t{table[i]} + table[i + 1];
        if (s > best) {
            best = s;
            result = i - 50;
        }
    }
    return result;
}

}  // namespace eng
