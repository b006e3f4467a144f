/*
 * zq_string_index.cpp: the index letters of readings.
 *
 *   Index letters     convertToConsonant, convertToConsonant2, convertToKanaIndex
 *
 * A card is filed under the first character of its reading: a kana by the head of its column
 * (convertToConsonant) or of its row (convertToConsonant2), a Latin letter by its upper-case
 * ASCII form, anything else under "他" (other).
 */
#include "platform/text.h"
#include "zq_string_units.h"

namespace vq {
namespace {

// A group of hiragana and the letter that stands for all of them.
struct Group {
    std::u16string_view members;
    char16_t letter;
};

constexpr Group kColumns[] = {
    {u"あぁ", u'あ'},   {u"いぃ", u'い'},   {u"うぅ", u'う'},   {u"えぇ", u'え'},
    {u"おぉ", u'お'},   {u"かが", u'か'},   {u"きぎ", u'き'},   {u"くぐ", u'く'},
    {u"けげ", u'け'},   {u"こご", u'こ'},   {u"さざ", u'さ'},   {u"しじ", u'し'},
    {u"すず", u'す'},   {u"せぜ", u'せ'},   {u"そぞ", u'そ'},   {u"ただ", u'た'},
    {u"ちぢ", u'ち'},   {u"つっづ", u'つ'}, {u"てで", u'て'},   {u"とど", u'と'},
    {u"な", u'な'},     {u"に", u'に'},     {u"ぬ", u'ぬ'},     {u"ね", u'ね'},
    {u"の", u'の'},     {u"はばぱ", u'は'}, {u"ひびぴ", u'ひ'}, {u"ふぶぷ", u'ふ'},
    {u"へべぺ", u'へ'}, {u"ほぼぽ", u'ほ'}, {u"ま", u'ま'},     {u"み", u'み'},
    {u"む", u'む'},     {u"め", u'め'},     {u"も", u'も'},     {u"やゃ", u'や'},
    {u"ゆゅ", u'ゆ'},   {u"よょ", u'よ'},   {u"ら", u'ら'},     {u"り", u'り'},
    {u"る", u'る'},     {u"れ", u'れ'},     {u"ろ", u'ろ'},     {u"わゎ", u'わ'},
    {u"を", u'を'},     {u"ん", u'ん'},
};

constexpr Group kRows[] = {
    {u"あぁいぃうぅえぇおぉ", u'あ'}, {u"かがきぎくぐけげこご", u'か'},
    {u"さざしじすずせぜそぞ", u'さ'}, {u"ただちぢつっづてでとど", u'た'},
    {u"なにぬねの", u'な'},           {u"はばぱひびぴふぶぷへべぺほぼぽ", u'は'},
    {u"まみむめも", u'ま'},           {u"やゃゆゅよょ", u'や'},
    {u"らりるれろ", u'ら'},           {u"わゎをん", u'わ'},
};

// The index letters of convertToKanaIndex and the row head of each.
constexpr Group kIndexRows[] = {
    {u"あいうえお", u'あ'}, {u"かきくけこ", u'か'}, {u"さしすせそ", u'さ'}, {u"たちつてと", u'た'},
    {u"なにぬねの", u'な'}, {u"はひふへほ", u'は'}, {u"まみむめも", u'ま'}, {u"やゆよ", u'や'},
    {u"らりるれろ", u'ら'}, {u"わをん", u'わ'},
};

constexpr char kOther[] = "他";

template <size_t N>
std::optional<char16_t> letterOf(const Group (&groups)[N], char16_t c) {
    for (const Group &group : groups) {
        if (group.members.find(c) != std::u16string_view::npos) return group.letter;
    }
    return std::nullopt;
}

// Steps shared by both index letters: the kana group of the first character in hiragana, else
// the upper-case ASCII letter of a Latin letter of either width, else "他".
template <size_t N>
std::string indexLetter(const Group (&groups)[N], ZQString::Text text) {
    if (!text || text->empty()) return kOther;
    const ZQString &maps = ZQString::instance();
    std::u16string hiragana =
        zqstring::convertThrough(maps.hiraganaConvertMap(), zqstring::units(*text));
    if (hiragana.empty()) return kOther;
    char16_t first = hiragana[0];
    if (std::optional<char16_t> letter = letterOf(groups, first)) {
        return zqstring::utf8(std::u16string_view(&*letter, 1));
    }
    std::u16string raised = platform::text::toUpper(std::u16string_view(
        zqstring::convertThrough(maps.halfWidthConvertMap(), std::u16string_view(&first, 1))));
    if (!raised.empty() && raised[0] >= u'A' && raised[0] <= u'Z') {
        return std::string(1, static_cast<char>(raised[0]));
    }
    return kOther;
}

}  // namespace

std::string ZQString::convertToConsonant(Text text) {
    return indexLetter(kColumns, text);
}

std::string ZQString::convertToConsonant2(Text text) {
    return indexLetter(kRows, text);
}

std::string ZQString::convertToKanaIndex(Text text) {
    if (!text || text->empty()) return "？";
    std::u16string letters = zqstring::units(*text);
    char16_t first = letters[0];
    if (first == u'他') return "？";
    if (std::optional<char16_t> head = letterOf(kIndexRows, first)) {
        return zqstring::utf8(std::u16string_view(&*head, 1));
    }
    // Half a surrogate pair is no character of its own: the whole pair is returned.
    size_t length = letters.size() > 1 && first >= 0xD800 && first <= 0xDBFF ? 2 : 1;
    return zqstring::utf8(std::u16string_view(letters).substr(0, length));
}

}  // namespace vq
