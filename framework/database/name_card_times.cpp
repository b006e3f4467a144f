/*
 * name_card_times.cpp: the card's times: the creation time with its cached date forms, and
 * the times as display, database and Brisko texts.
 *
 *   Creation time     setCreateTime, createDate
 *   Time texts        formattedCreateTime, formattedUpdateTime, formattedContactTime,
 *                     formattedBriskoCreateTime, dbCreateTime, dbUpdateTime, dbUpdateTime2,
 *                     dbContactTime
 *   Time setters      setFormattedCreateTime, setFormattedUpdateTime,
 *                     setFormattedBriskoCreateTime, setFormattedContactTime
 */
#include "vq/zq_date.h"
#include "vq/zq_name_card_data.h"

namespace vq {
namespace {

// The blank and the colons in this pattern are full-width characters, unlike those in
// kUnreadableTime.
constexpr std::string_view kDisplayPattern = "yyyy年MM月dd日　HH：mm：ss";
constexpr std::string_view kBriskoDatePattern = "yyyy年MM月dd日";
constexpr std::string_view kUnreadableTime = "####/##/## ##:##:##";
// Not a time but a signal to setFormattedContactTime to leave the contact time as it is.
constexpr std::string_view kContactTimeMarker = "magic -> binding update";

// The time in the pattern; nothing for a null or unreadable time.
OptionalText converted(const OptionalText &time, std::string_view pattern) {
    if (!time) return std::nullopt;
    return ZQDate::changeFormat(*time, pattern);
}

// A null time and an unreadable one both end in the given replacement, so the caller cannot tell
// them apart from the text.
std::string convertedOr(const OptionalText &time, std::string_view pattern,
                        std::string_view unreadable) {
    OptionalText text = converted(time, pattern);
    return text ? *text : std::string(unreadable);
}

}  // namespace

void ZQNameCardData::setCreateTime(OptionalText time) {
    // Worked out before the next statement, because the time is moved from there and can no longer
    // be examined.
    const bool dropsCaches = time && !time->empty();
    createTime_.set(std::move(time));
    if (dropsCaches) {
        // Both were derived from the previous time. Left in place, createDate would go on
        // returning the old day.
        createDate_.set(std::nullopt);
        briskoCreateTime_.set(std::nullopt);
    }
}

// Returns the day as eight digits and keeps it for later calls, so even this const method writes
// to the card. A null time gives an empty text, while an unreadable one gives null; as null is
// also the sign for "not cached", the conversion is then tried again on the next call.
OptionalText ZQNameCardData::createDate() const {
    OptionalText time = createTime();
    if (!time) return std::string();
    OptionalText cached = createDate_.get();
    if (cached) return cached;
    OptionalText date = ZQDate::changeFormat(*time, "yyyyMMdd");
    createDate_.set(date);
    return date;
}

std::string ZQNameCardData::formattedCreateTime() const {
    return convertedOr(createTime(), kDisplayPattern, "");
}

std::string ZQNameCardData::formattedUpdateTime() const {
    return convertedOr(updateTime(), kDisplayPattern, "");
}

std::string ZQNameCardData::formattedContactTime() const {
    return convertedOr(contactTime(), kDisplayPattern, "");
}

// Shows the day of the creation time without its hours, in the pattern that
// setFormattedBriskoCreateTime also uses.
std::string ZQNameCardData::formattedBriskoCreateTime() const {
    return convertedOr(createTime(), kBriskoDatePattern, "");
}

std::string ZQNameCardData::dbCreateTime() const {
    return convertedOr(createTime(), kDatabaseDateFormat, "");
}

std::string ZQNameCardData::dbUpdateTime() const {
    return convertedOr(updateTime(), kDatabaseDateFormat, "");
}

// Differs from dbUpdateTime in its replacement alone: a null or unreadable time gives the row of #
// signs instead of an empty text.
std::string ZQNameCardData::dbUpdateTime2() const {
    return convertedOr(updateTime(), kDatabaseDateFormat, kUnreadableTime);
}

std::string ZQNameCardData::dbContactTime() const {
    return convertedOr(contactTime(), kDatabaseDateFormat, kUnreadableTime);
}

// A null or unreadable text leaves the old time in place. A readable one is stored in the database
// format, through setCreateTime so that the cached day is dropped too.
void ZQNameCardData::setFormattedCreateTime(const OptionalText &text) {
    if (OptionalText time = converted(text, kDatabaseDateFormat)) setCreateTime(time);
}

void ZQNameCardData::setFormattedUpdateTime(const OptionalText &text) {
    if (OptionalText time = converted(text, kDatabaseDateFormat)) setUpdateTime(time);
}

void ZQNameCardData::setFormattedBriskoCreateTime(const OptionalText &text) {
    if (OptionalText time = converted(text, kBriskoDatePattern)) setCreateTime(time);
}

// Unlike the other time setters, this one clears: a null or unreadable text sets the contact time
// to null, and dbContactTime then gives the # signs. A null text is not equal to the marker, so it
// passes the first test.
void ZQNameCardData::setFormattedContactTime(const OptionalText &text) {
    if (text == kContactTimeMarker) return;
    setContactTime(converted(text, kDatabaseDateFormat));
}

}  // namespace vq
