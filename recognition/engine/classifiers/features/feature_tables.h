/*
 * feature_tables.h: the contour feature's window tables (private to the feature code).
 */
#ifndef ENOMEN_FEATURE_TABLES_H
#define ENOMEN_FEATURE_TABLES_H

#include <cstdint>

namespace eng {

/* Indexed by a 3 x 3 window (bit 3 x row + column, row 0 the top; the centre bit 4 is not
 * read): the plane's offset (49 x plane) and the weight (0 for no direction). */
struct ContourWindowTables {
    int16_t offset[512];
    int16_t weight[512];
};
const ContourWindowTables &contourWindowTables();

}  // namespace eng

#endif
