// The code vocabulary: property words, template size classes, the default set and the size
// tests; sequence files, appending, lookups and splits; character-kind set texts, their
// selection and the candidate promotion.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vkt_data_errors.h"
#include "classifier_fixture.h"
#include "classifiers/classifiers_stage.h"

namespace {

/* Shift_JIS bytes of the characters the cases use. */
#define SJ_A "\x82\x60"     /* Ａ 0x8260 */
// Kept as separate literals because a hex escape takes in all hex digits that follow it: text such
// as an E written straight after \x61 would become part of the escape.
#define SJ_B "\x82\x61"     /* Ｂ */
#define SJ_C "\x82\x62"     /* Ｃ */
#define SJ_D "\x82\x63"     /* Ｄ */
#define SJ_E "\x82\x64"     /* Ｅ */
#define SJ_OPEN "\x81\x69"  /* （ */
#define SJ_CLOSE "\x81\x6A" /* ） */
#define SJ_DASH "\x81\x7C"  /* － */
#define SJ_BANG "\x81\x49"  /* ！ */
#define SJ_BACK "\x81\x5F"  /* ＼ */
// The same characters as numbers, lead byte high: the bytes 82 60 of SJ_A are the code 0x8260.
constexpr uint16_t A = 0x8260, B = 0x8261, C = 0x8262, D = 0x8263, E = 0x8264;

class VocabularyTest : public ClassifierTest {
protected:
    // The flag is set by one of the tests and records are taken with allocRecg, so both are dealt
    // with here, where they are reached even if an assertion ends a test early.
    void TearDown() override {
        japaneseAddressFlag = 0;
        freeRecgPool();
        ClassifierTest::TearDown();
    }
    // Its constructor points the engine at the folder, but SetUp runs after the fixture is
    // constructed and sets eng::frame.folder to null again. build() calls use() to restore it; the
    // calls made without build() pass the full path of the sequence file.
    VocabularyFolder folder_;
};

/* ---- Property table ---- */

TEST_F(VocabularyTest, PropertyWords) {
    // An empty sequence file is enough for a successful build; a missing one is not.
    ASSERT_EQ(folder_.build(), 1);
    EXPECT_EQ(isCodeTableLoaded(), 1);
    struct {
        uint16_t code;
        uint32_t word;
    } const cases[] = {
        {0x8142, 0xD},    /* 。 */
        {0x8156, 0x8},    /* 〃 */
        {0x815B, 0xC0A},  /* ー */
        {0x88EA, 0x1408}, /* 一 */
        {0x8175, 0x100A}, /* 「 */
        {0x8294, 0x810},  /* ｔ */
        {0x8167, 0xD},    /* “ */
        {0x8370, 0x201},  /* パ */
        {0x82A0, 0x0},    /* あ */
        {0x817F, 0x8},    /* inside a symbol range */
        {0x818E, 0x0},    /* between the symbol ranges */
    };
    for (const auto &c : cases) {
        EXPECT_EQ(getCodeProperty(c.code), c.word) << std::hex << c.code;
        // The table is indexed by the code itself and has to agree with the function for every
        // case.
        EXPECT_EQ(getCodePropertyTable()[c.code], c.word);
    }
    // The two ends of the property words: 0x8142 carries 0xD and gives 0, while 0x82A0 carries no
    // bit at all and gives 1.
    EXPECT_EQ(isCodeUnflaggedForCut(0x8142), 0);
    EXPECT_EQ(isCodeUnflaggedForCut(0x82A0), 1);
    const uint16_t moon = 0x8C8E, ten = 0x8F5C; /* 月 十 */
    // The letter picks the shape asked about. 月 is in the left-half list and answers to L but not
    // R, 十 is in the right-half list and answers to R, and a letter without a meaning such as X
    // gives 0.
    EXPECT_EQ(isCodeFragmentShape(moon, 'A'), 1);
    EXPECT_EQ(isCodeFragmentShape(moon, 'L'), 1);
    EXPECT_EQ(isCodeFragmentShape(moon, 'R'), 0);
    EXPECT_EQ(isCodeFragmentShape(ten, 'R'), 1);
    EXPECT_EQ(isCodeFragmentShape(ten, 'X'), 0);
    // Totals over the whole code space show a code lost from a list or wrongly added to one, which
    // the single cases could miss. Thirteen counters reach bit 12, the 0x1000 found in 0x1408 and
    // 0x100A.
    int32_t counts[13] = {};
    for (int32_t c = 0; c < eng::kCodeCount; ++c) {
        for (int bit = 0; bit < 13; ++bit) counts[bit] += (getCodeProperty(c) >> bit) & 1;
    }
    /* Codes per value: 0x1 74, 0x2 22, 0x4 10, 0x8 181, 0x10 17, 0x200 53, none of 0x80. */
    EXPECT_EQ(counts[0], 74);
    EXPECT_EQ(counts[1], 22);
    EXPECT_EQ(counts[2], 10);
    EXPECT_EQ(counts[3], 181);
    EXPECT_EQ(counts[4], 17);
    EXPECT_EQ(counts[7], 0);
    EXPECT_EQ(counts[9], 53);

    // After the release the pointers are null and a lookup still works: 0x8142, which had 0xD, now
    // gives 0.
    eng::freeCodeTables();
    EXPECT_EQ(isCodeTableLoaded(), 0);
    EXPECT_EQ(getCodePropertyTable(), nullptr);
    EXPECT_EQ(getCharKindTable(), nullptr);
    EXPECT_EQ(getCodeProperty(0x8142), 0u);
}

TEST_F(VocabularyTest, WithoutASequenceFileNothingIsBuilt) {
    // The build stops with -121 and publishes no table, so the loaded state stays 0.
    EXPECT_EQ(
        eng::buildCodePropertyTable(folder_.file("none.lin").c_str(), nullptr, 0, nullptr, 0, 1),
        -121);
    EXPECT_EQ(getCodePropertyTable(), nullptr);
    EXPECT_EQ(isCodeTableLoaded(), 0);
}

TEST_F(VocabularyTest, TemplateSizeClassesOfSmallMarks) {
    eng::TemplateRecord blue[4]{};
    const uint16_t codes[4] = {0x8144, 0x8156, A, 0x8168}; /* ． 〃 Ａ ” */
    for (int i = 0; i < 4; ++i) {
        blue[i].code = codes[i];
        // Starting values other than 2 and 3, so that a template the build leaves alone can be
        // told from one it marks.
        blue[i].sizeClass = 0x4F;
    }
    eng::FineTemplate fine[2]{};
    fine[0].code = 0x8141; /* 、 */
    fine[1].code = 0x8260;
    fine[0].sizeClass = fine[1].sizeClass = 0x0F;
    folder_.write("transTbl.lin", "");
    // The last argument comes back as the loaded state: 2 here, where build() passes 1.
    ASSERT_EQ(
        eng::buildCodePropertyTable(folder_.file("transTbl.lin").c_str(), blue, 4, fine, 2, 2), 1);
    // Codes of the small-mark list, ． here and 、 among the fine templates, become 2. Those of the
    // small-or-ordinary list, 〃 and ”, become 3, and Ａ keeps its value in both kinds of template.
    EXPECT_EQ(blue[0].sizeClass, 2);
    EXPECT_EQ(blue[1].sizeClass, 3);
    EXPECT_EQ(blue[2].sizeClass, 0x4F);
    EXPECT_EQ(blue[3].sizeClass, 3);
    EXPECT_EQ(fine[0].sizeClass, 2);
    EXPECT_EQ(fine[1].sizeClass, 0x0F);
    EXPECT_EQ(isCodeTableLoaded(), 2);
}

TEST_F(VocabularyTest, DefaultSetAndItsSequences) {
    // A sequence is allowed when all its codes are. 0x4001 holds two allowed letters; 0x4002 holds
    // 0xF9F1, just past the allowed 0xF9F0, and is refused; 0x4003 has no codes and passes; 0x4004
    // is not in the file and stays 0.
    ASSERT_EQ(folder_.build("0x4001, " SJ_A ", " SJ_B "\n0x4002, 0xF9F1\n0x4003\n"), 1);
    const uint8_t *set = getCharKindTable();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(getActiveCharKindSet(), 0);
    struct {
        uint16_t code;
        uint8_t allowed;
    } const cases[] = {
        {0x8140, 1}, {0x9872, 1}, {0x9873, 0}, {0x98A5, 1}, {0x98A6, 0}, {0xEAA1, 1},
        {0xEAA2, 0}, {0xF040, 1}, {0xF9F0, 1}, {0xF9F1, 0}, {0x813F, 0}, {0xFA40, 0},
        {0x4001, 1}, {0x4002, 0}, {0x4003, 1}, {0x4004, 0},
    };
    for (const auto &c : cases) EXPECT_EQ(set[c.code], c.allowed) << std::hex << c.code;
    // The count starts just after 0x9872 and ends before 0xF040, both allowed, so it takes in the
    // listed kanji from 0x98A5 to 0xEAA1 but neither of those neighbouring ranges.
    int32_t kanji = 0;
    for (int32_t c = 0x9873; c <= 0xEFFF; ++c) kanji += set[c];
    EXPECT_EQ(kanji, 527);
}

/* The committed code lists against the code-page tool run over their glyphs. */
std::vector<uint16_t> toolCodes(const std::string &glyphs, const VocabularyFolder &folder) {
    // The glyphs go through a file because the tool is given a path. Each call overwrites the same
    // file, so the calls have to run one after another.
    folder.write("glyphs.txt", glyphs);
    std::vector<uint16_t> codes;
    const std::string command = std::string(VQ3_CODETABLE) + " " + folder.file("glyphs.txt");
    // The pointer closes the pipe with pclose on every way out. If no pipe could be opened the
    // result is empty, which then fails the comparison with a list that has entries.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return codes;
    char line[256];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        unsigned code = 0;
        // Takes at most four hex digits after 0x and passes over lines of another form.
        if (std::sscanf(line, "0x%4X,", &code) == 1) codes.push_back(static_cast<uint16_t>(code));
    }
    return codes;
}

