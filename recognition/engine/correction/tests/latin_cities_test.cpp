// Noise lines and Western addresses: printing notes and registration numbers set aside, a
// city with its state or province and postal code written as an address, the region tables.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "correction/line_correction_stage.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::chars;
using correctiontest::recgAt;
using postaltest::DicFolder;
using postaltest::lineKinds;
using postaltest::linesCard;
using postaltest::plain;
using postaltest::sj;
using postaltest::textOf;

// The step bytes of the characters of one kind.
std::vector<int> stepsOf(const FLD *list, char kind) {
    // The values keep the order of the list, and the size of the result also serves as a count of
    // the characters of that kind.
    std::vector<int> out;
    for (const auto &row : chars(list)) {
        if (row.kind == kind) out.push_back(row.step);
    }
    return out;
}

using NoiseLines = correctiontest::CorrectionTest;

// The note fills its line, and all nine characters of that line are set aside. The name on the
// following line keeps kind 7.
TEST_F(NoiseLines, NoteAtTheStartOfALineMarksTheLine) {
    auto built = card(linesCard({plain("ＩＳＯ９００１認証"), plain("山田太郎")}));
    EXPECT_EQ(matchKeywordWordsStep(built->fields()), 1);
    EXPECT_EQ(lineKinds(built->fields()), "888888888|7777");
}

// The same note behind a name has no effect, since a whole line set aside would take the name with
// it. The result is still 1 because the list held text.
TEST_F(NoiseLines, NoteInsideALineIsLeft) {
    auto built = card(linesCard({plain("山田ＩＳＯ９００１認証")}));
    EXPECT_EQ(matchKeywordWordsStep(built->fields()), 1);
    EXPECT_EQ(lineKinds(built->fields()), "77777777777");
}

// The word has no number on its own line, so the digits are looked for on the next one. One line
// is taken that way, and 山田 below it stays.
TEST_F(NoiseLines, PermitWordAloneMarksTheNumberBelow) {
    auto built = card(linesCard({plain("許可番号"), plain("１２３４５"), plain("山田")}));
    EXPECT_EQ(matchKeywordWordsStep(built->fields()), 1);
    EXPECT_EQ(lineKinds(built->fields()), "8888|88888|77");
}

// The order in the list alone does not make a line the one below. The digits come second in the
// field but lie at 0 to 29, above the word at 100 to 129, so they are not its number.
TEST_F(NoiseLines, NumberLineAboveThePermitWordIsLeft) {
    // The next line of the field lies above the word's line.
    auto built = card(
        "card 1000 1000\nfield 0 0 999 999 dir=h\n"
        "line 0 100 95 129\n"
        "char 0 100 19 129 許:100 kind=7\nchar 24 100 43 129 可:100 kind=7\n"
        "char 48 100 67 129 番:100 kind=7\nchar 72 100 91 129 号:100 kind=7\n"
        "line 0 0 43 29\n"
        "char 0 0 19 29 １:100 kind=7\nchar 24 0 43 29 ２:100 kind=7\n");
    EXPECT_EQ(matchKeywordWordsStep(built->fields()), 1);
    EXPECT_EQ(lineKinds(built->fields()), "8888|77");
}

// A field and a line without characters count as empty, just like a card without fields would.
TEST_F(NoiseLines, EmptyListGivesZero) {
    auto built = card("card 100 100\nfield 0 0 99 99\nline 0 0 99 29\n");
    EXPECT_EQ(matchKeywordWordsStep(built->fields()), 0);
}

// The region set of a city word: US state indices and Canadian province indices.
std::array<uint8_t, 8> regions(std::vector<int> states, std::vector<int> provinces = {}) {
    // States take bits 0 to 50 and provinces the 13 bits from 51 to 63, so the whole set fits into
    // 64 bits. An index past those ranges would run into the other group or out of the number.
    uint64_t bits = 0;
    for (int s : states) bits |= uint64_t{1} << s;
    for (int p : provinces) bits |= uint64_t{1} << (51 + p);
    std::array<uint8_t, 8> out{};
    // The highest byte goes first. Texas is bit 42 = 5 × 8 + 2, which lands in byte 7 − 5 = 2 as
    // 0x04; Ontario is bit 51 + 6 = 57 and lands in byte 0 as 0x02.
    for (int b = 0; b < 8; ++b) out[b] = static_cast<uint8_t>(bits >> (8 * (7 - b)));
    return out;
}

constexpr int kTexas = 42;
constexpr int kOntario = 6;

