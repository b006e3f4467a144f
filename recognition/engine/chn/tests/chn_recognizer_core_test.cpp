// The Chinese recogniser core's small routines: mode words, sequence splits, size tests and
// the row-cell conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chn_folder.h"
#include "chn_stage.h"
#include "classifiers/classifiers_stage.h"
#include "classifiers/code_vocabulary.h"
#include "template_dics.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "enomen_pools.h"
#include "enomen_segmentation.h"

namespace {

// Checks the small routines of the Chinese recogniser core against hand-written codes and boxes,
// without reading an image. Tests on this fixture run between a library start and a library end
// over a folder of their own, and some write set files or load a sequence table before calling the
// routine under test. The similar-character and row-cell tests are plain ones that do not start
// the library. Expected codes are partly GB and partly Shift_JIS, so the encoding a value is in
// matters when a case is changed.
class ChnRecognizerCore : public testing::Test {
protected:
    // A status other than ENG_OK is fatal here, so the test body is skipped; GoogleTest still
    // calls TearDown.
    void SetUp() override { ASSERT_EQ(InitRecgLibrary_CHN(folder_.path().c_str()), ENG_OK); }
    void TearDown() override { TerminateRecgLibrary_CHN(); }
    // As a member, the folder is made before SetUp and destroyed after TearDown, so its path
    // exists for as long as the library is started.
    chntest::ChnFolder folder_{"core_CHN"};
};

// The base names reach the Chinese forms in this build: the zoom mode is stored as given, the
// number asked of the kind-set selection recorded before its range check.
TEST_F(ChnRecognizerCore, ModeWordsAreStoredAsGiven) {
    EXPECT_EQ(eng::setCharZoomMode_CHN(5), 1);
    EXPECT_EQ(getCharZoomMode(), 5);
    EXPECT_EQ(setCharZoomMode(-1), 1);
    EXPECT_EQ(getCharZoomMode(), -1);
    // Both numbers are refused, yet each is returned by requestedCharKindSet afterwards: a
    // recorded number does not mean that the set was selected.
    EXPECT_EQ(selectCharKindSet(1001), ENG_ERR_KIND_NUMBER);
    EXPECT_EQ(eng::requestedCharKindSet(), 1001);
    EXPECT_EQ(eng::selectCharKindSet_CHN(1000), ENG_ERR_KIND_NUMBER);
    EXPECT_EQ(eng::requestedCharKindSet(), 1000);
    EXPECT_EQ(eng::selectCharKindSet_CHN(0), 1);
    EXPECT_EQ(eng::requestedCharKindSet(), 0);
}

// Set files are read with a literal double-byte character's second byte high; hexadecimal
// codes and single-byte characters (the base's full-width Shift_JIS) read as in the base.
TEST_F(ChnRecognizerCore, KindSetFilesReadLiteralCharactersSecondByteHigh) {
    EXPECT_EQ(eng::buildKindTextBytes(), eng::KindTextBytes::SecondHigh);
    // In set 41 the bytes A1 B0 read as 0xB0A1. In set 43 the range runs from 0xB0A1 to 0xB0A3 and
    // the group with the exclamation mark takes 0xB0A2 out again. In set 44 a plain A gives the
    // Shift_JIS 0x8260, not the GB full-width 0xA3C1.
    const struct {
        int32_t set;
        std::string text;
        uint16_t allowed, refused;
    } cases[] = {
        {41, "(\xA1\xB0)", 0xB0A1, 0xA1B0},
        {42, "(0xB0A1)", 0xB0A1, 0xA1B0},
        {43, "(\xA1\xB0-\xA3\xB0)(!\xA2\xB0)", 0xB0A3, 0xB0A2},
        {44, "(A)", 0x8260, 0xA3C1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The file name ends in the set number, and the file must be there before the selection
        // that reads it.
        chntest::writeBytes(folder_.path() + "/charkind." + std::to_string(c.set), c.text);
        ASSERT_EQ(eng::selectCharKindSet_CHN(c.set), 1);
        EXPECT_EQ(getCharKindTable()[c.allowed], 1);
        EXPECT_EQ(getCharKindTable()[c.refused], 0);
    }
    // The one parser with the base's reading.
    std::vector<uint8_t> table(eng::kCodeCount, 0);
    // The length 4 counts the two brackets and the two bytes between them.
    ASSERT_EQ(eng::parseCharKindText("(\xA1\xB0)", 4, table.data(), eng::KindTextBytes::FirstHigh),
              1);
    EXPECT_EQ(table[0xA1B0], 1);
    EXPECT_EQ(table[0xB0A1], 0);
}

// Property value 1 holds the GB kana with voicing marks and the small kana, not their Shift_JIS
// codes nor the punctuation of the base's list.
TEST_F(ChnRecognizerCore, PropertyValueOneIsOnTheGbKana) {
    // The pairs sit on the edge of the property: が (0xA4AC) has it and its neighbour か (0xA4AB)
    // does not. 0x82AA and 0x8340 are が and ァ in Shift_JIS, and the last two codes are the
    // ideographic comma in each encoding.
    const struct {
        uint16_t code;
        bool small;
    } cases[] = {
        {0xA4AC, true},  {0xA4AB, false}, {0xA4C3, true},  {0xA4E7, true},  {0xA4E8, false},
        {0xA5A1, true},  {0xA5A2, false}, {0xA5F6, true},  {0xA5C0, true},  {0xA5C1, false},
        {0x82AA, false}, {0x8340, false}, {0x8141, false}, {0xA1A2, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ((getCodeProperty(c.code) & CODE_PROP_SMALL_KANA) != 0, c.small)
            << std::hex << c.code;
    }
}

// Property value 1 is on exactly the code-page tool's reading of the kana glyphs.
TEST_F(ChnRecognizerCore, PropertyValueOneIsOnTheToolsCodesOfTheKana) {
    const std::string glyphs =
        "がぎぐげござじずぜぞだぢっづでどばぱびぴぶぷべぺぼぽゃゅょ"
        "ァィゥェォガギグゲゴザジズゼゾダヂッヅデドバパビピブプベペボポャュョヵヶ";
    const std::string list = testing::TempDir() + "chn_small_kana.txt";
    chntest::writeBytes(list, glyphs);
    std::vector<uint16_t> codes;
    const std::string command = std::string(VQ3_CODETABLE) + " --code-page 936 " + list;
    // The deleter is pclose, so the pipe is closed on each way out of the test, a failed assertion
    // included.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    char line[256];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        unsigned code = 0;
        // Lines that do not begin with a hexadecimal code are passed over.
        if (std::sscanf(line, "0x%4X,", &code) == 1) codes.push_back(static_cast<uint16_t>(code));
    }
    // The glyphs are 29 hiragana and 36 katakana. popen can succeed even when the shell cannot run
    // the tool, and this count catches that.
    ASSERT_EQ(codes.size(), 65u);
    std::vector<uint16_t> marked;
    // The counter is wider than a code, because a 16-bit one would wrap at 0xFFFF and the loop
    // would not end.
    for (uint32_t c = 0x8000; c <= 0xFFFF; ++c) {
        if ((getCodeProperty(static_cast<uint16_t>(c)) & CODE_PROP_SMALL_KANA) != 0)
            marked.push_back(static_cast<uint16_t>(c));
    }
    // The marked codes are gathered in ascending order, so the tool's codes are sorted before the
    // two lists are compared whole.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(marked, codes);
}

// The similar-character table: the base's 214 rows with ＋/十 and 十/＋ after the 17th.
TEST(ChnSimilarChars, TableHasTheTwoRowsAfterTheSeventeenth) {
    const std::vector<std::array<uint16_t, 4>> rows = eng::similarCharRows();
    ASSERT_EQ(rows.size(), 216u);
    EXPECT_EQ(rows[16], (std::array<uint16_t, 4>{0x8178, 0x8176, 0, 0}));
    EXPECT_EQ(rows[17], (std::array<uint16_t, 4>{0x817B, 0x8F5C, 0, 0}));
    EXPECT_EQ(rows[18], (std::array<uint16_t, 4>{0x8F5C, 0x817B, 0, 0}));
    EXPECT_EQ(rows[19], (std::array<uint16_t, 4>{0x8181, 0x836A, 0x93F1, 0}));
    RECG plus{};
    plus.candCount = 1;
    plus.code[0] = 0x817B;
    plus.dist[0] = 400;
    ASSERT_EQ(selectCharKindSet(0), 1);
    EXPECT_EQ(eng::addSimilarCandidates(&plus), 1);
    EXPECT_EQ(plus.candCount, 2);
    EXPECT_EQ(plus.code[1], 0x8F5C);
}

// A sequence code 0x0101 for three codes over a box 30 pixels wide from x = 100.
TEST_F(ChnRecognizerCore, SequenceCodeSplitsIntoOnePiecePerCode) {
    const std::string table = "0x0101,0xB0A1,0xB0A2,0xB0A3\n";
    ASSERT_EQ(eng::parseTransText(table.data(), table.size()), 1);
    for (const int32_t direction : {0, 1}) {
        SCOPED_TRACE(direction);
        RECG *first = allocRecg(), *after = allocRecg();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(after, nullptr);
        // Index of the box edge where the line direction starts: 0 (left) for direction 0, 1 (top)
        // for direction 1. Adding 2 gives the opposite edge, while 1 - near and 3 - near are the
        // edges across the line.
        const int near = direction == 0 ? 0 : 1;
        first->box[near] = 100;
        first->box[near + 2] = 129;
        first->box[1 - near] = 5;
        first->box[3 - near] = 40;
        first->candCount = 3;
        const uint16_t codes[] = {0x0101, 0xB0A5, 0xB0A6};
        for (int i = 0; i < 3; ++i) {
            first->code[i] = codes[i];
            first->dist[i] = static_cast<int16_t>(300 + i);
            first->candFlag[i] = 1;
        }
        first->Np = after;
        after->Bp = first;
        ASSERT_EQ(eng::splitBoxByCodeTable(first, direction), 1);
        // Edges are inclusive, so the 30 pixels 100 to 129 become 100..110, 111..120 and 121..129,
        // which are 11, 10 and 9 pixels wide. The last piece ends on the old box's own edge.
        const int32_t ends[] = {110, 120, 129};
        const uint16_t heads[] = {0xB0A1, 0xB0A2, 0xB0A3};
        RECG *piece = first;
        for (int i = 0; i < 3; ++i, piece = piece->Np) {
            SCOPED_TRACE(i);
            ASSERT_NE(piece, after);
            EXPECT_EQ(piece->box[near], i == 0 ? 100 : ends[i - 1] + 1);
            EXPECT_EQ(piece->box[near + 2], ends[i]);
            EXPECT_EQ(piece->box[1 - near], 5);
            EXPECT_EQ(piece->code[0], heads[i]);
            EXPECT_EQ(piece->dist[0], 300);
            // The first piece reuses the old record and is cut down to one candidate with flag 2.
            // The later pieces keep the old candidates and flags, with only the first code
            // replaced.
            if (i == 0) {
                EXPECT_EQ(piece->candCount, 1);
                EXPECT_EQ(piece->candFlag[0], 2);
                EXPECT_EQ(piece->code[1], 0);
                EXPECT_EQ(piece->dist[1], 0);
            } else {
                EXPECT_EQ(piece->candCount, 3) << "a copy of the old RECG";
                EXPECT_EQ(piece->code[1], 0xB0A5);
                EXPECT_EQ(piece->candFlag[0], 1);
                EXPECT_EQ(piece->Bp->Np, piece);
            }
        }
        EXPECT_EQ(piece, after);
        EXPECT_EQ(after->Bp->code[0], 0xB0A3);
        RECG *list = first;
        // Four records are freed, the three pieces and the one after them; the link is read before
        // its record is freed.
        for (int i = 0; i < 4; ++i) {
            RECG *next = list->Np;
            freeRecg(list);
            list = next;
        }
    }
    // The result 1 does not tell that a split took place: a record with an ordinary code keeps its
    // box and still gives 1, as does a null record.
    RECG plain{};
    plain.code[0] = 0xB0A1;
    plain.box[2] = 9;
    EXPECT_EQ(eng::splitBoxByCodeTable(&plain, 0), 1);
    EXPECT_EQ(plain.box[2], 9);
    EXPECT_EQ(eng::splitBoxByCodeTable(nullptr, 0), 1);
}

// The tolerance is a percentage of the line's size, limit included: 30 against 40 is 25 percent
// off, which fails at 20 and passes at 25. A height of 80 against 40 is 100 percent off and fails
// at 50.
TEST_F(ChnRecognizerCore, SizeTests) {
    LINE_FLD line{};
    line.lineWord[LINE_CHAR_W] = 40;
    line.lineWord[LINE_CHAR_H] = 40;
    auto recg = [](uint16_t code, int32_t w, int32_t h) {
        RECG r{};
        r.code[0] = code;
        // Box edges are inclusive, so a width w starting at 0 ends at w - 1.
        r.box[2] = w - 1;
        r.box[3] = h - 1;
        return r;
    };
    using Test = int (*)(const RECG *, const LINE_FLD *, int32_t);
    // The order must match the both, width and height columns of the cases, since the loop picks
    // the tests by index.
    const Test tests[] = {eng::isCharSizeConsistent, eng::isCharWidthConsistent,
                          eng::isCharHeightConsistent};
    const struct {
        const char *name;
        RECG r;
        int32_t tolerance;
        int both, width, height;
    } cases[] = {
        {"the line's size", recg(0xB0A1, 40, 40), 0, 1, 1, 1},
        {"a quarter narrower", recg(0xB0A1, 30, 40), 20, 0, 0, 1},
        {"a quarter narrower, tolerance 25", recg(0xB0A1, 30, 40), 25, 1, 1, 1},
        {"twice as tall", recg(0xB0A1, 40, 80), 50, 0, 1, 0},
        {"a size-exempt code (property 2) far off", recg(0x8169, 2, 300), 0, 1, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tests[0](&c.r, &line, c.tolerance), c.both);
        EXPECT_EQ(tests[1](&c.r, &line, c.tolerance), c.width);
        EXPECT_EQ(tests[2](&c.r, &line, c.tolerance), c.height);
    }
    const RECG any = recg(0xB0A1, 40, 40);
    // With no record or no line there is nothing to compare, and all three tests answer that the
    // size fits.
    for (const Test test : tests) {
        EXPECT_EQ(test(nullptr, &line, 0), 1);
        EXPECT_EQ(test(&any, nullptr, 0), 1);
    }
    // A line size of zero counts as a deviation of 10000, so 9999 still fails and 10000 passes.
    LINE_FLD zero{};
    EXPECT_EQ(eng::isCharWidthConsistent(&any, &zero, 9999), 0);
    EXPECT_EQ(eng::isCharWidthConsistent(&any, &zero, 10000), 1);
    EXPECT_EQ(eng::isCharHeightConsistent(&any, &zero, 9999), 0);
    EXPECT_EQ(eng::isCharSizeConsistent(&any, &zero, 10000), 1);
}

TEST(ChnRowCell, ConvertsToShiftJis) {
    // 0xB0A1 is row 16, cell 1: the lead is 0x81 + 15 / 2 = 0x88, and an even row's trail is 0x9E
    // + 1 = 0x9F. The other cases sit on the jumps: 0xA1DF to 0xA1E0 skips trail 0x7F, and 0xDDFE
    // to 0xDFA1 skips the leads between 0x9F and 0xE0.
    const struct {
        uint16_t in, out;
    } cases[] = {
        {0xA1A1, 0x8140}, {0xA4A2, 0x82A0}, {0xA1DF, 0x817E}, {0xA1E0, 0x8180},
        {0xA1FE, 0x819E}, {0xA2A1, 0x819F}, {0xB0A1, 0x889F}, {0xDDFE, 0x9F9E},
        {0xDFA1, 0xE040}, {0xE0A1, 0xE09F}, {0xFEFE, 0xEFFC},
    };
    for (const auto &c : cases) {
        // The bytes are split high first, so the case does not depend on the machine's byte order.
        const uint8_t in[2] = {static_cast<uint8_t>(c.in >> 8), static_cast<uint8_t>(c.in)};
        uint8_t out[2] = {};
        eng::rowCellToShiftJis(out, in);
        EXPECT_EQ(out[0] << 8 | out[1], c.out) << std::hex << c.in;
    }
}

}  // namespace