// Deducing N from the array takes the whole list along, so a list that grows is compared in full
// without a length to keep in step.
template <size_t N>
std::vector<uint16_t> listOf(const uint16_t (&codes)[N]) {
    return {codes, codes + N};
}

TEST_F(VocabularyTest, GlyphListsAreTheToolsCodes) {
    const std::pair<std::vector<uint16_t>, const char *> lists[] = {
        {listOf(eng::kPropSmallKana),
         "、。，．・‘’“”がぎぐげござじずぜぞだぢっづでどばぱびぴぶぷべぺぼぽゃゅょァィゥェォガギグ"
         "ゲ"
         "ゴザジズゼゾダヂッヅデドバパビピブプベペボポャュョヵヶ"},
        {listOf(eng::kPropSizeExempt), "！ー～…"},
        {listOf(eng::kPropUncountedShapes), "１Ｉｌつやゆよコゴツニヤユヨロ一口二"},
        {listOf(eng::kPropNarrow), "；！【】１Ｉｉｌｔ"},
        {listOf(eng::kPropLeftHalf), "しイカ月言目力"},
        {listOf(eng::kPropRightHalf), "レ吉司寺勺十舌"},
        {listOf(eng::kPropLookAlike),
         "ｚうがこごそぞちぢつづばぱびぴぶぷべぺぼぽろィイッツラ臼間己束東二日白巳問曰"},
        {listOf(eng::kPropHorizontal), "ー―‐～－＝一"},
        {listOf(eng::kPropThinStroke), "，：；！ー―‐／～－∫１Ｉｉｌｔノ"},
        {listOf(eng::kPropKanjiOne), "一"},
        {listOf(eng::kTemplateSmallMarks), "、。，．・＾‘’"},
        {listOf(eng::kTemplateSmallOrOrdinaryMarks), "〃“”"},
        {listOf(eng::kAsciiFullWidth),
         "！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭ"
         "ＮＯＰ"
         "ＱＲＳＴＵＶＷＸＹＺ［＼］＾＿‘ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝"
         "￣"},
    };
    // Vectors compare element by element, so the order and any repeated code count as well as the
    // membership.
    for (const auto &[codes, glyphs] : lists)
        EXPECT_EQ(toolCodes(glyphs, folder_), codes) << glyphs;
    /* The second-level kanji: in code order from 丼 to 遙, none of the first level. */
    const auto kanji = listOf(eng::kSecondLevelKanji);
    EXPECT_EQ(kanji.front(), 0x98A5);
    EXPECT_EQ(kanji.back(), 0xEAA1);
    // Five codes at the start and six at the end are compared with the tool; the codes between
    // them are checked for ascending order alone.
    EXPECT_TRUE(std::is_sorted(kanji.begin(), kanji.end()));
    EXPECT_EQ(toolCodes("丼乖豫弍亟", folder_),
              std::vector<uint16_t>(kanji.begin(), kanji.begin() + 5));
    EXPECT_EQ(toolCodes("麸靡黎齊齪遙", folder_),
              std::vector<uint16_t>(kanji.end() - 6, kanji.end()));
    /* Hex codes the lists stand for. */
    EXPECT_EQ(eng::kTemplateSmallMarks[1], 0x8142);
    EXPECT_EQ(eng::kPropHorizontal[0], 0x815B);
    EXPECT_EQ(eng::kPropHorizontal[6], 0x88EA);
    // The list starts at ! (0x21) and is indexed by the ASCII code less 0x21: A is 0x41, so entry
    // 32, and ~ is entry 93.
    EXPECT_EQ(eng::kAsciiFullWidth['A' - 0x21], A);
    EXPECT_EQ(eng::kAsciiFullWidth['~' - 0x21], 0x8150);
    EXPECT_EQ(eng::kAsciiFullWidth['`' - 0x21], 0x8165);
}

