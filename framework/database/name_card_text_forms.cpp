/*
 * name_card_text_forms.cpp: the card's flags, numbers, reading initials, groups and list
 * colour as texts.
 *
 *   Flag words        formattedStar, formattedEnabled, formattedMyCard, formattedSendTarget,
 *                     formattedHasBackImage, formattedHasFreeHandMemo, setFormattedEnabled,
 *                     setFormattedMyCard
 *   Numbers           myCardNumber, setMyCardNumber, displayOrderText, setDisplayOrderText
 *   Initials          companyNameInitial, nameInitial
 *   Groups            formattedBookmark, formattedMyList, setFormattedBookmark,
 *                     setFormattedMyList
 *   List colour       textColor
 */
#include <algorithm>

#include "group_colors.h"
#include "record_values.h"
#include "vq/zq_guid.h"
#include "vq/zq_name_card_data.h"

namespace vq {
namespace {

// These words are written by the formatted getters and compared by the setters, so a change here
// alters what is accepted as well as what is shown. The comparison is exact: the letters of
// kOwnCard are full-width, and the same word with half-width letters is not recognised.
constexpr std::string_view kInUse = "活用";
constexpr std::string_view kStoredAway = "倉庫";
constexpr std::string_view kOwnCard = "Ｍｙ名刺";
constexpr std::string_view kOtherCard = "他人名刺";
constexpr std::string_view kPresent = "有り";
constexpr std::string_view kAbsent = "無し";

// Takes the first whole character rather than the first byte, since a kana is several bytes long
// in UTF-8: "やまだ" gives "や". The early return matters because front needs at least one character.
std::string initialOf(const OptionalText &reading) {
    if (!reading || reading->empty()) return "";
    return std::string(records::characters(*reading).front());
}

// Joins the groups with the same colon at which groupsOfText splits. An empty list gives an empty
// text, which groupsOfText turns back into an empty list.
std::string groupTexts(const ZQNameCardData::GroupList &groups) {
    std::string text;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (i > 0) text += ":";
        text += groups[i].groupNameWithColorCode();
    }
    return text;
}

// A part "[RRGGBB]name" longer than 8 bytes: the colour's code in the kind's table and the
// name after the bracket; any other part is a name without colour.
ZQGroupMasterData groupOfPart(const std::string &part, int64_t kind) {
    std::string code, name = part;
    // In "[FF0000]A" the brackets are at 0 and 7, the digits at 1 to 6 and the name starts at 8.
    // More than 8 bytes means that a name follows; "[FF0000]" alone stays a name as it stands.
    if (part.size() > 8 && part[0] == '[' && part[7] == ']') {
        // If the six characters are no readable colour, name and code keep their starting values:
        // the entire part, bracket included, as the name, and no colour.
        if (std::optional<platform::raster::Color> color =
                records::hexColor(std::string_view(part).substr(1, 6))) {
            code = records::colorCodeOf(*color, kind, "");
            name = part.substr(8);
        }
    }
    ZQGroupMasterData group;
    // Each parsed group gets a new id, so setting a text replaces the groups and does not match
    // them with existing ones of the same name.
    group.setGroupId(ZQGuid::createNewId());
    group.setGroupName(name);
    group.setGroupKind(kind);
    group.setColorCode(code);
    return group;
}

// The list a group text stands for; nothing for "reload\n" (keep the list).
std::optional<ZQNameCardData::GroupList> groupsOfText(const OptionalText &text, int64_t kind) {
    // A null text yields an empty list, which clears the card's groups, whereas nullopt tells the
    // setter to leave them alone.
    if (!text) return ZQNameCardData::GroupList{};
    if (*text == "reload\n") return std::nullopt;
    ZQNameCardData::GroupList groups;
    for (const std::string &part : records::split(*text, ':')) {
        // Empty parts are dropped, so "A::B" gives two groups and an empty text gives none.
        if (!part.empty()) groups.push_back(groupOfPart(part, kind));
    }
    return groups;
}

}  // namespace

