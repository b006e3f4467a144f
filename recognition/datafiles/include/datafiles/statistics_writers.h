/*
 * datafiles/statistics_writers.h: the writer of the name-position model "statistics.data".
 *
 *   NameStatistics, nameStatisticsBytes
 *
 * Five blocks of little-endian int32 without padding: the grid table (7 rows x 7 columns x
 * 13), the size table (60 x 13), the relative-size table (13 x 13 x 30), the neighbour table
 * (13 x 13 x 13) and a tail of 13. In every table entry 0 counts name characters and entry 12
 * all characters with that value.
 */
#ifndef DATAFILES_STATISTICS_WRITERS_H
#define DATAFILES_STATISTICS_WRITERS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace datafiles {

struct NameStatistics {
    std::vector<int32_t> position = std::vector<int32_t>(7 * 7 * 13);
    std::vector<int32_t> size = std::vector<int32_t>(60 * 13);
    std::vector<int32_t> relative = std::vector<int32_t>(13 * 13 * 30);
    std::vector<int32_t> neighbour = std::vector<int32_t>(13 * 13 * 13);
    std::vector<int32_t> tail = std::vector<int32_t>(13);

    /* Names and all characters in grid cell (column x, row y). */
    void setPosition(int x, int y, int32_t names, int32_t all) {
        position[static_cast<std::size_t>((y * 7 + x) * 13)] = names;
        position[static_cast<std::size_t>((y * 7 + x) * 13 + 12)] = all;
    }
    /* Size bin 0 to 59. */
    void setSize(int bin, int32_t names, int32_t all) {
        size[static_cast<std::size_t>(bin * 13)] = names;
        size[static_cast<std::size_t>(bin * 13 + 12)] = all;
    }
    /* Bin 0 to 29 of a size relative to the company name's mean size. */
    void setRelative(int bin, int32_t names, int32_t all) {
        relative[static_cast<std::size_t>((0 * 13 + 1) * 30 + bin)] = names;
        relative[static_cast<std::size_t>((12 * 13 + 1) * 30 + bin)] = all;
    }
    /* Classes of the block before (a) and after (b) a character, 0 to 11. */
    void setNeighbour(int a, int b, int32_t names, int32_t all) {
        neighbour[static_cast<std::size_t>((a * 13 + 0) * 13 + b)] = names;
        neighbour[static_cast<std::size_t>((a * 13 + 12) * 13 + b)] = all;
    }
};

/* The file's bytes (34,788). */
std::vector<uint8_t> nameStatisticsBytes(const NameStatistics &model);

}  // namespace datafiles

#endif
