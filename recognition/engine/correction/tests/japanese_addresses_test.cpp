// Japanese addresses spelled along writer-made "tesq_toshi_b.dic" and "tesq_zip_b.dic":
// prefecture, municipality and town with their postal code and number, misread
// municipalities, towns inside towns, 大字, block numbers, buildings and office words.
#include <cstring>

#include "correction.h"
#include "enomen_kinds.h"
#include "correction/postal_stage.h"
#include "postal_fixture.h"
#include "segmentation/segmentation_stage.h"

namespace {

using correctiontest::card;
using correctiontest::recgAt;
using postaltest::DicFolder;
using postaltest::linesCard;
using postaltest::Marks;
using postaltest::marksOf;
using postaltest::plain;
using postaltest::sj;

// Each test builds a card from text lines, runs the address step over it with two small
// dictionaries written in the constructor, and compares the marks left on the characters. In those
// marks Q stands for prefecture, R for municipality and town, S for block number, T for building,
// M for office word and O for postal code, with 7 for untouched characters and a bar between
// lines. The step string shows the address number each character took. The postal dictionary
// setting outlives the fixture object, so the constructor turns it on and the destructor puts it
// back to 0.
class JapaneseAddresses : public correctiontest::CorrectionTest {
protected:
    JapaneseAddresses() {
        SetPostalDicSts(1);
        // The number beside each municipality is also the key of its town record in the second
        // file, so the two must agree: 16103 leads from 港区 to 芝 and 芝浦.
        folder_.write("tesq_toshi_b.dic", datafiles::writeCityTree({{sj("横浜市"), 13001},
                                                                    {sj("港区"), 16103},
                                                                    {sj("かすみがうら市"), 12020}},
                                                                   47, nullptr));
        // Two towns begin longer ones, 本町 in 本町通り北側東地区 and 芝 in 芝浦, so the town search has to
        // choose between names that fit at the same place.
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
        // Assigning a new card destroys the one of the previous run, so character pointers taken
        // from it must not be used after this. The card stays in the fixture so that a test can
        // still look at it after the call.
        built_ = card(linesCard(lines));
        auto toshi = folder_.open("tesq_toshi_b.dic");
        auto zip = folder_.open("tesq_zip_b.dic");
        int status = 0;
        if (withPrefecture) {
            status = correctJapaneseAddressWithPrefecture(built_->fields(), toshi.file, zip.file,
                                                          &image_);
        } else {
            // The step without prefecture counts in this variable, while the one with prefecture
            // hands the next free number back as its return value. Both end up in result, so a
            // test reads the same thing either way: 1 when no address was numbered, 2 after one.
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

// A postal code on the line above takes the number of the address below it. The first code and
// 神奈川県横浜市みなとみらい share 1, the second code and 東京都港区芝 share 2, which leaves 3 as the next free
// number.
TEST_F(JapaneseAddresses, PrefectureMunicipalityTownAndPostalCodeShareOneNumber) {
    int next = 0;
    const Marks m = run({plain("２２０－００１２"), plain("神奈川県横浜市みなとみらい１－２"),
                         plain("１０５－００１４"), plain("東京都港区芝３－４")},
                        true, &next);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(m.kinds, "OOOOOOOO|QQQQRRRRRRRRRSSS|OOOOOOOO|QQQRRRSSS");
    EXPECT_EQ(m.steps, "11111111|1111111111111111|22222222|222222222");
}

// 大阪市 is not in the dictionary, so although the line has the form of an address all eleven
// characters keep kind 7, and number 1 stays free for the next address.
TEST_F(JapaneseAddresses, NothingFoundKeepsTheFirstNumber) {
    int next = 0;
    const Marks m = run("大阪府大阪市北区１－２", true, &next);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(m.kinds, std::string(11, '7'));
    built_ = card("card 100 100\n");
    // Zero tells a card without fields from one searched in vain, which gives 1 above. There is no
    // text to look up here, so the call gets null for both files and the image.
    EXPECT_EQ(correctJapaneseAddressWithPrefecture(built_->fields(), nullptr, nullptr, nullptr), 0);
}

// Ｘ stands where the dictionary name has ら. One wrong character is accepted when something else
// supports the name, either the prefecture before it or a known town behind it. With neither,
// nothing is marked, the text is not corrected and the number stays 1.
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

// The line holds the longer town name in full, yet the expected town is 本町, the shorter one at its
// start. Municipality and town make five characters, 横浜市 and 本町.
TEST_F(JapaneseAddresses, ShorterTownInsideALongerOneIsTheTown) {
    const Marks m = run("横浜市本町通り北側東地区１", false);
    EXPECT_EQ(m.kinds.substr(0, 5), "RRRRR");
    EXPECT_EQ(m.steps.substr(0, 5), "11111");
    // From 通 on no character may belong to the town. The kinds of these last eight characters are
    // otherwise left open, so a change in how they are read does not fail here.
    EXPECT_EQ(m.kinds.find('R', 5), std::string::npos) << m.kinds;
}

// The dictionary holds 本町 without 大字. The prefix must neither hide the town nor leave a gap, so
// its two characters are marked with the municipality and town: 3 + 2 + 2 characters of R.
TEST_F(JapaneseAddresses, OazaBeforeTheTown) {
    const Marks m = run("横浜市大字本町１", false);
    EXPECT_EQ(m.kinds, "RRRRRRRS");
    EXPECT_EQ(m.steps, "11111111");
}

// The building starts right behind the block number, so the name 山田 is marked T together with the
// word ビル that gives it away.
TEST_F(JapaneseAddresses, BuildingWordAfterTheBlockNumber) {
    const Marks m = run("東京都港区芝１－２山田ビル", true);
    EXPECT_EQ(m.kinds, "QQQRRRSSSTTTT");
    EXPECT_EQ(m.text, "東京都港区芝１－２山田ビル");
}

TEST_F(JapaneseAddresses, HeadOfficeOnTheLineAbove) {
    const Marks m = run({plain("本社"), plain("東京都港区芝１－２")}, true);
    EXPECT_EQ(m.kinds, "MM|QQQRRRSSS");
    EXPECT_EQ(m.steps, "11|111111111");
}

// 号 could close the block number １－２－３, but on a line of its own it is marked as a building. It
// still takes the number of the address above.
TEST_F(JapaneseAddresses, LineOfGoAloneIsABuilding) {
    const Marks m = run({plain("東京都港区芝１－２－３"), plain("号")}, true);
    EXPECT_EQ(m.kinds, "QQQRRRSSSSS|T");
    EXPECT_EQ(m.steps, "11111111111|1");
}

// The dot between the two digits is rewritten as a dash and counts as part of the block number. 山田
// becomes a building here even without a word such as ビル behind it.
TEST_F(JapaneseAddresses, MiddleDotBetweenBlockNumbersIsADash) {
    const Marks m = run("東京都港区芝１・２山田", true);
    EXPECT_EQ(m.kinds, "QQQRRRSSSTT");
    EXPECT_EQ(m.text, "東京都港区芝１－２山田");
}

TEST_F(JapaneseAddresses, BuildingLineBelowTheAddressFollowsIt) {
    const Marks building = run({plain("東京都港区芝１－２"), plain("山田ビル")}, true);
    EXPECT_EQ(building.kinds, "QQQRRRSSS|TTTT");
    EXPECT_EQ(building.steps, "111111111|1111");
    // A line of another item ends the address at its line end.
    const Marks phone = run({plain("東京都港区芝１－２"), plain("ＴＥＬ０３")}, true);
    EXPECT_EQ(phone.kinds, "QQQRRRSSS|77777");
}

// Kind 8 sets characters aside: the mark 〒, the colon after the label and the stray digits １２. The
// label 所在地 itself gets M, and the postal code on the same line gets O although no line break
// separates it from the prefecture.
TEST_F(JapaneseAddresses, WhatPrecedesTheAddressOnItsLine) {
    struct Case {
        const char *line;
        const char *kinds;
    } cases[] = {
        {"〒２２０－００１２神奈川県横浜市本町１", "8OOOOOOOOQQQQRRRRRS"},
        {"所在地：東京都港区芝１", "MMM8QQQRRRS"},
        {"１２東京都港区芝１", "88QQQRRRS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line, true).kinds, c.kinds);
    }
}

TEST_F(JapaneseAddresses, DigitBeforeAnUnreadableCharacterIsReadAgain) {
    run({{"１:100", "Ｘ:1900", "東:100", "京:100", "都:100", "港:100", "区:100", "芝:100",
          "１:100"}},
        true);
    ASSERT_EQ(recogniser().calls().size(), 1u);
    const correctiontest::RecogCall &call = recogniser().calls()[0];
    EXPECT_EQ(call.service, "rerecognizeAroundRecg");
    // Characters of a described line are 20 wide and start 24 apart, so the second one spans 24 to
    // 43. The box is that of Ｘ and not of the digit before it, and the last argument repeats its
    // distance of 1900.
    EXPECT_EQ(call.box, (std::array<int32_t, 4>{24, 0, 43, 29}));
    EXPECT_EQ(call.args, (std::vector<int32_t>{5, 1900}));
}

// ト and ロ can be a dash run together with another stroke or character, so behind a block number
// the step asks the recogniser to cut them. Each of the two shapes goes to its own service.
TEST_F(JapaneseAddresses, DashLookAlikesAfterABlockNumberAreCut) {
    struct Case {
        const char *line;
        const char *service;
    } cases[] = {
        {"東京都港区芝１－ト", "trySplitRecgHalvesForDash"},
        {"東京都港区芝１－ロ", "trySplitDashFromRecg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const Marks m = run(c.line, true);
        // The next lines read the last call, which an empty list does not have, so the test has to
        // stop here if nothing was asked.
        ASSERT_FALSE(recogniser().calls().empty());
        EXPECT_EQ(recogniser().calls().back().service, c.service);
        // The character after the dash has index 8, and 8 × 24 = 192.
        EXPECT_EQ(recogniser().calls().back().box, (std::array<int32_t, 4>{192, 0, 211, 29}));
        // Not cut: the character is read as it stands, part of the street.
        EXPECT_EQ(m.kinds, "QQQRRRSSS");
    }
}

TEST_F(JapaneseAddresses, HeadOfficeLineAloneTakesTheNumberOfTheAddressBelow) {
    struct Case {
        std::vector<std::vector<std::string>> lines;
        const char *kinds;
        const char *steps;
    } cases[] = {
        {{plain("本社"), {"港:100 kind=R step=2", "区:100 kind=R step=2"}}, "MM|RR", "22|22"},
        {{plain("本社営業所"), {"港:100 kind=R step=1"}}, "MMMMM|R", "11111|1"},
        // Not alone on its line, behind an office word, or before no numbered address.
        {{plain("本社ビル"), {"港:100 kind=R step=2"}}, "7777|R", "0000|2"},
        {{plain("本社"), {"支:100 kind=M step=1"}, {"港:100 kind=R step=2"}}, "77|M|R", "00|1|2"},
        {{plain("本社"), {"港:100 kind=R"}}, "77|R", "00|0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kinds);
        // The addresses below are described with their kind and step already set, so the office
        // word pass runs alone, without dictionaries or an earlier address step.
        built_ = card(linesCard(c.lines));
        // The result 1 says that the list held text and not that a word was marked: the three
        // refused cases give it too. An empty list gives 0.
        EXPECT_EQ(markOfficeWordBeforeAddress(built_->fields()), 1);
        const Marks m = marksOf(built_->fields());
        EXPECT_EQ(m.kinds, c.kinds);
        EXPECT_EQ(m.steps, c.steps);
    }
    built_ = card("card 100 100\n");
    EXPECT_EQ(markOfficeWordBeforeAddress(built_->fields()), 0);
}

// In 横浜支店 and 東京本社 the office word starts at the third character, and the place name before it is
// marked as well. In 株式会社山田商事本社 it starts at the ninth, too far in, so the line stays as it was.
TEST_F(JapaneseAddresses, OfficeWordsAmongTheFirstSixCharacters) {
    struct Case {
        const char *line;
        const char *kinds;
    } cases[] = {
        {"横浜支店", "MMMM"},
        {"東京本社", "MMMM"},
        {"株式会社山田商事本社", "7777777777"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        built_ = card(linesCard({plain(c.line)}));
        RECG *head = built_->fields()->Np->Lp->Np->Rrp;
        EXPECT_EQ(markOfficeWordsAfter(built_->fields(), head, 3), 1);
        EXPECT_EQ(marksOf(built_->fields()).kinds, c.kinds);
    }
}

// The line below an address joins it with T and its number. When the address already ends in a
// building character, the line counts as the next one: after 階 with step 1, センター gets 1 + 1 = 2.
TEST_F(JapaneseAddresses, BuildingLineAfterAnAddressTakesItsNumber) {
    struct Case {
        std::vector<std::vector<std::string>> lines;
        const char *kinds;
        const char *steps;
    } cases[] = {
        {{{"港:100 kind=R step=1", "区:100 kind=R step=1"}, plain("山田ビル３Ｆ")},
         "RR|TTTTTT",
         "11|111111"},
        // After a building character the next address's number.
        {{{"港:100 kind=R step=1", "階:100 kind=T step=1"}, plain("センター")},
         "RT|TTTT",
         "11|2222"},
        // A bracket after the line's first character is left out, and its closing one.
        {{{"港:100 kind=R step=1"}, plain("本（山田ビル）")}, "R|T8TTTT8", "1|1111111"},
        // Before any address nothing is taken.
        {{plain("山田ビル"), {"港:100 kind=R step=1"}}, "7777|R", "0000|1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kinds);
        built_ = card(linesCard(c.lines));
        EXPECT_EQ(markBuildingAfterAddress(built_->fields()), 1);
        const Marks m = marksOf(built_->fields());
        EXPECT_EQ(m.kinds, c.kinds);
        // In the bracket case the brackets are set aside with kind 8 but still carry step 1, so
        // the numbers run through the line without a hole.
        EXPECT_EQ(m.steps, c.steps);
    }
}

// The characters start at 0, 24, 62 and 86 and are 20 wide. Only 4 columns lie free between the
// first two and between the last two, but 18 between the second and third, which splits the row
// into two runs of two.
TEST_F(JapaneseAddresses, CloseRunEndsAtAWideGap) {
    built_ = card(
        "card 400 100\nfield 0 0 399 99\nline 0 0 399 29\n"
        "char 0 0 19 29 １:100 kind=7\nchar 24 0 43 29 ２:100 kind=7\n"
        "char 62 0 81 29 ３:100 kind=7\nchar 86 0 105 29 ４:100 kind=7\n");
    FLD *list = built_->fields();
    EXPECT_EQ(countCloseRun(list, recgAt(list, 0), 4), 2);
    // The last argument caps the count, and the starting character is included in it. A null start
    // gives 0.
    EXPECT_EQ(countCloseRun(list, recgAt(list, 0), 1), 1);
    EXPECT_EQ(countCloseRun(list, recgAt(list, 2), 4), 2);
    EXPECT_EQ(countCloseRun(list, nullptr, 4), 0);
}

TEST_F(JapaneseAddresses, TableWordWrittenAndWhereThePositionStands) {
    // Words are stored in rows of equal width. 号 has one code, and the rest of its row is filled
    // with zero, which ends the shorter word.
    static const uint16_t table[2][2] = {{0x94D4, 0x926E}, {0x8D86}};  // 番地 号
    built_ = card(linesCard({plain("１番地２号"), plain("３号")}));
    FLD *list = built_->fields();
    eng::Cursor c;
    ASSERT_TRUE(eng::cursorAt(list, recgAt(list, 1), &c));
    int index = -1;
    // The result tells where the position stands after the call: 0 for no match, 1 on the
    // character behind the word in the same line, 2 on the next line and 4 when nothing follows
    // the word. A caller has to check for 4 before reading on.
    EXPECT_EQ(eng::matchAndWriteWord(list, &c, &table[0][0], 2, 2, KIND_STREET, 5, &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(c.recg, recgAt(list, 3));
    // The position is now on ２, which begins no word of the table, so nothing is written and the
    // position has to be moved by hand to reach 号.
    EXPECT_EQ(eng::matchAndWriteWord(list, &c, &table[0][0], 2, 2, KIND_STREET, 5, &index), 0);
    c.next();
    EXPECT_EQ(eng::matchAndWriteWord(list, &c, &table[0][0], 2, 2, KIND_STREET, 5, &index), 2);
    EXPECT_EQ(c.recg, recgAt(list, 5));
    c.next();
    EXPECT_EQ(eng::matchAndWriteWord(list, &c, &table[0][0], 2, 2, KIND_STREET, 5, &index), 4);
    EXPECT_EQ(marksOf(list).kinds, "7SS7S|7S");
    EXPECT_EQ(marksOf(list).steps, "05505|05");
}

TEST_F(JapaneseAddresses, KnownAddressFromAPostalLookup) {
    datafiles::Codes pref = sj("東京都"), city = sj("港区"), town = sj("芝");
    // The lookup result holds bare pointers without lengths, so each text needs a closing zero.
    // The three vectors own the memory and must outlive found.
    pref.push_back(0);
    city.push_back(0);
    town.push_back(0);
    PostalLookupResult found{};
    std::strcpy(found.digits, "1050014");
    found.prefecture = pref.data();
    found.city = city.data();
    found.text1 = town.data();
    built_ = card(linesCard({plain("１０５－００１４"), plain("東京都港区芝１－２")}));
    int16_t number = 4;
    EXPECT_EQ(writeKnownAddress(built_->fields(), &found, &number, &image_), 1);
    // Number 4 was free on entry, went to the postal code and the address together, and the
    // variable now names the next free one.
    EXPECT_EQ(number, 5);
    Marks m = marksOf(built_->fields());
    EXPECT_EQ(m.kinds, "OOOOOOOO|QQQRRRSSS");
    EXPECT_EQ(m.steps, "44444444|444444444");
    // The municipality and town alone.
    built_ = card(linesCard({plain("港区芝１")}));
    EXPECT_EQ(writeKnownAddress(built_->fields(), &found, &number, &image_), 1);
    EXPECT_EQ(marksOf(built_->fields()).kinds, "RRRS");
    // Not in the text.
    built_ = card(linesCard({plain("横浜市本町１")}));
    EXPECT_EQ(writeKnownAddress(built_->fields(), &found, &number, &image_), 0);
    // The second address raised the number from 5 to 6. The failed search leaves it alone, so no
    // number is skipped.
    EXPECT_EQ(number, 6);
}

// The loop tries the printable codes 0x20 to 0x7E and collects the accepted ones in code order, so
// a kind added by mistake shows up as an extra letter. M and O are not address parts, although
// they share the number of their address.
TEST(AddressPartKinds, OnlyPrefectureMunicipalityStreetAndBuilding) {
    std::string parts;
    for (int k = 0x20; k < 0x7F; ++k) {
        if (isAddressPartKind(static_cast<uint8_t>(k)) == 1) parts += static_cast<char>(k);
    }
    EXPECT_EQ(parts, "QRST");
}

}  // namespace
