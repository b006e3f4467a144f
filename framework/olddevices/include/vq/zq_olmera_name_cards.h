/*
 * vq/zq_olmera_name_cards.h: the card table NameCards of a second- or third-generation box
 * database.
 *
 *   Access objects    ZQOlmera2NameCardsDao, ZQOlmera3NameCardsDao
 *   Rows and records  mapping, decryptNameCardData, encryptNameCardData, tabValue
 *   Table             createTable
 *   Reading           selectOne, selectAll, selectMyCard (second generation), cardCount,
 *                     myCardCount (second generation), newestRegDate (third generation)
 *   Writing           insert, update, remove
 *   Third generation  clearContactTime, clearUpdateTime, countZipCodeLengthOver,
 *                     updateForZipCodeLengthOver
 *
 * One row per card; the row id is the card's id, which the image tables carry in CardID. The
 * 21 texts of a card are stored scrambled by ZQCipher keyed by the device's serial number;
 * under another serial number they read back wrong or absent, without an error. Dates,
 * flags (1 set, 0 cleared; Souko is the inverted enabled flag) and numbers are stored plain,
 * and so is the tab number of each reading's first letter (written, never read back).
 *
 * The second generation stores the own-card columns MyCard, SendCard and MyCardDispNo; the
 * third has none of them but a contact date MetDate, and stores an absent update or contact
 * date as the empty date mark "####/##/## ##:##:##". RegDate holds a date or the empty text
 * in both. Dates are written as "yyyy/MM/dd HH:mm:ss".
 *
 * The card selects read, beside the columns, name_card_id (the row id), has_back_image (the
 * card's BkImage row holds an image) and, third generation, has_free_hand_memo (its TeMemo row
 * holds a picture); a box database without those tables fails every select with code 4.
 * Failures are the connection's ZQException (code 5 not open, code 4 a statement failed).
 */
#ifndef VQ_ZQ_OLMERA_NAME_CARDS_H
#define VQ_ZQ_OLMERA_NAME_CARDS_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vq/export.h"
#include "vq/zq_cipher.h"
#include "vq/zq_name_card_data.h"
#include "vq/zq_property.h"
#include "vq/zq_sqlite.h"

namespace vq {

/* The third generation's stored form of an absent update or contact date. */
inline constexpr const char *kOlmeraEmptyDateMark = "####/##/## ##:##:##";

namespace olmera23 {

template <int Generation>
class VQ_API NameCardsDao {
public:
    /* The tab number of a reading that starts with no recognised letter. */
    static constexpr int64_t kNoTab = Generation == 2 ? 36 : 72;

    /* The longest stored zip code of the third generation (9 bytes of plain text). */
    static constexpr int64_t kZipCodeStoredLength = 18;

    /* NameCardsDao: the table on the caller's connection; texts scrambled with the serial
     * number. */
    NameCardsDao(std::shared_ptr<ZQSQLite> database, std::string serialNumber);

    /*
     * mapping: a card from a row of a card select, unscrambled. It starts from a new record
     * and sets, for each column present and not NULL: nameCardId (name_card_id in decimal),
     * the 21 texts, createTime (RegDate) and updateTime (RefDate) as stored, star (Star is 1),
     * enabled (Souko is 0), hasBackImage (has_back_image is 1); the second generation's myCard,
     * sendTarget (MyCard, SendCard are 1) and displayOrder (MyCardDispNo); the third's
     * contactTime (MetDate) and hasFreeHandMemo; both angles. The tab fields stay 0.
     */
    ZQNameCardData mapping(const SQLiteRow &row) const;

    /* decryptNameCardData: the card's 21 texts replaced by their plain forms (absent when
     * they do not unscramble to UTF-8); returns the same card. */
    ZQNameCardData &decryptNameCardData(ZQNameCardData &card) const;

    /*
     * encryptNameCardData: a new record for storing: the tab numbers of the plain readings,
     * the 21 texts scrambled (absent as empty), nameCardId, the three times, the flags, the
     * order and the angles copied. The card is not changed.
     */
    ZQNameCardData encryptNameCardData(const ZQNameCardData &card) const;

