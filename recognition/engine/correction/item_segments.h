/*
 * item_segments.h: what the item rules share over an item's segments and characters.
 *
 *   Items       firstSegment, itemHeight
 *   Segments    segmentChars
 *   Characters  charSize, isJisLevelKanji
 */
#ifndef ENOMEN_ITEM_SEGMENTS_H
#define ENOMEN_ITEM_SEGMENTS_H

#include <algorithm>
#include <vector>

#include "correction.h"
#include "correction/items_stage.h"

namespace eng {

/* The first segment of an item, null when it has none. */
inline ITEM_SEG *firstSegment(const FLD_ITEM *item) {
    if (item->segments == nullptr || item->segments->next == item->segments) return nullptr;
    return item->segments->next;
}

inline int32_t itemHeight(const FLD_ITEM *item) {
    return item->bottom - item->top + 1;
}

/* The characters of a segment, in order. */
inline std::vector<RECG *> segmentChars(const ITEM_SEG *s) {
    std::vector<RECG *> out;
    RECG *r = s->first;
    for (int32_t k = 0; k < s->count; ++k, r = r->Np) out.push_back(r);
    return out;
}

/* The larger side of a character's box. */
inline int32_t charSize(const RECG *r) {
    return std::max(recgWidth(r), recgHeight(r));
}

/* Kanji of the first and second JIS levels: 0x889F..0x9872 and 0x989F..0xEAA4. */
inline bool isJisLevelKanji(uint16_t c) {
    return (c >= 0x889F && c <= 0x9872) || (c >= 0x989F && c <= 0xEAA4);
}

}  // namespace eng

#endif
