// Field selection's two models: what the generator counts on its training cards, and the two
// stages reading the ci data folder's models changing a described card's assignment where the
// model says so (and the smallest, empty forms changing nothing).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "card_items.h"
#include "company_pairs.h"
#include "datafiles/dictionary_writers.h"
#include "datafiles/pair_model_writer.h"
#include "datafiles/postal_writers.h"
#include "datafiles/statistics_writers.h"
#include "enomen_kinds.h"
#include "field_models.h"
#include "name_statistics.h"
#include "select_context.h"

namespace {

namespace fs = std::filesystem;

uint16_t code(const char *utf8) {
    const auto codes = datafiles::sjisCodes(utf8);
    return codes && codes->size() == 1 ? (*codes)[0] : 0;
}

// A small sample list: every company a 株式会社 and one of two organisation and business words.
makecard::SampleList samples() {
    makecard::SampleList s;
    s.family = {{"山田", "やまだ", "Yamada"}, {"川口", "かわぐち", "Kawaguchi"}};
    s.given = {{"太郎", "たろう", "Taro"}, {"花子", "はなこ", "Hanako"}};
    s.company = {{"東京", "とうきょう", "Tokyo"}, {"大和", "やまと", "Yamato"}};
    s.business = {{"商事", "しょうじ", "Shoji"}, {"物産", "ぶっさん", "Bussan"}};
    s.forms = {"株式会社"};
    s.departments = {"営業部", "総務部"};
    s.titles = {"部長", "課長"};
    s.latinTitles = {"Manager"};
    s.latinDepartments = {"Sales Department"};
    s.addresses = {
        {"東京都", "千代田区", "丸の内", "1000005", "Tokyo", "Chiyoda-ku", "Marunouchi"}};
    return s;
}

double share(const std::vector<int32_t> &table, size_t base) {
    return table[base + 12] > 0 ? static_cast<double>(table[base]) / table[base + 12] : 0;
}

TEST(FieldModels, NameModelCountsWhereTheNameLies) {
    const auto cards = dicgen::trainingCards(samples(), 300, 7);
    ASSERT_EQ(cards.size(), 300u);
    const datafiles::NameStatistics m = dicgen::countNameStatistics(cards);

    // Every table: names never outnumber all characters, and the position and size tables
    // count the same characters.
    for (const std::vector<int32_t> *t : {&m.position, &m.size}) {
        for (size_t base = 0; base + 12 < t->size(); base += 13) {
            EXPECT_LE((*t)[base], (*t)[base + 12]) << base;
        }
    }
    for (size_t a = 0; a < 13; ++a) {
        for (size_t b = 0; b < 13; ++b) {
            EXPECT_LE(m.neighbour[(a * 13) * 13 + b], m.neighbour[(a * 13 + 12) * 13 + b]);
        }
    }
    int64_t positions = 0, sizes = 0, names = 0;
    for (size_t cell = 0; cell < 49; ++cell) {
        positions += m.position[cell * 13 + 12];
        names += m.position[cell * 13];
    }
    for (size_t bin = 0; bin < 60; ++bin) sizes += m.size[bin * 13 + 12];
    EXPECT_EQ(positions, sizes);
    EXPECT_EQ(m.tail[12], positions);
    EXPECT_EQ(m.tail[0], names);
    // Four name characters a card (two family, two given).
    EXPECT_EQ(names, 4 * 300);

    // The name lies about the card's middle (rows 2 to 5 as the card moves), never in the top
    // row where the company stands; where it lies most, it is a good share of the characters.
    double best = 0;
    int bestRow = -1;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const size_t base = static_cast<size_t>((y * 7 + x) * 13);
            if (m.position[base + 12] >= 20 && share(m.position, base) > best) {
                best = share(m.position, base);
                bestRow = y;
            }
        }
        if (y == 0) {
            for (int x = 0; x < 7; ++x) EXPECT_EQ(m.position[static_cast<size_t>(x * 13)], 0);
        }
    }
    EXPECT_GE(bestRow, 2);
    EXPECT_LE(bestRow, 5);
    EXPECT_GT(best, 0.2);

    // The name is the largest type: the largest size bins hold only name characters.
    int largest = 59;
    while (largest > 0 && m.size[static_cast<size_t>(largest) * 13 + 12] == 0) --largest;
    EXPECT_DOUBLE_EQ(share(m.size, static_cast<size_t>(largest) * 13), 1.0);
    // And larger than the company name's characters: no name character below 1.2 times them.
    for (int r = 0; r < 12; ++r) {
        EXPECT_EQ(m.relative[static_cast<size_t>((0 * 13 + 1) * 30 + r)], 0) << r;
    }

    // Between the title above and the postcode below (classes 2 and 6) stand name characters
    // only; the reading line between title and name is no field of the search (class 10).
    const size_t titleAddress = static_cast<size_t>((2 * 13 + 0) * 13 + 6);
    EXPECT_GT(m.neighbour[titleAddress], 0);
    EXPECT_EQ(m.neighbour[titleAddress], m.neighbour[static_cast<size_t>((2 * 13 + 12) * 13 + 6)]);
}

