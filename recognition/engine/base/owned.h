/*
 * base/owned.h: the engine's holders of records it frees by hand, and its status helpers.
 *
 *   Images              OwnedPict
 *   Ruled lines         OwnedRuledLinePair
 *   Lists               OwnedList, OwnedBoxList, OwnedFldList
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

#include "enomen.h"
#include "vkt_owned_pict.h"
#include "vktimgio.h"
#include "ruledlines/ruledlines_stage.h"

namespace eng {

/* An image record initialised empty and released (ClearCPictInfo) at the end of its scope:
 * the holder the capture libraries share (vkt_owned_pict.h). */
using OwnedPict = vkt::OwnedPict;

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

/* A list freed by its engine release function (freeBoxList, freeFldList) at the end of its
 * scope. ref() lends the list to the functions that fill, replace or free it through a
 * pointer to the list pointer; release() hands it on. */
template <typename T, void (*Release)(T **)>
class OwnedList {
public:
    OwnedList() = default;
    explicit OwnedList(T *list) : list_(list) {}
    ~OwnedList() { Release(&list_); }
    OwnedList(const OwnedList &) = delete;
    OwnedList &operator=(const OwnedList &) = delete;

    T *get() const { return list_; }
    T **ref() { return &list_; }
    T *operator->() const { return list_; }
    explicit operator bool() const { return list_ != nullptr; }
    T *release() {
        T *list = list_;
        list_ = nullptr;
        return list;
    }
    void reset(T *list = nullptr) {
        Release(&list_);
        list_ = list;
    }

private:
    T *list_ = nullptr;
};

using OwnedBoxList = OwnedList<COMP_BOX, freeBoxList>;
using OwnedFldList = OwnedList<FLD, freeFldList>;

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
