/*
 * list_passes.cpp: passes over every character of an FLD list.
 *
 *   fillRecgKindCodes, resetRecgKindCodes, applyRecgReplacementCodes,
 *   convertRecgsToSingleByte, keepAsciiMappableCands
 *
 * Every RECG of every line of every field, picture fields included. Each pass returns 1, or 0
 * for a null or empty list.
 */
#include "correction.h"
#include "layout/layout_stage.h"
#include "correction/correction_stage.h"

namespace {

template <class Visit>
int forEachRecg(FLD *list, Visit visit) {
    if (list == nullptr || list->Np == list) return 0;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) visit(r);
        }
    }
    return 1;
}

// The single-byte equivalent of a full-width code, 0 when it has none.
uint8_t asciiOf(uint16_t code) {
    return static_cast<uint8_t>(zenkakuToHankakuCode(code) & 0xFF);
}

// Removes the candidates that keep(code) refuses, mapping the kept ones through map(code).
template <class Keep, class Map>
void filterCands(RECG *recg, Keep keep, Map map) {
    int i = 0;
    while (i < recg->candCount && i < 10) {
        const uint16_t code = recg->code[i];
        if (keep(code)) {
            recg->code[i] = map(code);
            ++i;
        } else {
            removeCandCode(recg, code);
        }
    }
}

void fillEmptied(RECG *recg, uint16_t code) {
    if (recg->candCount > 0) return;
    recg->candCount = 1;
    recg->code[0] = code;
    recg->dist[0] = 1500;
}

}  // namespace

int fillRecgKindCodes(FLD *list) {
    return forEachRecg(list, [](RECG *r) {
        if (kindByte(r) == 0) setKindByte(r, KIND_UNDETERMINED);
    });
}

int resetRecgKindCodes(FLD *list) {
    return forEachRecg(list, [](RECG *r) {
        setKindByte(r, KIND_UNDETERMINED);
        setStepByte(r, 0);
        r->outCode = 0;
        r->score = 0;
    });
}

int applyRecgReplacementCodes(FLD *list) {
    return forEachRecg(list, [](RECG *r) {
        if (r->outCode != 0) {
            SetCand(r, r->outCode);
        } else {
            r->outCode = r->code[0];
        }
    });
}

/*
 * convertRecgsToSingleByte: Latin output. A replacement code with a single-byte equivalent
 * becomes that byte (in the high half) and is set first; then codes below 0x8140 stay, codes
 * 0x8140..0x829D with an equivalent are replaced by it, the other codes of that range and every
 * code from 0x829F up are removed. An emptied list gets the single-byte space 0x2000 at 1500;
 * the replacement code becomes the first candidate.
 */
int convertRecgsToSingleByte(FLD *list) {
    return forEachRecg(list, [](RECG *r) {
        if (const uint8_t ascii = asciiOf(r->outCode)) {
            r->outCode = static_cast<uint16_t>(ascii << 8);
            SetCand(r, r->outCode);
        }
        filterCands(
            r,
            [](uint16_t c) {
                if (c < 0x8140) return true;
                if (c <= 0x829D) return asciiOf(c) != 0;
                return c < 0x829F;
            },
            [](uint16_t c) {
                const uint8_t ascii = c >= 0x8140 && c <= 0x829D ? asciiOf(c) : 0;
                return ascii != 0 ? static_cast<uint16_t>(ascii << 8) : c;
            });
        fillEmptied(r, 0x2000);
        r->outCode = r->code[0];
    });
}

/*
 * keepAsciiMappableCands: full-width Latin output. A replacement code with a single-byte
 * equivalent is set first as it is; codes from 0x829F up and codes of 0x8140..0x829D without an
 * equivalent are removed, the others stay unchanged. An emptied list gets the full-width space
 * 0x8140 at 1500; the replacement code becomes the first candidate.
 */
int keepAsciiMappableCands(FLD *list) {
    return forEachRecg(list, [](RECG *r) {
        if (asciiOf(r->outCode) != 0) SetCand(r, r->outCode);
        filterCands(
            r,
            [](uint16_t c) {
                if (c < 0x8140) return true;
                if (c <= 0x829D) return asciiOf(c) != 0;
                return c < 0x829F;
            },
            [](uint16_t c) { return c; });
        fillEmptied(r, eng::sj::kSpace);
        r->outCode = r->code[0];
    });
}
