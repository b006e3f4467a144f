// The lattice drivers on the build's ci data folder: Latin text rendered in DejaVu Sans read out
// of a page rectangle, and an italic word inside an upright line straightened (over the field
// layout double, with the real Latin classifier behind the counting double).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "field_layout_double.h"
#include "lattice_double.h"
#include "platform/fonts.h"
#include "layout/layout_stage.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = DICGEN_CI_FOLDER;

// Full-width codes of ASCII text (a space is 0x8140).
std::vector<uint16_t> fullWidth(const std::string &text) {
    std::vector<uint16_t> codes;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') codes.push_back(static_cast<uint16_t>(0x8281 + (c - 'a')));
        if (c >= 'A' && c <= 'Z') codes.push_back(static_cast<uint16_t>(0x8260 + (c - 'A')));
        if (c >= '0' && c <= '9') codes.push_back(static_cast<uint16_t>(0x824F + (c - '0')));
        if (c == '.') codes.push_back(0x8144);
        if (c == '-') codes.push_back(0x817C);
        if (c == '@') codes.push_back(0x8197);
        if (c == ' ') codes.push_back(0x8140);
    }
    return codes;
}

std::vector<uint16_t> codesOf(const RECG *head) {
    std::vector<uint16_t> out;
    if (head == nullptr) return out;
    for (const RECG *r = head->Np; r != head; r = r->Np) out.push_back(r->code[0]);
    return out;
}

// The codes without the spaces: the field layout double lays a field of undecided direction
// (fmodeInit's) out as a vertical one, whose finishing gives the vertical field's spaces. The
// exact codes, word spaces included, come with the real layout (lattice_drivers_layout_test).
std::vector<uint16_t> withoutSpaces(std::vector<uint16_t> codes) {
    codes.erase(std::remove(codes.begin(), codes.end(), 0x8140), codes.end());
    return codes;
}

class RenderedDrivers : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "quorv10english.lin")) GTEST_SKIP() << "the build made no data folder";
        face_ = platform::fonts::Face::fromFamily("DejaVu Sans");
        if (!face_) GTEST_SKIP() << "DejaVu Sans is not installed";
        ASSERT_EQ(InitRecgLibrary((kFolder.string() + "/").c_str()), 1);
        lattice::state() = lattice::Double{};
        lattice::state().real = true;
        layoutdouble::reset();
    }
    void TearDown() override {
        if (face_) TerminateRecgLibrary();
    }

    // The pieces side by side at 36 pixels, each leaning by its angle (rows shifted right by
    // (bottom - row) x tan), on a white page with a margin of 16.
    vqtest::Pict render(const std::vector<std::pair<std::string, int>> &pieces) {
        constexpr int32_t kMargin = 16;
        std::vector<platform::fonts::TextBitmap> bitmaps;
        int32_t width = 2 * kMargin, height = 0;
        for (const auto &[text, angle] : pieces) {
            bitmaps.push_back(*face_->render(text, 36));
            const double t = std::tan(angle * std::numbers::pi / 180.0);
            width += bitmaps.back().width + static_cast<int32_t>(bitmaps.back().height * t) + 1;
            height = std::max(height, bitmaps.back().height);
        }
        auto page = lattice::page(width, height + 2 * kMargin);
        int32_t pen = kMargin;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const auto &b = bitmaps[i];
            const double t = std::tan(pieces[i].second * std::numbers::pi / 180.0);
            for (int32_t y = 0; y < b.height; ++y) {
                const int32_t shift = static_cast<int32_t>((b.height - 1 - y) * t);
                for (int32_t x = 0; x < b.width; ++x) {
                    if (!b.at(x, y)) continue;
                    const int32_t X = pen + x + shift, Y = kMargin + y;
                    page.row(Y)[X / 8] |= static_cast<unsigned char>(0x80 >> (X % 8));
                }
            }
            pen += b.width + static_cast<int32_t>(b.height * t) + 1;
        }
        return page;
    }

    std::optional<platform::fonts::Face> face_;
};

TEST_F(RenderedDrivers, NameAndMailAddressReadOutOfARectangle) {
    for (const std::string text : {"Taro Yamada", "yamada@mirai-giken.co.jp"}) {
        SCOPED_TRACE(text);
        auto page = render({{text, 0}});
        fmode mode;
        fmodeInit(&mode);
        RECG *chain = nullptr;
        ASSERT_EQ(recogRectToRecgList(page.get(), 0, 0, page->width - 1, page->height - 1, &mode,
                                      &chain),
                  1);
        EXPECT_EQ(withoutSpaces(codesOf(chain)), withoutSpaces(fullWidth(text)));
        freeRecgList(&chain);
    }
}

TEST_F(RenderedDrivers, AnItalicWordInAnUprightLineIsStraightened) {
    auto page = render({{"Taro ", 0}, {"Yamada", 12}});
    // The line as a field of its own, read on the lattice path. The double lays fmodeInit's
    // undecided direction out as a vertical field, whose finishing adds no word space and
    // stretches the line's box up to the field's top: the word box is then twice the ink high.
    // (In a box no higher than its ink, "Yamada" measures upright: its five inner gaps make
    // the gap rule of the word slant hold, 27 <= 140 / 5.)
    CellStruct cells{};
    fmode mode;
    fmodeInit(&mode);
    mode.blancOut = 1;
    ASSERT_EQ(setOneField(&cells.userFld, 0, 0, page->width - 1, page->height - 1, &mode,
                          page.get()),
              1);
    ASSERT_EQ(layoutFieldsForRecognition(&cells, page.get(), page.get(), 0), 1);
    ASSERT_EQ(countFld(cells.layoutFld), 1);
    FLD *fld = cells.layoutFld->Np;
    ASSERT_EQ(recogOneFldByLattice(fld, page.get(), &cells), 1);
    LINE_FLD *line = fld->Lp->Np;
    ASSERT_EQ(withoutSpaces(codesOf(line->Rrp)), withoutSpaces(fullWidth("Taro Yamada")));
    // A word space before Y, as the finishing of a Latin field gives it, and the records back
    // as read upright.
    RECG *y = line->Rrp->Np;
    while (y != line->Rrp && y->code[0] != 0x8278) y = y->Np;
    ASSERT_NE(y, line->Rrp);
    RECG *spare = nullptr;
    RECG *space = appendRecg(&spare);
    space->Bp->Np = space->Np;
    space->Np->Bp = space->Bp;
    freeRecgList(&spare);
    space->Bp = y->Bp;
    space->Np = y;
    y->Bp->Np = space;
    y->Bp = space;
    space->box[0] = space->Bp->box[2] + 1;
    space->box[2] = y->box[0] - 1;
    space->box[1] = y->box[1];
    space->box[3] = y->box[3];
    space->code[0] = 0x8140;
    space->dist[0] = 0;
    space->candCount = 1;
    for (RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) r->recgValueA = 0;

    ASSERT_EQ(recogFldByLattice(page.get(), fld), 1);
    const RECG *chain = line->Rrp;
    EXPECT_EQ(withoutSpaces(codesOf(chain)), withoutSpaces(fullWidth("Taro Yamada")));
    // The word's characters come from its sheared copy and say so; the upright ones do not.
    std::vector<int> angles;
    for (const RECG *r = chain->Np; r != chain; r = r->Np)
        if (r->code[0] != 0x8140) angles.push_back(r->recgValueA);
    ASSERT_EQ(angles.size(), 10u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(angles[i], 0) << i;
    for (size_t i = 4; i < 10; ++i) EXPECT_GE(angles[i], 4) << i;
    freeCellStructLists(&cells);
}

}  // namespace
