/*
 * vertical_line_chn.cpp: the Chinese build's stage sequence that cuts one vertical line into
 * characters, which the Korean build compiles too.
 *
 *   Sequence     recognizeVerticalLine_CHN
 *   Stages       splitTallBoxesByCutsV_CHN, tallBoxAspectFactor_CHN
 *
 * The stages are the entries of the build's step table (eng::chnLineSteps), so each build
 * runs its own piece merges and final cuts; the base stages they reach read the build's forms.
 */
#include "chn_field_driver.h"
#include "chn_line_recognition.h"
#include "chn_segmentation.h"
#include "chn_stage.h"
#include "enomen.h"
#include "seg_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"

namespace {

/* The distance limit of the second round of tall cuts, as a factor of the line's. */
constexpr double kWiderLimit = 1.5;

bool classifierScalesTallBoxes() {
    const int32_t mode = eng::getClassifierMode();
    return mode == 100 || mode == 200;
}

}  // namespace

/*
 * recognizeVerticalLine_CHN
 *   The cache emptied; every box read; the size estimate (its status ignored); small pieces
 *   merged; digit pairs split; isolated boxes; piece pairs; short boxes; tall boxes cut
 *   coarsely down and up at the limit and 1.5 times it; piece pairs again; tall boxes cut
 *   finely down and up (not in classifier modes 100 and 200); the final cuts; the cache
 *   emptied.
 *   Return: as recognizeHorizontalLine_CHN
 */
int recognizeVerticalLine_CHN(LINE_FLD *line, const fmode *mode, CPict *page) {
    if (line == nullptr || mode == nullptr) return ENG_ERR_MEMORY;
    const eng::ChnLineSteps &s = eng::chnLineSteps();
    eng::emptySegCache();
    int status = s.readBoxesV(line, page);
    if (status <= 0) return status;
    s.estimateSizeV(line, mode, page);
    if ((status = s.mergeSmallKanaV(line, page)) <= 0) return status;
    if ((status = s.splitDigitPairsV(line, page)) <= 0) return status;
    if ((status = s.markIsolatedV(line)) <= 0) return status;
    if ((status = s.mergePiecePairsV(line, page)) <= 0) return status;
    if ((status = s.markShortV(line)) <= 0) return status;
    const int16_t limit = line->lineWord[LINE_RELIABLE_DIST];
    const auto wider = static_cast<int16_t>(limit * kWiderLimit);
    for (const int16_t l : {limit, wider}) {
        for (const int16_t direction : {int16_t{0}, int16_t{1}}) {
            if ((status = s.splitTallV(line, 0, direction, l, page)) <= 0) return status;
        }
    }
    if ((status = s.mergePiecePairsV(line, page)) <= 0) return status;
    if (!classifierScalesTallBoxes()) {
        for (const int16_t direction : {int16_t{0}, int16_t{1}}) {
            if ((status = s.splitTallV(line, 1, direction, limit, page)) <= 0) return status;
        }
    }
    if ((status = s.chooseFinalCutsV(line, page)) <= 0) return status;
    eng::emptySegCache();
    return status;
}

double tallBoxAspectFactor_CHN(const LINE_FLD *line) {
    if (line == nullptr || line->Rp == nullptr) return 1.0;
    const RECG *head = line->Rp;
    int64_t sum = 0;
    int64_t count = 0;
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        if (r->PASS > SEG_PASS_TRANSIENT) continue;
        sum += eng::firstDist(r);
        ++count;
    }
    if (count == 0) return 1.0;
    const int64_t mean = sum / count;
    const double h = line->lineWord[LINE_CHAR_H];
    const double w = line->lineWord[LINE_CHAR_W];
    int64_t heights = 0;
    int64_t widths = 0;
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        if (r->PASS > SEG_PASS_TRANSIENT || eng::firstDist(r) >= mean) continue;
        const int32_t rh = r->box[3] - r->box[1] + 1;
        const int32_t rw = r->box[2] - r->box[0] + 1;
        if (rh > 0.8 * h && rw > 0.8 * w) {
            heights += rh;
            widths += rw;
        }
    }
    if (widths == 0) return 1.0;
    double x = static_cast<double>(heights) / static_cast<double>(widths);
    if (x > 1.2) x *= 1.1;
    return x;
}

int splitTallBoxesByCutsV_CHN(LINE_FLD *line, int16_t mode, int16_t direction, int16_t limit,
                              CPict *page) {
    const double factor = classifierScalesTallBoxes() ? tallBoxAspectFactor_CHN(line) : 1.0;
    return eng::cutTallBoxesVScaled(line, mode, direction, limit, page, factor);
}
