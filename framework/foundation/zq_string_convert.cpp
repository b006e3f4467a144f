/*
 * zq_string_convert.cpp: kana and width conversions through the maps of ZQString.
 *
 *   Kana and width    convertToKatakana, convertToHiragana, convertToSeion, convertToHalfWidth,
 *                     convertToFullWidth
 */
#include "zq_string_units.h"

namespace vq {
namespace {

std::optional<std::string> convertWith(const ZQString::ConvertMap &map, ZQString::Text text) {
    if (!text) return std::nullopt;
    return zqstring::utf8(zqstring::convertThrough(map, zqstring::units(*text)));
}

}  // namespace

std::optional<std::string> ZQString::convertToKatakana(Text text) {
    return convertWith(instance().katakanaConvertMap(), text);
}

std::optional<std::string> ZQString::convertToHiragana(Text text) {
    return convertWith(instance().hiraganaConvertMap(), text);
}

std::optional<std::string> ZQString::convertToSeion(Text text) {
    return convertWith(instance().seionConvertMap(), text);
}

std::optional<std::string> ZQString::convertToHalfWidth(Text text) {
    return convertWith(instance().halfWidthConvertMap(), text);
}

/*
 * convertToFullWidth
 *   (1) A half-width katakana and the mark after it form one unit exactly when the map holds
 *       the pair (ｶﾞ, ﾊﾟ, ｳﾞ ...); every other mark is converted alone, to ゛ or ゜.
 */
std::optional<std::string> ZQString::convertToFullWidth(Text text) {
    if (!text) return std::nullopt;
    const ConvertMap &map = instance().fullWidthConvertMap();
    std::u16string source = zqstring::units(*text);
    std::u16string out;
    out.reserve(source.size());
    std::u16string unit;
    for (size_t i = 0; i < source.size(); ++i) {
        unit.assign(1, source[i]);
        if (i + 1 < source.size() && (source[i + 1] == zqstring::kVoicedMark ||
                                      source[i + 1] == zqstring::kSemiVoicedMark)) {
            unit += source[i + 1];
            if (map.count(unit) != 0) {
                ++i;
            } else {
                unit.pop_back();
            }
        }
        auto found = map.find(unit);
        out += found != map.end() ? found->second : unit;
    }
    return zqstring::utf8(out);
}

}  // namespace vq
