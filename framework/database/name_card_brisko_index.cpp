/*
 * name_card_brisko_index.cpp: the card's place in the Brisko device's index.
 *
 *   Tables            briskoRowIndexToSubIndexTable, briskoSubIndexToRowIndexTable
 *   Coupled setters   setBriskoRowIndex, setBriskoSubIndex
 *   Names             briskoRowName, briskoSubIndexName, setBriskoRowName,
 *                     setBriskoSubIndexName, briskoRowGroupName, setBriskoRowGroupName
 *   Numbers as text   briskoGroupName, briskoNameCardIndexName, briskoStarIndexName,
 *                     briskoCreateDateIndexName and their setters
 *
 * Rows 0 to 26 ("？", A to Z) hold the one letter of their number; rows 27 to 36 hold the
 * letters of their kana row (あ row 27-31, ... わ row 70-72).
 */
#include <string>

#include "record_values.h"
#include "vq/zq_name_card_data.h"

namespace vq {
namespace {

constexpr std::string_view kRowString = "？ABCDEFGHIJKLMNOPQRSTUVWXYZあかさたなはまやらわ";
constexpr std::string_view kLetterString =
    "？ABCDEFGHIJKLMNOPQRSTUVWXYZあいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむ"
    "め"
    "もやゆよらりるれろわをん";

const std::vector<std::string_view> &rowCharacters() {
    static const std::vector<std::string_view> characters = records::characters(kRowString);
    return characters;
}

const std::vector<std::string_view> &letterCharacters() {
    static const std::vector<std::string_view> characters = records::characters(kLetterString);
    return characters;
}

// The character of the table at the index; empty outside it.
std::string nameAt(const std::vector<std::string_view> &characters, int64_t index) {
    if (index < 0 || uint64_t(index) >= characters.size()) return "";
    return std::string(characters[size_t(index)]);
}

// The character position of the first occurrence of the text in the table's string; 0 when
// the text is null, empty or not found.
int64_t positionOf(const std::vector<std::string_view> &characters, const OptionalText &text) {
    if (!text || text->empty()) return 0;
    for (size_t i = 0; i < characters.size(); ++i) {
        // The rest of the string from character i.
        const char *start = characters[i].data();
        const std::string_view rest(
            start, size_t(characters.back().data() + characters.back().size() - start));
        if (rest.starts_with(*text)) return int64_t(i);
    }
    return 0;
}

// The decimal text of a positive number; empty at 0 or below.
std::string positiveText(int64_t value) {
    return value > 0 ? std::to_string(value) : "";
}

}  // namespace

const std::array<ZQValueRange, ZQNameCardData::kBriskoRowCount>
    &ZQNameCardData::briskoRowIndexToSubIndexTable() {
    static const std::array<ZQValueRange, kBriskoRowCount> table = [] {
        std::array<ZQValueRange, kBriskoRowCount> ranges;
        for (int64_t row = 0; row <= 26; ++row) ranges[size_t(row)] = ZQValueRange(row, row);
        // The kana rows: あ か さ た な は ま each five letters, や three, ら five, わ three.
        const int64_t sizes[10] = {5, 5, 5, 5, 5, 5, 5, 3, 5, 3};
        int64_t first = 27;
        for (size_t i = 0; i < 10; ++i) {
            ranges[27 + i] = ZQValueRange(first, first + sizes[i] - 1);
            first += sizes[i];
        }
        return ranges;
    }();
    return table;
}

const std::array<int64_t, ZQNameCardData::kBriskoSubIndexCount>
    &ZQNameCardData::briskoSubIndexToRowIndexTable() {
    static const std::array<int64_t, kBriskoSubIndexCount> table = [] {
        std::array<int64_t, kBriskoSubIndexCount> rows{};
        const auto &ranges = briskoRowIndexToSubIndexTable();
        for (size_t row = 0; row < ranges.size(); ++row) {
            for (int64_t sub = ranges[row].minValue(); sub <= ranges[row].maxValue(); ++sub) {
                rows[size_t(sub)] = int64_t(row);
            }
        }
        return rows;
    }();
    return table;
}

void ZQNameCardData::setBriskoRowIndex(int64_t row) {
    if (row == briskoRowIndex()) return;
    briskoRowIndex_.set(row);
    if (row < 0 || row >= kBriskoRowCount) return;
    const ZQValueRange &range = briskoRowIndexToSubIndexTable()[size_t(row)];
    if (!range.isContains(briskoSubIndex())) briskoSubIndex_.set(range.minValue());
}

void ZQNameCardData::setBriskoSubIndex(int64_t sub) {
    if (sub == briskoSubIndex()) return;
    briskoSubIndex_.set(sub);
    briskoRowIndex_.set(
        sub >= 0 && sub < kBriskoSubIndexCount ? briskoSubIndexToRowIndexTable()[size_t(sub)] : 0);
}

std::string ZQNameCardData::briskoRowName() const {
    return nameAt(rowCharacters(), briskoRowIndex());
}

std::string ZQNameCardData::briskoSubIndexName() const {
    return nameAt(letterCharacters(), briskoSubIndex());
}

void ZQNameCardData::setBriskoRowName(const OptionalText &text) {
    setBriskoRowIndex(positionOf(rowCharacters(), text));
}

void ZQNameCardData::setBriskoSubIndexName(const OptionalText &text) {
    setBriskoSubIndex(positionOf(letterCharacters(), text));
}

std::string ZQNameCardData::briskoGroupName() const {
    return positiveText(briskoGroupIndex());
}

std::string ZQNameCardData::briskoNameCardIndexName() const {
    return positiveText(briskoNameCardIndex());
}

std::string ZQNameCardData::briskoStarIndexName() const {
    return positiveText(briskoStarIndex());
}

std::string ZQNameCardData::briskoCreateDateIndexName() const {
    return positiveText(briskoCreateDateIndex());
}

void ZQNameCardData::setBriskoGroupName(const OptionalText &text) {
    if (text && !text->empty()) setBriskoGroupIndex(records::integerValue(*text));
}

void ZQNameCardData::setBriskoNameCardIndexName(const OptionalText &text) {
    if (text && !text->empty()) setBriskoNameCardIndex(records::integerValue(*text));
}

void ZQNameCardData::setBriskoStarIndexName(const OptionalText &text) {
    if (text && !text->empty()) setBriskoStarIndex(records::integerValue(*text));
}

void ZQNameCardData::setBriskoCreateDateIndexName(const OptionalText &text) {
    setBriskoCreateDateIndex(text && !text->empty() ? records::integerValue(*text) : 0);
}

std::string ZQNameCardData::briskoRowGroupName() const {
    return briskoRowName() + "-" + briskoGroupName();
}

void ZQNameCardData::setBriskoRowGroupName(const OptionalText &text) {
    if (!text || text->empty()) {
        setBriskoRowIndex(0);
        setBriskoGroupIndex(1);
        return;
    }
    std::vector<std::string> parts = records::split(*text, '-');
    setBriskoRowIndex(positionOf(rowCharacters(), parts[0]));
    int64_t group = 1;
    if (parts.size() > 1) {
        group = records::integerValue(parts[1]);
        if (group <= 0) group = 1;
    }
    setBriskoGroupIndex(group);
}

}  // namespace vq
