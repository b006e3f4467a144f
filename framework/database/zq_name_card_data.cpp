/*
 * zq_name_card_data.cpp: the card record's life: its first values, dictionary form, copy,
 * equality and group lists.
 *
 *   Making            ZQNameCardData, fromDictionary, restoreFromDictionary, clone
 *   Dictionary form   toDictionary, toPropertyList, toGroupList
 *   Equality          isEqual
 *   Groups            groupList, setGroupList
 */
#include <stdexcept>

#include "name_card_fields.h"
#include "record_values.h"

namespace vq {

using records::integerAt;
using records::kCardTexts;
using records::textAt;
using records::truthAt;

// A new card starts with empty texts, not null ones, and is enabled. The difference matters:
// isEqual treats empty and null as unequal, and toDictionary writes an empty text but leaves out a
// null one.
ZQNameCardData::ZQNameCardData() {
    for (const records::CardText &text : kCardTexts) (this->*text.set)(std::string());
    setEnabled(true);
}

ZQNameCardData ZQNameCardData::fromDictionary(const plist::Dict &dictionary) {
    // The Blank form is used in place of the default constructor, so its empty texts do not have
    // to be set first and then overwritten.
    ZQNameCardData record{Blank{}};
    record.restoreFromDictionary(dictionary);
    return record;
}

// Calls the setters whether or not a key is present, so on a card already in use the old values
// are replaced and not merged. The keys must match those of toDictionary, since clone depends on
// the round trip.
void ZQNameCardData::restoreFromDictionary(const plist::Dict &dictionary) {
    setNameCardId(textAt(dictionary, "nameCardId"));
    setCreateTime(textAt(dictionary, "createTime"));
    setUpdateTime(textAt(dictionary, "updateTime"));
    for (size_t i = 0; i < kCardTexts.size(); ++i) {
        (this->*kCardTexts[i].set)(textAt(dictionary, kCardTexts[i].key));
        if (i == 1) setDeviceId(records::numberAt(dictionary, "deviceId"));
    }
    setStar(truthAt(dictionary, "star"));
    // A pointer stays null when its key is absent, and toGroupList turns null into an empty list.
    // An old dictionary without the lists can thus still be read.
    const plist::Value *bookmarks = nullptr, *myLists = nullptr;
    if (auto found = dictionary.find("bookmarkList"); found != dictionary.end()) {
        bookmarks = &found->second;
    }
    if (auto found = dictionary.find("myListList"); found != dictionary.end()) {
        myLists = &found->second;
    }
    setBookmarkList(toGroupList(bookmarks != nullptr ? bookmarks->array() : nullptr));
    setMyListList(toGroupList(myLists != nullptr ? myLists->array() : nullptr));
    setEnabled(truthAt(dictionary, "enabled"));
    setMyCard(truthAt(dictionary, "myCard"));
    setSendTarget(truthAt(dictionary, "sendTarget"));
    setDisplayOrder(integerAt(dictionary, "displayOrder"));
    setFrontImageAngle(integerAt(dictionary, "frontImageAngle"));
    setBackImageAngle(integerAt(dictionary, "backImageAngle"));
    setHasBackImage(truthAt(dictionary, "hasBackImage"));
    setHasFreeHandMemo(truthAt(dictionary, "hasFreeHandMemo"));
    setCompanyNameKanaSeion(textAt(dictionary, "companyNameKanaSeion"));
    setNameKanaSeion(textAt(dictionary, "nameKanaSeion"));
    setCompanyNameKanaTab(integerAt(dictionary, "companyNameKanaTab"));
    setNameKanaTab(integerAt(dictionary, "nameKanaTab"));
    // The row first: the sub index that follows decides the pair.
    setBriskoRowIndex(integerAt(dictionary, "briskoRowIndex"));
    setBriskoSubIndex(integerAt(dictionary, "briskoSubIndex"));
    setBriskoGroupIndex(integerAt(dictionary, "briskoGroupIndex"));
    setBriskoNameCardIndex(integerAt(dictionary, "briskoNameCardIndex"));
    setBriskoStarIndex(integerAt(dictionary, "briskoStarIndex"));
    setBriskoCreateDateIndex(integerAt(dictionary, "briskoCreateDateIndex"));
    setIsBriskoGoupClassified(truthAt(dictionary, "isBriskoGoupClassified"));
    setContactTime(textAt(dictionary, "contactTime"));
    // The hold stays empty if the key is absent or its value is not a data block. It is set in
    // either case, so an earlier memo does not linger on the card.
    MemoHold memo;
    if (auto found = dictionary.find("free_hand_memo_data"); found != dictionary.end()) {
        if (const plist::Data *block = found->second.data()) {
            // The memo object is built anew from the bytes, so a cloned card does not share its
            // memo with the original.
            memo = std::make_shared<ZQFreeHandMemoData>(*block);
        }
    }
    setFreeHandMemoData(std::move(memo));
}

// The id is the one property that must be present. Other null texts are left out of the
// dictionary, while flags, numbers and both group lists are written even when they are false, 0 or
// empty.
plist::Dict ZQNameCardData::toDictionary() const {
    OptionalText id = nameCardId();
    if (!id) throw std::invalid_argument("ZQNameCardData::toDictionary: no nameCardId");
    plist::Dict dictionary{{"nameCardId", *id}};
    // Leaving the key out is how null is expressed. emplace also keeps the first entry if a key
    // occurs twice, so a later text cannot overwrite an earlier one.
    auto text = [&dictionary](const char *key, const OptionalText &value) {
        if (value) dictionary.emplace(key, *value);
    };
    text("createTime", createTime());
    text("updateTime", updateTime());
    if (OptionalInteger device = deviceId()) dictionary.emplace("deviceId", *device);
    for (const records::CardText &field : kCardTexts) {
        if (OptionalText value = (this->*field.get)()) dictionary.emplace(field.key, *value);
    }
    dictionary.emplace("star", star());
    dictionary.emplace("bookmarkList", toPropertyList(bookmarkList()));
    dictionary.emplace("myListList", toPropertyList(myListList()));
    dictionary.emplace("enabled", enabled());
    dictionary.emplace("myCard", myCard());
    dictionary.emplace("sendTarget", sendTarget());
    dictionary.emplace("displayOrder", displayOrder());
    dictionary.emplace("frontImageAngle", frontImageAngle());
    dictionary.emplace("backImageAngle", backImageAngle());
    dictionary.emplace("hasBackImage", hasBackImage());
    dictionary.emplace("hasFreeHandMemo", hasFreeHandMemo());
    dictionary.emplace("selected", selected());
    text("companyNameKanaSeion", companyNameKanaSeion());
    text("nameKanaSeion", nameKanaSeion());
    dictionary.emplace("companyNameKanaTab", companyNameKanaTab());
    dictionary.emplace("nameKanaTab", nameKanaTab());
    dictionary.emplace("briskoRowIndex", briskoRowIndex());
    dictionary.emplace("briskoSubIndex", briskoSubIndex());
    dictionary.emplace("briskoGroupIndex", briskoGroupIndex());
    dictionary.emplace("briskoNameCardIndex", briskoNameCardIndex());
    dictionary.emplace("briskoStarIndex", briskoStarIndex());
    dictionary.emplace("briskoCreateDateIndex", briskoCreateDateIndex());
    dictionary.emplace("isBriskoGoupClassified", isBriskoGoupClassified());
    text("contactTime", contactTime());
    // Stores the memo's bytes, not the shared object, under the key that restoreFromDictionary
    // reads.
    if (MemoHold memo = freeHandMemoData()) {
        dictionary.emplace("free_hand_memo_data", memo->binaryData());
    }
    return dictionary;
}

// Turns each group into a dictionary in list order; toGroupList reads them back in the same order.
plist::Array ZQNameCardData::toPropertyList(const GroupList &groups) {
    plist::Array list;
    list.reserve(groups.size());
    for (const ZQGroupMasterData &group : groups) list.emplace_back(group.toDictionary());
    return list;
}

// Entries that are not dictionaries are skipped, so the result can be shorter than the input: two
// dictionaries and one text give two groups.
ZQNameCardData::GroupList ZQNameCardData::toGroupList(const plist::Array *list) {
    GroupList groups;
    if (list == nullptr) return groups;
    for (const plist::Value &entry : *list) {
        if (const plist::Dict *dictionary = entry.dict()) {
            groups.push_back(ZQGroupMasterData::fromDictionary(*dictionary));
        }
    }
    return groups;
}

// Copies by a round trip through the dictionary form, so a card without nameCardId throws. A new
// property has to be added to both toDictionary and restoreFromDictionary, or it is lost here and
// in each card that encryptNameCardData prepares for writing.
ZQNameCardData ZQNameCardData::clone() const {
    return fromDictionary(toDictionary());
}

// Compares contents, with the cheap id and time checks first. deviceId, selected and the memo
// object take no part; of the memo, only the hasFreeHandMemo flag counts.
bool ZQNameCardData::isEqual(const ZQNameCardData &other) const {
    if (nameCardId() != other.nameCardId() || createTime() != other.createTime() ||
        updateTime() != other.updateTime()) {
        return false;
    }
    for (const records::CardText &field : kCardTexts) {
        // Both sides are optional texts: null equals null, but null does not equal an empty text.
        if ((this->*field.get)() != (other.*field.get)()) return false;
    }
    // The group lists are compared in order, so the same groups in another sequence make the cards
    // unequal.
    return star() == other.star() && bookmarkList() == other.bookmarkList() &&
           myListList() == other.myListList() && enabled() == other.enabled() &&
           myCard() == other.myCard() && sendTarget() == other.sendTarget() &&
           briskoSubIndex() == other.briskoSubIndex() &&
           briskoNameCardIndex() == other.briskoNameCardIndex() &&
           briskoStarIndex() == other.briskoStarIndex() &&
           briskoCreateDateIndex() == other.briskoCreateDateIndex() &&
           displayOrder() == other.displayOrder() && frontImageAngle() == other.frontImageAngle() &&
           backImageAngle() == other.backImageAngle() && hasBackImage() == other.hasBackImage() &&
           hasFreeHandMemo() == other.hasFreeHandMemo() &&
           companyNameKanaSeion() == other.companyNameKanaSeion() &&
           nameKanaSeion() == other.nameKanaSeion() &&
           companyNameKanaTab() == other.companyNameKanaTab() &&
           nameKanaTab() == other.nameKanaTab() && contactTime() == other.contactTime();
}

// An unknown kind gives an empty list, which the caller cannot tell from a known kind without
// groups.
ZQNameCardData::GroupList ZQNameCardData::groupList(int32_t kind) const {
    if (kind == kGroupKindBookmark) return bookmarkList();
    if (kind == kGroupKindMyList) return myListList();
    return {};
}

// Replaces the whole list of that kind; nothing is appended. An unknown kind drops the list passed
// in and leaves the card as it was.
void ZQNameCardData::setGroupList(GroupList list, int32_t kind) {
    if (kind == kGroupKindBookmark) setBookmarkList(std::move(list));
    if (kind == kGroupKindMyList) setMyListList(std::move(list));
}

}  // namespace vq
