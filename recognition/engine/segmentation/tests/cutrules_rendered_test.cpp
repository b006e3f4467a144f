// The horizontal cutting with its real rules end to end: lines set in IPA Gothic at 42 pixels
// (touching characters, voicing marks, small kana, pairs of touching digits) read by
// Get_layoutfld_recog with the real classifier on the build's ci data folder.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "enomen.h"
#include "platform/fonts.h"

namespace {

namespace fs = std::filesystem;
namespace pf = platform::fonts;

const fs::path kFolder = DICGEN_CI_FOLDER;

// The Shift_JIS codes of UTF-8 text, full width (ASCII digits become full-width digits).
std::vector<uint16_t> sjisOf(const std::string &utf8) {
    std::string wide;
    for (char c : utf8) {
        if (c >= '0' && c <= '9') {
            wide += "\xEF\xBC";
            wide += static_cast<char>(0x90 + (c - '0'));
        } else {
            wide += c;
        }
    }
    std::vector<uint16_t> out;
    iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    std::vector<char> in(wide.begin(), wide.end());
    std::vector<char> buffer(in.size() * 2 + 4);
    char *from = in.data();
    size_t fromLeft = in.size();
    char *to = buffer.data();
    size_t toLeft = buffer.size();
    const size_t done = iconv(cd, &from, &fromLeft, &to, &toLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return out;
    for (const char *p = buffer.data(); p + 1 < to; p += 2) {
        out.push_back(static_cast<uint16_t>((static_cast<uint8_t>(p[0]) << 8) |
                                            static_cast<uint8_t>(p[1])));
    }
    return out;
}

class RenderedCutting : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "quorv10blue.lin")) GTEST_SKIP() << "the build made no data folder";
        face_ = pf::Face::fromFamily("IPAGothic");
        if (!face_) GTEST_SKIP() << "IPAGothic is not installed";
        ASSERT_EQ(InitRecgLibrary((kFolder.string() + "/").c_str()), 1);
    }
    void TearDown() override {
        if (face_) TerminateRecgLibrary();
    }

    // The codes read from a 400-dpi page holding the text at 42 pixels, each character moved
    // spacing pixels towards the one before it for every character before it.
    std::vector<uint16_t> read(const std::string &text, int32_t spacing) {
        const auto bitmap = face_->render(text, 42, pf::Direction::Horizontal, 0);
        EXPECT_TRUE(bitmap.has_value());
        if (!bitmap) return {};
        ImageInfo info{};
        for (CPict &p : info.pict) InitCPictInfo(&p);
        CPict &page = info.pict[0];
        page.width = bitmap->width + 120;
        page.height = bitmap->height + 120;
        page.depth = 1;
        page.xres = page.yres = page.res = 400;
        EXPECT_EQ(CreateNewImageToCPictInfo(&page), VI_OK);
        std::memset(page.data, 0, static_cast<size_t>(page.cje) * page.height);
        for (int32_t x = 0; x < bitmap->width; ++x) {
            int32_t glyph = 0;  // the last glyph starting at or before x
            for (size_t g = 0; g < bitmap->glyphs.size(); ++g) {
                if (!bitmap->glyphs[g].empty() && bitmap->glyphs[g].left <= x) {
                    glyph = static_cast<int32_t>(g);
                }
            }
            const int32_t to = 60 + x + spacing * glyph;
            for (int32_t y = 0; y < bitmap->height; ++y) {
                if (!bitmap->at(x, y)) continue;
                page.data[static_cast<size_t>(60 + y) * page.cje + to / 8] |=
                    static_cast<unsigned char>(0x80 >> (to % 8));
            }
        }
        CellStruct cells;
        InitCellStruct(&cells);
        fmode mode;
        fmodeInit(&mode);
        mode.letterDir = 0;  // horizontal writing: a short line is not taken for a column
        std::vector<uint16_t> codes;
        EXPECT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, -1), 1);
        if (cells.layoutFld != nullptr) {
            for (FLD *f = cells.layoutFld->Np; f != cells.layoutFld; f = f->Np) {
                if (f->Lp == nullptr) continue;
                for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
                    if (l->Rrp == nullptr) continue;
                    for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                        if (r->candCount > 0 && r->code[0] != 0x8140) codes.push_back(r->code[0]);
                    }
                }
            }
        }
        freeCellStructLists(&cells);
        ClearCPictInfo(&page);
        return codes;
    }

    std::optional<pf::Face> face_;
};

TEST_F(RenderedCutting, LinesComeOutWithTheirCodes) {
    struct Case {
        std::string text;
        int32_t spacing;
    };
    const Case cases[] = {
        {"株式会社みらい技研", -2}, {"営業部", -2}, {"ガギグパピプ", 0}, {"2345678", -2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(c.text, c.spacing), sjisOf(c.text));
    }
}

// Small kana are cut as characters of their own, and line recognition's small-form rule reads
// the last one as small by its size against the line.
TEST_F(RenderedCutting, SmallKanaAreCharactersOfTheirOwn) {
    EXPECT_EQ(read("キャッシュ", 0), sjisOf("キャッシュ"));
}

}  // namespace
