// The whole-card layout on composed cards: user fields, their roles and what one call leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "card_regions_support.h"
#include "fault_runs.h"
#include "layout_fixture.h"
#include "page_composer.h"
#include "pool_stats.h"

namespace {

using enginetest::PoolScope;

// Plain copies of the values under test, so that a test can go on using them after the field list
// has been freed.
struct Field {
    int32_t left, top, right, bottom;
    int formStyle, charKind, letterDir;
};

// The list is circular with a head that holds no field: the walk starts at its successor and ends
// on coming back to it. A null head gives no fields.
std::vector<Field> fieldsOf(const FLD *head) {
    std::vector<Field> out;
    if (head == nullptr) return out;
    for (const FLD *f = head->Np; f != head; f = f->Np)
        out.push_back({f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3], f->mode.formStyle,
                       f->mode.charKind, f->mode.letterDir});
    return out;
}

// Runs the layout on a page; the fields written (the list freed).
struct Layout {
    int status = 0;
    std::vector<Field> fields;
};
// ImageInfo gets a copy of the picture's header only; page still owns the pixels and must outlive
// the call. The fields are copied out before the list is freed, and on a failure the status comes
// back with whatever the list held, normally nothing.
Layout layOut(vqtest::Pict &page) {
    ImageInfo info{};
    info.pict[0] = *page.get();
    FLD *user = nullptr;
    Layout run;
    run.status = CardLayoutAll(&user, &info, nullptr, nullptr);
    run.fields = fieldsOf(user);
    freeFldList(&user);
    return run;
}

// A field of the layout holding the rectangle.
bool within(const Field &f, const vqtest::PageBox &b) {
    return f.left <= b.left && f.top <= b.top && b.right <= f.right && b.bottom <= f.bottom;
}
// Returns the first field that holds the whole rectangle, or -1. A line split over two fields
// therefore counts as not found, which is what lets the tests check that lines stay in one piece.
int fieldHolding(const Layout &run, const vqtest::PageBox &b) {
    for (size_t i = 0; i < run.fields.size(); ++i)
        if (within(run.fields[i], b)) return static_cast<int>(i);
    return -1;
}
// Starts from the first box, so the vector must not be empty.
vqtest::PageBox boundsOf(const std::vector<vqtest::PageBox> &boxes) {
    vqtest::PageBox u = boxes.front();
    for (const auto &b : boxes) {
        u.left = std::min(u.left, b.left);
        u.top = std::min(u.top, b.top);
        u.right = std::max(u.right, b.right);
        u.bottom = std::max(u.bottom, b.bottom);
    }
    return u;
}

// A horizontal card at dpi (90 x 54 mm): a logo top left, a name in large type, a title line,
// and three address lines in the lower third; every length in millimetres.
struct HorizontalCard {
    // The composer is first made with no size and then replaced, because the card's size in pixels
    // needs the conversion from millimetres, which is a method of a composer; the 1 x 1 ones exist
    // only for that. At 300 dpi, 90 mm come to about 1063 pixels.
    explicit HorizontalCard(int16_t dpi) : c(0, 0, dpi) {
        c = vqtest::PageComposer(vqtest::PageComposer(1, 1, dpi).mm(90),
                                 vqtest::PageComposer(1, 1, dpi).mm(54), dpi);
        const auto mm = [&](double v) { return c.mm(v); };
        logo = c.logo(mm(4), mm(3), mm(14), mm(12));
        name = c.blockRow(6, mm(30), mm(10), mm(5), mm(5), mm(6), vqtest::kTextLayer);
        title = c.blockRow(10, mm(30), mm(20), mm(2.5), mm(2.5), mm(3), vqtest::kTextLayer);
        // The rows start at 38, 42 and 46 mm, below two thirds of the height (36 mm), so they fall
        // in the lower third. With 60 characters together, they also hold the most boxes on the
        // card, and both conditions are needed for role 31.
        for (int i = 0; i < 3; ++i)
            address.push_back(c.blockRow(20, mm(10), mm(38 + 4 * i), mm(2.5), mm(2.5), mm(3),
                                         vqtest::kTextLayer));
        page = c.render();
    }
    vqtest::PageComposer c;
    vqtest::PageBox logo;
    std::vector<vqtest::PageBox> name, title;
    std::vector<std::vector<vqtest::PageBox>> address;
    vqtest::Pict page;
};