/* ---- Typical sizes and size tests ---- */

RECG boxOf(uint16_t code, int32_t w, int32_t h) {
    // Both edges belong to the box, hence the minus 1: a width of 40 from the left edge 10 ends at
    // 49. The single candidate is the code whose size rules are to be applied.
    RECG r{};
    r.box[0] = 10;
    r.box[1] = 20;
    r.box[2] = 10 + w - 1;
    r.box[3] = 20 + h - 1;
    r.code[0] = code;
    r.candCount = 1;
    return r;
}

TEST_F(VocabularyTest, SizeTests) {
    ASSERT_EQ(folder_.build(), 1);
    // No typical sizes have been set yet, and then a code counts as 100 per cent of the standard,
    // a letter and the arbitrary 0x1234 alike.
    EXPECT_EQ(getCodeWidthRatio(A), 100);
    EXPECT_EQ(getCodeHeightRatio(0x1234), 100);
    LINE_FLD line{};
    // Word 0 is the standard width and word 1 the standard height that the boxes are measured
    // against.
    line.lineWord[0] = 40;
    line.lineWord[1] = 50;
    struct {
        RECG recg;
        const LINE_FLD *line;
        // The largest deviation still accepted, the limit included. A width of 44 against 40 is 10
        // per cent off: it fits at 10 and fails at 9. A height of 60 against 50 is 20 per cent off
        // and fails at 19.
        int16_t percent;
        // The answers of the three tests in the order of the calls below; the first is 1 just
        // where the width and the height both fit.
        int both, width, height;
    } const cases[] = {
        {boxOf(A, 40, 50), &line, 0, 1, 1, 1},      {boxOf(A, 44, 50), &line, 10, 1, 1, 1},
        {boxOf(A, 44, 50), &line, 9, 0, 0, 1},      {boxOf(A, 40, 60), &line, 19, 0, 1, 0},
        {boxOf(0x8175, 400, 3), &line, 0, 1, 1, 1}, /* 「 is exempt */
        {boxOf(A, 400, 3), nullptr, 0, 1, 1, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isRecgSizeFitForCode(&c.recg, c.line, c.percent), c.both);
        EXPECT_EQ(isRecgWidthFitForCode(&c.recg, c.line, c.percent), c.width);
        EXPECT_EQ(isRecgHeightFitForCode(&c.recg, c.line, c.percent), c.height);
    }
    // A missing record counts as fitting, as a missing line does in the last case.
    EXPECT_EQ(isRecgSizeFitForCode(nullptr, &line, 0), 1);
    /* A standard width of 0 deviates by 10000 per cent. */
    LINE_FLD zero{};
    zero.lineWord[1] = 50;
    const RECG r = boxOf(A, 40, 50);
    EXPECT_EQ(isRecgWidthFitForCode(&r, &zero, 9999), 0);
    EXPECT_EQ(isRecgWidthFitForCode(&r, &zero, 10000), 1);
    EXPECT_EQ(isRecgSizeFitForCode(&r, &zero, 10000), 1);

    /* A narrow code's typical width scales its box up before the comparison. */
    uint8_t *widths = eng::codeWidthTable();
    // At a typical width of 50 per cent the box of 20 is taken as 20 x 100 / 50 = 40, exactly the
    // standard width, so it fits with no tolerance. In the same way 30 becomes 60.
    widths[A] = 50;
    const RECG narrow = boxOf(A, 20, 50);
    EXPECT_EQ(isRecgSizeFitForCode(&narrow, &line, 0), 1);
    EXPECT_EQ(scaleByCodeWidth(A, 30), 60);
    // A typical width of 0 cannot be divided by; the value is then returned unscaled.
    widths[A] = 0;
    EXPECT_EQ(scaleByCodeWidth(A, 30), 30);
    widths[A] = 100;
    // Sizes above 100 scale down: 30 x 100 / 200 = 15.
    eng::codeHeightTable()[B] = 200;
    EXPECT_EQ(scaleByCodeHeight(B, 30), 15);
    eng::codeHeightTable()[B] = 100;

    const uint16_t list[] = {5, 7, 7, 9};
    // With a repeated code the first place is returned. A count of 0 or less finds nothing.
    EXPECT_EQ(findCodeInList(list, 4, 7), list + 1);
    EXPECT_EQ(findCodeInList(list, 4, 8), nullptr);
    EXPECT_EQ(findCodeInList(list, 0, 5), nullptr);
    EXPECT_EQ(findCodeInList(list, -1, 5), nullptr);
}

