/*
 * lookalike_tables.h: the character tables of the candidate searches.
 *
 *   eng::lookAlikeRow, eng::splitRow, eng::threePartRow, eng::lookAlikeRowCount
 */
#ifndef ENOMEN_LOOKALIKE_TABLES_H
#define ENOMEN_LOOKALIKE_TABLES_H

#include <stddef.h>
#include <stdint.h>

#include "enomen_correct.h"

namespace eng {

/* The four look-alikes of code (0 filling), from the first row keyed code; null when none. */
const uint16_t *lookAlikeRow(uint16_t code);
/* The two part codes of a character split in two boxes; null when none. */
const uint16_t *splitRow(uint16_t code);
/* The three part codes of 川 and 日; null for any other code. */
const uint16_t *threePartRow(uint16_t code);
/* The number of look-alike rows (218). */
size_t lookAlikeRowCount();

}  // namespace eng

#endif
