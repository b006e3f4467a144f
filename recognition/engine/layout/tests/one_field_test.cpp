// One field laid out on its own to register the components inside it (the engine's static
// build; setOneField calls it for fields registered for deletion).
#include <gtest/gtest.h>

#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "page_composer.h"
#include "test_lists.h"
#include "layout/layout_stage.h"

namespace {

struct Rect {
    int32_t l, t, r, b;
    // Lets whole vectors of rectangles be compared with EXPECT_EQ.
    bool operator==(const Rect &) const = default;
};

// Copies the field's delp ring in list order. The node delp points at is only the head, so the
// walk starts behind it and ends on returning to it; a null delp gives an empty result.
std::vector<Rect> registered(const FLD *f) {
    std::vector<Rect> out;
    if (f->delp == nullptr) return out;
    for (const RECG *r = f->delp->Np; r != f->delp; r = r->Np) {
        out.push_back({r->box[0], r->box[1], r->box[2], r->box[3]});
    }
    return out;
}

// GoogleTest finds this by argument-dependent lookup and prints readable corners when a comparison
// fails.
void PrintTo(const Rect &r, std::ostream *os) {
    *os << "(" << r.l << "," << r.t << "," << r.r << "," << r.b << ")";
}

class OneField : public testing::Test {
protected:
    FLD *field(int l, int t, int r, int b, uint8_t formStyle) {
        FLD *f = enginetest::addFld(&list, l, t, r, b, formStyle, 100);
        // Must precede the formStyle assignment, since initialising the mode afterwards could
        // overwrite it.
        CLInitFMode(&f->mode);
        f->mode.formStyle = formStyle;
        return f;
    }
    // The destructor body runs before members are destroyed, so the fields go back while pools
    // still exists.
    ~OneField() override { freeFldList(&list); }
    enginetest::PoolScope pools;
    FLD *list = nullptr;
};

TEST_F(OneField, TheFirstFiftyComponentsAreRegistered) {
    vqtest::PageComposer c(1200, 600, 300);
    // Four rows of 20 make 80 blocks, all inside the field, so the 50 expected below is a cap and
    // not the supply.
    for (int row = 0; row < 4; ++row) c.blockRow(20, 110, 110 + row * 60, 24, 24, 48);
    vqtest::Pict page = c.render();
    FLD *f = field(100, 100, 1100, 400, 2);
    ASSERT_EQ(layoutOneField(f, page.get(), nullptr), 1);
    const std::vector<Rect> boxes = registered(f);
    ASSERT_EQ(boxes.size(), 50u);
    EXPECT_EQ(boxes[0], (Rect{10, 10, 33, 33})) << "relative to the field's corner";
    // Right edges are inclusive: a block 24 wide spans 23.
    for (const Rect &b : boxes) EXPECT_EQ(b.r - b.l, 23);
}

TEST_F(OneField, ATableFieldLabelsInAWiderWindow) {
    vqtest::PageComposer c(600, 400, 300);
    c.blockRow(3, 110, 110, 24, 24, 48);
    c.block(291, 110, 20, 24);  // across the right edge at 300, 10 pixels out
    vqtest::Pict page = c.render();
    for (uint8_t style : {255, 2}) {
        SCOPED_TRACE(int(style));
        freeFldList(&list);
        FLD *f = field(100, 100, 300, 200, style);
        ASSERT_EQ(layoutOneField(f, page.get(), nullptr), 1);
        int32_t right = 0;
        for (const Rect &b : registered(f)) right = std::max(right, b.r);
        // The last block covers 291 to 310, or 191 to 210 from the field's left. Style 255 keeps
        // it whole; style 2 cuts it at the field's edge, 300 - 100 = 200.
        EXPECT_EQ(right, style == 255 ? 210 : 200);
    }
}

TEST_F(OneField, AFieldWithoutInkGivesZero) {
    vqtest::Pict page = vqtest::makeBits(400, 300, 300);
    FLD *f = field(10, 10, 200, 200, 2);
    // An entry made beforehand shows that the zero return leaves the existing list untouched.
    enginetest::addRecg(&f->delp, 1, 2, 3, 4);
    EXPECT_EQ(layoutOneField(f, page.get(), nullptr), 0);
    EXPECT_EQ(registered(f), (std::vector<Rect>{{1, 2, 3, 4}}));
}

TEST_F(OneField, SetOneFieldFillsTheRegisteredRectangles) {
    vqtest::PageComposer c(600, 400, 300);
    c.blockRow(3, 110, 110, 24, 24, 48);
    vqtest::Pict page = c.render();
    fmode mode;
    CLInitFMode(&mode);
    mode.formStyle = 2;
    mode.registerDel = 1;
    ASSERT_EQ(setOneField(&list, 100, 100, 300, 200, &mode, page.get()), 1);
    EXPECT_EQ(registered(list->Np).size(), 3u);
    mode.registerDel = 0;
    ASSERT_EQ(setOneField(&list, 100, 100, 300, 200, &mode, page.get()), 1);
    // The second call adds its field behind the first, hence the extra Np; with registerDel 0
    // nothing is registered.
    EXPECT_TRUE(registered(list->Np->Np).empty());
}

}  // namespace
