// The whole-list passes and the single-byte code conversion they use.
#include "correction_kit.h"
#include "layout/layout_stage.h"
#include "correction/correction_stage.h"

namespace {

using correctiontest::card;
using correctiontest::codesOf;
using correctiontest::CorrectionTest;
using correctiontest::recgAt;

using ListPasses = CorrectionTest;

using correctiontest::kOneLineHeader;

// The expected values are written out here and do not come from the converter, and codes missing
// from the list must give 0. An equivalent added or lost in the converter therefore fails at its
// own code.
TEST(ZenkakuToHankaku, WholeTableAndRanges) {
    // Every code of the symbol row with an equivalent; the others of 0x8140..0x8197 give 0.
    const std::pair<uint16_t, char> symbols[] = {
        {0x8140, ' '}, {0x8143, ','},  {0x8144, '.'}, {0x8146, ':'}, {0x8147, ';'},  {0x8148, '?'},
        {0x8149, '!'}, {0x8150, '~'},  {0x8151, '_'}, {0x815B, '-'}, {0x815C, '-'},  {0x815D, '-'},
        {0x815E, '/'}, {0x815F, '\\'}, {0x8160, '~'}, {0x8162, '|'}, {0x8166, '\''}, {0x8168, '"'},
        {0x8169, '('}, {0x816A, ')'},  {0x816D, '['}, {0x816E, ']'}, {0x816F, '{'},  {0x8170, '}'},
        {0x8171, '<'}, {0x8172, '>'},  {0x817B, '+'}, {0x817C, '-'}, {0x8181, '='},  {0x8183, '<'},
        {0x8184, '>'}, {0x818F, '\\'}, {0x8190, '$'}, {0x8193, '%'}, {0x8194, '#'},  {0x8195, '&'},
        {0x8196, '*'}, {0x8197, '@'}};
    std::map<uint16_t, char> expected(std::begin(symbols), std::end(symbols));
    for (uint16_t code = 0x8140; code <= 0x8197; ++code) {
        const auto found = expected.find(code);
        const char want = found == expected.end() ? 0 : found->second;
        // Only the low byte is compared, on both sides as an unsigned value, so the sign of a char
        // plays no part.
        EXPECT_EQ(zenkakuToHankakuCode(code) & 0xFF, static_cast<uint8_t>(want))
            << std::hex << code;
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(zenkakuToHankakuCode(0x824F + i) & 0xFF, '0' + i);
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(zenkakuToHankakuCode(0x8260 + i) & 0xFF, 'A' + i);
        EXPECT_EQ(zenkakuToHankakuCode(0x8281 + i) & 0xFF, 'a' + i);
    }
    EXPECT_EQ(zenkakuToHankakuCode(0x8141) & 0xFF, 0);  // 、
    // Most of these are neighbours of the ranges: 0x824E and 0x8259 enclose the ten digits, 0x825F
    // and 0x827A the capitals, 0x8280 and 0x829B the small letters. 0x0041 shows that a plain
    // ASCII value is not passed through.
    for (uint16_t code :
         {0x8198, 0x824E, 0x8259, 0x825F, 0x827A, 0x8280, 0x829B, 0x82A0, 0x88EA, 0x0041, 0x0000}) {
        EXPECT_EQ(zenkakuToHankakuCode(code) & 0xFF, 0) << std::hex << code;
    }
}

// The passes share one signature, so one loop covers them. Both a null list and a card without
// fields must be accepted.
TEST_F(ListPasses, EmptyListsGiveZero) {
    for (auto pass : {fillRecgKindCodes, resetRecgKindCodes, applyRecgReplacementCodes,
                      convertRecgsToSingleByte, keepAsciiMappableCands}) {
        EXPECT_EQ(pass(nullptr), 0);
        auto empty = card("card 10 10\n");
        EXPECT_EQ(pass(empty->fields()), 0);
    }
}

// The order of the passes matters to the checks: the reset comes last because it clears the output
// codes and also turns the recorded kind U back into 7.
TEST_F(ListPasses, KindCodesAndReplacements) {
    auto built = card(std::string(kOneLineHeader) +
                      "char 0 0 9 29 Ａ:100 Ｂ:200 repl=Ｂ rdist=5 step=3\n"
                      "char 10 0 19 29 Ｃ:100 kind=U\n");
    FLD *list = built->fields();
    RECG *a = recgAt(list, 0);
    RECG *c = recgAt(list, 1);
    EXPECT_EQ(fillRecgKindCodes(list), 1);
    EXPECT_EQ(kindByte(a), '7');
    EXPECT_EQ(kindByte(c), 'U');
    EXPECT_EQ(applyRecgReplacementCodes(list), 1);
    // The replacement Ｂ was already the second candidate. It moves to the front and Ａ follows, so
    // the code is not listed twice.
    EXPECT_EQ(codesOf(a), (std::vector<uint16_t>{0x8261, 0x8260}));
    EXPECT_EQ(c->outCode, 0x8262);  // the first candidate recorded
    EXPECT_EQ(resetRecgKindCodes(list), 1);
    for (RECG *r : {a, c}) {
        EXPECT_EQ(kindByte(r), '7');
        EXPECT_EQ(stepByte(r), 0);
        EXPECT_EQ(r->outCode, 0);
        EXPECT_EQ(r->score, 0);
    }
}

TEST_F(ListPasses, SingleByteOutput) {
    auto built = card(std::string(kOneLineHeader) +
                      "char 0 0 9 29 Ａ:100 あ:200 山:300 ；:400 、:500 0x4200:600\n"
                      "char 10 0 19 29 山:100 川:200 repl=山\n"
                      "char 20 0 29 29 ア:100 １:200 repl=１\n");
    FLD *list = built->fields();
    EXPECT_EQ(convertRecgsToSingleByte(list), 1);
    RECG *a = recgAt(list, 0);
    // あ, 山 and 、 have no single-byte form and drop out, and the others close up in their old
    // order. 0x4200 is single-byte already and stays as it is.
    EXPECT_EQ(codesOf(a), (std::vector<uint16_t>{0x4100, 0x3B00, 0x4200}));
    EXPECT_EQ(a->outCode, 0x4100);
    RECG *kanji = recgAt(list, 1);
    // Neither kanji can be mapped, not even the one set as replacement. A space with distance 1500
    // takes their place, so the character does not end up without a candidate.
    EXPECT_EQ(codesOf(kanji), (std::vector<uint16_t>{0x2000}));
    EXPECT_EQ(kanji->dist[0], 1500);
    EXPECT_EQ(kanji->outCode, 0x2000);
    RECG *one = recgAt(list, 2);  // the replacement code goes first as its byte
    // ア goes; the １ behind the set code is mapped in place, so the byte stands twice.
    EXPECT_EQ(codesOf(one), (std::vector<uint16_t>{0x3100, 0x3100}));
    EXPECT_EQ(one->dist[0], 100);
    EXPECT_EQ(one->outCode, 0x3100);
}

TEST_F(ListPasses, FullWidthLatinOutput) {
    auto built = card(std::string(kOneLineHeader) +
                      "char 0 0 9 29 Ａ:100 あ:200 、:250 ；:300\n"
                      "char 10 0 19 29 山:100 repl=山\n"
                      "char 20 0 29 29 ア:100 １:200 repl=１\n");
    FLD *list = built->fields();
    EXPECT_EQ(keepAsciiMappableCands(list), 1);
    // The same candidates survive as in the single-byte pass, but they keep their full-width
    // codes.
    EXPECT_EQ(codesOf(recgAt(list, 0)), (std::vector<uint16_t>{0x8260, 0x8147}));
    EXPECT_EQ(codesOf(recgAt(list, 1)), (std::vector<uint16_t>{0x8140}));
    EXPECT_EQ(recgAt(list, 1)->dist[0], 1500);
    // The replacement １ appears once here, unlike in the single-byte pass, where the same
    // character ends with its byte twice.
    EXPECT_EQ(codesOf(recgAt(list, 2)), (std::vector<uint16_t>{0x8250}));
    EXPECT_EQ(recgAt(list, 2)->outCode, 0x8250);
}

}  // namespace