// The same card is laid out at two resolutions to show that the roles follow from lengths and not
// from pixel counts. The name has characters of 5 mm against 2.5 mm elsewhere, so it must be the
// one marked 21.
TEST(CardLayout, AHorizontalCard) {
    PoolScope pools;
    for (const int16_t dpi : {300, 600}) {
        HorizontalCard card(dpi);
        Layout run = layOut(card.page);
        ASSERT_EQ(run.status, 1) << dpi;
        const int logo = fieldHolding(run, card.logo);
        const int name = fieldHolding(run, boundsOf(card.name));
        ASSERT_GE(logo, 0);
        ASSERT_GE(name, 0);
        EXPECT_EQ(run.fields[logo].formStyle, 254) << "PICT_MODE";
        EXPECT_EQ(run.fields[name].formStyle, 2);
        EXPECT_EQ(run.fields[name].charKind, 21) << "the largest characters";
        EXPECT_EQ(run.fields[name].letterDir, 0);
        ASSERT_GE(fieldHolding(run, boundsOf(card.title)), 0);
        // Each address line must lie in a field marked 31, but the three may share one field or
        // have one each.
        for (const auto &line : card.address) {
            const int f = fieldHolding(run, boundsOf(line));
            ASSERT_GE(f, 0);
            EXPECT_EQ(run.fields[f].charKind, 31) << "the most boxes, in the lower third";
            EXPECT_NE(f, name);
        }
        // The field of a line reaches dpi / 200 pixels past its ink at the right.
        const vqtest::PageBox nameInk = boundsOf(card.name);
        // The division is in whole numbers: 1 pixel at 300 dpi and 3 at 600. Only the right side
        // is widened in a horizontal field; the bottom ends with the ink.
        EXPECT_EQ(run.fields[name].right - nameInk.right, dpi / 200) << dpi;
        EXPECT_EQ(run.fields[name].bottom, nameInk.bottom);
    }
}

// The name's blocks are 6 mm wide at x 40 mm. The address columns end at 14.5 mm, within the left
// third of the 54 mm card, and their 60 boxes make that side the busiest.
TEST(CardLayout, AVerticalCard) {
    PoolScope pools;
    const int16_t dpi = 300;
    vqtest::PageComposer sizes(1, 1, dpi);
    vqtest::PageComposer c(sizes.mm(54), sizes.mm(90), dpi);
    const auto mm = [&](double v) { return c.mm(v); };
    // A name in large type down the right, three columns of address at the left.
    std::vector<vqtest::PageBox> name;
    for (int i = 0; i < 5; ++i)
        name.push_back(c.block(mm(40), mm(15 + 7 * i), mm(6), mm(6), vqtest::kTextLayer));
    std::vector<std::vector<vqtest::PageBox>> columns;
    for (int k = 0; k < 3; ++k) {
        std::vector<vqtest::PageBox> column;
        for (int i = 0; i < 20; ++i)
            column.push_back(
                c.block(mm(4 + 4 * k), mm(10 + 3.5 * i), mm(2.5), mm(2.5), vqtest::kTextLayer));
        columns.push_back(column);
    }
    vqtest::Pict page = c.render();
    Layout run = layOut(page);
    ASSERT_EQ(run.status, 1);
    const int n = fieldHolding(run, boundsOf(name));
    ASSERT_GE(n, 0);
    EXPECT_EQ(run.fields[n].letterDir, 1);
    EXPECT_EQ(run.fields[n].charKind, 21);
    // Vertical fields reach past their ink at the bottom.
    EXPECT_EQ(run.fields[n].bottom - boundsOf(name).bottom, dpi / 200);
    // It is enough for one column's field to carry mark 32, since the columns may be laid out as
    // one field or several; the horizontal test asks more, with the mark on every line.
    bool marked = false;
    for (const auto &column : columns) {
        const int f = fieldHolding(run, boundsOf(column));
        ASSERT_GE(f, 0);
        EXPECT_EQ(run.fields[f].letterDir, 1);
        EXPECT_NE(f, n);
        marked |= run.fields[f].charKind == 32;
    }
    EXPECT_TRUE(marked) << "the busiest region, in the left third";
}

