// Postal codes behind their labels: the marks, the steps, the labels that do not count, and an
// office's own code whose name is written over its company line.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "engine_state.h"
#include "enomen_kinds.h"
#include "correction/phone_postal_stage.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::utf8;
using postaltest::DicFolder;
using postaltest::linesCard;
using postaltest::Marks;
using postaltest::marksOf;
using postaltest::plain;
using postaltest::sj;

class PostalCodeMarks : public correctiontest::CorrectionTest {
protected:
    PostalCodeMarks() {
        datafiles::CityNames names;
        names.cities[13] = {{0, sj("千代田区")}};
        folder_.write("tesq_toshi_gb.dic", datafiles::writeCityNameFile(names, nullptr));
        folder_.write("tesq_addr_b.dic",
                      datafiles::writePostalFile(
                          {{"1000001", 13001, sj("千代田"), {}, {}},
                           {"1008798", 13001, sj("大手町"), sj("日本郵便株式会社"), {}}},
                          nullptr));
        cities_ = std::fopen((folder_.path() / "tesq_toshi_gb.dic").c_str(), "rb");
        postal_ = std::fopen((folder_.path() / "tesq_addr_b.dic").c_str(), "rb");
        eng::postalDics.cityName = cities_;
        eng::postalDics.postal = postal_;
    }
    ~PostalCodeMarks() override {
        eng::postalDics.cityName = nullptr;
        eng::postalDics.postal = nullptr;
        SetPostalDicSts(0);
        std::fclose(cities_);
        std::fclose(postal_);
    }

    Marks run(const std::vector<std::vector<std::string>> &lines, int language = 1) {
        built_ = card(linesCard(lines));
        EXPECT_EQ(checkPostalCodeAddress(built_->fields(), &image_, language), 1);
        return marksOf(built_->fields());
    }

    DicFolder folder_;
    FILE *cities_ = nullptr;
    FILE *postal_ = nullptr;
    ImageInfo image_{};
    std::unique_ptr<vqtest::DescribedCard> built_;
};

TEST_F(PostalCodeMarks, MarkDigitsAndHyphen) {
    const Marks m = run({plain("〒１２３－４５６７"), plain("東京都")});
    EXPECT_EQ(m.kinds, "8OOOOOOOO|777");
    EXPECT_EQ(m.steps, "111111111|000");
    EXPECT_EQ(m.text, "〒１２３－４５６７|東京都");
}

TEST_F(PostalCodeMarks, SecondPostcodeCountedOn) {
    const Marks m = run({plain("〒１００－０００１"), plain("郵便番号１２３－４５６７")});
    EXPECT_EQ(m.kinds, "8OOOOOOOO|8888OOOOOOOO");
    EXPECT_EQ(m.steps, "111111111|222222222222");
}

TEST_F(PostalCodeMarks, LabelsThatDoNotHold) {
    // Two digits after 郵便: the label goes back; an unsure 〒 alone is no label.
    const Marks shortCode = run({plain("郵便１２山川")});
    EXPECT_EQ(shortCode.kinds, "777777");
    EXPECT_EQ(shortCode.steps, "000000");
    const Marks unsure = run({{"〒:1301", "山:100"}});
    EXPECT_EQ(unsure.kinds, "77");
    const Marks sure = run({{"〒:1300", "１:100", "２:100", "３:100", "－:100", "４:100", "５:100",
                             "６:100", "７:100"}});
    EXPECT_EQ(sure.kinds, "8OOOOOOOO");
    EXPECT_EQ(checkPostalCodeAddress(nullptr, &image_, 1), 0);
}

// A flat 一 after the first group is the hyphen; in the second group one character that reads
// as no digit is jumped over when digits follow it, and counts as one of the two digits the
// group needs at least. With no digit behind it the postcode ends at the hyphen.
TEST_F(PostalCodeMarks, SecondGroupJumpsOverOneCharacter) {
    struct Case {
        const char *tail;
        const char *kinds;
    } cases[] = {
        {"４Ｘ５６", "8OOOOOOOO"},
        {"Ｘ５山", "8OOOOOO7"},
        {"４Ｘ", "8OOOO77"},
        {"Ｘ山", "8OOOO77"},
    };
    for (const Case &c : cases) {
        std::string d = "card 4000 400\nfield 0 0 3999 399\nline 0 0 3999 29\n";
        std::vector<std::string> chars = plain("〒１２３");
        chars.push_back("一:100");
        for (const std::string &t : plain(c.tail)) chars.push_back(t);
        int x = 0;
        for (const std::string &ch : chars) {
            const bool flat = ch.rfind("一", 0) == 0;
            d += "char " + std::to_string(x) + (flat ? " 13 " : " 0 ") + std::to_string(x + 19) +
                 (flat ? " 16 " : " 29 ") + ch + " kind=7\n";
            x += 24;
        }
        built_ = card(d);
        EXPECT_EQ(checkPostalCodeAddress(built_->fields(), &image_, 1), 1);
        const Marks m = marksOf(built_->fields());
        EXPECT_EQ(m.kinds, c.kinds) << c.tail << " " << m.text;
        EXPECT_EQ(m.text.substr(3 * 4, 3), "－") << c.tail << " " << m.text;
    }
}

TEST_F(PostalCodeMarks, OfficeCodeWritesTheCompanyLine) {
    SetPostalDicSts(1);
    const Marks m = run({plain("〒１００－８７９８"), plain("日本郵便株式会杜")});
    EXPECT_EQ(m.text.substr(m.text.find('|') + 1, 3 * 8), "日本郵便株式会社");
    EXPECT_EQ(m.kinds.substr(m.kinds.find('|') + 1, 8), "CCCCCCCC");
}

}  // namespace
