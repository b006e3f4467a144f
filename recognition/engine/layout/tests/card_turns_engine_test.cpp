// The card's skew and quarter-turn orientation end to end: the real skew estimator and
// classifier, started on the data folder the build makes with vq3-dicgen (its path comes from
// CMake), on cards of IPAGothic text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "page_composer.h"
#include "vktimgio_geometry.h"
#include "classifiers/classifiers_stage.h"
#include "dicgen_folder.h"

namespace {

namespace fs = std::filesystem;

using layouttest::kFolder;

// An upright horizontal card at 300 dpi, 1024 x 640 pixels (multiples of 32, so no row
// padding moves a turned page). The skew measurement's tiles are the card's thirds. By default:
// a name, a company and four lines of address and numbers, two lines in each third, clear of
// the thirds' borders even when turned. acrossThirds: the name, the company and one address
// line, the two long lines across the thirds' borders (their middles a few pixels from them),
// as a card's lines fall where they will; the name alone (four characters) tells no angle.
vqtest::Pict uprightCard(bool acrossThirds = false) {
    vqtest::PageComposer c(1024, 640, 300);
    const std::vector<std::string> lines = {"山田 太郎",
                                            "あおば産業株式会社 営業本部 第一課",
                                            "東京都中央区日本橋三丁目四番五号",
                                            "青葉ビル七階 受付は二階です",
                                            "電話 ０３ー１２３４ー５６７８",
                                            "メールはこちらへどうぞ"};
    const std::vector<int32_t> clear = {40, 120, 255, 335, 470, 550};
    const std::vector<int32_t> across = {30, 190, 405};
    const std::vector<int32_t> &tops = acrossThirds ? across : clear;
    for (size_t i = 0; i < tops.size(); ++i) {
        const int32_t size = i == 0 ? 56 : 44;
        const auto drawn = c.text(vqtest::TextFont::Japanese, lines[i], 80, tops[i], size);
        EXPECT_TRUE(drawn.has_value()) << lines[i];
    }
    return c.render();
}

class CardTurnsEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        started = fs::exists(kFolder / "quorv10blue.lin") &&
                  InitRecgLibrary(kFolder.string().c_str()) == 1;
    }
    static void TearDownTestSuite() {
        if (started) TerminateRecgLibrary();
        started = false;
    }
    void SetUp() override {
        if (!started) GTEST_SKIP() << "no data folder (IPAGothic is not installed)";
    }
    static bool started;
};
bool CardTurnsEngine::started = false;

TEST_F(CardTurnsEngine, SkewedCardsComeBackStraight) {
    for (const bool acrossThirds : {false, true}) {
        SCOPED_TRACE(acrossThirds ? "lines across the thirds' borders" : "lines clear of them");
        const vqtest::Pict upright = uprightCard(acrossThirds);
        for (double turn : {0.5, -0.5, 1.0, -1.0, 1.5, -1.5, 2.0, -2.0, 2.5, -2.5}) {
            vqtest::Pict page;
            ASSERT_EQ(VIExtendRotation(upright.get(), page.get(), VI_CANVAS_KEEP, turn), VI_OK);
            double angle = 0;
            uint8_t direction = 9;
            const int status = CLAutoRotate(&angle, page.get(), &direction);
            // A counter-clockwise turn leaves the lines rising to the right: a skew of -turn,
            // which the page is turned back by. Both angles are measured in tenths of a degree,
            // so within 0.2 includes 0.2 itself.
            EXPECT_EQ(status, 2) << turn;
            EXPECT_NEAR(angle, -turn, 0.2 + 1e-9) << turn;
            EXPECT_EQ(direction, 0) << turn;
        }
    }
}

TEST_F(CardTurnsEngine, QuarterTurnedCardsComeBackUpright) {
    const vqtest::Pict upright = uprightCard();
    struct Row {
        const char *name;
        int (*turn)(const CPict *, CPict *);
        int16_t angle;
    };
    const std::vector<Row> rows = {{"a quarter turn counter-clockwise", MRotation270, 270},
                                   {"a half turn", MRotation180, 180},
                                   {"a quarter turn clockwise", MRotation90, 90}};
    const int16_t level = getRecgLevel();
    for (const Row &row : rows) {
        vqtest::Pict page;
        ASSERT_EQ(row.turn(upright.get(), page.get()), 1);
        int16_t angle = -1;
        EXPECT_EQ(CLAutoRotate90(page.get(), &angle), 2) << row.name;
        EXPECT_EQ(angle, row.angle) << row.name;
        EXPECT_EQ(page->width, upright->width) << row.name;
        EXPECT_TRUE(vqtest::sameBits(*page, *upright)) << row.name;
        EXPECT_EQ(getRecgLevel(), level);
    }
    vqtest::Pict page;
    ASSERT_EQ(MRotation180(upright.get(), page.get()), 1);
    vqtest::Pict again;
    ASSERT_EQ(MRotation180(page.get(), again.get()), 1);
    int16_t angle = -1;
    EXPECT_EQ(CLAutoRotate90(again.get(), &angle), 1);
    EXPECT_EQ(angle, 0);
    EXPECT_TRUE(vqtest::sameBits(*again, *upright));
}

}  // namespace
