/*
 * zq_string_maps.cpp: the singleton of ZQString and its five conversion maps.
 *
 *   The singleton     instance, ZQString
 *   The maps          makeSeionConvertMap, makeHiraganaConvertMap, makeKatakanaConvertMap,
 *                     makeFullWidthConvertMap, makeHalfWidthConvertMap
 */
#include <cstddef>

#include "zq_string_units.h"

namespace vq {
namespace {

// Each voiced or semi-voiced full-width katakana, and the unvoiced one at the same place.
constexpr std::u16string_view kVoiced = u"ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヴ";
constexpr std::u16string_view kUnvoiced = u"カキクケコサシスセソタチツテトハヒフヘホハヒフヘホウ";

// The half-width katakana block U+FF61-U+FF9F and the full-width form of each (the Unicode
// compatibility mapping, but the two marks, which become the spacing marks ゛ and ゜).
constexpr std::u16string_view kHalfKana =
    u"｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ";
constexpr std::u16string_view kFullKana =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘ"
    u"ホマミムメモヤユヨラリルレロワン゛゜";

// The half-width katakana that take a voiced mark, and the katakana each gives with it; then
// those that take the semi-voiced mark.
constexpr std::u16string_view kHalfVoiceable = u"ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎｳ";
constexpr std::u16string_view kFullVoiced = u"ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ";
constexpr std::u16string_view kHalfSemiVoiceable = u"ﾊﾋﾌﾍﾎ";
constexpr std::u16string_view kFullSemiVoiced = u"パピプペポ";

constexpr char16_t kIdeographicSpace = 0x3000;

// Adds the pairs of two equally long lists of characters.
void addPairs(ZQString::ConvertMap &map, std::u16string_view keys, std::u16string_view values) {
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        map.emplace(std::u16string(1, keys[i]), std::u16string(1, values[i]));
    }
}

// The keys of the full-width map that its inverse leaves out: the controls.
bool isControl(const std::u16string &key) {
    return key.size() == 1 && (key[0] < 0x20 || key[0] == 0x7F);
}

}  // namespace

const ZQString &ZQString::instance() {
    // Built once, under the lock that C++ puts around the first pass of a local static.
    static const ZQString singleton;
    return singleton;
}

ZQString::ZQString()
    : seionConvertMap_(makeSeionConvertMap()),
      hiraganaConvertMap_(makeHiraganaConvertMap()),
      katakanaConvertMap_(makeKatakanaConvertMap()),
      fullWidthConvertMap_(makeFullWidthConvertMap()),
      halfWidthConvertMap_(makeHalfWidthConvertMap()) {}

ZQString::ConvertMap ZQString::makeSeionConvertMap() {
    ConvertMap map;
    addPairs(map, kVoiced, kUnvoiced);
    return map;
}

ZQString::ConvertMap ZQString::makeHiraganaConvertMap() {
    ConvertMap map;
    for (char16_t c = u'ァ'; c <= u'ン'; ++c) {
        if (c == u'ヰ' || c == u'ヱ') continue;
        map.emplace(std::u16string(1, c), std::u16string(1, static_cast<char16_t>(c - 0x60)));
    }
    map.emplace(u"ヴ", u"う゛");
    return map;
}

ZQString::ConvertMap ZQString::makeKatakanaConvertMap() {
    ConvertMap map;
    for (char16_t c = u'ぁ'; c <= u'ん'; ++c) {
        if (c == u'ゐ' || c == u'ゑ') continue;
        map.emplace(std::u16string(1, c), std::u16string(1, static_cast<char16_t>(c + 0x60)));
    }
    return map;
}

ZQString::ConvertMap ZQString::makeFullWidthConvertMap() {
    ConvertMap map;
    for (char16_t c = 0; c < 0x20; ++c) map.emplace(std::u16string(1, c), u"\u3000");
    map.emplace(u"\x7F", u"\u3000");
    map.emplace(u" ", std::u16string(1, kIdeographicSpace));
    for (char16_t c = 0x21; c <= 0x7E; ++c) {
        map.emplace(std::u16string(1, c), std::u16string(1, static_cast<char16_t>(c + 0xFEE0)));
    }
    map[u"\""] = u"”";
    map[u"'"] = u"‘";
    map[u"\\"] = u"￥";
    addPairs(map, kHalfKana, kFullKana);
    for (size_t i = 0; i < kHalfVoiceable.size(); ++i) {
        map.emplace(std::u16string{kHalfVoiceable[i], zqstring::kVoicedMark},
                    std::u16string(1, kFullVoiced[i]));
    }
    for (size_t i = 0; i < kHalfSemiVoiceable.size(); ++i) {
        map.emplace(std::u16string{kHalfSemiVoiceable[i], zqstring::kSemiVoicedMark},
                    std::u16string(1, kFullSemiVoiced[i]));
    }
    return map;
}

ZQString::ConvertMap ZQString::makeHalfWidthConvertMap() {
    ConvertMap map;
    for (const auto &[half, full] : makeFullWidthConvertMap()) {
        if (!isControl(half)) map.emplace(full, half);
    }
    return map;
}

namespace zqstring {

std::u16string convertThrough(const ZQString::ConvertMap &map, std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::u16string key(1, u'\0');
    for (char16_t c : text) {
        key[0] = c;
        auto found = map.find(key);
        if (found != map.end()) {
            out += found->second;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace zqstring
}  // namespace vq
