/*
 * zq_olmera_box_images.cpp: the nine image tables of the box databases.
 *
 *   Names             table, column
 *   Table             createTable
 *   Images            selectImage, insertImage, removeImage
 *
 * The members differ only by table, blob column and scrambled length; their statements are
 * made from the two names.
 */
#include <limits>

#include "record_values.h"
#include "vq/zq_olmera_box_images.h"

namespace vq::olmera23 {

// The name goes straight into the statement text, where SQL allows no bound parameter, so it has
// to come from this fixed list. The return after the switch is reached only by a value outside the
// listed kinds.
template <int Generation, BoxImageKind Kind>
const char *ImageDao<Generation, Kind>::table() {
    switch (Kind) {
        case BoxImageKind::Image:
            return "Image";
        case BoxImageKind::BkImage:
            return "BkImage";
        case BoxImageKind::Thumb1:
            return "Thumb1";
        case BoxImageKind::Thumb6:
            return "Thumb6";
        case BoxImageKind::TeMemo:
            return "TeMemo";
    }
    return "";
}

template <int Generation, BoxImageKind Kind>
const char *ImageDao<Generation, Kind>::column() {
    // The second generation's back images lie in a column named Image.
    if (Generation == 2 && Kind == BoxImageKind::BkImage) return "Image";
    // Otherwise the blob column shares its table's name, as in Thumb1 ( CardID, Thumb1 ).
    return table();
}

template <int Generation, BoxImageKind Kind>
ImageDao<Generation, Kind>::ImageDao(std::shared_ptr<ZQSQLite> database, std::string serialNumber)
    : db_(std::move(database)), cipher_(std::move(serialNumber)) {
    // The third generation lifts the scrambled length to a limit no image can reach; the second
    // keeps the cipher's own setting. Reading and writing share this one cipher, so both
    // directions use the same length.
    if constexpr (Generation == 3) {
        cipher_.setImageEncryptLength(std::numeric_limits<int64_t>::max());
    }
}

// For the second generation's back images this gives CREATE TABLE BkImage ( CardID INTEGER PRIMARY
// KEY, Image BLOB ). There is no IF NOT EXISTS, so SQLite reports an error when the table is
// already there.
template <int Generation, BoxImageKind Kind>
void ImageDao<Generation, Kind>::createTable() {
    db_->executeNonQuery(std::string("CREATE TABLE ") + table() +
                         " ( CardID INTEGER PRIMARY KEY, " + column() + " BLOB );");
}

// No row, a NULL blob and a value that is not data all give an empty result, so a caller cannot
// tell a missing card from a card stored without an image.
template <int Generation, BoxImageKind Kind>
typename ImageDao<Generation, Kind>::OptionalBytes ImageDao<Generation, Kind>::selectImage(
    int64_t cardId) {
    std::optional<plist::Value> value = db_->executeScaler(
        std::string("select ") + column() + " from " + table() + " where CardID = ?;", {cardId});
    if (!value || value->data() == nullptr) return std::nullopt;
    return cipher_.decryptImage(*value->data());
}

// An absent image is stored as NULL without passing through the cipher, and selectImage returns it
// as absent again. The parameters must follow the column order of the statement. CardID is the
// primary key, so a second insert for the same card fails instead of replacing the first.
template <int Generation, BoxImageKind Kind>
void ImageDao<Generation, Kind>::insertImage(const OptionalBytes &image,
                                             const OptionalInteger &cardId) {
    SQLiteParams params;
    params.push_back(records::orNull(cardId));
    params.push_back(image ? plist::Value(cipher_.encryptImage(*image))
                           : plist::Value(plist::Null()));
    db_->executeNonQuery(
        std::string("insert into ") + table() + "( CardID, " + column() + ") values( ?, ? );",
        params);
}

// With a NULL id the condition is true for no row, so nothing is deleted.
template <int Generation, BoxImageKind Kind>
void ImageDao<Generation, Kind>::removeImage(const OptionalInteger &cardId) {
    db_->executeNonQuery(std::string("delete from ") + table() + " where CardID = ?;",
                         {records::orNull(cardId)});
}

// The member bodies are visible only in this source file, so other sources can link only against
// the combinations instantiated here. TeMemo exists for the third generation alone.
template class ImageDao<2, BoxImageKind::Image>;
template class ImageDao<2, BoxImageKind::BkImage>;
template class ImageDao<2, BoxImageKind::Thumb1>;
template class ImageDao<2, BoxImageKind::Thumb6>;
template class ImageDao<3, BoxImageKind::Image>;
template class ImageDao<3, BoxImageKind::BkImage>;
template class ImageDao<3, BoxImageKind::Thumb1>;
template class ImageDao<3, BoxImageKind::Thumb6>;
template class ImageDao<3, BoxImageKind::TeMemo>;

}  // namespace vq::olmera23