// Cards set from fonts: a logo, a name, a title and a block of address lines, horizontal
// (Japanese or Latin) or vertical (Japanese), the blocks two line heights apart.
TEST(CardLayout, CardsSetFromFonts) {
    PoolScope pools;
    using vqtest::TextFont;
    struct {
        const char *what;
        TextFont font;
        bool vertical;
    } kinds[] = {{"japanese", TextFont::Japanese, false},
                 {"latin", TextFont::Latin, false},
                 {"vertical", TextFont::Japanese, true}};
    for (const auto &kind : kinds) {
        for (const int16_t dpi : {300, 600}) {
            vqtest::PageComposer sizes(1, 1, dpi);
            // The vertical card is the horizontal one turned: 55 x 91 mm instead of 91 x 55.
            const int32_t w = sizes.mm(kind.vertical ? 55 : 91),
                          h = sizes.mm(kind.vertical ? 91 : 55);
            vqtest::PageComposer c(w, h, dpi);
            const auto mm = [&](double v) { return c.mm(v); };
            const bool latin = kind.font == TextFont::Latin;
            std::vector<vqtest::DrawnText> lines;
            // An ASSERT inside a lambda returns from the lambda only, so a text that could not be
            // drawn is reported and adds no line. The name has to be kept first, because lines[0]
            // is taken as the name further down.
            auto keep = [&](const std::optional<vqtest::DrawnText> &t) {
                ASSERT_TRUE(t.has_value()) << kind.what;
                lines.push_back(*t);
            };
            const vqtest::PageBox logo = c.logo(mm(4), mm(4), mm(12), mm(10));
            if (!kind.vertical) {
                keep(c.text(kind.font, latin ? "John Smith" : "山田太郎", mm(25), mm(8), mm(7)));
                keep(
                    c.text(kind.font, latin ? "Sales Manager" : "営業部長", mm(25), mm(22), mm(3)));
                const auto address = c.textBlock(
                    kind.font,
                    latin ? std::vector<std::string>{"1-2-3 Chiyoda, Tokyo", "Phone 03-1234-5678"}
                          : std::vector<std::string>{"東京都千代田区一丁目", "電話〇三一二三四"},
                    mm(10), mm(38), mm(3), mm(1.2));
                ASSERT_TRUE(address.has_value());
                // A block gives only the boxes of its lines. They are wrapped as drawn texts with
                // the other members empty, so that one loop can check every line on the card.
                for (const auto &l : address->lines) lines.push_back({l, {}, {}});
            } else {
                keep(c.text(kind.font, "山田太郎", mm(42), mm(20), mm(7), true));
                keep(c.text(kind.font, "営業部長", mm(32), mm(25), mm(3), true));
                const auto address =
                    c.textBlock(kind.font, {"東京都千代田区一丁目", "電話〇三一二三四"}, mm(10),
                                mm(25), mm(3), mm(1.2), true);
                ASSERT_TRUE(address.has_value());
                for (const auto &l : address->lines) lines.push_back({l, {}, {}});
            }
            vqtest::Pict page = c.render();
            Layout run = layOut(page);
            ASSERT_EQ(run.status, 1) << kind.what << dpi;
            // Each line has to lie whole in some field; how many lines share a field is left open
            // here.
            for (const auto &line : lines)
                EXPECT_GE(fieldHolding(run, line.box), 0) << kind.what << " " << dpi << " line at "
                                                          << line.box.left << ", " << line.box.top;
            const int l = fieldHolding(run, logo);
            ASSERT_GE(l, 0) << kind.what << dpi;
            EXPECT_EQ(run.fields[l].formStyle, 254) << kind.what << dpi;
            const int name = fieldHolding(run, lines[0].box);
            ASSERT_GE(name, 0);
            EXPECT_EQ(run.fields[name].letterDir, kind.vertical ? 1 : 0) << kind.what << dpi;
        }
    }
}

