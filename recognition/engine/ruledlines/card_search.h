/*
 * card_search.h: the building blocks of the platen-scan card search (private to the engine).
 *
 *   Background clearing   eng::clearBorderAndFill, eng::cornerIsBackground
 *
 * The seed fill they use is engine_common::floodFillImage (common/capture_helpers.h).
 */
#ifndef ENOMEN_CARD_SEARCH_H
#define ENOMEN_CARD_SEARCH_H

#include <stdint.h>

#include "vktimgio.h"

namespace eng {

/*
 * clearBorderAndFill: on the binarised platen scan (8 bits, white 255, black 0), blackens a
 * 3 mm band round the image and fills the white background with black from each corner where
 * no card seems to lie (cornerIsBackground), in the order top left, top right, bottom right,
 * bottom left.
 *   Return: 1
 */
int clearBorderAndFill(CPict *grey);

/*
 * cornerIsBackground: whether to fill from (x, y), a point just inside corner corner (0 top
 * left, 1 top right, 2 bottom right, 3 bottom left). The white runs (pixels above 128) from the
 * point inward along its row and its column are held against a 91 x 55 mm card's sides:
 * between half and all of a card side both ways (landscape or portrait) is a card in the
 * corner; a run over 1.5 long sides either way is open background.
 *   Return: 1 fill; 0 leave; -1 a corner code outside 0 .. 3
 */
int cornerIsBackground(const CPict *grey, int x, int y, short corner);

}  // namespace eng

#endif
