// The auto-save settings record and its line of eleven tab-separated fields.
#include <stdexcept>

#include "telegram_test_support.h"

namespace {

using vq::ZQTarvikAutoSaveSettingsData;

// Checks how the auto-save settings record is written as a line by description() and read back by
// fromSerializedString(). The tests build a record through its setters or a line by hand, convert
// it, and compare fields, whole records or the line written again. Together they fix the field
// order, the defaults, the lenient reading of flags and numbers, and the least number of fields a
// line needs.
TEST(AutoSaveSettings, NewRecordAndItsLine) {
    ZQTarvikAutoSaveSettingsData data;
    EXPECT_FALSE(data.edited());
    EXPECT_FALSE(data.isExecuteAutoSave());
    EXPECT_TRUE(data.isAutoStart());
    EXPECT_FALSE(data.isConfirmImage());
    EXPECT_TRUE(data.isExecuteOcr());
    EXPECT_FALSE(data.isPcSoftStartUp());
    EXPECT_EQ(data.saveTargetDataKind(), 0);
    EXPECT_EQ(data.serialNumber(), "");
    EXPECT_EQ(data.serialNumberForTarvik(), std::nullopt);
    // Ten tabs make eleven fields; the missing last serial is written as an empty field, not left
    // out.
    EXPECT_EQ(data.description(), "\t0\t0\t0\t\t\t1\t0\t1\t0\t");
    EXPECT_EQ(ZQTarvikAutoSaveSettingsData::fromSerializedString(data.description()), data);
}

// Each flag is set to the opposite of its default, so a field that is skipped in writing or
// reading shows up as a difference.
TEST(AutoSaveSettings, EveryFieldRoundTrips) {
    ZQTarvikAutoSaveSettingsData data;
    data.setSerialNumber("AB123456789");
    data.setEdited(true);
    data.setIsExecuteAutoSave(true);
    data.setSaveTargetDataKind(-2);
    data.setSaveTargetID("0f8fad5b-d9cb-469f-a165-70867728950e");
    data.setSaveTargetSubID("受付");
    data.setIsAutoStart(false);
    data.setIsConfirmImage(true);
    data.setIsExecuteOcr(false);
    data.setIsPcSoftStartUp(true);
    data.setSerialNumberForTarvik("AB12345678937");
    std::string line = data.description();
    EXPECT_EQ(line,
              "AB123456789\t1\t1\t-2\t0f8fad5b-d9cb-469f-a165-70867728950e\t受付\t0\t1\t0\t1\t"
              "AB12345678937");
    ZQTarvikAutoSaveSettingsData read = ZQTarvikAutoSaveSettingsData::fromSerializedString(line);
    EXPECT_EQ(read, data);
    EXPECT_EQ(read.description(), line);
}

TEST(AutoSaveSettings, TenFieldsReadWithoutTheLastSerial) {
    ZQTarvikAutoSaveSettingsData read =
        ZQTarvikAutoSaveSettingsData::fromSerializedString("S1\t1\t0\t3\tid\tsub\t1\t1\t1\t1");
    EXPECT_EQ(read.serialNumber(), "S1");
    EXPECT_EQ(read.saveTargetDataKind(), 3);
    EXPECT_EQ(read.saveTargetSubID(), "sub");
    EXPECT_TRUE(read.isPcSoftStartUp());
    EXPECT_EQ(read.serialNumberForTarvik(), std::nullopt);
    // Writing always brings the line to eleven fields: the ten that were read gain a trailing tab.
    EXPECT_EQ(read.description(), "S1\t1\t0\t3\tid\tsub\t1\t1\t1\t1\t");
    // Fields beyond the eleventh are ignored.
    read = ZQTarvikAutoSaveSettingsData::fromSerializedString(
        "S1\t1\t0\t3\tid\tsub\t1\t1\t1\t1\tT2\textra\tmore");
    EXPECT_EQ(read.serialNumberForTarvik(), "T2");
}

TEST(AutoSaveSettings, LinesOfFewerThanTenFieldsFail) {
    // The lines have one, one and nine fields; even the empty line counts as one empty field.
    for (const char *line : {"", "S1", "S1\t1\t0\t3\tid\tsub\t1\t1\t1"}) {
        EXPECT_THROW(ZQTarvikAutoSaveSettingsData::fromSerializedString(line), std::out_of_range)
            << line;
    }
}

// The first character settles these cases: "9x" is true though it is no number, while "01" and "
// 1" are false though they amount to one.
TEST(AutoSaveSettings, BooleanFields) {
    const struct {
        const char *field;
        bool value;
    } cases[] = {
        {"1", true},      {"2", true},    {"9x", true},  {"Y", true},   {"yes", true},
        {"T", true},      {"true", true}, {"0", false},  {"", false},   {"N", false},
        {"false", false}, {"01", false},  {" 1", false}, {"-1", false},
    };
    for (const auto &c : cases) {
        std::string line = std::string("S\t") + c.field + "\t0\t0\t\t\t0\t0\t0\t0\t";
        ZQTarvikAutoSaveSettingsData read =
            ZQTarvikAutoSaveSettingsData::fromSerializedString(line);
        EXPECT_EQ(read.edited(), c.value) << c.field;
        // Written back as "1" or "0".
        EXPECT_EQ(read.description(),
                  std::string("S\t") + (c.value ? "1" : "0") + "\t0\t0\t\t\t0\t0\t0\t0\t");
    }
}

TEST(AutoSaveSettings, KindIsTheLeadingInteger) {
    const struct {
        const char *field;
        int32_t kind;
    } cases[] = {
        {"3", 3},
        {"-4", -4},
        {" 12ab", 12},
        {"+7", 7},
        {"x", 0},
        {"", 0},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    for (const auto &c : cases) {
        // This line stops after ten fields, the shortest form that is accepted.
        std::string line = std::string("S\t0\t0\t") + c.field + "\t\t\t0\t0\t0\t0";
        EXPECT_EQ(ZQTarvikAutoSaveSettingsData::fromSerializedString(line).saveTargetDataKind(),
                  c.kind)
            << c.field;
    }
}

// The line becomes A, B, 0, 0, 0 and so on, twelve fields in all. The "0" of isPcSoftStartUp,
// normally tenth, lands in the eleventh place and is read as the last serial.
TEST(AutoSaveSettings, ATabInATextShiftsTheFields) {
    // The line has no escape: a tab in the serial splits it and the fields behind move on.
    ZQTarvikAutoSaveSettingsData data;
    data.setSerialNumber("A\tB");
    ZQTarvikAutoSaveSettingsData read =
        ZQTarvikAutoSaveSettingsData::fromSerializedString(data.description());
    EXPECT_EQ(read.serialNumber(), "A");
    EXPECT_FALSE(read.edited());  // "B"
    EXPECT_EQ(read.serialNumberForTarvik(), "0");
}

}  // namespace
