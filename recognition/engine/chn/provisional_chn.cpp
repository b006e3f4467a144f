/*
 * provisional_chn.cpp: plain bodies of Chinese operations whose own work arrives later.
 *
 *   Post-correction    PostCorrect_CHN
 *   Card road          markCertificationText_CHN, correctAddressFields_CHN,
 *                      classifyFieldItems_CHN
 *   Code conversion    convertSjisSymbolToGb, convertRecgSjisToGb, convertFldListSjisToGb
 *
 * PROVISIONAL. The Chinese post-correction, the certification mark and the address correction
 * return 1 and the item classification 0, none changing anything, until their own work lands
 * (the base post-correction keeps its name, hidden, for the base's step records). Nothing read
 * through these bodies is a recognition result. The code conversion maps the Shift_JIS
 * symbols, digits and letters through the line passes' GB codes (gbOfShiftJis) and any other
 * double-byte code to the space, until the re-recognition passes' own conversion lands.
 */
#include "chn_field_driver.h"
#include "chn_line_passes.h"
#include "code_conversion_provisional.h"
#include "chn_stage.h"
#include "enomen.h"
#include "enomen_chn.h"

int PostCorrect_CHN(FLD *) {
    return ENG_OK;
}

int markCertificationText_CHN(FLD *, ImageInfo *, int) {
    return ENG_OK;
}

int correctAddressFields_CHN(FLD *, ImageInfo *, int) {
    return ENG_OK;
}

int classifyFieldItems_CHN(FLD *, ImageInfo *, int) {
    return 0;
}

uint16_t eng::convertSjisSymbolToGb(uint16_t code) {
    if ((code & 0x8000) == 0) return code;
    const uint16_t gb = code >= 0x8141 && code <= 0x829A ? eng::gbOfShiftJis(code) : 0;
    return gb != 0 ? gb : 0xA1A1;
}

void eng::convertRecgSjisToGb(RECG *recg) {
    if (recg == nullptr) return;
    const int count = recg->candCount < 10 ? recg->candCount : 10;
    for (int i = 0; i < count; ++i) recg->code[i] = convertSjisSymbolToGb(recg->code[i]);
}

void eng::convertFldListSjisToGb(FLD *list) {
    if (list == nullptr) return;
    for (FLD *f = list->Np; f != nullptr && f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (RECG *r = l->Rrp->Np; r != l->Rrp && r != nullptr; r = r->Np) {
                convertRecgSjisToGb(r);
            }
        }
    }
}
