/*
 * card_boxes.cpp: the cards on a platen scan. The scan is reduced to 100 dpi, binarised,
 * cleared of the background that reaches its corners, inverted so that the cards are black,
 * cleaned of specks and thickened; the cards are then tracked region by region and reported
 * in the scan's pixels. A scan without two grey levels at least 48 apart (a blank platen and
 * its noise) is binarised at the fixed level, not at the noise's Otsu split; the grey copy
 * of a 1-bit scan at 128, or at its Otsu level where the build's form says so.
 *
 *   extractNameCardBoxesByTrackingAndDivision, extractNameCardBoxesByTracking (exported);
 *   eng::dilateBinRowsInto, eng::cardBoxThreshold
 */
#include <algorithm>
#include <cstring>

#include "card_search.h"
#include "engine_common.h"
#include "enomen_lines.h"
#include "ruled_line_build_form.h"
#include "vktalloc9.h"

namespace eng {

namespace {

constexpr int16_t kWorkDpi = 100;
constexpr int16_t kAssumedDpi = 300;
constexpr int16_t kBinThreshold = 128;  // a 1-bit work copy
constexpr int16_t kFallbackThreshold = 200;
// The least distance between the mean levels of the two classes a threshold splits: a blank
// platen's noise splits into two classes a few levels apart, and a threshold between them
// would turn the noise into cards.
constexpr double kLeastClassSpread = 48;
constexpr int16_t kCardThreshold = 220;
constexpr int32_t kSpeckSize = 4096;
constexpr int kThickenPasses = 3;
constexpr int kInward = 3;

// The grey image of the work copy: -502 another depth, -503 the conversion failed.
int greyOfWorkCopy(const CPict *work, CPict *grey) {
    int16_t r;
    switch (work->depth) {
        case 1:
            r = MakeGrayScaleDataFromBinData(work, grey);
            break;
        case 8:
            r = work->palette != nullptr && work->palnum > 0
                    ? Convert8BitColorImageTo8BitGrayscaleImage(work, grey)
                    : VICopyCPictToCPict(work, grey);
            break;
        case 24:
            r = Convert24BitColorImageTo8BitGrayscaleImage(work, grey);
            break;
        default:
            return -502;
    }
    return r == VI_OK ? 1 : -503;
}

// Three passes of the 3 x 3 dilation, each reading the rows as they were before it. Without
// memory for the copy the card areas stay as they are.
void thickenCardAreas(CPict *bin) {
    static const unsigned char kOnes[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const size_t bytes = static_cast<size_t>(bin->cje) * bin->height;
    auto *copy = static_cast<unsigned char *>(MALLOC(bytes + 4));
    if (copy == nullptr) return;
    for (int pass = 0; pass < kThickenPasses; ++pass) {
        std::memcpy(copy, bin->data, bytes);
        dilateBinRowsInto(copy, bin->data, bin->cje, bin->height, kOnes, 3, 3);
    }
    FREE(copy, 0);
}

}  // namespace

int16_t cardBoxThreshold(const CPict *grey, int16_t workDepth) {
    if (workDepth == 1 && !ruledLineBuildForm().autoThresholdForBinScans) return kBinThreshold;
    int16_t threshold = kBinThreshold;
    double darkMean = 0, brightMean = 0;
    if (calcOtsuStatsOfGray(&threshold, grey, nullptr, &darkMean, &brightMean, nullptr, nullptr) !=
            1 ||
        brightMean - darkMean < kLeastClassSpread)
        threshold = kFallbackThreshold;
    return threshold;
}

namespace {

int extractCardBoxes(CPict *source, CARD_POSITION *positions, short division) {
    eng::OwnedPict work;
    double factor;
    int16_t r;
    if (source->xres <= 4) {
        source->xres = kAssumedDpi;
        factor = static_cast<double>(kWorkDpi) / kAssumedDpi;
        r = MakeShrinkImageFromPict(source, work.get(), 0, factor);
    } else if (source->xres <= kWorkDpi) {
        factor = 1;
        r = VICopyCPictToCPict(source, work.get());
    } else {
        factor = static_cast<double>(kWorkDpi) / source->xres;
        r = MakeShrinkImageFromPict(source, work.get(), 0, factor);
    }
    if (r != VI_OK) return -501;

    eng::OwnedPict grey;
    const int g = greyOfWorkCopy(work.get(), grey.get());
    if (g != 1) return g;
    const int16_t threshold = cardBoxThreshold(grey.get(), work->depth);
    {
        eng::OwnedPict bin, back;
        if (VIMakeBinDataByThreshold(grey.get(), bin.get(), threshold, 0) != VI_OK) return -504;
        if (MakeGrayScaleDataFromBinData(bin.get(), back.get()) != VI_OK) return -505;
        std::swap(grey.pict, back.pict);
    }
    clearBorderAndFill(grey.get());

    eng::OwnedPict cards;
    if (VIMakeBinDataByThreshold(grey.get(), cards.get(), kCardThreshold, 0) != VI_OK) return -508;
    if (ReverseImageBW(cards.get()) != VI_OK) return -509;
    if (VINoiseReduction(cards.get(), nullptr, kSpeckSize) != VI_OK) return -510;
    thickenCardAreas(cards.get());

    CardRegionTable table;
    if (trackCardRegions(cards.get(), &table, division) != 1) return VI_ERR_MEMORY;
    if (table.count <= 0) return 0;

    const int n = std::min(table.count, CARD_POSITION_MAX);
    const double scale = 1 / factor;
    const int dx[4] = {kInward, -kInward, -kInward, kInward};
    const int dy[4] = {kInward, kInward, -kInward, -kInward};
    positions->count = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) {
            positions->x[k][i] = static_cast<int32_t>((table.cornerX[i][k] + dx[k]) * scale);
            positions->y[k][i] = static_cast<int32_t>((table.cornerY[i][k] + dy[k]) * scale);
            positions->angle[k][i] = table.edgeAngles[i][k];
        }
    }
    return 1;
}

}  // namespace

