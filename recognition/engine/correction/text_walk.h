/*
 * text_walk.h: where the telephone, postcode and address-block walks start.
 *
 *   firstWalkChar
 */
#ifndef ENOMEN_TEXT_WALK_H
#define ENOMEN_TEXT_WALK_H

#include "correction.h"

namespace eng {

/* The first character of the first field that is no picture and has lines: true, or false
 * when there is no such field or its first line holds no character. */
bool firstWalkChar(FLD *list, Cursor *cursor);

}  // namespace eng

#endif
