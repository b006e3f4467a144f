// Text window search, outline turn counts and edge softness of the quality estimate.
#include "text_measures.h"

#include <algorithm>
#include <cstdlib>

#include "capture_helpers.h"
#include "channel_fills.h"
#include "engine_common.h"
#include "photofix.h"
#include "photofix_stages.h"
#include "stage_images.h"

namespace cap {

// The codes go clockwise on the screen, so d and (d + 4) % 8 are opposite directions. The search
// order and the turn table both depend on this order.
const int kTraceDx[8] = {1, 1, 1, 0, -1, -1, -1, 0};
const int kTraceDy[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
// A difference of 0 means straight on (180) and 4 means turning back (0). Because the sign is
// dropped, the same bend can appear as 1 or as 7, that is 135 or 225, and countContourTurns
// therefore counts such pairs together.
const int kTurnOfDifference[8] = {180, 135, 90, 45, 0, 315, 270, 225};

namespace {

// Where the neighbour search starts after a step in each direction.
constexpr int kNextSearchStart[8] = {6, 0, 0, 2, 2, 4, 4, 6};

// Pixels below this are dark; countContourTurns erases with 255, so an erased pixel cannot be
// found again.
constexpr int kTraceThreshold = 128;
constexpr int32_t kSoftnessWindow = 256;
constexpr int kSoftnessOffset = 10;

// One side of a candidate: the span of length around centre inside 0..limit - 1, pushed back
// inside from the far end; false when it cannot fit.
bool placeSpan(int32_t centre, int32_t length, int32_t limit, int32_t *first, int32_t *last) {
    *first = std::max<int32_t>(0, centre - length / 2);
    *last = *first + length - 1;
    // With centre 290, length 256 and limit 300 the span starts as 162..417 and is pushed back to
    // 44..299, keeping its length.
    if (*last >= limit) {
        *last = limit - 1;
        *first = *last + 1 - length;
    }
    // A length of 256 in a limit of 200 ends at 199 and would have to start at -56, which is the
    // case reported as false.
    return *first >= 0;
}

// The share of black pixels of the cut-out binarised at threshold (clamped by the binariser).
int blackShareAt(const CPict *cut, int threshold, double *share) {
    WorkImage bin;
    const int16_t status = VIMakeBinDataByThreshold(
        cut, &bin.pict, static_cast<int16_t>(std::clamp(threshold, -32768, 32767)), 0);
    if (status != PF_OK) return status;
    return engine_common::blackRatioOfBinImage(&bin.pict, share);
}

}  // namespace

int isTextWindow(const CPict *grey, const VIRect &window) {
    if (grey == nullptr || grey->depth != 8) return PF_BAD_PARAMETER;
    // The cut takes its rectangle through a non-const pointer, so it gets a copy and the caller's
    // window stays as it was.
    VIRect rect = window;
    WorkImage cut;
    if (MakeSubPictImageFromPict(grey, &rect, &cut.pict) != PF_OK) return 0;
    int16_t threshold = 0;
    double separability = 0, darkShare = 0;
    if (calcOtsuThresholdOfGray(&threshold, &cut.pict, &separability, &darkShare) != PF_OK)
        return 0;
    // Both share limits are exclusive: in a 256 x 256 window between 1311 and 20971 dark pixels
    // pass.
    return darkShare > 0.02 && darkShare < 0.32 && separability > 0.78 ? 1 : 0;
}

// Starts at the image centre and steps right by w, then 2w and so on; past the right edge it
// returns to column k and moves down by growing multiples of h. For W = 1000, H = 800 and windows
// of 256 the centres are (500, 400), (756, 400), (266, 400), (522, 400), (276, 656).
int textWindowCandidates(int32_t W, int32_t H, int32_t w, int32_t h,
                         VIRect out[kTextWindowCandidates]) {
    int32_t cx = W / 2, cy = H / 2;
    int32_t e = 0, r = 0, k = w;
    int count = 0;
    // k grows by 5 with each candidate, wrapped or not, so each new row of windows starts at a
    // different column and the grid does not repeat itself.
    for (; count < kTextWindowCandidates; ++count, k += 5) {
        cx += w * e;
        ++e;
        if (cx + w / 2 >= W) {
            cx = k;
            cy += r * h;
            if (cy + h / 2 >= H) {
                r = 1;
                e = 1;
                // Past the bottom the search starts again near the top; for a square window h - w
                // is 0 and the centre row is simply k.
                cy = (h - w) + k;
            } else {
                ++r;
                e = 1;
            }
        }
        VIRect &c = out[count];
        // Whether a span fits depends on its length and not on the centre. For a positive window
        // size the loop therefore stops at the first candidate or fills the whole list.
        if (!placeSpan(cx, w, W, &c.left, &c.right) || !placeSpan(cy, h, H, &c.top, &c.bottom))
            break;
    }
    return count;
}

int findTextWindow(const CPict *grey, VIRect *window, int32_t windowWidth, int32_t windowHeight) {
    if (grey == nullptr || grey->depth != 8 || window == nullptr) return PF_BAD_PARAMETER;
    VIRect candidates[kTextWindowCandidates];
    const int count =
        textWindowCandidates(grey->width, grey->height, windowWidth, windowHeight, candidates);
    for (int i = 0; i < count; ++i) {
        // A candidate that cannot be measured counts as failed, so the search goes on to the next
        // one.
        if (isTextWindow(grey, candidates[i]) == 1) {
            *window = candidates[i];
            return 1;
        }
    }
    return 0;
}

int traceContour(const CPict *grey, VIPoint start, int threshold, int32_t maximum,
                 ContourBuffers &buffers, int32_t *length, VIRect *box) {
    const int32_t W = grey->width, H = grey->height;
    const unsigned char *pixels = grey->data;
    const int32_t stride = grey->cje;
    // Positions outside the image count as light, which lets the walk follow shapes that touch the
    // border without reading past the pixels.
    auto dark = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < W && y < H &&
               pixels[static_cast<size_t>(y) * stride + x] < threshold;
    };
    VIPoint first{-1, -1};
    for (int32_t y = std::max<int32_t>(0, start.y); y < H && first.x < 0; ++y) {
        for (int32_t x = y == start.y ? std::max<int32_t>(0, start.x) : 0; x < W; ++x) {
            if (dark(x, y)) {
                first = {x, y};
                break;
            }
        }
    }
    // length and box are not written in this case, so the caller must look at the return value
    // first.
    if (first.x < 0) return 0;

    buffers.points[0] = first;
    *box = {first.x, first.y, first.x, first.y};
    // A trace of n steps stores n + 1 points, hence one less than the capacity. The first point is
    // stored regardless, so the capacity must be at least 1.
    const int32_t limit = std::min(maximum, buffers.capacity - 1);
    VIPoint at = first, second{-1, -1};
    int32_t steps = 0;
    // The first search begins to the right, and -1 marks that there is no earlier direction to
    // take a difference from.
    int search = 1, previous = -1;
    while (steps < limit) {
        int direction = -1;
        for (int i = 0; i < 8; ++i) {
            const int d = (search + i) % 8;
            if (dark(at.x + kTraceDx[d], at.y + kTraceDy[d])) {
                direction = d;
                break;
            }
        }
        if (direction < 0) break;
        at = {at.x + kTraceDx[direction], at.y + kTraceDy[direction]};
        buffers.points[steps + 1] = at;
        buffers.directions[steps] = static_cast<uint8_t>(direction);
        buffers.turns[steps] = static_cast<int16_t>(
            kTurnOfDifference[previous < 0 ? direction : std::abs(direction - previous)]);
        box->left = std::min(box->left, at.x);
        box->right = std::max(box->right, at.x);
        box->top = std::min(box->top, at.y);
        box->bottom = std::max(box->bottom, at.y);
        ++steps;
        previous = direction;
        // The next search begins to the left of the step just taken, for example at up-right after
        // a step to the right. This keeps the walk on the outer edge instead of cutting through
        // the shape.
        search = kNextSearchStart[direction];
        if (steps == 1) {
            // The second point is a stop as well because a thin shape may not lead back to the
            // first. A bar of three pixels goes right, right, left and ends on its middle pixel
            // after 3 steps.
            second = at;
            if (at.x == first.x && at.y == first.y) break;
        } else if ((at.x == first.x && at.y == first.y) || (at.x == second.x && at.y == second.y)) {
            break;
        }
    }
    *length = steps == 0 ? 1 : steps;
    return 1;
}

int fillEightConnected(CPict *image, int32_t x, int32_t y, uint8_t value) {
    return fillPixelBytes(image, x, y, {1, 0, 1, {}}, &value);
}

int countContourTurns(const CPict *image, ContourTurnCounts *counts) {
    *counts = ContourTurnCounts{};
    if (image == nullptr || image->data == nullptr || image->width <= 0 || image->height <= 0)
        return PF_BAD_PARAMETER;
    // Tracing erases the shapes, so the work is done on a grey copy and the caller's image is left
    // alone.
    WorkImage work;
    int16_t status;
    if (image->depth == 1) {
        status = MakeGrayScaleDataFromBinData(image, &work.pict);
    } else if (image->depth == 8) {
        status = copyStageImage(image, &work.pict);
    } else {
        return PF_BAD_PARAMETER;
    }
    if (status != PF_OK) return status;

    const int32_t W = work.pict.width, H = work.pict.height;
    // The product is formed in 64 bits before it is halved. A 1 x 1 image gives 0, so its single
    // pixel is stored without a step.
    const int32_t maximum = static_cast<int32_t>(static_cast<int64_t>(W) * H / 2);
    // One point more than the longest outline, so the first point fits on the smallest images.
    const unsigned long room = static_cast<unsigned long>(maximum) + 1;
    WorkBuffer<VIPoint> points(room);
    WorkBuffer<uint8_t> directions(room);
    WorkBuffer<int16_t> turns(room);
    if (!points.data || !directions.data || !turns.data) return PF_NO_MEMORY;
    ContourBuffers buffers{points.data, directions.data, turns.data, static_cast<int32_t>(room)};

    VIPoint start{0, 0};
    int32_t length = 0;
    VIRect box{};
    while (traceContour(&work.pict, start, kTraceThreshold, maximum, buffers, &length, &box) == 1) {
        if (length > 8) {
            ++counts->contours;
            counts->totalLength += length;
            // An outline of 20 steps adds 20 to totalLength but 19 turns.
            for (int32_t i = 0; i < length - 1; ++i) {
                switch (buffers.turns[i]) {
                    case 180:
                        ++counts->straight;
                        break;
                    case 135:
                    case 225:
                        ++counts->turns135;
                        break;
                    case 90:
                    case 270:
                        ++counts->turns90;
                        break;
                    case 45:
                    case 315:
                        ++counts->turns45;
                        break;
                    // The turn table has just one value left at this point, 0 degrees.
                    default:
                        ++counts->reversals;
                        break;
                }
            }
        }
        const VIPoint first = buffers.points[0];
        // Erasing must come before the next trace, or the same outline would be found again. The
        // first pixel at least turns light on each pass, so the loop comes to an end.
        status = static_cast<int16_t>(fillEightConnected(&work.pict, first.x, first.y, 255));
        if (status != 1) return status;
        if (box.top >= H - 1) break;
        // The scan resumes one column right of the box's left edge in its top row, or on the next
        // row when that edge is the last column.
        start = box.left >= W - 1 ? VIPoint{0, box.top + 1} : VIPoint{box.left + 1, box.top};
    }
    return 1;
}

// Ten straight steps and nine 135 degree turns on an outline of 20 give (10 + 18) / 20 = 1.4. A
// higher value means more jagged outlines.
double contourTurnIndex(const ContourTurnCounts &c) {
    if (c.totalLength == 0) return 0;
    const double weighted =
        1.0 * c.straight + 2.0 * c.turns135 + 3.0 * c.turns90 + 4.0 * c.turns45 + 5.0 * c.reversals;
    return weighted / static_cast<double>(c.totalLength);
}

int measureEdgeSoftness(const CPict *grey, double *softness) {
    *softness = 0;
    if (grey == nullptr || grey->depth != 8) return PF_BAD_PARAMETER;
    WorkImage stretched;
    int status = stretchContrast(grey, &stretched.pict, 1.0);
    if (status != PF_OK) return status;
    VIRect window;
    // Bad arguments are already ruled out here, so a result other than 1 means that no candidate
    // passed.
    if (findTextWindow(&stretched.pict, &window, kSoftnessWindow, kSoftnessWindow) != 1)
        return kNoTextWindow;
    WorkImage cut;
    status = MakeSubPictImageFromPict(&stretched.pict, &window, &cut.pict);
    if (status != PF_OK) return status;
    int16_t threshold = 0;
    status = calcOtsuThresholdOfGray(&threshold, &cut.pict, nullptr, nullptr);
    if (status != PF_OK) return status;
    double above = 0, below = 0;
    // Black shares of 0.12 above and 0.08 below give 1.5. A sharp edge has few pixels near the
    // threshold, so its two shares are close and the ratio stays near 1.
    status = blackShareAt(&cut.pict, threshold + kSoftnessOffset, &above);
    if (status != 1) return status;
    status = blackShareAt(&cut.pict, threshold - kSoftnessOffset, &below);
    if (status != 1) return status;
    // Without black at the lower threshold there is nothing to divide by; softness stays 0.
    if (below == 0) return 0;
    *softness = above / below;
    return 1;
}

}  // namespace cap
