// The Korean keywords and numbers over described cards in KS X 1001 codes: the keyword test in
// its order, the number pass's kinds and ordinals, its inner rules and the line settling. The
// dash re-cut the pass calls is replaced at link time to count its calls.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "enomen_kinds.h"
#include "ksc_correction.h"
#include "number_items_ksc.h"
#include "line_groups_ksc.h"

static int recuts = 0;
extern "C" int __wrap__ZN3eng26resegmentPairWithMinus_KSCEPP4RECGP5CPict(RECG **, CPict *) {
    ++recuts;
    return 1;
}

namespace {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::plain;
using correctiontest::recgAt;
using correctiontest::text;

using KscNumberItems = correctiontest::CorrectionTest;

// One line of characters given by their candidates ("５:100 0xDBE3:150"), 20 x 30, gap 4.
std::string row(const std::vector<std::string> &chars) {
    std::string out = "card 2000 400\nfield 0 0 1999 399 dir=h\nline 0 0 1999 29\n";
    int x = 0;
    for (const std::string &c : chars) {
        out +=
            "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " + c + " kind=7\n";
        x += 24;
    }
    return out;
}

std::vector<std::string> with(std::vector<std::string> chars,
                              const std::vector<std::string> &more) {
    chars.insert(chars.end(), more.begin(), more.end());
    return chars;
}

// Lines of plain characters (20 x 30, gap 4), one field; "|" starts a line.
std::string lines(const std::string &utf8Text) {
    std::string out = "card 2000 400\nfield 0 0 1999 399 dir=h\n";
    size_t from = 0;
    for (int y = 0;; y += 40) {
        const size_t bar = utf8Text.find('|', from);
        const std::string piece = utf8Text.substr(from, bar - from);
        out += "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + 29) + "\n";
        int x = 0;
        for (const std::string &c : plain(piece)) {
            out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(x + 19) + " " + std::to_string(y + 29) + " " + c + " kind=7\n";
            x += 24;
        }
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return out;
}

std::string steps(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) out += static_cast<char>('0' + stepByte(r));
    return out;
}

TEST_F(KscNumberItems, KeywordTestInItsOrder) {
    const struct Case {
        const char *text;
        int index, covered;
        char keywordKind, itemKind;
    } cases[] = {
        {"ＴＥＬ０３１２３４５６７８", 13, 3, '1', 'U'},  // ＴＥＬ０ read as ＴＥＬ
        {"Ｆ：Ｘ０２５５５１２３４", 7, 3, '2', 'V'},     // Ｆ：Ｘ read as ＦＡＸ
        {"ＦＡＸ０２５５５１２３４", 7, 3, '2', 'V'},     // ＦＡＸ０ read as ＦＡＸ
        {"ＴＥＬＥＦＡＸ０２５５５", 1, 7, '2', 'V'},     // the facsimile reading is better
        {"전화０２５５５１２３４", 19, 2, '1', 'U'},
        {"（직통）０２５５５１２３４", 10, 4, 'U', 'U'},
        {"텔렉스１２３４５６", 4, 3, '3', 'V'},
        {"휴대폰０１０１２３４", 13, 3, '4', 'W'},
        {"ｃｅｌｌｕｌａｒ０１０", 0, 8, '4', 'W'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(lines(c.text));
        FLD *list = built->fields();
        RECG *first = recgAt(list, 0);
        int index = -1, covered = 0;
        int16_t dist = 0;
        uint8_t keywordKind = 0, itemKind = 0;
        ASSERT_GT(eng::matchItemKeywords_KSC(list, first->Bp, first, &index, &dist, &covered,
                                             &keywordKind, &itemKind),
                  0);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(covered, c.covered);
        EXPECT_EQ(keywordKind, c.keywordKind);
        EXPECT_EQ(itemKind, c.itemKind);
    }
}

TEST_F(KscNumberItems, KeywordRunningPastItsLineIsRefused) {
    auto built = card(lines("가ＴＥ|Ｌ０２５５５１２３４"));
    FLD *list = built->fields();
    RECG *t = recgAt(list, 1);
    int index = -1, covered = 0;
    int16_t dist = 0;
    uint8_t keywordKind = 0, itemKind = 0;
    EXPECT_EQ(eng::matchItemKeywords_KSC(list, t->Bp->Bp, t, &index, &dist, &covered, &keywordKind,
                                         &itemKind),
              0);
    EXPECT_EQ(eng::matchItemKeywords_KSC(nullptr, t->Bp->Bp, t, &index, &dist, &covered,
                                         &keywordKind, &itemKind),
              0);
}

// Kinds and ordinals after the pass; lines separated by "|".
TEST_F(KscNumberItems, KindsAndOrdinals) {
    const struct Case {
        const char *name, *text, *kinds, *steps, *after;
    } cases[] = {
        {"ＴＥＬ０ keeps its zero in the number", "ＴＥＬ０２－５５５－１２３４", "111UUUUUUUUUUU",
         "11111111111111", "ＴＥＬ０２－５５５－１２３４"},
        {"a run of ten digits is no item", "０１２３４５６７８９", "7777777777", "0000000000",
         "０１２３４５６７８９"},
        {"a run of eleven digits is a telephone number", "０１２３４５６７８９０", "UUUUUUUUUUU",
         "11111111111", "０１２３４５６７８９０"},
        {"telephone numbers are counted, facsimile numbers apart",
         "ＴＥＬ０２－５５５－１２３４|ＦＡＸ０２－５５５－１２３５|ＴＥＬ０２－５５５－１２３６",
         "111UUUUUUUUUUU222VVVVVVVVVVV111UUUUUUUUUUU", "111111111111111111111111111122222222222222",
         "ＴＥＬ０２－５５５－１２３４|ＦＡＸ０２－５５５－１２３５|ＴＥＬ０２－５５５－１２３６"},
        {"cellular then phone is a mobile item",
         "ｃｅｌｌｕｌａｒｐｈｏｎｅ０１０－１２３４５６７８", "4444444444444WWWWWWWWWWWW",
         "1111111111111111111111111", "ｃｅｌｌｕｌａｒｐｈｏｎｅ０１０－１２３４５６７８"},
        {"a facsimile keyword behind a telephone keyword is a telephone item",
         "전화팩스０２－５５５－１２３４", "1111UUUUUUUUUUU", "111111111111111",
         "전화팩스０２－５５５－１２３４"},
        {"a telex number is counted with the facsimile numbers", "텔렉스１２３４５６７８",
         "333VVVVVVVV", "11111111111", "텔렉스１２３４５６７８"},
        {"a qualifier in brackets behind the number takes the item kind",
         "ＴＥＬ０２－５５５－１２３４（직통）", "111UUUUUUUUUUUUUUU", "111111111111111111",
         "ＴＥＬ０２－５５５－１２３４（직통）"},
        {"a keyword before too short a number is no item", "ＴＥＬ１２３４５", "77777777",
         "00000000", "ＴＥＬ１２３４５"},
        {"a few characters left on the line take the kind before them",
         "ＴＥＬ０２－５５５－１２３４가나", "111UUUUUUUUUUUUU", "1111111111111111",
         "ＴＥＬ０２－５５５－１２３４가나"},
        {"many characters left on the line keep theirs", "ＴＥＬ０２－５５５－１２３４가나다라마",
         "111UUUUUUUUUUU77777", "1111111111111100000", "ＴＥＬ０２－５５５－１２３４가나다라마"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        ASSERT_EQ(eng::classifyNumberItems_KSC(built->fields(), nullptr), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(steps(built->fields()), c.steps);
        EXPECT_EQ(text(built->fields()), c.after);
    }
}

TEST_F(KscNumberItems, MarksInsideANumber) {
    const auto tel = plain("ＴＥＬ０２");
    // Two touching dashes are one: the first takes the second's right edge.
    std::string description = row(tel);
    description += "char 120 12 127 16 －:100 kind=7\nchar 128 12 135 16 －:100 kind=7\n";
    int x = 140;
    for (const std::string &c : plain("５５５－１２３４")) {
        description +=
            "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " + c + " kind=7\n";
        x += 24;
    }
    auto dashes = card(description);
    ASSERT_EQ(eng::classifyNumberItems_KSC(dashes->fields(), nullptr), 1);
    EXPECT_EQ(text(dashes->fields()), "ＴＥＬ０２－５５５－１２３４");
    EXPECT_EQ(kinds(dashes->fields()), "111UUUUUUUUUUU");
    EXPECT_EQ(recgAt(dashes->fields(), 5)->box[0], 120);
    EXPECT_EQ(recgAt(dashes->fields(), 5)->box[2], 135);

    // The extension mark among the candidates is written; a character behind a slash (read
    // badly, so the run passes it) is a separator.
    auto marks = card(row(with(tel, {"５:100", "５:100", "５:100", "－:100", "１:100", "２:100",
                                     "５:100 0xDBE3:150", "／:1200", "５:100", "６:100"})));
    ASSERT_EQ(eng::classifyNumberItems_KSC(marks->fields(), nullptr), 1);
    EXPECT_EQ(kinds(marks->fields()), "111UUUUUUUUUU8U");
    EXPECT_EQ(recgAt(marks->fields(), 11)->outCode, 0xDBE3);

    // A qualifier in brackets behind the number is written in its table spelling.
    auto qualified = card(lines("ＴＥＬ０２－５５５－１２３４（직통）"));
    ASSERT_EQ(eng::classifyNumberItems_KSC(qualified->fields(), nullptr), 1);
    EXPECT_EQ(correctiontest::utf8(recgAt(qualified->fields(), 15)->outCode), "직");
    EXPECT_EQ(correctiontest::utf8(recgAt(qualified->fields(), 16)->outCode), "통");

    // A separator met by the walk takes its predecessor's kind.
    auto marked = card(row({"전:100", "：:100"}));
    for (int i = 0; i < 2; ++i) setKindByte(recgAt(marked->fields(), i), i == 0 ? '1' : '8');
    ASSERT_EQ(eng::classifyNumberItems_KSC(marked->fields(), nullptr), 1);
    EXPECT_EQ(kinds(marked->fields()), "11");
}

// The dashes of a telephone number as the candidate fold leaves them: a flat stroke read first
// as any level stroke, the minus (if listed) past twice the first distance. The number is one
// item and every dash is written as the minus.
TEST_F(KscNumberItems, DashesReadAsAnyLevelStroke) {
    for (const char *stroke : {"―", "ㅡ", "─", "━", "一"}) {
        SCOPED_TRACE(stroke);
        const std::string dash = std::string(stroke) + ":310";
        std::string description = row(plain("ＴＥＬ０２"));
        int x = 120;
        for (const std::string &c : plain("#５５５#１２３４")) {
            const bool flat = c == "#:100";
            description += "char " + std::to_string(x) + (flat ? " 12 " : " 0 ") +
                           std::to_string(x + 19) + (flat ? " 17 " : " 29 ") +
                           (flat ? dash + " －:911" : c) + " kind=7\n";
            x += 24;
        }
        auto built = card(description);
        ASSERT_EQ(eng::classifyNumberItems_KSC(built->fields(), nullptr), 1);
        EXPECT_EQ(kinds(built->fields()), "111UUUUUUUUUUU");
        EXPECT_EQ(correctiontest::outCodes(built->fields()), "ＴＥＬ０２－５５５－１２３４");
    }
}

TEST_F(KscNumberItems, BracketBeforeADigitIsRecutAndUnsureDigitsReadAgain) {
    recuts = 0;
    auto built = card(lines("ＴＥＬ（０２）５５５－１２３４"));
    ASSERT_EQ(eng::classifyNumberItems_KSC(built->fields(), nullptr), 1);
    EXPECT_EQ(recuts, 1);

    // Behind the keyword a digit read at 1900 is read again with the digit set.
    std::string description = lines("ＴＥＬ");
    int x = 72;
    for (const char *c : {"０:1900", "２:100", "５:100", "５:100", "５:100", "－:100", "１:100",
                          "２:100", "３:100", "４:100", "５:100"}) {
        description +=
            "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " + c + " kind=7\n";
        x += 24;
    }
    auto unsure = card(description);
    recogniser().rerecognitionStatus(0);
    ASSERT_EQ(eng::classifyNumberItems_KSC(unsure->fields(), nullptr), 1);
    bool reread = false;
    for (const auto &call : recogniser().calls()) {
        if (call.service == "rerecognizeAroundRecg" && call.box[0] == 72) {
            reread = true;
            EXPECT_EQ(call.args, (std::vector<int32_t>{35, 1900}));
        }
    }
    EXPECT_TRUE(reread);
    EXPECT_EQ(kinds(unsure->fields()), "111UUUUUUUUUUU");

    // So is the first unsure digit of a number without a keyword.
    auto bare = card(row({"０:100", "２:1900", "５:100", "５:100", "５:100", "－:100", "１:100",
                          "２:100", "３:100", "４:100", "５:100"}));
    const size_t before = recogniser().calls().size();
    ASSERT_EQ(eng::classifyNumberItems_KSC(bare->fields(), nullptr), 1);
    ASSERT_GT(recogniser().calls().size(), before);
    EXPECT_EQ(recogniser().calls()[before].service, "rerecognizeAroundRecg");
    EXPECT_EQ(recogniser().calls()[before].box[0], 24);
    EXPECT_EQ(kinds(bare->fields()), "UUUUUUUUUUU");
}

// A label letter with or without its mark before a number gives the number's kind: the letter
// (its capital among the first three candidates, also after a Greek look-alike), a small mark
// read as anything, then a gap wider than a quarter of the letter's height and than twice the
// number's inner gaps. A letter at the number's pitch, or right behind another character, is
// no label.
TEST_F(KscNumberItems, LabelLetterBeforeANumber) {
    // The letter 20 x 30 at x, a mark 6 x 6 on the baseline behind it when given, the number's
    // characters 20 x 30 at a pitch of 24 from x + gapToNumber.
    const auto line = [](int y, const std::string &letter, const std::string &mark,
                         int gapToNumber, const std::string &number, int x = 0) {
        std::string out = "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + 29) + "\n";
        out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(x + 19) + " " + std::to_string(y + 29) + " " + letter + " kind=7\n";
        int right = x + 19;
        if (!mark.empty()) {
            out += "char " + std::to_string(x + 24) + " " + std::to_string(y + 24) + " " +
                   std::to_string(x + 29) + " " + std::to_string(y + 29) + " " + mark +
                   " kind=7\n";
            right = x + 29;
        }
        int at = right + gapToNumber;
        for (const std::string &c : plain(number)) {
            out += "char " + std::to_string(at) + " " + std::to_string(y) + " " +
                   std::to_string(at + 19) + " " + std::to_string(y + 29) + " " + c + " kind=7\n";
            at += 24;
        }
        return out;
    };
    const std::string head = "card 2000 400\nfield 0 0 1999 399 dir=h\n";
    const std::string number = "０２－５５５－１２３４";
    const struct Case {
        const char *name;
        std::string description, kinds;
    } cases[] = {
        {"Ｔ． a telephone number", head + line(0, "Ｔ:100", "．:100", 20, number),
         "11UUUUUUUUUUU"},
        {"Ｆ： a fax number", head + line(0, "Ｆ:100", "：:100", 20, number), "22VVVVVVVVVVV"},
        {"Ｍ without a mark a mobile number", head + line(0, "Ｍ:100", "", 20, number),
         "4WWWWWWWWWWW"},
        {"Greek Τ before Ｔ, the stop read as ●", head + line(0, "Τ:100 Ｔ:200", "●:100", 20, number),
         "11UUUUUUUUUUU"},
        {"Greek Μ before Ｍ, the stop read as ＿", head + line(0, "Μ:100 Ｍ:200", "＿:100", 20, number),
         "44WWWWWWWWWWW"},
        {"each line its kind", head + line(0, "Ｔ:100", "．:100", 20, number) +
             line(40, "Ｆ:100", "．:100", 20, number) + line(80, "Ｍ:100", "．:100", 20, number),
         "11UUUUUUUUUUU22VVVVVVVVVVV44WWWWWWWWWWW"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        ASSERT_EQ(eng::classifyNumberItems_KSC(built->fields(), nullptr), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
    }
    // The letter is written as its capital.
    auto greek = card(head + line(0, "Τ:100 Ｔ:200", "．:100", 20, number));
    ASSERT_EQ(eng::classifyNumberItems_KSC(greek->fields(), nullptr), 1);
    EXPECT_EQ(correctiontest::utf8(recgAt(greek->fields(), 0)->outCode), "Ｔ");

    // No label: the kinds hold no keyword kind. A character 4 pixels before the letter
    // stands on the line of the last case.
    const std::string behind = head + line(0, "Ｔ:100", "．:100", 20, number, 24);
    const struct Refused {
        const char *name;
        std::string description;
    } refused[] = {
        {"a letter at the number's pitch", head + line(0, "Ｔ:100", "", 4, number)},
        {"a gap not twice the number's inner gaps", head + line(0, "Ｔ:100", "", 8, number)},
        {"a letter right behind a character",
         std::string(behind).insert(behind.find("char "), "char 0 0 19 29 가:100 kind=7\n")},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.name);
        auto built = card(r.description);
        ASSERT_EQ(eng::classifyNumberItems_KSC(built->fields(), nullptr), 1);
        const std::string k = kinds(built->fields());
        EXPECT_EQ(k.find_first_of("124"), std::string::npos) << k;
    }
}

TEST_F(KscNumberItems, EmptyListAndUVRuns) {
    EXPECT_EQ(eng::classifyNumberItems_KSC(nullptr, nullptr), 0);
    auto built = card(lines("ＴＥＬ０２－５５５－１２３４|ＦＡＸ０２－５５５－１２３５"));
    ASSERT_EQ(eng::classifyNumberItems_KSC(built->fields(), nullptr), 1);
    // The engine's counting: a run starts at a new ordinal of 'U'; the facsimile number of the
    // same ordinal starts none.
    EXPECT_EQ(eng::scanKindUVItems_KSC(built->fields()), 1);
    auto three = card(lines(
        "ＴＥＬ０２－５５５－１２３４|ＦＡＸ０２－５５５－１２３５|ＴＥＬ０２－５５５－１２３６"));
    ASSERT_EQ(eng::classifyNumberItems_KSC(three->fields(), nullptr), 1);
    EXPECT_EQ(eng::scanKindUVItems_KSC(three->fields()), 2);
}

}  // namespace
