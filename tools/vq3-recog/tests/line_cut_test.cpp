// A card line rendered in IPAGothic at 42 pixels, cut on the ci data folder: every character
// comes out as one record, or as an alternative of its first piece, that reads as the
// character; vq3-recog cut prints the same cut.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "enomen.h"
#include "line_cut_run.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "vktimgio.h"
#include "segmentation/segmentation_stage.h"
#include "recog_tool_output.h"

namespace {

namespace fs = std::filesystem;

using recogtest::kFolder;

// Builds the UTF-8 by hand in the three-byte form, so it holds only for U+0800 to U+FFFF, where
// the test's characters lie. For 山, U+5C71, the bytes are E5 B1 B1 and the result is 0x8E52.
uint16_t sjis(char32_t c) {
    std::string utf8 = {static_cast<char>(0xE0 | (c >> 12)),
                        static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                        static_cast<char>(0x80 | (c & 0x3F))};
    const auto bytes = platform::text::encode(utf8, platform::text::CodePage::ShiftJis);
    // A character without a two-byte code gives 0.
    if (!bytes || bytes->size() != 2) return 0;
    return static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1]);
}

using recogtest::run;

// All four edges must agree to the pixel: a cut one column too wide counts as no match.
bool boxIs(const RECG *r, const platform::fonts::GlyphInk &g) {
    return r->box[0] == g.left && r->box[1] == g.top && r->box[2] == g.right &&
           r->box[3] == g.bottom;
}

// The record of the glyph, or the alternative of its first piece; null when the cut has none.
const RECG *findCharacter(const LINE_FLD *line, const platform::fonts::GlyphInk &g) {
    // line->Rp is the ring's head and holds no character, so the walk starts behind it and ends on
    // coming back to it; an empty ring gives null.
    for (const RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) {
        if (boxIs(r, g)) return r;
        // Only a record that starts at the glyph's left edge can be its first piece, and the
        // alternatives of a merged record are not searched.
        if (r->box[0] != g.left || r->PASS == SEG_PASS_MERGED) continue;
        // The chain of alternatives may end in null or at the ring's head, so both stop the walk.
        for (const RECG *a = r->Dp; a != nullptr && a != line->Rp; a = a->Dp) {
            if (boxIs(a, g)) return a;
        }
    }
    return nullptr;
}

class RenderedLineCut : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "quorv10blue.lin")) {
            GTEST_SKIP() << "the build made no data folder (IPAGothic is not installed)";
        }
        InitCPictInfo(&page_);
    }
    void TearDown() override {
        // filename may still point into a string local to the test body, which is gone by now, so
        // it is dropped before the page is cleared.
        page_.filename = nullptr;
        ClearCPictInfo(&page_);
    }
    CPict page_;
};

TEST_F(RenderedLineCut, EveryCharacterIsOneRecordOrAlternative) {
    const auto face = platform::fonts::Face::fromFamily("IPAGothic");
    ASSERT_TRUE(face);
    const auto bitmap = face->render("山田太郎　株式会社みらい技研", 42);
    ASSERT_TRUE(bitmap);
    page_.width = bitmap->width;
    page_.height = bitmap->height;
    page_.depth = 1;
    page_.xres = page_.yres = page_.res = 400;
    ASSERT_EQ(CreateNewImageToCPictInfo(&page_), VI_OK);
    // Copied row by row, since the page's row stride, known only once the image is made, need not
    // equal the bitmap's.
    for (int32_t y = 0; y < bitmap->height; ++y) {
        std::memcpy(page_.data + static_cast<size_t>(y) * page_.cje,
                    bitmap->rows.data() + static_cast<size_t>(y) * bitmap->bytesPerRow,
                    static_cast<size_t>(bitmap->bytesPerRow));
    }

    ASSERT_EQ(InitRecgLibrary((kFolder.string() + "/").c_str()), 1);
    FLD *fld = nullptr;
    ASSERT_EQ(vq3recog::cutImageAsLine(&page_, &fld), 1);
    // The first entry behind each list's head: the first field, then its first line.
    const LINE_FLD *line = fld->Np->Lp->Np;
    // Taken as text now, because the line goes with freeFldList while the tool's output is
    // compared after it.
    const std::string cut = vq3recog::formatCut(line);
    int characters = 0;
    for (const auto &g : bitmap->glyphs) {
        // The full-width space has no ink and so no record to look for: of the 14 characters 13
        // are checked.
        if (g.empty()) continue;
        ++characters;
        const RECG *r = findCharacter(line, g);
        ASSERT_NE(r, nullptr) << "U+" << std::hex << static_cast<uint32_t>(g.character)
                              << " not cut as one character:\n"
                              << cut;
        EXPECT_EQ(r->code[0], sjis(g.character))
            << "U+" << std::hex << static_cast<uint32_t>(g.character) << "\n"
            << cut;
    }
    // Keeps the loop from passing with glyphs left out.
    EXPECT_EQ(characters, 13);
    freeFldList(&fld);
    EXPECT_EQ(TerminateRecgLibrary(), 1);

    // The tool prints the same cut of the same image.
    const fs::path image =
        fs::path(::testing::TempDir()) / ("vq_cut_" + std::to_string(getpid()) + ".bmp");
    const std::string name = image.string();
    // name has to outlive the save, as the page holds only a pointer to its characters.
    page_.filename = const_cast<char *>(name.c_str());
    page_.format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(&page_), 1);
    EXPECT_EQ(run(std::string(VQ3_RECOG) + " cut " + kFolder.string() + "/ " + name),
              cut + "exit 0\n");
    // Without folder and image the tool prints nothing on standard output and exits with 2.
    EXPECT_EQ(run(std::string(VQ3_RECOG) + " cut 2>/dev/null"), "exit 2\n");
    fs::remove(image);
}

}  // namespace
