// vq3-ksc run as a program on small Korean data folders.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "hangul_text.h"
#include "ksc_folder.h"
#include "ksc_test_set.h"
#include "ruled_line_cards.h"
#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

using vqtest::runTool;

// A grey page saved as a PNG file of the test's scratch folder; its path.
std::string savePng(vqtest::Pict &page, const std::string &name) {
    const std::string path = vqtest::scratchPath(name);
    std::string file = path;
    page->filename = file.data();
    page->format = VI_FORMAT_PNG;
    if (SaveImageFileProc(&*page) != VI_OK) ADD_FAILURE() << path;
    page->filename = nullptr;
    return path;
}

// The glyph as a grey PNG page (ink 0 on paper 255).
std::string glyphFile(const ksctest::GlyphImage &glyph, const std::string &name) {
    vqtest::Pict page = vqtest::makeGray(glyph.width, glyph.height, [&](int32_t x, int32_t y) {
        const bool ink =
            (glyph.rows[static_cast<size_t>(y) * glyph.bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
        return static_cast<uint8_t>(ink ? 0 : 255);
    });
    return savePng(page, name);
}

TEST(Vq3Ksc, InitStartsAndStops) {
    const ksctest::KoreanFolder folder("tool_KRN");
    const auto run = runTool(VQ3_KSC_PROGRAM, {"init", folder.path()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "InitRecgLibrary_KSC(\"" + folder.path() + "\"): 1\nTerminateRecgLibrary_KSC(): 1\n");
    folder.remove("sei_KRN.dic");
    const auto missing = runTool(VQ3_KSC_PROGRAM, {"init", folder.path()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("): -121\nTerminateRecgLibrary_KSC(): 1\n"), std::string::npos)
        << missing.output;
    EXPECT_EQ(runTool(VQ3_KSC_PROGRAM, {"init"}).status, 2);
}

// The trained glyphs of the seeded set come first at a size they were not trained on; a box
// outside the ink reads as the blank.
TEST(Vq3Ksc, CharPutsTheTrainedGlyphFirst) {
    const ksctest::KoreanFolder folder("char_KRN", ksctest::seededSet().folder);
    int k = 0;
    for (const auto &g : ksctest::kTrainedGlyphs) {
        SCOPED_TRACE(g.utf8);
        const ksctest::GlyphImage glyph = ksctest::renderGlyph(g.utf8, 44);
        const std::string path = glyphFile(glyph, "glyph" + std::to_string(k++) + ".png");
        const auto &b = glyph.box;
        const auto run = runTool(
            VQ3_KSC_PROGRAM, {"char", folder.path(), path, std::to_string(b[2]),
                              std::to_string(b[3]), std::to_string(b[0]), std::to_string(b[1])});
        EXPECT_EQ(run.status, 0) << run.output;
        char first[16];
        std::snprintf(first, sizeof first, "0x%04X ", g.code);
        const size_t at = run.output.find(" candidates\n");
        ASSERT_NE(at, std::string::npos) << run.output;
        EXPECT_EQ(run.output.substr(at + 12, 7 + std::string(g.utf8).size()),
                  first + std::string(g.utf8))
            << run.output;
    }
    const ksctest::GlyphImage glyph = ksctest::renderGlyph("가", 44);
    const std::string path = glyphFile(glyph, "blank.png");
    const auto blank = runTool(VQ3_KSC_PROGRAM, {"char", folder.path(), path, "0", "0", "3", "3"});
    EXPECT_NE(
        blank.output.find("RecognizeOneChar_KSC: 1, 1 candidates\n0xA1A1 \xE3\x80\x80 1800\n"),
        std::string::npos)
        << blank.output;
    EXPECT_EQ(runTool(VQ3_KSC_PROGRAM, {"char", folder.path(), path, "x", "0", "1", "1"}).status,
              2);
}

// ---- rules ----

struct PrintedLines {
    std::string status;
    std::vector<std::array<int32_t, 4>> horizontal, vertical;
};

// The tool's listing read back: "ExtractLines_KSC: S", "horizontal N" and N lines, "vertical N"
// and N lines; false when it has another shape.
bool readListing(const std::string &text, PrintedLines &out) {
    std::istringstream in(text);
    std::string word;
    if (!(in >> word >> out.status) || word != "ExtractLines_KSC:") return false;
    for (auto *list : {&out.horizontal, &out.vertical}) {
        int count = 0;
        if (!(in >> word >> count)) return false;
        for (int i = 0; i < count; ++i) {
            std::array<int32_t, 4> l{};
            if (!(in >> l[0] >> l[1] >> l[2] >> l[3])) return false;
            list->push_back(l);
        }
    }
    return true;
}

// A card of a table, a frame, an underlined text row, dashes and glyphs with bar strokes:
// every rule drawn is printed, and no line lies on the text.
TEST(Vq3Ksc, RulesPrintsTheCardsRulesAndNothingOnItsText) {
    const ksctest::KoreanFolder folder("rules_KRN");
    linetest::RuledCard card(300);
    vqtest::Pict page = card.composer.render();
    std::string path = vqtest::scratchPath("ruled_card.bmp");
    page->filename = path.data();
    page->format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(page.get()), VI_OK);
    page->filename = nullptr;

    const auto run = runTool(VQ3_KSC_PROGRAM, {"rules", folder.path(), path});
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t from = run.output.find("ExtractLines_KSC:");
    ASSERT_NE(from, std::string::npos) << run.output;
    PrintedLines lines;
    ASSERT_TRUE(readListing(run.output.substr(from), lines)) << run.output;
    EXPECT_EQ(lines.status, "1");
    std::vector<bool> hit(card.rules.size(), false);
    for (const bool horizontal : {true, false}) {
        for (const auto &l : horizontal ? lines.horizontal : lines.vertical) {
            bool onOne = false;
            for (size_t i = 0; i < card.rules.size(); ++i) {
                const linetest::DrawnRule &r = card.rules[i];
                if (r.horizontal != horizontal || !linetest::onRule(r, l[0], l[1], l[2], l[3]))
                    continue;
                onOne = true;
                hit[i] = true;
            }
            EXPECT_TRUE(onOne) << l[0] << " " << l[1] << " " << l[2] << " " << l[3];
        }
    }
    for (size_t i = 0; i < hit.size(); ++i) EXPECT_TRUE(hit[i]) << "rule " << i;

    const std::string overlay = vqtest::scratchPath("ruled_card.png");
    const auto drawn =
        runTool(VQ3_KSC_PROGRAM, {"rules", folder.path(), path, "--overlay", overlay});
    EXPECT_EQ(drawn.status, 0) << drawn.output;
    EXPECT_NE(drawn.output.find("wrote " + overlay), std::string::npos) << drawn.output;
    EXPECT_EQ(runTool(VQ3_KSC_PROGRAM, {"rules", folder.path()}).status, 2);
    EXPECT_EQ(runTool(VQ3_KSC_PROGRAM, {"rules", folder.path(), path, "--overlay", "x.gif"}).status,
              2);
    EXPECT_EQ(runTool(VQ3_KSC_PROGRAM, {"rules", folder.path(), path + ".absent"}).status, 1);
}

// A 300-dpi card of five lines of Hangul set glyph by glyph at one pixel size, saved as a grey
// PNG; medianSize receives the larger of the median ink width and height of its characters.
std::string koreanCard(int32_t pixelSize, const std::string &name, int32_t *medianSize) {
    constexpr int32_t kWidth = 1050, kHeight = 600;
    std::vector<uint8_t> ink(static_cast<size_t>(kWidth) * kHeight, 0);
    std::vector<int32_t> widths, heights;
    const int32_t pitch = pixelSize * 11 / 10, linePitch = pixelSize * 8 / 5;
    for (int32_t line = 0, top = 40; line < 5 && top + pixelSize < kHeight; ++line) {
        int32_t left = 40;
        for (int k = 0; k < 12 && left + pixelSize < kWidth; ++k, left += pitch) {
            const ksctest::GlyphImage g =
                ksctest::renderGlyph(ksctest::hangulText(line * 12 + k, 1).c_str(), pixelSize);
            widths.push_back(g.box[2] - g.box[0] + 1);
            heights.push_back(g.box[3] - g.box[1] + 1);
            for (int32_t y = 0; y < g.height && top + y < kHeight; ++y) {
                for (int32_t x = 0; x < g.width && left + x < kWidth; ++x) {
                    if ((g.rows[static_cast<size_t>(y) * g.bytesPerRow + x / 8] >> (7 - x % 8)) &
                        1) {
                        ink[static_cast<size_t>(top + y) * kWidth + left + x] = 1;
                    }
                }
            }
        }
        top += linePitch;
    }
    auto median = [](std::vector<int32_t> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    *medianSize = std::max(median(widths), median(heights));
    vqtest::Pict page = vqtest::makeGray(kWidth, kHeight, [&](int32_t x, int32_t y) {
        return static_cast<uint8_t>(ink[static_cast<size_t>(y) * kWidth + x] ? 0 : 255);
    });
    return savePng(page, name);
}

// The virtual resolution of a card is the resolution at which its characters are a tenth of
// an inch high: within 10 % of ten times the syllables' median ink size, though a syllable is
// set in several components (its letters). A blank card measures nothing.
TEST(Vq3Ksc, VdpiFollowsTheCharacterSize) {
    const ksctest::KoreanFolder folder("vdpi_KRN");
    for (const int32_t size : {40, 64}) {
        SCOPED_TRACE(size);
        int32_t median = 0;
        const std::string path = koreanCard(size, "vdpi" + std::to_string(size) + ".png", &median);
        const auto run = runTool(VQ3_KSC_PROGRAM, {"vdpi", folder.path(), path});
        EXPECT_EQ(run.status, 0) << run.output;
        const std::string printed = "getVirtualDpi_KSC: 1\nvirtual resolution: ";
        const size_t at = run.output.find(printed);
        ASSERT_NE(at, std::string::npos) << run.output;
        const int dpi = std::atoi(run.output.c_str() + at + printed.size());
        EXPECT_NEAR(dpi, 10 * median, median) << run.output;
    }
    vqtest::Pict blank = vqtest::makeGray(600, 400, [](int32_t, int32_t) { return 255; });
    const std::string path = savePng(blank, "vdpi_blank.png");
    const auto none = runTool(VQ3_KSC_PROGRAM, {"vdpi", folder.path(), path});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.output.find("getVirtualDpi_KSC: 0\nvirtual resolution: -1\n"),
              std::string::npos)
        << none.output;
    EXPECT_EQ(runTool(VQ3_KSC_PROGRAM, {"vdpi", folder.path()}).status, 2);
}

}  // namespace
