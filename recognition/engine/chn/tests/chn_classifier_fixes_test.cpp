// The candidate corrections of the classifier's line path: the position class of a box, the
// punctuation settled by size and position (on drawn boxes for the colon test), and the
// symbols beside Latin letters and digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chn_folder.h"
#include "chn_line_fixture.h"
#include "chn_line_passes.h"
#include "datafiles/charkind_writer.h"
#include "enomen_chn.h"

namespace chn_fixes_test {

using chntest::ChnLine;

constexpr uint16_t kHan = 0xB0A1;       // 啊
// In the full-width row 0xA3 the low byte is the ASCII code plus 0x80: Ａ is 0x41 + 0x80 = 0xC1, ５
// is 0x35 + 0x80 = 0xB5. The bare codes in the tables below can be read the same way, so 0xA3CF is
// Ｏ, 0xA3EF is ｏ and 0xA3B0 is ０.
constexpr uint16_t kA = 0xA3C1;         // Ａ
constexpr uint16_t kB = 0xA3C2;         // Ｂ
constexpr uint16_t kSmallA = 0xA3E1;    // ａ
constexpr uint16_t kFive = 0xA3B5;      // ５
constexpr uint16_t kStop = 0xA3AE;      // ．
constexpr uint16_t kMiddle = 0xA1A4;    // ·
constexpr uint16_t kIdeoStop = 0xA1A3;  // 。

// A horizontal line (0, 0)-(399, 49), expected characters 40 x 40, whose result chain is the
// record between its neighbours (a code 0 leaves that neighbour out).
struct ResultLine : ChnLine {
    // The record under test. Tests read its first code through this pointer after the pass has
    // run, so they rely on the pass changing the record in place.
    RECG *r = nullptr;
    ResultLine(uint16_t prev, std::array<int, 4> box, std::initializer_list<uint16_t> codes,
               uint16_t next) {
        // The records are added from left to right, because their order in the list makes the
        // neighbours. A box under test has to lie between columns 40 and 359 to stay clear of
        // both.
        if (prev != 0) add({0, 5, 39, 44}, {prev});
        r = add(box, codes);
        if (next != 0) add({360, 5, 399, 44}, {next});
        line->Rrp = list;
        line->Rp = nullptr;
    }
};

// The tens digit of the class is the line's direction, 1 horizontal and 2 vertical. The units
// digit is the box's place: 1 before the middle, 2 after it, 3 across it. The rows come in pairs
// on either side of a limit, so that a shift of one pixel shows.
TEST(ChnBoxPosClass, AgainstTheMiddleOfTheLine) {
    const struct {
        std::array<int, 4> line, box;
        int cls;
    } cases[] = {
        // Horizontal, middle row 25: above ends before 23, across starts by 27.
        {{0, 0, 399, 49}, {10, 0, 20, 22}, 11},
        {{0, 0, 399, 49}, {10, 0, 20, 23}, 13},
        {{0, 0, 399, 49}, {10, 27, 20, 40}, 13},
        {{0, 0, 399, 49}, {10, 28, 20, 40}, 12},
        // Height 150 against width 50 is horizontal still; 151 is vertical: middle column 25.
        {{0, 0, 49, 149}, {0, 10, 10, 20}, 11},
        {{0, 0, 49, 150}, {0, 10, 22, 20}, 21},
        {{0, 0, 49, 150}, {10, 10, 40, 20}, 23},
        {{0, 0, 49, 150}, {28, 10, 40, 20}, 22},
    };
    for (const auto &c : cases) {
        enginetest::PoolScope pools;
        LINE_FLD *lines = nullptr;
        LINE_FLD *l = enginetest::addLine(&lines, c.line[0], c.line[1], c.line[2], c.line[3]);
        RECG *list = nullptr;
        // The record goes into a list of its own and is not hung on the line, so the class has to
        // follow from the two rectangles handed over.
        RECG *r = enginetest::addRecg(&list, c.box[0], c.box[1], c.box[2], c.box[3]);
        EXPECT_EQ(getBoxPosClass(l, r), c.cls) << c.box[0] << "," << c.box[1];
    }
}

struct PunctCase {
    const char *name;
    uint16_t prev;
    std::array<int, 4> box;
    // The list refers to an array that lives as long as the case table it is written in. A case
    // copied out of the table must not outlive it.
    std::initializer_list<uint16_t> codes;
    uint16_t next;
    uint16_t first;  // the first code afterwards
};

TEST(ChnPunctBySize, TheRulesOfTheDispatchTable) {
    // Boxes include both end pixels, and the line is 50 high. A third of that is 16.7, so a dot at
    // 100-120 is 21 wide and counts as wide, while one at 100-105 is 6 wide and does not. An
    // eighth is 6.25, so a 。 after a letter becomes Ｏ when it starts at row 5 and ｏ when it starts
    // at row 6.
    const PunctCase cases[] = {
        {"a lone small dot in the middle", kHan, {100, 22, 105, 27}, {kStop}, kHan, kMiddle},
        {"the same dot at the bottom", kHan, {100, 40, 105, 45}, {kMiddle}, kHan, kStop},
        {"a dot wider and taller than a third of the line",
         kHan,
         {100, 10, 120, 30},
         {kStop},
         kHan,
         0xA1F1},
        {"a flat dot", kHan, {100, 25, 120, 29}, {kStop}, kHan, 0xA3AD},
        {"a narrow dot taller than a third", kHan, {100, 10, 105, 30}, {kStop}, kHan, kStop},
        {"a normal 。 across the middle after a letter, tall, at the top",
         kA,
         {100, 5, 125, 44},
         {kIdeoStop},
         kHan,
         0xA3CF},
        {"the same 。 starting in the top eighth's last row",
         kA,
         {100, 6, 125, 44},
         {kIdeoStop},
         kHan,
         0xA3EF},
        {"a smaller 。 across the middle after a letter",
         kA,
         {100, 20, 125, 44},
         {kIdeoStop},
         kHan,
         0xA3EF},
        {"a normal 。 after a digit", kFive, {100, 5, 125, 44}, {kIdeoStop}, kHan, 0xA3B0},
        {"a normal 。 at the start before a digit",
         0,
         {100, 5, 125, 44},
         {kIdeoStop},
         kFive,
         0xA3B0},
        {"a small circle between hanzi", kHan, {100, 30, 115, 44}, {0xA3CF}, kHan, kIdeoStop},
        {"a tiny circle", kA, {100, 30, 110, 40}, {0xA3B0}, kA, kIdeoStop},
        {"a large circle", kHan, {100, 0, 145, 49}, {kIdeoStop}, kHan, 0xA1F0},
        {"、 across the middle", kHan, {100, 20, 110, 30}, {0xA1A2}, kHan, 0xD8BC},
        {"丶 at the bottom", kHan, {100, 35, 110, 45}, {0xD8BC}, kHan, 0xA1A2},
        {"， above the middle", kHan, {100, 2, 105, 12}, {0xA3AC}, kHan, 0xA1AF},
        {"’ at the bottom", kHan, {100, 35, 105, 45}, {0xA1AF}, kHan, 0xA3AC},
        {"a wide dash", kHan, {100, 22, 135, 26}, {0xA3AD}, kHan, 0xD2BB},
        {"a short dash", kHan, {100, 22, 120, 26}, {0xD2BB}, kHan, 0xA3AD},
        {"a narrow ＝", kHan, {100, 5, 109, 44}, {0xA3BD}, kHan, 0xA3BA},
        {"a wide 二", kHan, {100, 15, 139, 30}, {0xB6FE}, kHan, 0xB6FE},
        {"a large 口", kHan, {100, 0, 145, 49}, {0xBFDA}, kHan, 0xE0ED},
        {"a normal 囗", kHan, {100, 5, 139, 44}, {0xE0ED}, kHan, 0xBFDA},
        {"∫ after ０ with a later １",
         0xA3B0,
         {100, 5, 115, 44},
         {0xA1D2, 0xA3E6, 0xA3B1},
         kHan,
         0xA3B1},
        {"∫ between hanzi", kHan, {100, 5, 115, 44}, {0xA1D2, 0xA3B1}, kHan, 0xA1D2},
        {"another symbol", kHan, {100, 22, 105, 27}, {0xA3A3}, kHan, 0xA3A3},
    };
    for (const auto &c : cases) {
        ResultLine l(c.prev, c.box, c.codes, c.next);
        // No page is passed, so these cases must be settled from boxes, codes and neighbours
        // alone. The rule that looks at pixels has its own test with an inked page.
        ASSERT_EQ(fixPunctBySize(nullptr, nullptr, l.line), 1);
        EXPECT_EQ(l.r->code[0], c.first) << c.name;
    }
}

TEST(ChnPunctBySize, AnEmptyChainGivesOne) {
    ChnLine l;
    // A chain without records and a missing chain are different inputs, and both must count as
    // success with nothing to do.
    l.line->Rrp = chntest::emptyChain();
    EXPECT_EQ(fixPunctBySize(nullptr, nullptr, l.line), 1);
    l.line->Rrp = nullptr;
    EXPECT_EQ(fixPunctBySize(nullptr, nullptr, l.line), 1);
    EXPECT_EQ(fixLatinSymbolsByContext(nullptr, nullptr, l.line), 1);
}

// A 1-bit page of 400 x 50 pixels whose boxes can be inked.
struct InkPage {
    // 400 pixels at one bit each make 50 bytes a row, for 50 rows. The picture points into this
    // buffer, so it must not be resized after construction.
    std::vector<uint8_t> bits = std::vector<uint8_t>(50 * 50, 0);
    CPict pict{};
    InkPage() {
        InitCPictInfo(&pict);
        pict.data = bits.data();
        pict.cje = 50;
        pict.width = 400;
        pict.height = 50;
        pict.depth = 1;
    }
    // The vector owns the pixels. The pointer is cleared before the picture member is destroyed,
    // so the picture never holds memory it could take for its own.
    ~InkPage() { pict.data = nullptr; }
    void ink(std::array<int, 4> b) {
        for (int y = b[1]; y <= b[3]; ++y) {
            // The leftmost pixel of a byte is its highest bit: x = 101 falls in byte 12 with mask
            // 0x80 >> 5 = 0x04. Both ends of the box are inked.
            for (int x = b[0]; x <= b[2]; ++x) bits[y * 50 + x / 8] |= 0x80 >> (x % 8);
        }
    }
};

TEST(ChnPunctBySize, TwoStackedDotsReadAsANarrowHanziAreAColon) {
    // The box of rows 10-31 is 22 high, under half of the line's 50, and its middle lies near row
    // 20. Dots at 11-16 and 25-30 leave that middle free and give ：, while a first dot at 11-20
    // touches it. Rows 10-34 make 25, exactly half, which is already too tall.
    const struct {
        const char *name;
        std::vector<std::array<int, 4>> ink;
        std::array<int, 4> box;
        uint16_t first;
    } cases[] = {
        {"two dots above and below the middle",
         {{101, 11, 106, 16}, {101, 25, 106, 30}},
         {100, 10, 107, 31},
         0xA3BA},
        {"one dot", {{101, 11, 106, 16}}, {100, 10, 107, 31}, kHan},
        {"three dots",
         {{101, 11, 106, 14}, {101, 18, 106, 19}, {101, 25, 106, 30}},
         {100, 10, 107, 31},
         kHan},
        {"the first dot reaching the middle",
         {{101, 11, 106, 20}, {101, 25, 106, 30}},
         {100, 10, 107, 31},
         kHan},
        {"a box as tall as half the line",
         {{101, 11, 106, 16}, {101, 25, 106, 30}},
         {100, 10, 107, 34},
         kHan},
    };
    for (const auto &c : cases) {
        InkPage page;
        for (const auto &b : c.ink) page.ink(b);
        ResultLine l(kHan, c.box, {kHan}, kHan);
        ASSERT_EQ(fixPunctBySize(&page.pict, nullptr, l.line), 1);
        EXPECT_EQ(l.r->code[0], c.first) << c.name;
    }
}

struct LatinCase {
    const char *name;
    uint16_t prev;
    std::initializer_list<uint16_t> codes;
    uint16_t next;
    uint16_t first;
};

TEST(ChnLatinSymbols, SymbolsBesideLettersAndDigits) {
    // Some rules write a code the record never had, as ∪ after a letter becomes Ｕ. Others promote
    // a reading already present: Ｏ beside a digit turns into ０, and ∶ into ：, when that code is
    // among the later candidates, and otherwise they stay.
    const LatinCase cases[] = {
        {"∪ after a letter", kA, {0xA1C8}, kHan, 0xA3D5},
        {"∪ between hanzi", kHan, {0xA1C8}, kHan, 0xA1C8},
        {"∪ last after a letter", kA, {0xA1C8}, 0, 0xA3D5},
        {"∩ before a letter", kHan, {0xA1C9}, kSmallA, 0xA3EE},
        {"∈ after a letter", kA, {0xA1CA}, kHan, 0xA3C5},
        {"ε after a letter", kSmallA, {0xA6C5}, kHan, 0xA3C5},
        {"∥ after a letter", kA, {0xA1CE}, kHan, 0xA3C9},
        {"‖ between capitals", kA, {0xA1AC, 0xA3EC}, kB, 0xA3C9},
        {"‖ between a small letter and a hanzi, ｌ later",
         kSmallA,
         {0xA1AC, kHan, 0xA3EC},
         kHan,
         0xA3EC},
        {"‖ between a small letter and a hanzi, no look-alike",
         kSmallA,
         {0xA1AC, kHan},
         kHan,
         0xA3C9},
        {"‖ between digits", kFive, {0xA1AC}, kFive, 0xA3B1},
        {"‖ between hanzi", kHan, {0xA1AC}, kHan, 0xA1AC},
        {"○ after a digit", kFive, {0xA1F0}, kA, 0xA3B0},
        {"○ between capitals", kA, {0xA1F0}, kB, 0xA3CF},
        {"○ after a small letter", kSmallA, {0xA1F0}, kB, 0xA1F0},
        {"Ｏ after a digit, ０ later", kFive, {0xA3CF, 0xA3B0}, kHan, 0xA3B0},
        {"Ｏ first, before a digit, ０ third", 0, {0xA3CF, 0xA3CF, 0xA3B0}, kFive, 0xA3B0},
        {"ｏ between digits, ０ later", kFive, {0xA3EF, 0xA3B0}, kFive, 0xA3B0},
        {"Ｏ after a digit, no ０ among its readings", kFive, {0xA3CF, 0xA3C4}, kHan, 0xA3CF},
        {"Ｏ between a digit and a letter", kFive, {0xA3CF, 0xA3B0}, kA, 0xA3CF},
        {"Ｏ between hanzi", kHan, {0xA3CF, 0xA3B0}, kHan, 0xA3CF},
        {"∶ with ： later", kHan, {0xA1C3, 0xA3BA}, kFive, 0xA3BA},
        {"∶ without ：", kHan, {0xA1C3, 0xA973}, kFive, 0xA1C3},
    };
    for (const auto &c : cases) {
        // The box is the same full-size one throughout, so differences between the results come
        // from the neighbours and the candidate list, not from size or position.
        ResultLine l(c.prev, {100, 5, 139, 44}, c.codes, c.next);
        ASSERT_EQ(fixLatinSymbolsByContext(nullptr, nullptr, l.line), 1);
        EXPECT_EQ(l.r->code[0], c.first) << c.name;
    }
}

TEST(ChnLineFixes, ACodeTheActiveKindSetExcludesIsNotPromoted) {
    chntest::ChnFolder folder("line_fixes_CHN");
    // The set admits the codes being read but not their replacements. The file is written before
    // the library starts on the folder and set 21 is selected.
    chntest::writeBytes(folder.file("charkind.21"), datafiles::charKindText({kHan, kStop, 0xA1C8}));
    ASSERT_EQ(InitRecgLibrary_CHN(folder.path().c_str()), 1);
    ASSERT_EQ(selectCharKindSet(21), 1);
    // · and Ｕ are not in the set: the dot and ∪ stay (one line at a time: the pools are the
    // process's).
    {
        // The same input as the first row of the punctuation table, where the dot becomes ·. The
        // active set is what makes the difference here.
        ResultLine dot(kHan, {100, 22, 105, 27}, {kStop}, kHan);
        ASSERT_EQ(fixPunctBySize(nullptr, nullptr, dot.line), 1);
        EXPECT_EQ(dot.r->code[0], kStop);
    }
    {
        ResultLine cup(kA, {100, 5, 139, 44}, {0xA1C8}, kHan);
        ASSERT_EQ(fixLatinSymbolsByContext(nullptr, nullptr, cup.line), 1);
        EXPECT_EQ(cup.r->code[0], 0xA1C8);
    }
    // The selected set and the started library are state of the process, so both are undone here
    // to keep them from reaching tests that run later in it.
    selectCharKindSet(0);
    TerminateRecgLibrary_CHN();
}

}  // namespace chn_fixes_test