// The left rows end at 60 + 9 * 34 + 29 = 395 and the right ones start at 600, a gap of 204 pixels
// at the same heights. A field that reached across it would join the text of two separate blocks
// line by line.
TEST(CardLayout, BlocksSideBySideStayApart) {
    PoolScope pools;
    vqtest::PageComposer c(1063, 638, 300);
    std::vector<std::vector<vqtest::PageBox>> left, right;
    for (int i = 0; i < 3; ++i) {
        left.push_back(c.blockRow(10, 60, 300 + 45 * i, 30, 30, 34, vqtest::kTextLayer));
        right.push_back(c.blockRow(10, 600, 300 + 45 * i, 30, 30, 34, vqtest::kTextLayer));
    }
    vqtest::Pict page = c.render();
    Layout run = layOut(page);
    ASSERT_EQ(run.status, 1);
    for (int i = 0; i < 3; ++i) {
        const int l = fieldHolding(run, boundsOf(left[i]));
        const int r = fieldHolding(run, boundsOf(right[i]));
        ASSERT_GE(l, 0) << i;
        ASSERT_GE(r, 0) << i;
        // Checked against all three right rows, since a field wrongly joined could take in a row
        // at another height.
        for (const auto &other : right) EXPECT_FALSE(within(run.fields[l], boundsOf(other)));
    }
}

// With nothing to compare it with, a lone region gets no role and keeps the plain kind 20, though
// its characters are the largest and its boxes the most on the page.
TEST(CardLayout, OneRegionIsOnePlainTextField) {
    PoolScope pools;
    vqtest::PageComposer c(1063, 638, 300);
    c.blockRow(8, 300, 300, 40, 40, 46, vqtest::kTextLayer);
    vqtest::Pict page = c.render();
    Layout run = layOut(page);
    ASSERT_EQ(run.status, 1);
    ASSERT_EQ(run.fields.size(), 1u);
    EXPECT_EQ(run.fields[0].formStyle, 2);
    EXPECT_EQ(run.fields[0].charKind, 20);
    EXPECT_EQ(run.fields[0].letterDir, 0);
    // The ink ends at 300 + 7 * 46 + 39 = 661; the extra 1 is the widening of dpi / 200 at 300
    // dpi. The other three sides match the ink exactly.
    EXPECT_EQ((std::array<int32_t, 4>{run.fields[0].left, run.fields[0].top, run.fields[0].right,
                                      run.fields[0].bottom}),
              (std::array<int32_t, 4>{300, 300, 300 + 7 * 46 + 39 + 1, 339}));
}

// The list already holds a field with left edge 1. A call that finds nothing must return 0 and
// leave that field alone.
TEST(CardLayout, NothingToLayOut) {
    PoolScope pools;
    FLD *user = nullptr;
    enginetest::addFld(&user, 1, 2, 3, 4);
    struct {
        const char *what;
        vqtest::Pict page;
    } cases[] = {{"blank", vqtest::makeBits(600, 400, 300)},
                 {"no pixels", vqtest::Pict()},
                 {"no resolution", vqtest::makeBits(600, 400, 0)}};
    for (auto &c : cases) {
        // The page without a resolution gets some ink, so that the missing resolution and not an
        // empty page is the cause of the 0.
        if (std::string(c.what) == "no resolution")
            vqtest::fillBits(*c.page.get(), 100, 100, 150, 150);
        ImageInfo info{};
        info.pict[0] = *c.page.get();
        EXPECT_EQ(CardLayoutAll(&user, &info, nullptr, nullptr), 0) << c.what;
        EXPECT_EQ(enginetest::lefts(user), (std::vector<int>{1})) << c.what;
    }
    freeFldList(&user);
}

