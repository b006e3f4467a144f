/*
 * name_card_rows.cpp: the attribute rows of a stored card and their values.
 *
 *   Rows              attributeRows
 *   Values            attributeValue
 */
#include "name_card_rows.h"

#include "name_card_fields.h"
#include "record_values.h"

namespace vq::records {
namespace {

// Gives a switch as the text "1" or "0", the form in which attribute values are stored; on
// reading, mapping takes a switch as set when its column equals 1.
plist::Value flag(bool value) {
    return std::string(value ? "1" : "0");
}

plist::Value decimal(int64_t value) {
    return std::to_string(value);
}

// Builds the table in two parts that attributeValue tells apart by the text field: a text row has
// its index in kCardTexts and no value function, and the other rows have -1 and a function. The
// order of the pushes is the insertion order and the column order of the select.
std::vector<AttributeRow> makeRows() {
    std::vector<AttributeRow> rows;
    for (size_t i = 0; i < kCardTexts.size(); ++i) {
        // The position in kCardTexts is kept so that the getter can be found again: zipCode2 is
        // entry 7, so its row gets kind 7, number 2, column zip_code_2 and text 7.
        rows.push_back({kCardTexts[i].kind, kCardTexts[i].number, kCardTexts[i].column, "", true,
                        int(i), nullptr});
    }
    using Card = ZQNameCardData;
    // The lambdas capture nothing, which lets them convert to the plain function pointer of the
    // row. A new entry needs -1 as its text index and a function, or attributeValue would call a
    // null pointer.
    const AttributeRow others[] = {
        {14, 1, "star", "", true, -1, [](const Card &c) { return flag(c.star()); }},
        {15, 1, "enabled", "", false, -1, [](const Card &c) { return flag(c.enabled()); }},
        {19, 1, "front_image_angle", "", true, -1,
         [](const Card &c) { return decimal(c.frontImageAngle()); }},
        {20, 1, "back_image_angle", "", true, -1,
         [](const Card &c) { return decimal(c.backImageAngle()); }},
        {16, 1, "mycard", "", false, -1, [](const Card &c) { return flag(c.myCard()); }},
        {18, 1, "display_order", "", false, -1,
         [](const Card &c) { return decimal(c.displayOrder()); }},
        {17, 1, "send_target", "", false, -1, [](const Card &c) { return flag(c.sendTarget()); }},
        {23, 1, "brisko_row_index", "", true, -1,
         [](const Card &c) { return decimal(c.briskoRowIndex()); }},
        {24, 1, "brisko_group_index", "", true, -1,
         [](const Card &c) { return decimal(c.briskoGroupIndex()); }},
        {25, 1, "brisko_create_date_index", "", true, -1,
         [](const Card &c) { return decimal(c.briskoCreateDateIndex()); }},
        {26, 1, "contact_time", "_02", true, -1,
         [](const Card &c) { return orNull(c.contactTime()); }},
        {27, 1, "brisko_sub_index", "_03", true, -1,
         [](const Card &c) { return decimal(c.briskoSubIndex()); }},
        {28, 1, "brisko_namecard_index", "_03", true, -1,
         [](const Card &c) { return decimal(c.briskoNameCardIndex()); }},
        {29, 1, "brisko_star_index", "_03", true, -1,
         [](const Card &c) { return decimal(c.briskoStarIndex()); }},
    };
    rows.insert(rows.end(), std::begin(others), std::end(others));
    return rows;
}

}  // namespace

// The table is built on the first call and then shared, so the reference stays valid for the rest
// of the program.
const std::vector<AttributeRow> &attributeRows() {
    static const std::vector<AttributeRow> rows = makeRows();
    return rows;
}

// The text index is tested first because a text row has a null value function. The card's texts
// are passed on as they are, so a caller that stores them must scramble the card beforehand.
plist::Value attributeValue(const AttributeRow &row, const ZQNameCardData &card) {
    if (row.text >= 0) return orNull((card.*kCardTexts[size_t(row.text)].get)());
    return row.value(card);
}

}  // namespace vq::records
