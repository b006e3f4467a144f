/*
 * provisional_chn.cpp: plain bodies of Chinese operations whose own work arrives later.
 *
 *   Card road          markCertificationText_CHN, correctAddressFields_CHN,
 *                      classifyFieldItems_CHN
 *
 * PROVISIONAL. The certification mark and the address correction return 1 and the item
 * classification 0, none changing anything, until their own work lands. Nothing read through
 * these bodies is a recognition result.
 */
#include "chn_field_driver.h"
#include "chn_stage.h"
#include "enomen.h"
#include "enomen_chn.h"

int markCertificationText_CHN(FLD *, ImageInfo *, int) {
    return ENG_OK;
}

int correctAddressFields_CHN(FLD *, ImageInfo *, int) {
    return ENG_OK;
}

int classifyFieldItems_CHN(FLD *, ImageInfo *, int) {
    return 0;
}