TEST(FieldModels, PairModelCountsTheCompanyNamesPerMillion) {
    const auto cards = dicgen::trainingCards(samples(), 200, 3);
    const datafiles::CharacterPairs m = dicgen::countCompanyPairs(cards);
    auto pairCount = [&](const char *a, const char *b) {
        for (const auto &[x, y, n] : m.pairs) {
            if (x == code(a) && y == code(b)) return n;
        }
        return 0;
    };
    auto charCount = [&](const char *c) {
        for (size_t i = 0; i < m.codes.size(); ++i) {
            if (m.codes[i] == code(c)) return m.counts[i];
        }
        return -1;
    };
    // Seven pairs a company name (4 + 4 characters), three of them in 株式会社 on every card.
    EXPECT_NEAR(pairCount("株", "式"), 1000000 / 7, 2);
    EXPECT_NEAR(pairCount("会", "社"), 1000000 / 7, 2);
    EXPECT_NEAR(charCount("株"), 1000000 / 8, 2);
    EXPECT_GT(pairCount("商", "事"), 0);
    EXPECT_EQ(pairCount("事", "商"), 0);
    int64_t total = 0;
    for (const auto &p : m.pairs) total += std::get<2>(p);
    EXPECT_NEAR(total, 1000000, static_cast<int64_t>(m.pairs.size()));
    // Only the company line: the name, the department and the address are not counted.
    EXPECT_EQ(charCount("山"), -1);
    EXPECT_EQ(charCount("営"), -1);
    EXPECT_EQ(charCount("丸"), -1);
}

TEST(FieldModels, CardsAreDrawnFromTheSeed) {
    const auto a = dicgen::trainingCards(samples(), 5, 11);
    const auto b = dicgen::trainingCards(samples(), 5, 11);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].lines.size(), b[i].lines.size());
        for (size_t k = 0; k < a[i].lines.size(); ++k) {
            EXPECT_EQ(a[i].lines[k].text, b[i].lines[k].text);
            EXPECT_DOUBLE_EQ(a[i].lines[k].top, b[i].lines[k].top);
        }
    }
    // Moved and scaled about the card, kept on it.
    double least = 100, most = 0;
    for (const auto &card : dicgen::trainingCards(samples(), 50, 5)) {
        least = std::min(least, card.lines[0].top);
        most = std::max(most, card.lines[0].top);
        for (const auto &line : card.lines) {
            EXPECT_GE(line.top, 1.0);
            EXPECT_LE(line.top + line.size, 54.0);
        }
    }
    EXPECT_GT(most - least, 8.0);
}

// The stages on the ci data folder's models.
const fs::path kFolder = DICGEN_CI_FOLDER;

class TrainedFieldModels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "quorv10blue.lin")) {
            GTEST_SKIP() << "the build made no data folder (IPAGothic is not installed)";
        }
        empty_ = fs::temp_directory_path() / ("field_models_" + std::to_string(::getpid()));
        fs::create_directories(empty_);
        ASSERT_TRUE(datafiles::writeDataFile((empty_ / "statistics.data").string(),
                                             datafiles::nameStatisticsBytes({})));
        ASSERT_TRUE(datafiles::writeDataFile((empty_ / "bigram.data").string(),
                                             datafiles::characterPairBytes({})));
    }
    void TearDown() override {
        wqs::context().paths.statistics[0] = 0;
        wqs::context().paths.bigram[0] = 0;
        std::error_code ignored;
        fs::remove_all(empty_, ignored);
    }
    void use(const fs::path &folder) {
        std::snprintf(wqs::context().paths.statistics, wqs::kPathBytes, "%s",
                      (folder / "statistics.data").c_str());
        std::snprintf(wqs::context().paths.bigram, wqs::kPathBytes, "%s",
                      (folder / "bigram.data").c_str());
    }
    fs::path empty_;
};

// The kinds of line i's characters.
std::string kinds(const wqtest::ItemCard &card, int line) {
    std::string out;
    for (int j = 0; card.recg(line, j) != nullptr; ++j) {
        out += static_cast<char>(kindByte(card.recg(line, j)));
    }
    return out;
}

