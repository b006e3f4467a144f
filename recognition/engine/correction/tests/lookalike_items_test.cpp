// Look-alike characters settled by their items and neighbours: postcode hyphens and tails,
// letter words of titles, katakana look-alikes of company names, 'ケ' of cities, '口' of
// buildings and voicing marks before a long-vowel mark.
#include <string>
#include <vector>

#include "bit_images.h"
#include "correction_kit.h"
#include "correction/items_stage.h"
#include "enomen_kinds.h"
#include "item_checks.h"
#include "synthetic_images.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::ItemList;
using correctiontest::itemRows;
using correctiontest::recgAt;
using correctiontest::RecogCall;
using correctiontest::segmentsConsistent;
using correctiontest::text;

using LookalikeItems = CorrectionTest;

using correctiontest::kHead;

const std::string kLine = "line 0 0 1999 60\n";

// One character: its box, its candidates ("ｘ:100" or "ｘ:100 ｙ:300"), kind and step.
std::string ch(int left, int top, int right, int bottom, const std::string &cands, char kind,
               int step = 1) {
    return "char " + std::to_string(left) + " " + std::to_string(top) + " " +
           std::to_string(right) + " " + std::to_string(bottom) + " " + cands + " kind=" + kind +
           " step=" + std::to_string(step) + "\n";
}

// Characters of one kind, 30 x 30, 32 apart from x, each read at 100.
std::string run(const std::string &utf8Text, int x, char kind, int step = 1) {
    std::string out;
    for (size_t i = 0; i < utf8Text.size(); i += 3, x += 32) {
        out += ch(x, 0, x + 29, 29, utf8Text.substr(i, 3) + ":100", kind, step);
    }
    return out;
}

// A vertical postcode: eight characters 30 high stacked 32 apart; the fourth's box and the
// candidates of each given.
std::string verticalPostcode(const std::vector<std::string> &cands, int fourthWidth) {
    std::string out = "card 2000 1200\nfield 0 0 1999 1199 dir=v\nline 0 0 40 400\n";
    int y = 0;
    for (size_t i = 0; i < cands.size(); ++i, y += 32) {
        const int width = i == 3 ? fourthWidth : 30;
        out += ch(0, y, width - 1, y + 29, cands[i], 'O');
    }
    return out;
}

