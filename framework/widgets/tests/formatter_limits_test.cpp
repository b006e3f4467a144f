// Every formatter at its limit: the limit accepted and one character or byte more refused, for
// a device kind with the small limit and for the networked scanner. The number ranges are
// checked with the other number cases (formatters_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "formatter_checks.h"

namespace {

using namespace vqtest;

// How a limit is measured.
enum class Measure {
    characters,          // maxLength characters
    // With a limit of 24 the room is 48 bytes, which 24 full-width characters fill, or 48
    // half-width ones, or a mix such as 23 and 2.
    bytes,               // twice maxLength bytes: full-width characters count two, half-width one
    // Half-width text that fits is answered with a replacement here, not an acceptance, so its
    // count can't be probed by expecting kAccept.
    bytesFullWidthOnly,  // the same, but half-width characters are turned full-width
};

// One row of the table. The limit is in units of maxLength for all three measures, so a byte row
// holds 24 for 48 bytes, not 48.
struct LimitCase {
    std::string_view className;
    Device device;
    int64_t limit;
    Measure measure;
};

// Classes appear once per device of interest, because the limit may depend on it. Zip codes show
// why "no kind" and "as created" are separate devices: 20 for the first, 9999 for the second.
// Where the rows of a class agree, as the 16 of device names, they pin that the kind makes no
// difference. A byte limit entered as characters would fail, because 25 digits still fit in 48
// bytes.
const LimitCase kLimits[] = {
    {"ZQHalfWidthFormatter", kUnknown, 20, Measure::characters},
    {"ZQHalfWidthFormatter", kOlmera3, 20, Measure::characters},
    {"ZQHalfWidthFormatter", kTarvik, 9999, Measure::characters},
    {"ZQHalfWidthFormatter", kFresh, 9999, Measure::characters},
    {"ZQTelAndFaxFormatter", kOlmera2, 20, Measure::characters},
    {"ZQTelAndFaxFormatter", kTarvik, 9999, Measure::characters},
    {"ZQUrlFormatter", kOlmera3, 100, Measure::characters},
    {"ZQUrlFormatter", kTarvik, 9999, Measure::characters},
    {"ZQMailFormatter", kBrisko, 255, Measure::characters},
    {"ZQMailFormatter", kTarvik, 9999, Measure::characters},
    {"ZQZipCodeFormatter", kOlmera3, 9, Measure::characters},
    {"ZQZipCodeFormatter", kOlmera2, 20, Measure::characters},
    {"ZQZipCodeFormatter", kNoKind, 20, Measure::characters},
    {"ZQZipCodeFormatter", kFresh, 9999, Measure::characters},
    {"ZQZipCodeFormatter", kTarvik, 9999, Measure::characters},
    {"ZQSerialNumberFormatter", kOlmera3, 255, Measure::characters},
    {"ZQSerialNumberFormatter", kTarvik, 255, Measure::characters},
    {"ZQDeviceNameFormatter", kOlmera3, 16, Measure::characters},
    {"ZQDeviceNameFormatter", kTarvik, 16, Measure::characters},
    {"ZQLibraryNameFormatter", kOlmera3, 255, Measure::characters},
    {"ZQLibraryNameFormatter", kTarvik, 255, Measure::characters},
    {"ZQFilePathFormatter", kOlmera3, 255, Measure::characters},
    {"ZQFilePathFormatter", kTarvik, 255, Measure::characters},
    {"ZQFileNameFormatter", kOlmera3, 255, Measure::characters},
    {"ZQFileNameFormatter", kTarvik, 255, Measure::characters},
    {"ZQStockNameFormatter", kOlmera3, 40, Measure::bytes},
    {"ZQStockNameFormatter", kTarvik, 40, Measure::bytes},
    {"ZQPasswordFormatter", kOlmera2, 16, Measure::characters},
    {"ZQPasswordFormatter", kTarvik, 16, Measure::characters},
    {"ZQJpnTextFormatter", kUnknown, 24, Measure::bytes},
    {"ZQJpnTextFormatter", kOlmera2, 24, Measure::bytesFullWidthOnly},
    {"ZQJpnTextFormatter", kTarvik, 9999, Measure::bytes},
    {"ZQJpnTextFormatter", kNoKind, 9999, Measure::bytes},
    {"ZQCompanyNameFormatter", kOlmera3, 24, Measure::bytes},
    {"ZQCompanyNameFormatter", kTarvik, 9999, Measure::bytes},
    {"ZQNameFormatter", kOlmera3, 24, Measure::bytes},
    {"ZQNameFormatter", kTarvik, 9999, Measure::bytes},
    {"ZQDepartmentFormatter", kOlmera, 24, Measure::bytes},
    {"ZQDepartmentFormatter", kTarvik, 9999, Measure::bytes},
    {"ZQTitleFormatter", kFemuro, 24, Measure::bytes},
    {"ZQTitleFormatter", kTarvik, 9999, Measure::bytes},
    {"ZQAddressFormatter", kOlmera2, 100, Measure::bytesFullWidthOnly},
    {"ZQAddressFormatter", kTarvik, 9999, Measure::bytes},
    {"ZQMemoFormatter", kOlmera3, 200, Measure::bytes},
    {"ZQMemoFormatter", kTarvik, 9999, Measure::bytes},
    {"ZQBoxNameFormatter", kOlmera3, 24, Measure::bytes},
    {"ZQBoxNameFormatter", kTarvik, 24, Measure::bytes},
    {"ZQGroupNameFormatter", kOlmera3, 24, Measure::bytes},
    {"ZQGroupNameFormatter", kTarvik, 24, Measure::bytes},
    {"ZQBackupNameFormatter", kOlmera3, 62, Measure::bytesFullWidthOnly},
    {"ZQBackupNameFormatter", kTarvik, 62, Measure::bytesFullWidthOnly},
    {"ZQJpnKanaTextFormatter", kOlmera3, 24, Measure::bytes},
    {"ZQJpnKanaTextFormatter", kOlmera2, 24, Measure::bytesFullWidthOnly},
    {"ZQJpnKanaTextFormatter", kTarvik, 9999, Measure::bytes},
    {"ZQJpnKanaTextFormatter", kFresh, 9999, Measure::bytes},
    {"ZQCompanyNameKanaFormatter", kOlmera3, 24, Measure::bytes},
    {"ZQCompanyNameKanaFormatter", kTarvik, 9999, Measure::bytes},
    {"ZQNameKanaFormatter", kOlmera3, 24, Measure::bytes},
    {"ZQNameKanaFormatter", kTarvik, 9999, Measure::bytes},
};

// The limit accepted and one more refused, for the text of count copies of unit.
void expectLimit(const LimitCase &c, std::string_view unit, int64_t count) {
    // The empty original makes the edit a growth. Stock names over their limit may still be
    // shortened, so a longer original could turn the refusal expected below into an acceptance.
    EXPECT_EQ(check(c.className, c.device, "", repeat(unit, count)), kAccept)
        << c.className << " (" << describe(c.device) << "): " << count << " x " << unit;
    // The answer must be a plain refusal: 21 digits against a limit of 20 are not cut down to a
    // replacement that fits.
    EXPECT_EQ(check(c.className, c.device, "", repeat(unit, count + 1)), kRefuse)
        << c.className << " (" << describe(c.device) << "): " << count + 1 << " x " << unit;
}

TEST(FormatterLimits, EveryMemberAtItsLimit) {
    for (const LimitCase &c : kLimits) {
        switch (c.measure) {
            case Measure::characters:
                expectLimit(c, "1", c.limit);  // a digit: every character rule takes it
                break;
            case Measure::bytes:
                // Two bytes a copy: for 24, 24 copies make 48 bytes and 25 make 50. Katakana suits
                // the reading formatters too, which would replace hiragana and refuse kanji.
                expectLimit(c, "ア", c.limit);
                // One byte a copy, which finds the edge exactly: 48 pass and 49 fail. The
                // full-width probe steps from 48 to 50 and would not notice a limit of 49.
                expectLimit(c, "a", 2 * c.limit);
                break;
            case Measure::bytesFullWidthOnly:
                // No half-width probe here: "a" would come back as its full-width form, an answer
                // expectLimit does not expect.
                expectLimit(c, "ア", c.limit);
                break;
        }
    }
}

}  // namespace
