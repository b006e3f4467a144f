// Colour corrections: vividness, the two balances and the red-blue swap.
#include <gtest/gtest.h>

#include <vector>

#include "colour_operations.h"
#include "photofix_state.h"
#include "progress_recorder.h"
#include "synthetic_images.h"
#include "vktimgio_filters.h"

namespace {

using vqtest::Pict;

// Ints instead of bytes make failure messages show plain numbers, and the factories below convert
// on writing.
struct Rgb {
    int r, g, b;
};

// A 24-bit record of the colours, one per pixel, in one row.
Pict rowOf(const std::vector<Rgb> &colours) {
    Pict pict = vqtest::makeImage(static_cast<int32_t>(colours.size()), 1, 24);
    for (size_t i = 0; i < colours.size(); ++i) {
        pict->data[3 * i] = static_cast<uint8_t>(colours[i].r);
        pict->data[3 * i + 1] = static_cast<uint8_t>(colours[i].g);
        pict->data[3 * i + 2] = static_cast<uint8_t>(colours[i].b);
    }
    return pict;
}

// Red is the first byte of a pixel here, as in rowOf. Rows are stepped by cje, so images with
// padded rows work too.
Rgb pixel(const CPict &pict, int32_t x, int32_t y = 0) {
    const unsigned char *p = pict.data + y * pict.cje + 3 * x;
    return {p[0], p[1], p[2]};
}

// Hue in degrees, saturation and lightness from 0 to 1.
struct Hls {
    double h, s, l;
};

Hls hlsOf(const Rgb &c) {
    Hls out{};
    convertRgbToHls(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
                    &out.h, &out.s, &out.l);
    return out;
}

// The colour is rounded to bytes, so converting it back gives values close to h, s and l but not
// equal to them.
Rgb rgbOf(double h, double s, double l) {
    unsigned char r, g, b;
    convertHlsToRgb(&r, &g, &b, h, s, l);
    return {r, g, b};
}

TEST(VividColours, NearGreysAndColours) {
    // Lightness 0.5 is its own image under l + (l - 0.5) / 2, so only the saturation moves.
    const Rgb mid = rgbOf(200, 0.4, 0.5);
    const Rgb pale = rgbOf(30, 0.3, 0.7);     // above 0.5: to 0.8
    const Rgb dark = rgbOf(120, 0.3, 0.3);    // saturation under 0.5: to 0.2
    const Rgb deep = rgbOf(120, 0.8, 0.3);    // saturated and dark: lightness stays
    const Rgb vivid = rgbOf(0, 0.9, 0.5);     // 0.9 x 1.5 held at 1
    const Rgb bright = rgbOf(60, 0.9, 0.95);  // lightness outside 0.1..0.9 stays
    Pict image = rowOf({{100, 95, 90}, {200, 195, 190}, mid, pale, dark, deep, vivid, bright});
    ASSERT_EQ(cap::vividColours(image.get()), 1);

    // The two near-greys share the spread of 10 between their channels but not their fate: the
    // dark one stays as it is, while the light one becomes a pure grey at its largest channel,
    // 200.
    const Rgb a = pixel(*image, 0), b = pixel(*image, 1);
    EXPECT_EQ(a.r, 100);
    EXPECT_EQ(a.g, 95);
    EXPECT_EQ(a.b, 90);
    EXPECT_EQ(b.r, 200);
    EXPECT_EQ(b.g, 200);
    EXPECT_EQ(b.b, 200);

    struct Case {
        int x;
        Rgb before;
        double saturation, lightness;
    };
    // Expected values start from the bytes actually stored, not from the nominal h, s and l, so
    // the rounding in rgbOf does not count as an error. For pale, saturation goes from about 0.3
    // to 0.45 and lightness from 0.7 to 0.7 + 0.2 / 2 = 0.8.
    for (const Case &c :
         {Case{2, mid, 1.5 * hlsOf(mid).s, hlsOf(mid).l}, Case{3, pale, 1.5 * hlsOf(pale).s, 0.8},
          Case{4, dark, 1.5 * hlsOf(dark).s, 0.2}, Case{5, deep, 1.0, hlsOf(deep).l},
          Case{6, vivid, 1.0, 0.5}, Case{7, bright, 1.0, hlsOf(bright).l}}) {
        SCOPED_TRACE(c.x);
        const Hls after = hlsOf(pixel(*image, c.x));
        // Bytes carry about 1/255 of lightness; saturation of pale colours moves more.
        EXPECT_NEAR(after.l, c.lightness, 0.006);
        EXPECT_NEAR(after.s, std::min(c.saturation, 1.0), 0.03);
        // The hue must survive; the 2 degrees allow for byte rounding.
        EXPECT_NEAR(after.h, hlsOf(c.before).h, 2.0);
    }
}

TEST(VividColours, PalettesGreysAndDepths) {
    // The same two near-greys as palette entries: the correction changes the colours in the
    // palette and leaves the pixel indices alone.
    Pict palette = vqtest::makePaletteImage(4, 2, {{200, 195, 190}, {100, 95, 90}}, 0, {});
    ASSERT_EQ(cap::vividColours(palette.get()), 1);
    EXPECT_EQ(palette->palette[0].green, 200);
    EXPECT_EQ(palette->palette[0].blue, 200);
    EXPECT_EQ(palette->palette[1].green, 95);
    EXPECT_EQ(palette->data[0], 0) << "indices stay";

    // Greys without a palette have no colour to strengthen, so the call succeeds and changes no
    // byte. That differs from the 1-bit image below, which is refused.
    Pict grey = vqtest::makeGrayRamp(8, 2);
    const std::vector<uint8_t> before(grey->data, grey->data + grey->cje * 2);
    ASSERT_EQ(cap::vividColours(grey.get()), 1);
    EXPECT_EQ(std::vector<uint8_t>(grey->data, grey->data + grey->cje * 2), before);

    Pict bits = vqtest::makeImage(8, 2, 1);
    EXPECT_EQ(cap::vividColours(bits.get()), -132);
    EXPECT_EQ(cap::vividColours(nullptr), -132);
}

// Pixels of a 4 x 1 image whose last pixel ends the pixel buffer exactly (12 bytes a row).
Pict tightRow(const std::vector<Rgb> &colours) {
    Pict pict = rowOf(colours);
    // Holds for the widths used here, 4 and 1000: 12 and 3000 bytes are multiples of four and need
    // no padding. An access beyond the last pixel therefore leaves the buffer and does not land in
    // padding.
    EXPECT_EQ(pict->cje, 3 * pict->width);
    return pict;
}

TEST(ColourBalance, FixedTablesScaleRedAndBlue) {
    Pict image = tightRow({{100, 100, 100}, {255, 255, 255}, {0, 7, 0}, {50, 60, 200}});
    vqtest::ProgressRecorder recorder;
    // The callback sits in shared state, so it is taken out again right after the call, before the
    // recorder goes out of scope.
    cap::photofixState().callback = vqtest::ProgressRecorder::callback();
    ASSERT_EQ(cap::balanceColoursFixed(image.get()), 1);
    cap::resetPhotofixState();
    struct Case {
        int x;
        Rgb want;
    };
    // Red shrinks a little and blue grows a little, with green kept: 100 becomes 98 in red and 101
    // in blue. White shows the ends, red falling to 249 and blue held at 255.
    for (const Case &c : {Case{0, {98, 100, 101}}, Case{1, {249, 255, 255}}, Case{2, {0, 7, 0}},
                          Case{3, {49, 60, 202}}}) {
        const Rgb got = pixel(*image, c.x);
        EXPECT_EQ(got.r, c.want.r) << c.x;
        EXPECT_EQ(got.g, c.want.g) << c.x;
        EXPECT_EQ(got.b, c.want.b) << c.x;
    }
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0].phase, 6);
}

