/*
 * word_code_set_base.cpp: the base build's codes of the candidate searches and the word
 * matcher (Shift_JIS). A source of its own so that a foreign build leaves it out and defines
 * wordCodeSet with its own set.
 */
#include "word_code_set.h"

const eng::WordCodeSet &eng::wordCodeSet() {
    return kShiftJisWordCodes;
}
