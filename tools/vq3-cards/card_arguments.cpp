/*
 * card_arguments.cpp: the card fields of vq3-cards' key=value arguments and its field lines.
 *
 *   Arguments         readCardArguments
 *   Printing          printCard
 */
#include "card_arguments.h"

#include <charconv>
#include <functional>
#include <map>
#include <stdexcept>

#include "vq/zq_date.h"
#include "vq/zq_guid.h"

namespace vq3cards {
namespace {

using vq::ZQNameCardData;
using Setter = std::function<void(CardArguments &, const std::string &)>;

// Accepts a decimal integer with an optional minus sign, and only if it uses up the whole value:
// "90" gives 90, while "", "+5", "90deg" and a number beyond 64 bits throw. The key is passed in
// only for the message.
int64_t number(const std::string &key, const std::string &value) {
    int64_t result = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
    if (error != std::errc() || end != value.data() + value.size()) {
        throw std::invalid_argument(key + "=" + value + ": not a number");
    }
    return result;
}

// Only these four spellings are taken, in lower case; an empty value throws like any other.
bool flag(const std::string &key, const std::string &value) {
    if (value == "1" || value == "true") return true;
    if (value == "0" || value == "false") return false;
    throw std::invalid_argument(key + "=" + value + ": not 1 or 0");
}

using TextSetter = void (ZQNameCardData::*)(vq::OptionalText);
using FlagSetter = void (ZQNameCardData::*)(bool);
using NumberSetter = void (ZQNameCardData::*)(int64_t);

using SetterMap = std::map<std::string, Setter, std::less<>>;

// Adds a setter for each key of the table: the value read by read(key, value) goes to the
// card's setter.
template <typename Member, size_t N, typename Read>
void addSetters(SetterMap &map, const std::pair<const char *, Member> (&table)[N], Read read) {
    for (const auto &entry : table) {
        const char *key = entry.first;
        // The lambda copies the member pointer, the reader and the key, because the map outlives
        // the local tables it is filled from. The value is read when the setter runs, so a
        // malformed one throws then, before the card is touched. emplace keeps the first entry if
        // a key is repeated.
        map.emplace(key,
                    [set = entry.second, read, name = std::string(key)](
                        CardArguments &a, const std::string &v) { (a.card.*set)(read(name, v)); });
    }
}

// Has the same shape as number and flag so that addSetters can use it, but ignores the key and
// never rejects a value. An argument such as "name=" passes on an empty text.
vq::OptionalText text(const std::string &, const std::string &value) {
    return value;
}

// Maps each accepted key to the function that stores its value. The table is built on the first
// call and kept for the rest of the program, so the returned reference stays valid.
const SetterMap &setters() {
    static const SetterMap table = [] {
        SetterMap map;
        // To add a text field, add its key here and a matching entry in printCard; the two lists
        // are kept separately.
        const std::pair<const char *, TextSetter> texts[] = {
            {"id", &ZQNameCardData::setNameCardId},
            {"createTime", &ZQNameCardData::setCreateTime},
            {"updateTime", &ZQNameCardData::setUpdateTime},
            {"contactTime", &ZQNameCardData::setContactTime},
            {"companyName", &ZQNameCardData::setCompanyName},
            {"companyNameKana", &ZQNameCardData::setCompanyNameKana},
            {"name", &ZQNameCardData::setName},
            {"nameKana", &ZQNameCardData::setNameKana},
            {"department", &ZQNameCardData::setDepartment},
            {"title", &ZQNameCardData::setTitle},
            {"zipCode1", &ZQNameCardData::setZipCode1},
            {"zipCode2", &ZQNameCardData::setZipCode2},
            {"address1", &ZQNameCardData::setAddress1},
            {"address2", &ZQNameCardData::setAddress2},
            {"tel1", &ZQNameCardData::setTel1},
            {"tel2", &ZQNameCardData::setTel2},
            {"tel3", &ZQNameCardData::setTel3},
            {"fax1", &ZQNameCardData::setFax1},
            {"fax2", &ZQNameCardData::setFax2},
            {"fax3", &ZQNameCardData::setFax3},
            {"url1", &ZQNameCardData::setUrl1},
            {"url2", &ZQNameCardData::setUrl2},
            {"mail1", &ZQNameCardData::setMail1},
            {"mail2", &ZQNameCardData::setMail2},
            {"memo", &ZQNameCardData::setMemo},
        };
        addSetters(map, texts, text);
        const std::pair<const char *, FlagSetter> flags[] = {
            {"star", &ZQNameCardData::setStar},
            {"enabled", &ZQNameCardData::setEnabled},
            {"myCard", &ZQNameCardData::setMyCard},
            {"sendTarget", &ZQNameCardData::setSendTarget},
        };
        addSetters(map, flags, flag);
        const std::pair<const char *, NumberSetter> numbers[] = {
            {"displayOrder", &ZQNameCardData::setDisplayOrder},
            {"frontImageAngle", &ZQNameCardData::setFrontImageAngle},
            {"backImageAngle", &ZQNameCardData::setBackImageAngle},
            {"briskoRowIndex", &ZQNameCardData::setBriskoRowIndex},
            {"briskoSubIndex", &ZQNameCardData::setBriskoSubIndex},
            {"briskoGroupIndex", &ZQNameCardData::setBriskoGroupIndex},
            {"briskoNameCardIndex", &ZQNameCardData::setBriskoNameCardIndex},
            {"briskoStarIndex", &ZQNameCardData::setBriskoStarIndex},
            {"briskoCreateDateIndex", &ZQNameCardData::setBriskoCreateDateIndex},
        };
        addSetters(map, numbers, number);
        // Set by a direct call rather than through the numbers table, whose entries must have
        // exactly the NumberSetter type. Here the number may convert to whatever the setter takes;
        // the card can also have no device id, as printCard shows.
        map.emplace("deviceId", [](CardArguments &a, const std::string &v) {
            a.card.setDeviceId(number("deviceId", v));
        });
        using File = std::optional<std::string> CardArguments::*;
        // These values go into CardArguments itself, not into the card, and are stored as given
        // without opening a file. The key "memoFile" fills the member memo, while the key "memo"
        // sets the card's memo text.
        const std::pair<const char *, File> files[] = {
            {"frontImageOrg", &CardArguments::frontImageOrg},
            {"frontImage", &CardArguments::frontImage},
            {"backImageOrg", &CardArguments::backImageOrg},
            {"backImage", &CardArguments::backImage},
            {"memoFile", &CardArguments::memo},
        };
        for (const auto &[key, member] : files) {
            // The member pointer is copied into the lambda under a new name, since a C++17 lambda
            // cannot capture a structured binding directly and the array is gone once the map is
            // built.
            map.emplace(key,
                        [file = member](CardArguments &a, const std::string &v) { a.*file = v; });
        }
        return map;
    }();
    return table;
}

// The text with its line breaks written as "\n".
std::string oneLine(const vq::OptionalText &text) {
    // An absent text is shown as a word of its own, so it differs from an empty one, which prints
    // nothing after the key.
    if (!text) return "(null)";
    std::string line;
    for (char c : *text) {
        // A raw line break in a memo would start a new output line that could be taken for another
        // field. Carriage returns are written separately, so a Windows line end appears as both
        // escapes.
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace

// Fills in defaults first and then applies the arguments in order, so an explicit id or time
// replaces the generated one and the last of several equal keys wins. The first bad argument
// throws std::invalid_argument, and no partly filled result is returned.
CardArguments readCardArguments(const std::vector<std::string> &arguments) {
    CardArguments result;
    // The time is taken once, so a new card's creation and update times are equal unless an
    // argument changes them.
    const std::string now = vq::ZQDate::nowString();
    result.card.setNameCardId(vq::ZQGuid::createNewId());
    result.card.setCreateTime(now);
    result.card.setUpdateTime(now);
    for (const std::string &argument : arguments) {
        // Only the first equals sign separates, so "memo=a=b" gives the key memo and the value
        // "a=b". An argument that starts with the sign has an empty key and is refused below as
        // unknown.
        const size_t equals = argument.find('=');
        if (equals == std::string::npos) {
            throw std::invalid_argument(argument + ": not key=value");
        }
        const std::string key = argument.substr(0, equals), value = argument.substr(equals + 1);
        auto found = setters().find(key);
        if (found == setters().end()) throw std::invalid_argument(key + ": unknown key");
        found->second(result, value);
    }
    return result;
}

// Writes one "key: value" line for each field in a fixed order, whether or not the field is set.
// It sees only the card, so the image and memo file arguments are not printed.
void printCard(std::ostream &out, const ZQNameCardData &card) {
    auto line = [&out](const char *key, const std::string &value) {
        out << key << ": " << value << "\n";
    };
    // Inside this function the name hides the reader used by the setter table. Texts pass through
    // oneLine here, which keeps each field on a single line.
    auto text = [&](const char *key, const vq::OptionalText &value) { line(key, oneLine(value)); };
    // Also serves the flags: a bool converts to 1 or 0, which are spellings that flag reads back.
    auto integer = [&](const char *key, int64_t value) { line(key, std::to_string(value)); };
    text("id", card.nameCardId());
    text("createTime", card.createTime());
    text("updateTime", card.updateTime());
    line("deviceId", card.deviceId() ? std::to_string(*card.deviceId()) : "(null)");
    // The names equal the keys that readCardArguments accepts, so a printed field can be traced to
    // its argument.
    const std::pair<const char *, vq::OptionalText> texts[] = {
        {"companyName", card.companyName()},
        {"companyNameKana", card.companyNameKana()},
        {"name", card.name()},
        {"nameKana", card.nameKana()},
        {"department", card.department()},
        {"title", card.title()},
        {"zipCode1", card.zipCode1()},
        {"zipCode2", card.zipCode2()},
        {"address1", card.address1()},
        {"address2", card.address2()},
        {"tel1", card.tel1()},
        {"tel2", card.tel2()},
        {"tel3", card.tel3()},
        {"fax1", card.fax1()},
        {"fax2", card.fax2()},
        {"fax3", card.fax3()},
        {"url1", card.url1()},
        {"url2", card.url2()},
        {"mail1", card.mail1()},
        {"mail2", card.mail2()},
        {"memo", card.memo()},
    };
    for (const auto &[key, value] : texts) text(key, value);
    integer("star", card.star());
    integer("enabled", card.enabled());
    integer("myCard", card.myCard());
    integer("sendTarget", card.sendTarget());
    integer("displayOrder", card.displayOrder());
    integer("frontImageAngle", card.frontImageAngle());
    integer("backImageAngle", card.backImageAngle());
    // This value and the next are read from the card only; no argument key sets them directly.
    integer("hasBackImage", card.hasBackImage());
    integer("hasFreeHandMemo", card.hasFreeHandMemo());
    // Prints the index, a space and the row's name. The label is "briskoRow", whereas the argument
    // key is "briskoRowIndex"; the line after it keeps its argument key although it carries a name
    // too.
    line("briskoRow", std::to_string(card.briskoRowIndex()) + " " + card.briskoRowName());
    line("briskoSubIndex", std::to_string(card.briskoSubIndex()) + " " + card.briskoSubIndexName());
    integer("briskoGroupIndex", card.briskoGroupIndex());
    integer("briskoNameCardIndex", card.briskoNameCardIndex());
    integer("briskoStarIndex", card.briskoStarIndex());
    integer("briskoCreateDateIndex", card.briskoCreateDateIndex());
    text("contactTime", card.contactTime());
}

}  // namespace vq3cards
