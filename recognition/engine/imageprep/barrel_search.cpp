/*
 * barrel_search.cpp: the border-line straightening of a photographed card and the search of
 * the barrel strength for which the card's borders come out longest.
 *
 *   Exports      AutoDistortionCorrectionByEdgeHough,
 *                AutoDistortionCorrectionByEdgeHough_withPreprocessing,
 *                AutoBarrelDistortionCorrectionFull
 *   Strength     eng::searchBarrelStrength, eng::searchBarrelStrengthOnly,
 *                eng::searchBarrelStrengthUntilFilled,
 *                eng::searchBarrelStrengthUntilFilledDefault, eng::estimateBarrelStrength,
 *                eng::barrelTrialSeam
 *   Pipelines    eng::autoCorrectByBorderLinesFull, eng::drawPointMarker
 */
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/owned.h"
#include "enomen.h"
#include "border_lines.h"
#include "distortion.h"
#include "virtual_dpi.h"

namespace eng {

BarrelTrialSeam barrelTrialSeam = {nullptr, nullptr};

namespace {

constexpr double kNoStrength = 99;

// output takes over made's pixels (output's own released).
void takeOver(CPict *output, CPict *made) {
    char *name = output->filename;
    ClearCPictInfo(output);
    *output = *made;
    output->filename = name;
    InitCPictInfo(made);
}

// The source corrected with the strength over the whole image into the empty output; a plain
// copy for 0 and for "no strength yet".
int applyStrength(CPict *source, CPict *output, double strength) {
    ClearCPictInfo(output);
    if (strength == 0 || strength == kNoStrength) {
        const int16_t copied = VICopyCPictToCPict(source, output);
        return copied == VI_OK ? 1 : copied;
    }
    int rect[4] = {0, 0, source->width - 1, source->height - 1};
    const int status = BarrelDistortionCorrection(source, output, rect, strength);
    if (status != 1) ClearCPictInfo(output);
    return status;
}

// The image shrunk by factor into small (average sampling).
int shrinkInto(const CPict *image, CPict *small, double factor) {
    const int16_t status = MakeShrinkImageFromPict(image, small, VI_SHRINK_AVERAGE, factor);
    return status == VI_OK ? 1 : status;
}

// The best trial of the span search: the anchors as corners, the winning anchors and angles.
struct TrialBest {
    double strength = kNoStrength;
    int32_t spans[4] = {0, 0, 0, 0};  // A right.x - top.x, B bottom.x - left.x,
                                      // C bottom.y - right.y, D left.y - top.y
    int x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    VIPoint anchors[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    double angles[4] = {0, 0, 0, 0};
};

void spansOf(const VIPoint a[4], int32_t spans[4]) {
    spans[0] = a[kRightSide].x - a[kTopSide].x;
    spans[1] = a[kBottomSide].x - a[kLeftSide].x;
    spans[2] = a[kBottomSide].y - a[kRightSide].y;
    spans[3] = a[kLeftSide].y - a[kTopSide].y;
}

// The trials t = from, from - |step|, ... while t > to on work: a trial is kept when one span
// grows by more than 4 % over its best (the first such span, A to D, takes the new best).
// Answers 1, or the status of the first trial whose correction or edge image failed.
int runSpanTrials(CPict *work, CPict *output, double from, double to, double step,
                  TrialBest &best) {
    const double down = std::fabs(step);
    for (double t = from; t > to; t -= down) {
        if (barrelTrialSeam.observer != nullptr)
            barrelTrialSeam.observer(t, barrelTrialSeam.context);
        const int applied = applyStrength(work, output, t);
        if (applied != 1) return applied;
        double angles[4] = {0, 0, 0, 0};
        VIPoint anchors[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
        const int found = findBorderLines(output, angles, anchors, 1);
        ClearCPictInfo(output);
        if (found == -111) return ENG_ERR_MEMORY;
        int32_t spans[4];
        spansOf(anchors, spans);
        for (int k = 0; k < 4; ++k) {
            if (spans[k] > 1.04 * best.spans[k]) {
                best.spans[k] = spans[k];
                const int order[4] = {kTopSide, kRightSide, kBottomSide, kLeftSide};
                for (int c = 0; c < 4; ++c) {
                    best.x[c] = anchors[order[c]].x;
                    best.y[c] = anchors[order[c]].y;
                }
                std::copy(anchors, anchors + 4, best.anchors);
                std::copy(angles, angles + 4, best.angles);
                best.strength = t;
                break;
            }
        }
    }
    return 1;
}

void startBest(TrialBest &best, const CPict *work) {
    const int32_t W = work->width, H = work->height;
    const int x[4] = {0, W - 1, W - 1, 0}, y[4] = {0, 0, H - 1, H - 1};
    std::copy(x, x + 4, best.x);
    std::copy(y, y + 4, best.y);
}

void copyOut(const TrialBest &best, int x[4], int y[4], VIPoint anchors[4], double angles[4]) {
    std::copy(best.x, best.x + 4, x);
    std::copy(best.y, best.y + 4, y);
    std::copy(best.anchors, best.anchors + 4, anchors);
    std::copy(best.angles, best.angles + 4, angles);
}

// The factor that brings the longer side to size.
double sizeFactor(const CPict *image, double size) {
    return size / std::max(image->width, image->height);
}

}  // namespace

/*
 * searchBarrelStrength
 * Notes:
 *   1. The trials run on a shrunk copy when shrink is set and size / (longer side) is below
 *      0.8; the corners, the anchors and the spans A and D are then divided by that factor.
 *      The caller's source is never changed.
 *   2. From <= to runs no trial and ends in -1; a trial of 0 is a plain copy.
 */
int searchBarrelStrength(CPict *source, CPict *output, double *strength, int16_t shrink, int x[4],
                         int y[4], double from, double to, double step, double size,
                         VIPoint anchors[4], double angles[4]) {
    if (step == 0) return 0;
    if (source == nullptr || output == nullptr || strength == nullptr) return ENG_ERR_PARAM;
    eng::OwnedPict small;
    CPict *work = source;
    const double factor = sizeFactor(source, size);
    const bool shrunk = shrink != 0 && factor < 0.8;
    if (shrunk) {
        const int status = shrinkInto(source, &small.pict, factor);
        if (status != 1) return status;
        work = &small.pict;
    }
    TrialBest best;
    startBest(best, work);
    ClearCPictInfo(output);
    if (from > to) {
        const int status = runSpanTrials(work, output, from, to, step, best);
        if (status != 1) return status;
    }
    if (shrunk) {
        for (int k = 0; k < 4; ++k) {
            best.x[k] = static_cast<int>(best.x[k] / factor);
            best.y[k] = static_cast<int>(best.y[k] / factor);
            best.anchors[k].x = static_cast<int32_t>(best.anchors[k].x / factor);
            best.anchors[k].y = static_cast<int32_t>(best.anchors[k].y / factor);
        }
        best.spans[0] = static_cast<int32_t>(best.spans[0] / factor);
        best.spans[3] = static_cast<int32_t>(best.spans[3] / factor);
    }
    if (x != nullptr && y != nullptr && anchors != nullptr && angles != nullptr)
        copyOut(best, x, y, anchors, angles);
    if (best.spans[0] < source->width / 2 && best.spans[3] < source->height / 2) return -1;
    const int applied = applyStrength(source, output, best.strength);
    if (applied != 1) return applied;
    *strength = best.strength;
    return 1;
}

int searchBarrelStrengthOnly(CPict *source, CPict *output, double *strength, int16_t shrink,
                             int x[4], int y[4], double from, double to, double step, double size,
                             VIPoint anchors[4], double angles[4]) {
    if (step == 0) return 0;
    if (source == nullptr || output == nullptr || strength == nullptr) return ENG_ERR_PARAM;
    eng::OwnedPict small;
    CPict *work = source;
    const double factor = sizeFactor(source, size);
    if (shrink != 0 && factor < 0.8) {
        const int status = shrinkInto(source, &small.pict, factor);
        if (status != 1) return status;
        work = &small.pict;
    }
    TrialBest best;
    startBest(best, work);
    ClearCPictInfo(output);
    if (from > to) runSpanTrials(work, output, from, to, step, best);
    ClearCPictInfo(output);
    if (x != nullptr && y != nullptr && anchors != nullptr && angles != nullptr)
        copyOut(best, x, y, anchors, angles);
    if (best.spans[0] < work->width / 2 && best.spans[3] < work->height / 2) return -1;
    *strength = best.strength;
    return 1;
}

int searchBarrelStrengthUntilFilled(CPict *source, CPict *output, double *strength, int16_t shrink,
                                    int x[4], int y[4], double from, double to, double step,
                                    double xMargin, double yMargin, double size, VIPoint anchors[4],
                                    double angles[4]) {
    if (step == 0) return 0;
    if (source == nullptr || output == nullptr || strength == nullptr || x == nullptr ||
        y == nullptr || anchors == nullptr || angles == nullptr)
        return ENG_ERR_PARAM;
    eng::OwnedPict small;
    CPict *work = source;
    const double factor = sizeFactor(source, size);
    const bool shrunk = shrink != 0 && factor < 1;
    if (shrunk) {
        const int status = shrinkInto(source, &small.pict, factor);
        if (status != 1) return status;
        work = &small.pict;
    }
    const double W = work->width, H = work->height;
    const double down = std::fabs(step);
    double ended = from;
    bool filled = false;
    for (; ended > to; ended -= down) {
        if (barrelTrialSeam.observer != nullptr)
            barrelTrialSeam.observer(ended, barrelTrialSeam.context);
        const int applied = applyStrength(work, output, ended);
        if (applied != 1) return applied;
        const int found = searchCornersByBorderLines(output, x, y, anchors, angles, 1);
        ClearCPictInfo(output);
        if (found != 1) return found;
        if ((x[0] < xMargin * W || x[3] < xMargin * W) &&
            (y[0] < yMargin * H || y[1] < yMargin * H) &&
            (x[1] > (1 - xMargin) * W || x[2] > (1 - xMargin) * W) &&
            (y[2] > (1 - yMargin) * H || y[3] > (1 - yMargin) * H)) {
            filled = true;
            break;
        }
    }
    (void)filled;
    if (shrunk) {
        for (int k = 0; k < 4; ++k) {
            x[k] = static_cast<int>(x[k] / factor);
            y[k] = static_cast<int>(y[k] / factor);
            anchors[k].x = static_cast<int32_t>(anchors[k].x / factor);
            anchors[k].y = static_cast<int32_t>(anchors[k].y / factor);
        }
    }
    const double chosen = ended == from ? kNoStrength : ended;
    const int applied = applyStrength(source, output, chosen);
    if (applied != 1) return applied;
    *strength = chosen;
    return 1;
}

int searchBarrelStrengthUntilFilledDefault(CPict *source, CPict *output, double *strength,
                                           int16_t shrink, int x[4], int y[4], VIPoint anchors[4],
                                           double angles[4]) {
    return searchBarrelStrengthUntilFilled(source, output, strength, shrink, x, y, 0, -5, 1,
                                           1.0 / 6, 0.25, 640, anchors, angles);
}

/*
 * estimateBarrelStrength
 * Notes:
 *   1. |(to - from) / step| trials (truncated), e = from, from + step, ...; the first trial's
 *      anchors are the reference.
 *   2. A span wins when it exceeds its best by more than the model's displacement of its two
 *      reference anchors: 3e-5 e / M times an anchor's offset from the centre times its
 *      squared distance from it (x offsets for spans A and B, y offsets for C and D).
 */
int estimateBarrelStrength(CPict *image, double *strength, int16_t shrink, double from, double to,
                           double step) {
    if (strength == nullptr) return ENG_ERR_PARAM;
    *strength = 0;
    if (step == 0) return 0;
    if (image == nullptr) return ENG_ERR_PARAM;
    eng::OwnedPict small, trial;
    CPict *work = image;
    const double factor = sizeFactor(image, 640);
    if (shrink != 0 && factor < 0.8) {
        if (shrinkInto(image, &small.pict, factor) != 1) return -1;
        work = &small.pict;
    }
    const auto trials = static_cast<long>(std::fabs((to - from) / step));
    const double cx = work->width / 2.0, cy = work->height / 2.0;
    const double M = std::max(work->width, work->height);
    VIPoint reference[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    int32_t bestSpan[4] = {0, 0, 0, 0};
    double bestStrength[4] = {0, 0, 0, 0};
    // The model's displacement of an anchor along x (axis 0) or y (axis 1) at strength e.
    const auto shift = [&](const VIPoint &p, int axis, double e) {
        const double dx = p.x - cx, dy = p.y - cy;
        return 3e-5 * e / M * (axis == 0 ? dx : dy) * (dx * dx + dy * dy);
    };
    for (long i = 0; i < trials; ++i) {
        const double e = from + static_cast<double>(i) * step;
        if (barrelTrialSeam.observer != nullptr)
            barrelTrialSeam.observer(e, barrelTrialSeam.context);
        if (applyStrength(work, &trial.pict, e) != 1) {
            *strength = 0;
            return -1;
        }
        double angles[4] = {0, 0, 0, 0};
        VIPoint anchors[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
        const int found = findBorderLines(&trial.pict, angles, anchors, 1);
        ClearCPictInfo(&trial.pict);
        if (found == -111) {
            *strength = 0;
            return -1;
        }
        if (i == 0) std::copy(anchors, anchors + 4, reference);
        int32_t spans[4];
        spansOf(anchors, spans);
        const double predicted[4] = {
            std::fabs(shift(reference[kRightSide], 0, e) - shift(reference[kTopSide], 0, e)),
            std::fabs(shift(reference[kBottomSide], 0, e) - shift(reference[kLeftSide], 0, e)),
            std::fabs(shift(reference[kBottomSide], 1, e) - shift(reference[kRightSide], 1, e)),
            std::fabs(shift(reference[kLeftSide], 1, e) - shift(reference[kTopSide], 1, e))};
        for (int k = 0; k < 4; ++k) {
            if (spans[k] - bestSpan[k] > predicted[k]) {
                bestSpan[k] = spans[k];
                bestStrength[k] = e;
            }
        }
    }
    if (bestSpan[0] >= work->width / 2 || bestSpan[3] >= work->height / 2) {
        *strength = (bestStrength[0] + bestStrength[1] + bestStrength[2] + bestStrength[3]) / 4;
        return 1;
    }
    *strength = 0;
    return -1;
}

namespace {

// The card's rectangle (outer bounds of the corners) cut out of image and enlarged into
// output by output's width over the rectangle's width (mode 2); output is only replaced when
// the enlargement succeeds, and left as it is for a factor of 1 or less or a rectangle of no
// width.
int cutAndEnlarge(const CPict *image, CPict *cutInto, CPict *output, const int x[4],
                  const int y[4]) {
    int bounds[4];
    calcCorrectedRect(x, y, bounds, 1);
    VIRect cut = {bounds[0], bounds[1], bounds[2], bounds[3]};
    const int16_t status = MakeSubPictImageFromPict(image, &cut, cutInto);
    if (status != VI_OK) return status;
    if (cut.right == cut.left) return 1;
    const double factor = static_cast<double>(output->width) / (cut.right - cut.left);
    if (factor <= 1) return 1;
    eng::OwnedPict big;
    const int16_t expanded = MakeExpandImageFromPict(cutInto, &big.pict, 2, 144, factor);
    if (expanded != VI_OK) return expanded;
    takeOver(output, &big.pict);
    return 1;
}

}  // namespace

/*
 * autoCorrectByBorderLinesFull
 * Notes:
 *   1. With barrel 1 the strength search (0 to -5, size 640) gives the strength, anchors and
 *      angles, and the corners are refined from the anchors after the enlargement; otherwise
 *      the border-line corners are scaled.
 *   2. The enlargement is that of scaleImageToVirtualDpi on a grey copy and its block-adaptive
 *      1-bit image (mode 2: the colour copy is replaced, reduced to a palette); when no
 *      character resolution is measured the copy stays as it is.
 */
int autoCorrectByBorderLinesFull(CPict *source, CPict *output, int16_t enlarge, int16_t barrel) {
    if (source == nullptr || output == nullptr) return 0;
    if (source->depth != 8 && source->depth != 24) return 0;
    int x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    VIPoint anchors[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    double angles[4] = {0, 0, 0, 0};
    double strength = 0;
    if (barrel == 1) {
        eng::OwnedPict searched;
        const int found = searchBarrelStrength(source, &searched.pict, &strength, 1, x, y, 0, -5, 1,
                                               640, anchors, angles);
        if (found != 1) strength = 0;
    } else {
        const int found = searchTransformCoordinatesByEdgeHough(source, x, y);
        if (found != 1) return found;
    }
    eng::OwnedPict grey, bin, colour;
    int16_t status;
    if (source->depth == 24)
        status = Convert24BitColorImageTo8BitGrayscaleImage(source, &grey.pict);
    else if (source->palette != nullptr && source->palnum > 0)
        status = Convert8BitColorImageTo8BitGrayscaleImage(source, &grey.pict);
    else
        status = VICopyCPictToCPict(source, &grey.pict);
    if (status == VI_OK) status = MakeBinDataFromGrayscaleData(&grey.pict, &bin.pict, 0, 0);
    if (status == VI_OK) status = VICopyCPictToCPict(source, &colour.pict);
    if (status != VI_OK) return status;
    double factor = 1;
    const int32_t scaled =
        scaleImageToVirtualDpi(&bin.pict, &grey.pict, &colour.pict, VDPI_COLOR, 1, &factor);
    if (scaled < 0) return scaled;
    if (strength < 0 && strength != kNoStrength) {
        eng::OwnedPict corrected;
        const int applied = applyStrength(&colour.pict, &corrected.pict, strength);
        if (applied != 1) return applied;
        takeOver(&colour.pict, &corrected.pict);
    }
    const double ratio = static_cast<double>(colour.pict.width) / source->width;
    if (barrel == 1) {
        for (VIPoint &p : anchors) {
            p.x = static_cast<int32_t>(p.x * ratio);
            p.y = static_cast<int32_t>(p.y * ratio);
        }
        const int rect[4] = {std::min(anchors[kTopSide].x, anchors[kLeftSide].x),
                             std::min(anchors[kTopSide].y, anchors[kLeftSide].y),
                             std::max(anchors[kRightSide].x, anchors[kBottomSide].x),
                             std::max(anchors[kRightSide].y, anchors[kBottomSide].y)};
        refineCornersFromBorderLines(angles, rect, x, y, anchors, colour.pict.width,
                                     colour.pict.height);
    } else {
        for (int k = 0; k < 4; ++k) {
            x[k] = static_cast<int>(x[k] * ratio);
            y[k] = static_cast<int>(y[k] * ratio);
        }
    }
    ClearCPictInfo(output);
    if (perspectiveDistortionCorrection(&colour.pict, output, x, y) != 1) return 0;
    if (enlarge == 1) {
        eng::OwnedPict cut;
        const int done = cutAndEnlarge(output, &cut.pict, output, x, y);
        if (done != 1) return done;
    }
    return 1;
}

int drawPointMarker(CPict *image, int32_t x, int32_t y, uint8_t b0, uint8_t b1, uint8_t b2) {
    if (image == nullptr || image->data == nullptr) return 0;
    eng::OwnedPict grey, colour;
    int16_t status;
    switch (image->depth) {
        case 1:
            status = MakeGrayScaleDataFromBinData(image, &grey.pict);
            if (status == VI_OK) status = Convert8BitImageTo24BitImage(&grey.pict, &colour.pict);
            break;
        case 4:
            status = Convert4BitColorImageTo8BitGrayscaleImage(image, &grey.pict);
            if (status == VI_OK) status = Convert8BitImageTo24BitImage(&grey.pict, &colour.pict);
            break;
        case 8:
            status = Convert8BitImageTo24BitImage(image, &colour.pict);
            break;
        case 24:
            status = VICopyCPictToCPict(image, &colour.pict);
            break;
        default:
            return 0;
    }
    if (status != VI_OK) return status;
    CPict &c = colour.pict;
    const int32_t half = std::max(c.width, c.height) / 100;
    const int32_t left = std::max(0, x - half), right = std::min(c.width - 1, x + half);
    const int32_t top = std::max(0, y - half), bottom = std::min(c.height - 1, y + half);
    for (int32_t row = top; row <= bottom; ++row) {
        unsigned char *p = c.data + static_cast<size_t>(row) * c.cje;
        for (int32_t col = left; col <= right; ++col) {
            p[col * 3] = b0;
            p[col * 3 + 1] = b1;
            p[col * 3 + 2] = b2;
        }
    }
    takeOver(image, &c);
    return 1;
}

}  // namespace eng

/*
 * AutoDistortionCorrectionByEdgeHough
 * Notes:
 *   1. An output without pixels first becomes a copy of the source; the output's image is
 *      straightened with the corners of the source's border lines into a new image that then
 *      replaces the output.
 *   2. With enlarge 1 the card's rectangle is cut out of the straightened image into the
 *      source and enlarged to the image's width into the output (a factor of 1 or less, or a
 *      rectangle of no width, leaves it as straightened).
 */
int AutoDistortionCorrectionByEdgeHough(CPict *source, CPict *output, short enlarge) {
    if (source == nullptr || output == nullptr) return 0;
    if (source->depth != 8 && source->depth != 24) return 0;
    if (output->data == nullptr) {
        const int16_t copied = VICopyCPictToCPict(source, output);
        if (copied != VI_OK) return copied;
    }
    int x[4], y[4];
    const int found = searchTransformCoordinatesByEdgeHough(source, x, y);
    if (found != 1) return found;
    eng::OwnedPict made;
    const int warped = perspectiveDistortionCorrection(output, &made.pict, x, y);
    if (warped != 1) return warped;
    if (enlarge == 1) {
        const int done = eng::cutAndEnlarge(&made.pict, source, &made.pict, x, y);
        if (done != 1) return done;
    }
    eng::takeOver(output, &made.pict);
    return 1;
}

/*
 * AutoDistortionCorrectionByEdgeHough_withPreprocessing
 * Notes:
 *   1. The barrel strength is searched from 0 to -8 on the image shrunk to 640 pixels; when
 *      the search answers 1 the source is replaced by its correction, else it stays as it was.
 *   2. The source is then straightened into the output and, with enlarge 1, the card's
 *      rectangle enlarged to the output's width.
 */
int AutoDistortionCorrectionByEdgeHough_withPreprocessing(CPict *source, CPict *output,
                                                          short enlarge) {
    if (source == nullptr || output == nullptr) return 0;
    int x[4], y[4];
    VIPoint anchors[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    double angles[4] = {0, 0, 0, 0};
    double strength = 0;
    if (eng::searchBarrelStrength(source, output, &strength, 1, x, y, 0, -8, 1, 640, anchors,
                                  angles) == 1) {
        if (VICopyCPictToCPict(output, source) != VI_OK) return 0;
    }
    if (searchTransformCoordinatesByEdgeHough(source, x, y) != 1) return 0;
    if (perspectiveDistortionCorrection(source, output, x, y) != 1) return 0;
    if (enlarge == 1) {
        eng::OwnedPict cut;
        if (eng::cutAndEnlarge(output, &cut.pict, output, x, y) != 1) return 0;
    }
    return 1;
}

int AutoBarrelDistortionCorrectionFull(CPict *source, CPict *output, double *strength, short shrink,
                                       double from, double to, double step) {
    int x[4], y[4];
    VIPoint anchors[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    double angles[4] = {0, 0, 0, 0};
    return eng::searchBarrelStrength(source, output, strength, shrink, x, y, from, to, step, 640,
                                     anchors, angles);
}
