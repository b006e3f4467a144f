/*
 * name_card_select.cpp: reading cards and their images from a card database.
 *
 *   The select        queryForSelect
 *   Rows to cards     mapping
 *   Reading           selectOne, selectAll, count
 *   Images            frontImageOrg, frontImage, backImageOrg, backImage, memoImage
 *
 * One select gives whole cards: the summary row with one correlated sub-select per attribute
 * row (on the attribute table's primary key) and two flags for the back and memo images. A
 * missing attribute row reads as NULL and leaves its field at the value of init.
 */
#include "dao_reads.h"
#include "name_card_fields.h"
#include "name_card_rows.h"
#include "record_values.h"
#include "vq/zq_name_card_dao.h"

namespace vq {
namespace {

using records::integerAt;

// Builds the select up to and including its from clause. It ends in blanks and holds no parameter
// of its own, so a caller can append a where or ORDER BY clause directly and its own ? marks are
// the first to be bound.
std::string makeSelect() {
    std::string sql =
        "select         name_card_summary.name_card_id,         name_card_summary.device_id,  "
        "       name_card_summary.create_time,         name_card_summary.update_time,";
    // Empty for the first attribute because the fixed columns before it already end in a comma;
    // from the second on, the comma comes from here.
    const char *separator = "";
    for (const records::AttributeRow &row : records::attributeRows()) {
        sql += separator;
        sql +=
            "(select name_card_attribute.attribute_value from name_card_attribute           "
            "where name_card_attribute.name_card_id = name_card_summary.name_card_id";
        // Rows with a suffix are stored under a longer id, so the comparison becomes name_card_id
        // || '_02' for the contact time. The suffix goes into the SQL without escaping and must
        // not contain a quote.
        if (!row.suffix.empty()) sql += " || '" + std::string(row.suffix) + "'";
        // Kind and number together pick one attribute, such as 9 and 2 for tel_2. The alias is the
        // name under which mapping looks the value up, so both sides depend on the column text of
        // the table.
        sql +=
            "           and name_card_attribute.attribute_kind = " + std::to_string(row.kind) +
            "           and name_card_attribute.attribute_number = " + std::to_string(row.number) +
            ")         as " + std::string(row.column);
        separator = ",         ";
    }
    // Both flags come out as 0 or 1 and not as NULL, so a card read through this select has them
    // set either way. The back flag is 1 when kind 2 or kind 4 exists; one of the two is enough.
    sql +=
        ",         case           when exists(            select name_card_image.name_card_id "
        "from name_card_image             where name_card_image.name_card_id = "
        "name_card_summary.name_card_id               and (name_card_image.image_kind = 2 or "
        "name_card_image.image_kind = 4)) then 1           else 0         end as has_back_image,"
        "         case           when exists(            select name_card_image.name_card_id "
        "from name_card_image             where name_card_image.name_card_id = "
        "name_card_summary.name_card_id               and name_card_image.image_kind = 5) then 1 "
        "          else 0         end as has_free_hand_memo       from         name_card_summary "
        "      ";
    return sql;
}

// The value of a column that is present and not NULL.
const plist::Value *present(const SQLiteRow &row, std::string_view column) {
    // The pointer leads into the row itself and must not outlive it. A missing column and a NULL
    // one give the same answer, which is how a card without some attribute row keeps its initial
    // value.
    auto found = row.find(column);
    if (found == row.end() || found->second.isNull()) return nullptr;
    return &found->second;
}

// Sets an integer field from a present column.
template <typename Setter>
void integerColumn(const SQLiteRow &row, std::string_view column, Setter set) {
    // Without the test, a missing number would be handed to the setter as whatever integerAt makes
    // of it, and the initial value would be lost.
    if (present(row, column)) set(integerAt(row, column));
}

}  // namespace

// The text is put together once, on the first call. Callers append their clause to a copy, so the
// shared string stays unchanged.
const std::string &ZQNameCardDao::queryForSelect() {
    static const std::string sql = makeSelect();
    return sql;
}

// Turns one row into a card whose texts are still scrambled; selectOne and selectAll decrypt the
// card afterwards. The setters are the public ones with their side effects, so the order of the
// calls matters for the coupled Brisko numbers.
ZQNameCardData ZQNameCardDao::mapping(const SQLiteRow &row) {
    ZQNameCardData card;
    auto text = [&row](std::string_view column) { return records::textAt(row, column); };
    auto isOne = [&row](std::string_view column) { return integerAt(row, column) == 1; };
    if (present(row, "name_card_id")) card.setNameCardId(text("name_card_id"));
    if (present(row, "device_id")) card.setDeviceId(integerAt(row, "device_id"));
    // The texts but the memo, then the times, then the memo.
    for (const records::CardText &field : records::kCardTexts) {
        // Kind 13 is the memo, which has its own line below, after the two times.
        if (field.kind == 13) continue;
        if (present(row, field.column)) (card.*field.set)(text(field.column));
    }
    if (present(row, "create_time")) card.setCreateTime(text("create_time"));
    if (present(row, "update_time")) card.setUpdateTime(text("update_time"));
    if (present(row, "memo")) card.setMemo(text("memo"));
    if (present(row, "star")) card.setStar(isOne("star"));
    if (present(row, "enabled")) card.setEnabled(isOne("enabled"));
    integerColumn(row, "front_image_angle", [&](int64_t v) { card.setFrontImageAngle(v); });
    integerColumn(row, "back_image_angle", [&](int64_t v) { card.setBackImageAngle(v); });
    if (present(row, "mycard")) card.setMyCard(isOne("mycard"));
    integerColumn(row, "display_order", [&](int64_t v) { card.setDisplayOrder(v); });
    if (present(row, "send_target")) card.setSendTarget(isOne("send_target"));
    // Setting the row can also move the letter: row 28 with a letter outside 32 to 36 puts the
    // letter at 32. That value stands if the card has no stored letter, and is replaced below if
    // it has one.
    integerColumn(row, "brisko_row_index", [&](int64_t v) { card.setBriskoRowIndex(v); });
    integerColumn(row, "brisko_group_index", [&](int64_t v) { card.setBriskoGroupIndex(v); });
    integerColumn(row, "brisko_create_date_index",
                  [&](int64_t v) { card.setBriskoCreateDateIndex(v); });
    if (present(row, "contact_time")) card.setContactTime(text("contact_time"));
    if (present(row, "has_back_image")) card.setHasBackImage(isOne("has_back_image"));
    if (present(row, "has_free_hand_memo")) card.setHasFreeHandMemo(isOne("has_free_hand_memo"));
    // After the row: the stored letter decides the pair.
    integerColumn(row, "brisko_sub_index", [&](int64_t v) { card.setBriskoSubIndex(v); });
    integerColumn(row, "brisko_star_index", [&](int64_t v) { card.setBriskoStarIndex(v); });
    integerColumn(row, "brisko_namecard_index", [&](int64_t v) { card.setBriskoNameCardIndex(v); });
    return card;
}

// The id is bound as a parameter and not written into the SQL. The result is empty when no card
// was read, and decryption is then skipped.
std::optional<ZQNameCardData> ZQNameCardDao::selectOne(const std::string &nameCardId) {
    std::optional<ZQNameCardData> card =
        records::firstRecord(*db_, queryForSelect() + "where name_card_summary.name_card_id = ?;",
                             {nameCardId}, &mapping);
    if (card) decryptNameCardData(*card);
    return card;
}

// Reads one page of cards. Ordering by rowid gives successive pages a fixed sequence, so limit 50
// with offset 100 yields the 101st to 150th card, provided the table does not change between the
// calls.
std::vector<ZQNameCardData> ZQNameCardDao::selectAll(int64_t limit, int64_t offset) {
    std::vector<ZQNameCardData> cards = records::allRecords(
        *db_, queryForSelect() + "ORDER BY name_card_summary.rowid LIMIT ? OFFSET ?;",
        {limit, offset}, &mapping);
    // The loop variable is a reference so that the cards in the returned vector are decrypted; a
    // copy would leave them scrambled.
    for (ZQNameCardData &card : cards) decryptNameCardData(card);
    return cards;
}

// Counts summary rows, the same set that selectAll pages through, so the result can be used to
// work out the number of pages.
int64_t ZQNameCardDao::count() {
    return records::scalarInteger(
        db_->executeScaler("select         count(*)       from         name_card_summary;", {}));
}

// Shared by the five image readers. The SQL must have one ? for the card id and the image bytes as
// its first column. A missing row or a value without bytes ends here with nothing, before the
// cipher is used.
ZQNameCardDao::OptionalBytes ZQNameCardDao::image(const std::string &sql,
                                                  const std::string &nameCardId) {
    std::optional<plist::Value> value = db_->executeScaler(sql, {nameCardId});
    if (!value || value->data() == nullptr) return std::nullopt;
    return cipher_.decryptImage(*value->data());
}

// Kinds 1 and 3 are the two forms of the front side, and 2 and 4 those of the back; the select has
// no flag for the front, so its absence shows here as an empty result.
ZQNameCardDao::OptionalBytes ZQNameCardDao::frontImageOrg(const std::string &nameCardId) {
    return image(
        "select         image_binary       from         name_card_image       where         "
        "name_card_id = ? and         image_kind = 1;",
        nameCardId);
}

ZQNameCardDao::OptionalBytes ZQNameCardDao::frontImage(const std::string &nameCardId) {
    return image(
        "select         image_binary       from         name_card_image       where         "
        "name_card_id = ? and         image_kind = 3;",
        nameCardId);
}

ZQNameCardDao::OptionalBytes ZQNameCardDao::backImageOrg(const std::string &nameCardId) {
    return image(
        "select         image_binary       from         name_card_image       where        "
        "name_card_id = ? and       image_kind = 2;",
        nameCardId);
}

// The card's back image flag is also set by kind 2 alone, so this can be empty although
// hasBackImage is true; backImageOrg then has the picture.
ZQNameCardDao::OptionalBytes ZQNameCardDao::backImage(const std::string &nameCardId) {
    return image(
        "select         image_binary       from         name_card_image       where         "
        "name_card_id = ? and         image_kind = 4;",
        nameCardId);
}

// Reads kind 5, the same kind that sets has_free_hand_memo in the select.
ZQNameCardDao::OptionalBytes ZQNameCardDao::memoImage(const std::string &nameCardId) {
    return image(
        "select         image_binary       from         name_card_image       where         "
        "name_card_id = ? and         image_kind = 5;",
        nameCardId);
}

}  // namespace vq
