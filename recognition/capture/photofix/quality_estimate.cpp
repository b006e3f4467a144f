// The image quality estimate: spectrum, outline-turn and edge-softness measures and the
// proposal of the enhancement settings.
#include "quality_estimate.h"

#include <algorithm>
#include <cmath>

#include "engine_common.h"
#include "photofix.h"
#include "spectrum_fft.h"
#include "stage_images.h"
#include "text_measures.h"

namespace cap {

namespace {

constexpr int32_t kWholeSide = 512;
constexpr int32_t kSmallSide = 256;
constexpr int kRings = 16;
constexpr int kSectors = 16;

// The grey image of a photo: 8-bit palette and 24-bit converted, 8-bit grey copied.
int16_t greyOf(const CPict *image, CPict *grey) {
    if (image->depth == 24) return Convert24BitColorImageTo8BitGrayscaleImage(image, grey);
    if (image->depth != 8) return PF_BAD_PARAMETER;
    // Palette bytes are indices, not levels, so they have to go through the palette's colours;
    // with no palette or an entry count of 0 the bytes already serve as grey levels.
    if (image->palette != nullptr && image->palnum > 0)
        return Convert8BitColorImageTo8BitGrayscaleImage(image, grey);
    return copyStageImage(image, grey);
}

int meanGreyOf(const CPict *grey) {
    uint64_t sum = 0;
    for (int32_t y = 0; y < grey->height; ++y) {
        const unsigned char *row = grey->data + static_cast<size_t>(y) * grey->cje;
        for (int32_t x = 0; x < grey->width; ++x) sum += row[x];
    }
    return static_cast<int>(sum / (static_cast<uint64_t>(grey->width) * grey->height));
}

// The contour turn index of the window of G, binarised at its Otsu level; 0 on any failure.
double turnIndexOfWindow(const CPict *grey, const VIRect &window) {
    VIRect rect = window;
    WorkImage cut, bin;
    if (MakeSubPictImageFromPict(grey, &rect, &cut.pict) != PF_OK) return 0;
    int16_t threshold = 0;
    if (calcOtsuThresholdOfGray(&threshold, &cut.pict, nullptr, nullptr) != PF_OK) return 0;
    if (VIMakeBinDataByThreshold(&cut.pict, &bin.pict, threshold, 0) != PF_OK) return 0;
    ContourTurnCounts counts;
    if (countContourTurns(&bin.pict, &counts) != 1) return 0;
    return contourTurnIndex(counts);
}

// Cells are placed around column 255 and row 255. Cell (271, 255) lies 16 to the right: ring 15 -
// 1 = 14, angle 90 degrees, sector 16 cut to 15, stored as 14 x 16 + 15 = 239.
struct RingSectorTable {
    uint8_t cells[256][512];
    RingSectorTable() {
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 512; ++x) {
                const double dx = x - 255, dy = 255 - y;
                const double r = std::sqrt(dx * dx + dy * dy);
                // Without the test a corner, about 361 away, would give a negative ring. Distances
                // from 224 up to 240 give ring 1, so ring 0 holds only what lies farther out.
                const int ring = r < 240 ? 15 - static_cast<int>(r / 16) : 0;
                // The absolute value folds left and right onto the same sectors, so
                // analyseRingsAndSectors tells the sides apart by column.
                const double angle = std::atan2(std::fabs(dx), dy) * 180.0 / M_PI;
                const int sector = std::min(kSectors - 1, static_cast<int>(angle / (90.0 / 16)));
                cells[y][x] = static_cast<uint8_t>(ring << 4 | sector);
            }
        }
    }
};

}  // namespace

const uint8_t (&ringSectorTable())[256][512] {
    static const RingSectorTable table;
    return table.cells;
}

double qualityScore(const QualityMeasures &m) {
    double score = ((0.128127 * m.peakLevel - 0.662425 * m.meanLevel) +
                    449.127829 * m.brightShare);
    score = score + 5.9209 * m.peakRadius;
    score = score - 1.179559 * m.brightRadius;
    score = score - 0.254475 * m.peakiness;
    score = score - 0.001488 * m.peakSum;
    score = score + 5.470161 * m.contourTurnIndex;
    score = score + 0.713574 * m.edgeSoftness;
    return score;
}

QualityProposal decideQuality(const QualityMeasures &m) {
    QualityProposal p;
    p.brightness = static_cast<int16_t>(m.meanGrey);
    if (qualityScore(m) < 2.4) {
        p.level = 4;
    } else {
        p.level = 5;
        if (m.edgeSoftness > 1.3) p.restore = 1;
    }
    if (m.contourTurnIndex > 1.6) p.smooth = 1;
    // Stands last because it overrides the level chosen above. With every measure 0 the score is
    // 0, giving level 4 first and 3 here; restore is then still 0, as it needs a softness above
    // 1.3.
    if (m.edgeSoftness == 0 && m.peakiness == 0) p.level = 3;
    return p;
}

