// A double of the later stages the engine frame calls, linked in place of the stage folders:
// every call is logged, and each loader returns what the test sets.
#ifndef ENOMEN_STAGE_DOUBLE_H
#define ENOMEN_STAGE_DOUBLE_H

#include <string>
#include <vector>

#include "enomen_records.h"

namespace stagedouble {

struct Double {
    int templateResult = 1;
    int ceResult = 1;
    int engResult = 1;
    int postalResult = 1;
    int layoutResult = 1;
    std::vector<std::string> calls;          // names of the functions called, in order
    std::vector<std::string> templatePaths;  // the twelve paths given to loadTemplateDics
    std::vector<std::string> engPaths;       // dictionary, user learned, sequence file
    std::string ceFolder, postalFolder, templateFolder;
    RuledLinePair *layoutLines = nullptr;  // what layoutOneField was handed
    int virtualDpiResult = 1;              // getVirtualDpi's result
    int16_t virtualDpi = 300;              // and the resolution it reports
    int binarizeResult = 1;                // binarizeGrayAuto's result (1: threshold 128)
    int16_t binarizeMethod = -1;           // the method it was handed
};

// The double's state; reset() before each test.
Double &state();
void reset();
// Records a call by name.
void log(const char *name);

}  // namespace stagedouble

#endif