std::string ZQNameCardData::formattedStar() const {
    return star() ? "★" : "";
}

std::string ZQNameCardData::formattedEnabled() const {
    // An own card has neither word. The empty text matches nothing in setFormattedEnabled, so
    // writing it back leaves the flag as it was.
    if (myCard()) return "";
    return std::string(enabled() ? kInUse : kStoredAway);
}

std::string ZQNameCardData::formattedMyCard() const {
    return std::string(myCard() ? kOwnCard : kOtherCard);
}

std::string ZQNameCardData::formattedSendTarget() const {
    // The mark needs both flags; a send target that is not an own card shows nothing.
    return myCard() && sendTarget() ? "●" : "";
}

std::string ZQNameCardData::formattedHasBackImage() const {
    return std::string(hasBackImage() ? kPresent : kAbsent);
}

std::string ZQNameCardData::formattedHasFreeHandMemo() const {
    return std::string(hasFreeHandMemo() ? kPresent : kAbsent);
}

// A text that is neither of the two words leaves the flag unchanged.
void ZQNameCardData::setFormattedEnabled(std::string_view text) {
    if (text == kInUse) setEnabled(true);
    if (text == kStoredAway) setEnabled(false);
}

void ZQNameCardData::setFormattedMyCard(std::string_view text) {
    if (text == kOwnCard) setMyCard(true);
    if (text == kOtherCard) setMyCard(false);
}

std::string ZQNameCardData::myCardNumber() const {
    return myCard() ? std::to_string(displayOrder()) : "";
}

// Has an effect on own cards alone, so the own-card flag must be set before the number. The number
// is forced into 1 to 6: "0" becomes 1 and "9" becomes 6.
void ZQNameCardData::setMyCardNumber(const OptionalText &text) {
    if (!myCard() || !text || text->empty()) return;
    setDisplayOrder(std::clamp<int64_t>(records::integerValue(*text), 1, 6));
}

std::string ZQNameCardData::displayOrderText() const {
    return displayOrder() < 1 ? "" : std::to_string(displayOrder());
}

void ZQNameCardData::setDisplayOrderText(const OptionalText &text) {
    if (!text) return;
    // One character other than an ASCII digit, such as a sign, a blank or a full-width digit,
    // leaves the order unchanged. An empty text passes the test, as all_of is true for no
    // elements. Unlike setMyCardNumber, this does not limit the number or look at the own-card
    // flag.
    if (!std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return;
    }
    setDisplayOrder(records::integerValue(*text));
}

// The initial comes from the kana reading and not from the written name, so a company without a
// reading has none.
std::string ZQNameCardData::companyNameInitial() const {
    return initialOf(companyNameKana());
}

std::string ZQNameCardData::nameInitial() const {
    return initialOf(nameKana());
}

std::string ZQNameCardData::formattedBookmark() const {
    return groupTexts(bookmarkList());
}

std::string ZQNameCardData::formattedMyList() const {
    return groupTexts(myListList());
}

void ZQNameCardData::setFormattedBookmark(const OptionalText &text) {
    // The condition asks whether there is a list, not whether it has entries: an empty list still
    // replaces the bookmarks, and "reload\n" keeps them.
    if (std::optional<GroupList> groups = groupsOfText(text, kGroupKindBookmark)) {
        setBookmarkList(std::move(*groups));
    }
}

void ZQNameCardData::setFormattedMyList(const OptionalText &text) {
    if (std::optional<GroupList> groups = groupsOfText(text, kGroupKindMyList)) {
        setMyListList(std::move(*groups));
    }
}

platform::raster::Color ZQNameCardData::textColor() const {
    // Colour components run from 0 to 1, so 240 becomes about 0.94 and 80 about 0.31. The divisor
    // is written 255.0 because integer division would give 0 for both.
    if (errorFlag()) return {240 / 255.0, 80 / 255.0, 80 / 255.0, 1.0};
    return platform::raster::kWhite;
}

}  // namespace vq