int measureSpectrumWindow(const CPict *grey, VIRect *window, CPict *spectrum) {
    const int32_t W = grey->width, H = grey->height;
    VIRect rect;
    if (W > kWholeSide || H > kWholeSide) {
        if (findTextWindow(grey, &rect, kWholeSide, kWholeSide) != 1 &&
            findTextWindow(grey, &rect, kSmallSide, kSmallSide) != 1)
            return kSpectrumNoWindow;
        if (rect.right == 0 || rect.bottom == 0) return kSpectrumEmptyWindow;
    } else if (W == kWholeSide && H == kWholeSide) {
        rect = {0, 0, W - 1, H - 1};
    } else if (W < kSmallSide || H < kSmallSide) {
        return kSpectrumTooSmall;
    } else {
        // Both ends are inclusive, so this spans 256 pixels: a width of 400 gives columns 72 to
        // 327, a width of 256 gives 0 to 255. A 512 x 300 photo also comes here.
        rect = {W / 2 - 128, H / 2 - 128, W / 2 + 127, H / 2 + 127};
    }
    WorkImage cut;
    int status = MakeSubPictImageFromPict(grey, &rect, &cut.pict);
    if (status != PF_OK) return status;
    *window = rect;
    return makePowerSpectrumImage(&cut.pict, spectrum);
}

// Scans only the upper half, left and right of the centre: the power spectrum of a real image is
// point-symmetric, so the lower half repeats it. The width stands for both sides, so the image
// must be square.
void scanSpectrumQuadrants(const CPict *s, QualityMeasures *m) {
    const int32_t n = s->width;
    const int32_t cx = n / 2, cy = n / 2;
    // For n = 512 and fractions of 0.125 the skipped box is 64 x 64 in each quadrant, which keeps
    // the lowest frequencies out of the peaks and means.
    const int32_t P = static_cast<int32_t>(n * m->boxFractionX);
    const int32_t f = static_cast<int32_t>(n * m->boxFractionY);
    const int threshold = m->spectrumThreshold;
    auto at = [&](int32_t x, int32_t y) { return s->data[static_cast<size_t>(y) * s->cje + x]; };
    auto distance = [&](int32_t x, int32_t y) {
        return std::sqrt(static_cast<double>(cx - x) * (cx - x) +
                         static_cast<double>(cy - y) * (cy - y));
    };

    int64_t count1 = 0, sum1 = 0, sum2 = 0, bright = 0;
    int max1 = 0, max2 = 0;
    double u = 0, t = 0, o = 0, D = 0;
    for (int32_t y = cy - 1; y >= 0; --y) {
        for (int32_t x = cx - 1; x >= 0; --x) {
            if (y >= cy - f && x >= cx - P) continue;
            const int v = at(x, y);
            ++count1;
            sum1 += v;
            // u keeps the farthest point at which the running maximum rose, going outwards from
            // the centre, whereas o in the second scan ends as the distance of the maximum itself,
            // the first one met on a tie.
            if (v > max1) {
                max1 = v;
                u = std::max(u, distance(x, y));
            }
            if (v > threshold) {
                ++bright;
                t = std::max(t, distance(x, y));
            }
        }
    }
    for (int32_t y = cy - 1; y >= 0; --y) {
        for (int32_t x = cx; x < n; ++x) {
            if (y >= cy - f && x < cx + P) continue;
            const int v = at(x, y);
            sum2 += v;
            if (v > max2) {
                max2 = v;
                o = distance(x, y);
            }
            if (v > threshold) {
                ++bright;
                D = std::max(D, distance(x, y));
            }
        }
    }
    const double F = std::sqrt(static_cast<double>(cx) * cx + static_cast<double>(cy) * cy);
    m->peakLevel = (max1 + max2) / 2.0;
    if (count1 > 0) {
        // count1 serves both quadrants: for an even n they have equally many scanned pixels, 256 x
        // 256 - 64 x 64 = 61440 for n = 512.
        m->meanLevel = (static_cast<double>(sum1) / count1 + static_cast<double>(sum2) / count1) / 2;
    }
    const double area = static_cast<double>(f) * (static_cast<int64_t>(n) * n / 2 - 2 * P);
    if (area != 0) m->brightShare = 10.0 * bright / area;
    if (F > 0) {
        // The right quadrant weighs half. No distance exceeds F, so either radius lies between 0
        // and 1.5.
        m->peakRadius = (u + 0.5 * o) / F;
        m->brightRadius = (t + 0.5 * D) / F;
    }
}

