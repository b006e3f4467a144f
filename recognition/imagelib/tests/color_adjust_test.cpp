// Colour adjustments: HSI modulation, sine contrast and sepia.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "filter_test_images.h"
#include "filters_internal.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using filtertest::allLevels;
using filtertest::samePixels;
using vqtest::makeGray;
using vqtest::makeImage;
using vqtest::Pict;

// Channels are ints, so palette entries and pixel bytes compare in one type and an out-of-range
// value shows up unwrapped in a failure message.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream &operator<<(std::ostream &os, const Rgb &c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// No bounds or null check: the caller must hold a palette with more than i entries.
Rgb entry(const PaletteEntry *palette, int i) {
    return {palette[i].red, palette[i].green, palette[i].blue};
}

Rgb entry(const CPict &p, int i) {
    return entry(p.palette, i);
}

// Reads three bytes per pixel in red, green, blue order, so it fits 24-bit images and would
// misread an 8-bit row.
Rgb pixel(const Pict &p, int32_t x, int32_t y) {
    const unsigned char *q = p.row(y) + 3 * x;
    return {q[0], q[1], q[2]};
}

// The palette runs backwards, with level 0 white and level 255 black. Neighbours can differ in a
// single channel, as 204 and 205 do in blue (22 and 21), so a small change of rounding shows here.
TEST(SepiaPalette, FixedEntries) {
    PaletteEntry sepia[256];
    vi::makeSepiaPalette(sepia);
    const struct {
        int index;
        Rgb colour;
    } cases[] = {{255, {0, 0, 0}},     {205, {75, 62, 21}},    {204, {75, 62, 22}},
                 {0, {255, 255, 255}}, {128, {142, 134, 108}}, {230, {37, 31, 10}}};
    for (const auto &c : cases) EXPECT_EQ(entry(sepia, c.index), c.colour) << c.index;
}

