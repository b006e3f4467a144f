// The form direction on the ci data folder the build makes: a form of kanji and kana set in
// IPA Gothic, upright and turned clockwise by a quarter, a half and three quarters.
#include <gtest/gtest.h>

#include "bit_images.h"
#include "enomen.h"
#include "kanji_form_page.h"
#include "skew_direction.h"
#include "classifiers/classifiers_stage.h"

namespace {

class FormDirectionRecognition : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitRecgLibrary(DICGEN_CI_FOLDER), 1); }
    void TearDown() override { TerminateRecgLibrary(); }
};

TEST_F(FormDirectionRecognition, TurnedFormsGiveTheirTurn) {
    for (int turn : {0, 90, 180, 270}) {
        auto page = skewtest::kanjiFormPage(turn);
        if (!page) GTEST_SKIP() << "IPAGothic is not installed";
        setLineRecgMode(3);
        setCharZoomMode(0);
        int16_t direction = -7;
        EXPECT_EQ(eng::formDirectionCore(page->get(), 0, &direction), turn == 0 ? 1 : 2) << turn;
        EXPECT_EQ(direction, turn);
        EXPECT_EQ(getLineRecgMode(), 1);
        EXPECT_EQ(getActiveCharKindSet(), 0);
        EXPECT_EQ(getCharZoomMode(), 2);
        if (turn == 0 || turn == 180) {
            auto copy = skewtest::kanjiFormPage(turn);
            EXPECT_EQ(AutoCorrectFormDirection(page->get()), 1) << turn;
            EXPECT_TRUE(vqtest::sameBits(*page->get(), *copy->get()));
        }
    }
}

}  // namespace