TEST(ColourBalance, DominanceScalesOnlyAnAlmostUniformCast) {
    struct Case {
        int dominant;  // pixels of the cast colour among 1000
        Rgb cast;
        bool scaled;
        Rgb want;
    };
    const Rgb other{10, 20, 30};  // blue-dominant
    // The cast must cover more than 99 percent of the pixels: 991 of 1000 scale and 990 do not.
    // The dominant channel is then multiplied by 0.95 and the others by 1.05, so (200, 100, 50)
    // gives 190, 105 and 52.5, cut to 52.
    for (const Case &c : {Case{991, {200, 100, 50}, true, {190, 105, 52}},
                          Case{990, {200, 100, 50}, false, {200, 100, 50}},
                          Case{1000, {100, 200, 100}, true, {105, 190, 105}},
                          Case{1000, {40, 40, 100}, true, {42, 42, 95}},
                          Case{500, {200, 100, 50}, false, {200, 100, 50}}}) {
        SCOPED_TRACE(c.dominant);
        std::vector<Rgb> colours(1000, other);
        for (int i = 0; i < c.dominant; ++i) colours[i] = c.cast;
        Pict image = tightRow(colours);
        vqtest::ProgressRecorder recorder;
        cap::photofixState().callback = vqtest::ProgressRecorder::callback();
        ASSERT_EQ(cap::balanceColoursByDominance(image.get()), 1);
        cap::resetPhotofixState();
        const Rgb got = pixel(*image, 0);
        EXPECT_EQ(got.r, c.want.r);
        EXPECT_EQ(got.g, c.want.g);
        EXPECT_EQ(got.b, c.want.b);
        const Rgb last = pixel(*image, 999);
        // Pixel 999 has the other colour unless the cast fills the whole row, so the check is left
        // out for 1000.
        if (!c.scaled && c.dominant < 1000) {
            EXPECT_EQ(last.b, 30) << "the other pixels stay too";
        }
        ASSERT_FALSE(recorder.calls().empty());
        for (const auto &call : recorder.calls()) EXPECT_EQ(call.phase, 6);
        // A corrected one-row image reports once more than one that is left alone.
        EXPECT_EQ(recorder.calls().size(), c.scaled ? 2u : 1u);
    }
}

