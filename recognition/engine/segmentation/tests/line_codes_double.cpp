// The base build's codes (Shift_JIS as they are) for tests that link the cut rules without line
// recognition, where the build's code set is defined: the digit rules ask it for their codes.
#include "segmentation/line_code_set.h"

namespace {

uint16_t sameCode(uint16_t code) {
    return code;
}

eng::LineCodeSet identityCodes() {
    eng::LineCodeSet codes{};
    codes.of = sameCode;
    return codes;
}

const eng::LineCodeSet kCodes = identityCodes();

}  // namespace

const eng::LineCodeSet &eng::lineCodeSet() {
    return kCodes;
}
