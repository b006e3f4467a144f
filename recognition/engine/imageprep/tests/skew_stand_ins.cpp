// The stand-ins of skew_stand_ins.h, in place of the engine's functions through --wrap.
#include "skew_stand_ins.h"

#include "enomen.h"

namespace skewtest {

Measure measure;
KindSet kindSet;
Reader reader;

namespace {

// The number of clockwise quarter turns that put a character cut out at (0, 0) where the box
// lies: after one turn it sits against the right end of the first rows, after two at the
// bottom right, after three against the left end of the last rows.
int turnsOfBox(const RECG *recg) {
    if (recg->box[0] == 0) return recg->box[1] == 0 ? 0 : 3;
    return recg->box[1] == 0 ? 1 : 2;
}

}  // namespace

}  // namespace skewtest

extern "C" {

int __real_estimateSkewAngle(CPict *image, int16_t scale, double *angle, int16_t method,
                             int16_t letterDir);
int __real_selectCharKindSet(int32_t set);
int __real_recogCharBox(CPict *page, RECG *recg, LINE_FLD *line, int16_t direction);

int __wrap_estimateSkewAngle(CPict *image, int16_t scale, double *angle, int16_t method,
                             int16_t letterDir) {
    skewtest::Measure &m = skewtest::measure;
    if (!m.active) return __real_estimateSkewAngle(image, scale, angle, method, letterDir);
    ++m.calls;
    *angle = m.status == 1 ? m.angle : 0;
    return m.status;
}

int __wrap_selectCharKindSet(int32_t set) {
    if (!skewtest::kindSet.active) return __real_selectCharKindSet(set);
    return skewtest::kindSet.status;
}

int __wrap_recogCharBox(CPict *page, RECG *recg, LINE_FLD *line, int16_t direction) {
    skewtest::Reader &r = skewtest::reader;
    if (!r.active) return __real_recogCharBox(page, recg, line, direction);
    if (++r.calls == r.failAt) return ENG_ERR_DIC_MEMORY;
    if (recg->box[2] >= page->width) ++r.beyondWidth;
    recg->dist[0] = skewtest::turnsOfBox(recg) == r.favoured ? r.good : r.poor;
    recg->candCount = 1;
    return ENG_OK;
}
}
