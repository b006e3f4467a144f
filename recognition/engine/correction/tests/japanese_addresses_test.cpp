// Japanese addresses spelled along writer-made "tesq_toshi_b.dic" and "tesq_zip_b.dic":
// prefecture, municipality and town with their postal code and number, misread
// municipalities, towns inside towns, 大字, block numbers, buildings and office words.
#include "enomen_kinds.h"
#include "enomen_postal.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::recgAt;
using postaltest::DicFolder;
using postaltest::linesCard;
using postaltest::plain;
using postaltest::sj;

// Per line, what each character became: its kind, its step byte, and the code it stands for
// (the replacement code, else the first candidate).
struct Marks {
    std::string kinds, steps, text;
};
Marks marksOf(const FLD *list) {
    Marks m;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (!m.kinds.empty()) {
                m.kinds += '|';
                m.steps += '|';
                m.text += '|';
            }
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                m.kinds += static_cast<char>(kindByte(r));
                m.steps += static_cast<char>('0' + stepByte(r));
                m.text += correctiontest::utf8(r->outCode != 0 ? r->outCode : r->code[0]);
            }
        }
    }
    return m;
}

class JapaneseAddresses : public correctiontest::CorrectionTest {
protected:
    JapaneseAddresses() {
        SetPostalDicSts(1);
        folder_.write("tesq_toshi_b.dic", datafiles::writeCityTree({{sj("横浜市"), 13001},
                                                                    {sj("港区"), 16103},
                                                                    {sj("かすみがうら市"), 12020}},
                                                                   47, nullptr));
        folder_.write("tesq_zip_b.dic",
                      datafiles::writeZipFile(
                          {{12020, "3000100", {{sj("上土田"), "3000134"}}},
                           {13001,
                            "2200000",
                            {{sj("みなとみらい"), "2200012"},
                             {sj("本町"), "2310005"},
                             {sj("本町通り北側東地区"), "2310099"}}},
                           {16103, "1050000", {{sj("芝"), "1050014"}, {sj("芝浦"), "1080023"}}}},
                          nullptr));
    }
    ~JapaneseAddresses() override { SetPostalDicSts(0); }

    // Runs the step with the prefecture (0: without, numbers from 1) over the lines.
    Marks run(const std::vector<std::vector<std::string>> &lines, bool withPrefecture,
              int *result = nullptr) {
        built_ = card(linesCard(lines));
        auto toshi = folder_.open("tesq_toshi_b.dic");
        auto zip = folder_.open("tesq_zip_b.dic");
        int status = 0;
        if (withPrefecture) {
            status = correctJapaneseAddressWithPrefecture(built_->fields(), toshi.file, zip.file,
                                                          &image_);
        } else {
            int16_t number = 1;
            status = correctJapaneseAddressNoPrefecture(built_->fields(), toshi.file, zip.file,
                                                        &number, &image_);
            if (result != nullptr) *result = number;
            return marksOf(built_->fields());
        }
        if (result != nullptr) *result = status;
        return marksOf(built_->fields());
    }
    Marks run(const std::string &line, bool withPrefecture, int *result = nullptr) {
        return run(std::vector<std::vector<std::string>>{plain(line)}, withPrefecture, result);
    }

    DicFolder folder_;
    std::unique_ptr<vqtest::DescribedCard> built_;
    ImageInfo image_{};
};

TEST_F(JapaneseAddresses, PrefectureMunicipalityTownAndPostalCodeShareOneNumber) {
    int next = 0;
    const Marks m = run({plain("２２０－００１２"), plain("神奈川県横浜市みなとみらい１－２"),
                         plain("１０５－００１４"), plain("東京都港区芝３－４")},
                        true, &next);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(m.kinds, "OOOOOOOO|QQQQRRRRRRRRRSSS|OOOOOOOO|QQQRRRSSS");
    EXPECT_EQ(m.steps, "11111111|1111111111111111|22222222|222222222");
}

TEST_F(JapaneseAddresses, NothingFoundKeepsTheFirstNumber) {
    int next = 0;
    const Marks m = run("大阪府大阪市北区１－２", true, &next);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(m.kinds, std::string(11, '7'));
    built_ = card("card 100 100\n");
    EXPECT_EQ(correctJapaneseAddressWithPrefecture(built_->fields(), nullptr, nullptr, nullptr), 0);
}

TEST_F(JapaneseAddresses, MisreadMunicipalityWithoutTownNeedsItsPrefecture) {
    int number = 0;
    Marks m = run("かすみがうＸ市１", false, &number);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(m.kinds, "77777777");
    m = run("茨城県かすみがうＸ市１", true, &number);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(m.kinds, "QQQRRRRRRRS");
    EXPECT_EQ(m.text, "茨城県かすみがうら市１");
    // A town behind it confirms the name without a prefecture.
    m = run("かすみがうＸ市上土田１", false, &number);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(m.kinds, "RRRRRRRRRRS");
    EXPECT_EQ(m.text, "かすみがうら市上土田１");
}

TEST_F(JapaneseAddresses, ShorterTownInsideALongerOneIsTheTown) {
    const Marks m = run("横浜市本町通り北側東地区１", false);
    EXPECT_EQ(m.kinds.substr(0, 5), "RRRRR");
    EXPECT_EQ(m.steps.substr(0, 5), "11111");
    EXPECT_EQ(m.kinds.find('R', 5), std::string::npos) << m.kinds;
}

TEST_F(JapaneseAddresses, OazaBeforeTheTown) {
    const Marks m = run("横浜市大字本町１", false);
    EXPECT_EQ(m.kinds, "RRRRRRRS");
    EXPECT_EQ(m.steps, "11111111");
}

TEST_F(JapaneseAddresses, BuildingWordAfterTheBlockNumber) {
    const Marks m = run("東京都港区芝１－２山田ビル", true);
    EXPECT_EQ(m.kinds, "QQQRRRSSSTTTT");
}

TEST_F(JapaneseAddresses, HeadOfficeOnTheLineAbove) {
    const Marks m = run({plain("本社"), plain("東京都港区芝１－２")}, true);
    EXPECT_EQ(m.kinds, "MM|QQQRRRSSS");
    EXPECT_EQ(m.steps, "11|111111111");
}

TEST_F(JapaneseAddresses, LineOfGoAloneIsABuilding) {
    const Marks m = run({plain("東京都港区芝１－２－３"), plain("号")}, true);
    EXPECT_EQ(m.kinds, "QQQRRRSSSSS|T");
    EXPECT_EQ(m.steps, "11111111111|1");
}

TEST_F(JapaneseAddresses, MiddleDotBetweenBlockNumbersIsADash) {
    const Marks m = run("東京都港区芝１・２山田", true);
    EXPECT_EQ(m.kinds, "QQQRRRSSSTT");
    EXPECT_EQ(m.text, "東京都港区芝１－２山田");
}

}  // namespace