    /*
     * tabValue: the tab number of the reading's first character.
     *   (1) Second generation: 0 to 9 the kana rows of full-width katakana (small and voiced
     *       forms with their row: ァ and ヴ 0, ッ 3, ヮ ヲ ン 9), 10 to 35 the full-width Latin
     *       letters A to Z in either case, 36 anything else.
     *   (2) Third generation: 0 to 45 one number per kana (small and voiced forms with their
     *       base kana; ヲ 44 and ン 45 apart from ワ 43), 46 to 71 the full-width letters, 72
     *       anything else.
     *   (3) An absent or empty reading, hiragana, half-width katakana, the long-vowel mark,
     *       digits and ASCII letters give the last number.
     */
    static int64_t tabValue(const OptionalText &reading);

    /* createTable: "main.NameCards" and its five indexes; an existing table fails (code 4). */
    void createTable();

    /* selectOne: the card of the row id (a decimal text or a number), or nothing. */
    std::optional<ZQNameCardData> selectOne(const std::string &cardId);
    std::optional<ZQNameCardData> selectOne(int64_t cardId);

    /* selectAll: at most count cards by row id, the first offset skipped (both bound). */
    std::vector<ZQNameCardData> selectAll(int64_t count, int64_t offset);

    /* selectMyCard: the own cards (MyCard 1) by MyCardDispNo. */
    std::vector<ZQNameCardData> selectMyCard() requires(Generation == 2);

    /* cardCount, myCardCount: the number of cards, of own cards; 0 for none. */
    int64_t cardCount();
    int64_t myCardCount() requires(Generation == 2);

    /* newestRegDate: the largest RegDate (the latest date, by the text form); the empty date
     * mark for an empty table or when every RegDate is NULL. */
    std::string newestRegDate() requires(Generation == 3);

    /*
     * insert: the card as a new row; returns its row id, the card's id. The card is not
     * changed.
     *   (1) RegDate: createTime as "yyyy/MM/dd HH:mm:ss", or the empty text. RefDate (and
     *       MetDate): the time in that form, or the empty text in the second generation and
     *       the empty date mark in the third.
     */
    int64_t insert(const ZQNameCardData &card);

    /* update: every stored column of the row whose id is the integer of nameCardId; a card
     * without an id (0) changes no row. */
    void update(const ZQNameCardData &card);

    /* remove: the row whose id is the integer of nameCardId; none for a card without an id. */
    void remove(const ZQNameCardData &card);

    /* clearContactTime, clearUpdateTime: MetDate, RefDate of every card set to the empty date
     * mark. */
    void clearContactTime() requires(Generation == 3);
    void clearUpdateTime() requires(Generation == 3);

    /* countZipCodeLengthOver: the cards whose stored ZipCode1 or ZipCode2 is longer than 18
     * characters (more than 9 bytes of plain text). */
    int64_t countZipCodeLengthOver() requires(Generation == 3);

    /*
     * updateForZipCodeLengthOver: every stored zip code longer than 18 characters cut to fit.
     *   (1) The plain zip code is cut to its longest prefix of whole UTF-8 characters within
     *       9 bytes and stored scrambled again; an ASCII zip code keeps its first 9 characters.
     *   (2) A stored zip code that does not unscramble (stored under another serial number)
     *       keeps its first 18 stored characters.
     *   (3) Runs in one transaction of the connection (inside a caller's it only nests): a
     *       failure leaves every zip code as it was.
     */
    void updateForZipCodeLengthOver() requires(Generation == 3);

private:
    std::vector<ZQNameCardData> selectWhere(const std::string &clause, const SQLiteParams &params);
    SQLiteParams storedValues(const ZQNameCardData &card) const;

    std::shared_ptr<ZQSQLite> db_;
    ZQCipher cipher_;
};

extern template class NameCardsDao<2>;
extern template class NameCardsDao<3>;

}  // namespace olmera23

using ZQOlmera2NameCardsDao = olmera23::NameCardsDao<2>;
using ZQOlmera3NameCardsDao = olmera23::NameCardsDao<3>;

}  // namespace vq

#endif