TEST_F(LookalikeItems, VerticalPostcodeHyphenFromATallOne) {
    struct Case {
        const char *name;
        std::vector<std::string> cands;
        int fourthWidth;
        std::string text;
    };
    // Two digits read with a kanji numeral second give the evidence.
    const std::vector<std::string> eight = {"１:100 一:300", "０:100", "６:100 六:300", "１:100",
                                            "０:100",        "０:100", "３:100",        "２:100"};
    std::vector<std::string> oneNumeral = eight;
    oneNumeral[2] = "６:100";
    std::vector<std::string> withMinus = eight;
    withMinus[7] = "－:100";
    std::vector<std::string> seven(eight.begin(), eight.end() - 1);
    const std::vector<Case> cases = {
        {"tall narrow one", eight, 12, "１０６－００３２"},
        {"square one", eight, 30, "１０６１００３２"},
        {"one numeral only", oneNumeral, 12, "１０６１００３２"},
        {"a hyphen already", withMinus, 12, "１０６１００３－"},
        {"seven digits", seven, 12, "１０６１００３"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(verticalPostcode(c.cands, c.fourthWidth));
        ItemList items(built->fields());
        EXPECT_EQ(completePostalCodeItems(items.get(), nullptr), 0);
        EXPECT_EQ(text(built->fields()), c.text);
    }
    auto built = card(verticalPostcode(eight, 12));
    ItemList items(built->fields());
    completePostalCodeItems(items.get(), nullptr);
    const RECG *hyphen = recgAt(built->fields(), 3);
    EXPECT_EQ(hyphen->outCode, 0x817C);
    EXPECT_EQ(hyphen->score, 100);
    EXPECT_EQ(recogniser().calls().front(), (RecogCall{"selectCharKindSet", {}, {31}}));
}

TEST_F(LookalikeItems, ShortPostcodeTakesTheDigitsAfterIt) {
    struct Case {
        const char *name;
        std::string postcode;
        std::string tail;
        int gap;  // between the postcode's right edge and the tail's left edge
        std::string rows;
    };
    const std::vector<Case> cases = {
        {"three and four", "１０６", "００３２", 10, "O:1:１０６/００３２"},
        {"four and three", "１０６０", "０３２", 10, "O:1:１０６０/０３２"},
        {"three and four with a hyphen", "１０６", "－００３２", 10, "O:1:１０６/－００３２"},
        {"too far", "１０６", "００３２", 31, "O:1:１０６ 7:0:００３２"},
        {"three and three", "１０６", "００３", 10, "O:1:１０６ 7:0:００３"},
        {"four and four", "１０６０", "００３２", 10, "O:1:１０６０ 7:0:００３２"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int tailX = static_cast<int>(c.postcode.size() / 3) * 32 - 3 + c.gap;
        auto built = card(kHead + kLine + run(c.postcode, 0, 'O') + run(c.tail, tailX, '7', 0));
        ItemList items(built->fields());
        EXPECT_EQ(completePostalCodeItems(items.get(), nullptr), 0);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        EXPECT_EQ(itemRows(items.get()), c.rows);
    }
    // The taken characters are postcode characters of the postcode's step; the item covers both.
    auto built = card(kHead + kLine + run("１０６", 0, 'O', 3) + run("００３２", 103, '7', 0));
    ItemList items(built->fields());
    completePostalCodeItems(items.get(), nullptr);
    for (int i = 3; i < 7; ++i) {
        EXPECT_EQ(kindByte(recgAt(built->fields(), i)), 'O');
        EXPECT_EQ(stepByte(recgAt(built->fields(), i)), 3);
    }
    EXPECT_EQ(items.get()->next->right, 103 + 3 * 32 + 29);
    // On another line of the same field the digits are not taken.
    auto other = card(kHead + kLine + run("１０６", 0, 'O') + kLine + run("００３２", 103, '7', 0));
    ItemList otherItems(other->fields());
    completePostalCodeItems(otherItems.get(), nullptr);
    EXPECT_EQ(itemRows(otherItems.get()), "O:1:１０６ 7:0:００３２");
}

TEST_F(LookalikeItems, PostcodeTailLettersBecomeDigits) {
    // Four digits and three characters after them: 'Ｏ' has a later digit candidate; 'Ｓ' none, so
    // the alphanumeric classifier reads it; 'Ｚ' reads no digit there and stays.
    auto built = card(
        kHead + kLine + run("１０６０", 0, 'O') + ch(135, 0, 164, 29, "Ｏ:100 ０:200", '7', 0) +
        ch(167, 0, 196, 29, "Ｓ:100", '7', 0) + ch(199, 0, 228, 29, "Ｚ:100", '7', 0));
    recogniser().answer({167, 0, 196, 29}, {{{0x8272, 150}, {0x8254, 250}}});  // Ｓ ５
    recogniser().answer({199, 0, 228, 29}, {{{0x8279, 150}}});
    ItemList items(built->fields());
    completePostalCodeItems(items.get(), nullptr);
    EXPECT_EQ(text(built->fields()), "１０６００５Ｚ");
    const RECG *zero = recgAt(built->fields(), 4);
    EXPECT_EQ(zero->outCode, 0x824F);
    EXPECT_EQ(zero->score, 200);
    EXPECT_EQ(recogniser().calls().size(), 3u);  // the kind set and two readings, not 'Ｏ'
    const RECG *five = recgAt(built->fields(), 5);
    EXPECT_EQ(five->outCode, 0x8254);
    EXPECT_EQ(five->score, 250);
    EXPECT_EQ(correctiontest::codesOf(five), (std::vector<uint16_t>{0x8254, 0x8272}));
    EXPECT_EQ(kindByte(recgAt(built->fields(), 6)), 'O');
}

std::string deptText(const std::string &word, char kind = 'E') {
    auto built = card(kHead + kLine + run(word, 0, kind));
    ItemList items(built->fields());
    EXPECT_EQ(fixLetterWordsInDeptTitle(items.get()), 0);
    return text(built->fields());
}

TEST_F(LookalikeItems, LetterWordsOfTitlesAndDepartments) {
    struct Case {
        std::string word, text;
    };
    const std::vector<Case> cases = {
        {"開発ｌＰ部", "開発ＩＰ部"},                            // between kanji
        {"営業１Ｔ", "営業ＩＴ"},                                // at the end, after a kanji
        {"ＬＳｌ部", "ＬＳＩ部"},                                // at the start, before a kanji
        {"ＬＳ１課", "ＬＳＩ課"},     {"ＬＳｌＸ", "ＬＳｌＸ"},  // before a letter
        {"ＡＳｌ部", "ＡＳｌ部"},                                // "Ｓｌ" after a letter
        {"Ｃ＆ｌ室", "Ｃ＆Ｉ室"},     {"ｌＴ２課", "ＩＴ２課"},  // before a digit
        {"ｌＴｌＰ", "ｌＴｌＰ"},                                // each word has a letter beside it
        {"ｌＴ・ｌＰ", "ｌＴ・ｌＰ"},  // a middle dot is no word neighbour
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(deptText(c.word), c.text);
    }
    EXPECT_EQ(deptText("営業１Ｔ", 'D'), "営業ＩＴ");
    EXPECT_EQ(deptText("営業１Ｔ", 'C'), "営業１Ｔ");
}

std::string companyText(const std::string &description) {
    auto built = card(kHead + kLine + description);
    ItemList items(built->fields());
    EXPECT_EQ(fixKatakanaLookalikes(items.get(), nullptr, 'C'), 0);
    EXPECT_TRUE(segmentsConsistent(items.get()));
    return text(built->fields());
}

TEST_F(LookalikeItems, KanjiLookingLikeKatakana) {
    struct Case {
        std::string word, text;
    };
    const std::vector<Case> cases = {
        {"テ工ス", "テエス"},              // after a katakana before a katakana
        {"テ工株式会社", "テエ株式会社"},  // before 株
        {"テ工", "テエ"},                  // before nothing
        {"山工ス", "山工ス"},              // after a kanji
        {"山工ン", "山エン"},              // after a kanji, before 'ン'
        {"工ス", "エス"},                  // at the start
        {"社力ド", "社カド"},              // after 社
        {"ア一工ス", "ア一工ス"},          // a stepped-over '一' before blocks the katakana rules
        {"山一工ン", "山ーエン"},          // ... but not 'ン', and the '一' becomes 'ー'
        {"ス口一ト", "スロート"},          // a '一' after the changed kanji becomes 'ー'
        {"シ９ン", "シタン"},              // '９' among katakana
        {"山９ン", "山９ン"},
        {"ホｘン", "ホオン"},  // 'ｘ' between katakana
        {"ｘン", "ｘン"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(companyText(run(c.word, 0, 'C')), c.text);
    }
    // Other kinds and vertical items are left alone.
    auto other = card(kHead + kLine + run("テ工ス", 0, 'E'));
    ItemList items(other->fields());
    fixKatakanaLookalikes(items.get(), nullptr, 'C');
    EXPECT_EQ(text(other->fields()), "テ工ス");
    auto vertical = card("card 2000 1200\nfield 0 0 1999 1199 dir=v\nline 0 0 40 400\n" +
                         run("テ工ス", 0, 'C'));
    ItemList verticalItems(vertical->fields());
    fixKatakanaLookalikes(verticalItems.get(), nullptr, 'C');
    EXPECT_EQ(text(vertical->fields()), "テ工ス");
}

TEST_F(LookalikeItems, LongVowelMarksAfterKana) {
    struct Case {
        const char *name;
        std::string description;
        std::string text;
    };
    // A kana 30 high (rows 0 .. 29), then a mark whose bottom row is given.
    auto after = [](const std::string &kana, int kanaTop, const std::string &mark, int bottom) {
        return ch(0, kanaTop, 29, 29, kana + ":100", 'C') +
               ch(32, bottom - 2, 61, bottom, mark + ":100", 'C');
    };
    const std::vector<Case> cases = {
        {"minus above the lower quarter", after("カ", 0, "－", 21), "カー"},
        {"minus in the lower quarter", after("カ", 0, "－", 22), "カ－"},
        {"underscore after hiragana", after("か", 0, "＿", 20), "かー"},
        {"underscore low after hiragana", after("か", 0, "＿", 27), "か＿"},
        // After a small kana 14 high the mark must lie above 29 - 7.
        {"after a small kana", after("ャ", 16, "－", 21), "ャー"},
        {"low after a small kana", after("ャ", 16, "－", 23), "ャ－"},
        {"after a kanji", after("山", 0, "－", 15), "山－"},
        {"kanji one between kana", run("カ一ド", 0, 'C'), "カード"},
        {"kanji one at the end", run("メ一", 0, 'C'), "メー"},
        {"kanji one before a kanji", run("カ一山", 0, 'C'), "カ一山"},
        {"minus first", run("－カ", 0, 'C'), "－カ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(companyText(c.description), c.text);
    }
}

TEST_F(LookalikeItems, SmallAndLargeKanaByHeight) {
    struct Case {
        const char *name;
        std::string description;
        std::string text;
    };
    const std::vector<Case> cases = {
        // 'ヤ' 18 high on the baseline after 'シ' 30 high is a small 'ャ'; the 'ツ' after it stays.
        {"low large kana",
         ch(0, 0, 29, 29, "シ:100", 'C') + ch(32, 12, 61, 29, "ヤ:100", 'C') +
             ch(64, 0, 93, 29, "ツ:100", 'C'),
         "シャツ"},
        // Full height: stays large.
        {"full large kana", run("シヤツ", 0, 'C'), "シヤツ"},
        // Read with no doubt (distance 0): not judged.
        {"sure reading", ch(0, 0, 29, 29, "シ:100", 'C') + ch(32, 12, 61, 29, "ヤ:0", 'C'), "シヤ"},
        // A small kana as tall as the kana before it is large.
        {"tall small kana", ch(0, 2, 29, 29, "シ:100", 'C') + ch(32, 0, 61, 31, "ャ:100", 'C'),
         "シヤ"},
        // A first character small kana with a predecessor on the line above it.
        {"first small kana after text",
         ch(0, 2, 29, 29, "山:100", '7') + ch(32, 0, 61, 29, "ッ:100", 'C') +
             ch(64, 0, 93, 29, "テ:100", 'C'),
         "山ツテ"},
        // The first character of a line keeps its reading.
        {"first small kana of the line", run("ッテ", 0, 'C'), "ッテ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(companyText(c.description), c.text);
    }
}

TEST_F(LookalikeItems, SmallKeOfCityNames) {
    // 'ケ' 19 high against 30 is 'ヶ'; 'ヶ' 30 high is 'ケ'.
    auto built = card(kHead + kLine + ch(0, 0, 29, 29, "三:100", 'R') +
                      ch(32, 11, 61, 29, "ケ:100", 'R') + ch(64, 0, 93, 29, "日:100", 'R') +
                      ch(96, 0, 125, 29, "霞:100", 'R') + ch(128, 0, 157, 29, "ヶ:100", 'R'));
    ItemList items(built->fields());
    EXPECT_EQ(fixSmallKeInAddress(items.get()), 0);
    EXPECT_EQ(text(built->fields()), "三ヶ日霞ケ");
    EXPECT_EQ(recgAt(built->fields(), 1)->outCode, 0x8396);
    // Other kinds stay.
    auto street =
        card(kHead + kLine + ch(0, 0, 29, 29, "三:100", 'S') + ch(32, 11, 61, 29, "ケ:100", 'S'));
    ItemList streetItems(street->fields());
    fixSmallKeInAddress(streetItems.get());
    EXPECT_EQ(text(street->fields()), "三ケ");
}

TEST_F(LookalikeItems, KuchiAndRoOfBuildingNames) {
    struct Case {
        const char *name;
        std::string description;
        std::string text;
    };
    // 'ビ' at 0 .. 29, the 'ロ' at 30 + before, the next character of the line after - 1
    // columns further.
    auto gaps = [](int before, int after) {
        const int x = 29 + before;
        return ch(0, 0, 29, 29, "ビ:100", 'T') + ch(x, 0, x + 29, 29, "ロ:100", 'T') +
               ch(x + 29 + after, 0, x + 58 + after, 29, "１:100", 'S');
    };
    const std::vector<Case> cases = {
        {"after a kanji", run("新丸ロ", 0, 'T'), "新丸口"},
        {"kanji reading after a kanji", run("入口", 0, 'T'), "入口"},
        {"first of its segment", run("ロ", 0, 'T'), "ロ"},
        {"closer to the katakana", gaps(2, 6), "ビロ１"},
        {"closer to the next, touching it", gaps(6, 1), "ビ口１"},
        {"closer to the next", gaps(6, 2), "ビロ１"},
        {"equal gaps", gaps(3, 3), "ビロ１"},
        {"ends the line", run("ビロ", 0, 'T'), "ビロ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(kHead + kLine + c.description);
        ItemList items(built->fields());
        EXPECT_EQ(fixKuchiRoInAddress(items.get()), 0);
        EXPECT_EQ(text(built->fields()), c.text);
    }
    // Equal gaps leave the reading as it is, '口' too.
    auto kept = card(kHead + kLine + ch(0, 0, 29, 29, "ビ:100", 'T') +
                     ch(32, 0, 61, 29, "口:100", 'T') + ch(64, 0, 93, 29, "１:100", 'S'));
    ItemList keptItems(kept->fields());
    fixKuchiRoInAddress(keptItems.get());
    EXPECT_EQ(text(kept->fields()), "ビ口１");
}

TEST_F(LookalikeItems, VoicingMarkBeforeALongVowel) {
    // 'カ' at 0 .. 29; the 'ニ' box 32 .. 61 holds a voicing mark at its upper left and a bar.
    vqtest::Pict page = vqtest::makeBits(200, 100);
    vqtest::fillBits(*page, 2, 2, 27, 27, true);    // the kana's ink
    vqtest::fillBits(*page, 33, 1, 34, 4, true);    // the mark
    vqtest::fillBits(*page, 38, 14, 60, 16, true);  // the bar
    ImageInfo info{};
    info.pict[0] = *page;
    auto built = card(kHead + kLine + run("カニ", 0, 'C'));
    // The cut of the 'ニ' box without the mark, read whole (the kit's trims keep the box).
    recogniser().answer({0, 0, 29, 29}, {{{0x815B, 400}}});
    ItemList items(built->fields());
    EXPECT_EQ(fixDakutenBeforeLongVowel(items.get(), &info), 0);
    EXPECT_EQ(text(built->fields()), "ガー");
    EXPECT_EQ(recgAt(built->fields(), 0)->box[2], 34);
    EXPECT_EQ(recgAt(built->fields(), 1)->outCode, 0x815B);
    EXPECT_EQ(recgAt(built->fields(), 1)->box[0], 32);
    // Read as something else: nothing changes.
    recogniser().answer({0, 0, 29, 29}, {{{0x93F1, 400}}});
    auto other = card(kHead + kLine + run("カニ", 0, 'C'));
    ItemList otherItems(other->fields());
    fixDakutenBeforeLongVowel(otherItems.get(), &info);
    EXPECT_EQ(text(other->fields()), "カニ");
    EXPECT_EQ(recgAt(other->fields(), 0)->box[2], 29);
    // A single component (no mark) is not read at all.
    vqtest::fillBits(*page, 33, 1, 34, 4, false);
    info.pict[0] = *page;
    recogniser() = {};
    auto plain = card(kHead + kLine + run("カニ", 0, 'C'));
    ItemList plainItems(plain->fields());
    fixDakutenBeforeLongVowel(plainItems.get(), &info);
    EXPECT_EQ(text(plain->fields()), "カニ");
    for (const RecogCall &call : recogniser().calls()) EXPECT_NE(call.service, "recogCharBox");
}

}  // namespace