void analyseRingsAndSectors(const CPict *s, QualityMeasures *m) {
    const auto &table = ringSectorTable();
    int64_t ringSum[kRings] = {}, ringCount[kRings] = {};
    int64_t cellSum[2][kSectors][kRings] = {}, cellCount[2][kSectors][kRings] = {};
    for (int y = 0; y < 256; ++y) {
        const unsigned char *row = s->data + static_cast<size_t>(y) * s->cje;
        for (int x = 0; x < 512; ++x) {
            const int ring = table[y][x] >> 4, sector = table[y][x] & 15, side = x < 256 ? 0 : 1;
            ringSum[ring] += row[x];
            ++ringCount[ring];
            cellSum[side][sector][ring] += row[x];
            ++cellCount[side][sector][ring];
        }
    }
    int64_t R[kRings];
    for (int i = 0; i < kRings; ++i) R[i] = ringCount[i] ? ringSum[i] / ringCount[i] : 0;
    int64_t M[2][kSectors][kRings];
    for (int side = 0; side < 2; ++side) {
        for (int sct = 0; sct < kSectors; ++sct) {
            for (int ring = 0; ring < kRings; ++ring) {
                const int64_t c = cellCount[side][sct][ring];
                M[side][sct][ring] = c ? cellSum[side][sct][ring] / c : 0;
            }
        }
    }
    int64_t concavity = 0;
    // Ring 0 is the outermost, so rings 13 to 15 around the centre are left out. Means of 10, 30
    // and 20 add 60 - 30 = 30; a dip adds nothing.
    for (int i = 1; i <= 11; ++i) concavity += std::max<int64_t>(0, 2 * R[i] - R[i - 1] - R[i + 1]);
    // Provisional: the mean peak height replaces it below once a sector peak is found.
    m->peakiness = static_cast<double>(concavity);

    int64_t peakSum = 0, peaks = 0;
    for (const auto &Ms : M) {
        for (int sct = 1; sct <= 14; ++sct) {
            for (int ring = 1; ring <= 11; ++ring) {
                const int64_t c = Ms[sct][ring];
                // A peak stands above both neighbouring sectors and above the mean of its two ring
                // neighbours, not necessarily above each of them. With c = 30, rings 20 and 35 and
                // sectors 25 and 10 it adds 10 - 5 + 5 + 20 = 30. The loop bounds keep the
                // neighbour indices inside the table.
                if (c > 19 && Ms[sct][ring + 1] - c < c - Ms[sct][ring - 1] &&
                    c > Ms[sct - 1][ring] && c > Ms[sct + 1][ring]) {
                    peakSum += (c - Ms[sct][ring - 1]) + (c - Ms[sct][ring + 1]) +
                               (c - Ms[sct - 1][ring]) + (c - Ms[sct + 1][ring]);
                    ++peaks;
                }
            }
        }
    }
    m->peakSum = static_cast<double>(peakSum);
    if (peaks > 0) m->peakiness = static_cast<double>(peakSum) / static_cast<double>(peaks);
}

int measureImageQuality(const CPict *image, VIRect *window, QualityMeasures *m) {
    if (image == nullptr || CheckCPictParameter(image) != PF_OK) return PF_BAD_PARAMETER;
    WorkImage grey;
    int status = greyOf(image, &grey.pict);
    if (status != PF_OK) return status;
    m->meanGrey = meanGreyOf(&grey.pict);

    WorkImage spectrum;
    VIRect rect{};
    // A photo without a usable window is no error: the spectrum measures and the turn index keep
    // their values, and the softness is still measured on the whole grey image.
    if (measureSpectrumWindow(&grey.pict, &rect, &spectrum.pict) == 1) {
        if (window != nullptr) *window = rect;
        scanSpectrumQuadrants(&spectrum.pict, m);
        // The ring table fits only 512 x 512, so a 256 window leaves peakiness and peakSum at
        // their initial 0; a softness of 0 then leads decideQuality to level 3.
        if (spectrum.pict.width == kWholeSide && spectrum.pict.height == kWholeSide)
            analyseRingsAndSectors(&spectrum.pict, m);
        m->contourTurnIndex = turnIndexOfWindow(&grey.pict, rect);
    }
    double softness = 0;
    measureEdgeSoftness(&grey.pict, &softness);
    m->edgeSoftness = softness;
    return 1;
}

}  // namespace cap

extern "C" int16_t estimate_image_quality(const CPict *image, uint16_t *p1, uint16_t *p2,
                                          uint16_t *p3, int16_t *p4) {
    if (p1) *p1 = 0;
    if (p2) *p2 = 0;
    if (p3) *p3 = 0;
    if (p4) *p4 = 0;
    cap::QualityMeasures measures;
    // The status is not read: for a null image the measures keep their defaults, so the proposal
    // is level 3, no flags and brightness 0, and the return value is still 1.
    cap::measureImageQuality(image, nullptr, &measures);
    const cap::QualityProposal p = cap::decideQuality(measures);
    if (p1) *p1 = p.level;
    if (p2) *p2 = p.smooth;
    if (p3) *p3 = p.restore;
    if (p4) *p4 = p.brightness;
    return 1;
}
