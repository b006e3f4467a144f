// The statistical name selection with writer-made "statistics.data": the cards it never
// examines, the name check, the candidate thresholds and the marking on the card.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "card_items.h"
#include "datafiles/statistics_writers.h"
#include "dictionary_fixtures.h"
#include "enomen_kinds.h"
#include "name_statistics.h"
#include "select_context.h"

#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

// A model in which every grid cell, size bin and neighbour pair has the given shares (in
// hundredths) of name characters.
datafiles::NameStatistics uniformModel(int pos, int size, int neighbour) {
    // Shares are stored as count and total, so 50 of 100 gives 0.5. With the same share in every
    // cell, bin and pair, a character's place, size and neighbours cannot favour it over another,
    // and a test can then override one entry alone.
    datafiles::NameStatistics m;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) m.setPosition(x, y, pos, 100);
    }
    for (int s = 0; s < 60; ++s) m.setSize(s, size, 100);
    for (int a = 0; a < 12; ++a) {
        for (int b = 0; b < 12; ++b) m.setNeighbour(a, b, neighbour, 100);
    }
    return m;
}

class NameStatistics : public ::testing::Test {
protected:
    void SetUp() override { folder_ = wqtest::newFolder("name_statistics"); }
    // The context is shared by the whole process, so an emptied path keeps one test's model from
    // reaching the next.
    void TearDown() override { wqs::context().paths.statistics[0] = 0; }
    // The raw byte form exists so that a test can write a damaged file. Both forms write to the
    // same path, so a later call replaces the earlier model.
    void useModel(const std::vector<uint8_t> &bytes) {
        const std::string path = folder_ + "/statistics.data";
        wqtest::writeFile(path, bytes);
        std::snprintf(wqs::context().paths.statistics, wqs::kPathBytes, "%s", path.c_str());
    }
    void useModel(const datafiles::NameStatistics &m) {
        useModel(datafiles::nameStatisticsBytes(m));
    }
    std::string folder_;
};

// The kinds of line i's characters, RECG and SEL_CHAR, as "RECG/SEL" per character.
std::string kinds(const wqtest::ItemCard &card, int line) {
    // Reading stops at the first index for which recg gives null, so the text also shows the
    // number of characters. The two stored kinds are printed side by side because the marking must
    // keep them in step.
    std::string out;
    for (int j = 0; card.recg(line, j) != nullptr; ++j) {
        out += static_cast<char>(kindByte(card.recg(line, j)));
        out += '/';
        out += static_cast<char>(card.selChar(line, j).kind);
        out += ' ';
    }
    return out;
}

const char *kLandscape = "card 1000 600\nfield 10 10 990 590\n";

