// The field driver with the real card layout in place of the field layout double: the test card
// of four IPAGothic lines given to Get_layoutfld_recog without user regions or layout fields is
// laid out by the layout's own region pipeline and read line by line; with one field per line
// and the second line leaning, the straightening lays the sheared line out with the real
// layout and reads it as its text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "card_render.h"
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "text_block_run.h"
#include "recog_tool_output.h"

namespace {

namespace fs = std::filesystem;

using recogtest::kFolder;

class FieldRealLayout : public ::testing::Test {
protected:
    CPict page{};
    CellStruct cells{};
    ImageInfo info{};
    void SetUp() override {
        if (!fs::exists(kFolder / "quorv10blue.lin")) {
            GTEST_SKIP() << "the build made no data folder (IPAGothic is not installed)";
        }
        InitCPictInfo(&page);
        InitCellStruct(&cells);
        InitImageInfo(&info, 0);
        ASSERT_EQ(InitRecgLibrary((kFolder.string() + "/").c_str()), 1);
    }
    void TearDown() override {
        freeCellStructLists(&cells);
        ClearImageInfo(&info);
        ClearCPictInfo(&page);
        TerminateRecgLibrary();
    }
    static std::string cardText() {
        std::string text;
        for (const std::string &line : cardrender::cardLines()) text += line + "\n";
        return text;
    }
};

TEST_F(FieldRealLayout, ACardWithoutFieldsIsLaidOutAndReadLineByLine) {
    ASSERT_TRUE(cardrender::renderCard(&page, 42));
    ASSERT_EQ(vq3recog::makePagePyramid(&page, &info), 1);
    fmode mode;
    fmodeInit(&mode);
    mode.letterDir = 0;
    ASSERT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, -1), 1);
    ASSERT_NE(cells.layoutFld, nullptr);
    EXPECT_EQ(vq3recog::fieldLinesText(cells.layoutFld), cardText());
    // Every line of the layout lies inside the page and holds characters.
    for (const FLD *f = cells.layoutFld->Np; f != cells.layoutFld; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            EXPECT_GE(l->box[0], 0);
            EXPECT_LT(l->box[2], page.width);
            EXPECT_NE(l->Rrp, nullptr);
        }
    }
}

TEST_F(FieldRealLayout, ALeaningLineIsStraightenedThroughTheRealLayout) {
    ASSERT_TRUE(cardrender::renderCard(&page, 42, 1, 10));
    const std::vector<vq3recog::Box> lines = vq3recog::profileLines(&page, false);
    ASSERT_EQ(lines.size(), cardrender::cardLines().size());
    for (const vq3recog::Box &box : lines) {
        FLD *fld = appendFld(&cells.layoutFld);
        ASSERT_NE(fld, nullptr);
        fmodeInit(&fld->mode);
        fld->mode.letterDir = 0;
        for (int i = 0; i < 4; ++i) fld->Fbox[i] = box[static_cast<size_t>(i)];
        const int16_t height = static_cast<int16_t>(box[3] - box[1] + 1);
        fld->rectW = fld->rectH = fld->lineH = height;
        fld->interW = static_cast<int16_t>(height / 4);
        ASSERT_EQ(vq3recog::addComponentLine(fld, &page, box), 1);
    }
    int slant = -1;
    {
        LINE_FLD probe{};
        for (int i = 0; i < 4; ++i) probe.box[i] = lines[1][static_cast<size_t>(i)];
        ASSERT_EQ(estimateLineSlant(&probe, &page, &slant), 1);
    }
    ASSERT_GE(slant, 4);
    ASSERT_EQ(vq3recog::makePagePyramid(&page, &info), 1);
    fmode mode;
    fmodeInit(&mode);
    ASSERT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, -1), 1);
    EXPECT_EQ(vq3recog::fieldLinesText(cells.layoutFld), cardText());
    const LINE_FLD *leaning = cells.layoutFld->Np->Np->Lp->Np;
    ASSERT_NE(leaning->Rrp, nullptr);
    for (const RECG *r = leaning->Rrp->Np; r != leaning->Rrp; r = r->Np) {
        EXPECT_EQ(r->recgValueA, slant);  // read from the straightened line
        EXPECT_GE(r->box[0], lines[1][0]);
        EXPECT_LE(r->box[2], lines[1][2]);
    }
}

}  // namespace