/* ---- Sequence files ---- */

std::vector<uint16_t> sequenceOf(uint16_t code) {
    uint16_t out[11];
    std::fill(out, out + 11, 0xFFFF);
    // With a null table and a count of 0 the lookup searches the table the engine has loaded.
    if (lookupTransCode(code, out, nullptr, 0) != 1) return {0xFFFF};
    std::vector<uint16_t> codes;
    for (int i = 0; out[i] != 0; ++i) codes.push_back(out[i]);
    return codes;
}

TEST_F(VocabularyTest, SequenceFileTokens) {
    // The first 1023 bytes hold 0x4004, its comma and 1015 blanks, which makes a sequence without
    // codes. The remaining 85 blanks and Ａ are read as a new line, whose first token makes Ａ
    // itself the code of a second, empty sequence.
    const std::string longLine = "0x4004, " + std::string(1100, ' ') + SJ_A "\n";
    struct {
        // Numbers may be decimal, so 16385 is 0x4001. Blanks and letters that are no hex digits
        // are skipped inside a hex number, so 0x8y2z6w1 reads as 0x8261. Values keep their low 16
        // bits: 0x12345 becomes 0x2345.
        std::string text;
        // A code given twice counts once and its first line wins. A line that is empty, starts
        // with # or lacks its first token adds nothing.
        int32_t count;
        // An empty token ends the codes of its line, so 0x4006 has none although Ｂ follows. A #
        // drops the rest of its line, so 0x4002 keeps Ａ alone.
        std::vector<std::pair<uint16_t, std::vector<uint16_t>>> sequences;
    } const cases[] = {
        {"0x4001," SJ_A "," SJ_B "\n0x4001, " SJ_C "\n", 1, {{0x4001, {A, B}}}},
        {"16385, 0x8260\n", 1, {{0x4001, {0x8260}}}},
        {"# 0x4005, " SJ_A "\n\n0x4002, " SJ_A " # , " SJ_B "\n",
         1,
         {{0x4002, {A}}, {0x4005, {0xFFFF}}}},
        {", " SJ_A "\n0x4006, , " SJ_B "\n", 1, {{0x4006, {}}}},
        {"\t0x 40 0 3 ,\t" SJ_A "\r\n0x4007, 0x8y2z6w1\n", 2, {{0x4003, {A}}, {0x4007, {B}}}},
        {"0x0300, " SJ_A "\n0x0100, " SJ_B "\n0x0200, " SJ_C "\n0x12345, 1x, 99999\n",
         4,
         {{0x0100, {B}}, {0x0200, {C}}, {0x0300, {A}}, {0x2345, {0x0001, 99999 & 0xFFFF}}}},
        /* More than ten codes: the first ten are kept. */
        {"0x4008, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12\n",
         1,
         {{0x4008, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}},
        /* A line longer than 1023 bytes goes on as a line of its own. */
        {longLine, 2, {{0x4004, {}}, {A, {}}}},
    };
    for (const auto &c : cases) {
        // Releasing the tables first makes the count that of this text and keeps sequences of the
        // previous case out of the lookups.
        eng::freeCodeTables();
        ASSERT_EQ(folder_.build(c.text), 1);
        EXPECT_EQ(eng::sequences.count, c.count) << c.text;
        for (const auto &[code, codes] : c.sequences) {
            EXPECT_EQ(sequenceOf(code), codes) << c.text << " code " << std::hex << code;
        }
    }
}

TEST_F(VocabularyTest, LookupOfTenCodesAndSizes) {
    ASSERT_EQ(folder_.build("0x4000, " SJ_A SJ_B ", " SJ_B ", " SJ_C ", " SJ_D ", " SJ_E ", " SJ_A
                            ", " SJ_B ", " SJ_C ", " SJ_D ", " SJ_E "\n0x4001, " SJ_A ", " SJ_B
                            ", " SJ_C "\n"),
              1);
    uint16_t out[11];
    std::fill(out, out + 11, 0xFFFF);
    ASSERT_EQ(lookupTransCode(0x4000, out, eng::sequences.records, eng::sequences.count), 1);
    // The first token of the text is Ａ and Ｂ with no comma between them, and its first character
    // alone is kept. That leaves exactly ten codes, with the 0 in the eleventh place.
    const uint16_t expected[11] = {A, B, C, D, E, A, B, C, D, E, 0};
    EXPECT_TRUE(std::equal(out, out + 11, expected));
    EXPECT_EQ(lookupTransCode(0x4002, out, nullptr, 0), 0);
    uint8_t bytes[24];
    std::fill(bytes, bytes + 24, 'x');
    EXPECT_EQ(sizeSequenceCode(0x4001, bytes), 1);
    // Three codes of two bytes take bytes 0 to 5, so the end mark goes to byte 6. Byte 5 still
    // holds its x: the call puts down the end without writing the codes.
    EXPECT_EQ(bytes[5], 'x');
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(sizeSequenceCode(0x8260, bytes), 0);
}

TEST_F(VocabularyTest, AppendingSequences) {
    ASSERT_EQ(folder_.build("0x4000, " SJ_A "\n0x4002, " SJ_C "\n"), 1);
    const uint16_t bc[] = {B, C, 0};
    // The lowest free code of the 0x4000 range is given out. 0x4000 and 0x4002 are taken, so the
    // gap between them is filled, and asking again finds the sequence just added instead of using
    // another code.
    EXPECT_EQ(appendTransCode(bc, SEQ_TYPE_4), 0x4001);
    EXPECT_EQ(appendTransCode(bc, SEQ_TYPE_4), 0x4001);
    // The new line goes at the end of the file, once, though its code belongs in the middle of the
    // sorted table.
    EXPECT_EQ(folder_.read("transTbl.lin"),
              "0x4000, " SJ_A "\n0x4002, " SJ_C "\n0x4001, " SJ_B ", " SJ_C "\n");
    /* Found at once, in the middle of the sorted table. */
    EXPECT_EQ(sequenceOf(0x4001), (std::vector<uint16_t>{B, C}));
    EXPECT_EQ(sequenceOf(0x4002), (std::vector<uint16_t>{C}));
    const uint16_t a[] = {A, 0};
    EXPECT_EQ(appendTransCode(a, SEQ_TYPE_6), 0x4000); /* an existing sequence keeps its code */
    const uint16_t d[] = {D, 0};
    // The general range starts at 1, not 0.
    EXPECT_EQ(appendTransCode(d, SEQ_TYPE_GENERAL), 0x0001);
    // An unknown type is refused even though this sequence already has a code.
    EXPECT_EQ(appendTransCode(d, 3), -1);
    /* And after a new start. */
    eng::freeCodeTables();
    // Called directly because folder_.build() would first overwrite the file with its own text and
    // lose the appended lines.
    ASSERT_EQ(eng::buildCodePropertyTable(folder_.file("transTbl.lin").c_str(), nullptr, 0, nullptr,
                                          0, 1),
              1);
    EXPECT_EQ(sequenceOf(0x4001), (std::vector<uint16_t>{B, C}));
    EXPECT_EQ(sequenceOf(0x0001), (std::vector<uint16_t>{D}));
    // After reloading too, the existing code is returned whichever range is asked for.
    EXPECT_EQ(appendTransCode(bc, SEQ_TYPE_5), 0x4001);
}

TEST_F(VocabularyTest, AppendingToAFullRangeOrAnUnwritableFile) {
    std::string text;
    // Fills all 4096 codes of the range, written in decimal, with Ａ. The sequence of Ｂ is then
    // neither found nor given a place.
    for (int c = 0x4000; c <= 0x4FFF; ++c) text += std::to_string(c) + ", " SJ_A "\n";
    ASSERT_EQ(folder_.build(text), 1);
    const uint16_t b[] = {B, 0};
    EXPECT_EQ(appendTransCode(b, SEQ_TYPE_4), -1);
    EXPECT_EQ(eng::sequences.count, 0x1000);

    /* A failed write withdraws the new code: table and file stay as they were. */
    eng::freeCodeTables();
    ASSERT_EQ(folder_.build("0x5000, " SJ_A "\n"), 1);
    // The folder of this path does not exist, so the file cannot be opened for appending.
    eng::sequences.path = folder_.file("missing/transTbl.lin");
    EXPECT_EQ(appendTransCode(b, SEQ_TYPE_5), -121);
    EXPECT_EQ(eng::sequences.count, 1);
    EXPECT_EQ(eng::sequences.used[0x5001], 0);
    EXPECT_EQ(sequenceOf(0x5001), std::vector<uint16_t>{0xFFFF});
    EXPECT_EQ(folder_.read("transTbl.lin"), "0x5000, " SJ_A "\n");
    eng::sequences.path = folder_.file("transTbl.lin");
    // The same code as in the failed attempt is given out now, which shows that its used mark was
    // taken back.
    EXPECT_EQ(appendTransCode(b, SEQ_TYPE_5), 0x5001);
}

/* ---- Splitting ---- */

std::vector<RECG *> chainFrom(RECG *first, const RECG *end) {
    std::vector<RECG *> out;
    for (RECG *r = first; r != nullptr && r != end; r = r->Np) out.push_back(r);
    return out;
}

TEST_F(VocabularyTest, SplittingAlongEitherAxis) {
    ASSERT_EQ(folder_.build("0x4000, " SJ_A ", " SJ_B ", " SJ_C "\n"), 1);
    // Direction 0 cuts along the width and 1 along the height. The box is 30 pixels each way, so
    // the three pieces are 10 pixels long in either case.
    for (uint8_t direction : {0, 1}) {
        RECG *head = allocRecg();
        RECG *recg = allocRecg();
        RECG *tail = allocRecg();
        // Neighbours on both sides let the links of the first and last piece be checked as well as
        // those between the pieces.
        head->Np = recg, recg->Bp = head, recg->Np = tail, tail->Bp = recg;
        recg->box[0] = 100, recg->box[1] = 200, recg->box[2] = 129, recg->box[3] = 229;
        recg->code[0] = 0x4000;
        // A second candidate without a sequence, which must not survive in any piece: afterwards
        // code[1] is 0 and the count is 1.
        recg->code[1] = 0x8140;
        recg->dist[0] = 500;
        recg->dist[1] = 900;
        recg->candFlag[0] = 1;
        recg->candCount = 2;
        ASSERT_EQ(splitRecgBySequence(recg, direction), 1);
        const auto pieces = chainFrom(recg, tail);
        ASSERT_EQ(pieces.size(), 3u);
        // Picks the box entry of the near edge, left or top; the far edge of the same axis lies
        // two entries on.
        const int near = direction == 0 ? 0 : 1;
        // The record that was split becomes the first piece and keeps its near edge, so the start
        // can still be read from it.
        const int32_t start = recg->box[near];
        const int32_t farEdges[3] = {start + 9, start + 19, start + 29};
        const uint16_t codes[3] = {A, B, C};
        for (int k = 0; k < 3; ++k) {
            // Pieces adjoin with no gap or overlap: along the width they are 100 to 109, 110 to
            // 119 and 120 to 129.
            EXPECT_EQ(pieces[k]->box[near], k == 0 ? start : farEdges[k - 1] + 1);
            EXPECT_EQ(pieces[k]->box[near + 2], farEdges[k]);
            EXPECT_EQ(pieces[k]->code[0], codes[k]);
            EXPECT_EQ(pieces[k]->code[1], 0);
            EXPECT_EQ(pieces[k]->dist[0], 500);
            EXPECT_EQ(pieces[k]->candCount, 1);
            // The mark changes from 1 on the record to 2 on the pieces made from it.
            EXPECT_EQ(pieces[k]->candFlag[0], 2);
            EXPECT_EQ(pieces[k]->Bp, k == 0 ? head : pieces[k - 1]);
        }
        EXPECT_EQ(tail->Bp, pieces[2]);
        /* The other axis is untouched. */
        const int across = 1 - near;
        for (RECG *p : pieces) {
            EXPECT_EQ(p->box[across], across == 0 ? 100 : 200);
            EXPECT_EQ(p->box[across + 2], across == 0 ? 129 : 229);
        }
        /* A record without a sequence stays as it is. */
        RECG plain = boxOf(A, 30, 30);
        // The call still reports 1 when there is nothing to split.
        ASSERT_EQ(splitRecgBySequence(&plain, direction), 1);
        EXPECT_EQ(plain.box[2], 39);
        EXPECT_EQ(plain.Np, nullptr);
        freeRecg(head);
        // The pieces include recg itself, so it is not released a second time.
        for (RECG *p : pieces) freeRecg(p);
        freeRecg(tail);
    }
}

TEST_F(VocabularyTest, SplittingAddsAlternativeSequencesWhileTheLatinFlagIsSet) {
    ASSERT_EQ(folder_.build("0x4000, " SJ_A ", " SJ_B ", " SJ_C "\n0x4001, " SJ_A ", " SJ_D
                            ", " SJ_E "\n0x4002, " SJ_D ", " SJ_E "\n"),
              1);
    for (int flag : {0, 1}) {
        japaneseAddressFlag = flag;
        RECG *recg = allocRecg();
        recg->box[2] = 29, recg->box[3] = 29;
        // The first candidate decides the split into Ａ, Ｂ and Ｃ. 0x4002 has two codes and cannot
        // be laid over three pieces, so it adds nothing; 0x4001 has three and can offer Ｄ and Ｅ.
        const uint16_t codes[3] = {0x4000, 0x4002, 0x4001};
        const int16_t dists[3] = {400, 600, 700};
        for (int k = 0; k < 3; ++k) recg->code[k] = codes[k], recg->dist[k] = dists[k];
        recg->candCount = 3;
        ASSERT_EQ(splitRecgBySequence(recg, 0), 1);
        const auto pieces = chainFrom(recg, nullptr);
        ASSERT_EQ(pieces.size(), 3u);
        EXPECT_EQ(pieces[0]->candCount, 1); /* Ａ is there already */
        // With the flag set, the second piece gets Ｄ next to Ｂ and the third gets Ｅ next to Ｃ,
        // both with 700, the distance of the candidate they came from.
        EXPECT_EQ(pieces[1]->candCount, 1 + flag);
        EXPECT_EQ(pieces[2]->candCount, 1 + flag);
        if (flag == 1) {
            EXPECT_EQ(pieces[1]->code[1], D);
            EXPECT_EQ(pieces[1]->dist[1], 700);
            EXPECT_EQ(pieces[2]->code[1], E);
        }
        for (RECG *p : pieces) freeRecg(p);
    }
}

TEST_F(VocabularyTest, ExpandingAFieldsMarkedRecords) {
    ASSERT_EQ(folder_.build("0x4000, " SJ_A ", " SJ_B "\n"), 1);
    FLD fld{};
    // A letter direction of 1 makes the split run along the height, so the 40 rows of a box become
    // 0 to 19 and 20 to 39.
    fld.mode.letterDir = 1;
    RECG *r[4];
    for (auto &p : r) p = allocRecg();
    for (int k = 0; k < 4; ++k) {
        r[k]->box[2] = 19, r[k]->box[3] = 39;
        r[k]->code[0] = 0x4000;
        r[k]->candCount = 1;
        // All four records have a splittable code; the third alone lacks the mark, so it shows
        // that the mark decides.
        r[k]->candFlag[0] = k == 2 ? 0 : 1;
        if (k > 0) r[k]->Bp = r[k - 1], r[k - 1]->Np = r[k];
    }
    // The end comes before the start in the arguments and is not expanded itself: r[3] is marked
    // but keeps its code.
    ASSERT_EQ(expandSequenceRecgs(&fld, r[3], r[0]), 1);
    const auto all = chainFrom(r[0], nullptr);
    ASSERT_EQ(all.size(), 6u);     /* r0 in two, r1 in two, r2 unmarked, r3 the end */
    EXPECT_EQ(all[0]->box[3], 19); /* along the height */
    EXPECT_EQ(all[1]->box[1], 20);
    EXPECT_EQ(all[1]->code[0], B);
    EXPECT_EQ(all[4], r[2]);
    EXPECT_EQ(r[2]->code[0], 0x4000);
    EXPECT_EQ(r[3]->code[0], 0x4000);
    for (RECG *p : all) freeRecg(p);
}

/* ---- Character-kind sets ---- */

TEST(CharKindText, Grammar) {
    struct {
        // Text outside the brackets is ignored, so A(B) allows Ｂ alone. ASCII stands for its
        // full-width form, and brackets, signs and hex numbers may be written in either. Comments
        // may stand even inside a range, and a backslash makes the next sign an ordinary
        // character.
        const char *text;
        // 1 for a readable text and -5 for a broken one: a bracket left open, nested or closed
        // without an opening, a range lacking an end, an escape or two-byte character cut short,
        // or a number such as 0x0000 or 0x12 that is no usable code.
        int status;
        // A ! takes away just the next character or range, so (A!B C) allows Ｃ again, and later
        // groups work on what earlier ones set. A range includes both its ends; one written
        // backwards, from Ｃ to Ａ, allows nothing.
        std::vector<std::pair<uint16_t, uint8_t>> flags;
    } const cases[] = {
        {SJ_OPEN SJ_A SJ_CLOSE SJ_OPEN SJ_B SJ_CLOSE, 1, {{A, 1}, {B, 1}, {C, 0}}},
        {SJ_OPEN SJ_BANG SJ_A SJ_CLOSE SJ_OPEN SJ_B SJ_CLOSE, 1, {{A, 0}, {B, 1}}},
        {SJ_OPEN SJ_A SJ_DASH SJ_C SJ_CLOSE, 1, {{A, 1}, {B, 1}, {C, 1}, {D, 0}}},
        {SJ_OPEN SJ_C SJ_DASH SJ_A SJ_CLOSE, 1, {{A, 0}, {B, 0}, {C, 0}}},
        {"(A-E)" SJ_OPEN SJ_BANG SJ_B SJ_DASH SJ_D SJ_CLOSE,
         1,
         {{A, 1}, {B, 0}, {C, 0}, {D, 0}, {E, 1}}},
        {SJ_A SJ_OPEN SJ_B SJ_CLOSE, 1, {{A, 0}, {B, 1}}},
        {SJ_OPEN SJ_A SJ_BANG SJ_CLOSE, 1, {{A, 1}}},
        {"(A!B C)", 1, {{A, 1}, {B, 0}, {C, 1}}},
        {SJ_OPEN SJ_A, -5, {}},
        {SJ_OPEN SJ_A SJ_BANG, -5, {}},
        {SJ_OPEN SJ_OPEN SJ_A SJ_CLOSE SJ_CLOSE, -5, {}},
        {"A)", -5, {}},
        {"(0x0000)", -5, {}},
        {"(0x12)", -5, {}},
        {"(A-)", -5, {}},
        {"(-A)", -5, {}},
        {"(A-!)", -5, {}},
        {"(A\\", -5, {}},
        {"(A\x82", -5, {}},
        {SJ_OPEN SJ_BACK SJ_DASH SJ_CLOSE, 1, {{0x817C, 1}, {0x815F, 0}}},
        {"(\\(\\\\)", 1, {{0x8169, 1}, {0x815F, 1}}},
        {"(/* a ( comment ) */A)", 1, {{A, 1}, {0x8169, 0}}},
        {"(\x81\x5E\x81\x96 !B \x81\x96\x81\x5E" SJ_A ")", 1, {{A, 1}, {B, 0}}},
        {"(/A)", 1, {{0x815E, 1}, {A, 1}}},
        {"(0x824f 0X8260-\x82\x4F\x82\x98\x82\x57\x82\x51\x82\x60\x82\x4F)",
         1,
         {{0x824F, 1}, {0x8260, 1}, {0x829F, 1}, {0x82A0, 1}, {0x82A1, 0}}},
        {"(0 a ` ~)", 1, {{0x824F, 1}, {0x8281, 1}, {0x8165, 1}, {0x8150, 1}}},
        {"(A-/* skipped */C)", 1, {{A, 1}, {B, 1}, {C, 1}}},
        {"(0x8160-\\()", 1, {{0x8160, 1}, {0x8169, 1}, {0x816A, 0}}},
        {"(\x88\x9f)", 1, {{0x889F, 1}}},
    };
    for (const auto &c : cases) {
        // A fresh table for each text, so a flag of 0 cannot hide behind one set by an earlier
        // case.
        std::vector<uint8_t> table(eng::kCodeCount, 0);
        EXPECT_EQ(eng::parseCharKindText(c.text, std::strlen(c.text), table.data()), c.status)
            << c.text;
        for (const auto &[code, flag] : c.flags) {
            EXPECT_EQ(table[code], flag) << c.text << " code " << std::hex << code;
        }
    }
}

TEST_F(VocabularyTest, SelectingSets) {
    ASSERT_EQ(folder_.build("0x4000, " SJ_A ", " SJ_B "\n0x4001\n"), 1);
    const uint8_t *set0 = getCharKindTable();
    folder_.write("charkind.1", "(A)(B)");
    folder_.write("charkind.2", "(A)");
    folder_.write("charkind.3", "(A");
    ASSERT_EQ(selectCharKindSet(1), 1);
    const uint8_t *set1 = getCharKindTable();
    EXPECT_NE(set1, set0);
    EXPECT_EQ(getActiveCharKindSet(), 1);
    EXPECT_EQ(set1[A], 1);
    EXPECT_EQ(set1[C], 0);
    // Both codes of 0x4000 are in this set and 0x4001 has none to refuse, so both are allowed. Set
    // 2 lacks Ｂ, which is enough to refuse 0x4000.
    EXPECT_EQ(set1[0x4000], 1);
    EXPECT_EQ(set1[0x4001], 1);
    ASSERT_EQ(selectCharKindSet(2), 1);
    EXPECT_EQ(getCharKindTable()[0x4000], 0);

    /* Failures leave the active set as it was, table and number alike. */
    ASSERT_EQ(selectCharKindSet(1), 1);
    // Numbers outside the range are refused with their own status. A broken text gives -5 and a
    // missing file -121.
    for (int32_t bad : {1000, -1, 32767}) EXPECT_EQ(selectCharKindSet(bad), -300);
    EXPECT_EQ(selectCharKindSet(3), -5);
    EXPECT_EQ(selectCharKindSet(4), -121);
    EXPECT_STREQ(vktDataFileError(), "charkind.4: cannot be read");
    // A zeroed file is no set text: its NUL bytes are refused, not read as a set of nothing.
    folder_.write("charkind.6", std::string(12, '\0'));
    // The string is built with its length, so the file really holds twelve bytes.
    EXPECT_EQ(selectCharKindSet(6), -5);
    // A search from the end limited to position 0 finds the text just where the message begins
    // with it; the rest is left open.
    EXPECT_EQ(std::string(vktDataFileError()).rfind("charkind.6: 12 bytes: not a set text", 0), 0u);
    EXPECT_EQ(getActiveCharKindSet(), 1);
    EXPECT_EQ(getCharKindTable(), set1);
    // A set that failed to read is not kept, which is what allows the next selection to try its
    // file again.
    EXPECT_EQ(eng::charKinds.sets[3], nullptr);
    /* A mended file is read at the next selection; a kept one is not read again. */
    folder_.write("charkind.3", "(C)");
    folder_.write("charkind.1", "(C)");
    ASSERT_EQ(selectCharKindSet(3), 1);
    EXPECT_EQ(getCharKindTable()[C], 1);
    ASSERT_EQ(selectCharKindSet(1), 1);
    EXPECT_EQ(getCharKindTable(), set1);
    EXPECT_EQ(set1[C], 0);
    /* Sequences appended since are judged at the next selection. */
    const uint16_t ab[] = {B, A, 0};
    const int32_t code = appendTransCode(ab, SEQ_TYPE_4);
    ASSERT_EQ(code, 0x4002);
    ASSERT_EQ(selectCharKindSet(1), 1);
    // The table kept for set 1 is brought up to date in place: the pointer taken earlier sees the
    // new flag.
    EXPECT_EQ(set1[code], 1);
    ASSERT_EQ(selectCharKindSet(0), 1);
    EXPECT_EQ(getCharKindTable(), set0);
    EXPECT_EQ(getActiveCharKindSet(), 0);
}

TEST_F(VocabularyTest, PromotingCandidates) {
    ASSERT_EQ(folder_.build(), 1);
    const uint16_t X = 0x8260, Y = 0x8261, Z = 0x8262, W = 0x8263, N = 0x8264;
    // Distances rise by 100 with the place, so any that moved along with a code would show.
    auto recgOf = [](std::vector<uint16_t> codes) {
        RECG r{};
        for (size_t k = 0; k < codes.size(); ++k) {
            r.code[k] = codes[k];
            r.dist[k] = static_cast<int16_t>(100 * (k + 1));
        }
        r.candCount = static_cast<int16_t>(codes.size());
        return r;
    };
    struct {
        std::vector<uint16_t> before;
        uint16_t code;
        std::vector<uint16_t> after;
    } const cases[] = {
        {{X, Y, Z, W}, N, {N, Y, X, Z, W}},
        {{X, Y, Z}, Z, {Z, Y, X}},
        {{X, Y, Z}, X, {X, Y, Z}},
        {{X}, N, {N, X}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, N, {N, 2, 1, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto &c : cases) {
        RECG r = recgOf(c.before);
        // The promoted code goes first and the former first and second follow in exchanged order:
        // X, Y, Z, W with N becomes N, Y, X, Z, W. A code already in front changes nothing, and
        // with ten candidates the last one drops out.
        EXPECT_EQ(promoteCandCode(&r, c.code), 0);
        for (size_t k = 0; k < c.after.size(); ++k) EXPECT_EQ(r.code[k], c.after[k]);
        // Distances stay with their places while the codes move, and the count is not raised for
        // an inserted code.
        for (size_t k = 0; k < c.before.size(); ++k) EXPECT_EQ(r.dist[k], 100 * (k + 1));
        EXPECT_EQ(r.candCount, static_cast<int16_t>(c.before.size()));
    }
    folder_.write("charkind.5", "(A-D)");
    ASSERT_EQ(selectCharKindSet(5), 1);
    RECG r = recgOf({X, Y});
    // N is 0x8264, just outside the active set of Ａ to Ｄ. The call then gives 1 and leaves the
    // candidates alone, while the allowed Y is promoted with 0.
    EXPECT_EQ(promoteCandCode(&r, N), 1);
    EXPECT_EQ(r.code[0], X);
    EXPECT_EQ(promoteCandCode(&r, Y), 0);
    EXPECT_EQ(r.code[0], Y);
}

}  // namespace
