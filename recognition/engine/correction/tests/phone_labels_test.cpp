// The label words of telephone numbers: which table answers, the rows reported for the misread
// forms, and words that leave their line.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "correction/phone_postal_stage.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::recgAt;
using postaltest::linesCard;
using postaltest::plain;

using PhoneLabels = CorrectionTest;

TEST_F(PhoneLabels, TablesAnswerInOrder) {
    struct Case {
        const char *text;
        int row, covered;
        char label, number;
    } cases[] = {
        {"ＴＥＬ０３", 13, 3, '1', 'U'},  // ＴＥＬ０ reported as ＴＥＬ
        {"電話番号", 11, 4, '1', 'U'},
        {"ＦＡＸ０３", 13, 3, '2', 'V'},  // ＦＡＸ０ reported as ＦＡＸ
        {"Ｆ：Ｘ０３", 13, 3, '2', 'V'},  // Ｆ：Ｘ reported as ＦＡＸ
        {"（携帯）０９０", 19, 4, 'U', 'W'},
        {"（代表）", 17, 4, 'U', 'U'},
        {"テレックス", 1, 5, '3', 'V'},
        {"ＰＨＳ０９０", 6, 3, '4', 'W'},
    };
    for (const Case &c : cases) {
        auto built = card(linesCard({plain(c.text)}));
        FLD *list = built->fields();
        RECG *first = recgAt(list, 0);
        int row = -1, covered = 0;
        int16_t dist = 0;
        uint8_t label = 0, number = 0;
        EXPECT_GT(matchPhoneLabelWord(list, list->Np->Lp->Np->Rrp, first, &row, &dist, &covered,
                                      &label, &number),
                  0)
            << c.text;
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(covered, c.covered) << c.text;
        EXPECT_EQ(label, c.label) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }
}

// Labels as Latin and wide layouts print them: capitalised (Tel:, Fax:, Phone:, Cell:) and
// abbreviated to a letter and a full stop (T., F., M., D.); each decides its number's kind.
TEST_F(PhoneLabels, CapitalisedAndAbbreviatedLabels) {
    struct Case {
        const char *text;
        int row, covered;
        char label, number;
    } cases[] = {
        {"Ｔｅｌ：０３", 18, 3, '1', 'U'}, {"Ｐｈｏｎｅ：０３", 19, 5, '1', 'U'},
        {"Ｔ．０３", 20, 2, '1', 'U'},     {"Ｆａｘ：０３", 19, 3, '2', 'V'},
        {"Ｆ．０３", 20, 2, '2', 'V'},     {"Ｃｅｌｌ：０９０", 9, 4, '4', 'W'},
        {"Ｍ．０９０", 10, 2, '4', 'W'},   {"Ｄ．０３", 31, 2, 'U', 'U'},
    };
    for (const Case &c : cases) {
        auto built = card(linesCard({plain(c.text)}));
        FLD *list = built->fields();
        int row = -1, covered = 0;
        int16_t dist = 0;
        uint8_t label = 0, number = 0;
        EXPECT_GT(matchPhoneLabelWord(list, list->Np->Lp->Np->Rrp, recgAt(list, 0), &row, &dist,
                                      &covered, &label, &number),
                  0)
            << c.text;
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(covered, c.covered) << c.text;
        EXPECT_EQ(label, c.label) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }
}

TEST_F(PhoneLabels, NoWordOrOffTheLine) {
    for (const auto &lines : std::vector<std::vector<std::vector<std::string>>>{
             {plain("山田太郎")}, {plain("電"), plain("話")}}) {
        auto built = card(linesCard(lines));
        FLD *list = built->fields();
        int row = -1, covered = 0;
        int16_t dist = 0;
        uint8_t label = 0, number = 0;
        EXPECT_EQ(matchPhoneLabelWord(list, list->Np->Lp->Np->Rrp, recgAt(list, 0), &row, &dist,
                                      &covered, &label, &number),
                  0);
    }
}

}  // namespace
