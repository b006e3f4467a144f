// The four card lines rendered in IPAGothic, put into a cell structure as one field per line
// with the lines' components, recognised field by field by Get_layoutfld_recog on the ci data
// folder: every line reads exactly as its text, and a line leaning like italic type is read
// again straightened, its characters mapped back into the old line. The field layout double
// stands in for the card layout's field drivers, which the straightening calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "card_render.h"
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "field_layout_double.h"
#include "platform/text.h"
#include "text_block_run.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = DICGEN_CI_FOLDER;

std::vector<uint16_t> sjisCodes(const std::string &text) {
    std::vector<uint16_t> codes;
    const auto bytes = platform::text::encode(text, platform::text::CodePage::ShiftJis);
    if (!bytes) return codes;
    for (size_t i = 0; i + 1 < bytes->size(); i += 2) {
        codes.push_back(static_cast<uint16_t>((*bytes)[i] << 8 | (*bytes)[i + 1]));
    }
    return codes;
}

std::vector<uint16_t> resultCodes(const LINE_FLD *line) {
    std::vector<uint16_t> codes;
    if (line->Rrp == nullptr) return codes;
    for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) codes.push_back(r->code[0]);
    return codes;
}

class CardFieldRecognition : public ::testing::Test {
protected:
    CPict page{};
    CellStruct cells{};
    ImageInfo info{};
    std::vector<vq3recog::Box> lineBoxes;
    void SetUp() override {
        if (!fs::exists(kFolder / "quorv10blue.lin")) {
            GTEST_SKIP() << "the build made no data folder (IPAGothic is not installed)";
        }
        layoutdouble::reset();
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
    // One text field per line of the page (count of them), each holding its line's components.
    void fieldPerLine(size_t count = cardrender::cardLines().size()) {
        lineBoxes = vq3recog::profileLines(&page, false);
        ASSERT_EQ(lineBoxes.size(), count);
        for (const vq3recog::Box &box : lineBoxes) {
            FLD *fld = appendFld(&cells.layoutFld);
            ASSERT_NE(fld, nullptr);
            fmodeInit(&fld->mode);
            fld->mode.letterDir = 0;
            for (int i = 0; i < 4; ++i) fld->Fbox[i] = box[i];
            const int16_t height = static_cast<int16_t>(box[3] - box[1] + 1);
            fld->rectW = fld->rectH = fld->lineH = height;
            fld->interW = static_cast<int16_t>(height / 4);
            ASSERT_EQ(vq3recog::addComponentLine(fld, &page, box), 1);
        }
        ASSERT_EQ(vq3recog::makePagePyramid(&page, &info), 1);
    }
    const LINE_FLD *lineOf(int n) const {
        const FLD *fld = cells.layoutFld->Np;
        for (int i = 0; i < n; ++i) fld = fld->Np;
        return fld->Lp->Np;
    }
};

TEST_F(CardFieldRecognition, EveryLineReadsAsItsText) {
    ASSERT_TRUE(cardrender::renderCard(&page, 42));
    fieldPerLine();
    fmode mode;
    fmodeInit(&mode);
    ASSERT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, -1), 1);
    ASSERT_EQ(countFld(cells.layoutFld), 4);
    for (int n = 0; n < 4; ++n) {
        const std::string &text = cardrender::cardLines()[static_cast<size_t>(n)];
        SCOPED_TRACE(text);
        EXPECT_EQ(resultCodes(lineOf(n)), sjisCodes(text)) << vq3recog::resultText(lineOf(n));
    }
    EXPECT_EQ(layoutdouble::state().calls, 0);
    EXPECT_EQ(cells.layoutFld->Fbox[2], page.width - 1);
    EXPECT_EQ(cells.layoutFld->Fbox[3], page.height - 1);
}

// Look-alikes of different scripts told apart by their neighbours: the full-width zero, not the
// letter O; a minus between digits, the long-vowel mark in katakana and the kanji one among
// kanji. The telephone line is rendered in the font's ASCII glyphs; recognition without the post
// steps puts no word space into it.
TEST_F(CardFieldRecognition, LookAlikesReadByTheirNeighbours) {
    const std::vector<std::string> lines = {"TEL 03-5412-7890", "カスタマーサポート", "一丁目"};
    const std::vector<std::string> expected = {"ＴＥＬ０３－５４１２－７８９０",
                                               "カスタマーサポート", "一丁目"};
    ASSERT_TRUE(cardrender::renderLines(&page, lines, 42));
    fieldPerLine(lines.size());
    fmode mode;
    fmodeInit(&mode);
    ASSERT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, -1), 1);
    ASSERT_EQ(countFld(cells.layoutFld), 3);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(lines[static_cast<size_t>(n)]);
        EXPECT_EQ(resultCodes(lineOf(n)), sjisCodes(expected[static_cast<size_t>(n)]))
            << vq3recog::resultText(lineOf(n));
    }
}

TEST_F(CardFieldRecognition, ALeaningLineIsReadStraightened) {
    ASSERT_TRUE(cardrender::renderCard(&page, 42, 1, 10));
    fieldPerLine();
    int slant = -1;
    {
        LINE_FLD probe{};
        for (int i = 0; i < 4; ++i) probe.box[i] = lineBoxes[1][static_cast<size_t>(i)];
        ASSERT_EQ(estimateLineSlant(&probe, &page, &slant), 1);
    }
    fmode mode;
    fmodeInit(&mode);
    ASSERT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, -1), 1);
    EXPECT_EQ(layoutdouble::state().calls, 1);
    const LINE_FLD *line = lineOf(1);
    EXPECT_EQ(resultCodes(line), sjisCodes(cardrender::cardLines()[1]))
        << vq3recog::resultText(line);
    EXPECT_GE(slant, 4);
    for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
        EXPECT_EQ(r->recgValueA, slant);
        EXPECT_GE(r->box[0], lineBoxes[1][0]);
        EXPECT_LE(r->box[2], lineBoxes[1][2]);
    }
    for (int n : {0, 2, 3}) {
        EXPECT_EQ(resultCodes(lineOf(n)),
                  sjisCodes(cardrender::cardLines()[static_cast<size_t>(n)]));
    }
}

}  // namespace
