/*
 * memory_maps.h: what /proc/self/maps says of an address (tests of memory mapped read-only).
 *
 *   vqtest::mapPermissions
 */
#ifndef VQTEST_MEMORY_MAPS_H
#define VQTEST_MEMORY_MAPS_H

#include <cstdint>
#include <fstream>
#include <string>

namespace vqtest {

/* mapPermissions: the permissions of the mapping that holds address ("r--p" for private
 * read-only memory), or "" when none does. */
inline std::string mapPermissions(uint64_t address) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        uint64_t start = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
        uint64_t end = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
        if (address >= start && address < end) return line.substr(line.find(' ') + 1, 4);
    }
    return "";
}

}  // namespace vqtest

#endif
