// vq3-layout fields on a composed card: the tool prints the dump of the in-process road, exits
// 0 and frames every field in its overlay; the analysis run prints separators and a grid.
#include <gtest/gtest.h>

#include <string>

#include "bit_images.h"
#include "fields_run.h"
#include "page_composer.h"
#include "tool_runs.h"

namespace {

// A card at 300 dpi: a logo, a name and three lines of address in stroke glyphs.
vqtest::Pict card() {
    vqtest::PageComposer c(1063, 638, 300);
    c.logo(40, 30, 160, 140);
    c.row("HALT0123", 350, 80, 42, 60, 72, 6);
    // The address lines start at rows 420, 480 and 540; at 36 high they leave 24 blank rows
    // between them.
    for (int i = 0; i < 3; ++i) c.row("FIX456TEL789", 110, 420 + 60 * i, 25, 36, 44, 4);
    return c.render();
}

// Sets up the node pools for one run and frees them again. The callers read only the text and the
// outlines of the result, after the pools are gone.
FieldsRun inProcess(const vqtest::Pict &page, bool analysis) {
    initNodePools();
    FieldsRun run = analysis ? runAnalysis(page.get()) : runFields(page.get());
    freeAllNodePools();
    return run;
}

class FieldsTool : public vqtest::FreshHomeTest {
protected:
    // The page borrows the path only while it is being saved; filename is null again before the
    // local string goes out of scope.
    std::string write(vqtest::Pict &page, const char *name) {
        std::string path = home + "/" + name;
        page->filename = path.data();
        page->format = VI_FORMAT_BMP;
        EXPECT_EQ(SaveImageFileProc(page.get()), VI_OK);
        page->filename = nullptr;
        return path;
    }
};

TEST_F(FieldsTool, TheToolPrintsTheInProcessRoadAndFramesTheFields) {
    vqtest::Pict page = card();
    const std::string path = write(page, "card.bmp");
    const std::string overlayPath = home + "/fields.png";
    const vqtest::ToolRun run =
        vqtest::runTool(VQ3_LAYOUT_PROGRAM, {"fields", path, "--overlay", overlayPath});
    ASSERT_EQ(run.status, 0) << run.output;
    const FieldsRun expected = inProcess(page, false);
    EXPECT_EQ(run.output, expected.text);
    // Guards against two runs that agree on a failure: the layout step must have reported 1.
    EXPECT_NE(run.output.find("CLGetLayoutfldFromUserfld: 1"), std::string::npos);
    EXPECT_NE(run.output.find("==== layoutFld: "), std::string::npos);
    // Without outlines the loop below would check nothing and still pass.
    ASSERT_FALSE(expected.outlines.empty());

    vqtest::Pict overlay;
    overlay->filename = const_cast<char *>(overlayPath.c_str());
    ASSERT_EQ(LoadImageFileProc(overlay.get(), VI_LOAD_AS_STORED, 0), VI_OK);
    overlay->filename = nullptr;
    ASSERT_EQ(overlay->width, page->width);
    for (const auto &b : expected.outlines) {
        // The frame is drawn one pixel outside the field: an outline of 40 30 199 169 has its
        // corners at 39,29 and 200,170. A frame that would leave the page is skipped.
        const int32_t x0 = b[0] - 1, y0 = b[1] - 1, x1 = b[2] + 1, y1 = b[3] + 1;
        if (x0 < 0 || y0 < 0 || x1 >= page->width || y1 >= page->height) continue;
        // The first element is spelled as a pair to give the list its type; the braced ones after
        // it are converted to that type.
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
            EXPECT_TRUE(vqtest::bitAt(*overlay, x, y)) << x << "," << y;
        }
    }
}

TEST_F(FieldsTool, TheAnalysisRunPrintsSeparatorsAndAGrid) {
    vqtest::Pict page = card();
    const std::string path = write(page, "card.bmp");
    const vqtest::ToolRun run = vqtest::runTool(VQ3_LAYOUT_PROGRAM, {"fields", path, "--analysis"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, inProcess(page, true).text);
    EXPECT_NE(run.output.find("row separators: "), std::string::npos);
    EXPECT_NE(run.output.find("grid cells: "), std::string::npos);
    // The file exists in this case, so the status 2 can come only from the unknown option.
    EXPECT_EQ(vqtest::runTool(VQ3_LAYOUT_PROGRAM, {"fields", path, "--sideways"}).status, 2);
}

}  // namespace
