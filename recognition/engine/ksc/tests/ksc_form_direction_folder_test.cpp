// The Korean form-direction test on the generated Korean folder: a composed Korean card (Noto
// Sans CJK KR) turned by a quarter, a half and three quarters gets its direction, through the
// Korean test itself and through the engine's form-direction correction of this build.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_layout.h"
#include "platform/fonts.h"
#include "base/bits_stage.h"
#include "imageprep/skew_direction.h"

namespace {

// A white 1-bit card of 1200 x 720 pixels at 300 dpi with lines of Korean card text.
class KoreanCard {
public:
    KoreanCard() {
        InitCPictInfo(&page);
        page.width = 1200;
        page.height = 720;
        page.cje = 152;
        page.depth = 1;
        page.res = page.xres = page.yres = 300;
        page.data = static_cast<unsigned char *>(ICALLOC(152u * 720u, 1));
    }
    ~KoreanCard() { ClearCPictInfo(&page); }
    KoreanCard(const KoreanCard &) = delete;
    KoreanCard &operator=(const KoreanCard &) = delete;

    bool write(const platform::fonts::Face &face, const std::string &text, int32_t left,
               int32_t top, int32_t size) {
        const auto bitmap = face.render(text, size, platform::fonts::Direction::Horizontal, 2, 4);
        if (!bitmap) return false;
        for (int32_t y = 0; y < bitmap->height && top + y < page.height; ++y) {
            for (int32_t x = 0; x < bitmap->width && left + x < page.width; ++x) {
                if (!bitmap->at(x, y)) continue;
                const int32_t px = left + x, py = top + y;
                page.data[static_cast<size_t>(py) * page.cje + px / 8] |=
                    static_cast<unsigned char>(0x80 >> (px % 8));
            }
        }
        return true;
    }

    CPict page;
};

class KscFormDirectionFolder : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitRecgLibrary_KSC(DICGEN_CI_FOLDER_KRN), ENG_OK);
        face_ = platform::fonts::Face::fromFamily("Noto Sans CJK KR");
        ASSERT_TRUE(face_.has_value()) << "Noto Sans CJK KR is not installed";
    }
    void TearDown() override { TerminateRecgLibrary_KSC(); }
    std::optional<platform::fonts::Face> face_;
};

TEST_F(KscFormDirectionFolder, ATurnedKoreanCardGetsItsDirection) {
    KoreanCard card;
    const char *lines[] = {"주식회사 한국전자", "영업부 과장 김대한",
                           "서울특별시 강남구 테헤란로 123", "전화 02-1234-5678",
                           "팩스 02-1234-5679"};
    int32_t top = 60;
    for (const char *line : lines) {
        ASSERT_TRUE(card.write(*face_, line, 60, top, line == lines[1] ? 64 : 44));
        top += line == lines[1] ? 110 : 90;
    }
    const struct {
        const char *name;
        int (*turn)(const CPict *, CPict *);
        int16_t direction;
    } cases[] = {
        {"upright", nullptr, 0},
        {"turned clockwise by a quarter", makeRotatedBinImageRight90, 90},
        {"turned by a half", makeRotatedBinImage180, 180},
        {"turned clockwise by three quarters", makeRotatedBinImageLeft90, 270},
    };
    for (const auto &t : cases) {
        CPict turned;
        InitCPictInfo(&turned);
        if (t.turn != nullptr) {
            ASSERT_EQ(t.turn(&card.page, &turned), 1);
        } else {
            ASSERT_EQ(cloneCPict(&card.page, &turned), 1);
        }
        int16_t direction = -1;
        EXPECT_EQ(eng::detectFormDirectionByRecog_KSC(&turned, &direction), 1) << t.name;
        EXPECT_EQ(direction, t.direction) << t.name;
        // The engine's correction of this build reaches the same test.
        int16_t corrected = -1;
        EXPECT_EQ(eng::formDirectionCore(&turned, 0, &corrected), t.direction == 0 ? 1 : 2)
            << t.name;
        EXPECT_EQ(corrected, t.direction) << t.name;
        ClearCPictInfo(&turned);
    }
}

}  // namespace
