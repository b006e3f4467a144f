// A Chinese card as a 1-bit page for the Chinese build's tests: four lines of simplified
// Chinese rendered in Noto Sans CJK SC (a face the generated Chinese folder is trained on: what
// reads it is in-sample) on a 91 x 55 mm card at 400 dpi.
#ifndef CHNTEST_CHN_CARD_PAGE_H
#define CHNTEST_CHN_CARD_PAGE_H

#include <optional>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "synthetic_images.h"

namespace chntest {

// The card (1440 x 864 pixels, 400 dpi, rows a multiple of 4 bytes), or nothing when the face
// is not installed.
inline std::optional<vqtest::Pict> renderChineseCard() {
    constexpr const char *kFamily = "Noto Sans CJK SC";
    const auto face = platform::fonts::Face::fromFamily(kFamily);
    if (!face || face->family() != kFamily) return std::nullopt;
    vqtest::Pict card = vqtest::makeImage(1440, 864, 1, 400);
    const std::vector<std::pair<std::string, int32_t>> lines = {
        {"中国科技发展有限公司", 64},
        {"市场销售部 经理 王小明", 48},
        {"北京市朝阳区建国路八十八号", 44},
        {"电话 010-65432198 传真 010-65432199", 44},
    };
    int32_t top = 90;
    for (const auto &[text, px] : lines) {
        const auto bitmap = face->render(text, px, platform::fonts::Direction::Horizontal);
        if (!bitmap) return std::nullopt;
        for (int32_t y = 0; y < bitmap->height && top + y < card->height; ++y) {
            for (int32_t x = 0; x < bitmap->width && 100 + x < card->width; ++x) {
                if (bitmap->at(x, y))
                    card.row(top + y)[(100 + x) / 8] |=
                        static_cast<unsigned char>(0x80 >> (100 + x) % 8);
            }
        }
        top += bitmap->height + px;
    }
    return card;
}

}  // namespace chntest

#endif
