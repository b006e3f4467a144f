/*
 * korean_card.h: the page of the Korean probe benchmarks, a 600-dpi black-and-white card of
 * 2100 x 1200 pixels with lines of Hangul set in Noto Sans CJK KR.
 *
 *   kscbench::koreanCard   the card (made once; aborts when the face is not installed)
 *
 * The syllables (ksctest::hangulText, a space after every fourth) are set in lines of 50 to
 * 110 pixels per em, as the lines of a card.
 */
#ifndef VQ_BENCH_KOREAN_CARD_H
#define VQ_BENCH_KOREAN_CARD_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fonts.h"
#include "bit_images.h"
#include "hangul_text.h"
#include "synthetic_images.h"

namespace kscbench {

inline const CPict &koreanCard() {
    static vqtest::Pict page = [] {
        vqtest::Pict p = vqtest::makeBits(2100, 1200, 600);
        const auto face = platform::fonts::Face::fromFamily("Noto Sans CJK KR");
        if (!face) {
            std::fprintf(stderr, "Noto Sans CJK KR is not installed\n");
            std::abort();
        }
        const struct {
            int32_t size, left, top, count;
        } lines[] = {{110, 120, 80, 6},  {70, 120, 260, 14}, {60, 120, 400, 20},
                     {60, 120, 500, 20}, {50, 120, 640, 26}, {50, 120, 730, 26},
                     {50, 120, 820, 26}, {50, 120, 910, 24}, {60, 1300, 1030, 8}};
        int first = 0;
        for (const auto &l : lines) {
            const auto bitmap = face->render(ksctest::hangulText(first, l.count, 4), l.size,
                                             platform::fonts::Direction::Horizontal, 2, 4);
            first += l.count;
            if (!bitmap) std::abort();
            for (int32_t y = 0; y < bitmap->height && l.top + y < p->height; ++y) {
                for (int32_t x = 0; x < bitmap->width && l.left + x < p->width; ++x) {
                    if (bitmap->at(x, y)) vqtest::setBitAt(*p, l.left + x, l.top + y);
                }
            }
        }
        return p;
    }();
    return *page;
}

}  // namespace kscbench

#endif
