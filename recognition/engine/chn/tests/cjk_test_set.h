/*
 * cjk_test_set.h: a full-size GB classifier set for the CJK classifier's tests, written with the
 * data-file writers: a few real classes trained on drawn glyphs, the rest fillers.
 *
 *   cjktest::Glyph, kGlyphs, GlyphPage, trainedFolder, kEchoClasses
 *
 * The glyphs are drawn strokes (bars, rings, crosses, a dot stroke) on a page of 64 x 64 cells.
 * The projection takes feature bytes 0 to 124 (mesh and direction values) at 4 x (byte - 64) +
 * 600; a class's prototypes are its glyph's projected values, so the glyph it was trained on
 * has fine distance 0 to it and check distance 700 (fine constant 600, auxiliary constant 20,
 * five times). Twenty echo classes (codes 0xB0A1 ...) repeat the real prototypes moved by 24,
 * so that a box has more than seven candidates.
 */
#ifndef CJKTEST_CJK_TEST_SET_H
#define CJKTEST_CJK_TEST_SET_H

#include <cstdint>
#include <vector>

#include "datafiles/chn_writers.h"
#include "vkt_image_record.h"

namespace cjktest {

enum class Shape { Bar, Bars, Cross, Ring, RingBar, Verticals, Dot, Beam, Grid4, Upright };

struct Glyph {
    uint16_t code;
    Shape shape;
    int16_t attribute;
    int32_t classIndex; /* where the class sits in the set */
};

/* 一 二 十 口 日 川 丶 工 田, the vertical twin 丨 (attribute 2) of 一 (attribute 1). */
extern const std::vector<Glyph> kGlyphs;
constexpr int32_t kEchoClasses = 20;
constexpr uint16_t kFirstEchoCode = 0xB0A1;
constexpr int32_t kCheckDistance = 700;

/* The glyphs drawn side by side, one 64 x 64 cell each, 48 pixels high. */
struct GlyphPage {
    GlyphPage();
    CPict page{};
    std::vector<uint8_t> bytes;
    /* The ink box of glyph k: left, top, right, bottom. */
    std::vector<std::array<int32_t, 4>> boxes;
    int32_t indexOf(uint16_t code) const;
};

/* The trained set (every class of kGlyphs at its index, the echoes after class 300, fillers
 * with attribute 100 elsewhere), ratios for 一 and 川, subset files: slot 3 ("GB_CK_35.dic")
 * 一 二 川, slot 5 ("GB_CK_5.dic") empty, slot 4 missing, slots 1 and 2 every real code. */
datafiles::GbClassifierFolder trainedFolder(const GlyphPage &page);

}  // namespace cjktest

#endif
