/*
 * rerecog_double.h: the recognition stand-in of the re-recognition tests. The test program is
 * linked with --wrap for recogFldList, recogFldListByLattice, recogCharBoxEng and
 * CLGetLayoutfldFromUserfld: a scripted reading (or layout) answers in place of the real one
 * when a test sets it, the real one otherwise.
 *
 *   rerecogdouble::state, rerecogdouble::reset, rerecogdouble::readLayoutBoxes
 */
#ifndef ENOMEN_RERECOG_DOUBLE_H
#define ENOMEN_RERECOG_DOUBLE_H

#include <functional>
#include <vector>

#include "enomen.h"
#include "segmentation/field_recog_stage.h"

namespace rerecogdouble {

// One reading of a field list: the list, the image it was handed and its size.
struct Reading {
    FLD *list;
    const CPict *image;
    int32_t width, height;
};

struct Double {
    // Field-list readings: recogFldList (fields) and recogFldListByLattice (lattice).
    std::function<int(FLD *, CPict *)> fields, lattice;
    std::vector<Reading> fieldCalls, latticeCalls;
    // The Latin classifier on one box: writes the candidates, gives the status.
    std::function<int(CPict *, RECG *)> latin;
    // The user-field layout of a tiny card: fills cells in place of the real layout.
    std::function<int(CellStruct *)> layout;
};

Double &state();
void reset();

// A scripted reading: every line of the list's text fields gets one character per layout box
// (its Rp list, in order) with the codes in turn (the last repeated) at the distance; 1, or
// -111 when a RECG could not be had.
int readLayoutBoxes(FLD *list, const std::vector<uint16_t> &codes, int16_t dist);

}  // namespace rerecogdouble

#endif