// A grey source is adjusted through its palette: the pixel bytes are copied and entry v holds the
// adjusted colour of level v. Doubling the intensity sends 64 to 128, while 200 would reach 400
// and is held at 255. Contrast moves 64 (L 0.251) to L 0.199, which is 51.
TEST(ColourAdjust, GreyImagesGetAPaletteOfAdjustedLevels) {
    // operation -> palette entries expected at levels of a grey source.
    struct Case {
        const char *name;
        int level;
        Rgb colour;
    } cases[] = {
        {"intensity x2", 64, {128, 128, 128}}, {"intensity x2", 200, {255, 255, 255}},
        {"intensity x2", 0, {0, 0, 0}},        {"contrast", 0, {0, 0, 0}},
        {"contrast", 128, {128, 128, 128}},    {"contrast", 255, {255, 255, 255}},
        {"contrast", 64, {51, 51, 51}},        {"sepia", 128, {142, 134, 108}},
        {"sepia", 0, {255, 255, 255}},         {"sepia", 255, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        Pict src = allLevels();
        Pict dst;
        const std::string name = c.name;
        const int16_t status = name == "sepia" ? ConvertSepiaImageFromPict(src.get(), dst.get())
                               : name == "contrast"
                                   ? VIAutoCorrectContrastImage(src.get(), dst.get())
                                   : VIModulateHSIValue(src.get(), dst.get(), 1, 1, 2);
        ASSERT_EQ(status, VI_OK) << name;
        EXPECT_EQ(dst->depth, 8);
        EXPECT_EQ(dst->palnum, 256);
        EXPECT_TRUE(samePixels(*src, *dst)) << name;  // the levels become palette indices
        EXPECT_EQ(entry(*dst, c.level), c.colour) << name << " level " << c.level;
    }
}

// A hue factor h turns the hue by h - 1 whole turns, so 1 leaves it alone and 0.5 and 1.5 both
// take red to cyan. Saturation and intensity are plain multipliers. Intensity 10 on {40, 90, 200}
// takes L 0.47 past 1, where it is held, giving white.
TEST(ColourAdjust, ModulationOfColours) {
    // factors (hue, saturation, intensity) on a colour -> the adjusted colour.
    struct Case {
        double h, s, i;
        Rgb in, out;
    } cases[] = {
        {1, 1, 1, {12, 200, 99}, {12, 200, 99}},
        {1.5, 1, 1, {255, 0, 0}, {0, 255, 255}},  // half a turn
        {0.5, 1, 1, {255, 0, 0}, {0, 255, 255}},
        {1, 0, 1, {255, 0, 0}, {128, 128, 128}},  // no saturation: L 0.5
        {1, 1, 0, {40, 90, 200}, {0, 0, 0}},
        {1, 1, 10, {40, 90, 200}, {255, 255, 255}},
        {4.25, 1, 1, {255, 0, 0}, {128, 255, 0}},  // 3.25 turns: hue 90 degrees
    };
    for (const Case &c : cases) {
        // The function writes its result through the same three pointers, so it works on byte
        // copies and the table's input stays available for the failure message.
        unsigned char r = c.in.r, g = c.in.g, b = c.in.b;
        vi::modulateHlsColor(&r, &g, &b, c.h, c.s, c.i);
        EXPECT_EQ((Rgb{r, g, b}), c.out) << c.h << " " << c.s << " " << c.i << " on " << c.in;
    }
}

// With every factor at 1 the way to hue, lightness and saturation and back has to round to the
// very same bytes. The 24-bit result carries the colours in its pixels and therefore has no
// palette.
TEST(ColourAdjust, IdentityModulationGivesColoursBack) {
    Pict card = vqtest::makeColorCard(120, 80, 100, 3);
    Pict dst;
    ASSERT_EQ(VIModulateHSIValue(card.get(), dst.get(), 1, 1, 1), VI_OK);
    EXPECT_EQ(dst->depth, 24);
    EXPECT_EQ(dst->palette, nullptr);
    EXPECT_TRUE(samePixels(*card, *dst));
}

// Colour sources are rewritten pixel by pixel. Sepia first reduces a pixel to its grey level and
// then looks up the sepia table; contrast moves the lightness alone. {10, 20, 30} has saturation
// 0.5, so at the new L 0.047 its extremes become 0.047 x 0.5 x 255 = 6 and 0.047 x 1.5 x 255 = 18.
TEST(ColourAdjust, TwentyFourBitsPixelByPixel) {
    Pict src = makeImage(3, 1, 24);
    const uint8_t pixels[9] = {255, 0, 0, 128, 128, 128, 10, 20, 30};
    std::memcpy(src->data, pixels, 9);
    Pict sepia, contrast;
    ASSERT_EQ(ConvertSepiaImageFromPict(src.get(), sepia.get()), VI_OK);
    EXPECT_EQ(sepia->palette, nullptr);
    PaletteEntry table[256];
    vi::makeSepiaPalette(table);
    EXPECT_EQ(pixel(sepia, 0, 0), entry(table, 76));   // red has grey level 76
    EXPECT_EQ(pixel(sepia, 1, 0), entry(table, 127));  // grey 128 has level 127
    ASSERT_EQ(VIAutoCorrectContrastImage(src.get(), contrast.get()), VI_OK);
    EXPECT_EQ(pixel(contrast, 0, 0), (Rgb{255, 0, 0}));      // L 0.5 stays
    EXPECT_EQ(pixel(contrast, 1, 0), (Rgb{128, 128, 128}));  // so does grey 128
    EXPECT_EQ(pixel(contrast, 2, 0), (Rgb{6, 12, 18}));      // darker, hue and saturation kept
}

TEST(ColourAdjust, SineContrastOfColours) {
    // colour -> colour with its lightness L moved to L + k ((sin((L - k) pi) + 1) k - L).
    const struct {
        // The expected values fit k = 0.5, which makes black, white and the middle fixed points:
        // at L 0 the sine is -1 and the target 0, at L 1 it is 1 and the target 1. Below the
        // middle colours darken, above it they lighten.
        Rgb in, out;
    } cases[] = {
        {{10, 20, 30}, {6, 12, 18}},         // L 0.078 falls to 0.047
        {{40, 90, 200}, {39, 88, 196}},      // L 0.471, just under the middle: a little darker
        {{200, 220, 240}, {218, 232, 245}},  // L 0.863 rises
        {{0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {255, 255, 255}},
        {{64, 64, 64}, {51, 51, 51}},
    };
    for (const auto &c : cases) {
        unsigned char r = c.in.r, g = c.in.g, b = c.in.b;
        vi::correctColorContrast(&r, &g, &b);
        EXPECT_EQ((Rgb{r, g, b}), c.out) << c.in;
    }
}

TEST(ColourAdjust, PaletteImagesKeepIndicesAndGetTwoHundredFiftySixEntries) {
    std::vector<PaletteEntry> sixteen;
    for (int i = 0; i < 16; ++i) sixteen.push_back({int16_t(i * 16), int16_t(255 - i * 16), 77});
    // Indices stay under 16, so no pixel refers to an entry past the source palette.
    Pict src = makeGray(6, 3, [](int32_t x, int32_t y) { return (x * 3 + y) % 16; });
    vqtest::setPalette(*src, sixteen);
    PaletteEntry table[256];
    vi::makeSepiaPalette(table);

    Pict sepia;
    ASSERT_EQ(ConvertSepiaImageFromPict(src.get(), sepia.get()), VI_OK);
    EXPECT_EQ(sepia->palnum, 256);
    EXPECT_TRUE(samePixels(*src, *sepia));
    // Each entry is recoloured through its grey level. Entry 0 is {0, 255, 77}, level 149.685 +
    // 8.778 = 158 after truncation, so it must equal sepia entry 158.
    for (int i = 0; i < 16; ++i) {
        const int level = grayFromRgb(sixteen[i].red, sixteen[i].green, sixteen[i].blue);
        EXPECT_EQ(entry(*sepia, i), entry(table, level)) << i;
    }
    // Entries the source palette lacks are plain black. They are not adjusted colours: sepia would
    // turn black into white.
    for (int i = 16; i < 256; ++i) ASSERT_EQ(entry(*sepia, i), (Rgb{0, 0, 0})) << i;

    Pict turned;
    ASSERT_EQ(VIModulateHSIValue(src.get(), turned.get(), 1, 0, 1), VI_OK);  // greys
    for (int i = 0; i < 16; ++i) {
        const Rgb c = entry(*turned, i);
        EXPECT_TRUE(c.r == c.g && c.g == c.b) << i;
    }
    EXPECT_EQ(entry(*turned, 200), (Rgb{0, 0, 0}));
}

// Shallow sources go through the grey conversion first and then get the same 256-entry palette as
// a grey image. A set bit is black and becomes index 0, whose sepia entry is white.
TEST(ColourAdjust, OneAndFourBitSourcesBecomeGrey) {
    Pict bits = makeImage(16, 2, 1);
    bits.row(0)[0] = 0xf0;  // four black pixels
    Pict sepia;
    ASSERT_EQ(ConvertSepiaImageFromPict(bits.get(), sepia.get()), VI_OK);
    EXPECT_EQ(sepia->depth, 8);
    EXPECT_EQ(sepia->palnum, 256);
    EXPECT_EQ(entry(*sepia, sepia.row(0)[0]), (Rgb{255, 255, 255}));  // black shows white
    EXPECT_EQ(entry(*sepia, sepia.row(0)[4]), (Rgb{0, 0, 0}));        // white shows black

    Pict four = makeImage(4, 1, 4);
    vqtest::setPalette(*four, {{0, 0, 0}, {255, 255, 255}});
    // The high nibble is the left pixel, so this byte holds index 0 (black) and then index 1
    // (white), which convert to grey 0 and 255.
    four.row(0)[0] = 0x01;
    Pict contrast;
    ASSERT_EQ(VIAutoCorrectContrastImage(four.get(), contrast.get()), VI_OK);
    EXPECT_EQ(contrast->depth, 8);
    EXPECT_EQ(contrast.row(0)[0], 0);
    EXPECT_EQ(contrast.row(0)[1], 255);
    EXPECT_EQ(entry(*contrast, 64), (Rgb{51, 51, 51}));

    Pict greyFour = makeImage(4, 1, 4);  // no palette: the grey conversion refuses it
    Pict dst;
    EXPECT_EQ(VIModulateHSIValue(greyFour.get(), dst.get(), 1, 1, 1), VI_ERR_PARAM);
    EXPECT_EQ(dst->palette, nullptr);
}

// A null target, a target that is also the source, a source without pixels and a null source are
// all refused, and the target keeps its null data pointer.
TEST(ColourAdjust, Refusals) {
    Pict grey = allLevels();
    Pict empty, dst;
    EXPECT_EQ(VIModulateHSIValue(grey.get(), nullptr, 1, 1, 1), VI_ERR_PARAM);
    EXPECT_EQ(VIAutoCorrectContrastImage(grey.get(), grey.get()), VI_ERR_PARAM);
    EXPECT_EQ(ConvertSepiaImageFromPict(empty.get(), dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(ConvertSepiaImageFromPict(nullptr, dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(dst->data, nullptr);
}

#ifdef VQ_FAULT_INJECTION
// The allowance counts the allocations that still succeed, so 0 fails the first and 1 fails the
// second. Whatever was obtained before the failure has to be released, leaving neither pixels nor
// palette in the target.
TEST(ColourAdjust, OutOfMemoryReleasesThePalette) {
    Pict grey = allLevels();
    Pict bits = makeImage(8, 2, 1);
    struct Case {
        const CPict *src;
        long allowed;
    } cases[] = {{grey.get(), 0}, {grey.get(), 1}, {bits.get(), 0}, {bits.get(), 1}};
    for (const Case &c : cases) {
        Pict dst;
        vktalloc9FailAfter(c.allowed);
        EXPECT_EQ(ConvertSepiaImageFromPict(c.src, dst.get()), VI_ERR_MEMORY) << c.allowed;
        // Lifted before the checks, so the limit cannot reach allocations made by later code.
        vktalloc9FailAfter(-1);
        EXPECT_EQ(dst->data, nullptr);
        EXPECT_EQ(dst->palette, nullptr);
    }
}
#endif

}  // namespace
