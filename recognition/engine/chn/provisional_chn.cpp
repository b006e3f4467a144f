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
 * symbols of row 1 through a table of the same characters in GBK (the space where GBK has
 * none), the digits and letters to the same cells of GB row 3 and any other double-byte code
 * to the space, until the re-recognition passes' own conversion lands.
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

namespace {

// Shift_JIS row 1 (0x8140-0x81FC, trail bytes 0x40-0x7E and 0x80-0xFC in order) in GB;
// 0xA1A1 where GBK has no such character.
constexpr uint16_t kSjisRow1ToGb[188] = {
    0xA1A1, 0xA1A2, 0xA1A3, 0xA3AC, 0xA3AE, 0xA1A1, 0xA3BA, 0xA3BB, 0xA3BF, 0xA3A1, 0xA961, 0xA962,
    0xA1A1, 0xA3E0, 0xA1A7, 0xA3DE, 0xA3FE, 0xA3DF, 0xA963, 0xA964, 0xA966, 0xA967, 0xA1A8, 0xD9DA,
    0xA1A9, 0xA965, 0xA996, 0xA960, 0xA844, 0xA95C, 0xA3AF, 0xA3DC, 0xA1AB, 0xA1CE, 0xA3FC, 0xA1AD,
    0xA845, 0xA1AE, 0xA1AF, 0xA1B0, 0xA1B1, 0xA3A8, 0xA3A9, 0xA1B2, 0xA1B3, 0xA3DB, 0xA3DD, 0xA3FB,
    0xA3FD, 0xA1B4, 0xA1B5, 0xA1B6, 0xA1B7, 0xA1B8, 0xA1B9, 0xA1BA, 0xA1BB, 0xA1BE, 0xA1BF, 0xA3AB,
    0xA3AD, 0xA1C0, 0xA1C1, 0xA1C2, 0xA3BD, 0xA1D9, 0xA3BC, 0xA3BE, 0xA851, 0xA852, 0xA1DE, 0xA1E0,
    0xA1E1, 0xA1E2, 0xA1E3, 0xA1E4, 0xA1E5, 0xA1E6, 0xA3A4, 0xA1E7, 0xA1E9, 0xA1EA, 0xA3A5, 0xA3A3,
    0xA3A6, 0xA3AA, 0xA3C0, 0xA1EC, 0xA1EE, 0xA1EF, 0xA1F0, 0xA1F1, 0xA1F2, 0xA1F3, 0xA1F4, 0xA1F5,
    0xA1F6, 0xA1F7, 0xA1F8, 0xA88C, 0xA88B, 0xA1F9, 0xA893, 0xA1FA, 0xA1FB, 0xA1FC, 0xA1FD, 0xA1FE,
    0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1CA,
    0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1C8, 0xA1C9, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1,
    0xA1A1, 0xA1A1, 0xA1A1, 0xA1C4, 0xA1C5, 0xA956, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1,
    0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1CF, 0xA1CD, 0xA1D0,
    0xA1A1, 0xA1A1, 0xA1D4, 0xA850, 0xA1A1, 0xA1A1, 0xA1CC, 0xA1D7, 0xA1D8, 0xA1DF, 0xA1D2, 0xA1A1,
    0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1EB, 0xA1A1, 0xA1A1, 0xA1A1,
    0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1, 0xA1A1,
};

}  // namespace

uint16_t eng::convertSjisSymbolToGb(uint16_t code) {
    if ((code & 0x8000) == 0) return code;
    if (code < 0x8141 || code > 0x829A) return 0xA1A1;
    if (code <= 0x81FC) {
        const uint32_t trail = code & 0xFFu;
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0xA1A1;
        return kSjisRow1ToGb[trail - (trail > 0x7F ? 0x41 : 0x40)];
    }
    // Digits and letters: the same cells of GB row 3.
    const uint16_t gb = eng::gbOfShiftJis(code);
    return gb >= 0xA3A1 && gb <= 0xA3FE ? gb : 0xA1A1;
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