// A Japanese card of today's layout at 600 dpi (91 x 55 mm) as recognition leaves it when the
// per-line rules found no name: the name line undecided (907) below the title and the reading,
// above the postcode; a second undecided line of small type at the foot.
const char *kUndecidedName =
    "card 2150 1299\nfield 0 0 2149 1298\n"
    "line 150 110 900 200\n"
    "char 150 110 240 200 株:100 kind=C\nchar 245 110 335 200 式:100 kind=C\n"
    "char 340 110 430 200 会:100 kind=C\nchar 435 110 525 200 社:100 kind=C\n"
    "char 530 110 620 200 東:100 kind=C\nchar 625 110 715 200 京:100 kind=C\n"
    "line 150 265 350 325\n"
    "char 150 265 210 325 営:100 kind=E\nchar 216 265 276 325 業:100 kind=E\n"
    "char 282 265 342 325 部:100 kind=E\n"
    "line 150 348 280 408\n"
    "char 150 348 210 408 部:100 kind=D\nchar 216 348 276 408 長:100 kind=D\n"
    "line 150 465 500 515\n"
    "char 150 465 200 515 や:100 kind=a\nchar 204 465 254 515 ま:100 kind=a\n"
    "char 258 465 308 515 だ:100 kind=a\n"
    "line 150 540 850 665\n"
    "char 150 540 275 665 山:100 kind=7\nchar 292 540 417 665 田:100 kind=7\n"
    "char 576 540 701 665 太:100 kind=7\nchar 718 540 843 665 郎:100 kind=7\n"
    "line 150 750 400 800\n"
    "char 150 750 200 800 〒:100 kind=O\nchar 210 750 250 800 １:100 kind=O\n"
    "char 260 750 300 800 ０:100 kind=O\n"
    "line 150 830 600 880\n"
    "char 150 830 200 880 東:100 kind=R\nchar 205 830 255 880 京:100 kind=R\n"
    "char 260 830 310 880 都:100 kind=R\n"
    "line 1500 1200 1640 1250\n"
    "char 1500 1200 1550 1250 本:100 kind=7\nchar 1560 1200 1610 1250 社:100 kind=7\n";

TEST_F(TrainedFieldModels, NameSelectionMarksTheNameWhereTheModelPutsIt) {
    struct Case {
        bool trained;
        const char *name, *foot;
    };
    const Case cases[] = {
        {true, "BBBB", "77"},   // the name's place, size and neighbours: marked B
        {false, "7777", "77"},  // no counts: nothing marked
    };
    for (const Case &c : cases) {
        use(c.trained ? kFolder : empty_);
        wqtest::ItemCard card(kUndecidedName);
        ASSERT_TRUE(card.ok()) << card.error();
        wqs::findNameByStatistics(card.head(), 1, 2150, 1299, card.items());
        EXPECT_EQ(kinds(card, 4), c.name) << c.trained;
        EXPECT_EQ(kinds(card, 7), c.foot) << c.trained;
        EXPECT_EQ(kinds(card, 2), "DD") << c.trained;  // the title stays
    }
}

// A company line whose 社 was read as 杜 (社 the second candidate, a little further).
const char *kMisreadCompany =
    "card 2150 1299\nfield 0 0 2149 1298\n"
    "line 150 110 900 200\n"
    "char 150 110 240 200 株:100 kind=C\nchar 245 110 335 200 式:100 kind=C\n"
    "char 340 110 430 200 会:100 kind=C\nchar 435 110 525 200 杜:100 社:120 kind=C\n"
    "char 530 110 620 200 東:100 kind=C\nchar 625 110 715 200 京:100 kind=C\n"
    "line 150 540 850 665\n"
    "char 150 540 275 665 山:100 kind=A\nchar 292 540 417 665 田:100 kind=B\n";

TEST_F(TrainedFieldModels, PairModelCorrectsTheCompanyNameAsItsCountsSay) {
    struct Case {
        bool trained;
        const char *fourth;
    };
    const Case cases[] = {{true, "社"}, {false, "杜"}};
    for (const Case &c : cases) {
        use(c.trained ? kFolder : empty_);
        wqtest::ItemCard card(kMisreadCompany);
        ASSERT_TRUE(card.ok()) << card.error();
        wqs::checkCompanyNames(card.head(), 1, 2150, 1299, card.items());
        EXPECT_EQ(card.recg(0, 3)->code[0], code(c.fourth)) << c.trained;
        EXPECT_EQ(kinds(card, 0), "CCCCCC") << c.trained;  // accepted as a company name
    }
}

}  // namespace
