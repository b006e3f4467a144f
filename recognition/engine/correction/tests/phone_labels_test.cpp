// The label words of telephone numbers: which table answers, the rows reported for the misread
// forms, and words that leave their line.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "correction/phone_postal_stage.h"
#include "phone_labels.h"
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
        {"ＰＨＳ０９０", 7, 3, '4', 'W'},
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
// abbreviated to a letter and a full stop (T., F., M., D.); each decides its number's kind and
// covers its colon. A letter in the other case is a look-alike, so the capitalised forms answer
// at the upper- or lower-case row spelling the same word. A stroke read with no second
// candidate is not trusted as ｌ, so every ｌ here carries the １ a recogniser gives beside it.
TEST_F(PhoneLabels, CapitalisedAndAbbreviatedLabels) {
    struct Case {
        const char *text;
        int row, covered;
        char label, number;
    } cases[] = {
        {"Ｔｅｌ：０３", eng::kTelRow, 4, '1', 'U'},        // as ＴＥＬ
        {"ＴＥＬ．０３", eng::kTelRow, 4, '1', 'U'},        // the full stop belongs to the label
        {"Ｐｈｏｎｅ：０３", eng::kPhoneRow, 6, '1', 'U'},  // as ｐｈｏｎｅ
        {"Ｔ．０３", 18, 2, '1', 'U'},
        {"Ｆａｘ：０３", eng::kFaxRow, 4, '2', 'V'},  // as ＦＡＸ
        {"Ｆ．０３", 19, 2, '2', 'V'},
        {"Ｃｅｌｌ：０９０", 4, 5, '4', 'W'},  // ｃｅｌｌ, not the shorter ｃｅｌ
        {"Ｃｅｌ：０９０", 5, 4, '4', 'W'},
        {"Ｍ．０９０", 10, 2, '4', 'W'},
        {"Ｄ．０３", 31, 2, 'U', 'U'},
    };
    for (const Case &c : cases) {
        std::vector<std::string> chars = plain(c.text);
        for (std::string &one : chars) {
            if (one == "ｌ:100") one += " １:300";
        }
        auto built = card(linesCard({chars}));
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