int dilateBinRowsInto(const unsigned char *sourceRows, unsigned char *targetRows, int bytesPerRow,
                      int rows, const unsigned char *kernel, short kernelWidth,
                      short kernelHeight) {
    auto *gathered = static_cast<unsigned char *>(
        MALLOC(static_cast<unsigned long>(kernelWidth) * kernelHeight));
    if (gathered == nullptr) return -1;
    const int hx = kernelWidth / 2, hy = kernelHeight / 2;
    const int pixelsPerRow = bytesPerRow * 8;
    const auto pixel = [&](int x, int y) -> unsigned char {
        if (x < 0 || y < 0 || x >= pixelsPerRow || y >= rows) return 0;
        return (sourceRows[static_cast<size_t>(y) * bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
    };
    for (int y = 0; y < rows; ++y) {
        const unsigned char *row = sourceRows + static_cast<size_t>(y) * bytesPerRow;
        unsigned char *out = targetRows + static_cast<size_t>(y) * bytesPerRow;
        for (int b = 0; b < bytesPerRow; ++b) {
            const unsigned char s = row[b];
            if (s == 0xFF) {
                out[b] = 0xFF;
                continue;
            }
            bool any = s != 0;
            for (int yy = std::max(0, y - hy); !any && yy <= std::min(rows - 1, y + hy); ++yy) {
                const unsigned char *r = sourceRows + static_cast<size_t>(yy) * bytesPerRow;
                for (int bb = std::max(0, b - hx); bb <= std::min(bytesPerRow - 1, b + hx); ++bb) {
                    if (r[bb] != 0) {
                        any = true;
                        break;
                    }
                }
            }
            if (!any) continue;
            unsigned char set = s;
            for (int bit = 0; bit < 8; ++bit) {
                const unsigned char mask = static_cast<unsigned char>(0x80 >> bit);
                if (s & mask) continue;
                const int x = b * 8 + bit;
                int sum = 0;
                for (int dy = -hy; dy <= hy; ++dy) {
                    for (int dx = -hx; dx <= hx; ++dx) {
                        const int k = (dy + hy) * kernelWidth + (dx + hx);
                        gathered[k] = pixel(x + dx, y + dy);
                        sum += gathered[k] * kernel[k];
                    }
                }
                if (sum > 0) set |= mask;
            }
            out[b] |= set;
        }
    }
    FREE(gathered, 0);
    return 1;
}

}  // namespace eng

int extractNameCardBoxesByTrackingAndDivision(CPict *source, CARD_POSITION *positions,
                                              short division) {
    return eng::extractCardBoxes(source, positions, division);
}

int extractNameCardBoxesByTracking(CPict *source, CARD_POSITION *positions) {
    return eng::extractCardBoxes(source, positions, 0);
}