// Each city of the small dictionary carries the set of regions it lies in, and the step accepts a
// city together with a key from that set. The address number lives in the fixture and is not reset
// between runs, so a second run in the same test continues where the first stopped.
class LatinCities : public correctiontest::CorrectionTest {
protected:
    LatinCities() {
        folder_.write("tesq_cities.dic",
                      datafiles::writeWordTree({{sj("Ａｕｓｔｉｎ"), regions({kTexas})},
                                                {sj("Ｔｏｒｏｎｔｏ"), regions({}, {kOntario})}},
                                               nullptr));
    }

    int run(FLD *list) {
        auto dic = folder_.open("tesq_cities.dic");
        return correctLatinCityFields(list, dic.file, &number_, &image_);
    }

    DicFolder folder_;
    ImageInfo image_{};
    int16_t number_ = 1;
};

// The comma and the space behind the city go with it, which makes 6 + 2 characters of R. The space
// behind ＴＸ goes with the state, so Q covers three.
TEST_F(LatinCities, UsCityStateAndZipAreOneAddress) {
    auto built = card(linesCard({plain("Ａｕｓｔｉｎ，　ＴＸ　７５２０１")}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    // The space behind the key goes with it (a written word takes the separators after it).
    EXPECT_EQ(lineKinds(list), "RRRRRRRRQQQOOOOO");
    EXPECT_EQ(number_, 2);
    for (const auto &row : chars(list)) EXPECT_EQ(row.step, 1) << row;
    // The written codes are single-byte.
    EXPECT_EQ(recgAt(list, 0)->outCode, 0x4100);   // A
    EXPECT_EQ(recgAt(list, 1)->outCode, 0x7500);   // u
    EXPECT_EQ(recgAt(list, 8)->outCode, 0x5400);   // T
    EXPECT_EQ(recgAt(list, 9)->outCode, 0x5800);   // X
    EXPECT_EQ(recgAt(list, 11)->outCode, 0x3700);  // 7
    // The city starts the card's text: no street line.
    EXPECT_TRUE(recogniser().calls().empty());
}

// The city and the postal code are the same as in the accepted line. The small letters of the key
// alone are enough to leave all sixteen characters unmarked and the number unused.
TEST_F(LatinCities, KeyInSmallLettersIsRefused) {
    auto built = card(linesCard({plain("Ａｕｓｔｉｎ，　ｔｘ　７５２０１")}));
    EXPECT_EQ(run(built->fields()), 1);
    EXPECT_EQ(lineKinds(built->fields()), "7777777777777777");
    EXPECT_EQ(number_, 1);
}

// A number of three digits behind the state spoils the whole address, city included, whereas no
// number at all is accepted. The refused card used up no number, so the second one takes 1 and
// leaves 2.
TEST_F(LatinCities, ShortNumberBehindTheStateIsRefused) {
    auto shortCode = card(linesCard({plain("Ａｕｓｔｉｎ，　ＴＸ　７５２")}));
    EXPECT_EQ(run(shortCode->fields()), 1);
    EXPECT_EQ(lineKinds(shortCode->fields()), "77777777777777");
    auto nothing = card(linesCard({plain("Ａｕｓｔｉｎ，　ＴＸ")}));
    EXPECT_EQ(run(nothing->fields()), 1);
    EXPECT_EQ(lineKinds(nothing->fields()), "RRRRRRRRQQ");
    EXPECT_EQ(number_, 2);
}

// The space behind the city and the one behind ＯＮ belong to the part before them, giving 7 + 1 and
// 2 + 1 characters. The space inside the postal code is marked O like its neighbours, so a count
// of O gives seven and not six.
TEST_F(LatinCities, CanadianPostalCodeWithASpaceGivesSixCodeCharacters) {
    auto built = card(linesCard({plain("Ｔｏｒｏｎｔｏ　ＯＮ　Ｍ５Ｖ　３Ｌ９")}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "RRRRRRRRQQQOOOOOOO");
    EXPECT_EQ(stepsOf(list, 'O').size(), 7u);  // six characters and the space between
}

// A city at the start of its line has no street before it there, so the line above is taken, with
// the same number. That line is also read again as a whole, once.
TEST_F(LatinCities, CityStartingItsLineMakesTheLineAboveTheStreet) {
    auto built =
        card(linesCard({plain("１２　Ｍａｉｎ"), plain("Ａｕｓｔｉｎ　ＴＸ　７５２０１")}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "SSSSSSS|RRRRRRRQQQOOOOO");
    EXPECT_EQ(stepsOf(list, 'S'), std::vector<int>(7, 1));
    ASSERT_EQ(recogniser().calls().size(), 1u);
    EXPECT_EQ(recogniser().calls()[0].service, "rerecognizeLineRegion");
    // The street is written in single bytes like the rest of the address.
    EXPECT_EQ(recgAt(list, 0)->outCode, 0x3100);  // 1
}

// What stands before the city on its own line is the street, including the space that separates
// them, so S covers 8 characters. Here the recogniser is asked for word spaces instead of reading
// the line again.
TEST_F(LatinCities, CityInsideALineMakesItsOwnStartTheStreet) {
    auto built = card(linesCard({plain("１２　Ｍａｉｎ　Ａｕｓｔｉｎ　ＴＸ")}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "SSSSSSSSRRRRRRRQQ");
    ASSERT_EQ(recogniser().calls().size(), 1u);
    EXPECT_EQ(recogniser().calls()[0].service, "insertWordSpaces");
}

// The line above a city would normally become its street. A label is recognised first and gets
// kind 8, yet it keeps the number of the address it introduces.
TEST_F(LatinCities, AddressLabelBeforeTheAddressIsSetAside) {
    auto built = card(linesCard({plain("Ａｄｄｒｅｓｓ"), plain("Ａｕｓｔｉｎ　ＴＸ")}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "8888888|RRRRRRRQQ");
    EXPECT_EQ(stepsOf(list, '8'), std::vector<int>(7, 1));
}

TEST_F(LatinCities, CommaMadeOfASmallLowMark) {
    // A dot low in the line between city and state is read as a comma and passed over.
    auto built = card(
        "card 1000 100\nfield 0 0 999 99\nline 0 0 999 29\n"
        "char 0 0 19 29 Ａ:100 kind=7\nchar 24 0 43 29 ｕ:100 kind=7\n"
        "char 48 0 67 29 ｓ:100 kind=7\nchar 72 0 91 29 ｔ:100 kind=7\n"
        "char 96 0 115 29 ｉ:100 kind=7\nchar 120 0 139 29 ｎ:100 kind=7\n"
        "char 142 25 143 27 ｒ:100 kind=7\n"
        "char 150 0 169 29 Ｔ:100 kind=7\nchar 174 0 193 29 Ｘ:100 kind=7\n");
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    // The mark was described as ｒ, and its first candidate is replaced by a comma. It stays in the
    // list and is marked with the city, which makes seven characters of R.
    const RECG *mark = recgAt(list, 6);
    EXPECT_EQ(mark->code[0], 0x8143);
    EXPECT_EQ(mark->PASS, 5);
    EXPECT_EQ(lineKinds(list), "RRRRRRRQQ");
}

#ifdef VQ_FAULT_INJECTION
TEST_F(LatinCities, RegionSetWithoutMemoryEndsTheStep) {
    auto built = card(linesCard({plain("Ａｕｓｔｉｎ，　ＴＸ　７５２０１")}));
    {
        // The pool is exhausted only inside this block, so the checks after it can allocate again.
        // The failure must come before anything is written: no character is marked and the number
        // is still 1.
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(run(built->fields()), -111);
    }
    EXPECT_EQ(lineKinds(built->fields()), "7777777777777777");
    EXPECT_EQ(number_, 1);
}
#endif

// The second value tells which table the key was found in: 0 for states, 1 for Canadian provinces,
// 2 for the prefectures with their two-digit numbers.
TEST(RegionTables, KeysAreLookedUpInTableOrder) {
    struct Case {
        const char *key;
        int table;
        const char *name;
    };
    for (const Case &c : {Case{"NB", 0, "Ｎｅｂｒａｓｋａ"}, Case{"MN", 0, "Ｍｉｎｎｅｓｏｔａ"},
                          Case{"DC", 0, "Ｗａｓｈｉｎｇｔｏｎ，Ｄ．Ｃ．"},
                          Case{"NU", 1, "Ｎｕｎａｖｕｔ　Ｔｅｒｒｉｔｏｒｙ"},
                          Case{"47", 2, "Ｏｋｉｎａｗａ"}, Case{"IA", 0, "ＡＫＩｏｗａ"}}) {
        SCOPED_TRACE(c.key);
        int table = -1, length = 0;
        uint16_t *name = nullptr;
        ASSERT_EQ(lookupRegionName(c.key, &table, &name, &length), 1);
        EXPECT_EQ(table, c.table);
        EXPECT_EQ(textOf(name), c.name);
        // The length counts character codes, not bytes.
        EXPECT_EQ(length, static_cast<int>(sj(c.name).size()));
        // The name is allocated for the caller, who has to free it. A failed lookup leaves the
        // pointer null, so there is nothing to free then.
        engineFree(name);
    }
    int table = -1, length = 0;
    uint16_t *name = nullptr;
    EXPECT_EQ(lookupRegionName("ZZ", &table, &name, &length), 0);
    EXPECT_EQ(name, nullptr);
}

TEST(RegionTables, RegionSetsExpandInStateThenProvinceOrder) {
    const auto set = regions({0, 50}, {12});
    uint16_t *names = nullptr, *keys = nullptr;
    int width = 0, count = 0;
    ASSERT_EQ(expandStateBitSet(set.data(), &names, &width, &keys, &count), 1);
    // The names come in one block of equal rows, so region i starts at names + 21 × i. Keys are
    // packed two codes to a region without a closing zero: the third region, ＮＵ, has its key at 4
    // and 5.
    EXPECT_EQ(width, 21);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(textOf(names), "Ａｌａｂａｍａ");
    EXPECT_EQ(textOf(names + 21), "Ｗａｓｈｉｎｇｔｏｎ，Ｄ．Ｃ．");
    EXPECT_EQ(textOf(names + 42), "Ｎｕｎａｖｕｔ　Ｔｅｒｒｉｔｏｒｙ");
    EXPECT_EQ(keys[0], 0x8260);  // Ａ
    EXPECT_EQ(keys[1], 0x826B);  // Ｌ
    EXPECT_EQ(keys[4], 0x826D);  // Ｎ
    EXPECT_EQ(keys[5], 0x8274);  // Ｕ
    engineFree(names);
    engineFree(keys);
    const std::array<uint8_t, 8> empty{};
    // An empty set is not an error. Both blocks were freed just before, so the null check also
    // shows that the call overwrites the old pointer.
    EXPECT_EQ(expandStateBitSet(empty.data(), &names, &width, &keys, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, nullptr);
}

TEST(RegionTables, StateBitSetAndKeyCodes) {
    uint8_t set[8];
    ASSERT_EQ(makeStateBitSet(9, set), 1);
    const uint8_t expected[8] = {0x80, 0, 0, 0, 0, 0, 0x40, 0};
    EXPECT_EQ(std::memcmp(set, expected, 8), 0);
    // Eight bytes hold 64 positions, 0 to 63, so 64 is the first index refused.
    EXPECT_EQ(makeStateBitSet(64, set), 0);
    uint16_t codes[2] = {};
    // Indices count from 0 and the prefecture numbers from 1, so index 46 gives the key 47. Index
    // 13 is refused below because the provinces end at 12.
    ASSERT_EQ(getRegionAbbrevCodes(46, 2, codes), 1);
    EXPECT_EQ(codes[0], 0x8253);  // ４
    EXPECT_EQ(codes[1], 0x8256);  // ７
    EXPECT_EQ(getRegionAbbrevCodes(13, 1, codes), 0);
}

// The look-alike groups differ: １ counts as a one but not as an I, and ｆ the other way round. The
// refused bracket codes are 〕 for opening and 〔 for closing, so a bracket facing the wrong way is
// not accepted.
TEST(RegionTables, SmallCodeTests) {
    EXPECT_TRUE(isOneLikeCode(0x8250));
    EXPECT_TRUE(isOneLikeCode(0x828C));   // ｌ
    EXPECT_FALSE(isOneLikeCode(0x8286));  // ｆ
    EXPECT_TRUE(isILikeCode(0x8286));
    EXPECT_FALSE(isILikeCode(0x8250));
    EXPECT_TRUE(isOLikeCode(0x828F));
    EXPECT_TRUE(isOpenBracketCode(0x8169));
    EXPECT_TRUE(isOpenBracketCode(0x8179));  // 【
    EXPECT_FALSE(isOpenBracketCode(0x816C));
    EXPECT_TRUE(isCloseBracketCode(0x817A));  // 】
    EXPECT_FALSE(isCloseBracketCode(0x816B));
}

// The three marks have the same height and each refused one breaks a single condition. The second
// is 7 wide instead of 4, and the third lies at 10 to 14 in a line that reaches from 0 to 59, so
// it is in the upper half.
TEST_F(LatinCities, SmallMarkMustBeNarrowLowAndInTheLowerHalf) {
    auto built = card(
        "card 1000 100\nfield 0 0 999 99\nline 0 0 999 59\n"
        "char 0 50 3 54 ．:100 kind=7\n"      // narrow, low, lower half
        "char 10 50 16 54 ．:100 kind=7\n"    // too wide
        "char 20 10 23 14 ．:100 kind=7\n");  // upper half
    FLD *list = built->fields();
    LINE_FLD *line = list->Np->Lp->Np;
    EXPECT_EQ(markSmallLowMarkAsComma(line, recgAt(list, 0)), 1);
    EXPECT_EQ(recgAt(list, 0)->code[0], 0x8143);
    EXPECT_EQ(markSmallLowMarkAsComma(line, recgAt(list, 1)), 0);
    EXPECT_EQ(markSmallLowMarkAsComma(line, recgAt(list, 2)), 0);
}

}  // namespace
