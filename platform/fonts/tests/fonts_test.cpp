// Faces by family and file, and text rendered to 1-bit bitmaps with each glyph's ink box.
#include <gtest/gtest.h>

#include <vector>

#include "platform/fonts.h"

namespace {

using platform::fonts::Direction;
using platform::fonts::Face;

TEST(Fonts, UnknownFamilyAndFile) {
    EXPECT_FALSE(platform::fonts::findFontFile("No Such Family 12345"));
    EXPECT_FALSE(Face::fromFile("/nonexistent/font.ttf"));
}

// A collection holds several faces: a family opens its own face, not the file's first. The
// simplified and traditional Chinese faces draw 骨 differently (its inner stroke turns the
// other way).
TEST(Fonts, FamilyOpensItsFaceOfACollection) {
    const auto sc = Face::fromFamily("Noto Sans CJK SC");
    const auto tc = Face::fromFamily("Noto Sans CJK TC");
    if (!sc || !tc) GTEST_SKIP() << "fonts-noto-cjk is not installed";
    EXPECT_EQ(sc->family(), "Noto Sans CJK SC");
    EXPECT_EQ(tc->family(), "Noto Sans CJK TC");
    const auto a = sc->render("骨", 48), b = tc->render("骨", 48);
    ASSERT_TRUE(a && b);
    ASSERT_FALSE(a->glyphs[0].empty());
    EXPECT_NE(a->rows, b->rows);
    // Both faces live in one file; an index past its last face opens nothing.
    const auto file = platform::fonts::findFontFile("Noto Sans CJK SC");
    ASSERT_TRUE(file);
    EXPECT_EQ(file, platform::fonts::findFontFile("Noto Sans CJK TC"));
    EXPECT_FALSE(Face::fromFile(*file, 99));
    EXPECT_FALSE(Face::fromFile(*file, -1));
}

TEST(Fonts, HorizontalAndVerticalText) {
    const auto face = Face::fromFamily("IPAGothic");
    if (!face) GTEST_SKIP() << "IPAGothic is not installed";
    // The family the file names, whatever its path.
    EXPECT_EQ(face->family(), "IPAGothic");
    const auto h = face->render("一口 ", 40, Direction::Horizontal, 4);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->glyphs.size(), 3u);
    const auto &one = h->glyphs[0], &mouth = h->glyphs[1];
    EXPECT_TRUE(h->glyphs[2].empty());                           /* the space has no ink */
    EXPECT_LT(one.right, mouth.left);                            /* side by side */
    EXPECT_GT(one.right - one.left, 4 * (one.bottom - one.top)); /* a flat stroke */
    EXPECT_GE(one.left, 4);
    EXPECT_EQ(h->bytesPerRow, (h->width + 7) / 8);
    EXPECT_TRUE(h->at(one.left, one.top));
    EXPECT_TRUE(h->at(mouth.left, (mouth.top + mouth.bottom) / 2));
    int32_t ink = 0;
    for (int32_t y = 0; y < h->height; ++y) {
        for (int32_t x = 0; x < h->width; ++x) ink += h->at(x, y);
    }
    EXPECT_GT(ink, 100);

    const auto v = face->render("一口", 40, Direction::Vertical, 4);
    ASSERT_TRUE(v);
    ASSERT_EQ(v->glyphs.size(), 2u);
    EXPECT_LT(v->glyphs[0].bottom, v->glyphs[1].top); /* one above the other */
    EXPECT_FALSE(face->render("\xff", 40));
    EXPECT_FALSE(face->render("a", 0));
}

TEST(Fonts, SpacingMovesEveryLaterCharacter) {
    const auto face = Face::fromFamily("IPAGothic");
    if (!face) GTEST_SKIP() << "IPAGothic is not installed";
    for (const Direction d : {Direction::Horizontal, Direction::Vertical}) {
        const auto tight = face->render("一口一", 40, d, 4);
        const auto wide = face->render("一口一", 40, d, 4, 7);
        ASSERT_TRUE(tight && wide);
        ASSERT_EQ(wide->glyphs.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const auto &a = tight->glyphs[i], &b = wide->glyphs[i];
            const int32_t shift = 7 * static_cast<int32_t>(i);
            if (d == Direction::Horizontal) {
                EXPECT_EQ(b.left, a.left + shift);
                EXPECT_EQ(b.top, a.top);
            } else {
                EXPECT_EQ(b.top, a.top + shift);
                EXPECT_EQ(b.left, a.left);
            }
        }
        EXPECT_EQ(wide->width * wide->height - tight->width * tight->height,
                  d == Direction::Horizontal ? 14 * tight->height : 14 * tight->width);
    }
    EXPECT_FALSE(face->render("一", 40, Direction::Horizontal, 4, -1));
}

// Touching characters: each inked character's ink shares exactly one column (one row set
// vertically) with the ink before it, in every direction; a space between moves nothing.
TEST(Fonts, TouchingCharactersShareOneColumn) {
    const auto face = Face::fromFamily("Noto Sans CJK SC");
    if (!face) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
    for (const Direction d : {Direction::Horizontal, Direction::Vertical}) {
        const auto set = face->render("北京 ０１０", 42, d, 4, 0, true);
        ASSERT_TRUE(set);
        std::vector<platform::fonts::GlyphInk> inked;
        for (const auto &g : set->glyphs)
            if (!g.empty()) inked.push_back(g);
        ASSERT_EQ(inked.size(), 5u);
        for (size_t i = 1; i < inked.size(); ++i) {
            if (d == Direction::Horizontal) {
                EXPECT_EQ(inked[i].left, inked[i - 1].right) << i;
            } else {
                EXPECT_EQ(inked[i].top, inked[i - 1].bottom) << i;
            }
        }
    }
}

}  // namespace
