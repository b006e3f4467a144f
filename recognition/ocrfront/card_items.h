/*
 * card_items.h: one item of a card as the card writers take it: the characters that carry a
 * request, collected, narrowed when asked, converted to UTF-8, with their box; and readings.
 *
 *   CardItem, collectCardItem, readingOf, joinBoxes
 */
#ifndef OCRFRONT_CARD_ITEMS_H
#define OCRFRONT_CARD_ITEMS_H

#include <cstddef>

#include "enomen.h"
#include "field_text.h"
#include "text_cleanup.h"

namespace ocrfront {

/* UTF-8 bytes of one collection (three bytes at most per Shift_JIS byte). */
constexpr size_t kCardItemUtf8Bytes = 4097;

struct CardItem {
    char sjis[kTextBytes] = {};          /* the collected Shift_JIS text */
    char utf8[kCardItemUtf8Bytes] = {};  /* the text as written (narrowed when asked) */
    FieldBox box;                        /* the characters' box */
    int taken = 0;                       /* characters taken */

    bool empty() const { return utf8[0] == '\0'; }
    /* True when characters were taken, so the box is a real one. */
    bool hasBox() const { return taken > 0; }
};

/* The item of request in list: collected (512 characters), narrowed by narrowSjisText when
 * narrow is set, as UTF-8. */
void collectCardItem(const FLD *list, int request, bool narrow, CardItem *item);

/* The reading of name (Shift_JIS) by get_ruby of kind (0 last name, 1 first name, 2 company),
 * full width, as UTF-8 into out (kCardItemUtf8Bytes); katakana turns its hiragana into
 * katakana. Returns true when the reading is not empty. */
bool readingOf(int kind, const char *name, bool katakana, char *out);

/* a widened by b. */
FieldBox joinBoxes(const FieldBox &a, const FieldBox &b);

}  // namespace ocrfront

#endif
