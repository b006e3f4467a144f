// vq3-ksc layout and orient run as programs (under the sanitizers) with the generated Korean
// folder, on Korean cards composed at 300 dpi in Noto Sans CJK KR (in-sample: the folder's
// classifier is trained on that face): every composed line comes out as one text line of the
// layout, and a card turned by a quarter, a half or three quarters is turned back to the
// upright card, whose layout it then gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "bit_images.h"
#include "page_composer.h"
#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

using vqtest::runTool;

constexpr const char *kFace = "Noto Sans CJK KR";

struct Box {
    int x0, y0, x1, y1;
};

// The card: 1088 x 672 pixels (whole groups of 32, so quarter turns keep every row), one block
// per line; its lines' ink boxes in *lines. False when the face is not installed.
bool composeCard(vqtest::Pict *page, std::vector<Box> *lines) {
    vqtest::PageComposer c(1088, 672, 300);
    const char *texts[] = {"주식회사 한빛전자", "영업부 과장", "김민준",
                           "서울특별시 강남구 테헤란로", "전화 02-1234-5678"};
    const int sizes[] = {40, 30, 56, 30, 30};
    int top = 60;
    for (int i = 0; i < 5; ++i) {
        const auto drawn = c.text(kFace, texts[i], 80, top, sizes[i]);
        if (!drawn) return false;
        lines->push_back({drawn->box.left, drawn->box.top, drawn->box.right, drawn->box.bottom});
        top = drawn->box.bottom + 60;
    }
    *page = c.render();
    return true;
}

// The page turned clockwise by quarters (0 to 3).
vqtest::Pict turned(const vqtest::Pict &page, int quarters) {
    const int w = page->width, h = page->height;
    const bool swap = quarters % 2 == 1;
    vqtest::Pict out = vqtest::makeBits(swap ? h : w, swap ? w : h, page->res);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!vqtest::bitAt(*page, x, y)) continue;
            const int tx = quarters == 1   ? h - 1 - y
                           : quarters == 2 ? w - 1 - x
                           : quarters == 3 ? y
                                           : x;
            const int ty = quarters == 1   ? x
                           : quarters == 2 ? h - 1 - y
                           : quarters == 3 ? w - 1 - x
                                           : y;
            vqtest::setBitAt(*out, tx, ty);
        }
    }
    return out;
}

std::string save(vqtest::Pict &page, const std::string &name) {
    std::string path = vqtest::scratchPath(name);
    page->filename = path.data();
    page->format = VI_FORMAT_BMP;
    const bool saved = SaveImageFileProc(page.get()) == VI_OK;
    page->filename = nullptr;
    return saved ? path : "";
}

// The LINE boxes of the layout fields in a vq3-ksc layout dump.
std::vector<Box> layoutLines(const std::string &dump) {
    std::vector<Box> out;
    const size_t from = dump.find("==== layoutFld");
    const size_t to = dump.find("==== hRuleFld");
    if (from == std::string::npos || to == std::string::npos) return out;
    const std::string part = dump.substr(from, to - from);
    const std::regex line(R"(LINE:\((-?\d+),(-?\d+)\)-\((-?\d+),(-?\d+)\))");
    for (std::sregex_iterator m(part.begin(), part.end(), line), end; m != end; ++m)
        out.push_back(
            {std::stoi((*m)[1]), std::stoi((*m)[2]), std::stoi((*m)[3]), std::stoi((*m)[4])});
    return out;
}

bool near(const Box &a, const Box &b, int d) {
    return std::abs(a.x0 - b.x0) <= d && std::abs(a.y0 - b.y0) <= d && std::abs(a.x1 - b.x1) <= d &&
           std::abs(a.y1 - b.y1) <= d;
}

TEST(Vq3KscLayout, EveryComposedLineIsOneLayoutLine) {
    vqtest::Pict card;
    std::vector<Box> truth;
    if (!composeCard(&card, &truth)) GTEST_SKIP() << kFace << " is not installed";
    const std::string path = save(card, "ksc-layout-card.bmp");
    ASSERT_FALSE(path.empty());
    const std::string overlay = vqtest::scratchPath("ksc-layout-overlay.png");
    std::remove(overlay.c_str());
    const auto run =
        runTool(VQ3_KSC_PROGRAM, {"layout", DICGEN_CI_FOLDER_KRN, path, "--overlay", overlay});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("CLGetLayoutfldFromUserfld_KSC: 1\n"), std::string::npos);
    EXPECT_NE(run.output.find("==== layoutFld: 5 fields ===="), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("==== userFld: 0 fields ===="), std::string::npos);
    const std::vector<Box> lines = layoutLines(run.output);
    EXPECT_EQ(lines.size(), truth.size()) << run.output;
    for (const Box &t : truth) {
        int matched = 0;
        for (const Box &l : lines) matched += near(l, t, 3) ? 1 : 0;
        EXPECT_EQ(matched, 1) << "line " << t.x0 << "," << t.y0 << " - " << t.x1 << "," << t.y1;
    }
    std::ifstream written(overlay, std::ios::binary);
    EXPECT_TRUE(written.good()) << "no overlay";
}

TEST(Vq3KscLayout, ATurnedCardIsTurnedBackToTheUprightLayout) {
    vqtest::Pict card;
    std::vector<Box> truth;
    if (!composeCard(&card, &truth)) GTEST_SKIP() << kFace << " is not installed";
    const std::string upright = save(card, "ksc-orient-upright.bmp");
    ASSERT_FALSE(upright.empty());
    const auto reference = runTool(VQ3_KSC_PROGRAM, {"layout", DICGEN_CI_FOLDER_KRN, upright});
    ASSERT_EQ(reference.status, 0) << reference.output;
    // Turned clockwise by quarters: the angle that undoes it.
    const struct {
        int quarters;
        const char *status;
        const char *angle;
    } cases[] = {{0, "1", "0"}, {1, "2", "90"}, {2, "2", "180"}, {3, "2", "270"}};
    for (const auto &c : cases) {
        vqtest::Pict page = turned(card, c.quarters);
        const std::string in = save(page, "ksc-orient-in-" + std::to_string(c.quarters) + ".bmp");
        const std::string out =
            vqtest::scratchPath("ksc-orient-out-" + std::to_string(c.quarters) + ".bmp");
        const auto run = runTool(VQ3_KSC_PROGRAM, {"orient", DICGEN_CI_FOLDER_KRN, in, out});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(std::string("CLAutoRotate90_KSC: ") + c.status + "\nangle " +
                                  c.angle + "\n"),
                  std::string::npos)
            << c.quarters << ": " << run.output;
        const auto layout = runTool(VQ3_KSC_PROGRAM, {"layout", DICGEN_CI_FOLDER_KRN, out});
        ASSERT_EQ(layout.status, 0) << layout.output;
        EXPECT_EQ(layout.output, reference.output) << c.quarters;
    }
}

TEST(Vq3KscLayout, BadArgumentsAreUsageErrors) {
    EXPECT_EQ(runTool(VQ3_KSC_PROGRAM, {"orient", DICGEN_CI_FOLDER_KRN, "in.bmp"}).status, 2);
    EXPECT_EQ(
        runTool(VQ3_KSC_PROGRAM, {"layout", DICGEN_CI_FOLDER_KRN, "in.bmp", "--overlay"}).status,
        2);
    EXPECT_EQ(runTool(VQ3_KSC_PROGRAM, {"orient", DICGEN_CI_FOLDER_KRN,
                                        vqtest::scratchPath("no-such-page.bmp"), "out.bmp"})
                  .status,
              1);
}

}  // namespace
