/*
 * component_boxes.h: what the component-box measures of the preparation share (the tile
 * components, the component profiles and the form direction).
 *
 *   Limits  kTileMostComponents, kPageMostComponents, kBorderReach
 *   Sizes   tenths
 *   Lists   dropBoxes
 */
#ifndef ENOMEN_IMAGEPREP_COMPONENT_BOXES_H
#define ENOMEN_IMAGEPREP_COMPONENT_BOXES_H

#include <stdint.h>

#include "common_boxes.h"
#include "enomen_records.h"

namespace eng {

/* The most components one labelling takes: of a tile, and of a page or a page's rectangle. */
constexpr int32_t kTileMostComponents = 100000;
constexpr int32_t kPageMostComponents = 1000000;
/* Boxes this close to a tile's border are cut by it. */
constexpr int32_t kBorderReach = 16;

/* k tenths of a millimetre in pixels at res dots per inch, truncated. */
inline int32_t tenths(int32_t k, int16_t res) {
    return static_cast<int32_t>(res * k * 4.0 / 100 / 10);
}

/* Deletes the boxes of the list for which drop is true. */
template <class Drop>
void dropBoxes(COMP_BOX *head, Drop drop) {
    if (head == nullptr) return;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (drop(*b)) b = deleteBoxNode(b);
    }
}

}  // namespace eng

#endif
