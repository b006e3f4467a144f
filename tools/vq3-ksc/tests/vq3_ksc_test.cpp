// vq3-ksc run as a program on small Korean data folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ksc_folder.h"
#include "ksc_test_set.h"
#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

using vqtest::runTool;

// The glyph as a grey PNG page (ink 0 on paper 255).
std::string glyphFile(const ksctest::GlyphImage &glyph, const std::string &name) {
    vqtest::Pict page = vqtest::makeGray(glyph.width, glyph.height, [&](int32_t x, int32_t y) {
        const bool ink =
            (glyph.rows[static_cast<size_t>(y) * glyph.bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
        return static_cast<uint8_t>(ink ? 0 : 255);
    });
    const std::string path = vqtest::scratchPath(name);
    std::string file = path;
    page->filename = file.data();
    page->format = VI_FORMAT_PNG;
    if (SaveImageFileProc(&*page) != VI_OK) ADD_FAILURE() << path;
    page->filename = nullptr;
    return path;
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
        const auto run =
            runTool(VQ3_KSC_PROGRAM, {"char", folder.path(), path, std::to_string(b[2]),
                                      std::to_string(b[3]), std::to_string(b[0]),
                                      std::to_string(b[1])});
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
    EXPECT_NE(blank.output.find("RecognizeOneChar_KSC: 1, 1 candidates\n0xA1A1 \xE3\x80\x80 1800\n"),
              std::string::npos)
        << blank.output;
    EXPECT_EQ(runTool(VQ3_KSC_PROGRAM, {"char", folder.path(), path, "x", "0", "1", "1"}).status,
              2);
}

}  // namespace
