// A double of the stages the main classifier calls (the second-opinion classifier and its
// start, the character-image scalers), in place of the engine's own, so that tests can script
// them.
#ifndef ENOMEN_CLASSIFIER_DOUBLE_H
#define ENOMEN_CLASSIFIER_DOUBLE_H

#include <cstdint>
#include <string>
#include <vector>

namespace clsdouble {

struct Double {
    /* The second-opinion answer: codes and distances, or a status when negative. */
    std::vector<uint16_t> goldCodes;
    std::vector<int32_t> goldDists;
    int goldStatus = 0;
    int goldCalls = 0;
    int scaleCalls = 0;
    /* The gold classifier's start: the folder given and the status it answers. */
    std::string goldFolder;
    int goldInit = 0;
};

Double &state();
void reset();

}  // namespace clsdouble

#endif
