// The vq3-engine tool's rules command, run as a program on a composed card written to a file.
#include <gtest/gtest.h>

#include <string>

#include "engine_runs.h"
#include "enomen.h"
#include "ruled_line_cards.h"
#include "tool_runs.h"

namespace {

using vqtest::runEngine;
using vqtest::ToolRun;

// Produces the same report of ruled lines twice, once through library calls in this process and
// once by running the program on the same BMP file, and expects equal texts. writeCard has to run
// first, because both sides read the file it leaves in the test's home. Each half of the report
// walks a list from the node after head until it meets head again or null, so head is not counted
// and a null head gives the count 0. The overlay test reads back the drawn picture and checks one
// pixel of a known rule.
std::string listed(const char *name, const RULED_LINE *head) {
    int count = 0;
    std::string rows;
    for (const RULED_LINE *l = head != nullptr ? head->next : nullptr; l != nullptr && l != head;
         l = l->next) {
        ++count;
        rows += "  " + std::to_string(l->x0) + " " + std::to_string(l->y0) + " " +
                std::to_string(l->x1) + " " + std::to_string(l->y1) + "\n";
    }
    return std::string(name) + " " + std::to_string(count) + "\n" + rows;
}

class Vq3EngineTool : public vqtest::FreshHomeTest {
protected:
    // The composed card written as a 1-bit BMP file in the test's home; its path.
    std::string writeCard() {
        linetest::RuledCard card(300);
        vqtest::Pict page = card.composer.render();
        std::string path = home + "/card.bmp";
        page->filename = path.data();
        page->format = VI_FORMAT_BMP;
        EXPECT_EQ(SaveImageFileProc(page.get()), VI_OK);
        // The record only borrowed the characters of path, so the pointer is dropped before the
        // string is handed to the caller.
        page->filename = nullptr;
        return path;
    }

    // What ExtractLines gives in this process for the file, in the tool's words.
    static std::string inProcess(const std::string &path) {
        CPict page;
        InitCPictInfo(&page);
        std::string name = path;
        page.filename = name.data();
        EXPECT_EQ(LoadImageFileProc(&page, VI_LOAD_CARD, 0), VI_OK);
        page.filename = nullptr;
        initNodePools();
        ImageInfo info;
        InitImageInfo(&info, page.res);
        EXPECT_EQ(VICopyCPictToCPict(&page, &info.pict[0]), VI_OK);
        EXPECT_EQ(make_shrink_image_all(&info), ENG_OK);
        RuledLinePair *lines = nullptr;
        const int status = ExtractLines(&info, &lines);
        // The report is copied into a string here, before the images, the page and the node pools
        // are released below.
        std::string out = "ExtractLines: " + std::to_string(status) + "\n" +
                          listed("horizontal", lines->horizontal) +
                          listed("vertical", lines->vertical);
        ClearImageInfo(&info);
        ClearCPictInfo(&page);
        freeAllNodePools();
        *lines = RuledLinePair{nullptr, nullptr};
        return out;
    }
};

TEST_F(Vq3EngineTool, RulesPrintsTheLinesOfExtractLines) {
    const std::string path = writeCard();
    const std::string expected = inProcess(path);
    // Without this check two empty reports would compare equal and the test would pass.
    ASSERT_NE(expected.find("horizontal 7\n"), std::string::npos) << expected;
    ToolRun run = runEngine({"rules", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, expected);
}

TEST_F(Vq3EngineTool, TheOverlayDrawsTheLinesInColour) {
    const std::string path = writeCard();
    const std::string overlay = home + "/lines.png";
    ToolRun run = runEngine({"rules", path, "--overlay", overlay});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("wrote " + overlay), std::string::npos) << run.output;
    CPict drawn;
    InitCPictInfo(&drawn);
    std::string name = overlay;
    drawn.filename = name.data();
    ASSERT_EQ(LoadImageFileProc(&drawn, 0, 0), VI_OK);
    drawn.filename = nullptr;
    EXPECT_EQ(drawn.depth, 24);
    // The table's top rule, red, in its first cell.
    linetest::RuledCard card(300);
    const linetest::DrawnRule &top = card.rules[0];
    // Rows are cje bytes apart and pixels 3 bytes wide. A rule from 80 to 880 would be sampled at
    // x = 80 + 800 / 8 = 180, byte 540 of its row.
    const uint8_t *p = drawn.data + static_cast<size_t>(top.at) * drawn.cje +
                       3 * static_cast<size_t>(top.from + (top.to - top.from) / 8);
    EXPECT_GT(p[0], 200) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]) << " at " << top.at;
    EXPECT_LT(p[1], 50);
    ClearCPictInfo(&drawn);
}

TEST_F(Vq3EngineTool, RulesUsageAndMissingFiles) {
    EXPECT_EQ(runEngine({"rules"}).status, 2);
    // This test writes no card, so status 2 shows that the overlay's name is refused before the
    // absent input could give 1.
    EXPECT_EQ(runEngine({"rules", home + "/card.bmp", "--overlay", home + "/x.gif"}).status, 2);
    EXPECT_EQ(runEngine({"rules", home + "/absent.bmp"}).status, 1);
}

}  // namespace
