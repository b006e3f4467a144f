/*
 * base/owned.h: the engine's holders of records it frees by hand, and its status helpers.
 *
 *   Images              OwnedPict
 *   Ruled lines         OwnedRuledLinePair
 *   Lists               BoxListRelease, OwnedBoxList, FldListRelease, OwnedFldList
 *   Statuses            ENG_PASS_ON_MEMORY_FAILURE, ENG_FAIL_AS_MEMORY
 *
 * Each holder releases its record with the function the engine uses for it everywhere else
 * (ClearCPictInfo, freeRuledLineList, freeBoxList, freeFldList) when it leaves its scope, so a
 * function with several exits frees nothing by hand. A holder is for a function's own records:
 * records that cross the library boundary stay plain structs.
 *
 * The two status helpers leave the calling function. ENG_PASS_ON_MEMORY_FAILURE passes a
 * memory failure on unchanged and lets every other status go on; ENG_FAIL_AS_MEMORY is for
 * steps whose only failure is memory, and leaves with ENG_ERR_MEMORY on any status but ENG_OK.
 */
#ifndef ENOMEN_BASE_OWNED_H
#define ENOMEN_BASE_OWNED_H

#include <memory>

#include "enomen.h"
#include "vktimgio.h"
#include "ruledlines/ruledlines_stage.h"

namespace eng {

/* An image record initialised empty and released (ClearCPictInfo) at the end of its scope. */
class OwnedPict {
public:
    CPict pict;

    OwnedPict() { InitCPictInfo(&pict); }
    ~OwnedPict() { ClearCPictInfo(&pict); }
    OwnedPict(const OwnedPict &) = delete;
    OwnedPict &operator=(const OwnedPict &) = delete;

    CPict *get() { return &pict; }
    const CPict *get() const { return &pict; }
    CPict *operator->() { return &pict; }
    const CPict *operator->() const { return &pict; }
};

/* A pair of ruled-line lists, both freed (freeRuledLineList) at the end of its scope. */
struct OwnedRuledLinePair {
    RuledLinePair pair{};

    OwnedRuledLinePair() = default;
    ~OwnedRuledLinePair() {
        freeRuledLineList(&pair.horizontal);
        freeRuledLineList(&pair.vertical);
    }
    OwnedRuledLinePair(const OwnedRuledLinePair &) = delete;
    OwnedRuledLinePair &operator=(const OwnedRuledLinePair &) = delete;
};

/* The release of a component-box list as a unique_ptr deleter. */
struct BoxListRelease {
    void operator()(COMP_BOX *list) const { freeBoxList(&list); }
};
using OwnedBoxList = std::unique_ptr<COMP_BOX, BoxListRelease>;

/* The release of a field list as a unique_ptr deleter. */
struct FldListRelease {
    void operator()(FLD *list) const { freeFldList(&list); }
};
using OwnedFldList = std::unique_ptr<FLD, FldListRelease>;

}  // namespace eng

/* Leaves the calling function with ENG_ERR_MEMORY when the status of call is a memory
 * failure; every other status goes on. */
#define ENG_PASS_ON_MEMORY_FAILURE(call)                     \
    do {                                                     \
        if ((call) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY; \
    } while (0)

/* Leaves the calling function with ENG_ERR_MEMORY when the status of call is anything but
 * ENG_OK: for steps whose only failure is memory. */
#define ENG_FAIL_AS_MEMORY(call)                     \
    do {                                             \
        if ((call) != ENG_OK) return ENG_ERR_MEMORY; \
    } while (0)

#endif
