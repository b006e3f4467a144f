/*
 * color_runs.cpp: the colour histogram, representative colours and binarisation of one
 * component given as its runs, and its erasure from a 1-bit image.
 */
#include "color_runs.h"

#include <algorithm>
#include <cstring>

#include "vktalloc9.h"
#include "base/bits_stage.h"

namespace eng {

namespace {

// Extracts and binarises the colours of one component from its horizontal runs, so that
// neighbouring pixels inside its box but outside the runs largely stay out of the result. The two
// extractors set up the shared colorContext for the component's box, attach histogram planes, fill
// them from the runs, and then turn peaks or cluster centres into a colour list. That list then
// drives binarizeRunsByRepreColors, which draws the chosen colours, while clearRunsInBinImage
// removes a component's bits. Because the context is shared, one extraction must finish before
// another begins.
bool inCube(const YiqTriple &b) {
    return b.y >= 0 && b.y < kColorCubeAxis && b.i >= 0 && b.i < kColorCubeAxis && b.q >= 0 &&
           b.q < kColorCubeAxis;
}

/* Calls visit(row, x1, x2, y) for every run clipped to width x height. */
template <class Visit>
void forClippedRuns(const RunListComp *comp, int32_t width, int32_t height, Visit visit) {
    // Run ends are inclusive. With width 100 a run from -3 to 120 is visited as 0 to 99, while one
    // from 105 to 120 ends up with x1 above x2 and is skipped. Visitors rely on this and do no
    // bounds checks of their own.
    for (const ColorRunCell *cell = comp->runs; cell != nullptr; cell = cell->next) {
        const ColorRun *run = cell->run;
        if (run == nullptr || run->y < 0 || run->y >= height) continue;
        const int32_t x1 = std::max(run->x1, 0), x2 = std::min(run->x2, width - 1);
        if (x1 <= x2) visit(x1, x2, run->y);
    }
}

// Passes over the runs twice: the bin limits depend on the range of colours present, so coarse RGB
// cells are counted first to find that range, and the second pass sorts each pixel into the YIQ
// cube.
int histogramOfRgbRuns(const CPict *image, const RunListComp *comp, BinMatrix *const *planes,
                       ColorClusterContext &context) {
    auto *cells = static_cast<int32_t *>(CALLOC(kRgbCells, sizeof(int32_t)));
    if (cells == nullptr) return ENG_ERR_MEMORY;
    const auto pixel = [image](int32_t x, int32_t y) {
        return image->data + static_cast<size_t>(y) * image->cje + 3 * static_cast<size_t>(x);
    };
    forClippedRuns(comp, image->width, image->height, [&](int32_t x1, int32_t x2, int32_t y) {
        for (int32_t x = x1; x <= x2; ++x) ++cells[rgbCellOf(pixel(x, y))];
    });
    setRgbRangeFromCells(cells, context);
    // Only the range derived from the cells is needed from here on, so the table is released
    // before the second pass.
    FREE(cells, 0);
    const YiqTriple lo = context.yiqMin, w = context.binWidth;
    forClippedRuns(comp, image->width, image->height, [&](int32_t x1, int32_t x2, int32_t y) {
        for (int32_t x = x1; x <= x2; ++x) {
            const unsigned char *p = pixel(x, y);
            const YiqTriple c = rgbToYiq(p[0], p[1], p[2]);
            const YiqTriple b = {binOfValue(c.y, lo.y, w.y), binOfValue(c.i, lo.i, w.i),
                                 binOfValue(c.q, lo.q, w.q)};
            // A bin outside the axis has no cell in the planes, so such a pixel is left out of the
            // histogram.
            if (inCube(b)) addToColorCube(planes, b, 1);
        }
    });
    return ENG_OK;
}

/* The context set up for the component's rectangle, its palette bins, and the planes. */
int setUpForComponent(const CPict *image, const RunListComp *comp, Planes &planes) {
    const int32_t rect[4] = {comp->left, comp->top, comp->right, comp->bottom};
    ColorClusterContext &context = colorContext;
    const int status = setupColorClusterContext(image, rect, context);
    if (status != ENG_OK) return status;
    computePaletteYiqBins(image, context);
    if (!planes.allocate()) return ENG_ERR_MEMORY;
    context.cube = planes.planes;
    return ENG_OK;
}

}  // namespace

// Needs a context already set up for this image, with its palette bins computed and its cube
// attached. The weight applies to 8-bit images only; the 24-bit and 4-bit paths add 1 per counted
// pixel.
int buildRunColorCubeHistogram(const CPict *image, const RunListComp *comp, int16_t weight) {
    ColorClusterContext &context = colorContext;
    if (image == nullptr || image->data == nullptr || comp == nullptr || context.cube == nullptr)
        return ENG_ERR_PARAM;
    BinMatrix *const *planes = context.cube;
    context.axis = kColorCubeAxis;
    // Old counts are wiped first, since the adds below only accumulate.
    clearColorCube(planes);
    std::memset(context.channelHistograms, 0, sizeof(context.channelHistograms));
    const int entries = std::clamp<int>(context.paletteCount, 0, 256);
    switch (image->depth) {
        case 8: {
            bool counted[256] = {};
            // A pixel is counted only if its bins equal those of the pixel visited before it, so a
            // colour standing alone between others adds nothing. Indices 4 4 7 7 7, with different
            // non-zero bins, add one weight for 4 and two for 7. The previous bins carry over from
            // run to run.
            YiqTriple previous = {0, 0, 0};
            forClippedRuns(
                comp, image->width, image->height, [&](int32_t x1, int32_t x2, int32_t y) {
                    const unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
                    for (int32_t x = x1; x <= x2; ++x) {
                        const int index = row[x];
                        if (index >= entries) {
                            previous = {-1, -1, -1};  // no bins: the next pixel cannot match
                            continue;
                        }
                        const YiqTriple b = context.paletteBins[index];
                        if (b.y == previous.y && b.i == previous.i && b.q == previous.q &&
                            inCube(b)) {
                            addToColorCube(planes, b, weight);
                            counted[index] = true;
                        }
                        previous = b;
                    }
                });
            int16_t distinct = 0;
            for (int k = 0; k < 256; ++k)
                if (counted[k]) distinctColors[distinct++] = static_cast<int16_t>(k);
            context.distinctCount = distinct;
            return ENG_OK;
        }
        case 24:
            context.distinctCount = 0;
            return histogramOfRgbRuns(image, comp, planes, context);
        case 4:
            context.distinctCount = 0;
            forClippedRuns(
                comp, image->width, image->height, [&](int32_t x1, int32_t x2, int32_t y) {
                    const unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
                    // Counts whole bytes, two pixels each: a run from 3 to 6 starts at 2 and takes
                    // in pixels 2 to 7.
                    for (int32_t x = x1 & ~1; x <= x2; x += 2) {
                        const unsigned char byte = row[x >> 1];
                        for (const int index : {byte >> 4, byte & 0x0f}) {
                            if (index < entries && inCube(context.paletteBins[index]))
                                addToColorCube(planes, context.paletteBins[index], 1);
                        }
                    }
                });
            return ENG_OK;
        // Other depths succeed with the cube left empty.
        default:
            return ENG_OK;
    }
}

// Finds as many colours as the histogram has strong peaks, then merges close ones. A null
// component is a success that leaves list and count unset, so callers must initialise both.
int repreColorsOfRunsAuto(const CPict *image, const RunListComp *comp, int16_t *count,
                          const RepreAutoParams *params, repre_info **list) {
    if (comp == nullptr) return ENG_OK;
    if (image == nullptr || count == nullptr || list == nullptr) return ENG_ERR_PARAM;
    Planes planes;
    int status = setUpForComponent(image, comp, planes);
    if (status != ENG_OK) return status;
    // This is the area of the bounding box, not the number of run pixels, so the peak limit below
    // grows with the box even for a thin component. The factors are widened before multiplying to
    // keep the product from overflowing an integer.
    const double area = static_cast<double>(comp->right - comp->left + 1) *
                        static_cast<double>(comp->bottom - comp->top + 1);
    const int16_t weight = params != nullptr ? params->peakScale : kDefaultPeakScale;
    status = buildRunColorCubeHistogram(image, comp, weight);
    if (status != ENG_OK) return status;
    const double fraction = params != nullptr ? params->peakFraction : kDefaultPeakFraction;
    const double factor = params != nullptr ? params->mergeFactor : kDefaultMergeFactor;
    repre_info *made = nullptr;
    if (findColorCubePeaks(planes.planes, &made, fraction * area) != ENG_OK) return ENG_ERR_MEMORY;
    status = mergeRepreColors(&made, image->depth, factor);
    if (status != ENG_OK) {
        free_repre_list(&made);
        return status;
    }
    int16_t colours = 0;
    // Counted after merging, because merging can shorten the list.
    for (const repre_color *n = made->next; n != made; n = n->next) ++colours;
    *list = made;
    *count = colours;
    return ENG_OK;
}

// Clusters the histogram into k colours, where the automatic variant decides the number itself. As
// there, a null component succeeds without setting list.
int repreColorsOfRuns(const CPict *image, const RunListComp *comp, int16_t k, repre_info **list) {
    if (comp == nullptr) return ENG_OK;
    if (image == nullptr || list == nullptr || k < 2) return ENG_ERR_PARAM;
    auto *centres =
        static_cast<ColorCenter *>(CALLOC(static_cast<unsigned long>(k), sizeof(ColorCenter)));
    if (centres == nullptr) return ENG_ERR_MEMORY;
    // Stands as the result when the palette has fewer than k entries: the work is skipped, yet the
    // centres are still freed at the end.
    int status = ENG_ERR_PARAM;
    if (image->palnum >= k) {
        Planes planes;
        status = setUpForComponent(image, comp, planes);
        if (status == ENG_OK) status = buildRunColorCubeHistogram(image, comp, 1);
        if (status == ENG_OK) {
            int32_t cost = 0;
            status = clusterColorCubeRandomStarts(k, colorContext.distinctCount, centres, &cost,
                                                  colorContext);
        }
    }
    if (status == ENG_OK) status = makeRepreListFromCenters(k, colorContext, centres, list);
    FREE(centres, 0);
    return status;
}

int binarizeRunsByRepreColors(const CPict *image, const RunListComp *comp, CPict *bin,
                              RepreBinSelector *sel, repre_info **list) {
    if (image == nullptr || comp == nullptr || bin == nullptr || sel == nullptr)
        return ENG_ERR_PARAM;
    bool black[256];
    // Resolves the selector and list once into a yes or no per palette index, so the pixel loop
    // needs just a lookup.
    decodeRepreSelector(sel, list, black);
    // With an output already present its black pixels are kept and new ones added, so several
    // components can be drawn into one image. Otherwise bin is cleared and created anew at the
    // source's size.
    if (sel->outputPresent != 0) {
        if (bin->data == nullptr) return 0;
        if (bin->depth != 1) return ENG_ERR_PARAM;
    } else {
        ClearCPictInfo(bin);
        const int made = createBinImageLike(image, bin);
        if (made != ENG_OK) return made;
    }
    if (image->depth != 8 || image->data == nullptr) return ENG_OK;
    // The bound is the row's bytes times 8, so a bit set below stays within its row even when bin
    // is narrower than the source.
    const int32_t width = std::min(image->width, bin->cje * 8);
    const int32_t height = std::min(image->height, bin->height);
    forClippedRuns(comp, width, height, [&](int32_t x1, int32_t x2, int32_t y) {
        const unsigned char *src = image->data + static_cast<size_t>(y) * image->cje;
        unsigned char *dst = bin->data + static_cast<size_t>(y) * bin->cje;
        for (int32_t x = x1; x <= x2; ++x)
            if (black[src[x]]) dst[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
    });
    return ENG_OK;
}

// Clears only the component's own bits, so other components that share its box or even its bytes
// survive. The depth is not checked; bin must be a 1-bit image.
int clearRunsInBinImage(CPict *bin, const RunListComp *comp) {
    if (bin == nullptr || bin->data == nullptr) return 0;
    if (comp == nullptr) return ENG_OK;
    forClippedRuns(comp, std::min(bin->width, bin->cje * 8), bin->height,
                   [&](int32_t x1, int32_t x2, int32_t y) {
                       unsigned char *row = bin->data + static_cast<size_t>(y) * bin->cje;
                       // The leftmost pixel is the high bit: x 10 lies in byte 1 under mask 0x20,
                       // and the inverted mask keeps the other seven bits.
                       for (int32_t x = x1; x <= x2; ++x)
                           row[x >> 3] &= static_cast<unsigned char>(~(0x80u >> (x & 7)));
                   });
    return ENG_OK;
}

}  // namespace eng
