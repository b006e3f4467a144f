/*
 * vq/zq_name_card_data.h: the card record, the one in-memory shape of a business card.
 *
 *   The record        ZQNameCardData (fields below), init, fromDictionary,
 *                     restoreFromDictionary, toDictionary, clone, isEqual
 *   Groups            toPropertyList, toGroupList, groupList, setGroupList
 *   Derived fields    createTime, createDate, briskoCreateTime, briskoRowIndex,
 *                     briskoSubIndex and their setters; the Brisko index tables
 *   Text forms        times, flag words, numbers, reading initials, group texts, Brisko
 *                     index names, textColor (the operations after "Text forms" below)
 *
 * A card holds 21 texts (company and its reading, name and its reading, department, title,
 * two postcodes, two address lines, three phones, three faxes, two URLs, two mail addresses,
 * memo), its times, flags and numbers, the bookmark and my-list groups it belongs to, its
 * hand-drawn memo, its place in the index of the Brisko card device, and transient fields
 * that only the application and the exporters use. Every field is a property read and
 * replaced whole (vq/zq_property.h); the record as a whole is not locked.
 *
 * The Brisko device files cards under 37 index rows ("？", A to Z, the ten kana rows) and,
 * finer, 73 letters ("？", A to Z, the kana letters); setting the row keeps the letter inside
 * the row, setting the letter sets its row.
 *
 * Dictionary form: the keys are the field names, but the memo lives under
 * "free_hand_memo_data" as its 16,384-byte block (data), from which fromDictionary parses it
 * again; group lists are arrays of group dictionaries. Fields without a key (export paths,
 * images, caches, error fields, order links, selected and the other transient fields) are not
 * carried by it, so clone leaves them at their first values.
 */
#ifndef VQ_ZQ_NAME_CARD_DATA_H
#define VQ_ZQ_NAME_CARD_DATA_H

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist.h"
#include "platform/raster.h"
#include "vq/export.h"
#include "vq/zq_free_hand_memo.h"
#include "vq/zq_groups.h"
#include "vq/zq_property.h"
#include "vq/zq_value_range.h"

namespace vq {

class VQ_API ZQNameCardData {
public:
    using GroupList = std::vector<ZQGroupMasterData>;
    using MemoHold = std::shared_ptr<ZQFreeHandMemoData>;
    using ImageHold = std::shared_ptr<const platform::raster::Image>;
    using ClipPoints = std::optional<plist::Array>;
    using CardHold = std::shared_ptr<ZQNameCardData>;

    /* The number of Brisko index rows and letters. */
    static constexpr int64_t kBriskoRowCount = 37;
    static constexpr int64_t kBriskoSubIndexCount = 73;

    /* init: the 21 texts empty (not null), enabled true, both group lists empty; every other
     * field null, 0 or false. */
    ZQNameCardData();

    /*
     * fromDictionary: a record made from a dictionary without the defaults of init (texts
     * null, enabled false), then restoreFromDictionary.
     *   (1) A memo block under "free_hand_memo_data" that is not 16,384 bytes raises
     *       ZQException code 4 "データ長不正".
     */
    static ZQNameCardData fromDictionary(const plist::Dict &dictionary);

    /*
     * restoreFromDictionary: sets every field that has a key, present or not, through its
     * setter, in the order nameCardId, createTime, updateTime, the texts and deviceId, the
     * flags and numbers, the group lists, briskoRowIndex before briskoSubIndex, contactTime,
     * the memo. Texts, deviceId, contactTime and the memo are taken as they are (null when
     * missing or of another type); flags and integers by their truth and integer readings
     * (false and 0 when missing).
     */
    void restoreFromDictionary(const plist::Dict &dictionary);

    /*
     * toDictionary: the keyed fields; texts and objects only when not null, flags and
     * integers always, the group lists as toPropertyList, the memo as its block.
     *   (1) A record without nameCardId throws std::invalid_argument; so does a group of a
     *       list without a name or kind.
     */
    plist::Dict toDictionary() const;

    /* toPropertyList: the groups' dictionaries in order. */
    static plist::Array toPropertyList(const GroupList &groups);

    /* toGroupList: the groups of an array of group dictionaries, in order (entries that are
     * no dictionary are skipped); empty for null. */
    static GroupList toGroupList(const plist::Array *list);

