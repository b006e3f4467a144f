/*
 * name_card_rows.h: the attribute rows of a stored card (private to the database layer).
 *
 *   Rows              AttributeRow, attributeRows
 *   Values            attributeValue
 *
 * One table, in the order the rows are inserted and the card select reads them: kinds 1 to 13
 * (the 21 texts), then 14 star, 15 enabled, 19 and 20 the image angles, 16 myCard, 18
 * displayOrder, 17 sendTarget, 23 to 25 the Brisko row, group and creation-date numbers,
 * 26 the contact time (id + "_02"), 27 to 29 the Brisko letter, card and star numbers
 * (id + "_03"). The mobile product's stocks leave out kinds 15 to 18.
 */
#ifndef VQ_NAME_CARD_ROWS_H
#define VQ_NAME_CARD_ROWS_H

#include <string_view>
#include <vector>

#include "platform/plist.h"
#include "vq/zq_name_card_data.h"

namespace vq::records {

struct AttributeRow {
    int kind;
    int number;
    std::string_view column; /* its column in the card select */
    std::string_view suffix; /* appended to the card id in the row's name_card_id */
    bool mobile;             /* stored for a card of the mobile product's stock too */
    int text;                /* index in kCardTexts, or -1 */
    plist::Value (*value)(const ZQNameCardData &card); /* the value of a row that is no text */
};

/* attributeRows: the 35 rows in insertion order. */
const std::vector<AttributeRow> &attributeRows();

/* attributeValue: the value the row stores for the (scrambled) card: its text, "1" or "0",
 * decimal text, or the contact time (NULL when null). */
plist::Value attributeValue(const AttributeRow &row, const ZQNameCardData &card);

}  // namespace vq::records

#endif
