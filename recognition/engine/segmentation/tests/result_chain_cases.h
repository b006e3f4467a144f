// The result-chain context rules' cases: small lines of result records (box and candidate
// codes in Shift_JIS) and the first codes the three passes leave, in line recognition's order.
// Written once for the base build's test and read again, with the codes of the same characters
// in its code set, by another build's.
#ifndef ENOMEN_RESULT_CHAIN_CASES_H
#define ENOMEN_RESULT_CHAIN_CASES_H

#include <stdint.h>

#include <vector>

namespace linerules {

// A record of a test line: box, candidate codes (distances 500, 600, ...), PASS.
struct Row {
    // Edges are inclusive: 0 .. 39 is 40 wide.
    int left, top, right, bottom;
    // The first code is the record's current reading; the later ones are alternatives that some
    // rules may choose from.
    std::vector<uint16_t> codes;
    int16_t pass = -1;
};

// The expected list has one code per record left after the passes, so it is shorter than the rows
// where marks are joined: four middle dots leave the first dot and one ellipsis, and two single
// quotes leave one double quote.
struct ChainCase {
    const char *name;
    std::vector<Row> rows;
    std::vector<uint16_t> expected;
};

// The table is built on the first call and shared by every later one; the reference stays valid
// until the program ends.
inline const std::vector<ChainCase> &resultChainCases() {
    // A neutral kanji neighbour: it comes out unchanged in each case that uses it.
    constexpr uint16_t kKanji = 0x88A0;
    // Many cases come in contrasting groups, so a changed rule should be checked against the whole
    // group. A flat bar becomes 0x817C between digits, 0x88EA between kanji and 0x815B between
    // katakana, whichever of these it was read as. Small 0x82E1 stays after 0x82E8 but turns into
    // large 0x82E2 after 0x82A0. Some rules supply a code that is not among the candidates, as
    // 0x82D6 to 0x8377. The Cyrillic and Greek ones need the Latin letter as a candidate and a
    // Latin neighbour: 0x8484 becomes its third candidate 0x8273, and stays when either is absent.
    static const std::vector<ChainCase> cases = {
        {"four middle dots",
         {{0, 18, 3, 21, {0x8145}},
          {8, 18, 11, 21, {0x8145}},
          {16, 18, 19, 21, {0x8145}},
          {24, 18, 27, 21, {0x8145}}},
         {0x8145, 0x8163}},
        {"two quotes", {{0, 0, 3, 7, {0x8166}}, {6, 0, 9, 7, {0x8166}}}, {0x8168}},
        {"equals on a Latin line",
         {{0, 0, 29, 39, {0x8260}}, {32, 10, 61, 29, {0x8181}}, {64, 0, 93, 39, {0x8261}}},
         {0x8260, 0x93F1, 0x8261}},
        {"he before a katakana",
         {{0, 0, 39, 39, {0x82D6}}, {42, 0, 81, 39, {0x838B}}},
         {0x8377, 0x838B}},
        {"katakana he between hiragana",
         {{0, 0, 39, 39, {0x82A0}}, {42, 0, 81, 39, {0x8377}}, {84, 0, 123, 39, {0x82A2}}},
         {0x82A0, 0x82D6, 0x82A2}},
        {"a voicing mark after ka", {{0, 4, 35, 39, {0x834A}}, {36, 0, 43, 9, {0x814A}}}, {0x834B}},
        {"a bar between digits",
         {{0, 0, 29, 39, {0x8252}}, {32, 18, 61, 21, {0x815B}}, {64, 0, 93, 39, {0x8253}}},
         {0x8252, 0x817C, 0x8253}},
        {"a bar among kanji",
         {{0, 0, 39, 39, {kKanji}}, {42, 18, 81, 21, {0x817C}}, {84, 0, 123, 39, {kKanji}}},
         {kKanji, 0x88EA, kKanji}},
        {"a bar in katakana",
         {{0, 0, 39, 39, {0x8354}}, {42, 18, 81, 21, {0x88EA}}, {84, 0, 123, 39, {0x8354}}},
         {0x8354, 0x815B, 0x8354}},
        {"ka among kanji",
         {{0, 0, 39, 39, {kKanji}}, {42, 0, 81, 39, {0x834A}}, {84, 0, 123, 39, {kKanji}}},
         {kKanji, 0x97CD, kKanji}},
        {"chikara after a katakana",
         {{0, 0, 39, 39, {0x8341}}, {42, 0, 81, 39, {0x97CD}}},
         {0x8341, 0x834A}},
        {"an X between a kanji and a digit is a times sign",
         {{0, 0, 39, 39, {kKanji}}, {42, 0, 71, 39, {0x8277}}, {74, 0, 103, 39, {0x8252}}},
         {kKanji, 0x817E, 0x8252}},
        {"the X of FAX before the number's first digit stays a letter",
         {{0, 0, 29, 39, {0x8265}},
          {32, 0, 61, 39, {0x8260}},
          {64, 0, 93, 39, {0x8277}},
          {96, 0, 125, 39, {0x824F}}},
         {0x8265, 0x8260, 0x8277, 0x824F}},
        {"small kana made large where they cannot stand",
         {{0, 0, 39, 39, {kKanji}},
          {42, 16, 65, 39, {0x82A1}},
          {68, 0, 107, 39, {0x82E8}},
          {110, 16, 133, 39, {0x82E1}},
          {136, 0, 175, 39, {0x82A0}},
          {178, 16, 201, 39, {0x82E1}}},
         {kKanji, 0x82A2, 0x82E8, 0x82E1, 0x82A0, 0x82E2}},
        {"a Cyrillic te before Latin letters is the Latin T of its candidates",
         {{0, 0, 29, 39, {0x8484, 0x84BB, 0x8273}},
          {32, 10, 61, 39, {0x8285}},
          {64, 0, 93, 39, {0x828C}}},
         {0x8273, 0x8285, 0x828C}},
        {"a Greek omicron between Latin letters is the Latin o",
         {{0, 0, 29, 39, {0x8262}}, {32, 10, 61, 39, {0x83CD, 0x828F}}, {64, 0, 93, 39, {0x8290}}},
         {0x8262, 0x828F, 0x8290}},
        {"Cyrillic letters side by side stay",
         {{0, 0, 29, 39, {0x8484, 0x8273}}, {32, 10, 61, 39, {0x8476, 0x8285}}},
         {0x8484, 0x8476}},
        {"without a Latin candidate, or without a Latin neighbour, the letter stays",
         {{0, 0, 29, 39, {0x8484, 0x84BB}},
          {32, 10, 61, 39, {0x8285}},
          {64, 0, 103, 39, {kKanji}},
          {106, 0, 135, 39, {0x8484, 0x8273}}},
         {0x8484, 0x8285, kKanji, 0x8484}},
        {"a micro sign before a Latin unit stays",
         {{0, 0, 29, 39, {0x8252}}, {32, 10, 61, 49, {0x83CA, 0x8295}}, {64, 10, 93, 39, {0x828D}}},
         {0x8252, 0x83CA, 0x828D}},
    };
    return cases;
}

}  // namespace linerules

#endif
