/*
 * statistics_writers.cpp: the bytes of "statistics.data".
 *
 *   nameStatisticsBytes
 */
#include "datafiles/statistics_writers.h"

#include "le_bytes.h"

namespace datafiles {

std::vector<uint8_t> nameStatisticsBytes(const NameStatistics &model) {
    LeBytes out;
    // The order of these calls sets the order of the sections, so swapping two would change what a
    // reader finds at a given offset.
    out.values(model.position, 7 * 7 * 13);
    out.values(model.size, 60 * 13);
    out.values(model.relative, 13 * 13 * 30);
    out.values(model.neighbour, 13 * 13 * 13);
    out.values(model.tail, 13);
    return out.take();
}

}  // namespace datafiles
