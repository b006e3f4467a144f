/*
 * vq/zq_name_card_dao.h: the cards of a card database (tables name_card_summary,
 * name_card_attribute and name_card_image).
 *
 *   Access object     ZQNameCardDao (one opened card database, one stock id)
 *   Tables            createTable, truncate, count
 *   Reading cards     queryForSelect, selectOne, selectAll, mapping
 *   Images            frontImageOrg, frontImage, backImageOrg, backImage, memoImage,
 *                     insertNameCardImage, removeImage
 *   Writing cards     insert, insertForFemuro, updateText, updateTextForFemuro, remove
 *   Single statements insertNameCardSummary, insertNameCardSummaryForFemuro,
 *                     updateNameCardSummary, insertNameCardAttribute,
 *                     insertNameCardAttributeForFemuro, updateAttribute,
 *                     removeNameCardSummary, removeNameCardAttribute, removeNameCardImage
 *   Scrambling        encryptNameCardData, decryptNameCardData
 *
 * A card is one summary row (id, device id, times), one attribute row per stored field (35,
 * or 31 for a card of the mobile product's stock, which leaves out enabled, myCard,
 * sendTarget and displayOrder and stores the device id) and one image row per image:
 *
 *   image kind   1 front (Org)   2 back (Org)   3 front   4 back   5 hand-drawn memo
 *
 * The 21 texts pass ZQCipher keyed by the stock id on their way in and out, and so do the
 * first 567 bytes of every image; times, flags, numbers and the contact time are stored
 * plain. The scrambling hides nothing from anyone who has the stock id: it is the stored
 * format, not protection. The contact time lives under the card id + "_02", the Brisko
 * letter, card and star numbers under the card id + "_03".
 *
 * Writing operations of several statements (insert, insertForFemuro, updateText,
 * updateTextForFemuro, remove) run in one transaction of the connection, rolled back on
 * failure (inside a caller's transaction they only nest). Statement failures leave as
 * ZQException (codes 4 and 5); a card without nameCardId is refused with
 * std::invalid_argument before anything is written.
 */
#ifndef VQ_ZQ_NAME_CARD_DAO_H
#define VQ_ZQ_NAME_CARD_DAO_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vq/export.h"
#include "vq/zq_cipher.h"
#include "vq/zq_name_card_data.h"
#include "vq/zq_sqlite.h"

namespace vq {

class VQ_API ZQNameCardDao {
public:
    using Bytes = std::vector<uint8_t>;
    using OptionalBytes = std::optional<Bytes>;

    /* The image kinds of name_card_image. */
    static constexpr int32_t kImageFrontOrg = 1;
    static constexpr int32_t kImageBackOrg = 2;
    static constexpr int32_t kImageFront = 3;
    static constexpr int32_t kImageBack = 4;
    static constexpr int32_t kImageMemo = 5;

    /* ZQNameCardDao: the access object of the opened card database of the stock; the stock
     * id keys the scrambler. */
    ZQNameCardDao(std::shared_ptr<ZQSQLite> database, std::string stockId);

    /* createTable: the three card tables, when missing. */
    void createTable();

    /* queryForSelect: the card select (without its where clause and end). */
    static const std::string &queryForSelect();

    /* selectOne: the card of the id, or nothing. */
    std::optional<ZQNameCardData> selectOne(const std::string &nameCardId);

    /* selectAll: a page of cards in insertion (rowid) order: at most limit cards after
     * skipping offset; a negative limit reads every card from the offset on. */
    std::vector<ZQNameCardData> selectAll(int64_t limit, int64_t offset);

    /* count: the number of cards. */
    int64_t count();

    /* The unscrambled images of kinds 1, 3, 2, 4, 5; nothing when there is no such row or
     * it holds no data. */
    OptionalBytes frontImageOrg(const std::string &nameCardId);
    OptionalBytes frontImage(const std::string &nameCardId);
    OptionalBytes backImageOrg(const std::string &nameCardId);
    OptionalBytes backImage(const std::string &nameCardId);
    OptionalBytes memoImage(const std::string &nameCardId);

    /*
     * insert: a new card: its summary row, its 35 attribute rows and each image given, in
     * the order front Org (1), front (3), back Org (2), back (4).
     *   (1) A card whose id already has a summary row raises code 4 and writes nothing.
     */
    void insert(const ZQNameCardData &card, const OptionalBytes &frontImageOrg,
                const OptionalBytes &frontImage, const OptionalBytes &backImageOrg,
                const OptionalBytes &backImage);

    /* insertForFemuro: a new card of a mobile stock: the summary with the device id, 31
     * attribute rows, the front (3) and back (4) images given. */
    void insertForFemuro(const ZQNameCardData &card, const OptionalBytes &frontImage,
                         const OptionalBytes &backImage);

    /* updateText: the card's summary times and all its attribute rows written anew; images
     * untouched. A card without a summary row gets attribute rows only. */
    void updateText(const ZQNameCardData &card);

    /* updateTextForFemuro: the same with the 31 rows of a mobile stock. */
    void updateTextForFemuro(const ZQNameCardData &card);

    /* remove: the card's summary, attribute (under the id, id + "_02" and id + "_03") and
     * image rows. */
    void remove(const ZQNameCardData &card);

    /* removeImage: the card's image of the kind. */
    void removeImage(const ZQNameCardData &card, int32_t kind);

    /* insertNameCardImage: one image row, the bytes scrambled (NULL for none). */
    void insertNameCardImage(const OptionalText &nameCardId, const OptionalBytes &imageData,
                             int32_t kind);

    /* truncate: empties the three card tables (groups and settings stay). */
    void truncate();

    /*
     * The single statements the operations above are made of; each takes the scrambled copy
     * of a card (encryptNameCardData) and runs outside any transaction of its own.
     */
    void insertNameCardSummary(const ZQNameCardData &scrambled);
    void insertNameCardSummaryForFemuro(const ZQNameCardData &scrambled);
    void updateNameCardSummary(const ZQNameCardData &scrambled);
    void insertNameCardAttribute(const ZQNameCardData &scrambled);
    void insertNameCardAttributeForFemuro(const ZQNameCardData &scrambled);
    void removeNameCardSummary(const ZQNameCardData &card);
    void removeNameCardAttribute(const ZQNameCardData &card);
    void removeNameCardImage(const ZQNameCardData &card);

    /*
     * updateAttribute: the value of one attribute row, stored as given (the caller scrambles
     * a text and passes the suffixed id of kinds 26 to 29). A null value or id changes
     * nothing.
     */
    void updateAttribute(const OptionalText &rowId, int32_t kind, int32_t number,
                         const OptionalText &value);

    /* mapping: a card from a row of the card select, its texts still scrambled. */
    static ZQNameCardData mapping(const SQLiteRow &row);

    /* encryptNameCardData: a copy (clone) with the 21 texts scrambled; the card is not
     * changed. decryptNameCardData: the 21 texts unscrambled in place (ZQCipher::decryptText:
     * empty, cut short or null for texts that are no scrambled text). */
    ZQNameCardData encryptNameCardData(const ZQNameCardData &card) const;
    ZQNameCardData &decryptNameCardData(ZQNameCardData &card) const;

    /* cipher: the scrambler of the stock. */
    const ZQCipher &cipher() const { return cipher_; }

private:
    OptionalBytes image(const std::string &sql, const std::string &nameCardId);
    /* The summary times and the attribute rows (those of a mobile stock) written anew. */
    void rewriteText(const ZQNameCardData &card, bool mobile);

    std::shared_ptr<ZQSQLite> db_;
    ZQCipher cipher_;
};

}  // namespace vq

#endif
