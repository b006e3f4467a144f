// Text lines on composed cards: every drawn line becomes exactly one line group holding exactly
// its components, at four resolutions, for Japanese-like and Latin characters, in both
// writings; a heading twice the body size stands alone and a ruled line keeps two lines apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common_boxes.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using vqtest::PageBox;
using vqtest::PageComposer;

struct ComposedCard {
    vqtest::Pict page;           // the text layer only: the ruled line is known as a line box
    std::vector<PageBox> lines;  // the ink of each drawn line
    PageBox rule;                // the ruled line between the two parts of the last row
};

PageBox unite(const std::vector<PageBox> &boxes) {
    PageBox u{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const PageBox &b : boxes) {
        u = {std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
             std::max(u.bottom, b.bottom)};
    }
    return u;
}

// One character of size s at (x, y): a Japanese-like one of two parts across the writing (a
// bar and a framed box beside it; vertical writing: below it), or a Latin stroke glyph.
std::vector<PageBox> character(PageComposer &c, bool latin, bool vertical, char glyph, int32_t x,
                               int32_t y, int32_t s) {
    const int32_t stroke = std::max(2, s / 10);
    if (latin) return {c.glyph(glyph, x, y, s * 6 / 10, s, stroke)};
    if (vertical) {
        return {c.block(x, y, s, s / 5, vqtest::kTextLayer),
                c.outline(x, y + s * 2 / 5, s, s * 3 / 5, stroke, vqtest::kTextLayer)};
    }
    return {c.block(x, y, s / 5, s, vqtest::kTextLayer),
            c.outline(x + s * 2 / 5, y, s * 3 / 5, s, stroke, vqtest::kTextLayer)};
}

// The pitch of the characters along a line, and the extent of one along it.
int32_t pitchOf(bool latin, bool vertical, int32_t s) {
    return latin && !vertical ? s * 8 / 10 : s * 115 / 100;
}
int32_t extentOf(bool latin, bool vertical, int32_t s) {
    return latin && !vertical ? s * 6 / 10 : s;
}

// count characters from (x, y) onwards, a pitch apart along the writing.
std::vector<PageBox> textLine(PageComposer &c, bool latin, bool vertical, int32_t x, int32_t y,
                              int32_t s, int count) {
    static const std::string kGlyphs = "HELT0123FA456X789";
    const int32_t pitch = pitchOf(latin, vertical, s);
    std::vector<PageBox> ink;
    for (int i = 0; i < count; ++i) {
        const int32_t at = i * pitch;
        for (const PageBox &b : character(c, latin, vertical, kGlyphs[i % kGlyphs.size()],
                                          vertical ? x : x + at, vertical ? y + at : y, s)) {
            ink.push_back(b);
        }
    }
    return ink;
}

int32_t pixels(double mm, int16_t dpi) {
    return static_cast<int32_t>(mm * dpi / 25.4 + 0.5);
}

// A card of 91 x 55 mm: a heading of twice the body size, three body lines and a last row
// whose two halves of six characters, at the ordinary pitch, are parted by a ruled line
// (vertical writing: columns from the right, the last one cut by a horizontal ruled line).
ComposedCard composeCard(int16_t dpi, bool latin, bool vertical) {
    const int32_t w = pixels(91, dpi), h = pixels(55, dpi);
    PageComposer page(vertical ? h : w, vertical ? w : h, dpi);
    const int32_t s = page.mm(3);
    ComposedCard card;
    // Positions along the writing (a) and across it (b, lines 7 mm apart).
    auto put = [&](int32_t a, int32_t b, int32_t size, int count) {
        const int32_t x = vertical ? page.width() - b - size : a;
        const int32_t y = vertical ? a : b;
        card.lines.push_back(unite(textLine(page, latin, vertical, x, y, size, count)));
    };
    const int32_t a0 = page.mm(6);
    put(a0, page.mm(4), 2 * s, 5);
    for (int i = 0; i < 3; ++i) put(a0, page.mm(14 + 7 * i), s, 14);
    const int32_t b = page.mm(14 + 7 * 3);
    const int32_t pitch = pitchOf(latin, vertical, s);
    const int32_t extent = extentOf(latin, vertical, s);
    put(a0, b, s, 6);
    put(a0 + 6 * pitch, b, s, 6);
    const int32_t ruleAt = a0 + 5 * pitch + extent + (pitch - extent) / 2;
    const int32_t across = vertical ? page.width() - b - s - s / 2 : b - s / 2;
    card.rule =
        vertical ? page.hline(across, ruleAt, 2 * s, 1) : page.vline(ruleAt, across, 2 * s, 1);
    card.page = page.render(vqtest::kTextLayer);
    return card;
}

