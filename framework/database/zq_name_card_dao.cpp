/*
 * zq_name_card_dao.cpp: writing cards into a card database.
 *
 *   Making            ZQNameCardDao, createTable, truncate
 *   Scrambling        encryptNameCardData, decryptNameCardData
 *   Whole cards       insert, insertForFemuro, updateText, updateTextForFemuro, rewriteText,
 *                     remove
 *   Summary rows      insertNameCardSummary, insertNameCardSummaryForFemuro,
 *                     updateNameCardSummary, removeNameCardSummary
 *   Attribute rows    insertNameCardAttribute, insertNameCardAttributeForFemuro,
 *                     updateAttribute, removeNameCardAttribute
 *   Image rows        insertNameCardImage, removeImage, removeNameCardImage
 */
#include "name_card_fields.h"
#include "name_card_rows.h"
#include "record_values.h"
#include "vq/zq_name_card_dao.h"

namespace vq {
namespace {

using records::orNull;

// A time in the database form for the summary row: NULL for a null time, the empty text for
// one that cannot be read.
plist::Value summaryTime(const OptionalText &time, const std::string &databaseForm) {
    // The database form is a plain string and cannot express null, so the original time is passed
    // along to decide between NULL and text.
    return time ? plist::Value(databaseForm) : plist::Value(plist::Null{});
}

// The attribute insert of the rows (all of them, or those of a mobile stock) and its
// parameters: per row the row's name_card_id and its value.
std::string attributeInsert(bool mobile) {
    // Builds one insert fed by a chain of selects, so all attribute rows of a card go in with a
    // single statement. With two rows of kind 3 and 12, both number 1, the tail reads "select ?,
    // 3, 1, ? union all select ?,12, 1, ?;". Kind and number come from the row table and are
    // written into the text; the id and the value stay parameters.
    std::string sql =
        "insert into name_card_attribute(         name_card_id,         attribute_kind,         "
        "attribute_number,         attribute_value)               ";
    const char *joint = "select ?,";
    // attributeParams walks the same table with the same mobile test. The two loops must stay in
    // step, or values land in the wrong rows or the parameter count no longer fits.
    for (const records::AttributeRow &row : records::attributeRows()) {
        if (mobile && !row.mobile) continue;
        sql += joint;
        sql += (row.kind < 10 ? " " : "") + std::to_string(row.kind) + ", " +
               std::to_string(row.number) + ", ?";
        // From the second row on, the selects are joined. "union all" keeps each row as it is,
        // where a plain "union" would look for duplicates.
        joint = " union all select ?,";
    }
    sql += ";";
    return sql;
}

// Gives two parameters per chosen row, id then value, in the order of the placeholders built by
// attributeInsert: 30 rows would give 60 parameters.
SQLiteParams attributeParams(const ZQNameCardData &card, bool mobile) {
    SQLiteParams params;
    OptionalText id = card.nameCardId();
    for (const records::AttributeRow &row : records::attributeRows()) {
        if (mobile && !row.mobile) continue;
        // The suffix spreads one card over several row ids: card "A1" with suffix "_02" is stored
        // under "A1_02". removeNameCardAttribute deletes the bare id and the forms with "_02" and
        // "_03", so a further suffix in the row table must be added there too.
        params.push_back(id ? plist::Value(*id + std::string(row.suffix)) : plist::Value());
        params.push_back(records::attributeValue(row, card));
    }
    return params;
}

}  // namespace

// The cipher is made once from the stock id and then serves both the texts and the images of this
// access object.
ZQNameCardDao::ZQNameCardDao(std::shared_ptr<ZQSQLite> database, std::string stockId)
    : db_(std::move(database)), cipher_(std::move(stockId)) {}

// A card is spread over three tables tied by name_card_id. No foreign key is declared, so SQLite
// does not remove attributes or images along with a summary row; the methods here have to do it.
void ZQNameCardDao::createTable() {
    db_->executeNonQuery(
        "create table if not exists name_card_summary (         name_card_id      TEXT,         "
        "user_id           TEXT,         user_name         TEXT,         device_id         "
        "INTEGER,         serial_number     TEXT,         update_time       TEXT,         "
        "create_time       TEXT,         PRIMARY KEY (name_card_id)       );");
    db_->executeNonQuery(
        "create table if not exists name_card_attribute (         name_card_id      TEXT,       "
        "  attribute_kind    INTEGER,         attribute_number  INTEGER,         attribute_value "
        "  TEXT,         PRIMARY KEY (name_card_id, attribute_kind, attribute_number)       );");
    // The key allows one image per card and kind. To replace an image, call removeImage first and
    // then insertNameCardImage.
    db_->executeNonQuery(
        "create table if not exists name_card_image (         name_card_id      TEXT,         "
        "image_kind        INTEGER,         image_binary      BLOB,         PRIMARY KEY "
        "(name_card_id, image_kind)       );");
}

// Empties the three tables but keeps them and their keys. It opens no transaction of its own, so a
// caller that wants all three deletes or none must have one open.
void ZQNameCardDao::truncate() {
    db_->executeNonQuery("delete from name_card_summary;", {});
    db_->executeNonQuery("delete from name_card_attribute;", {});
    db_->executeNonQuery("delete from name_card_image;", {});
}

// Works on a clone, so the caller's card keeps its readable texts. clone goes through
// toDictionary, which throws for a card without nameCardId; the methods that write whole cards
// therefore stop before they touch the database.
ZQNameCardData ZQNameCardDao::encryptNameCardData(const ZQNameCardData &card) const {
    ZQNameCardData copy = card.clone();
    records::scrambleTexts(cipher_, card, copy);
    return copy;
}

// Changes the card it is given, unlike encryptNameCardData, and returns the same object so calls
// can be chained. Running it on a card that is already readable would unscramble the texts a
// second time.
ZQNameCardData &ZQNameCardDao::decryptNameCardData(ZQNameCardData &card) const {
    records::unscrambleTexts(cipher_, card);
    return card;
}

// The scrambling is done before the transaction starts, so an exception from it leaves nothing to
// undo. Summary, attributes and images then go in together.
void ZQNameCardDao::insert(const ZQNameCardData &card, const OptionalBytes &frontImageOrg,
                           const OptionalBytes &frontImage, const OptionalBytes &backImageOrg,
                           const OptionalBytes &backImage) {
    const ZQNameCardData copy = encryptNameCardData(card);
    db_->inTransaction([&] {
        insertNameCardSummary(copy);
        insertNameCardAttribute(copy);
        // The table holds pointers so that the image bytes are not copied.
        const std::pair<const OptionalBytes *, int32_t> images[] = {
            {&frontImageOrg, kImageFrontOrg},
            {&frontImage, kImageFront},
            {&backImageOrg, kImageBackOrg},
            {&backImage, kImageBack}};
        for (const auto &[bytes, kind] : images) {
            // The test asks whether an image was given, not whether it has bytes. A missing image
            // gets no row at all, rather than a row with a NULL binary.
            if (*bytes) insertNameCardImage(copy.nameCardId(), *bytes, kind);
        }
    });
}

// The mobile form stores the device id in the summary, the attribute rows marked mobile, and at
// most two images. It takes no original images.
void ZQNameCardDao::insertForFemuro(const ZQNameCardData &card, const OptionalBytes &frontImage,
                                    const OptionalBytes &backImage) {
    const ZQNameCardData copy = encryptNameCardData(card);
    db_->inTransaction([&] {
        insertNameCardSummaryForFemuro(copy);
        insertNameCardAttributeForFemuro(copy);
        if (frontImage) insertNameCardImage(copy.nameCardId(), frontImage, kImageFront);
        if (backImage) insertNameCardImage(copy.nameCardId(), backImage, kImageBack);
    });
}

// Replaces the texts of a stored card and leaves its images alone. The card needs a summary row
// beforehand: an update that matches no row is not an error, and the attributes would be written
// all the same.
void ZQNameCardDao::rewriteText(const ZQNameCardData &card, bool mobile) {
    const ZQNameCardData copy = encryptNameCardData(card);
    db_->inTransaction([&] {
        updateNameCardSummary(copy);
        // The old attribute rows must go first, since the new ones use the same id, kind and
        // number and would break the primary key. In mobile form the delete also takes rows that
        // are not marked mobile, and these are not written again.
        removeNameCardAttribute(copy);
        if (mobile) {
            insertNameCardAttributeForFemuro(copy);
        } else {
            insertNameCardAttribute(copy);
        }
    });
}

void ZQNameCardDao::updateText(const ZQNameCardData &card) {
    rewriteText(card, false);
}

void ZQNameCardDao::updateTextForFemuro(const ZQNameCardData &card) {
    rewriteText(card, true);
}

// Uses just the id, so the card is not scrambled or cloned. A null id therefore does not throw
// here; its deletes simply match nothing.
void ZQNameCardDao::remove(const ZQNameCardData &card) {
    db_->inTransaction([&] {
        removeNameCardSummary(card);
        removeNameCardAttribute(card);
        removeNameCardImage(card);
    });
}

// Expects a card from encryptNameCardData. The user, device and serial columns are set to NULL
// whatever the card holds.
void ZQNameCardDao::insertNameCardSummary(const ZQNameCardData &scrambled) {
    db_->executeNonQuery(
        "insert into name_card_summary(         name_card_id,         user_id,         "
        "user_name,         device_id,         serial_number,         update_time,         "
        "create_time)       values(         ?, null, null, null, null, ?, ?       );",
        {orNull(scrambled.nameCardId()),
         summaryTime(scrambled.updateTime(), scrambled.dbUpdateTime()),
         summaryTime(scrambled.createTime(), scrambled.dbCreateTime())});
}

// Differs from insertNameCardSummary in one column: device_id is taken from the card.
void ZQNameCardDao::insertNameCardSummaryForFemuro(const ZQNameCardData &scrambled) {
    db_->executeNonQuery(
        "insert into name_card_summary(     name_card_id,     user_id,     user_name,     "
        "device_id,     serial_number,     update_time,     create_time)     values(     ?, "
        "null, null, ?, null, ?, ?     );",
        {orNull(scrambled.nameCardId()), orNull(scrambled.deviceId()),
         summaryTime(scrambled.updateTime(), scrambled.dbUpdateTime()),
         summaryTime(scrambled.createTime(), scrambled.dbCreateTime())});
}

// Touches the two times alone, so a device_id stored by the mobile insert survives a text update.
void ZQNameCardDao::updateNameCardSummary(const ZQNameCardData &scrambled) {
    db_->executeNonQuery(
        "update name_card_summary set         update_time = ?,         create_time = ?       "
        "where         name_card_id = ?;",
        {summaryTime(scrambled.updateTime(), scrambled.dbUpdateTime()),
         summaryTime(scrambled.createTime(), scrambled.dbCreateTime()),
         orNull(scrambled.nameCardId())});
}

void ZQNameCardDao::insertNameCardAttribute(const ZQNameCardData &scrambled) {
    // The statement is the same for each card, so it is built on the first call and kept. The
    // mobile method has its own copy, because the flag changes the text.
    static const std::string sql = attributeInsert(false);
    db_->executeNonQuery(sql, attributeParams(scrambled, false));
}

void ZQNameCardDao::insertNameCardAttributeForFemuro(const ZQNameCardData &scrambled) {
    static const std::string sql = attributeInsert(true);
    // The flag here must be the one the statement was built with, or placeholders and parameters
    // differ in number.
    db_->executeNonQuery(sql, attributeParams(scrambled, true));
}

// rowId is the stored row id, suffix included, such as "A1_02", and not always the bare card id.
// The value is written as given: nothing is scrambled here, so the caller passes it in its stored
// form.
void ZQNameCardDao::updateAttribute(const OptionalText &rowId, int32_t kind, int32_t number,
                                    const OptionalText &value) {
    db_->executeNonQuery(
        "update name_card_attribute       set         attribute_value = ?       where         "
        "name_card_id     = ? and         attribute_kind   = ? and         attribute_number = ?;",
        // A missing value or id leaves the parameters after it NULL: no row matches.
        value && rowId ? SQLiteParams{*value, *rowId, kind, number}
                       : SQLiteParams{orNull(value), plist::Null{}, plist::Null{}, plist::Null{}});
}

void ZQNameCardDao::removeNameCardSummary(const ZQNameCardData &card) {
    db_->executeNonQuery("delete from name_card_summary       where         name_card_id = ?;",
                         {orNull(card.nameCardId())});
}

// Card "A1" loses the rows under "A1", "A1_02" and "A1_03". With a null id all three parameters
// are NULL, and "in" matches no row.
void ZQNameCardDao::removeNameCardAttribute(const ZQNameCardData &card) {
    OptionalText id = card.nameCardId();
    db_->executeNonQuery(
        "delete from name_card_attribute       where         name_card_id in (?, ?, ?);",
        {orNull(id), id ? plist::Value(*id + "_02") : plist::Value(),
         id ? plist::Value(*id + "_03") : plist::Value()});
}

void ZQNameCardDao::removeNameCardImage(const ZQNameCardData &card) {
    db_->executeNonQuery("delete from name_card_image       where         name_card_id = ?;",
                         {orNull(card.nameCardId())});
}

// The bytes are encrypted here, so callers pass the plain image. This differs from the texts,
// which arrive already scrambled. Null image data would store a row with a NULL binary.
void ZQNameCardDao::insertNameCardImage(const OptionalText &nameCardId,
                                        const OptionalBytes &imageData, int32_t kind) {
    db_->executeNonQuery(
        "insert into name_card_image(         name_card_id,         image_kind,         "
        "image_binary)       values (         ?, ?, ?       );",
        {orNull(nameCardId), kind,
         imageData ? plist::Value(cipher_.encryptImage(*imageData)) : plist::Value()});
}

// Removes one kind and leaves the card's other images in place. If there is no such image, nothing
// happens.
void ZQNameCardDao::removeImage(const ZQNameCardData &card, int32_t kind) {
    db_->executeNonQuery(
        "delete from name_card_image       where         name_card_id = ?         and         "
        "image_kind = ?;",
        {orNull(card.nameCardId()), kind});
}

}  // namespace vq