TEST(CardLayout, ExcludedFieldsAndTheProcessingRectangle) {
    PoolScope pools;
    HorizontalCard card(300);
    ImageInfo info{};
    info.pict[0] = *card.page.get();
    FLD *user = nullptr, *excluded = nullptr;
    const vqtest::PageBox name = boundsOf(card.name);
    // The corners are passed right and bottom first; SetUnRecogField puts them in order. The
    // margin of 2 pixels makes the rectangle cover the name's ink completely.
    ASSERT_EQ(
        SetUnRecogField(&excluded, name.right + 2, name.bottom + 2, name.left - 2, name.top - 2),
        1);
    ASSERT_EQ(CardLayoutAll(&user, &info, nullptr, excluded), 1);
    for (const Field &f : fieldsOf(user)) EXPECT_FALSE(within(f, name));
    // Only the lower part of the card.
    const int32_t lower[4] = {0, card.c.mm(30), card.page->width - 1, card.page->height - 1};
    // The same list is passed again without freeing it. The check below goes over the whole list,
    // so a field from the first call that begins above 30 mm must have been replaced.
    ASSERT_EQ(CardLayoutAll(&user, &info, lower, nullptr), 1);
    for (const Field &f : fieldsOf(user)) EXPECT_GE(f.top, lower[1]);
    ClearUnRecogField(&excluded);
    EXPECT_EQ(excluded, nullptr);
    freeFldList(&user);
}

TEST(CardLayout, RoleMarksOnRegionTables) {
    PoolScope pools;
    vqtest::Pict page = vqtest::makeBits(900, 600, 300);
    // The busiest horizontal region centred exactly at two thirds of the height is not marked.
    for (const int centre : {400, 401}) {
        // The row is 21 high and starts 10 above the centre, so it runs from 390 to 410 around
        // exactly 400, which is two thirds of 600. An even height would have no middle pixel. With
        // 10 boxes against 3 it is the busiest either way, and only the position decides.
        layouttest::Regions regions(
            {{{0, 0, 0, 0},
              REGION_HORIZONTAL,
              layouttest::boxRow(10, 100, centre - 10, 20, 21, 25)},
             {{0, 0, 0, 0}, REGION_HORIZONTAL, layouttest::boxRow(3, 100, 100, 20, 20, 25)}});
        markMostBoxesRegion(regions.head, page.get());
        EXPECT_EQ(regions.nodes()[0]->role, centre == 400 ? ROLE_TEXT : ROLE_MOST_BOXES) << centre;
    }
    // The largest characters: the second call takes a region of more than half the area.
    for (const int side : {29, 28}) {
        // Half of the largest area is 800: characters of 29 x 29 have 841 and pass it, those of 28
        // x 28 have 784 and don't.
        layouttest::Regions regions(
            {{{0, 0, 0, 0}, REGION_HORIZONTAL, layouttest::boxRow(3, 100, 100, 40, 40, 45)},
             {{0, 0, 0, 0}, REGION_HORIZONTAL, layouttest::boxRow(3, 100, 200, side, side, 45)},
             {{0, 0, 0, 0}, REGION_HORIZONTAL, layouttest::boxRow(3, 100, 300, 10, 10, 45)}});
        for (int k = 1; k < 4; ++k)  // small type keeps the mean area low
            regions.add({{0, 0, 0, 0},
                         REGION_HORIZONTAL,
                         layouttest::boxRow(3, 100 + 200 * k, 300, 10, 10, 15)});
        // The value goes both ways: 0 on the first call, which writes the area of the largest
        // characters into it, 40 * 40 = 1600. Halved, it becomes the least area for the second
        // call, which looks for one more region.
        int32_t v = 0;
        markLargestCharRegion(regions.head, page.get(), &v);
        EXPECT_EQ(v, 1600);
        v /= 2;
        markLargestCharRegion(regions.head, page.get(), &v);
        EXPECT_EQ(regions.nodes()[0]->role, ROLE_LARGEST_CHARS);
        EXPECT_EQ(regions.nodes()[1]->role, side * side > 800 ? ROLE_LARGEST_CHARS : ROLE_TEXT)
            << side;
        // The rows of 10 x 10 characters have an area of 100, far below 800, so neither call may
        // mark them.
        for (size_t k = 2; k < regions.nodes().size(); ++k)
            EXPECT_EQ(regions.nodes()[k]->role, ROLE_TEXT);
    }
    // Lone regions get no marks.
    layouttest::Regions lone(
        {{{0, 0, 0, 0}, REGION_HORIZONTAL, layouttest::boxRow(3, 100, 500, 40, 40, 45)}});
    int32_t v = 0;
    markLargestCharRegion(lone.head, page.get(), &v);
    markElongatedRegions(lone.head);
    markPictureRegions(lone.head, page.get());
    markCornerRegions(lone.head, page.get());
    EXPECT_EQ(lone.nodes()[0]->role, ROLE_TEXT);
}