TEST(NameStatisticsParts, GridScoreOverlapAndTypes) {
    wqs::LAYOUT_CHAR c[2] = {};
    c[0].left = 990;  // centre column computes to 7
    c[0].right = 999;
    c[0].top = 595;
    c[0].bottom = 599;
    int x = 0, y = 0;
    wqs::gridCellOfChar(c, 0, 1000, 600, &x, &y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 6);
    // The expected cells fit rounding to the nearest: the centre is (450, 300), and 450 x 7 / 1000
    // = 3.15 gives column 3, while 300 x 7 / 600 = 3.5 gives row 4. The corner character above
    // comes to about 6.96, which rounds to 7 and is held at 6, the last cell.
    c[1].left = 430;
    c[1].right = 470;
    c[1].top = 280;
    c[1].bottom = 320;
    wqs::gridCellOfChar(c, 1, 1000, 600, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    // dist 100, size 40 of 600: (0.2192 + 20 x 0.004814 - 1.33313 - 2.17170) / 0.0132867 + 500
    c[1].dist1 = 100;
    c[1].relSize = 40.0 / 600.0;
    // The formula comes to about 259.96, so the expected 259 shows that the score is cut to an
    // integer and not rounded.
    EXPECT_EQ(wqs::nameScoreKana(c, 1, 3, 3), 259);
    c[1].dist1 = 5000;  // far above 1000: held there
    EXPECT_EQ(wqs::nameScoreKana(c, 1, 3, 3), 1000);
    c[1].dist1 = 0;
    c[1].relSize = 0;
    EXPECT_EQ(wqs::nameScoreLatin(c, 1, 6, 6), 376);

    // Both ends belong to the range: 0 to 9 is 10 high, 5 to 24 is 20 high, and they share 5 rows.
    // That is 5/10 of one and 5/20 of the other. Ranges that merely touch, as in the next check,
    // share nothing.
    EXPECT_DOUBLE_EQ(wqs::verticalOverlapRatio(0, 9, 5, 24), 0.5);  // the larger share
    EXPECT_DOUBLE_EQ(wqs::verticalOverlapRatio(0, 9, 10, 19), 0.0);
    const int a[4] = {0, 9, 0, 9};
    const int b[4] = {5, 14, 5, 14};
    // The boxes share 5 x 5 = 25 of the 100 units each one covers. The ratio is taken against a
    // box, not against the union, which would give 25/175.
    EXPECT_DOUBLE_EQ(wqs::boxOverlapRatio(a, b), 0.25);

    EXPECT_EQ(wqs::charScriptType(wqtest::code("山")), 0);
    EXPECT_EQ(wqs::charScriptType(wqtest::code("あ")), 1);
    EXPECT_EQ(wqs::charScriptType(wqtest::code("ー")), 2);
    EXPECT_EQ(wqs::charScriptType(wqtest::code("Ａ")), 3);
    EXPECT_EQ(wqs::charScriptType(wqtest::code("ａ")), 4);
    EXPECT_EQ(wqs::charScriptType(wqtest::code("０")), 5);
    EXPECT_EQ(wqs::charScriptType(wqtest::code("（")), 6);
    EXPECT_EQ(wqs::labelClass(0), 0);
    EXPECT_EQ(wqs::labelClass(4), 1);
    EXPECT_EQ(wqs::labelClass(12), 6);  // 111, whose category ends in a blank
    EXPECT_EQ(wqs::labelClass(33), 10);
}

TEST_F(NameStatistics, CardsItNeverExaminesAndMissingModels) {
    useModel(uniformModel(50, 50, 50));
    const std::string undecided =
        "line 400 280 520 320\nchar 430 280 470 320 太:100 kind=7\n"
        "char 480 280 520 320 郎:100 kind=7\n";
    struct Case {
        std::string card;
        int mode, width, height;
    };
    // The same two undecided characters are selected at the end of this test, so each refusal here
    // comes from what the case changes. The third case changes only the width passed in, while the
    // card text still says 1000. The last one adds a line that already holds both an A and a B
    // character.
    const Case cases[] = {
        {"card 600 1000\nfield 10 10 590 990\n" + undecided, 1, 600, 1000},  // portrait
        {kLandscape + undecided, 2, 1000, 600},                              // not Japanese
        {kLandscape + undecided, 1, 6, 600},
        {"card 1000 600\nfield 10 10 990 590 dir=v\n" + undecided, 1, 1000, 600},
        {kLandscape + undecided + "line 100 100 200 140\nchar 100 100 140 140 山:100 kind=A\n" +
             "char 150 100 190 140 一:100 kind=B\n",
         1, 1000, 600},
    };
    for (const Case &c : cases) {
        wqtest::ItemCard card(c.card);
        ASSERT_TRUE(card.ok()) << card.error();
        EXPECT_EQ(wqs::findNameByStatistics(card.head(), c.mode, c.width, c.height, card.items()),
                  -132)
            << c.card;
        EXPECT_EQ(kinds(card, 0), "7/7 7/7 ");
    }

    // One card serves all the calls below. The last call can succeed only if the refused ones left
    // the card unmarked and no failed load is remembered.
    wqtest::ItemCard card(kLandscape + undecided);
    ASSERT_TRUE(card.ok()) << card.error();
    std::vector<uint8_t> bytes = datafiles::nameStatisticsBytes(uniformModel(50, 50, 50));
    // The exact size is checked first, so that taking off one byte is known to cut into the model
    // itself.
    ASSERT_EQ(bytes.size(), 34788u);
    bytes.resize(bytes.size() - 1);  // the tail one byte short
    useModel(bytes);
    EXPECT_EQ(wqs::findNameByStatistics(card.head(), 1, 1000, 600, card.items()), -132);
    wqs::context().paths.statistics[0] = 0;
    // An empty path gives the same -132 as a short file or an unsuitable card, so the status alone
    // does not tell a caller which of them occurred.
    EXPECT_EQ(wqs::findNameByStatistics(card.head(), 1, 1000, 600, card.items()), -132);
    EXPECT_EQ(kinds(card, 0), "7/7 7/7 ");
    useModel(uniformModel(50, 50, 50));
    EXPECT_EQ(wqs::findNameByStatistics(card.head(), 1, 1000, 600, card.items()), 2);
    EXPECT_EQ(kinds(card, 0), "B/B B/B ");
}

TEST_F(NameStatistics, MixedScriptNameBlockBecomesCandidatesAndLatinIsDropped) {
    useModel(uniformModel(50, 50, 50));
    wqtest::ItemCard card(std::string(kLandscape) +
                          "line 400 280 580 320\n"
                          "char 430 280 470 320 山:100 kind=A\n"
                          "char 480 280 520 320 田:100 kind=A\n"
                          "char 530 280 570 320 Ａ:100 kind=A\n");
    ASSERT_TRUE(card.ok()) << card.error();
    // A block of A characters without any B does not end the search here, unlike the card with
    // both kinds in the test above. The result is the number of characters selected, so Ａ is not
    // counted.
    EXPECT_EQ(wqs::findNameByStatistics(card.head(), 1, 1000, 600, card.items()), 2);
    // Marking ends with 田, the last selected character: Ａ keeps its kind.
    EXPECT_EQ(kinds(card, 0), "B/B B/B A/A ");
}

TEST_F(NameStatistics, BothNameBlocksStandingMarkNothing) {
    useModel(uniformModel(50, 50, 50));
    wqtest::ItemCard card(std::string(kLandscape) +
                          "line 400 280 580 320\n"
                          "char 430 280 470 320 山:100 kind=A\n"
                          "char 480 280 520 320 田:100 kind=B\n"
                          "line 400 380 580 420\n"
                          "char 430 380 470 420 部:100 kind=7\n");
    ASSERT_TRUE(card.ok()) << card.error();
    std::vector<wqs::LAYOUT_REC> recs(wqs::kStatsRecords);
    // The steps are called directly, in the order the records need: read them from the card,
    // select from them, then free them. The selection works on the filled records, so they may be
    // freed only after it.
    ASSERT_EQ(wqs::readLayoutTextStats(card.head(), recs.data(), 1), 1);
    // 3000 is a status and not a number of selected characters. The undecided 部 is there as a
    // possible choice, yet it too must stay unmarked.
    EXPECT_EQ(wqs::selectNameChars(card.head(), recs.data(), 1000, 600, card.items()), 3000);
    wqs::freeLayoutRecords(recs.data(), wqs::kStatsRecords);
    EXPECT_EQ(kinds(card, 0), "A/A B/B ");
    EXPECT_EQ(kinds(card, 1), "7/7 ");
}

TEST_F(NameStatistics, MarkingStopsAtTheLastSelectedCharacter) {
    useModel(uniformModel(50, 50, 50));
    // Two last-name characters on one row in two fields (a valid name block), and an
    // undecided name below them; the walk meets 山, then 太郎, then 川.
    wqtest::ItemCard card(
        "card 1000 600\n"
        "field 10 10 490 590\n"
        "line 300 200 340 240\nchar 300 200 340 240 山:100 kind=A\n"
        "line 400 380 520 420\nchar 430 380 470 420 太:100 kind=7\n"
        "char 480 380 520 420 郎:100 kind=7\n"
        "field 500 10 990 590\n"
        "line 600 200 640 240\nchar 600 200 640 240 川:100 kind=A\n");
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(wqs::findNameByStatistics(card.head(), 1, 1000, 600, card.items()), 2);
    // 山 comes before the last selected character and was not chosen, so the walk takes its A away
    // and leaves it undecided. 川 comes after 郎, where the walk has already ended, and keeps its A
    // although it was not chosen either. The order of fields and lines therefore affects the
    // result.
    EXPECT_EQ(kinds(card, 0), "7/7 ");
    EXPECT_EQ(kinds(card, 1), "B/B B/B ");
    EXPECT_EQ(kinds(card, 2), "A/A ");
}

TEST_F(NameStatistics, SecondRowOfTheChoiceIsDropped) {
    useModel(uniformModel(50, 50, 50));
    wqtest::ItemCard card(std::string(kLandscape) +
                          "line 400 280 570 320\n"
                          "char 430 280 470 320 山:100 kind=7\n"
                          "char 480 280 520 320 田:100 kind=7\n"
                          "char 530 280 570 320 一:100 kind=7\n"
                          "line 430 400 470 440\n"
                          "char 430 400 470 440 様:100 kind=7\n");
    ASSERT_TRUE(card.ok()) << card.error();
    // Two runs of rows: the character off the fullest rows goes.
    EXPECT_EQ(wqs::findNameByStatistics(card.head(), 1, 1000, 600, card.items()), 3);
    EXPECT_EQ(kinds(card, 0), "B/B B/B B/B ");
    EXPECT_EQ(kinds(card, 1), "7/7 ");
}

#ifdef VQ_FAULT_INJECTION
TEST_F(NameStatistics, RefusedAllocationsEndCleanly) {
    useModel(uniformModel(50, 50, 50));
    const std::string description = std::string(kLandscape) +
                                    "line 400 280 520 320\nchar 430 280 470 320 太:100 kind=7\n"
                                    "char 480 280 520 320 郎:100 kind=7\n";
    // A fresh card every run (its own building may be refused too: 99).
    const int16_t last = vqtest::runUntilNoRefusal(
        3000, 1,
        [&] {
            // A successful run marks the card with B, so a reused card would give the next run a
            // different starting state.
            wqtest::ItemCard card(description);
            if (!card.ok()) return static_cast<int16_t>(99);
            return static_cast<int16_t>(
                wqs::findNameByStatistics(card.head(), 1, 1000, 600, card.items()));
        },
        [](int16_t status, long n) {
            // A refusal may surface as any of these, but -132 is not among them: running out of
            // memory must not look like a missing model or an unsuitable card.
            EXPECT_TRUE(status == 99 || status == -111 || status == 0 || status == 2)
                << status << " " << n;
        });
    EXPECT_EQ(last, 2);
}
#endif

TEST_F(NameStatistics, NeighbourThresholdsBetweenOtherBlocks) {
    // A title between a company name and a telephone number on one row: its classes 1 and 7.
    const std::string card = std::string(kLandscape) +
                             "line 300 280 700 320\n"
                             "char 300 280 340 320 社:100 kind=C\n"
                             "char 430 280 470 320 部:100 kind=D\n"
                             "char 480 280 520 320 長:100 kind=D\n"
                             "char 650 280 690 320 ０:100 kind=U\n";
    struct Case {
        int pN, pPos, pSize;
        const char *kinds;
    };
    // The rows stand on either side of each limit. A pN below 0.05 refuses even shares of 0.5.
    // From 0.05 up to 0.3 the sum pPos + pSize decides: 0.12 passes and 0.09 does not. At 0.3 a
    // sum of 0.08 is enough, but only if one share reaches 0.05: 2 and 6 pass, while 4 and 4 fail
    // even with pN 0.5.
    const Case cases[] = {
        {4, 50, 50, "C/C D/D D/D U/U "},  // pN below 0.05
        {5, 6, 6, "C/C B/B B/B U/U "},    // pN 0.05 with pPos + pSize 0.12
        {5, 3, 6, "C/C D/D D/D U/U "},    // pPos + pSize 0.09
        {29, 2, 6, "C/C D/D D/D U/U "},   // below 0.3, 0.08
        {30, 2, 6, "C/C B/B B/B U/U "},   // pN 0.3 takes it
        {50, 4, 4, "C/C D/D D/D U/U "},   // both shares below 0.05
    };
    for (const Case &c : cases) {
        datafiles::NameStatistics m = uniformModel(c.pPos, c.pSize, 50);
        // This must come before useModel, which writes the model out to the file. All other pairs
        // keep 0.5, so the rows with 4 and 29 would be accepted if a different pair were looked
        // up.
        m.setNeighbour(1, 7, c.pN, 100);
        useModel(m);
        wqtest::ItemCard item(card);
        ASSERT_TRUE(item.ok()) << item.error();
        wqs::findNameByStatistics(item.head(), 1, 1000, 600, item.items());
        // 社 stands before the selected characters and still keeps its C, so the marking does not
        // clear every unselected character it passes, as it did with the A of 山 in the two-field
        // test.
        EXPECT_EQ(kinds(item, 0), c.kinds) << c.pN << " " << c.pPos << " " << c.pSize;
    }
}

}  // namespace
