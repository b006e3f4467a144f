// The characters of a form field drawn as a frame: cell frames, the frames with special
// borders, free frames, the result records and the argument checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bit_images.h"
#include "line_restore_fixture.h"
#include "page_composer.h"
#include "ruledlines/ruledlines_stage.h"
#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

using linetest::LineRestoreTest;
using vqtest::PageBox;
using vqtest::Pict;

namespace {

// The two vectors run in step: runs[i] holds the run boxes of the character in chars[i].
struct Boxes {
    std::vector<PageBox> chars;
    std::vector<std::vector<PageBox>> runs;
};

// Both lists are rings whose head carries no data, so the walk starts at head->next and stops on
// returning to the head. A null character ring gives empty vectors, but each character entry must
// have a run ring, even an empty one.
Boxes boxesOf(const chr_info &info) {
    Boxes out;
    if (info.chars == nullptr) return out;
    for (const chr_entry *e = info.chars->next; e != info.chars; e = e->next) {
        out.chars.push_back({e->left, e->top, e->right, e->bottom});
        out.runs.emplace_back();
        for (const chr_run *r = e->runs->next; r != e->runs; r = r->next) {
            out.runs.back().push_back({static_cast<int32_t>(r->left), static_cast<int32_t>(r->top),
                                       static_cast<int32_t>(r->right),
                                       static_cast<int32_t>(r->bottom)});
        }
    }
    return out;
}

struct Segment {
    int32_t xA, yA, xB, yB;
};

// Besides copying the ends, the walk checks the back links; on the last entry this tests the
// head's own prev. EXPECT is used because ASSERT cannot stand in a function that returns a value.
std::vector<Segment> linesOf(const line_entry *ring) {
    std::vector<Segment> out;
    if (ring == nullptr) return out;
    for (const line_entry *e = ring->next; e != ring; e = e->next) {
        out.push_back({static_cast<int32_t>(e->xA), e->yA, static_cast<int32_t>(e->xB), e->yB});
        EXPECT_EQ(e->next->prev, e);
    }
    return out;
}

// Each edge is compared on its own, so a box of the right size shifted by more than d fails, and
// so does one that has grown on a single side.
bool near(const PageBox &a, const PageBox &b, int32_t d) {
    return std::abs(a.left - b.left) <= d && std::abs(a.top - b.top) <= d &&
           std::abs(a.right - b.right) <= d && std::abs(a.bottom - b.bottom) <= d;
}

// Tests the point against each rule grown by d on all four sides: with d = 2, a rule ending at row
// 82 still accepts row 84.
bool onSome(int32_t x, int32_t y, const std::vector<PageBox> &rules, int32_t d) {
    for (const PageBox &r : rules) {
        if (x >= r.left - d && x <= r.right + d && y >= r.top - d && y <= r.bottom + d) return true;
    }
    return false;
}

// A frame of cells (or one box) with digits touching its borders.
struct FrameForm {
    // The widest form used here, nine cells of 70, ends at column 60 + 633 - 1 = 692 and so fits
    // on the page.
    vqtest::PageComposer pc{800, 400, 300};
    std::vector<PageBox> digits;
    std::vector<PageBox> rules;
    int32_t rect[4];
    TouchRestoreParams params{};

