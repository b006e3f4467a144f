/*
 * cand_edits.cpp: edits of one RECG's candidate list.
 *
 *   SetCand, setCandInPlace, insertRecgCopyWithCode (removeCandCode: cand_remove.cpp)
 *   Private:  eng::unlinkAndFreeRecg
 *
 * The candidate count stays between 0 and 10; the slots at and behind the count are not read.
 * Codes and distances move together; the candidate flags stay where they are.
 */
#include "cand_slots.h"
#include "correction.h"
#include "correction_services.h"
#include "segmentation/segmentation_stage.h"
#include "correction/correction_stage.h"

namespace {

using eng::clampedCandCount;
using eng::lastCandIndexOf;

// Moves the codes and distances of places 0 .. last - 1 one place back.
void shiftBack(RECG *recg, int last) {
    for (int i = last; i > 0; --i) {
        recg->code[i] = recg->code[i - 1];
        recg->dist[i] = recg->dist[i - 1];
    }
}

}  // namespace

void SetCand(RECG *recg, uint16_t code) {
    if (recg == nullptr) return;
    const int count = clampedCandCount(recg);
    if (count == 0 || recg->code[0] == code) return;
    const int at = lastCandIndexOf(recg, code);
    const int16_t dist = at >= 0 ? recg->dist[at] : recg->dist[0];
    int last = at;
    if (at < 0) {
        // The tenth of a full list drops out; a shorter list grows by one.
        if (count < 10) recg->candCount = static_cast<int16_t>(count + 1);
        last = count < 10 ? count : 9;
    }
    shiftBack(recg, last);
    recg->code[0] = code;
    recg->dist[0] = dist;
    recg->outCode = code;
}

void setCandInPlace(RECG *recg, uint16_t code) {
    if (recg == nullptr) return;
    const int count = clampedCandCount(recg);
    if (count == 0 || recg->code[0] == code) return;
    if (lastCandIndexOf(recg, code) < 0) {
        const int place = count < 10 ? count : 9;
        recg->code[place] = code;
        recg->dist[place] = recg->dist[0];
        if (count < 10) recg->candCount = static_cast<int16_t>(count + 1);
    }
    recg->outCode = code;
}

/*
 * insertRecgCopyWithCode
 *   in/out: pos, the RECG to copy; on success the copy, linked behind it
 *   in:     code, the copy's replacement code and first candidate
 *   Return: 1; -111 when the RECG pool gives no node (nothing changed)
 * Notes:
 *   1. The copy takes the candidates (codes, distances, flags, count, PASS and the two words
 *      behind it), the box, the kind code, the step byte and the replacement distance. A code
 *      later in its list moves to the front with its distance; an absent code overwrites the
 *      first candidate, whose distance stays.
 *   2. The caller divides the two boxes afterwards.
 */
int insertRecgCopyWithCode(RECG **pos, uint16_t code) {
    RECG *source = *pos;
    RECG *copy = allocRecg();
    if (copy == nullptr) return ENG_ERR_MEMORY;
    eng::correctionServices().copyRecgCand(source, copy);
    for (int i = 0; i < 4; ++i) copy->box[i] = source->box[i];
    copy->attr = source->attr;
    copy->score = source->score;
    copy->outCode = code;
    int at = -1;
    for (int i = 0; i < clampedCandCount(copy); ++i) {
        if (copy->code[i] == code) {
            at = i;
            break;
        }
    }
    if (at > 0) {
        const int16_t dist = copy->dist[at];
        shiftBack(copy, at);
        copy->code[0] = code;
        copy->dist[0] = dist;
    } else if (at < 0) {
        copy->code[0] = code;
    }
    copy->Bp = source;
    copy->Np = source->Np;
    if (source->Np != nullptr) source->Np->Bp = copy;
    source->Np = copy;
    *pos = copy;
    return ENG_OK;
}

namespace eng {

void unlinkAndFreeRecg(RECG *recg) {
    if (recg->Bp != nullptr) recg->Bp->Np = recg->Np;
    if (recg->Np != nullptr) recg->Np->Bp = recg->Bp;
    recg->Bp = nullptr;
    recg->Np = nullptr;
    freeRecg(recg);
}

}  // namespace eng
