/*
 * provisional.cpp: stand-ins for the later stages the engine frame calls.
 *
 *   Item classification       classifyFieldItems, classifyFieldItemsBasic
 *
 * PROVISIONAL: the item-classification issue replaces these bodies. Until then the
 * classification answers 1 and changes nothing.
 */
#include "enomen.h"
#include "enomen_post_steps.h"

int classifyFieldItems(FLD *, ImageInfo *, int16_t) {
    return ENG_OK;
}

int classifyFieldItemsBasic(FLD *, ImageInfo *, int16_t) {
    return ENG_OK;
}