struct LineSeen {
    PageBox box;
    int members;
};

// The lines the layout makes of the card: labelled, measured, grouped.
std::vector<LineSeen> groupCard(const ComposedCard &card, bool vertical, bool latin,
                                bool rule = true) {
    vqtest::Pict copy;
    EXPECT_EQ(VICopyCPictToCPict(card.page.get(), copy.get()), VI_OK);
    layouttest::Region region(std::move(copy));
    LayoutContext &ctx = region.ctx;
    ctx.fmode.letterDir = vertical ? 1 : 0;
    ctx.fmode.modeSpareA = latin ? 1 : 0;
    EXPECT_EQ(region.label(), 1);
    sortBoxListByTop(ctx.compList);
    EXPECT_EQ(estimateCharSizeAndDirection(&ctx, ctx.regionRect), 1);
    const PageBox &r = card.rule;
    if (rule)
        enginetest::addBox(
            vertical ? &ctx.hRuleList : &ctx.vRuleList,
            {vertical ? r.left : (r.left + r.right) / 2, vertical ? (r.top + r.bottom) / 2 : r.top,
             vertical ? r.right : (r.left + r.right) / 2,
             vertical ? (r.top + r.bottom) / 2 : r.bottom, -1, 1});
    const int status =
        vertical ? groupCharsIntoLinesV(
                       &ctx, (ctx.charH + ctx.gapY) * VLayoutParams[VLP_vJoinGapPercent] / 100)
                 : groupCharsIntoLinesH(
                       &ctx, (ctx.charW + ctx.gapX) * LayoutParams[LP_joinGapPercent] / 100);
    EXPECT_EQ(status, 1);
    std::vector<LineSeen> seen;
    for (const COMP_BOX *l = ctx.compList->next; l != ctx.compList; l = l->next) {
        seen.push_back({{l->box[0], l->box[1], l->box[2], l->box[3]}, countBoxList(l->memberList)});
    }
    return seen;
}

// The components of the card lying inside a rectangle.
int componentsIn(const ComposedCard &card, const PageBox &box) {
    int n = 0;
    for (const auto &c :
         vqtest::floodComponents(*card.page, 0, 0, card.page->width - 1, card.page->height - 1)) {
        if (c.left >= box.left && c.right <= box.right && c.top >= box.top &&
            c.bottom <= box.bottom) {
            ++n;
        }
    }
    return n;
}

TEST(ComposedLines, EveryDrawnLineIsOneGroup) {
    for (const int16_t dpi : {200, 250, 300, 600}) {
        for (const bool latin : {false, true}) {
            for (const bool vertical : {false, true}) {
                const ComposedCard card = composeCard(dpi, latin, vertical);
                const std::vector<LineSeen> seen = groupCard(card, vertical, latin);
                const std::string what = std::to_string(dpi) + (latin ? " Latin" : " Japanese") +
                                         (vertical ? " vertical" : " horizontal");
                EXPECT_EQ(seen.size(), card.lines.size()) << what;
                for (const PageBox &truth : card.lines) {
                    const auto match =
                        std::find_if(seen.begin(), seen.end(), [&](const LineSeen &s) {
                            return s.box.left == truth.left && s.box.top == truth.top &&
                                   s.box.right == truth.right && s.box.bottom == truth.bottom;
                        });
                    ASSERT_NE(match, seen.end())
                        << what << ": no line " << truth.left << " " << truth.top << " "
                        << truth.right << " " << truth.bottom;
                    EXPECT_EQ(match->members, componentsIn(card, truth)) << what;
                }
            }
        }
    }
}

// Without its ruled line the last row is one line: the rule is what keeps its halves apart.
TEST(ComposedLines, TheRuledLineKeepsTheHalvesApart) {
    for (const bool vertical : {false, true}) {
        const ComposedCard card = composeCard(250, false, vertical);
        EXPECT_EQ(groupCard(card, vertical, false, false).size(), card.lines.size() - 1);
    }
}

}  // namespace
