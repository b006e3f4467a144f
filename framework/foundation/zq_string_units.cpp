/*
 * zq_string_units.cpp: what the sources of ZQString share.
 *
 *   Edges             units, utf8
 *   Character sets    isOneByteShiftJis, isAccepted, isKanaAccepted
 *
 * The sets that depend on code page 932 are read from one table of 65,536 entries, filled
 * once from ICU's converter, so that a filter over a long text does not convert each
 * character again.
 */
#include <array>
#include <cstdint>
#include <memory>

#include "platform/text.h"
#include "zq_string_units.h"

namespace vq::zqstring {
namespace {

// The kana-accepted characters in their given order (＜ and ＞ occur twice).
constexpr std::u16string_view kKanaAccepted =
    u"　１２３４５６７８９０ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺａｂｃｄｅｆｇｈｉ"
    u"ｊ"
    u"ｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚⅠⅡⅢⅣⅤアイウエオカキクケコサシスセソタチツテトナニヌネ"
    u"ノハヒフヘホマミムメモヤユヨーラリルレロワヲンァィゥェォッャュョヮガギグゲゴザジズゼゾダ"
    u"ヂヅデドバビブベボパピプペポヴ、。．，＠！？”’｀：；（）−＋＊／％＝＆＃＜＞〜＼＜＞［］｜"
    u"・＾＿￥＄〒○『』【】㏍℡㈱㈲㈹";

enum : uint8_t {
    kOneByteShiftJis = 1,
    kAcceptedShiftJis = 2,
    kKanaAcceptedChar = 4,
};

bool inAcceptedRanges(unsigned code) {
    return (code >= 0x8140 && code <= 0x879C) || (code >= 0x889F && code <= 0x9872) ||
           (code >= 0x989F && code <= 0xEAA4);
}

using ClassTable = std::array<uint8_t, 0x10000>;

std::unique_ptr<ClassTable> buildClassTable() {
    auto table = std::make_unique<ClassTable>();
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;  // half a pair has no code of its own
        char16_t unit = static_cast<char16_t>(c);
        std::optional<std::vector<uint8_t>> bytes = platform::text::encode(
            std::u16string_view(&unit, 1), platform::text::CodePage::ShiftJis);
        if (!bytes) continue;
        if (bytes->size() == 1) {
            (*table)[c] |= kOneByteShiftJis;
        } else if (bytes->size() == 2 && inAcceptedRanges((*bytes)[0] * 256u + (*bytes)[1])) {
            (*table)[c] |= kAcceptedShiftJis;
        }
    }
    for (char16_t c : kKanaAccepted) (*table)[c] |= kKanaAcceptedChar;
    return table;
}

const ClassTable &classTable() {
    static const std::unique_ptr<ClassTable> table = buildClassTable();
    return *table;
}

}  // namespace

std::u16string units(std::string_view utf8) {
    return platform::text::toUtf16Replacing(utf8);
}

std::string utf8(std::u16string_view units) {
    return platform::text::fromUtf16Replacing(units);
}

bool isOneByteShiftJis(char16_t c) {
    return (classTable()[c] & kOneByteShiftJis) != 0;
}

bool isAccepted(char16_t c) {
    return (classTable()[c] & kAcceptedShiftJis) != 0;
}

bool isKanaAccepted(char16_t c) {
    return (classTable()[c] & kKanaAcceptedChar) != 0;
}

}  // namespace vq::zqstring
