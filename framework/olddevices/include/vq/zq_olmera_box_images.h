/*
 * vq/zq_olmera_box_images.h: the image tables of a second- or third-generation box database.
 *
 *   Image kinds       BoxImageKind
 *   Access objects    ZQOlmera2ImageDao, ZQOlmera2BkImageDao, ZQOlmera2Thumb1Dao,
 *                     ZQOlmera2Thumb6Dao, ZQOlmera3ImageDao, ZQOlmera3BkImageDao,
 *                     ZQOlmera3Thumb1Dao, ZQOlmera3Thumb6Dao, ZQOlmera3TeMemoDao:
 *                     createTable, selectImage, insertImage, removeImage
 *
 * A box database keeps each picture of a card in a table of its kind: the card's image, its
 * back image, thumbnails 1 and 6 and (third generation) its free-hand memo picture. Every
 * table has two columns, CardID INTEGER PRIMARY KEY (the card's row id in NameCards, and so
 * the image row's own row id: one row per card and table) and a blob column:
 *
 *   kind      table    blob column (2nd)   blob column (3rd)
 *   Image     Image    Image               Image
 *   BkImage   BkImage  Image               BkImage
 *   Thumb1    Thumb1   Thumb1              Thumb1
 *   Thumb6    Thumb6   Thumb6              Thumb6
 *   TeMemo    TeMemo   (none)              TeMemo
 *
 * The card selects test the back-image blob column (and, third generation, TeMemo's) for NULL
 * to tell whether a card has a back image (a free-hand memo).
 *
 * Images pass ZQCipher keyed by the device's serial number on their way in and out: the
 * second generation scrambles only the scrambler's default leading part (567 bytes), the third
 * every byte. The bytes are not looked into. Failures are the connection's ZQException (code 5
 * not open, code 4 a statement failed); each operation is one statement.
 */
#ifndef VQ_ZQ_OLMERA_BOX_IMAGES_H
#define VQ_ZQ_OLMERA_BOX_IMAGES_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vq/export.h"
#include "vq/zq_cipher.h"
#include "vq/zq_property.h"
#include "vq/zq_sqlite.h"

namespace vq {
namespace olmera23 {

enum class BoxImageKind { Image, BkImage, Thumb1, Thumb6, TeMemo };

/* The table of one image kind of one generation (the second generation has no TeMemo). */
template <int Generation, BoxImageKind Kind>
class VQ_API ImageDao {
    static_assert(Generation == 3 || Kind != BoxImageKind::TeMemo);

public:
    using Bytes = std::vector<uint8_t>;
    using OptionalBytes = std::optional<Bytes>;
    static constexpr int kGeneration = Generation;

    /* ImageDao: the table on the caller's connection; images scrambled with the serial number
     * (third generation: every byte). */
    ImageDao(std::shared_ptr<ZQSQLite> database, std::string serialNumber);

    /* createTable: the table; no IF NOT EXISTS, so an existing table fails with code 4. */
    void createTable();

    /* selectImage: the card's image unscrambled; nothing without a row or for a NULL blob. */
    OptionalBytes selectImage(int64_t cardId);

    /*
     * insertImage: a row of the card id and the scrambled image (either absent: NULL).
     *   (1) A card that already has a row fails with code 4 and keeps its image; replacing is
     *       removeImage, then insertImage.
     *   (2) Without a card id the row takes the next row id.
     */
    void insertImage(const OptionalBytes &image, const OptionalInteger &cardId);

    /* removeImage: the card's row; without a card id, or for a card without a row, nothing. */
    void removeImage(const OptionalInteger &cardId);

    /* table, column: the table's name and its blob column's name. */
    static const char *table();
    static const char *column();

private:
    std::shared_ptr<ZQSQLite> db_;
    ZQCipher cipher_;
};

extern template class ImageDao<2, BoxImageKind::Image>;
extern template class ImageDao<2, BoxImageKind::BkImage>;
extern template class ImageDao<2, BoxImageKind::Thumb1>;
extern template class ImageDao<2, BoxImageKind::Thumb6>;
extern template class ImageDao<3, BoxImageKind::Image>;
extern template class ImageDao<3, BoxImageKind::BkImage>;
extern template class ImageDao<3, BoxImageKind::Thumb1>;
extern template class ImageDao<3, BoxImageKind::Thumb6>;
extern template class ImageDao<3, BoxImageKind::TeMemo>;

}  // namespace olmera23

using ZQOlmera2ImageDao = olmera23::ImageDao<2, olmera23::BoxImageKind::Image>;
using ZQOlmera2BkImageDao = olmera23::ImageDao<2, olmera23::BoxImageKind::BkImage>;
using ZQOlmera2Thumb1Dao = olmera23::ImageDao<2, olmera23::BoxImageKind::Thumb1>;
using ZQOlmera2Thumb6Dao = olmera23::ImageDao<2, olmera23::BoxImageKind::Thumb6>;
using ZQOlmera3ImageDao = olmera23::ImageDao<3, olmera23::BoxImageKind::Image>;
using ZQOlmera3BkImageDao = olmera23::ImageDao<3, olmera23::BoxImageKind::BkImage>;
using ZQOlmera3Thumb1Dao = olmera23::ImageDao<3, olmera23::BoxImageKind::Thumb1>;
using ZQOlmera3Thumb6Dao = olmera23::ImageDao<3, olmera23::BoxImageKind::Thumb6>;
using ZQOlmera3TeMemoDao = olmera23::ImageDao<3, olmera23::BoxImageKind::TeMemo>;

}  // namespace vq

#endif