    // cells side by side in a frame at (60, 80), cell w x h pixels, borders t pixels.
    FrameForm(int32_t cells, int32_t cw, int32_t ch, int16_t code, bool rightSide = true) {
        const int32_t t = 3, left = 60, top = 80;
        // Neighbouring cells share a border, so the cell pitch already contains one border and
        // only the closing one adds t. Three cells of 70 x 90 give a frame of 213 x 93.
        const int32_t w = cells * cw + t, h = ch + t;
        rules.push_back(pc.hline(left, top, w, t));
        rules.push_back(pc.hline(left, top + h - t, w, t));
        rules.push_back(pc.vline(left, top, h, t));
        if (rightSide) rules.push_back(pc.vline(left + w - t, top, h, t));
        // A free frame is one box; the others are divided into their cells.
        const bool free = (code & 0x4000) != 0;
        // Starts at 1 because the left border is already drawn; three cells of 70 get dividers at
        // columns 130 and 200.
        for (int32_t k = 1; k < cells && !free; ++k)
            rules.push_back(pc.vline(left + k * cw, top, h, t));
        // One character per cell, so the form can have at most ten cells.
        const std::string text = "3141592653";
        for (int32_t k = 0; k < cells; ++k) {
            // In a 70 x 90 cell the glyph is 35 x 60. Its top is 80 + 93 - 3 - 60 + 1 = 111, so
            // its last row is 170, the first row of the bottom border.
            const int32_t gw = cw / 2, gh = ch * 2 / 3;
            // Each digit's foot rests on the bottom border (one row into it).
            digits.push_back(pc.glyph(text[k], left + k * cw + cw / 4, top + h - t - gh + 1, gw,
                                      gh, 3));
            // The expected box ends at row 169 in that example, because the shared row is counted
            // as part of the border.
            digits.back().bottom = std::min(digits.back().bottom, top + h - t - 1);  // off the line
        }
        const double tenths = 10 / (0.0393701 * 300);  // pixels to 0.1 mm
        const int32_t margin = pc.mm(1);
        rect[0] = left - margin;
        rect[1] = top - margin;
        rect[2] = left + w - 1 + margin;
        rect[3] = top + h - 1 + margin;
        params.frameKind = 0;
        // The conversion truncates: at 300 dpi, 213 pixels become 180 and a height of 93 becomes
        // 78.
        params.frameWidth = static_cast<int16_t>(w * tenths);
        params.frameHeight = static_cast<int16_t>(h * tenths);
        params.cellBorder = 10;
        params.cellCount = static_cast<int16_t>(cells);
        params.frameCode = code;
    }
};

// Owns everything one call hands out. The records start zeroed, so the destructor can run after a
// refused call too, and its body runs before the destructor of the member out. Use a new object
// for each call.
struct Restored {
    chr_info chars{};
    line_info lines{};
    Pict out;
    int16_t status = 0;
    ~Restored() {
        free_chr_info(&chars);
        free_line_info(&lines);
        free_restore(out.get());
    }
};

// The two checks run in opposite directions. Each drawn digit must be found, while extra
// characters are accepted; each reported line end must lie on a drawn rule, while a missed rule
// goes unnoticed as long as neither list is empty.
void expectFound(FrameForm &f, Restored &r) {
    const Boxes b = boxesOf(r.chars);

    for (const PageBox &d : f.digits) {
        EXPECT_TRUE(std::any_of(b.chars.begin(), b.chars.end(),
                                [&](const PageBox &c) { return near(c, d, 2); }))
            << "digit at " << d.left << "," << d.top;
    }
    const auto h = linesOf(r.lines.hLines), v = linesOf(r.lines.vLines);
    EXPECT_FALSE(h.empty());
    EXPECT_FALSE(v.empty());
    for (const auto *list : {&h, &v}) {
        for (const Segment &s : *list) {
            EXPECT_TRUE(onSome(s.xA, s.yA, f.rules, 2)) << s.xA << "," << s.yA;
            EXPECT_TRUE(onSome(s.xB, s.yB, f.rules, 2)) << s.xB << "," << s.yB;
        }
    }
}

TEST_F(LineRestoreTest, CellFramesAndFreeFramesGiveTheirDigitsAndLines) {
    const struct {
        const char *name;
        int32_t cells;
        int16_t code;
    } cases[] = {{"3 cells", 3, 0x0004}, {"9 cells", 9, 0x0004}, {"code 1", 1, 0x0001},
                 {"code 9", 1, 0x0009},  {"free frame", 4, 0x4004}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A single cell is made wider, which also widens its digit from 35 to 80 pixels.
        FrameForm f(c.cells, c.cells == 1 ? 160 : 70, 90, c.code);
        Pict page = f.pc.render();
        Restored r;
        r.status = RestoreTouchedCharacter(page.get(), f.rect, &r.chars, &r.lines, r.out.get(),
                                           &f.params);
        ASSERT_EQ(r.status, ENG_OK);
        expectFound(f, r);
        ASSERT_NE(r.out->data, nullptr);
        // Both corners of the rectangle are inclusive, hence the + 1. Lines are padded to whole
        // 32-bit words: a width of 237 gives 268 / 32 = 8 words, or 32 bytes.
        EXPECT_EQ(r.out->height, f.rect[3] - f.rect[1] + 1);
        EXPECT_EQ(r.out->cje, (f.rect[2] - f.rect[0] + 1 + 31) / 32 * 4);
        // The clean image holds the digits, moved to the rectangle's corner, and no frame.
        const PageBox &d = f.digits[0];
        int64_t ink = 0;
        for (int32_t y = d.top; y <= d.bottom; ++y)
            for (int32_t x = d.left; x <= d.right; ++x)
                ink += vqtest::bitAt(*r.out, x - f.rect[0], y - f.rect[1]);
        EXPECT_GT(ink, 0);
        const PageBox &top = f.rules[0];
        // The sample is the middle row of the three-row top border, far above the digits, which
        // start at row 111, so ink here could only come from the frame.
        EXPECT_FALSE(vqtest::bitAt(*r.out, top.left + 5 - f.rect[0], top.top + 1 - f.rect[1]));
    }
}

TEST_F(LineRestoreTest, AFrameWithoutItsRightSideGivesThePlainComponents) {
    FrameForm f(3, 70, 90, 0x0004, false);
    Pict page = f.pc.render();
    Restored r;
    r.status =
        RestoreTouchedCharacter(page.get(), f.rect, &r.chars, &r.lines, nullptr, &f.params);
    // The error does not empty the character list, so the test goes on to read it. Only the number
    // of pieces is compared with a flood fill of the same rectangle, not their boxes.
    EXPECT_EQ(r.status, ENG_ERR_FRAME_EDGE);
    const Boxes b = boxesOf(r.chars);
    auto comps = vqtest::floodComponents(*page, f.rect[0], f.rect[1], f.rect[2], f.rect[3]);
    EXPECT_EQ(b.chars.size(), comps.size()) << "the frame and its digits as one or more pieces";
}

TEST_F(LineRestoreTest, ResolutionAndRectangleChecks) {
    FrameForm f(3, 70, 90, 0x0004);
    Pict page = f.pc.render();
    // All three resolution fields change together, so the result does not depend on which one is
    // read. 99 is refused and 100 accepted, which fixes the lower limit.
    page->xres = page->yres = page->res = 99;
    Restored low;
    EXPECT_EQ(RestoreTouchedCharacter(page.get(), f.rect, &low.chars, nullptr, nullptr, nullptr),
              -132);
    page->xres = page->yres = page->res = 100;
    Restored ok;
    EXPECT_EQ(RestoreTouchedCharacter(page.get(), f.rect, &ok.chars, nullptr, nullptr, nullptr),
              ENG_OK);
    page->xres = page->yres = page->res = 300;
    // Each rectangle misses the 800 x 400 page on one side only: left, above, right, then below.
    const int32_t outside[][4] = {{-5, 0, -1, 50}, {0, -9, 50, -2}, {900, 0, 1000, 50},
                                  {0, 401, 50, 500}};
    for (const auto &o : outside) {
        EXPECT_EQ(RestoreTouchedCharacter(page.get(), o, nullptr, nullptr, nullptr, nullptr), -132);
    }
    EXPECT_EQ(RestoreTouchedCharacter(nullptr, f.rect, nullptr, nullptr, nullptr, nullptr), -132);
    EXPECT_EQ(RestoreTouchedCharacter(page.get(), nullptr, nullptr, nullptr, nullptr, nullptr),
              -132);
    // Works on a copy with the valid rectangle kept, so the zero cell count is the only thing that
    // can cause the refusal.
    TouchRestoreParams noCells = f.params;
    noCells.cellCount = 0;
    EXPECT_EQ(RestoreTouchedCharacter(page.get(), f.rect, nullptr, nullptr, nullptr, &noCells),
              -132);
    // A rectangle partly off the page is clipped: the characters stay on the page.
    const int32_t partly[4] = {-50, -50, 400, 300};
    Restored clipped;
    ASSERT_EQ(RestoreTouchedCharacter(page.get(), partly, &clipped.chars, nullptr, nullptr,
                                      nullptr),
              ENG_OK);
    const Boxes b = boxesOf(clipped.chars);
    ASSERT_FALSE(b.chars.empty());
    // Only left and top need checking, as the rectangle's right and bottom, 400 and 300, already
    // lie on the page.
    for (const PageBox &c : b.chars) EXPECT_GE(std::min(c.left, c.top), 0);
}

TEST_F(LineRestoreTest, WithoutCharactersOrImageOnlyTheLinesAreFound) {
    FrameForm f(3, 70, 90, 0x0004);
    Pict page = f.pc.render();
    Restored r;
    ASSERT_EQ(RestoreTouchedCharacter(page.get(), f.rect, nullptr, &r.lines, nullptr, &f.params),
              ENG_OK);
    EXPECT_FALSE(linesOf(r.lines.hLines).empty());
    EXPECT_FALSE(linesOf(r.lines.vLines).empty());
}

TEST_F(LineRestoreTest, AnEmptyPageAndAWholePageOutput) {
    Pict page = vqtest::makeBits(200, 120, 300);
    Restored r;
    // With left, top and right all 0 the rectangle stands for the whole page, and the bottom of 50
    // is ignored: the output has 120 rows, not 51.
    const int32_t rect[4] = {0, 0, 0, 50};
    ASSERT_EQ(RestoreTouchedCharacter(page.get(), rect, &r.chars, &r.lines, r.out.get(), nullptr),
              ENG_OK);
    EXPECT_EQ(r.chars.chars, nullptr);
    // The bounds start from the working copy, 8 x bytes per line wide.
    EXPECT_EQ((std::vector<uint32_t>{r.chars.left, r.chars.top, r.chars.right, r.chars.bottom}),
              (std::vector<uint32_t>{static_cast<uint32_t>(8 * page->cje - 1), 119, 0, 0}));
    EXPECT_EQ(r.lines.hLines, nullptr);
    EXPECT_EQ(r.out->height, 120) << "left, right and top 0: the whole page";
    EXPECT_EQ(r.out->cje, page->cje);
    EXPECT_EQ(vqtest::countBits(*r.out), 0);
}

TEST_F(LineRestoreTest, ALargeRectangleIsTurnedAsACopy) {
    // Over 2,400,000 pixels: the vertical lines come from a turned copy of the page, and must
    // come out where the direct reading puts them.
    vqtest::PageComposer pc(1800, 1500, 300);
    std::vector<PageBox> rules = {pc.hline(100, 100, 1600, 4), pc.hline(100, 1396, 1600, 4),
                                  pc.vline(100, 100, 1300, 4), pc.vline(1696, 100, 1300, 4)};
    // The glyph covers rows 1300 to 1395 and the bottom rule starts at 1396, so the two touch
    // without overlapping.
    const PageBox digit = pc.glyph('7', 300, 1300, 60, 96, 4);
    Pict page = pc.render();
    Restored r;
    // 1800 x 1500 is 2,700,000 pixels, enough to take the turned path.
    const int32_t rect[4] = {0, 0, 1799, 1499};
    ASSERT_EQ(RestoreTouchedCharacter(page.get(), rect, &r.chars, &r.lines, nullptr, nullptr),
              ENG_OK);
    const auto v = linesOf(r.lines.vLines);
    // Exactly two, so a vertical line that is split or reported twice fails as well.
    ASSERT_EQ(v.size(), 2u);
    for (const Segment &s : v) {
        // Coordinates left swapped would show on the right rule: an end near (1696, 100) would
        // read (100, 1696), below the last drawn row.
        EXPECT_TRUE(onSome(s.xA, s.yA, rules, 2)) << s.xA << "," << s.yA;
        EXPECT_TRUE(onSome(s.xB, s.yB, rules, 2)) << s.xB << "," << s.yB;
    }
    const Boxes b = boxesOf(r.chars);
    EXPECT_TRUE(std::any_of(b.chars.begin(), b.chars.end(), [&](const PageBox &c) {
        return near(c, {digit.left, digit.top, digit.right, 1395}, 2);
    }));
}

TEST_F(LineRestoreTest, FrameCodes) {
    EXPECT_EQ(parseFrameCode("0x4004"), 0x4004);
    EXPECT_EQ(parseFrameCode("0x40C0"), 0x40C0);
    EXPECT_EQ(parseFrameCode("0x40c0"), 0) << "exact text only";
    // Well-formed text is not enough; a code outside the known set gives 0, just as checkFrameCode
    // does for the number.
    EXPECT_EQ(parseFrameCode("0x0002"), 0);
    EXPECT_EQ(parseFrameCode(nullptr), 0);
    EXPECT_EQ(checkFrameCode(0x001C), 0x001C);
    EXPECT_EQ(checkFrameCode(0x0002), 0);
    // These calls have no result to compare; the test passes if they return on null.
    free_chr_info(nullptr);
    free_line_info(nullptr);
    free_restore(nullptr);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(LineRestoreTest, RestorationOutOfMemoryHandsOutNothing) {
    FrameForm f(3, 70, 90, 0x0004);
    Pict page = f.pc.render();
    const int16_t status = vqtest::runUntilNoRefusal(
        300, 11,
        [&] {
            // A new record for each attempt keeps results of one round out of the next. The
            // pointer checks must stay inside this body, because the record is freed when it
            // returns.
            Restored r;
            TouchRestoreParams p = f.params;
            r.status = RestoreTouchedCharacter(page.get(), f.rect, &r.chars, &r.lines, r.out.get(),
                                               &p);
            // Characters, lines and image are refused together: none may be handed out when a
            // later allocation fails.
            if (r.status == ENG_ERR_MEMORY) {
                EXPECT_EQ(r.chars.chars, nullptr);
                EXPECT_EQ(r.lines.hLines, nullptr);
                EXPECT_EQ(r.lines.vLines, nullptr);
                EXPECT_EQ(r.out->data, nullptr);
            }
            return r.status;
        },
        [&](int16_t s, long n) {
            EXPECT_EQ(s, ENG_ERR_MEMORY) << "refusal after " << n;
            expectContextsEmpty();
        });
    // The last attempt, with no allocation refused, must succeed; otherwise the rounds before it
    // would prove nothing about running out of memory.
    EXPECT_EQ(status, ENG_OK);
}
#endif

}  // namespace