    /* clone: fromDictionary of toDictionary (so it throws as toDictionary does). */
    ZQNameCardData clone() const;

    /*
     * isEqual: nameCardId, createTime, updateTime, the 21 texts, star, both group lists
     * (element by element, ZQGroupMasterData::isEqual), enabled, myCard, sendTarget,
     * briskoSubIndex, briskoNameCardIndex, briskoStarIndex, briskoCreateDateIndex,
     * displayOrder, both angles, hasBackImage, hasFreeHandMemo, companyNameKanaSeion,
     * nameKanaSeion, companyNameKanaTab, nameKanaTab and contactTime agree. Texts agree when
     * both are null or equal (null differs from the empty text).
     */
    bool isEqual(const ZQNameCardData &other) const;
    bool operator==(const ZQNameCardData &other) const { return isEqual(other); }

    /* groupList: a copy of bookmarkList for kind 2, of myListList for 3, an empty list for any
     * other kind (write changes back with setGroupList). */
    GroupList groupList(int32_t kind) const;

    /* setGroupList: replaces bookmarkList for kind 2, myListList for 3; other kinds nothing. */
    void setGroupList(GroupList list, int32_t kind);

    /* createTime, setCreateTime: a non-empty new time drops the cached createDate and
     * briskoCreateTime; null or empty keeps them. */
    OptionalText createTime() const { return createTime_.get(); }
    void setCreateTime(OptionalText time);

    /* createDate: "" without createTime; else "yyyyMMdd" of it, computed once and cached until
     * the next non-empty setCreateTime (null when the time cannot be read). setCreateDate
     * stores into the cache. */
    OptionalText createDate() const;
    void setCreateDate(OptionalText date) { createDate_.set(std::move(date)); }

    OptionalText briskoCreateTime() const { return briskoCreateTime_.get(); }
    void setBriskoCreateTime(OptionalText time) { briskoCreateTime_.set(std::move(time)); }

    /*
     * setBriskoRowIndex: nothing when equal to the stored row. Stores the row; for a row 0 to
     * 36 whose range does not hold the stored sub index, the sub index becomes the range's
     * first letter. Other rows are stored with the sub index left alone.
     */
    int64_t briskoRowIndex() const { return briskoRowIndex_.get(); }
    void setBriskoRowIndex(int64_t row);

    /* setBriskoSubIndex: nothing when equal to the stored one. Stores it and sets the row to
     * the letter's row (0 for a sub index outside 0 to 72). */
    int64_t briskoSubIndex() const { return briskoSubIndex_.get(); }
    void setBriskoSubIndex(int64_t sub);

    /* The Brisko tables: the range of letters of each row, the row of each letter. */
    static const std::array<ZQValueRange, kBriskoRowCount> &briskoRowIndexToSubIndexTable();
    static const std::array<int64_t, kBriskoSubIndexCount> &briskoSubIndexToRowIndexTable();

