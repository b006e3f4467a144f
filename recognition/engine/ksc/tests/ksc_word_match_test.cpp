// Word matching of the Korean build over described cards in KS X 1001 codes: the searches,
// the matcher, the table search, the writer and the number runs, with the base names the other
// passes call.
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "correction/correction.h"
#include "correction/correction_stage.h"
#include "correction_kit.h"
#include "enomen_kinds.h"
#include "ksc_correction.h"
#include "platform/text.h"

namespace {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::outCodes;
using correctiontest::recgAt;
using correctiontest::text;
using correctiontest::utf8;

using KscWordMatch = correctiontest::CorrectionTest;

// The box edges are inclusive, so a character 20 wide at x = 0 runs from 0 to 19. The closing
// newline lets the results be joined directly into a card description.
std::string charAt(int left, int top, int right, int bottom, const std::string &rest) {
    return "char " + std::to_string(left) + " " + std::to_string(top) + " " +
           std::to_string(right) + " " + std::to_string(bottom) + " " + rest + "\n";
}

// One horizontal line 30 high (E = 30); each character 20 x 30 from x = 0 with a gap of 4
// unless it gives its box ("@L T R B" before its candidates).
std::string line(const std::vector<std::string> &chars, int gap = 4) {
    // The header ends at y = 29 because the edges are inclusive, which gives the 30 pixel line
    // height that the gap and flatness cases are reckoned from.
    std::string out = "card 2000 400\nfield 0 0 1999 399\nline 0 0 1999 29\n";
    int x = 0;
    for (const std::string &c : chars) {
        // An entry with its own box is passed on as it stands, with kind=7 appended, so it must
        // not name a kind itself. The box is parsed again only to find where the next character
        // goes: "@48 0 55 29 Ｃ:300" with a gap of 4 puts the next one at 55 + 1 + 4 = 60.
        if (c.rfind('@', 0) == 0) {
            out += "char " + c.substr(1) + " kind=7\n";
            std::istringstream box(c.substr(1));
            int left = 0, top = 0, right = 0;
            box >> left >> top >> right;
            x = right + 1 + gap;
            continue;
        }
        // Kind 7 is added only when the entry names none, so "나:300 kind=A" keeps A and can stand
        // for a character that another kind has already claimed.
        out += charAt(x, 0, x + 19, 29, c.find("kind=") == std::string::npos ? c + " kind=7" : c);
        x += 20 + gap;
    }
    return out;
}

// One vertical line 30 wide; characters 30 x 20 from y = 0 with a gap of 4.
std::string column(const std::vector<std::string> &chars) {
    // The card is turned with dir=v, so the line is 30 wide and the characters follow each other
    // downwards. Unlike line, this helper knows neither "@" boxes nor entries with their own kind.
    std::string out = "card 400 2000\nfield 0 0 399 1999 dir=v\nline 0 0 29 1999\n";
    int y = 0;
    for (const std::string &c : chars) {
        out += charAt(0, y, 29, y + 19, c + " kind=7");
        y += 24;
    }
    return out;
}

// Turns text into codes by building a card from it and reading the first candidate of each
// character, so words and cards go through the same conversion. The closing 0 is part of the
// vector: word("나") has size 2, and callers that pass size() count that 0 as well.
std::vector<uint16_t> word(const std::string &utf8Text) {
    std::vector<uint16_t> codes;
    auto built = card(line(correctiontest::plain(utf8Text)));
    for (int i = 0; RECG *r = recgAt(built->fields(), i); ++i) codes.push_back(r->code[0]);
    codes.push_back(0);
    return codes;
}

// getCodeDistanceWithLookalikes_KSC at the first character; the base names give the same.
TEST_F(KscWordMatch, CodeDistanceThroughLookAlikesAndSplits) {
    // The result is the number of characters used, and dist is their mean: 言 at 300 and 舌 at 500
    // give 2 and 400, three strokes at 300, 400 and 500 give 3 and 400. A later candidate must lie
    // within 1200 and within twice the first distance: after 700, 1200 passes and 1300 fails
    // although twice 700 is 1400; after 500, 1200 fails because the limit is 1000.
    const struct Case {
        const char *name;
        std::vector<std::string> chars;
        const char *wanted;
        int result;
        int16_t dist;
    } cases[] = {
        {"l read for 1 through its row", {"ｌ:500 １:1300"}, "１", 1, 500},
        {"low mark compared with the full stop", {"、:300 pass=5"}, "。", 1, 300},
        {"the ideographic comma without the low mark", {"、:300"}, "。", 0, 777},
        {"split character", {"言:300", "舌:500"}, "話", 2, 400},
        {"three-part character", {"ｌ:300", "ｌ:400", "ｌ:500"}, "川", 3, 400},
        {"second at 1200 after a first at 700", {"가:700 나:1200"}, "나", 1, 1200},
        {"second at 1300 beyond the cap", {"가:700 나:1300"}, "나", 0, 0},
        {"second at 1200 beyond twice a first at 500", {"가:500 나:1200"}, "나", 0, 0},
        {"a stored distance of 0", {"가:0"}, "가", 1, 100},
        {"a colon on a wide box read as katakana ni", {"ニ:400"}, "：", 1, 400},
        {"a split character at the end of the text", {"言:300"}, "話", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(line(c.chars));
        const uint16_t wanted = word(c.wanted)[0];
        RECG *first = recgAt(built->fields(), 0);
        // The start value 777 shows whether the distance was written at all. Most failed searches
        // set it to 0, but the ideographic comma without pass=5 leaves 777 in place, so callers
        // must go by the result and not by the distance.
        int16_t dist = 777;
        EXPECT_EQ(eng::getCodeDistanceWithLookalikes_KSC(first, wanted, &dist), c.result);
        EXPECT_EQ(dist, c.dist);
        int16_t baseDist = 777;
        EXPECT_EQ(findCandCode(first, wanted, &baseDist), c.result);
        EXPECT_EQ(baseDist, c.dist);
    }
    auto built = card(line({"가:700 나:1200"}));
    // This form returns the distance itself instead of a character count, here that of the second
    // candidate, which is just inside the cap of 1200.
    EXPECT_EQ(eng::getCandidateDistance_KSC(recgAt(built->fields(), 0), word("나")[0]), 1200);
    EXPECT_EQ(getCandCodeDistance(recgAt(built->fields(), 0), word("나")[0]), 1200);
}

TEST_F(KscWordMatch, SeparatorPlaces) {
    // Places count from 1, which leaves 0 free to mean that the code is no separator. The full
    // stop stands in the table twice, at places 2 and 5, and the search gives the first.
    EXPECT_EQ(eng::indexOfSeparatorCode_KSC(0xA1A3), 2);   // 。
    EXPECT_EQ(eng::indexOfSeparatorCode_KSC(0xECE9), 11);  // 一
    EXPECT_EQ(eng::indexOfSeparatorCode_KSC(0xA3C0), 0);   // ＠
    EXPECT_EQ(indexOfSeparatorCode(0xA1A3), 2);
}

// Runs the matcher from the first character of the card. The matcher takes the field, line and
// character by address, so findRecgOwner has to fill the owners first, and afterwards the
// character pointer tells where the match ended. The optional outputs are copied only when the
// caller asks for them.
int matchAt(FLD *list, const std::vector<uint16_t> &w, int *covered = nullptr,
            double *score = nullptr, int *mean = nullptr, RECG **end = nullptr) {
    FLD *fld = nullptr;
    LINE_FLD *ln = nullptr;
    RECG *at = recgAt(list, 0);
    findRecgOwner(list, at, &fld, &ln);
    int n = 0, m = 0;
    double s = 0;
    const int r = eng::matchWordAt_KSC(list, &fld, &ln, &at, w.data(), static_cast<int>(w.size()),
                                       &n, &s, &m);
    if (end != nullptr) *end = at;
    if (covered != nullptr) *covered = n;
    if (score != nullptr) *score = s;
    if (mean != nullptr) *mean = m;
    return r;
}

// The validity rules of the matcher.
TEST_F(KscWordMatch, MatcherValidity) {
    // For one-code words the limits follow the first distance. After 700 the bound is 1.5 x 700 =
    // 1050, so 1000 passes and 1100 fails. After 600 that bound would be 900, yet 나 at 880 is
    // refused because it comes third, behind a second candidate at 850. The colon word with the
    // same distances is accepted, so symbols are exempt from this stricter rule.
    const struct Case {
        const char *name;
        std::vector<std::string> chars;
        const char *word;
        bool valid;
    } cases[] = {
        {"a short word missing its first code", {"가:300", "울:300", "시:300"}, "서울시", false},
        {"a short word read whole", {"서:300", "울:300", "시:300"}, "서울시", true},
        {"one code, first distance 900", {"가:900 나:1200"}, "나", true},
        {"one code, first 700, candidate within 1.5 times", {"가:700 나:1000"}, "나", true},
        {"one code, first 700, candidate beyond 1.5 times", {"가:700 나:1100"}, "나", false},
        {"one code, first 600, second close", {"가:600 나:750"}, "나", true},
        {"one code, first 600, second too far", {"가:600 다:850 나:880"}, "나", false},
        {"a one-code symbol word stands on a later candidate",
         {"가:600 다:850 ：:880"},
         "：",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(line(c.chars));
        EXPECT_EQ(matchAt(built->fields(), word(c.word)) > 0, c.valid);
    }
}

// The mean distance of a split character, the misread penalty, and a ３ read with a colon
// after the word made a colon.
TEST_F(KscWordMatch, MatcherDistancesAndTrailingColon) {
    {
        auto built = card(line({"言:300", "舌:500"}));
        int covered = 0;
        EXPECT_EQ(matchAt(built->fields(), word("話"), &covered), 1);
        // One word code can cover two characters, so covered counts characters on the card and not
        // codes of the word.
        EXPECT_EQ(covered, 2);
    }
    {
        // 전X화 for 전자화: the middle character misread (its distance plus 1,200).
        auto built = card(line({"전:200", "가:300", "화:400"}));
        int covered = 0, mean = 0;
        double score = 0;
        EXPECT_EQ(matchAt(built->fields(), word("전자화"), &covered, &score, &mean), 1);
        EXPECT_EQ(covered, 3);
        // The misread 가 counts as 300 + 1200 = 1500, and the sum 2100 is divided by 2 and not by
        // the three codes of the word, giving 1050. A misread character therefore raises the mean
        // twice over: through the penalty and through the smaller divisor.
        EXPECT_EQ(mean, (200 + 300 + 1200 + 400) / 2);
    }
    {
        auto built = card(line({"전:200", "화:200", "３:300 ：:400", "２:200"}));
        int covered = 0;
        RECG *end = nullptr;
        EXPECT_EQ(matchAt(built->fields(), word("전화"), &covered, nullptr, nullptr, &end), 1);
        EXPECT_EQ(covered, 3);
        // The colon counts as covered, so the end pointer stands on ２, the first character after
        // it.
        EXPECT_EQ(end, recgAt(built->fields(), 3));
        // Matching is not read-only: the third character now reads as a colon on the card itself.
        // Code that tries several words on one card has to reckon with this change.
        EXPECT_EQ(text(built->fields()), "전화：２");
    }
}

int bestRow(FLD *list, const std::vector<std::vector<uint16_t>> &rows, int latinMode,
            int *index = nullptr) {
    // The search takes one flat table of rows of equal width, so shorter words are filled up with
    // zeros. The width includes the 0 that word appends, so even the longest row ends in a zero.
    std::vector<uint16_t> table;
    size_t width = 0;
    for (const auto &r : rows) width = std::max(width, r.size());
    // Each row is taken by value because resize would otherwise alter the caller's words.
    for (auto r : rows) {
        r.resize(width, 0);
        table.insert(table.end(), r.begin(), r.end());
    }
    int row = -1, covered = -1;
    int16_t dist = 0;
    const int result = eng::matchKeywordTable_KSC(
        list, recgAt(list, 0), table.data(), static_cast<int>(rows.size()), static_cast<int>(width),
        &row, &dist, &covered, latinMode);
    if (index != nullptr) *index = row;
    return result;
}

// Thresholds of the table search: a word three quarters read stands when Hangul (0.75) and
// not when Latin (0.82); a Latin word glued to a further letter scores 0 in Latin-gap mode.
TEST_F(KscWordMatch, TableSearchThresholdsAndLatinGaps) {
    {
        auto built = card(line({"가:300", "나:300", "다:300", "마:300"}));
        EXPECT_GT(bestRow(built->fields(), {word("가나다라")}, 0), 0);
    }
    {
        auto built = card(line({"Ａ:300", "Ｂ:300", "Ｃ:300", "마:300"}));
        EXPECT_EQ(bestRow(built->fields(), {word("ＡＢＣＤ")}, 0), 0);
    }
    {
        auto built = card(line({"Ｔ:300", "가:300"}));
        // One code of two is read, a share of 0.5, which is well below the Latin threshold.
        EXPECT_EQ(bestRow(built->fields(), {word("ＴＥ")}, 0), 0);
    }
    {
        // The best of two rows: the one read whole.
        auto built = card(line({"서:300", "울:300", "시:300"}));
        int row = -1;
        EXPECT_GT(bestRow(built->fields(), {word("부산시"), word("서울시")}, 0, &row), 0);
        // Rows are numbered from 0. 부산시 shares only its last code with the card, so the second row
        // wins although it comes later in the table.
        EXPECT_EQ(row, 1);
    }
    // ＴＥＬ then Ｘ: 4 pixels (glued: under half the line height, 15) or 20 (apart).
    for (const int gap : {4, 20}) {
        SCOPED_TRACE(gap);
        // Each box is given outright because line has one gap for the whole row and only the last
        // gap may vary here. Ｌ ends at 67, so Ｘ starts at 72 or at 88.
        auto built = card(
            line({"@0 0 19 29 Ｔ:300", "@24 0 43 29 Ｅ:300", "@48 0 67 29 Ｌ:300",
                  "@" + std::to_string(68 + gap) + " 0 " + std::to_string(87 + gap) + " 29 Ｘ:300"},
                 0));
        // In mode 0 the distance to the next letter plays no part, so the word is found with both
        // gaps.
        EXPECT_GT(bestRow(built->fields(), {word("ＴＥＬ")}, 0), 0);
        EXPECT_EQ(bestRow(built->fields(), {word("ＴＥＬ")}, 1) > 0, gap == 20);
    }
}

// In kinds and outCodes one sign stands for one character, with "_" for a character that has no
// output code. The text also has "|" between lines, so its positions can differ from those of the
// other two.
struct Written {
    int result;
    std::string text, kinds, outCodes;
};

// Writes from the first character of the card with kind 'X', so in the kinds string every X marks
// a character the writer claimed, while 7 is the kind the card gave it. The card is read again
// after the call, since the writer changes it in place.
Written write(FLD *list, const std::vector<uint16_t> &codes) {
    RECG *r = recgAt(list, 0);
    FLD *fld = nullptr;
    LINE_FLD *ln = nullptr;
    findRecgOwner(list, r, &fld, &ln);
    const int result = eng::writeKeywordCodes_KSC(list, &fld, &ln, &r, codes.data(),
                                                  static_cast<int>(codes.size()), 'X', 300, 1);
    return {result, text(list), kinds(list), outCodes(list)};
}

Written write(FLD *list, const std::string &w) {
    return write(list, word(w));
}

// The writer: its codes, the kinds, an inserted space, a merged split character.
TEST_F(KscWordMatch, WriterCodesAndKinds) {
    // Result 1 does not promise that the whole word was written: when 나 already has kind A,
    // writing stops after 가 and still returns 1. Result 2 comes when 다 finds 마 on the next line; 가
    // and 나 stay written and the second line is left alone. In the first case the output keeps the
    // ３４ read on the card, not the １２ of the word.
    const struct Case {
        const char *name;
        std::string description;
        const char *word;
        Written expected;
    } cases[] = {
        {"other case and digits keep their codes",
         line({"ｔ:300", "Ｅ:300", "Ｌ:300", "３:300", "４:300", "가:300"}),
         "ＴＥＬ１２",
         {1, "ｔＥＬ３４가", "XXXXX7", "ｔＥＬ３４_"}},
        {"separators and ） behind the word, 0xD2BB not",
         line({"가:300", "나:300", "：:300", "）:300", "0xD2BB:300", "다:300"}),
         "가나",
         {1, "가나：）寧다", "XXXX77", "가나：）__"}},
        {"a character of another kind ends the writing",
         line({"가:300", "나:300 kind=A", "다:300"}),
         "가나다",
         {1, "가나다", "XA7", "가__"}},
        {"a code that cannot be placed after a line change",
         "card 400 400\nfield 0 0 399 399\nline 0 0 399 29\n" +
             charAt(0, 0, 19, 29, "가:300 kind=7") + charAt(24, 0, 43, 29, "나:300 kind=7") +
             "line 0 40 399 69\n" + charAt(0, 40, 19, 69, "마:300 kind=7") +
             charAt(24, 40, 43, 69, "바:300 kind=7"),
         "가나다",
         {2, "가나|마바", "XX77", "가나__"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        const Written got = write(built->fields(), c.word);
        EXPECT_EQ(got.result, c.expected.result);
        EXPECT_EQ(got.text, c.expected.text);
        EXPECT_EQ(got.kinds, c.expected.kinds);
        EXPECT_EQ(got.outCodes, c.expected.outCodes);
    }
}

TEST_F(KscWordMatch, WriterInsertsSpacesAndMergesSplitCharacters) {
    {
        auto built =
            card(line({"@0 0 19 29 가:300", "@40 0 59 29 나:300", "@70 0 89 29 다:300"}, 0));
        EXPECT_EQ(write(built->fields(), "가　나").result, 1);
        EXPECT_EQ(text(built->fields()), "가　나다");
        const auto rows = correctiontest::chars(built->fields());
        ASSERT_EQ(rows.size(), 4u);
        // The new space fills exactly the free room between its neighbours: 가 ends at 19 and 나
        // starts at 40, so its box runs from 20 to 39 at the height of the line. 다 lies beyond the
        // word and stays as it was.
        EXPECT_EQ(rows[1].box, (std::array<int32_t, 4>{20, 0, 39, 29}));
    }
    {
        auto built =
            card(line({"@0 2 19 29 言:300", "@22 0 41 27 舌:500", "@50 0 69 29 다:300"}, 0));
        EXPECT_EQ(write(built->fields(), "話").result, 1);
        const auto rows = correctiontest::chars(built->fields());
        ASSERT_EQ(rows.size(), 2u);
        // The merged character takes the union of both boxes: top 0 comes from the right part,
        // bottom 29 from the left part. The second character leaves the line, so two remain of
        // three.
        EXPECT_EQ(rows[0].box, (std::array<int32_t, 4>{0, 0, 41, 29}));
        EXPECT_EQ(outCodes(built->fields()), "話_");
    }
}

// A space that cannot be inserted: the word goes on, the neighbours keep their boxes.
TEST_F(KscWordMatch, RefusedInsertionLeavesNeighbours) {
    auto built = card(line({"@0 0 19 29 가:300", "@40 0 59 29 나:300"}, 0));
    // The codes are made before the pool is exhausted because word builds a card of its own.
    const std::vector<uint16_t> codes = word("가　나");
    {
        // The block keeps the exhaustion to the write alone; it is over before the card is read
        // back.
        correctiontest::PoolExhaustion exhausted;
        write(built->fields(), codes);
    }
    EXPECT_EQ(text(built->fields()), "가나");
    const auto rows = correctiontest::chars(built->fields());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].box, (std::array<int32_t, 4>{0, 0, 19, 29}));
    EXPECT_EQ(rows[1].box, (std::array<int32_t, 4>{40, 0, 59, 29}));
    // 나 receives its output code although the space before it found no place, so a failed
    // insertion costs only the space and not the rest of the word.
    EXPECT_EQ(outCodes(built->fields()), "가나");
}

// measureNumberRun_KSC from the first character of the line: the count and, in mode 0, the
// replacement codes.
TEST_F(KscWordMatch, NumberRuns) {
    // An ideographic space at distance 1000. Inside an open bracket it does not end the run but is
    // counted and written as code 0xA1AB.
    const std::string space = "　:1000";
    // A run keeps the numeral system it starts with: 一二三１２ stops after 3 and １２三 after 2. The gap
    // case has a free space from 44 to 299, 256 pixels against a limit of 5 x 30 = 150. The flat
    // box "24 12 43 17" is 20 wide and 6 high. On it a stroke is a hyphen between digits, but １
    // stays a one when a dash follows, otherwise two hyphens would stand side by side. On an
    // ordinary 20 x 30 box ㅡ ends the run.
    const struct Case {
        const char *name;
        std::string description;
        int mode;
        int count;
        std::string written;
    } cases[] = {
        {"a telephone number, written", line(correctiontest::plain("０３－１２３４－５６７８")), 0,
         12, "０３－１２３４－５６７８"},
        {"a telephone number, measured", line(correctiontest::plain("０３－１２３４－５６７８")), 1,
         12, "____________"},
        {"hanja numerals, then digits", line(correctiontest::plain("一二三１２")), 0, 3,
         "一二三__"},
        {"digits, then a hanja numeral", line(correctiontest::plain("１２三")), 0, 2, "１２_"},
        {"十 between digits", line(correctiontest::plain("１十２")), 0, 3, "１＋２"},
        {"十 before a digit", line(correctiontest::plain("十２")), 0, 2, "＋２"},
        {"angle brackets in horizontal writing", line(correctiontest::plain("＜０３＞")), 0, 4,
         "（０３）"},
        {"Ａ and Ｖ in vertical writing", column(correctiontest::plain("Ａ０３Ｖ")), 0, 4,
         "（０３）"},
        {"a narrow Ｃ before digits",
         line({"０:100", "３:100", "@48 0 55 29 Ｃ:300", "１:100", "２:100"}), 0, 5, "０３（１２"},
        {"the jamo read for a bracket", line({"０:100", "３:100", "0xA4AF:300", "１:100"}), 0, 4,
         "０３（１"},
        {"a space in an open bracket",
         line({"０:100", "３:100", "@48 0 55 29 Ｃ:300", "１:100", space, "４:100"}), 0, 6,
         "０３（１" + utf8(0xA1AB) + "４"},
        {"a colon at the start", line(correctiontest::plain("：１２")), 0, 0, "___"},
        {"a gap of more than 5 E", line({"１:100", "２:100", "@300 0 319 29 ３:100"}), 0, 2,
         "１２_"},
        {"a flat one before a dash stays a one",
         line({"２:100", "@24 12 43 17 １:300 －:350", "－:100", "３:100"}), 0, 4, "２１－３"},
        {"a flat one between digits is a hyphen",
         line({"２:100", "@24 12 43 17 １:300 －:350", "３:100"}), 0, 3, "２－３"},
        // The dash as the candidate fold leaves it: one level stroke first, the minus past
        // twice its distance (beyond the candidate search).
        {"a dash read first as ㅡ between digits is a hyphen",
         line({"２:100", "@24 12 43 17 ㅡ:310 ―:368 －:911", "３:100"}), 0, 3, "２－３"},
        {"a dash read first as ― between digits is a hyphen",
         line({"２:100", "@24 12 43 17 ―:300 ㅡ:320 －:911", "３:100"}), 0, 3, "２－３"},
        {"a dash read first as ━ between digits is a hyphen",
         line({"２:100", "@24 12 43 17 ━:250 ㅡ:310 －:911", "３:100"}), 0, 3, "２－３"},
        {"a dash read first as ㅡ ends the run before a letter",
         line({"２:100", "@24 12 43 17 ㅡ:310 －:911", "가:100"}), 0, 1, "２__"},
        {"a square box read first as ㅡ is no hyphen",
         line({"２:100", "ㅡ:310 －:911", "３:100"}), 0, 1, "２__"},
        {"a flat one before a dash read as ㅡ stays a one",
         line({"２:100", "@24 12 43 17 １:300 －:350", "@48 12 67 17 ㅡ:310 －:911", "３:100"}), 0,
         4, "２１－３"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        RECG *first = recgAt(built->fields(), 0);
        FLD *fld = nullptr;
        LINE_FLD *ln = nullptr;
        // This has to be an assertion that ends the test, because ln is dereferenced right after
        // it.
        ASSERT_EQ(findRecgOwner(built->fields(), first, &fld, &ln), 1);
        EXPECT_EQ(eng::measureNumberRun_KSC(built->fields(), ln->Rrp, first, c.mode), c.count);
        // Mode 1 gives the same count as mode 0 but leaves every output code empty, so a caller
        // can measure a run first and write it later.
        EXPECT_EQ(outCodes(built->fields()), c.written);
    }
    auto built = card(line(correctiontest::plain("１２")));
    // Without a line chain the count is 0, even though the character passed is a digit.
    EXPECT_EQ(eng::measureNumberRun_KSC(built->fields(), nullptr, recgAt(built->fields(), 0), 0),
              0);
}

// The build's numeral table and hyphen look-alikes reach the engine's operations.
TEST_F(KscWordMatch, NumeralTableAndHyphenLookAlikes) {
    auto built = card(line({"１:100", "２:100", "３:100", "@72 12 91 17 ·:200"}));
    FLD *fld = nullptr;
    LINE_FLD *ln = nullptr;
    ASSERT_EQ(findRecgOwner(built->fields(), recgAt(built->fields(), 0), &fld, &ln), 1);
    int kanji = -1;
    // The later character is passed before the earlier one. The result 3 leaves out the fourth
    // character, where the run stops, and kanji becomes 0 for a run of plain digits.
    EXPECT_EQ(convertRecgRunToDigits(built->fields(), recgAt(built->fields(), 3),
                                     recgAt(built->fields(), 0), &kanji),
              3);
    EXPECT_EQ(kanji, 0);
    EXPECT_EQ(CheckMiddleCode(built->fields(), recgAt(built->fields(), 3)), 1);
    // The string joins the work of both calls: the three digits come from the conversion, the
    // hyphen from CheckMiddleCode, which replaced the middle dot on its flat box.
    EXPECT_EQ(outCodes(built->fields()), "１２３－");

    // Every level stroke read first on a flat box is a hyphen, though the minus lies beyond
    // the candidate search; a letter read on one is not.
    for (const char *first : {"―", "ㅡ", "─", "━", "一"}) {
        SCOPED_TRACE(first);
        // The minus at 911 is more than twice the first distance, 2 x 310 = 620, so the candidate
        // search would not find it. The hyphen has to follow from the first reading and the flat
        // shape.
        auto stroke = card(line({"１:100", std::string("@24 12 43 17 ") + first + ":310 －:911"}));
        EXPECT_EQ(CheckMiddleCode(stroke->fields(), recgAt(stroke->fields(), 1)), 1);
        EXPECT_EQ(outCodes(stroke->fields()), "_－");
    }
    auto letter = card(line({"１:100", "@24 12 43 17 ㄱ:310 －:911"}));
    // Box and distances equal those of the strokes above and only the first reading differs, so it
    // is the letter that prevents the hyphen.
    EXPECT_EQ(CheckMiddleCode(letter->fields(), recgAt(letter->fields(), 1)), 0);
}

// The tables are the code page's readings of their characters (code page 949, as
// vq3-codetable --code-page 949 writes them): each row read left to right, zeros left out.
TEST_F(KscWordMatch, TablesAreTheCodePageReadings) {
    const auto codesOf = [](const std::string &utf8Text) {
        std::vector<uint16_t> codes;
        for (size_t i = 0; i < utf8Text.size();) {
            const unsigned char lead = static_cast<unsigned char>(utf8Text[i]);
            // The step knows only characters of two bytes, such as the middle dot, and of three
            // bytes, such as Hangul, hanja and full-width letters. ASCII or four-byte characters
            // in the expected rows would be cut in the wrong place.
            const size_t len = lead < 0xE0 ? 2 : 3;
            const auto bytes =
                platform::text::encode(utf8Text.substr(i, len), platform::text::CodePage::Uhc);
            // An expectation is used because a fatal assertion cannot stand in a lambda that
            // returns a value. A character that fails is skipped, so its row also comes out too
            // short in the comparison.
            EXPECT_TRUE(bytes && bytes->size() == 2) << utf8Text.substr(i, len);
            if (bytes && bytes->size() == 2)
                codes.push_back(static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1]));
            i += len;
        }
        return codes;
    };
    const auto rowOf = [](const uint16_t *row, size_t width) {
        std::vector<uint16_t> codes;
        // Reading stops at the first zero or at the full width. The width bound is needed because
        // a full row such as "１ｌＩｉｔ" has five codes and no closing zero.
        for (size_t i = 0; i < width && row[i] != 0; ++i) codes.push_back(row[i]);
        return codes;
    };
    // The first code of a row is the wanted one and the others are readings accepted for it, so a
    // row works in one direction only: ＆ is accepted for ８, but no row starts with ＆. The order
    // has to be that of the table, since rows are compared by index.
    const std::vector<std::string> lookAlikes = {
        "、。，．·", "。、，．·",  "，、。．·",  "．、。，·",  "·、。，．",  "－一·＿",
        "一－·＿",   "＿一－·",    "·－一＿",    "：；ニ二３", "；：ニ二",   "／ノ",
        "＋十ｆ",    "０ｏＯＱＵ", "１ｌＩｉｔ", "２Ｚｚ",     "５Ｓ",       "６ｂ",
        "７ア",      "８＆",       "９ｇ",       "Ａａへ",     "Ｂｂ",       "Ｃｃ",
        "Ｄｄ",      "Ｅｅ",       "ＦｆＲＥト", "Ｇｇ",       "Ｈｈ",       "Ｉｉｌ１",
        "Ｊｊ",      "Ｋｋ",       "Ｌｌし",     "Ｍｍ",       "Ｎｎ",       "Ｏｏ０",
        "Ｐｐ",      "Ｑｑ",       "Ｒｒ",       "Ｓｓ５",     "Ｔｔ丁",     "Ｕｕ",
        "Ｖｖ",      "Ｗｗ",       "Ｘｘメ",     "Ｙｙ",       "Ｚｚ",       "ａＡｑ＆",
        "ｂＢ６",    "ｃＣ",       "ｄＤ",       "ｅＥ",       "ｆＦ",       "ｇＧ９８",
        "ｈＨｎ",    "ｉＩｌ１",   "ｊＪ",       "ｋＫ",       "ｌＬＩｉ１", "ｍＭ",
        "ｎＮ",      "ｏＯ０",     "ｐＰ",       "ｑＱａ",     "ｒＲ",       "ｓＳ",
        "ｔＴｒ",    "ｕＵ",       "ｖＶ",       "ｗＷ",       "ｘＸメ",     "ｙＹ",
        "ｚＺ",      "九丸",       "二ニ",       "三ミ",       "千干",       "川州",
        "大犬太夫",  "中申",       "丁ＴＪ",     "調詞",       "都邨郁",     "土士",
        "東束",      "番蕃",       "部郁",       "｜１ｌＩｉ", "（［【｛",   "）］】｝",
        "＜〈（",    "〈＜（",     "＞〉）",     "〉＞）",
    };
    // The whole character comes first, then its left and right parts, as in 話 from 言 and 舌.
    const std::vector<std::string> splits = {
        "ｐｒ）", "ｒ１·", "丁ｊ·", "和禾口", "話言舌", "崎山奇", "町田丁", "札木し", "課言果",
    };
    const std::vector<std::string> threeParts = {
        "川ｌｌｌ",
        "日１－１",
    };
    // The sizes are asserted before the loop because it uses one index for both lists; a row added
    // to only one of them stops the test here.
    ASSERT_EQ(lookAlikes.size(), std::size(eng::ksLookAlikeRows));
    for (size_t i = 0; i < lookAlikes.size(); ++i) {
        EXPECT_EQ(rowOf(eng::ksLookAlikeRows[i], 5), codesOf(lookAlikes[i])) << "row " << i;
    }
    ASSERT_EQ(splits.size(), std::size(eng::ksSplitRows));
    for (size_t i = 0; i < splits.size(); ++i) {
        EXPECT_EQ(rowOf(eng::ksSplitRows[i], 3), codesOf(splits[i])) << "split " << i;
    }
    ASSERT_EQ(threeParts.size(), std::size(eng::ksThreePartRows));
    for (size_t i = 0; i < threeParts.size(); ++i) {
        EXPECT_EQ(rowOf(eng::ksThreePartRows[i], 4), codesOf(threeParts[i])) << "three " << i;
    }
    EXPECT_EQ(rowOf(eng::ksSeparators, 11), codesOf("、。，．。：；／·－一"));
    EXPECT_EQ(rowOf(eng::kNumeralTable, 20), codesOf("０１２３４５６７８９一二三四五六七八九十"));
    // The entry after the 20 numerals holds the number 20, their count, and is no character code.
    // That is why the row above is read with a width of 20: a wider read would take the count for
    // a code.
    EXPECT_EQ(eng::kNumeralTable[20], 20);
}

}  // namespace
