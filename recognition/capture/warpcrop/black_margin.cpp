/*
 * black_margin.cpp: the export that cuts a scanned card out of the dark band round it.
 *
 *   eliminateBlackMargin
 *   cap::classifyMarginLines, cap::scanMarginRows, cap::scanMarginColumns (margin_scans.h)
 */
#include <algorithm>
#include <vector>

#include "vkt_owned_pict.h"
#include "engine_common.h"
#include "margin_scans.h"
#include "warpcrop_smart.h"

namespace cap {

namespace {

constexpr int kConfirmingRun = 16;  // a light run longer than this confirms the candidate

LineClass classOf(int64_t dark, int64_t length) {
    const double f = static_cast<double>(dark) / static_cast<double>(length);
    if (f < 0.2) return LineClass::Light;
    if (f < 0.5) return LineClass::Mixed;
    return LineClass::Dark;
}

}  // namespace

void classifyMarginLines(const CPict *grey, int threshold, std::vector<LineClass> &rows,
                         std::vector<LineClass> &columns) {
    const int32_t width = grey->width, height = grey->height;
    std::vector<int64_t> rowDark(static_cast<size_t>(height), 0);
    std::vector<int64_t> columnDark(static_cast<size_t>(width), 0);
    for (int32_t i = 0; i < height; ++i) {
        const unsigned char *row = grey->data + static_cast<size_t>(i) * grey->cje;
        int64_t count = 0;
        for (int32_t j = 0; j < width; ++j) {
            const bool dark = row[j] < threshold;
            if (j < width - 1) count += dark;
            if (i < height - 1) columnDark[static_cast<size_t>(j)] += dark;
        }
        rowDark[static_cast<size_t>(i)] = count;
    }
    rows.resize(static_cast<size_t>(height));
    columns.resize(static_cast<size_t>(width));
    for (int32_t i = 0; i < height; ++i) rows[static_cast<size_t>(i)] = classOf(rowDark[i], width);
    for (int32_t j = 0; j < width; ++j) {
        columns[static_cast<size_t>(j)] = classOf(columnDark[j], height);
    }
}

/*
 * scanMarginRows
 * Notes:
 *   1. A light line starts or lengthens the light run (its first line is the candidate); a run
 *      of 17 decides. A mixed line counts, and ends the scan at once when a candidate has moved
 *      off the edge; a dark line restarts the run only while no mixed line has been seen.
 *   2. Deciding keeps the candidate unless the mixed lines exceed half its distance from the
 *      edge, in which case the edge itself is the side.
 */
int32_t scanMarginRows(const std::vector<LineClass> &lines, int32_t edge, int32_t step,
                       int32_t count) {
    int32_t candidate = edge, run = 0, mixed = 0;
    const auto decide = [&] {
        const int32_t distance = step > 0 ? candidate - edge : edge - candidate;
        return mixed > distance * 0.5 ? edge : candidate;
    };
    for (int32_t n = 0, line = edge; n < count; ++n, line += step) {
        switch (lines[static_cast<size_t>(line)]) {
            case LineClass::Light:
                if (++run == 1) {
                    candidate = line;
                } else if (run > kConfirmingRun) {
                    return decide();
                }
                break;
            case LineClass::Mixed:
                ++mixed;
                if (candidate != edge) return candidate;
                if (run > kConfirmingRun) return decide();
                break;
            case LineClass::Dark:
                if (mixed == 0) {
                    run = 0;
                } else if (run > kConfirmingRun) {
                    return decide();
                }
                break;
        }
    }
    return candidate;
}

/*
 * scanMarginColumns
 * Notes:
 *   1. As scanMarginRows, except that a mixed column never ends the scan by itself and a dark
 *      column always restarts the light run.
 */
int32_t scanMarginColumns(const std::vector<LineClass> &lines, int32_t edge, int32_t step,
                          int32_t count) {
    int32_t candidate = edge, run = 0, mixed = 0;
    const auto decide = [&] {
        const int32_t distance = step > 0 ? candidate - edge : edge - candidate;
        return mixed > distance * 0.5 ? edge : candidate;
    };
    for (int32_t n = 0, line = edge; n < count; ++n, line += step) {
        switch (lines[static_cast<size_t>(line)]) {
            case LineClass::Light:
                if (++run == 1) {
                    candidate = line;
                } else if (run > kConfirmingRun) {
                    return decide();
                }
                break;
            case LineClass::Mixed:
                ++mixed;
                if (run > kConfirmingRun) return decide();
                break;
            case LineClass::Dark:
                run = 0;
                break;
        }
    }
    return candidate;
}

}  // namespace cap

