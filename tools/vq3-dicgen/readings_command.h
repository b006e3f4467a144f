/*
 * readings_command.h: the readings command of vq3-dicgen.
 *
 *   runReadings
 */
#ifndef VQ3_DICGEN_READINGS_COMMAND_H
#define VQ3_DICGEN_READINGS_COMMAND_H

#include <string_view>
#include <vector>

namespace dicgen {

/* readings KANJIDIC OUT.cpp: 0, 1 when a file cannot be read or written, 2 for bad usage. */
int runReadings(const std::vector<std::string_view> &args);

}  // namespace dicgen

#endif
