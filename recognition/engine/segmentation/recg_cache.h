/*
 * recg_cache.h: the recognition cache's walk, shared by every build's cache operations.
 *
 *   eng::readRecgThroughCache, eng::setUnionBox, eng::readLineBoxesThroughCache
 *
 * The cache is a circular RECG list with a head (appendRecg makes it): one record per
 * rectangle read since the current line began, keyed by its four edges alone, holding the
 * reading's count, candidates, PASS and the two result words. A build supplies the reader: the
 * base reads with recogCharBox and the caller's direction, the Chinese build by its classifier
 * mode.
 */
#ifndef ENOMEN_RECG_CACHE_H
#define ENOMEN_RECG_CACHE_H

#include <algorithm>
#include <cstring>

#include "enomen.h"
#include "segmentation/segmentation_stage.h"

namespace eng {

/*
 * readRecgThroughCache
 *   in/out: recg, given the kept reading of its rectangle or read by read(recg); cache, the
 *           cache list (a new reading is appended)
 *   Return: 1; the reader's status of 0 or below (nothing kept); -111 the cache could not grow
 *           (the cache is freed, recg keeps what it read)
 */
template <class Read>
int readRecgThroughCache(RECG *recg, RECG **cache, Read read) {
    if (recg == nullptr || cache == nullptr) return ENG_ERR_MEMORY;
    if (const RECG *kept = findRecgByBoxInList(recg, *cache); kept != nullptr) {
        copyRecgCand(kept, recg);
        return ENG_OK;
    }
    const int status = read(recg);
    if (status <= 0) return status;
    RECG *kept = appendRecg(cache);
    if (kept == nullptr) {
        freeRecgList(cache);
        return ENG_ERR_MEMORY;
    }
    std::memcpy(kept->box, recg->box, sizeof kept->box);
    copyRecgCand(recg, kept);
    return ENG_OK;
}

/* out's rectangle becomes the union of the rectangles a and b (left, top, right, bottom). */
inline void setUnionBox(RECG *out, const int32_t *a, const int32_t *b) {
    out->box[0] = std::min(a[0], b[0]);
    out->box[1] = std::min(a[1], b[1]);
    out->box[2] = std::max(a[2], b[2]);
    out->box[3] = std::max(a[3], b[3]);
}

/* Every record of the line's working list read by readOne(r) in list order, each given PASS -1
 * after it; 1 (also without a working list) or the first status below 1. */
template <class ReadOne>
int readLineBoxesThroughCache(LINE_FLD *line, ReadOne readOne) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    for (RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) {
        const int status = readOne(r);
        if (status <= 0) return status;
        r->PASS = SEG_PASS_UNDECIDED;
    }
    return ENG_OK;
}

}  // namespace eng

#endif
