// The Korean orientation decision on the generated Korean folder: a composed Korean card
// (Noto Sans and Noto Serif CJK KR, 300 and 600 dpi) turned by a quarter, a half and three
// quarters is turned back upright; the upright card stays as it is.
#include <gtest/gtest.h>

#include <string>

#include "bit_images.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "page_composer.h"
#include "base/bits_stage.h"

namespace {

class KscOrientationFolder : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitRecgLibrary_KSC(DICGEN_CI_FOLDER_KRN), ENG_OK); }
    void TearDown() override { TerminateRecgLibrary_KSC(); }
};

// A landscape card of 90 x 54 mm with five lines of Korean card text.
vqtest::Pict composeCard(const std::string &family, int16_t dpi, bool *ok) {
    vqtest::PageComposer card(dpi * 90 * 10 / 254, dpi * 54 * 10 / 254, dpi);
    const char *lines[] = {"주식회사 한국전자", "영업부 과장 김대한", "서울특별시 강남구 테헤란로",
                           "전화 02-1234-5678", "전자우편 kim@hankook.kr"};
    const int32_t size = card.mm(3.6);
    int32_t top = card.mm(6);
    *ok = true;
    for (const char *line : lines) {
        *ok = *ok && card.text(family, line, card.mm(6), top, size).has_value();
        top += card.mm(8);
    }
    return card.render();
}

TEST_F(KscOrientationFolder, ATurnedCardIsTurnedBackUpright) {
    const struct {
        const char *name;
        int (*turn)(const CPict *, CPict *);
        int result;
        int16_t angle;
    } turns[] = {
        {"upright", nullptr, 1, 0},
        {"turned clockwise by a quarter", makeRotatedBinImageRight90, 2, 90},
        {"turned by a half", makeRotatedBinImage180, 2, 180},
        {"turned clockwise by three quarters", makeRotatedBinImageLeft90, 2, 270},
    };
    for (const char *family : {"Noto Sans CJK KR", "Noto Serif CJK KR"}) {
        for (const int16_t dpi : {300, 600}) {
            bool ok = false;
            vqtest::Pict upright = composeCard(family, dpi, &ok);
            ASSERT_TRUE(ok) << family << " is not installed";
            for (const auto &t : turns) {
                const std::string what =
                    std::string(family) + " " + std::to_string(dpi) + " dpi, " + t.name;
                vqtest::Pict page;
                if (t.turn != nullptr) {
                    ASSERT_EQ(t.turn(upright.get(), page.get()), 1);
                } else {
                    ASSERT_EQ(cloneCPict(upright.get(), page.get()), 1);
                }
                int16_t angle = -5;
                EXPECT_EQ(CLAutoRotate90_KSC(page.get(), &angle), t.result) << what;
                EXPECT_EQ(angle, t.angle) << what;
                // Turned back, the card is the upright one but for the white margin the
                // eight-row turns may lose: every black pixel of the card is where it was.
                EXPECT_GE(page->width, upright->width - 7) << what;
                EXPECT_GE(page->height, upright->height - 7) << what;
                EXPECT_EQ(vqtest::countBits(*page), vqtest::countBits(*upright)) << what;
                for (int32_t y = 0; y < upright->height && y < page->height; y += 3)
                    for (int32_t x = 0; x < upright->width && x < page->width; x += 3)
                        if (vqtest::bitAt(*upright, x, y) != vqtest::bitAt(*page, x, y)) {
                            ADD_FAILURE() << what << ": pixel " << x << ", " << y << " differs";
                            y = upright->height;
                            break;
                        }
            }
        }
    }
}

}  // namespace