    /* The plain fields, in declaration order. */
    VQ_PROPERTY(OptionalText, nameCardId, setNameCardId)
    VQ_PROPERTY(OptionalText, updateTime, setUpdateTime)
    VQ_PROPERTY(OptionalInteger, deviceId, setDeviceId)
    VQ_PROPERTY(OptionalText, companyName, setCompanyName)
    VQ_PROPERTY(OptionalText, companyNameKana, setCompanyNameKana)
    VQ_PROPERTY(OptionalText, name, setName)
    VQ_PROPERTY(OptionalText, nameKana, setNameKana)
    VQ_PROPERTY(OptionalText, department, setDepartment)
    VQ_PROPERTY(OptionalText, title, setTitle)
    VQ_PROPERTY(OptionalText, zipCode1, setZipCode1)
    VQ_PROPERTY(OptionalText, zipCode2, setZipCode2)
    VQ_PROPERTY(OptionalText, address1, setAddress1)
    VQ_PROPERTY(OptionalText, address2, setAddress2)
    VQ_PROPERTY(OptionalText, tel1, setTel1)
    VQ_PROPERTY(OptionalText, tel2, setTel2)
    VQ_PROPERTY(OptionalText, tel3, setTel3)
    VQ_PROPERTY(OptionalText, fax1, setFax1)
    VQ_PROPERTY(OptionalText, fax2, setFax2)
    VQ_PROPERTY(OptionalText, fax3, setFax3)
    VQ_PROPERTY(OptionalText, url1, setUrl1)
    VQ_PROPERTY(OptionalText, url2, setUrl2)
    VQ_PROPERTY(OptionalText, mail1, setMail1)
    VQ_PROPERTY(OptionalText, mail2, setMail2)
    VQ_PROPERTY(OptionalText, memo, setMemo)
    VQ_PROPERTY(bool, star, setStar)
    /* The bookmarks (group kind 2) and my lists (kind 3) the card belongs to. */
    VQ_PROPERTY(GroupList, bookmarkList, setBookmarkList)
    VQ_PROPERTY(GroupList, myListList, setMyListList)
    /* In active use (false: stored away). */
    VQ_PROPERTY(bool, enabled, setEnabled)
    /* One of the user's own cards; sendTarget: the own card chosen for sending. */
    VQ_PROPERTY(bool, myCard, setMyCard)
    VQ_PROPERTY(bool, sendTarget, setSendTarget)
    /* Position; for an own card its number 1 to 6. */
    VQ_PROPERTY(int64_t, displayOrder, setDisplayOrder)
    VQ_PROPERTY(int64_t, frontImageAngle, setFrontImageAngle)
    VQ_PROPERTY(int64_t, backImageAngle, setBackImageAngle)
    VQ_PROPERTY(bool, hasBackImage, setHasBackImage)
    VQ_PROPERTY(bool, hasFreeHandMemo, setHasFreeHandMemo)
    VQ_PROPERTY(MemoHold, freeHandMemoData, setFreeHandMemoData)
    /* Selection in the application's lists: written to the dictionary, never read from it. */
    VQ_PROPERTY(bool, selected, setSelected)
    VQ_PROPERTY(OptionalText, companyNameKanaSeion, setCompanyNameKanaSeion)
    VQ_PROPERTY(OptionalText, companyNameKanaConsonant, setCompanyNameKanaConsonant)
    VQ_PROPERTY(OptionalText, nameKanaSeion, setNameKanaSeion)
    VQ_PROPERTY(OptionalText, nameKanaConsonant, setNameKanaConsonant)
    VQ_PROPERTY(ImageHold, thumbnailImage, setThumbnailImage)
    VQ_PROPERTY(ImageHold, cachedFrontImage, setCachedFrontImage)
    VQ_PROPERTY(ImageHold, cachedBackImage, setCachedBackImage)
    VQ_PROPERTY(int64_t, companyNameKanaTab, setCompanyNameKanaTab)
    VQ_PROPERTY(int64_t, nameKanaTab, setNameKanaTab)
    /* Files the exporters wrote the card's images and memo to. */
    VQ_PROPERTY(OptionalText, exportFrontImagePath, setExportFrontImagePath)
    VQ_PROPERTY(OptionalText, exportFrontImagePathOrg, setExportFrontImagePathOrg)
    VQ_PROPERTY(ClipPoints, frontImageClipPoints, setFrontImageClipPoints)
    VQ_PROPERTY(OptionalText, exportBackImagePath, setExportBackImagePath)
    VQ_PROPERTY(OptionalText, exportBackImagePathOrg, setExportBackImagePathOrg)
    VQ_PROPERTY(ClipPoints, backImageClipPoints, setBackImageClipPoints)
    VQ_PROPERTY(OptionalText, exportFreeHandMemoImagePath, setExportFreeHandMemoImagePath)
    VQ_PROPERTY(OptionalText, exportFreeHandMemoDataPath, setExportFreeHandMemoDataPath)
    /* Running number of the card within an export (its image files are named after it). */
    VQ_PROPERTY(int64_t, number, setNumber)
    /* Order links and counts held for the application. */
    VQ_PROPERTY(int64_t, groupNextIndex, setGroupNextIndex)
    VQ_PROPERTY(int64_t, groupPrevIndex, setGroupPrevIndex)
    VQ_PROPERTY(int64_t, nameCardNextIndex, setNameCardNextIndex)
    VQ_PROPERTY(int64_t, nameCardPrevIndex, setNameCardPrevIndex)
    VQ_PROPERTY(int64_t, registOrderNextIndex, setRegistOrderNextIndex)
    VQ_PROPERTY(int64_t, registOrderPrevIndex, setRegistOrderPrevIndex)
    VQ_PROPERTY(int64_t, starNextIndex, setStarNextIndex)
    VQ_PROPERTY(int64_t, starPrevIndex, setStarPrevIndex)
    VQ_PROPERTY(int64_t, groupNameCardCount, setGroupNameCardCount)
    VQ_PROPERTY(int64_t, briskoRowIndexSave, setBriskoRowIndexSave)
    /* The card's group, card, star and creation-date numbers on the Brisko device. */
    VQ_PROPERTY(int64_t, briskoGroupIndex, setBriskoGroupIndex)
    VQ_PROPERTY(int64_t, briskoNameCardIndex, setBriskoNameCardIndex)
    VQ_PROPERTY(int64_t, briskoStarIndex, setBriskoStarIndex)
    VQ_PROPERTY(int64_t, briskoCreateDateIndex, setBriskoCreateDateIndex)
    /* Held for the application. */
    VQ_PROPERTY(int64_t, statusFlag, setStatusFlag)
    VQ_PROPERTY(OptionalText, categoryDisplayItem, setCategoryDisplayItem)
    VQ_PROPERTY(CardHold, backData, setBackData)
    VQ_PROPERTY(bool, discardFlag, setDiscardFlag)
    /* The card is in error (drives textColor); the error messages and their numbers. */
    VQ_PROPERTY(bool, errorFlag, setErrorFlag)
    VQ_PROPERTY(OptionalText, errorMessage, setErrorMessage)
    VQ_PROPERTY(int64_t, errorIndex, setErrorIndex)
    VQ_PROPERTY(OptionalText, errorMessage2, setErrorMessage2)
    VQ_PROPERTY(int64_t, errorIndex2, setErrorIndex2)
    VQ_PROPERTY(OptionalText, errorMessage3, setErrorMessage3)
    VQ_PROPERTY(int64_t, errorIndex3, setErrorIndex3)
    /* Classified into a Brisko group (kept in the dictionary form only). */
    VQ_PROPERTY(bool, isBriskoGoupClassified, setIsBriskoGoupClassified)
    /* Time of the last contact. */
    VQ_PROPERTY(OptionalText, contactTime, setContactTime)
    VQ_PROPERTY(bool, isBriskoIndexChanged, setIsBriskoIndexChanged)
    VQ_PROPERTY(int32_t, ocrLanguage, setOcrLanguage)
    VQ_PROPERTY(int32_t, ocrResultLanguage, setOcrResultLanguage)
    VQ_PROPERTY(bool, isOcrProcessed, setIsOcrProcessed)

