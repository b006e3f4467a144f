// The input formatters: the edit checks of every rule, the plain text operations, the device
// kind and range settings, and formatters made by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatter_checks.h"
#include "formatter_members.h"
#include "vq/widgets.h"

namespace {

using namespace vqtest;

// One edit of a field: the text before it, the text it would leave, and the answer expected. The
// texts are owned strings because many rows build them with repeat, whose temporary result a view
// would outlive.
struct EditCase {
    std::string_view className;
    Device device;
    std::string original;
    std::string proposed;
    EditAnswer expected;
};

// Each case gets a formatter of its own from check, so no row can depend on the one before it. The
// expectation is not fatal: a failing row is printed with its class, device and both texts, and
// the remaining rows still run.
void runCases(const std::vector<EditCase> &cases) {
    for (const EditCase &c : cases) {
        // The texts go in as original, then proposed; check swaps them for isPartialStringValid,
        // which takes the proposed text first.
        EXPECT_EQ(check(c.className, c.device, c.original, c.proposed), c.expected)
            << c.className << " (" << describe(c.device) << "): \"" << c.original << "\" to \""
            << c.proposed << "\"";
    }
}

// Exactly fills a 24-character card field: 24 x 2 = 48 bytes as the formatters count. In UTF-8 the
// same text takes 72 bytes, so a limit applied to the size of the string would refuse it.
const std::string kKanji24 = repeat("名", 24);

// Width and character set are checked together here, since both decide an answer. The mixed rows
// show bytes being added up: 23 kanji and "ab" make 46 + 2 = 48 and pass, one more letter makes 49
// and is refused. The scanner's row works the same way at 19998 bytes, where a single "a" is
// already too much.
TEST(Formatters, CardTexts) {
    // A replacement must match in full, not just in kind. For "名ｶﾞ" the half-width letter and its
    // separate voiced mark have to merge into the one character ガ, while the kanji before them
    // stays as it is. Text that can't be taken is refused even if part of it could be converted.
    runCases({
        // 24 full-width or 48 half-width characters for the third generation, 19998 bytes for
        // the scanner.
        {"ZQNameFormatter", kOlmera3, "", kKanji24, kAccept},
        {"ZQNameFormatter", kOlmera3, kKanji24, kKanji24 + "名", kRefuse},
        {"ZQNameFormatter", kOlmera3, "", repeat("a", 48), kAccept},
        {"ZQNameFormatter", kOlmera3, "", repeat("a", 49), kRefuse},
        {"ZQNameFormatter", kOlmera3, "", repeat("名", 23) + "ab", kAccept},
        {"ZQNameFormatter", kOlmera3, "", repeat("名", 23) + "abc", kRefuse},
        {"ZQNameFormatter", kTarvik, "", repeat("名", 9999), kAccept},
        {"ZQNameFormatter", kTarvik, "", repeat("名", 9999) + "a", kRefuse},
        // The second generation: half-width typed becomes full-width; other characters refused.
        {"ZQJpnTextFormatter", kOlmera2, "", "ｱｲｳ", replaced("アイウ")},
        {"ZQJpnTextFormatter", kOlmera2, "名", "名ｶﾞ", replaced("名ガ")},
        {"ZQJpnTextFormatter", kOlmera2, "", "ab 1", replaced("ａｂ　１")},
        {"ZQJpnTextFormatter", kOlmera2, "", "アイウ山田", kAccept},
        {"ZQJpnTextFormatter", kOlmera2, "", "ⅰ", kRefuse},   // 0xFA40, above the accepted
        {"ZQJpnTextFormatter", kOlmera2, "", "髙", kRefuse},  // an IBM extension
        {"ZQJpnTextFormatter", kOlmera2, "", "한", kRefuse},
        {"ZQJpnTextFormatter", kOlmera2, "", "ｱ한", kRefuse},  // refused, not replaced
        {"ZQJpnTextFormatter", kOlmera2, "", kKanji24 + "ｱ", kRefuse},
        // Other kinds: any Shift_JIS character as typed.
        {"ZQJpnTextFormatter", kUnknown, "", "ｱa名", kAccept},
        {"ZQJpnTextFormatter", kOlmera, "", "한", kRefuse},
        {"ZQJpnTextFormatter", kBrisko, "", "ⅰ", kRefuse},
        {"ZQJpnTextFormatter", kFemuro, "", "髙", kRefuse},
        {"ZQJpnTextFormatter", kFresh, "", "\u2212", kRefuse},  // no code in code page 932
        // The scanner and no kind: any character; one outside Shift_JIS counts two bytes.
        {"ZQJpnTextFormatter", kTarvik, "", "한국", kAccept},
        {"ZQJpnTextFormatter", kNoKind, "", "ⅰ髙", kAccept},
        {"ZQBoxNameFormatter", kTarvik, "", repeat("한", 24), kAccept},
        {"ZQBoxNameFormatter", kTarvik, "", repeat("한", 24) + "a", kRefuse},
        {"ZQBoxNameFormatter", kTarvik, "", repeat("😀", 12), kAccept},  // a pair: 4 bytes
        {"ZQBoxNameFormatter", kTarvik, "", repeat("😀", 12) + "a", kRefuse},
        // Backup names follow the second generation whatever kind is set.
        {"ZQBackupNameFormatter", kTarvik, "", "ｱ", replaced("ア")},
        {"ZQBackupNameFormatter", kNoKind, "", "한", kRefuse},
        // The edit that empties a field.
        {"ZQNameFormatter", kOlmera2, "名", "", kAccept},
        // Ill-formed UTF-8 is refused where characters are checked.
        {"ZQNameFormatter", kOlmera3, "", "a\xFF", kRefuse},
    });
}

TEST(Formatters, Readings) {
    runCases({
        {"ZQNameKanaFormatter", kFresh, "", "やまだ", replaced("ヤマダ")},
        {"ZQNameKanaFormatter", kFresh, "", "山田", kRefuse},
        {"ZQNameKanaFormatter", kFresh, "", "やま田", kRefuse},
        {"ZQNameKanaFormatter", kFresh, "", "ヤマダ", kAccept},
        {"ZQNameKanaFormatter", kOlmera3, "", "ﾔﾏﾀﾞ abc", kAccept},
        {"ZQNameKanaFormatter", kOlmera2, "", "ﾔﾏﾀﾞ", replaced("ヤマダ")},
        {"ZQNameKanaFormatter", kOlmera2, "", "やまだ", replaced("ヤマダ")},
        {"ZQNameKanaFormatter", kOlmera2, "", "abc", replaced("ａｂｃ")},
        {"ZQNameKanaFormatter", kTarvik, "", "ゐ", kRefuse},  // no katakana of its own here
        {"ZQNameKanaFormatter", kTarvik, "", "한", kRefuse},
        {"ZQCompanyNameKanaFormatter", kOlmera3, "", "\u2212\u301C㈱", kAccept},
        {"ZQCompanyNameKanaFormatter", kOlmera3, "", repeat("\u2212", 24), kAccept},
        {"ZQCompanyNameKanaFormatter", kOlmera3, "", repeat("\u2212", 25), kRefuse},
        {"ZQJpnKanaTextFormatter", kOlmera3, "", repeat("あ", 24), replaced(repeat("ア", 24))},
        {"ZQJpnKanaTextFormatter", kOlmera3, "", repeat("あ", 25), kRefuse},
    });
}

// The edges of printable ASCII are probed from both sides: the space and "~" are taken, the tab
// and 0x7F are not. Full-width digits are refused here rather than converted, unlike the card
// texts. Serial numbers answer lower case with the whole text in upper case, so "ab1" gives "AB1",
// and text already in upper case is accepted without a replacement. For passwords the device
// decides: the three Olmera kinds refuse letters, while Brisko, no kind and a new formatter take
// them.
TEST(Formatters, AsciiTexts) {
    runCases({
        {"ZQSerialNumberFormatter", kFresh, "ab", "ab1", replaced("AB1")},
        {"ZQSerialNumberFormatter", kFresh, "", "AB1", kAccept},
        {"ZQSerialNumberFormatter", kFresh, "AB", "AB１", kRefuse},
        {"ZQSerialNumberFormatter", kFresh, "", "a-b z~", replaced("A-B Z~")},
        {"ZQSerialNumberFormatter", kFresh, "", "ä", kRefuse},
        {"ZQSerialNumberFormatter", kFresh, "", "", kAccept},
        {"ZQHalfWidthFormatter", kUnknown, "", " ~", kAccept},
        {"ZQHalfWidthFormatter", kUnknown, "", "a\tb", kRefuse},
        {"ZQHalfWidthFormatter", kUnknown, "", "a\x7F", kRefuse},
        {"ZQSerialNumberFormatter", kFresh, "", "A\x7F", kRefuse},
        {"ZQPasswordFormatter", kTarvik, "", "a\x7F", kRefuse},
        {"ZQTelAndFaxFormatter", kUnknown, "", "03-1234", kAccept},
        {"ZQTelAndFaxFormatter", kUnknown, "", "０３", kRefuse},
        {"ZQMailFormatter", kTarvik, "", "a@b.jp", kAccept},
        {"ZQUrlFormatter", kTarvik, "", "〒", kRefuse},
        {"ZQZipCodeFormatter", kFresh, "", repeat("1", 9999), kAccept},
        {"ZQZipCodeFormatter", kFresh, "", repeat("1", 10000), kRefuse},
        {"ZQHalfWidthFormatter", kUnknown, "", repeat("1", 20), kAccept},
        {"ZQHalfWidthFormatter", kUnknown, "", repeat("1", 21), kRefuse},
        // Passwords: digits only for the older devices, printable ASCII but the space else.
        {"ZQPasswordFormatter", kOlmera2, "", "abc", kRefuse},
        {"ZQPasswordFormatter", kOlmera2, "", "1a", kRefuse},
        {"ZQPasswordFormatter", kOlmera2, "", "0123456789", kAccept},
        {"ZQPasswordFormatter", kOlmera, "", "A", kRefuse},
        {"ZQPasswordFormatter", kOlmera3, "", "!", kRefuse},
        {"ZQPasswordFormatter", kOlmera3, "", "１", kRefuse},
        {"ZQPasswordFormatter", kTarvik, "", "aZ9!~", kAccept},
        {"ZQPasswordFormatter", kTarvik, "", "a b", kRefuse},
        {"ZQPasswordFormatter", kTarvik, "", "pässword", kRefuse},
        {"ZQPasswordFormatter", kFresh, "", "abc", kAccept},
        {"ZQPasswordFormatter", kNoKind, "", "abc", kAccept},
        {"ZQPasswordFormatter", kBrisko, "", "abc", kAccept},
        {"ZQPasswordFormatter", kOlmera2, "1", "", kAccept},
    });
}

// The rules differ between the classes in small ways. A leading dot is refused for device and
// stock names but not for paths, a slash is taken by paths but not by file names, and library
// names take all of these characters.
TEST(Formatters, Names) {
    // The stock name rows depend on the original as well. From 45 kanji, or 90 bytes, going to 88
    // is accepted although 80 is the limit, but 44 kanji and "ab" make 90 again and are refused,
    // because the text must get shorter. The allowance covers length alone: a leading dot or a "?"
    // still refuses a shortened name.
    runCases({
        {"ZQDeviceNameFormatter", kFresh, "", ".scanner", kRefuse},
        {"ZQDeviceNameFormatter", kFresh, "", "a/b", kRefuse},
        {"ZQDeviceNameFormatter", kFresh, "", "a.b 名前", kAccept},
        {"ZQDeviceNameFormatter", kFresh, "", "", kAccept},
        {"ZQFilePathFormatter", kFresh, "", "cards/2024", kAccept},
        {"ZQFilePathFormatter", kFresh, "", "a:b", kRefuse},
        {"ZQFilePathFormatter", kFresh, "", "a¥b", kRefuse},
        {"ZQFilePathFormatter", kFresh, "", ".hidden", kAccept},
        {"ZQFileNameFormatter", kFresh, "", "a/b", kRefuse},
        {"ZQFileNameFormatter", kFresh, "", "名刺.csv", kAccept},
        {"ZQLibraryNameFormatter", kFresh, "", "a/b:c*?\"<>|\\¥", kAccept},
        {"ZQLibraryNameFormatter", kFresh, "", repeat("😀", 127) + "a", kAccept},  // 255 units
        {"ZQLibraryNameFormatter", kFresh, "", repeat("😀", 128), kRefuse},        // 256 units
        // Stock names: 80 bytes, but a longer name may still be shortened.
        {"ZQStockNameFormatter", kFresh, repeat("名", 45), repeat("名", 44), kAccept},
        {"ZQStockNameFormatter", kFresh, repeat("名", 45), repeat("名", 45) + "a", kRefuse},
        {"ZQStockNameFormatter", kFresh, repeat("名", 45), repeat("名", 44) + "ab", kRefuse},
        {"ZQStockNameFormatter", kFresh, repeat("名", 40), repeat("名", 40) + "a", kRefuse},
        {"ZQStockNameFormatter", kFresh, repeat("名", 39), repeat("名", 40), kAccept},
        {"ZQStockNameFormatter", kFresh, "abc", "", kAccept},
        {"ZQStockNameFormatter", kFresh, "", ".a", kRefuse},
        {"ZQStockNameFormatter", kFresh, "." + repeat("名", 45), "." + repeat("名", 44), kRefuse},
        {"ZQStockNameFormatter", kFresh, "", "a/b", kRefuse},
        // Shorter, but with a refused character.
        {"ZQStockNameFormatter", kFresh, repeat("名", 45), repeat("名", 43) + "?", kRefuse},
        {"ZQStockNameFormatter", kFresh, "", repeat("名", 39) + "한", kAccept},
        {"ZQStockNameFormatter", kFresh, "", repeat("名", 40) + "한", kRefuse},
    });
}

// The value is judged, not the number of digits: "00010000" is 10000 and passes. Signs, spaces and
// full-width digits are refused, and a number too large for 64 bits is refused rather than wrapped
// into the range. The empty text passes even where 0 does not, as otherwise a field could not be
// cleared.
TEST(Formatters, Numbers) {
    runCases({
        {"ZQBriskoNumberFormatter", kFresh, "", "0", kRefuse},
        {"ZQBriskoNumberFormatter", kFresh, "1000", "10001", kRefuse},
        {"ZQBriskoNumberFormatter", kFresh, "1", "", kAccept},
        {"ZQBriskoNumberFormatter", kFresh, "1000", "10000", kAccept},
        {"ZQBriskoNumberFormatter", kFresh, "", "1", kAccept},
        {"ZQBriskoNumberFormatter", kFresh, "", "00010000", kAccept},
        {"ZQBriskoNumberFormatter", kFresh, "", "1a", kRefuse},
        {"ZQBriskoNumberFormatter", kFresh, "", "-1", kRefuse},
        {"ZQBriskoNumberFormatter", kFresh, "", "+1", kRefuse},
        {"ZQBriskoNumberFormatter", kFresh, "", " 1", kRefuse},
        {"ZQBriskoNumberFormatter", kFresh, "", "１", kRefuse},
        {"ZQBriskoNumberFormatter", kFresh, "", "99999999999999999999999", kRefuse},
        {"ZQMyCardNumberFormatter", kFresh, "", "0", kAccept},
        {"ZQMyCardNumberFormatter", kFresh, "", "00", kAccept},
        {"ZQMyCardNumberFormatter", kFresh, "0", "", kAccept},
        {"ZQMyCardNumberFormatter", kFresh, "", "1", kRefuse},
        {"ZQNumberFormatter", kFresh, "", "0", kAccept},
        {"ZQNumberFormatter", kFresh, "", "1", kRefuse},
    });
}

// Ranges set by the caller, including both ends, the largest 64-bit value and a range with its
// ends reversed.
TEST(Formatters, NumberRanges) {
    vq::ZQMyCardNumberFormatter myCard;
    EXPECT_EQ(myCard.minValue(), 0);
    EXPECT_EQ(myCard.maxValue(), 0);
    myCard.setMinValue(5);
    myCard.setMaxValue(120);
    // The text is judged as it stands, not by what it could grow into: "4" is refused although
    // "40" would lie between 5 and 120.
    EXPECT_EQ(myCard.isPartialStringValid("4", ""), kRefuse);
    EXPECT_EQ(myCard.isPartialStringValid("5", ""), kAccept);
    EXPECT_EQ(myCard.isPartialStringValid("120", "12"), kAccept);
    EXPECT_EQ(myCard.isPartialStringValid("121", "12"), kRefuse);
    // Emptying the field passes although the minimum is now 5.
    EXPECT_EQ(myCard.isPartialStringValid("", "1"), kAccept);

    vq::ZQNumberFormatter wide;
    // With the maximum at INT64_MAX no larger value can be held in the type, so the check has to
    // notice overflow while reading the digits. 2^64 is the telling case: in wrapping 64-bit
    // arithmetic it becomes 0, which this range accepts.
    wide.setMaxValue(INT64_MAX);
    EXPECT_EQ(wide.isPartialStringValid("9223372036854775807", ""), kAccept);
    EXPECT_EQ(wide.isPartialStringValid("9223372036854775808", ""), kRefuse);
    EXPECT_EQ(wide.isPartialStringValid("18446744073709551616", ""), kRefuse);  // 2^64

    vq::ZQNumberFormatter empty;  // a range that holds nothing
    // The setters take a minimum above the maximum without reordering them. 5 is below 10 and also
    // above 1, so it fails at both ends, while the empty text still passes.
    empty.setMinValue(10);
    empty.setMaxValue(1);
    EXPECT_EQ(empty.isPartialStringValid("5", ""), kRefuse);
    EXPECT_EQ(empty.isPartialStringValid("", "5"), kAccept);

    // The Brisko range stays whatever is set.
    vq::ZQBriskoNumberFormatter brisko;
    // Both settings would widen the range, 0 below and 20000 above, so either one taking effect
    // would show in the checks that follow.
    brisko.setMinValue(0);
    brisko.setMaxValue(20000);
    EXPECT_EQ(brisko.minValue(), 1);
    EXPECT_EQ(brisko.maxValue(), 10000);
    // The getters alone would not prove it: 0 and 10001 lie inside the range that was set, and the
    // edit check must still use 1 to 10000.
    EXPECT_EQ(brisko.isPartialStringValid("0", ""), kRefuse);
    EXPECT_EQ(brisko.isPartialStringValid("10001", ""), kRefuse);
}

// A new formatter reports one of two states, depending on its class: no kind at all, or the
// unknown kind. They must stay distinct, because the limits can differ between them.
TEST(Formatters, DeviceKinds) {
    EXPECT_EQ(vq::ZQHalfWidthFormatter().deviceId(), std::nullopt);
    EXPECT_EQ(vq::ZQTelAndFaxFormatter().deviceId(), std::nullopt);
    EXPECT_EQ(vq::ZQJpnKanaTextFormatter().deviceId(), std::nullopt);
    EXPECT_EQ(vq::ZQNameKanaFormatter().deviceId(), std::nullopt);
    EXPECT_EQ(vq::ZQZipCodeFormatter().deviceId(), ZQDeviceIds::unknown());
    EXPECT_EQ(vq::ZQPasswordFormatter().deviceId(), ZQDeviceIds::unknown());
    EXPECT_EQ(vq::ZQJpnTextFormatter().deviceId(), ZQDeviceIds::unknown());
    EXPECT_EQ(vq::ZQMemoFormatter().deviceId(), ZQDeviceIds::unknown());

    // Three limits in turn: 9999 as created, 9 for the third generation, then 20 once the kind is
    // cleared. Clearing does not bring back the limit the formatter was created with.
    vq::ZQZipCodeFormatter zip;
    EXPECT_EQ(zip.maxLength(), 9999);
    zip.setDeviceId(ZQDeviceIds::olmera3());
    EXPECT_EQ(zip.deviceId(), ZQDeviceIds::olmera3());
    EXPECT_EQ(zip.maxLength(), 9);
    zip.setDeviceId(std::nullopt);
    EXPECT_EQ(zip.maxLength(), 20);

    // The memo moves the other way: 200 as created, under the unknown kind, and 9999 when no kind
    // is set.
    vq::ZQMemoFormatter memo;
    EXPECT_EQ(memo.maxLength(), 200);
    memo.setDeviceId(std::nullopt);
    EXPECT_EQ(memo.maxLength(), 9999);

    // The backup name answers the second generation and keeps its own limit.
    vq::ZQBackupNameFormatter backup;
    // The kind is the same before and after the setter, so the value passed in must not show up in
    // the getter.
    EXPECT_EQ(backup.deviceId(), ZQDeviceIds::olmera2());
    backup.setDeviceId(ZQDeviceIds::tarvik());
    EXPECT_EQ(backup.deviceId(), ZQDeviceIds::olmera2());
    EXPECT_EQ(backup.maxLength(), 62);
    // The character rule has to stay put as well: for the scanner, ordinary card text takes "a" as
    // typed.
    EXPECT_EQ(backup.isPartialStringValid("a", ""), replaced("ａ"));

    // These are the raw maxLength values. The 40 of stock names stands for 80 bytes, whereas 255
    // and 16 count characters.
    EXPECT_EQ(vq::ZQSerialNumberFormatter().maxLength(), 255);
    EXPECT_EQ(vq::ZQStockNameFormatter().maxLength(), 40);
    EXPECT_EQ(vq::ZQDeviceNameFormatter().maxLength(), 16);
}

// First the published lists are compared, then each character is tried in an edit, so that a list
// and the check behind it can't drift apart.
TEST(Formatters, InvalidCharacters) {
    // Vectors compare element by element, so the order is part of the expectation. The entries are
    // strings because "¥" takes more than one byte in UTF-8.
    const std::vector<std::string> fileName = {"¥", "/", ":", "*", "?", "\"", "<", ">", "|", "\\"};
    EXPECT_EQ(vq::ZQDeviceNameFormatter().invalidChars(), fileName);
    EXPECT_EQ(vq::ZQFileNameFormatter().invalidChars(), fileName);
    EXPECT_EQ(vq::ZQStockNameFormatter().invalidChars(), fileName);
    std::vector<std::string> filePath = fileName;
    // Removes "/", the second entry; this depends on "¥" standing first in the list above.
    filePath.erase(filePath.begin() + 1);
    EXPECT_EQ(vq::ZQFilePathFormatter().invalidChars(), filePath);
    EXPECT_TRUE(vq::ZQLibraryNameFormatter().invalidChars().empty());

    // Each refuses the edit wherever it stands.
    for (const std::string &c : fileName) {
        for (std::string_view name : {"ZQDeviceNameFormatter", "ZQFileNameFormatter",
                                      "ZQStockNameFormatter", "ZQFilePathFormatter"}) {
            // The one exemption is the slash in a path. Every other pairing of these names and
            // characters must be refused.
            EditAnswer expected = name == "ZQFilePathFormatter" && c == "/" ? kAccept : kRefuse;
            // Three characters are well inside each limit, and the text grows from "ab", so
            // neither length nor the allowance for shortening can decide the answer.
            EXPECT_EQ(check(name, kFresh, "ab", "a" + c + "b"), expected) << name << " " << c;
            EXPECT_EQ(check(name, kFresh, "ab", c + "ab"), expected) << name << " " << c;
        }
    }
}

// Converting between text and value applies no input rule; that is left to the edit check. The
// calls go through the base class reference, as a caller that knows just the platform interface
// would make them.
TEST(Formatters, PlainTextOperations) {
    vq::ZQNameFormatter name;
    const platform::ui::Formatter &formatter = name;
    EXPECT_EQ(formatter.stringForObjectValue(std::string("山田")), "山田");
    // No value gives no text, which differs from an empty text.
    EXPECT_EQ(formatter.stringForObjectValue(std::nullopt), std::nullopt);

    platform::ui::Formatter::ObjectValue value;
    // A known starting text, so that a write to the error on success would be seen.
    std::string error = "untouched";
    // The edit check refuses a stray 0xFF byte, but the conversion has to succeed and keep every
    // byte.
    EXPECT_TRUE(formatter.getObjectValue(value, "ｱ한\xFF", &error));
    EXPECT_EQ(value, "ｱ한\xFF");  // unchanged, whatever the rule would take
    EXPECT_EQ(error, "untouched");
    // The error pointer may be null. Empty text becomes an empty string as the value, not an
    // absent one.
    EXPECT_TRUE(formatter.getObjectValue(value, "", nullptr));
    EXPECT_EQ(value, "");

    EXPECT_EQ(formatter.attributedStringForObjectValue(std::string("a"), nullptr), nullptr);
}

// Walks the member table, so a class added there is covered without a change here. Its name must
// lead to a formatter that reports the same name.
TEST(Formatters, MadeByName) {
    for (const vq::FormatterMember &member : vq::kFormatterMembers) {
        auto made = vq::makeFormatter(member.className);
        // Fatal on purpose: the next line dereferences the pointer.
        ASSERT_NE(made, nullptr) << member.className;
        EXPECT_EQ(made->className(), member.className);
    }
    // An unknown or empty name gives null, also when a kind is passed along, so callers have to
    // test the result.
    EXPECT_EQ(vq::makeFormatter("ZQFormatter"), nullptr);
    EXPECT_EQ(vq::makeFormatter("", ZQDeviceIds::tarvik()), nullptr);

    auto zip = vq::makeFormatter("ZQZipCodeFormatter", ZQDeviceIds::olmera3());
    // The cast to a reference throws if the object is of another class, so this checks the type
    // along with the kind.
    EXPECT_EQ(dynamic_cast<vq::ZQZipCodeFormatter &>(*zip).deviceId(), ZQDeviceIds::olmera3());
    auto fresh = vq::makeFormatter("ZQZipCodeFormatter");
    EXPECT_EQ(dynamic_cast<vq::ZQZipCodeFormatter &>(*fresh).deviceId(), ZQDeviceIds::unknown());
    // Passing std::nullopt is not the same as leaving the argument out: it sets "no kind", while
    // the zip code formatter made without the argument reports the unknown kind.
    auto none = vq::makeFormatter("ZQNameFormatter", std::nullopt);
    EXPECT_EQ(dynamic_cast<vq::ZQJpnTextFormatter &>(*none).deviceId(), std::nullopt);
    // A class without a device kind ignores one.
    auto serial = vq::makeFormatter("ZQSerialNumberFormatter", ZQDeviceIds::olmera());
    // The pointer form of the cast gives null for a wrong class, so this shows the formatter was
    // still made, kind or not.
    EXPECT_NE(dynamic_cast<vq::ZQSerialNumberFormatter *>(serial.get()), nullptr);
}

}  // namespace
