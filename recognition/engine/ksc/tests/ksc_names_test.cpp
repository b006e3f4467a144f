// Korean names and addresses over described cards in KS X 1001 codes, with city and surname
// trees loaded from word files the tests write.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chn_stage.h"
#include "correction/correction.h"
#include "correction_kit.h"
#include "enomen_kinds.h"
#include "enomen_ksc.h"
#include "fault_runs.h"
#include "ksc_names.h"
#include "platform/text.h"

namespace {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::outCodes;
using correctiontest::plain;
using correctiontest::recgAt;

using KscNames = correctiontest::CorrectionTest;

// Packs the encoded text two bytes at a time, high byte first, so "가" (B0 A1) becomes 0xB0A1. Pass
// only characters with a two-byte code: a single-byte one such as an ASCII letter would shift all
// the pairs after it, and an odd last byte is dropped. Text that cannot be encoded fails the test
// and gives an empty list.
std::vector<uint16_t> ks(const std::string &utf8Text) {
    std::vector<uint16_t> codes;
    const auto bytes = platform::text::encode(utf8Text, platform::text::CodePage::Uhc);
    EXPECT_TRUE(bytes.has_value()) << utf8Text;
    if (!bytes) return codes;
    for (size_t i = 0; i + 1 < bytes->size(); i += 2) {
        codes.push_back(static_cast<uint16_t>(static_cast<uint8_t>((*bytes)[i]) << 8 |
                                              static_cast<uint8_t>((*bytes)[i + 1])));
    }
    return codes;
}

// The city and surname trees of the given words for one test, emptied again at its end.
class Trees {
public:
    // Both trees are global engine state, so hold one Trees at a time and keep it alive for as
    // long as the test calls the engine. The destructor empties both trees together, whichever of
    // the two lists was filled.
    Trees(const std::vector<std::string> &cities, const std::vector<std::string> &surnames) {
        load(cities, "ksc_names_cities.dic", eng::cityNameTree());
        load(surnames, "ksc_names_surnames.dic", eng::surnameTree());
    }
    ~Trees() { eng::freeNameDictionaries(); }
    Trees(const Trees &) = delete;
    Trees &operator=(const Trees &) = delete;

private:
    // A separate void function because the ASSERT macros return from the function they stand in
    // and cannot be used in a constructor. A failure here therefore leaves load, not the test that
    // is building the trees.
    static void load(const std::vector<std::string> &words, const char *name, WordTrieNode *root) {
        const auto path = std::filesystem::path(testing::TempDir()) / name;
        {
            // The inner block closes the stream before the file is loaded; without it the last
            // words could still sit in the stream's buffer. Binary mode keeps the encoded bytes
            // and the line ends as written.
            std::ofstream out(path, std::ios::binary);
            for (const std::string &w : words) {
                const auto bytes = platform::text::encode(w, platform::text::CodePage::Uhc);
                ASSERT_TRUE(bytes.has_value()) << w;
                out.write(reinterpret_cast<const char *>(bytes->data()),
                          static_cast<std::streamsize>(bytes->size()));
                out << "\n";
            }
        }
        ASSERT_EQ(eng::loadWordTreeFile(path.c_str(), root), ENG_OK);
    }
};

// Lines 30 high, 40 apart; characters 20 x 30 with a gap of 4 unless one gives its box as
// "@L T R B" (relative to its line) before its candidates; kinds '7' unless given.
std::string lines(const std::vector<std::vector<std::string>> &text, int gap = 4) {
    // Writes one field holding all the lines. With the default gap the characters of a line start
    // at 0, 24, 48 and so on, and the lines at 0, 40, 80. The tests below work out their explicit
    // boxes from these positions.
    std::string out = "card 2000 1000\nfield 0 0 1999 999\n";
    int y = 0;
    for (const auto &l : text) {
        out += "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + 29) + "\n";
        int x = 0;
        for (std::string c : l) {
            int left = x, top = 0, right = x + 19, bottom = 29;
            if (c.rfind('@', 0) == 0) {
                // The four numbers replace the default box, and getline then hands the rest of the
                // text back to c as the candidate list, so "@24 0 43 44 철:100" leaves " 철:100".
                std::istringstream box(c.substr(1));
                box >> left >> top >> right >> bottom;
                std::getline(box, c);
            }
            if (c.find("kind=") == std::string::npos) c += " kind=7";
            out += "char " + std::to_string(left) + " " + std::to_string(y + top) + " " +
                   std::to_string(right) + " " + std::to_string(y + bottom) + " " + c + "\n";
            // The next character is placed from the real right edge, so an explicit box also moves
            // those behind it: one ending at 43 puts its successor at 48.
            x = right + 1 + gap;
        }
        y += 40;
    }
    return out;
}

std::vector<std::string> cat(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Step numbers are joined without a separator, so a position in the string matches a character
// only while the numbers stay below ten.
std::string steps(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) out += std::to_string(stepByte(r));
    return out;
}

int chars(const FLD *list) {
    int n = 0;
    while (recgAt(list, n) != nullptr) ++n;
    return n;
}

// ---- the name tree walk ----

TEST_F(KscNames, NameTreeWalkLetsOneCharacterThroughAndTellsLineChanges) {
    // Result 1 is a match within one line, 2 a match that crosses into the next line and 0 no
    // match. The codes handed back are those of the dictionary path, not of the reading, so the
    // unreadable Ｑ comes back as 나. Its own 700 still enters the mean: (100 + 700 + 100) / 3 =
    // 300.
    Trees trees({}, {"가나다", "김"});
    const struct {
        const char *name;
        std::vector<std::vector<std::string>> text;
        int result;
        std::vector<uint16_t> codes;
        int16_t dist;
        int32_t length;
    } cases[] = {
        {"the whole path", {plain("가나다라")}, 1, ks("가나다"), 100, 3},
        {"an unreadable middle character counts with its own distance",
         {{"가:100", "Ｑ:700", "다:100", "라:100"}}, 1, ks("가나다"), 300, 3},
        {"a walk across a line", {{"가:100"}, plain("나다")}, 2, ks("가나다"), 100, 3},
        {"nothing", {plain("라마")}, 0, {}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        uint16_t *codes = nullptr;
        int16_t dist = 0;
        int32_t length = 0;
        EXPECT_EQ(eng::matchRecgRunInNameTrie(built->fields(), recgAt(built->fields(), 0),
                                              eng::surnameTree(), &codes, &dist, &length),
                  c.result);
        // The code array ends with a zero and belongs to the caller, so it is copied before
        // engineFree releases it. A null pointer gives an empty list, which is what the row
        // without a match expects.
        std::vector<uint16_t> got;
        for (uint16_t *p = codes; p != nullptr && *p != 0; ++p) got.push_back(*p);
        engineFree(codes);
        EXPECT_EQ(got, c.codes);
        EXPECT_EQ(dist, c.dist);
        EXPECT_EQ(length, c.length);
    }
}

#ifdef VQ_FAULT_INJECTION
// A walk whose code array cannot be had hands back nothing and says so.
TEST_F(KscNames, NameTreeWalkOutOfMemory) {
    // The trees and the card are built before the refusals begin, so the refused allocations are
    // those of the walk itself.
    Trees trees({}, {"가나다"});
    auto built = card(lines({plain("가나다")}));
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        20, 1,
        [&] {
            uint16_t *codes = nullptr;
            int16_t dist = 0;
            int32_t length = 0;
            const int s = eng::matchRecgRunInNameTrie(built->fields(), recgAt(built->fields(), 0),
                                                      eng::surnameTree(), &codes, &dist, &length);
            // The array must be there exactly when the result is positive. An error that still
            // handed out an array, or a match without one, would mislead callers that decide by
            // the result.
            EXPECT_EQ(codes != nullptr, s > 0);
            engineFree(codes);
            return static_cast<int16_t>(s);
        },
        [&](int16_t s, long n) {
            ++refusals;
            EXPECT_EQ(s, ENG_ERR_MEMORY) << "refusal " << n;
        });
    EXPECT_EQ(status, 1);
    // Without this check the test would also pass if the walk had stopped allocating and nothing
    // had been refused.
    EXPECT_GT(refusals, 0);
}
#endif

// ---- person names ----

TEST_F(KscNames, PersonNamesBySurnameAndGivenName) {
    // The surname gets kind A and the given name B, and both share the name's number. 남궁 gives AAB
    // because both of its characters belong to the surname. A line change is accepted right behind
    // the surname (가김 / 철수) but ends the name once a given-name character has been taken (김철 /
    // 수영).
    Trees trees({}, {"김", "이", "남궁"});
    // The size rows are measured against the surname's 20 x 30 box. The box "0 43 44" is 45 high,
    // exactly 1.5 times 30, and already refused; "24 0 40 16" is 17 x 17, smaller in both
    // directions. If the first character behind the surname is refused, the surname is not
    // labelled either.
    const struct {
        const char *name;
        std::vector<std::vector<std::string>> text;
        std::string kinds, steps;
    } cases[] = {
        {"a one-character surname takes three", {plain("김철수영호")}, "ABBB7", "11110"},
        {"a candidate 1.5 times the size", {{"김:100", "@24 0 43 44 철:100", "수:100"}}, "777",
         "000"},
        {"a candidate small both ways", {{"김:100", "@24 0 40 16 철:100", "수:100"}}, "777",
         "000"},
        {"a digit behind the surname, the scan going on", {plain("김１이민호")}, "77ABB",
         "00111"},
        {"a change of line ends the given name", {plain("김철"), plain("수영")}, "AB77", "1100"},
        {"a surname at a line's end", {plain("가김"), plain("철수")}, "7ABB", "0111"},
        {"names numbered in order", {plain("김철수"), plain("이민호"), plain("남궁민")},
         "ABBABBAAB", "111222333"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        // The result is 1 in the rows without a name too, so it tells that the pass ran, not that
        // it found something.
        EXPECT_EQ(eng::labelPersonNames_KSC(built->fields(), eng::surnameTree(), nullptr), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(steps(built->fields()), c.steps);
    }
}

TEST_F(KscNames, SurnameWrittenInItsDictionarySpellingGivenNameKeepsItsOwn) {
    // 깁 is the better reading but is not in the tree, so the surname is matched through its second
    // candidate. That candidate's code is written and its distance, 300, becomes the score, while
    // the given name keeps its first readings with 200 and 150.
    Trees trees({}, {"김"});
    auto built = card(lines({{"깁:100 김:300", "철:200", "수:150"}}));
    EXPECT_EQ(eng::labelPersonNames_KSC(built->fields(), eng::surnameTree(), nullptr), 1);
    EXPECT_EQ(kinds(built->fields()), "ABB");
    EXPECT_EQ(outCodes(built->fields()), "김철수");
    EXPECT_EQ(recgAt(built->fields(), 0)->score, 300);
    EXPECT_EQ(recgAt(built->fields(), 1)->score, 200);
    EXPECT_EQ(recgAt(built->fields(), 2)->score, 150);
}

TEST_F(KscNames, EmptySurnameTreeFindsNothing) {
    Trees trees({}, {});
    auto built = card(lines({plain("김철수")}));
    EXPECT_EQ(eng::labelPersonNames_KSC(built->fields(), eng::surnameTree(), nullptr), 1);
    EXPECT_EQ(kinds(built->fields()), "777");
    EXPECT_EQ(outCodes(built->fields()), "___");
}

// ---- the card holder's name ----

std::vector<std::string> name(const std::string &text, int number, int x0 = 0, int gap = 4,
                              int size = 20) {
    // Describes a name as the labelling pass would leave it, with kind, number and output code
    // already set, so the choice between names can be tested without a surname tree. The first
    // character alone gets kind A, so use it for one-character surnames.
    std::vector<std::string> out;
    int x = x0;
    bool first = true;
    for (const std::string &c : plain(text)) {
        // Below size 30 the boxes keep the usual height of 30 and only the width follows size;
        // from 30 on they are square. Size 36 thus gives 36 x 36 boxes, larger than the default 20
        // x 30 in both directions.
        out.push_back("@" + std::to_string(x) + " 0 " + std::to_string(x + size - 1) + " " +
                      std::to_string(size < 30 ? 29 : size - 1) + " " + c + " kind=" +
                      (first ? "A" : "B") + " step=" + std::to_string(number) + " repl=" +
                      c.substr(0, c.find(':')));
        x += size + gap;
        first = false;
    }
    return out;
}

TEST_F(KscNames, HolderNameByTitleThenSpacingThenSize) {
    // The rows fix the order of the tests. A title beside the name wins over a rival with the
    // wider spacing of 40. A title one line change before the name still counts, but two line
    // changes away it does not, and the spacing decides. Size is compared where the spacing is
    // equal. The name that stays is renumbered to 1, even if it came in as 2.
    const struct {
        const char *name;
        std::vector<std::vector<std::string>> text;
        std::string kinds, steps;
    } cases[] = {
        {"one name", {name("김철수", 1)}, "ABB", "111"},
        {"the name beside a title",
         {name("김철수", 1, 0, 40), {"가:100"}, cat(name("이민호", 2), {"과:100 kind=D"})},
         "7777ABBD", "00001110"},
        {"a title reached backwards over one line",
         {{"과:100 kind=D"}, name("김철수", 1), name("이민호", 2)}, "DABB777", "0111000"},
        {"a title two line changes away",
         {{"과:100 kind=D"}, {"가:100"}, name("김철수", 1), name("이민호", 2, 0, 40)},
         "D7777ABB", "00000111"},
        {"the larger spacing", {name("김철수", 1), name("이민호", 2, 0, 40)}, "777ABB",
         "000111"},
        {"the larger size", {name("김철수", 1), name("이민호", 2, 0, 4, 36)}, "777ABB",
         "000111"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        EXPECT_EQ(eng::selectMainPersonName_KSC(built->fields()), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(steps(built->fields()), c.steps);
        // The names not chosen came in with output codes. Those must be cleared along with kind
        // and number, or text would remain on characters that no longer belong to a field.
        for (int i = 0; RECG *r = recgAt(built->fields(), i); ++i) {
            if (kindByte(r) == KIND_UNDETERMINED) {
                EXPECT_EQ(r->outCode, 0) << i;
            }
        }
    }
}

// KS X 1001 gives some hanja two codes, and which one is wanted depends on the whole surname:
// alone, 0xD0DD becomes 0xD1D1, but behind 0xE5E0 it is 0xD1D1 that becomes 0xD0DD. A pair that
// fits no such surname stays as it is and still returns 1. Length 3 is refused with 0 and changes
// nothing.
TEST_F(KscNames, SurnameHanjaEncodedTwice) {
    const struct {
        std::vector<std::string> text;
        int length, result;
        std::vector<uint16_t> codes;
    } cases[] = {
        {{"0xD0DD:100 repl=0xD0DD"}, 1, 1, {0xD1D1}},
        {{"0xE5E0:100 repl=0xE5E0", "0xD1D1:100 repl=0xD1D1"}, 2, 1, {0xE5E0, 0xD0DD}},
        {{"0xD8D1:100 repl=0xD8D1", "0xF4EE:100 repl=0xF4EE"}, 2, 1, {0xD8D1, 0xEFB7}},
        {{"0xD1D1:100 repl=0xD1D1"}, 1, 1, {0xD1D1}},  // the other code stays
        {{"0xD0DD:100 repl=0xD0DD", "0xD0DD:100 repl=0xD0DD"}, 2, 1, {0xD0DD, 0xD0DD}},
        {{"0xD0DD:100 repl=0xD0DD"}, 3, 0, {0xD0DD}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        auto built = card(lines({c.text}));
        RECG *first = recgAt(built->fields(), 0);
        EXPECT_EQ(eng::normalizeSurnameHanja_KSC(first, c.length), c.result);
        // The output code and the first candidate are both rewritten; changing one alone would
        // leave the record disagreeing with itself.
        for (size_t i = 0; i < c.codes.size(); ++i) {
            RECG *r = recgAt(built->fields(), static_cast<int>(i));
            EXPECT_EQ(r->outCode, c.codes[i]) << i;
            EXPECT_EQ(r->code[0], c.codes[i]) << i;
        }
    }
}


// The context post-correction keeps the name and writes its surname's other hanja code.
TEST_F(KscNames, PostCorrectionNormalisesTheSurname) {
    // The card brings its own labels, so no surname tree is needed here.
    auto built = card(lines({{"0xD0DD:100 kind=A step=1 repl=0xD0DD", "철:100 kind=B step=1 repl=철",
                              "수:100 kind=B step=1 repl=수"}}));
    ASSERT_EQ(PostCorrect_KSC(built->fields()), 1);
    EXPECT_EQ(kinds(built->fields()), "ABB");
    EXPECT_EQ(recgAt(built->fields(), 0)->outCode, 0xD1D1);
    EXPECT_EQ(recgAt(built->fields(), 0)->code[0], 0xD1D1);
}

// ---- cities and addresses ----

// The whole address passes as the correction sequence runs them.
void runAddressPasses(FLD *list, ImageInfo *image) {
    // The province pass returns the next free address number and the city pass carries on from it
    // through the pointer. This is why the province pass must come first.
    int16_t next = static_cast<int16_t>(
        eng::correctProvinceCityFields_KSC(list, nullptr, nullptr, image));
    eng::correctCityFields_KSC(list, nullptr, nullptr, &next, image);
}

// A city name found in the tree is not enough. With 역삼동 alone behind it nothing is written; a
// house number as the second group makes the address count, and then all of its characters are
// labelled in one go.
TEST_F(KscNames, CityNameTakenOnlyWithTwoGroups) {
    Trees trees({"강남구", "해운대구"}, {});
    const struct {
        const char *name;
        std::vector<std::string> text;
        int result;
        std::string kinds, out;
    } cases[] = {
        {"one unit, no house number", plain("강남구역삼동"), 0, "777777", "______"},
        {"a unit group and a house number",
         cat({"강:100", "낭:100 남:300", "구:100"}, plain("역삼동１２３")), 1, "RRRRRRSSS",
         "강남구역삼동１２３"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines({c.text}));
        RECG *at = recgAt(built->fields(), 0);
        // An address is labelled with the number handed in, and the number then moves on by one,
        // from 4 to 5. A refused one leaves it at 4, so no number is lost.
        int16_t number = 4;
        EXPECT_EQ(eng::matchCityName_KSC(built->fields(), &at, 0, &number, nullptr), c.result);
        EXPECT_EQ(number, c.result > 0 ? 5 : 4);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(outCodes(built->fields()), c.out);
        // 남 is the second candidate, at 300, of a character read first as 낭, so the mean over the
        // name is (100 + 300 + 100) / 3 = 166, with the fraction dropped.
        if (c.result > 0) {
            EXPECT_EQ(steps(built->fields()), "444444444");
            // The mean distance of the name's walk on each of its characters.
            for (int i = 0; i < 3; ++i) EXPECT_EQ(recgAt(built->fields(), i)->score, 166);
            EXPECT_EQ(at, nullptr);  // the address ended the text
        }
    }
}

// Q marks the province, R the city and its units, S the house number, T the building and M an
// office label. Without a house number even a province and city that were both found stay
// unlabelled.
TEST_F(KscNames, AddressesByProvinceAndCity) {
    Trees trees({"강남구", "해운대구"}, {});
    // The dash boxes start at 240 because ten characters, 24 apart, come before them, and they are
    // 6 high in the middle of a 30-high line. Such a level stroke is written as － even in the ━
    // row, where the minus is not among the candidates. An office word is accepted up to the sixth
    // character of the line before, and the whole of that line then becomes M.
    const struct {
        const char *name;
        std::vector<std::vector<std::string>> text;
        std::string kinds, out;
    } cases[] = {
        {"province, city, 동 and a house number", {plain("서울특별시강남구역삼동１２３")},
         "QQQQQRRRRRRSSS", "서울특별시강남구역삼동１２３"},
        {"no house number", {plain("서울특별시강남구역삼동")}, "77777777777", "___________"},
        {"digits with 번지 as the second group", {plain("강남구역삼동１２３번지")},
         "RRRRRRSSSSS", "강남구역삼동１２３번지"},
        {"로 and numerals, 一 written as －", {plain("강남구테헤란로一二三")}, "RRRRRRRSSS",
         "강남구테헤란로－二三"},
        {"the house number with its dash and the rest of the line",
         {plain("해운대구우동１４０８－５가나")}, "RRRRRRSSSSSSSS", "해운대구우동１４０８－５가나"},
        // The dash as the candidate fold leaves it: a level stroke first, the minus beyond the
        // candidate search.
        {"the house number's dash read first as ㅡ",
         {cat(plain("해운대구우동１４０８"), cat({"@240 12 259 17 ㅡ:310 －:911"}, plain("５가나")))},
         "RRRRRRSSSSSSSS", "해운대구우동１４０８－５가나"},
        {"the house number's dash read first as ━",
         {cat(plain("해운대구우동１４０８"), cat({"@240 12 259 17 ━:250 ㅡ:310"}, plain("５가나")))},
         "RRRRRRSSSSSSSS", "해운대구우동１４０８－５가나"},
        {"the number behind 로 with its dash read first as ㅡ",
         {cat(plain("강남구테헤란로１２３"), cat({"@240 12 259 17 ㅡ:310 －:911"}, plain("４")))},
         "RRRRRRRSSSSS", "강남구테헤란로１２３－４"},
        {"a building behind the house number", {plain("해운대구우동１４０８센텀빌딩３층")},
         "RRRRRRSSSSTTTTTT", ""},
        {"the start of the address line", {plain("주소강남구역삼동１２３")}, "88RRRRRRSSS", ""},
        {"an office word on the line before", {plain("본사"), plain("강남구역삼동１２３")},
         "MMRRRRRRSSS", ""},
        {"the office word as the seventh character",
         {plain("가나다라마바본사"), plain("강남구역삼동１２３")}, "77777777RRRRRRSSS", ""},
        {"the office word as the sixth character",
         {plain("가나다라마본사"), plain("강남구역삼동１２３")}, "MMMMMMMRRRRRRSSS", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        runAddressPasses(built->fields(), nullptr);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        // An empty out means that the row checks kinds alone.
        if (!c.out.empty()) {
            EXPECT_EQ(outCodes(built->fields()), c.out);
        }
    }
}

// An address that opens its field takes the office label of the nearest text field before it.
TEST_F(KscNames, OfficeLabelInThePreviousTextField) {
    Trees trees({"강남구"}, {});
    // The text is written by hand because lines() makes a single field, and this case needs the
    // office word and the address in two. Coordinates are those of the card, so the second field's
    // characters carry its top of 200.
    std::string text = "card 2000 1000\nfield 0 0 1999 99\nline 0 0 1999 29\n";
    int x = 0;
    for (const std::string &c : plain("지점")) {
        text += "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " + c +
                " kind=7\n";
        x += 24;
    }
    text += "field 0 200 1999 399\nline 0 200 1999 229\n";
    x = 0;
    for (const std::string &c : plain("강남구역삼동１２３")) {
        text += "char " + std::to_string(x) + " 200 " + std::to_string(x + 19) + " 229 " + c +
                " kind=7\n";
        x += 24;
    }
    auto built = card(text);
    runAddressPasses(built->fields(), nullptr);
    EXPECT_EQ(kinds(built->fields()), "MMRRRRRRSSS");
    // The label takes the number of the address it belongs to, which ties the two together across
    // the fields.
    EXPECT_EQ(steps(built->fields()), "11111111111");
}

TEST_F(KscNames, AddressNumbersRunOn) {
    Trees trees({"강남구", "해운대구"}, {});
    auto built = card(lines({plain("서울특별시강남구역삼동１２３"), plain("해운대구우동１４０８")}));
    // The first address begins with a province and the second with a city, so they are found by
    // different passes. The 2 shows that the count is handed from one to the other and does not
    // start again.
    runAddressPasses(built->fields(), nullptr);
    EXPECT_EQ(kinds(built->fields()), "QQQQQRRRRRRSSS" "RRRRRRSSSS");
    EXPECT_EQ(steps(built->fields()), "11111111111111" "2222222222");
}

// parseAddressUnits_KSC from the first character of a line whose expected gap is 10.
int unitsAt(FLD *list) {
    eng::Cursor c;
    EXPECT_TRUE(eng::cursorAt(list, recgAt(list, 0), &c));
    // The gap is set by hand, so the limits in the test below do not depend on how the line's
    // spacing was measured. With 10 expected, a distance of 18 pixels is 1.8 gaps.
    c.line->lineWord[3] = 10;
    return eng::parseAddressUnits_KSC(list, &c.fld, &c.lineHead, &c.line, &c.recgHead, &c.recg, 1,
                                      nullptr);
}

TEST_F(KscNames, UnitsDirectlyBehindAUnit) {
    Trees trees({}, {});
    // 리 ends at 59, so 번 at 78 leaves 18 free pixels and is still joined, while 79 leaves 19 and
    // is not. In the last three rows 리 and 반 compete: 반 wins as a first candidate against a 리 that
    // is only second, or by a first distance of 100 against 200, but not with 300 against 200.
    const struct {
        const char *name;
        std::vector<std::string> text;
        int result;
    } cases[] = {
        {"a unit at the first character is a name character", plain("동작동１２"), 3},
        {"a two-character unit within 1.8 gaps",
         {"역:100", "삼:100", "@40 0 59 29 리:100", "@78 0 97 29 번:100", "@98 0 117 29 지:100"}, 3},
        {"a two-character unit at 1.9 gaps",
         {"역:100", "삼:100", "@40 0 59 29 리:100", "@79 0 98 29 번:100", "@99 0 118 29 지:100"}, 1},
        {"read as its first candidate behind one that is not",
         {"역:100", "삼:100", "라:100 리:150", "반:300", "１:100"}, 4},
        {"a lower first distance", {"역:100", "삼:100", "리:200", "반:100", "１:100"}, 4},
        {"neither", {"역:100", "삼:100", "리:200", "반:300", "１:100"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines({c.text}));
        EXPECT_EQ(unitsAt(built->fields()), c.result);
    }
}

TEST_F(KscNames, PostalCodeRuns) {
    // A run of seven digits is taken, while five and nine are refused and leave the card
    // unchanged. A new postal code in front of an existing one takes number 1 and pushes the later
    // one to 2. On the line above, one character that already has a kind (U) is enough to refuse
    // the line.
    const struct {
        const char *name;
        std::vector<std::vector<std::string>> text;
        int line;  // the line handed over
        bool above;
        int result;
        std::string kinds, steps;
    } cases[] = {
        {"seven digits", {plain("우０６２３４５６")}, 0, false, 1, "7OOOOOOO", "01111111"},
        {"five digits", {plain("우０６２３４")}, 0, false, 0, "777777", "000000"},
        {"nine digits", {plain("０６２３４５６７８")}, 0, false, 0, "777777777", "000000000"},
        {"a later postal code moves on",
         {plain("０６２３４５６"), {"１:100 kind=O step=1", "２:100 kind=O step=1"}}, 0, false, 1,
         "OOOOOOOOO", "111111122"},
        {"on the line above", {plain("０６２３４５６"), plain("가나다")}, 1, true, 1,
         "OOOOOOO777", "1111111000"},
        {"the line above too short", {plain("０６２３４"), plain("가나다")}, 1, true, 0,
         "77777777", "00000000"},
        {"the line above not all unassigned",
         {cat(plain("０６２３４５６"), {"가:100 kind=U"}), plain("가나다")}, 1, true, 0,
         "7777777U777", "00000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        // The lists are circular with a head node, so the first Np leads to the first field and
        // the one behind Lp to its first line. The loop then moves on to the row's line; for the
        // look above, that is the line below the postal code.
        LINE_FLD *line = built->fields()->Np->Lp->Np;
        for (int i = 0; i < c.line; ++i) line = line->Np;
        const int got =
            c.above ? eng::markPostalCodeOnPrevLine_KSC(built->fields(), line->Rrp, 1, nullptr)
                    : eng::markPostalCodeRun_KSC(built->fields(), line->Rrp, 1, nullptr);
        EXPECT_EQ(got, c.result);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(steps(built->fields()), c.steps);
    }
}

TEST_F(KscNames, PoorNeighbourOfADigitReadAgainAndFreedOnce) {
    auto built = card(lines({{"１:100", "Ｘ:1900", "가:100"}}));
    // The scripted recogniser reports success, so the pass has to go on with a changed list: Ｘ, a
    // poor reading at 1900 beside a digit, is gone afterwards and two of the three characters
    // remain.
    recogniser().rerecognitionStatus(1);
    ImageInfo image{};
    EXPECT_EQ(eng::markPostalCodeRun_KSC(built->fields(), built->fields()->Np->Lp->Np->Rrp, 1,
                                         &image),
              0);
    // This has to be an ASSERT, because the next lines index the first call and would read past an
    // empty list.
    ASSERT_EQ(recogniser().calls().size(), 1u);
    EXPECT_EQ(recogniser().calls()[0].service, "rerecognizeAroundRecg");
    EXPECT_EQ(recogniser().calls()[0].args, (std::vector<int32_t>{5, 1900}));
    EXPECT_EQ(chars(built->fields()), 2);
    EXPECT_EQ(correctiontest::text(built->fields()), "１가");
}

TEST_F(KscNames, TablesAreTheCodePageReadings) {
    // A row ends at a zero code or at the given width. The width is needed for words that fill all
    // the places, such as 제주특별자치도 with its seven characters.
    const auto row = [](const uint16_t *r, int width) {
        std::vector<uint16_t> codes;
        for (int i = 0; i < width && r[i] != 0; ++i) codes.push_back(r[i]);
        return codes;
    };
    const std::vector<std::string> provinces = {
        "ソウル特別市", "서울特別市", "서울특별시", "ソウル市", "서울시", "ソウル", "서울",
        "釜山廣域市", "부산광역시", "釜山市", "부산시", "釜山", "부산", "大邱廣域市",
        "대구광역시", "大邱市", "대구시", "大邱", "대구", "仁川廣域市", "인천광역시", "仁川市",
        "인천시", "仁川", "인천", "光州廣域市", "광주광역시", "光州市", "광주시", "光州", "광주",
        "大田廣域市", "대전광역시", "大田市", "대전시", "大田", "대전", "蔚山廣域市",
        "울산광역시", "蔚山市", "울산시", "蔚山", "울산", "京畿道", "경기도", "京畿", "경기",
        "江原道", "강원도", "江原", "강원", "忠淸北道", "충청북도", "忠北", "충북", "忠淸南道",
        "충청남도", "忠南", "충남", "全羅北道", "전라북도", "全北", "전북", "全羅南道",
        "전라남도", "全南", "전남", "慶尙北道", "경상북도", "慶北", "경북", "慶尙南道",
        "경상남도", "慶南", "경남", "濟州特別自治道", "제주특별자치도", "濟州道", "제주도",
        "濟州", "제주"};
    ASSERT_EQ(provinces.size(), 81u);
    // The comparison goes by index, so the order of the table is fixed as well. Longer spellings
    // stand before the shorter ones they begin with, as 서울특별시 and 서울시 before 서울.
    for (size_t i = 0; i < provinces.size(); ++i) {
        EXPECT_EQ(row(eng::ksProvinceWords[i], 7), ks(provinces[i])) << provinces[i];
    }
    const std::vector<std::string> units = {"읍", "邑", "면", "面", "동", "동네", "동내", "洞",
                                            "", "洞內", "", "로", "路", "길", "동길", "통",
                                            "統", "리", "里", "반", "班", "가", "街", "번지",
                                            "番地"};
    for (size_t i = 0; i < units.size(); ++i) {
        // The empty entries, 8 and 10, stand for rows that use the other code of 洞. Encoding the
        // character gives 0xD4D7, so those rows cannot be written as text and are compared by
        // number below.
        if (!units[i].empty()) {
            EXPECT_EQ(row(eng::ksAddressUnits[i], 3), ks(units[i])) << i;
        }
    }
    // 洞's two codes, as printed.
    EXPECT_EQ(row(eng::ksAddressUnits[8], 3), (std::vector<uint16_t>{0xF7D3}));
    EXPECT_EQ(row(eng::ksAddressUnits[10], 3), (std::vector<uint16_t>{0xF7D3, 0xD2AE}));
    EXPECT_EQ(ks("洞"), (std::vector<uint16_t>{0xD4D7}));
    const std::vector<std::string> buildings = {"Ｂｌｄｇ．", "Ｂ／Ｄ", "아파트", "건물명", "빌딩",
                                                "단지", "타운", "센터", "타워", "층", "호",
                                                "棟", "層", "號", "Ｆ"};
    for (size_t i = 0; i < buildings.size(); ++i) {
        EXPECT_EQ(row(eng::ksBuildingWords[i], 5), ks(buildings[i])) << buildings[i];
    }
    const std::vector<std::string> offices = {
        "本社事業所", "본사사업소", "本社營業所", "본사영업소", "本社事務所", "본사사무소",
        "本社", "본사", "支社", "지사", "支店", "지점", "營業所", "영업소", "事務所", "사무소",
        "事業所", "사업소"};
    for (size_t i = 0; i < offices.size(); ++i) {
        EXPECT_EQ(row(eng::ksOfficeWords[i], 5), ks(offices[i])) << offices[i];
    }
    // Each surname row joins the code page's reading of its hanja and the hanja's second
    // code (金: 0xD1D1 read, 0xD0DD the second).
    const std::vector<std::string> surnames = {"金", "李", "林", "柳", "梁", "沈", "劉", "盧",
                                               "車", "羅", "魯", "廉", "呂", "陸", "龍", "賈",
                                               "路", "異", "連", "浪", "雷", "奈", "樓", "魚金",
                                               "網切"};
    // A row holds two spellings of two codes each, at 0 and 1 and at 2 and 3. The check accepts
    // the code page's reading in either half, so a surname in this list may have two characters at
    // most; a third would read past the row.
    for (size_t i = 0; i < surnames.size(); ++i) {
        const std::vector<uint16_t> read = ks(surnames[i]);
        const uint16_t *r = eng::ksSurnameHanjaRows[i];
        for (size_t k = 0; k < read.size(); ++k) {
            EXPECT_TRUE(r[k] == read[k] || r[k + 2] == read[k]) << surnames[i];
        }
        // The halves must differ in at least one place, since a row with two equal spellings would
        // have nothing to convert.
        EXPECT_TRUE(r[0] != r[2] || r[1] != r[3]) << surnames[i];
    }
    EXPECT_EQ(eng::ksSurnameHanjaRows[0][0], 0xD0DD);
    EXPECT_EQ(eng::ksSurnameHanjaRows[0][2], 0xD1D1);
}

}  // namespace
