// The vq3-engine tool's unline and restore commands, run as programs on composed pages written
// to files, against the engine in-process.
#include <gtest/gtest.h>

#include <string>

#include "engine_runs.h"
#include "enomen.h"
#include "page_composer.h"
#include "ruled_line_cards.h"
#include "tool_runs.h"

namespace {

using vqtest::runEngine;
using vqtest::ToolRun;

// Draws ruled pages in memory, saves them as BMP, runs the unline and restore commands on the
// files and checks the results against the same engine calls made here. The unline test compares
// pixels, the restore test the printed character list. Pages loaded here are plain CPict
// structures, not the owning Pict wrapper, so each test must release them with ClearCPictInfo.
// Line extraction also needs the node pools set up before it and freed after it.
bool load(const std::string &path, CPict &page) {
    InitCPictInfo(&page);
    std::string name = path;
    page.filename = name.data();
    const bool ok = LoadImageFileProc(&page, VI_LOAD_CARD, 0) == VI_OK;
    page.filename = nullptr;
    return ok;
}

bool sameBitPixels(const CPict &a, const CPict &b) {
    // Sizes must agree first, since the loops below use a's width and height to index both images.
    if (a.width != b.width || a.height != b.height) return false;
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.width; ++x) {
            // Pixels are packed eight to a byte with the leftmost in the top bit: x = 10 is byte
            // 1, shifted right by 5. Each image uses its own row stride, and padding bits at the
            // row ends are never compared.
            const bool pa = (a.data[y * a.cje + x / 8] >> (7 - x % 8)) & 1;
            const bool pb = (b.data[y * b.cje + x / 8] >> (7 - x % 8)) & 1;
            if (pa != pb) return false;
        }
    }
    return true;
}

class Vq3EngineLines : public vqtest::FreshHomeTest {
protected:
    std::string write(vqtest::Pict &page, const char *name) {
        std::string path = home + "/" + name;
        page->filename = path.data();
        page->format = VI_FORMAT_BMP;
        EXPECT_EQ(SaveImageFileProc(page.get()), VI_OK);
        page->filename = nullptr;
        return path;
    }
};

