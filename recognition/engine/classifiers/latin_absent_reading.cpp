/*
 * latin_absent_reading.cpp: what the Latin box reader answers while no Latin classifier is
 * loaded, by the build's profile.
 *
 *   eng::readBoxWithoutLatinModel
 *
 * A source of its own because it reads the build profile (compiled once per build).
 */
#include "enomen.h"
#include "enomen_build_profile.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

int eng::readBoxWithoutLatinModel(RECG *recg) {
    constexpr uint16_t blank = profile::kLatinAbsentBlankCode;
    if (blank == 0 || recg == nullptr) return ENG_ERR_DIC_MEMORY;
    for (int32_t i = 0; i < CAND_MAX; ++i) {
        recg->code[i] = blank;
        recg->dist[i] = static_cast<int16_t>(CAND_BLANK_DIST + 100 * i);
    }
    recg->candCount = 1;
    recg->recgWordB = static_cast<uint16_t>(recg->recgWordB & ~1u);
    return ENG_OK;
}
