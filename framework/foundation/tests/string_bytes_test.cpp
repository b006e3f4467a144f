// ZQString: Shift_JIS-style byte counts and cuts, and the hex dump.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vq/zq_string.h"

namespace {

using vq::ZQString;

// Checks text measurement, two ways of cutting text, and the hex dump, mostly through tables of
// inputs and expected results. The byte count and the budget cut share one weighting: ASCII
// characters up to the tilde and half-width kana weigh 1, full-width characters 2 and an emoji 4.
// The cut by offset and length counts UTF-16 units instead, so an emoji takes two positions there.
// A missing string behaves like an empty one throughout.
TEST(ZQStringBytes, ByteCount) {
    const std::pair<std::optional<std::string>, int64_t> cases[] = {
        {"AｱB", 3}, {"あい", 4}, {"\x7F", 2},       {std::string("\0", 1), 1},
        {"~", 1},   {"ﾟ", 1},    {"｡", 1},          {"\u3000", 2},
        {"😀", 4},   {"a😀b", 6},  {std::nullopt, 0}, {"", 0},
    };
    for (const auto &[text, count] : cases) {
        EXPECT_EQ(ZQString::byteCount(text), count) << text.value_or("(null)");
    }
}

// The budget is in weighted bytes, not characters: "AあいB" weighs 1 + 2 + 2 + 1 = 6, so a budget of
// 5 loses the B.
struct BudgetCase {
    std::optional<std::string> text;
    int64_t budget;
    std::string expected;
};

TEST(ZQStringBytes, CutByByteBudget) {
    const BudgetCase cases[] = {
        {"あいう", 3, "あ"},
        {"AあいB", 5, "Aあい"},
        {"AあいB", 6, "AあいB"},
        {"あ", 1, ""},
        {"AｱB", 2, "Aｱ"},
        {"あA", 3, "あA"},
        {"Aあ", 2, "A"},  // the walk stops at the first character that does not fit
        {"abc", 0, ""},
        {"abc", -5, ""},
        {"abc", 100, "abc"},
        // A pair weighs 4 and is taken whole or not at all.
        {"a😀b", 4, "a"},
        {"a😀b", 5, "a😀"},
        {"😀", 3, ""},
        {"", 5, ""},
        {std::nullopt, 5, ""},
    };
    for (const BudgetCase &c : cases) {
        std::string cut = ZQString::substring(c.text, c.budget);
        EXPECT_EQ(cut, c.expected) << c.text.value_or("(null)") << " " << c.budget;
        // The cut must never outweigh its budget; a negative budget counts as 0, since a byte
        // count can't go below that.
        EXPECT_LE(ZQString::byteCount(cut), std::max<int64_t>(c.budget, 0));
    }
}

// Offset and length are in UTF-16 units. In "a😀bc" the emoji fills units 1 and 2, so offset 2 with
// length 2 covers its second half and the b, and gives "b".
struct RangeCase {
    std::optional<std::string> text;
    int64_t offset, length;
    std::string expected;
};

TEST(ZQStringBytes, CutByOffsetAndLength) {
    const RangeCase cases[] = {
        {"abcde", 2, 10, "abcde"},  // fewer characters than the length: whole
        {"abcde", 1, 3, "bcd"},
        {"あいうえお", 0, 2, "あい"},
        {"abcde", 4, 3, "e"},  // beyond the end: cut at the end
        {"abcde", 9, 3, ""},
        {"abcde", -2, 2, "ab"},
        {"abcde", 1, -1, ""},
        {"abcde", 0, 5, "abcde"},
        // A pair cut by either end is left out.
        {"a😀bc", 1, 1, ""},
        {"a😀bc", 1, 2, "😀"},
        {"a😀bc", 2, 2, "b"},
        {"a😀bc", 0, 2, "a"},
        {"", 0, 1, ""},
        {std::nullopt, 0, 1, ""},
    };
    for (const RangeCase &c : cases) {
        EXPECT_EQ(ZQString::substring(c.text, c.offset, c.length), c.expected)
            << c.text.value_or("(null)") << " " << c.offset << " " << c.length;
    }
}

const std::string kOpen = "\n\t--- dump ---\n\t";
const std::string kClose = "--- dump ---";

TEST(ZQStringBytes, DumpOfAPartialLine) {
    // Each missing byte is padded with three spaces, 13 * 3 = 39 here, so the text column stays
    // aligned with that of full lines.
    std::string line = "41 42 43 " + std::string(13 * 3, ' ') + "| ABC\n\t";
    EXPECT_EQ(ZQString::dump({0x41, 0x42, 0x43}), kOpen + line + kClose);
}

TEST(ZQStringBytes, DumpOfFullLines) {
    std::vector<uint8_t> bytes;
    // The bytes run from 0x1E to 0x2D across the start of the printable range: the first two show
    // as dots, and 0x20 shows as a real space.
    for (int i = 0; i < 16; ++i) bytes.push_back(static_cast<uint8_t>(0x1E + i));
    std::string line = "1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D | .. !\"#$%&'()*+,-\n\t";
    EXPECT_EQ(ZQString::dump(bytes), kOpen + line + kClose);
    bytes = {0x00, 0x7F, 0x80, 0xFF};
    EXPECT_EQ(ZQString::dump(bytes),
              kOpen + "00 7F 80 FF " + std::string(12 * 3, ' ') + "| ....\n\t" + kClose);
}

TEST(ZQStringBytes, DumpStopsAtTheLimit) {
    std::vector<uint8_t> bytes(600, 0x61);
    std::string line = "";
    for (int i = 0; i < 15; ++i) line += "61 ";
    line += "61 | aaaaaaaaaaaaaaaa\n\t";
    std::string full;
    // Without a limit argument the dump stops after 512 bytes, which is 32 lines of 16; the
    // remaining 88 of the 600 become the "..." line.
    for (int i = 0; i < 32; ++i) full += line;
    EXPECT_EQ(ZQString::dump(bytes), kOpen + full + "\t...\n" + kClose);
    EXPECT_EQ(ZQString::dump(bytes, 16), kOpen + line + "\t...\n" + kClose);
    EXPECT_EQ(ZQString::dump(bytes, 0), kOpen + "\t...\n" + kClose);
    // A limit of 0 still prints the "..." line, while a negative limit prints an empty dump
    // without it.
    EXPECT_EQ(ZQString::dump(bytes, -1), kOpen + kClose);
    // Exactly 512 bytes fit the default limit, so no "..." follows.
    EXPECT_EQ(ZQString::dump(std::vector<uint8_t>(512, 0x61)), kOpen + full + kClose);
}

TEST(ZQStringBytes, DumpOfNoData) {
    // A null pointer gives the empty dump even though the length says 10.
    EXPECT_EQ(ZQString::dump(nullptr, 10), kOpen + kClose);
    EXPECT_EQ(ZQString::dump(std::vector<uint8_t>()), kOpen + kClose);
}

}  // namespace