TEST_F(Vq3EngineLines, UnlineWritesWhatTheDeletionGivesInProcess) {
    linetest::RuledCard card(300);
    vqtest::Pict drawn = card.composer.render();
    const std::string path = write(drawn, "card.bmp");
    const std::string written = home + "/unlined.bmp";
    ToolRun run = runEngine({"unline", path, written, "--mode", "1", "--band", "30", "40"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("DeleteLineRestoreTouchedCharacter: 1\n"), std::string::npos);

    CPict page, fromTool;
    ASSERT_TRUE(load(path, page));
    ASSERT_TRUE(load(written, fromTool));
    initNodePools();
    ImageInfo info;
    InitImageInfo(&info, page.res);
    // The lines are searched on a copy, so page stays as loaded for the deletion and for the
    // comparison with out. The copy has to be in pict[0] before the shrunken images are made from
    // it.
    ASSERT_EQ(VICopyCPictToCPict(&page, &info.pict[0]), VI_OK);
    ASSERT_EQ(make_shrink_image_all(&info), ENG_OK);
    RuledLinePair *lines = nullptr;
    ASSERT_EQ(ExtractLines(&info, &lines), ENG_OK);
    CPict out;
    InitCPictInfo(&out);
    int32_t rect[4] = {0, 0, 0, 0};
    // The same values as the command line above: the band 30 to 40 first, then mode 1.
    const LineDeleteParams params{30, 40, 1};
    ASSERT_EQ(DeleteLineRestoreTouchedCharacter(&page, lines, rect, &out, &params), ENG_OK);
    EXPECT_TRUE(sameBitPixels(out, fromTool));
    // Without this check, a deletion that changed nothing on either side would still pass the
    // comparison above.
    EXPECT_FALSE(sameBitPixels(out, page)) << "the lines are gone";
    ClearCPictInfo(&out);
    ClearImageInfo(&info);
    freeAllNodePools();
    *lines = RuledLinePair{nullptr, nullptr};
    ClearCPictInfo(&page);
    ClearCPictInfo(&fromTool);
}

TEST_F(Vq3EngineLines, RestorePrintsTheCharactersOfACellFrame) {
    // Three cells of 70 x 90 pixels at 300 dpi, a digit in each standing on the bottom border.
    vqtest::PageComposer pc(500, 300, 300);
    // Three 70-pixel cells plus the closing border give w = 213 and h = 93.
    const int32_t left = 60, top = 80, t = 3, w = 3 * 70 + t, h = 90 + t;
    pc.outline(left, top, w, h, t);
    pc.vline(left + 70, top, h, t);
    pc.vline(left + 140, top, h, t);
    // A digit starts at row 110 and is 61 high, so its last row is 170, the first row of the
    // 3-pixel bottom border (170 to 172). The ink therefore touches the frame.
    for (int k = 0; k < 3; ++k) pc.glyph("314"[k], left + k * 70 + 17, top + 30, 35, 61, 3);
    vqtest::Pict drawn = pc.render();
    const std::string path = write(drawn, "form.bmp");
    // The frame with 12 pixels to spare on each side, right and bottom inclusive: 48, 68, 284,
    // 184.
    const int32_t rect[4] = {48, 68, left + w - 1 + 12, top + h - 1 + 12};
    // Pixels to tenths of a millimetre at 300 dpi, cut off and not rounded: 213 pixels give 180,
    // 93 give 78.
    const auto tenths = [](int32_t px) { return static_cast<int16_t>(px * 10 / (0.0393701 * 300)); };

    CPict page;
    ASSERT_TRUE(load(path, page));
    TouchRestoreParams params{};
    params.frameCode = 0x0004;
    params.cellCount = 3;
    params.frameWidth = tenths(w);
    params.frameHeight = tenths(h);
    chr_info chars{};
    ASSERT_EQ(RestoreTouchedCharacter(&page, rect, &chars, nullptr, nullptr, &params), ENG_OK);
    std::string expected;
    int count = 0;
    // The list is circular and chars.chars is its head, not a character: the walk starts after it
    // and ends on returning to it. The run lists below are built the same way.
    for (const chr_entry *e = chars.chars != nullptr ? chars.chars->next : nullptr;
         e != nullptr && e != chars.chars; e = e->next) {
        int runs = 0;
        for (const chr_run *r = e->runs->next; r != e->runs; r = r->next) ++runs;
        expected += "  " + std::to_string(e->left) + " " + std::to_string(e->top) + " " +
                    std::to_string(e->right) + " " + std::to_string(e->bottom) + " runs " +
                    std::to_string(runs) + "\n";
        ++count;
    }
    free_chr_info(&chars);
    ClearCPictInfo(&page);
    // With no characters, expected would be empty and the find below would succeed on any output.
    EXPECT_GE(count, 3);

    const std::string clean = home + "/clean.bmp";
    ToolRun run = runEngine({"restore", path, std::to_string(rect[0]), std::to_string(rect[1]),
                             std::to_string(rect[2]), std::to_string(rect[3]), "--frame", "0x0004",
                             "--cells", "3", "--size", std::to_string(params.frameWidth),
                             std::to_string(params.frameHeight), "--out", clean});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(expected), std::string::npos) << run.output << "\nwanted\n"
                                                            << expected;
    EXPECT_NE(run.output.find("vertical lines\n"), std::string::npos);
    EXPECT_NE(run.output.find("wrote " + clean), std::string::npos);
}

TEST_F(Vq3EngineLines, UsageErrors) {
    // This test writes no a.bmp, so status 2 shows that arguments are checked before the input is
    // opened. A well-formed call on an absent file gives 1.
    EXPECT_EQ(runEngine({"unline", home + "/a.bmp", home + "/b.bmp", "--mode", "3"}).status, 2);
    EXPECT_EQ(runEngine({"unline", home + "/a.bmp", home + "/b.gif"}).status, 2);
    EXPECT_EQ(runEngine({"unline", home + "/absent.bmp", home + "/b.bmp"}).status, 1);
    EXPECT_EQ(runEngine({"restore", home + "/a.bmp", "0", "0", "9", "x"}).status, 2);
    // Unlike the accepted call in the test above, the code has no 0x prefix and neither --cells
    // nor --size is given.
    EXPECT_EQ(
        runEngine({"restore", home + "/a.bmp", "0", "0", "9", "9", "--frame", "4"}).status,
        2);
}

}  // namespace
