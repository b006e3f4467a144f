// Whole cards through the post-step sequence of the recognition stage, with writer-made postal
// and address dictionaries and the scripted recogniser: every character's kind code, step byte
// and output code at the end, one line of the card per row.
#include <string>
#include <vector>

#include "engine_state.h"
#include "correction/post_steps_stage.h"
#include "postal_fixture.h"
#include "correction/correction_stage.h"

namespace {

using correctiontest::card;
using postaltest::blankCardImages;
using postaltest::cardOf;
using postaltest::DicFolder;
using postaltest::sj;
using postaltest::writeChiyodaDics;

// What the characters of a line became: their first candidates, kinds and step bytes (a step
// byte as one digit, '-' for a negative one).
struct LineRow {
    std::string text;
    std::string kinds;
    std::string steps;
    bool operator==(const LineRow &) const = default;
};

void PrintTo(const LineRow &row, std::ostream *out) {
    *out << "{\"" << row.text << "\", \"" << row.kinds << "\", \"" << row.steps << "\"}";
}

std::vector<LineRow> rowsOf(const FLD *list) {
    std::vector<LineRow> rows;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            LineRow row;
            if (l->Rrp == nullptr) continue;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                row.text += correctiontest::utf8(r->candCount > 0 ? r->code[0] : 0);
                row.kinds += static_cast<char>(kindByte(r));
                const int step = stepByte(r);
                row.steps += step < 0 ? '-' : static_cast<char>('0' + std::min(step, 9));
            }
            rows.push_back(row);
        }
    }
    return rows;
}

// A card of one field whose lines hold words (characters 20 x 30 four apart, words 40 apart,
// dashes flat), all of kind '7'.
std::string wordsCard(const std::vector<std::vector<std::string>> &lines) {
    std::string out = "card 4000 2000\nfield 0 0 3999 1999\n";
    int y = 0;
    for (const auto &words : lines) {
        out += "line 0 " + std::to_string(y) + " 3999 " + std::to_string(y + 29) + "\n";
        int x = 0;
        for (const std::string &word : words) {
            for (const std::string &c : postaltest::plain(word)) {
                const bool flat = c.rfind("－", 0) == 0;
                out += "char " + std::to_string(x) + " " + std::to_string(flat ? y + 13 : y) + " " +
                       std::to_string(x + 19) + " " + std::to_string(flat ? y + 16 : y + 29) + " " +
                       c + " kind=7\n";
                x += 24;
            }
            x += 36;
        }
        y += 40;
    }
    return out;
}

class GoldenCards : public correctiontest::CorrectionTest {
protected:
    GoldenCards() {
        SetPostalDicSts(1);
        writeChiyodaDics(folder_, 16, 101, 16101);
        EXPECT_EQ(openPostalDics(folder_.path().c_str()), ENG_OK);
        blankCardImages(&page_, &text_);
    }
    ~GoldenCards() override {
        closePostalDics();
        SetPostalDicSts(0);
    }

    int run(FLD *list, int16_t language, int32_t mode) {
        currentLanguage = language;
        japaneseAddressFlag = 0;
        CellStruct cells{};
        cells.layoutFld = list;
        return runPostCorrectionSteps(&cells, &page_, &text_, language, mode);
    }

    ImageInfo page_{}, text_{};
    DicFolder folder_;
};

// The walk back from an at-sign goes over every unassigned character before it, across lines,
// so the unlabelled mail address opens each card.
TEST_F(GoldenCards, JapaneseCard) {
    auto described = card(cardOf(
        {"ｔａｒｏ＠ｙａｍａｄａ．ｃｏ．ｊｐ", "株式会社山田商事", "営業部", "部長", "山田太郎",
         "〒１００－０００１", "東京都千代田区千代田１－１", "ＴＥＬ０３－１２３４－５６７８",
         "ＦＡＸ０３－１２３４－５６７９", "ＵＲＬ：ｗｗｗ．ｙａｍａｄａ．ｃｏ．ｊｐ"}));
    ASSERT_EQ(run(described->fields(), 1, 0), 1);
    // The name stays for the item classification; the address is numbered 1 with its postcode.
    const std::vector<LineRow> expected = {
        {"ｔａｒｏ＠ｙａｍａｄａ．ｃｏ．ｊｐ", "XXXXXXXXXXXXXXXXX", "11111111111111111"},
        {"株式会社山田商事", "CCCCCCCC", "11111111"},
        {"営業部", "EEE", "111"},
        {"部長", "DD", "11"},
        {"山田太郎", "7777", "0000"},
        {"〒１００－０００１", "8OOOOOOOO", "111111111"},
        {"東京都千代田区千代田１－１", "QQQRRRRRRRSSS", "1111111111111"},
        {"ＴＥＬ０３－１２３４－５６７８", "111UUUUUUUUUUUU", "111111111111111"},
        {"ＦＡＸ０３－１２３４－５６７９", "222VVVVVVVVVVVV", "111111111111111"},
        {"ＵＲＬ：ｗｗｗ．ｙａｍａｄａ．ｃｏ．ｊｐ", "5555ZZZZZZZZZZZZZZZZ",
         "11111111111111111111"},
    };
    EXPECT_EQ(rowsOf(described->fields()), expected);
}

TEST_F(GoldenCards, LatinCard) {
    std::string description = wordsCard({{"ｔａｒｏ＠ａｃｍｅ．ｃｏｍ"},
                                         {"Ｊｏｎａｔｈａｎ", "Ｓｍｉｔｈ"},
                                         {"Ａｃｍｅ", "Ｃｏｒｐｏｒａｔｉｏｎ"},
                                         {"Ｓａｌｅｓ", "Ｄｅｐａｒｔｍｅｎｔ"},
                                         {"Ｍａｎａｇｅｒ"},
                                         {"ＴＥＬ", "０３－１２３４－５６７８"},
                                         {"ＦＡＸ", "０３－１２３４－５６７９"},
                                         {"ＵＲＬ：", "ｗｗｗ．ａｃｍｅ．ｃｏｍ"}});
    auto described = card(description);
    ASSERT_EQ(run(described->fields(), 2, 2), 1);
    // Non-Japanese address: every code half-width; the tallest long unassigned line is the
    // name.
    const std::vector<LineRow> expected = {
        {"taro@acme.com", "XXXXXXXXXXXXX", "1111111111111"},
        {"JonathanSmith", "BBBBBBBBBBBBB", "1111111111111"},
        {"AcmeCorporation", "CCCCCCCCCCCCCCC", "111111111111111"},
        // The organisation words number their lines: the department is the second.
        {"SalesDepartment", "EEEEEEEEEEEEEEE", "222222222222222"},
        // A Latin title is written by reading its line again with the word expected; the
        // scripted recogniser keeps the line, and the size limit of a run without a written
        // title character (half the line height x 7 / 5) ends it at its first letter.
        {"Manager", "7777777", "0000000"},
        // The classification numbers the blocks again at its end: with no address on the card
        // (fewer addresses than telephone groups) the numbers take the address count, 0.
        {"TEL03-1234-5678", "111UUUUUUUUUUUU", "000000000000000"},
        {"FAX03-1234-5679", "222VVVVVVVVVVVV", "000000000000000"},
        {"URL:www.acme.com", "5555ZZZZZZZZZZZZ", "1111111111111111"},
    };
    EXPECT_EQ(rowsOf(described->fields()), expected);
}

}  // namespace
