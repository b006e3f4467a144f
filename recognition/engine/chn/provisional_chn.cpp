/*
 * provisional_chn.cpp: plain bodies of Chinese operations whose own work arrives later.
 *
 *   Post-correction    PostCorrect_CHN
 *
 * PROVISIONAL. The Chinese post-correction
 * returns 1 and changes nothing until its own work lands (the base post-correction keeps its
 * name, hidden, for the base's step records). Nothing read through these bodies is a
 * recognition result.
 */
#include "chn_stage.h"
#include "enomen.h"
#include "enomen_chn.h"

int PostCorrect_CHN(FLD *) {
    return ENG_OK;
}
