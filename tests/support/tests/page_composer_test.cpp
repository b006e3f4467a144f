// The page composer draws to measure and records what it drew.
#include <gtest/gtest.h>

#include <vector>

#include "bit_images.h"
#include "page_composer.h"

namespace {

using vqtest::floodComponents;
using vqtest::PageBox;
using vqtest::PageComposer;
using vqtest::RefComponent;

// Edges are inclusive pixel positions, as the expectations below show: a block 25 wide at x 10
// ends at 34, not 35. All four must match.
bool sameBox(const PageBox &a, const PageBox &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(PageFromArt, HashesAreBlack) {
    // The longest row sets the width, and the empty row still counts towards the height. '#', 'X'
    // and '@' all give ink, while short rows are filled up with white: 2 + 0 + 2 = 4 black pixels.
    vqtest::Pict page = vqtest::pageFromArt({"#..#", "", ".X@"}, 300);
    EXPECT_EQ(page->width, 4);
    EXPECT_EQ(page->height, 3);
    EXPECT_EQ(page->res, 300);
    EXPECT_EQ(vqtest::countBits(*page), 4);
    EXPECT_TRUE(vqtest::bitAt(*page, 3, 0));
    EXPECT_TRUE(vqtest::bitAt(*page, 1, 2));
    EXPECT_FALSE(vqtest::bitAt(*page, 0, 2));
}

TEST(PageComposer, BlocksAndOutlinesHaveExactSizes) {
    PageComposer c(200, 100, 250);
    const PageBox b = c.block(10, 20, 25, 15);
    EXPECT_TRUE(sameBox(b, {10, 20, 34, 34}));
    // The stroke grows inwards, so the box keeps the requested 60 by 40. Three pixels off each
    // side leave a white interior of 54 by 34, hence 2400 - 1836 = 564 pixels of ink.
    const PageBox o = c.outline(100, 10, 60, 40, 3);
    EXPECT_TRUE(sameBox(o, {100, 10, 159, 49}));
    vqtest::Pict page = c.render();
    // The outline is expected first although it was drawn second: its top row is 10, the block's
    // 20. The record from drawn() below keeps the drawing order instead.
    EXPECT_EQ(floodComponents(*page, 0, 0, 199, 99),
              (std::vector<RefComponent>{{100, 10, 159, 49, 60 * 40 - 54 * 34},
                                         {10, 20, 34, 34, 25 * 15}}));
    EXPECT_EQ(c.drawn().size(), 2u);
    EXPECT_EQ(c.drawn()[1].what, "outline");
}

TEST(PageComposer, LayersRenderApart) {
    PageComposer c(100, 60, 300);
    // The layer is named here, while the line and the texture rely on their defaults. The three
    // shapes do not overlap, which is why the full render must hold exactly the sum of the layers.
    c.block(5, 5, 10, 10, vqtest::kTextLayer);
    c.hline(0, 40, 100, 2);
    // Dots of 2 by 2 pixels every 5 pixels in a 20 by 20 area make 4 by 4 = 16 dots. The 3 white
    // pixels between them keep them separate components.
    c.texture(50, 5, 20, 20, 2, 5);
    EXPECT_EQ(vqtest::countBits(*c.render(vqtest::kTextLayer)), 100);
    EXPECT_EQ(vqtest::countBits(*c.render(vqtest::kLineLayer)), 200);
    EXPECT_EQ(vqtest::countBits(*c.render(vqtest::kTextureLayer)), 16 * 4);
    EXPECT_EQ(vqtest::countBits(*c.render()), 100 + 200 + 64);
    EXPECT_EQ(floodComponents(*c.render(vqtest::kTextureLayer), 0, 0, 99, 59).size(), 16u);
}

TEST(PageComposer, GlyphsFillTheirCellsInRows) {
    PageComposer c(400, 80, 250);
    // The cells start 30 pixels apart. The space uses up the step at x 40 but yields no box, so
    // the three boxes start at 10, 70 and 100.
    const std::vector<PageBox> boxes = c.row("0 8E", 10, 10, 20, 30, 30, 3);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(sameBox(boxes[0], {10, 10, 29, 39}));
    EXPECT_TRUE(sameBox(boxes[1], {70, 10, 89, 39}));
    EXPECT_TRUE(sameBox(boxes[2], {100, 10, 119, 39}));
    vqtest::Pict page = c.render();
    EXPECT_EQ(floodComponents(*page, 0, 0, 399, 79).size(), 3u) << "one component a glyph";
    // A slanted glyph leans right: its ink is wider than the cell.
    const PageBox leaning = c.glyph('H', 200, 10, 20, 30, 3, 15);
    EXPECT_GT(leaning.right - leaning.left + 1, 20);
    // The i keeps its dot apart.
    c.glyph('i', 300, 10, 12, 30, 3);
    // The window starts at x 290 to leave out the row and the slanted H, so the two components are
    // the dot and the stem.
    EXPECT_EQ(floodComponents(*c.render(), 290, 0, 330, 79).size(), 2u);
}

TEST(PageComposer, LinesTablesAndUnderlines) {
    PageComposer c(300, 200, 250);
    EXPECT_TRUE(sameBox(c.hline(10, 10, 100, 3), {10, 10, 109, 12}));
    EXPECT_TRUE(sameBox(c.vline(200, 20, 50, 2), {200, 20, 201, 69}));
    // The last argument is a tilt in degrees: 200 * tan(1°) is about 3.5.
    const PageBox turned = c.hline(10, 100, 200, 2, 1.0);
    EXPECT_GE(turned.bottom - turned.top, 4) << "about 3.5 pixels of drop over 200";
    // The box includes the rules: 20 + (3 * 2 + 30 + 40) - 1 = 95 and 120 + (3 * 2 + 20 + 25) - 1
    // = 170. A cell is the space between rules, so the last one starts at 20 + 2 + 30 + 2 = 54 and
    // ends at 54 + 40 - 1 = 93.
    const vqtest::DrawnTable t = c.table(20, 120, {30, 40}, {20, 25}, 2);
    EXPECT_TRUE(sameBox(t.box, {20, 120, 95, 170}));
    ASSERT_EQ(t.cells.size(), 2u);
    EXPECT_TRUE(sameBox(t.cells[1][1], {54, 144, 93, 168}));
    // Rows 41 and 42 stay white as the gap of 2, then the stroke takes rows 43 to 45.
    const PageBox u = c.underline({120, 20, 180, 40}, 2, 3);
    EXPECT_TRUE(sameBox(u, {120, 43, 180, 45}));
    // Both ends get a dot: x 100 to 200 in steps of 10 gives 11. The window below starts at row
    // 185, clear of the table that ends at 170.
    const PageBox dots = c.dotted(100, 190, 200, 190, 2, 10);
    EXPECT_EQ(floodComponents(*c.render(), 90, 185, 210, 199).size(), 11u);
    EXPECT_EQ(dots.left, 100);
}

TEST(PageComposer, LogosAreSolidAndMillimetresScale) {
    PageComposer c(120, 120, 600);
    const PageBox l = c.logo(10, 10, 80, 60);
    EXPECT_TRUE(sameBox(l, {10, 10, 89, 69}));
    EXPECT_EQ(floodComponents(*c.render(), 0, 0, 119, 119).size(), 1u);
    // 25.4 mm is one inch, so the result equals the resolution.
    EXPECT_EQ(c.mm(25.4), 600);
}

// Shared edges count as inside, which matters because the outermost characters may touch the edge
// of their line's box.
bool inside(const PageBox &in, const PageBox &out) {
    return out.left <= in.left && out.top <= in.top && in.right <= out.right &&
           in.bottom <= out.bottom;
}

TEST(PageComposer, TextFromFonts) {
    for (const int16_t dpi : {200, 600}) {
        PageComposer c(2000, 1200, dpi);
        // The size follows the resolution, about 31 pixels at 200 dpi and 94 at 600, so the ratios
        // below are tested at both scales.
        const int32_t size = c.mm(4);
        const auto latin = c.text(vqtest::TextFont::Latin, "Sales Manager", 50, 50, size);
        const auto japanese = c.text(vqtest::TextFont::Japanese, "営業部長", 50, 300, size);
        const auto column = c.text(vqtest::TextFont::Japanese, "東京都", 1800, 50, size, true);
        // The results are dereferenced below, so the test has to stop here if one is empty.
        ASSERT_TRUE(latin && japanese && column) << dpi;
        EXPECT_EQ(latin->characters.size(), 12u) << "the space has no ink";
        EXPECT_EQ(japanese->characters.size(), 4u);
        for (const auto *line : {&*latin, &*japanese, &*column}) {
            for (const PageBox &ch : line->characters) EXPECT_TRUE(inside(ch, line->box));
        }
        // Horizontal lines run across, columns down.
        EXPECT_GT(latin->box.right - latin->box.left, 4 * (latin->box.bottom - latin->box.top));
        EXPECT_GT(column->box.bottom - column->box.top, 2 * (column->box.right - column->box.left));
        EXPECT_LE(japanese->box.bottom - japanese->box.top, size);
        const auto &drawn = c.drawn();
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(drawn[0].what, "text line");
        EXPECT_EQ(drawn[1].parts.size(), 4u);
        // The ink lies where the record says.
        const auto pieces = floodComponents(*c.render(), japanese->box.left, japanese->box.top,
                                            japanese->box.right, japanese->box.bottom);
        // This is a lower bound because a single character can consist of several unconnected
        // strokes.
        EXPECT_GE(pieces.size(), 4u);
    }
}

// The Chinese and Korean faces are faces of font collections, opened by family name: each sets
// a line and a column, and the two faces of a script draw different ink.
TEST(PageComposer, TextFromTheCjkFaces) {
    using vqtest::TextFont;
    // The counts are of characters with ink, neither bytes nor code points: the Korean line has
    // six code points, but its space is left out, giving 5.
    struct Case {
        TextFont sans, serif;
        const char *sansFamily, *serifFamily, *line, *column;
        size_t lineCharacters, columnCharacters;
    } cases[] = {
        {TextFont::ChineseSans, TextFont::ChineseSerif, "Noto Sans CJK SC", "Noto Serif CJK SC",
         "市场部经理", "有限公司", 5, 4},
        {TextFont::KoreanSans, TextFont::KoreanSerif, "Noto Sans CJK KR", "Noto Serif CJK KR",
         "영업부 과장", "주식회사", 5, 4},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.sansFamily);
        EXPECT_STREQ(vqtest::familyOf(k.sans), k.sansFamily);
        EXPECT_STREQ(vqtest::familyOf(k.serif), k.serifFamily);
        std::vector<PageBox> boxes;
        for (const auto font : {k.sans, k.serif}) {
            // A new page for each face, with the same position and size, leaves the face as the
            // one difference between the two boxes compared at the end.
            PageComposer c(2000, 1200, 600);
            const int32_t size = c.mm(4);
            const auto line = c.text(font, k.line, 50, 50, size);
            const auto column = c.text(font, k.column, 1800, 50, size, true);
            ASSERT_TRUE(line && column) << vqtest::familyOf(font);
            EXPECT_EQ(line->characters.size(), k.lineCharacters);
            EXPECT_EQ(column->characters.size(), k.columnCharacters);
            EXPECT_GT(column->box.bottom - column->box.top,
                      3 * (column->box.right - column->box.left));
            boxes.push_back(line->box);
        }
        // Width stands in for different ink: if both names opened the same face, the widths would
        // be equal. Both entries exist here, since a failed ASSERT above leaves the test.
        EXPECT_NE(boxes[0].right - boxes[0].left, boxes[1].right - boxes[1].left);
    }
}

TEST(PageComposer, TextBlocks) {
    PageComposer c(1200, 800, 300);
    const auto block =
        c.textBlock(vqtest::TextFont::Latin, {"1-2-3 Chiyoda", "Tokyo 100-0001"}, 100, 100, 40, 12);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->lines.size(), 2u);
    // Bottom and top are inclusive, so the white rows between the lines are top - bottom - 1. They
    // must number at least the requested 12 and at most 12 + 20 = 32.
    EXPECT_GE(block->lines[1].top - block->lines[0].bottom - 1, 12);
    EXPECT_LE(block->lines[1].top - block->lines[0].bottom - 1, 12 + 40 / 2);
    for (const PageBox &l : block->lines) EXPECT_TRUE(inside(l, block->box));
    const auto columns =
        c.textBlock(vqtest::TextFont::Japanese, {"株式会社", "山田太郎"}, 900, 100, 40, 20, true);
    ASSERT_TRUE(columns);
    ASSERT_EQ(columns->lines.size(), 2u);
    // The second column must end left of where the first begins, so the two cannot overlap.
    EXPECT_LT(columns->lines[1].right, columns->lines[0].left) << "right to left";
    EXPECT_EQ(c.drawn().back().what, "text block");
    // A block's parts are its lines, whereas a text line's parts are its characters.
    EXPECT_EQ(c.drawn().back().parts.size(), 2u);
}

}  // namespace
