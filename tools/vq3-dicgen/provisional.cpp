/*
 * provisional.cpp: stand-ins for the generator's parts that are not built yet, called by their
 * final names. Each goes when its part lands.
 */
#include "samples.h"

namespace dicgen {

/* Stand-in: writes nothing. The Latin classifier, the character-kind sets and the smallest
 * forms of the other files replace it. */
int writeOtherFiles(const std::string &, const std::vector<uint16_t> &,
                    const std::vector<FontSource> &, Profile) {
    return 0;
}

}  // namespace dicgen
