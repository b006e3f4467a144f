// Three card lines set vertically in IPAGothic (one glyph under the other, the columns right to
// left), split into columns and recognised as one vertical field by Get_layoutfld_recog on the
// ci data folder, as vq3-recog text --vertical does it: every column reads exactly as its text,
// also when the glyphs of a column meet (no white row between one glyph's ink and the next).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "card_render.h"
#include "enomen.h"
#include "field_layout_double.h"
#include "text_block_run.h"
#include "segmentation/segmentation_stage.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCiFolder = DICGEN_CI_FOLDER;

class VerticalCardRecognition : public ::testing::TestWithParam<bool> {
protected:
    CPict page{};
    CellStruct cells{};
    ImageInfo info{};
    void SetUp() override {
        if (!fs::exists(kCiFolder / "quorv10blue.lin")) {
            GTEST_SKIP() << "the build made no data folder (IPAGothic is not installed)";
        }
        layoutdouble::reset();
        InitCPictInfo(&page);
        InitCellStruct(&cells);
        InitImageInfo(&info, 0);
        ASSERT_EQ(InitRecgLibrary((kCiFolder.string() + "/").c_str()), 1);
    }
    void TearDown() override {
        freeCellStructLists(&cells);
        ClearImageInfo(&info);
        ClearCPictInfo(&page);
        TerminateRecgLibrary();
    }
};

// The rows between the first and the last ink of the columns that hold no ink.
int emptyRowsWithinColumns(const CPict *page) {
    int empty = 0;
    for (const vq3recog::Box &box : vq3recog::profileLines(page, true)) {
        std::vector<int32_t> rows(static_cast<size_t>(box[3] - box[1] + 1), 0);
        getRowProjectionInRect(rows.data(), page, box.data());
        for (int32_t v : rows) empty += v == 0 ? 1 : 0;
    }
    return empty;
}

TEST_P(VerticalCardRecognition, EveryColumnReadsAsItsText) {
    ASSERT_TRUE(cardrender::renderVerticalCard(&page, 42, GetParam()));
    // Set apart, the glyphs leave white rows between them; touching, none is left.
    // Apart, about five white rows part two glyphs; touching, hardly any row inside a column is
    // white (those inside a glyph).
    if (GetParam()) {
        EXPECT_LT(emptyRowsWithinColumns(&page), 20);
    } else {
        EXPECT_GT(emptyRowsWithinColumns(&page), 60);
    }
    ASSERT_EQ(vq3recog::recogniseTextBlock(&page, true, -1, &cells, &info), 1);
    ASSERT_EQ(countFld(cells.layoutFld), 1);
    const FLD *fld = cells.layoutFld->Np;
    EXPECT_EQ(fld->mode.letterDir, 1);
    std::string expected;
    for (const std::string &text : cardrender::verticalCardLines()) expected += text + "\n";
    EXPECT_EQ(vq3recog::fieldLinesText(cells.layoutFld), expected);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, VerticalCardRecognition, ::testing::Values(false, true),
                         [](const auto &info) {
                             return info.param ? std::string("Touching") : std::string("Apart");
                         });

}  // namespace