namespace {

bool hasPalette(const CPict *p) {
    return p->palnum > 0 && p->palette != nullptr;
}

// The grey form of the contrast-stretched copy.
int greyOf(const CPict *stretched, CPict *grey) {
    switch (stretched->depth) {
        case 24:
            return Convert24BitColorImageTo8BitGrayscaleImage(stretched, grey);
        case 8:
            if (hasPalette(stretched))
                return Convert8BitColorImageTo8BitGrayscaleImage(stretched, grey);
            return VICopyCPictToCPict(stretched, grey);
        case 1:
            return MakeGrayScaleDataFromBinData(stretched, grey);
        default:
            return WC_BAD_PARAMETER;
    }
}

}  // namespace

/*
 * eliminateBlackMargin
 * Notes:
 *   1. Depths from 8 are stretched onto 0..255 (VILinnerContrastEmphasis, width 1); 1-bit and
 *      4-bit images are copied. The stretched copy becomes 8-bit grey; a 4-bit image stops
 *      here with -132.
 *   2. Dark means below a quarter of the grey image's Otsu level (at least 10). Rows are
 *      classed by the dark share of their first width - 1 pixels over the width, columns of
 *      their first height - 1 pixels over the height: light under 0.2, mixed under 0.5.
 *   3. The top, left and right scans cover a tenth of the height or width, the bottom scan a
 *      quarter of the height (cap::scanMarginRows, cap::scanMarginColumns).
 *   4. The rectangle is cut from src as passed, not from the stretched copy.
 */
int eliminateBlackMargin(const CPict *src, CPict *dst) {
    if (src == nullptr || dst == nullptr || dst == src) return WC_BAD_PARAMETER;
    int status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (src->data == nullptr || src->width < 1 || src->height < 1) return WC_BAD_PARAMETER;

    vkt::OwnedPict grey;
    {
        vkt::OwnedPict stretched;
        status = src->depth >= 8 ? VILinnerContrastEmphasis(src, &stretched.pict, 1.0)
                                 : VICopyCPictToCPict(src, &stretched.pict);
        if (status < 0) return status;
        status = greyOf(&stretched.pict, &grey.pict);
        if (status < 0) return status;
    }
    int16_t level = 128;
    status = calcOtsuThresholdOfGray(&level, &grey.pict, nullptr, nullptr);
    if (status != VI_OK) return status;
    const int threshold = std::max(static_cast<int>(level * 0.25), 10);

    std::vector<cap::LineClass> rows, columns;
    classifyMarginLines(&grey.pict, threshold, rows, columns);
    const int32_t width = src->width, height = src->height;
    const auto tenthRows = static_cast<int32_t>(height * 0.1);
    const auto tenthColumns = static_cast<int32_t>(width * 0.1);
    const int32_t quarterRows = height / 4;
    VIRect rect{0, 0, width - 1, height - 1};
    if (tenthRows >= 1) rect.top = cap::scanMarginRows(rows, 0, 1, tenthRows);
    if (quarterRows >= 1) rect.bottom = cap::scanMarginRows(rows, height - 1, -1, quarterRows);
    if (tenthColumns >= 1) {
        rect.left = cap::scanMarginColumns(columns, 0, 1, tenthColumns);
        rect.right = cap::scanMarginColumns(columns, width - 1, -1, tenthColumns);
    }
    ClearCPictInfo(&grey.pict);
    return MakeSubPictImageFromPict(src, &rect, dst);
}