// New fields are appended, so the left edges come in the order of the calls, each with its smaller
// corner first.
TEST(CardLayout, UnrecognisedFieldsPutTheirCornersInOrder) {
    PoolScope pools;
    FLD *list = nullptr;
    ASSERT_EQ(SetUnRecogField(&list, 50, 60, 10, 20), 1);
    // The value keeps its lowest 16 bits: 70000 - 65536 = 4464, which is the right edge checked
    // below.
    ASSERT_EQ(SetUnRecogField(&list, 70000, 0, 0, 5), 1);  // held to 16 bits
    ASSERT_EQ(enginetest::lefts(list), (std::vector<int>{10, 0}));
    EXPECT_EQ(list->Np->Fbox[2], 50);
    EXPECT_EQ(list->Np->flag, -1);
    EXPECT_EQ(list->Np->Np->Fbox[2], 4464);
    ClearUnRecogField(&list);
    EXPECT_EQ(list, nullptr);
}

// The free nodes of the pools the layout draws on.
std::vector<int> poolCounts() {
    std::vector<int> counts;
    for (const eng::EnginePool pool : {eng::EnginePool::Box, eng::EnginePool::Fld}) {
        const auto s = eng::enginePoolStats(pool);
        counts.push_back(s.blocks);
        counts.push_back(s.freeNodes);
    }
    return counts;
}

// The pages differ in width, logo place, row lengths and number of rows, so the lists built vary
// in size from one to the next.
TEST(CardLayout, ASecondCallLeavesThePoolsAsTheFirst) {
    PoolScope pools;
    for (int k = 0; k < 100; ++k) {
        vqtest::PageComposer c(900 + 3 * k, 540, 300);
        c.logo(20 + k, 20, 60 + k % 40, 60);
        c.blockRow(4 + k % 5, 200, 60 + k % 30, 40, 40, 45 + k % 7, vqtest::kTextLayer);
        for (int i = 0; i < 1 + k % 4; ++i)
            c.blockRow(8 + k % 9, 60 + 3 * (k % 11), 300 + 40 * i, 22, 22, 26, vqtest::kTextLayer);
        if (k % 3 == 0) c.blockRow(5, 600, 300, 22, 22, 26, vqtest::kTextLayer);
        vqtest::Pict page = c.render();
        Layout first = layOut(page);
        ASSERT_EQ(first.status, 1) << k;
        // The counts are taken after the first call, since a page that needs more nodes than any
        // before may make a pool grow. The second call on the same page has no such need and must
        // end with the same numbers.
        const auto after = poolCounts();
        Layout second = layOut(page);
        EXPECT_EQ(poolCounts(), after) << k;
        EXPECT_EQ(second.fields.size(), first.fields.size()) << k;
    }
}

#ifdef VQ_FAULT_INJECTION
// The card is composed once, outside the callback, so the refusals fall on the layout and not on
// the drawing. One run without refusals first shows that the card itself can be laid out.
TEST(CardLayout, RefusedMemory) {
    PoolScope pools;
    HorizontalCard card(300);
    Layout whole = layOut(card.page);
    ASSERT_EQ(whole.status, 1);
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        1500, 13, [&] { return static_cast<int16_t>(layOut(card.page).status); },
        [&](int16_t s, long n) {
            ++refusals;
            EXPECT_EQ(s, -111) << n;
            // cardLayout lives on between calls, so a run that breaks off must clear its regions
            // and boxes; otherwise the next one would start with what was left behind.
            EXPECT_EQ(cardLayout.regions, nullptr);
            EXPECT_EQ(cardLayout.pageSet.boxes, nullptr);
        });
    EXPECT_EQ(status, 1);
    EXPECT_GT(refusals, 10);
}
#endif

}  // namespace