    /*
     * Text forms. Every one answers a text, never null. Times are read with
     * ZQDate::changeFormat (any accepted form) and written in the display pattern
     * "yyyy年MM月dd日　HH：mm：ss", the database pattern "yyyy/MM/dd HH:mm:ss" or the Brisko
     * date "yyyy年MM月dd日"; an unreadable or null time gives the empty text, or
     * "####/##/## ##:##:##" for dbUpdateTime2 and dbContactTime (the older devices' form).
     */
    std::string formattedCreateTime() const;
    std::string formattedUpdateTime() const;
    std::string formattedContactTime() const;
    std::string formattedBriskoCreateTime() const;
    std::string dbCreateTime() const;
    std::string dbUpdateTime() const;
    std::string dbUpdateTime2() const;
    std::string dbContactTime() const;

    /*
     * setFormattedCreateTime, setFormattedUpdateTime: a readable text is stored in the
     * database pattern (setFormattedBriskoCreateTime: the Brisko date, a date without time of
     * day); null or unreadable text changes nothing. setFormattedContactTime stores the
     * converted text as it comes out, so null or unreadable text clears the contact time; the
     * marker "magic -> binding update" changes nothing.
     */
    void setFormattedCreateTime(const OptionalText &text);
    void setFormattedUpdateTime(const OptionalText &text);
    void setFormattedBriskoCreateTime(const OptionalText &text);
    void setFormattedContactTime(const OptionalText &text);

