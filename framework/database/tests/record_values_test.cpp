// The text forms of flags and integers and the reading of dictionary values.
#include <gtest/gtest.h>

#include <limits>

#include "record_values.h"

namespace {

using namespace vq::records;

// Leading spaces and one sign are accepted and reading stops at the first character that is not a
// digit, so "  -17abc" gives -17. Text with no digits gives 0, and a number beyond 64 bits stops
// at the nearest limit instead of wrapping.
TEST(TextForms, IntegerValueReadsTheLeadingDecimal) {
    const std::pair<const char *, int64_t> cases[] = {
        {"42", 42},
        {"  -17abc", -17},
        {"+8", 8},
        {"", 0},
        {"x5", 0},
        {"-", 0},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"-99999999999999999999", std::numeric_limits<int64_t>::min()},
    };
    for (const auto &[text, value] : cases) EXPECT_EQ(integerValue(text), value) << text;
}

TEST(TextForms, SplitKeepsEmptyParts) {
    // Empty text still gives one empty part, and three separators give four parts, so callers may
    // index the first part without a check.
    EXPECT_EQ(split("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(split("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(DictionaryValues, NumbersTextsAndFlagsByType) {
    plist::Dict values{{"int", int64_t{7}},     {"real", -2.9},          {"huge", 1e300},
                       {"bool", true},          {"text", "12 apples"},   {"yes", "Yes"},
                       {"null", plist::Null{}}, {"data", plist::Data{1}}};
    EXPECT_EQ(numberAt(values, "int"), 7);
    // Reals are cut towards zero, so -2.9 gives -2 and not -3, and 1e300 stops at the largest
    // integer.
    EXPECT_EQ(numberAt(values, "real"), -2);
    EXPECT_EQ(numberAt(values, "huge"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(numberAt(values, "bool"), 1);
    EXPECT_EQ(numberAt(values, "text"), std::nullopt);
    EXPECT_EQ(numberAt(values, "null"), std::nullopt);
    EXPECT_EQ(numberAt(values, "missing"), std::nullopt);
    // integerAt parses text and falls back to 0, where numberAt reports the same text as absent.
    EXPECT_EQ(integerAt(values, "text"), 12);
    EXPECT_EQ(integerAt(values, "data"), 0);
    EXPECT_EQ(textAt(values, "text"), "12 apples");
    EXPECT_EQ(textAt(values, "int"), std::nullopt);
    EXPECT_TRUE(truthAt(values, "yes"));
    EXPECT_TRUE(truthAt(values, "int"));
    EXPECT_FALSE(truthAt(values, "null"));
    EXPECT_FALSE(truthAt(values, "missing"));
    EXPECT_EQ(scalarInteger(plist::Value(2.5)), 2);
    EXPECT_EQ(scalarInteger(plist::Value(plist::Null{})), 0);
    // Null and a missing value both count as 0 here.
    EXPECT_EQ(scalarInteger(std::nullopt), 0);
}

}  // namespace