TEST(ColourBalance, CancelAndBadImages) {
    Pict image = vqtest::makeRgbImage(5, 4, {0, 0, 0, 0, 200, 10, 10}, {});
    vqtest::ProgressRecorder recorder;
    // Calls count from 1, so the first row passes and the second report asks to stop, which gives
    // -141.
    recorder.answerAt(2, 1);
    cap::photofixState().callback = vqtest::ProgressRecorder::callback();
    EXPECT_EQ(cap::balanceColoursFixed(image.get()), -141);
    cap::resetPhotofixState();
    Pict grey = vqtest::makeGrayRamp(4, 4);
    EXPECT_EQ(cap::balanceColoursFixed(grey.get()), -132);
    EXPECT_EQ(cap::balanceColoursByDominance(grey.get()), -132);
    EXPECT_EQ(cap::balanceColoursByDominance(nullptr), -132);
}

TEST(SwapRedBlue, ExchangesTheOuterBytes) {
    // One pixel in the second row differs from the rest, so a swap that stepped rows wrongly would
    // show. (1, 2, 3) turns into (3, 2, 1) and the inner (9, 8, 7) into (7, 8, 9).
    Pict image = vqtest::makeRgbImage(3, 2, {0, 0, 2, 1, 1, 2, 3}, {{1, 1, 1, 1, 9, 8, 7}});
    ASSERT_EQ(cap::swapRedBlue(image.get()), 1);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const Rgb got = pixel(*image, x, y);
            const bool inner = x == 1 && y == 1;
            EXPECT_EQ(got.r, inner ? 7 : 3);
            EXPECT_EQ(got.g, inner ? 8 : 2);
            EXPECT_EQ(got.b, inner ? 9 : 1);
        }
    }
    // Refused images give 0 here, not the -132 of the colour corrections.
    Pict grey = vqtest::makeGrayRamp(4, 4);
    EXPECT_EQ(cap::swapRedBlue(grey.get()), 0);
    EXPECT_EQ(cap::swapRedBlue(nullptr), 0);
}

}  // namespace