    /* Flags as words: "★"; "活用"/"倉庫" (empty for an own card); "Ｍｙ名刺"/"他人名刺";
     * "●" for an own card chosen for sending; "有り"/"無し". */
    std::string formattedStar() const;
    std::string formattedEnabled() const;
    std::string formattedMyCard() const;
    std::string formattedSendTarget() const;
    std::string formattedHasBackImage() const;
    std::string formattedHasFreeHandMemo() const;

    /* setFormattedEnabled: "活用" true, "倉庫" false; setFormattedMyCard: "Ｍｙ名刺" true,
     * "他人名刺" false; any other text changes nothing. */
    void setFormattedEnabled(std::string_view text);
    void setFormattedMyCard(std::string_view text);

    /* The values behind these are derived: their setters take a value and do nothing. */
    void setFormattedHasBackImage(const OptionalText &) {}
    void setFormattedHasFreeHandMemo(const OptionalText &) {}
    void setTextColor(const platform::raster::Color &) {}

    /* myCardNumber: displayOrder in decimal for an own card, else empty. setMyCardNumber: for
     * an own card and a non-empty text, its integer reading kept within 1 to 6. */
    std::string myCardNumber() const;
    void setMyCardNumber(const OptionalText &text);

    /* displayOrderText: empty below 1, else decimal. setDisplayOrderText: a text of ASCII
     * digits only (the empty text too: 0) sets displayOrder; any other text, null included,
     * changes nothing. */
    std::string displayOrderText() const;
    void setDisplayOrderText(const OptionalText &text);

    /* companyNameInitial, nameInitial: the first character of the reading; empty without. */
    std::string companyNameInitial() const;
    std::string nameInitial() const;

    /* formattedBookmark, formattedMyList: groupNameWithColorCode of each group, joined by
     * ":". */
    std::string formattedBookmark() const;
    std::string formattedMyList() const;

    /*
     * setFormattedBookmark, setFormattedMyList: the list rebuilt from such a text: each
     * non-empty part between ":" a new group with a new identifier, the kind, its name and the
     * colour code of a leading "[RRGGBB]" (when a name follows it; empty when the colour is
     * not in the kind's table). Null empties the list; "reload\n" changes nothing.
     */
    void setFormattedBookmark(const OptionalText &text);
    void setFormattedMyList(const OptionalText &text);

    /* briskoRowName, briskoSubIndexName: the row's or letter's character; empty outside the
     * tables. */
    std::string briskoRowName() const;
    std::string briskoSubIndexName() const;

    /* setBriskoRowName, setBriskoSubIndexName: the position of the text in the row (letter)
     * string, 0 when it does not occur or the text is null or empty, through
     * setBriskoRowIndex (setBriskoSubIndex). */
    void setBriskoRowName(const OptionalText &text);
    void setBriskoSubIndexName(const OptionalText &text);

    /* The Brisko group, card, star and creation-date numbers in decimal; empty at 0 or
     * below. */
    std::string briskoGroupName() const;
    std::string briskoNameCardIndexName() const;
    std::string briskoStarIndexName() const;
    std::string briskoCreateDateIndexName() const;

    /* setBriskoGroupName, setBriskoNameCardIndexName, setBriskoStarIndexName: a non-empty
     * text's integer reading; null or empty changes nothing. setBriskoCreateDateIndexName:
     * null or empty stores 0. */
    void setBriskoGroupName(const OptionalText &text);
    void setBriskoNameCardIndexName(const OptionalText &text);
    void setBriskoStarIndexName(const OptionalText &text);
    void setBriskoCreateDateIndexName(const OptionalText &text);

    /* briskoRowGroupName: briskoRowName, "-", briskoGroupName ("A-3"). */
    std::string briskoRowGroupName() const;

    /* setBriskoRowGroupName: "row-group": the row by its character (0 when not found), the
     * group by its integer reading raised to 1 (1 without a group part); null or empty: row 0,
     * group 1. */
    void setBriskoRowGroupName(const OptionalText &text);

    /* textColor: (240, 80, 80)/255 for a card in error, else white; alpha 1. */
    platform::raster::Color textColor() const;

private:
    struct Blank {};
    explicit ZQNameCardData(Blank) {}

    Property<OptionalText> createTime_;
    mutable Property<OptionalText> createDate_;
    Property<OptionalText> briskoCreateTime_;
    Property<int64_t> briskoRowIndex_;
    Property<int64_t> briskoSubIndex_;
};

}  // namespace vq

#endif
