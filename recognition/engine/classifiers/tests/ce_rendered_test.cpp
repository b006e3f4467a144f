// The company-name re-reading end to end on the build's ci data folder: a company line set in
// IPA Gothic behind a drawn logo, read by Get_layoutfld_recog (without the post steps), its
// characters then marked as company-name characters and read again with the ce classifier.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "enomen.h"
#include "enomen_kinds.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "classifiers/classifiers_stage.h"

namespace {

namespace fs = std::filesystem;
namespace pf = platform::fonts;

const fs::path kFolder = DICGEN_CI_FOLDER;
const char *const kCompanyName = "株式会社みらい技研";

// The two-byte Shift_JIS codes of the text.
std::vector<uint16_t> sjisOf(const std::string &utf8) {
    std::vector<uint16_t> out;
    const auto bytes = platform::text::encode(utf8, platform::text::CodePage::ShiftJis);
    if (!bytes) return out;
    for (size_t i = 0; i + 1 < bytes->size(); i += 2) {
        out.push_back(static_cast<uint16_t>(((*bytes)[i] << 8) | (*bytes)[i + 1]));
    }
    return out;
}

class CeRendered : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "quorv10blue.lin"))
            GTEST_SKIP() << "the build made no data folder";
        face_ = pf::Face::fromFamily("IPAGothic");
        if (!face_) GTEST_SKIP() << "IPAGothic is not installed";
        ASSERT_EQ(InitRecgLibrary((kFolder.string() + "/").c_str()), 1);
        for (CPict &p : info_.pict) InitCPictInfo(&p);
        InitCellStruct(&cells_);
    }
    void TearDown() override {
        if (!face_) return;
        freeCellStructLists(&cells_);
        for (CPict &p : info_.pict) ClearCPictInfo(&p);
        TerminateRecgLibrary();
    }

    void set(int32_t x, int32_t y) {
        CPict &page = info_.pict[0];
        page.data[static_cast<size_t>(y) * page.cje + x / 8] |=
            static_cast<unsigned char>(0x80 >> (x % 8));
    }

    // A 400-dpi page with a logo 1.6 times the characters' height, three mean gaps of the text
    // before the company name at 42 pixels; the page's result lines are read. (A logo more
    // than 1.8 times the characters' size leaves the line before it is read: the line rules'
    // tests.)
    void readCard() {
        const auto bitmap = face_->render(kCompanyName, 42, pf::Direction::Horizontal, 0);
        ASSERT_TRUE(bitmap.has_value());
        int32_t top = bitmap->height, bottom = 0, gaps = 0, count = 0;
        for (size_t g = 0; g < bitmap->glyphs.size(); ++g) {
            const pf::GlyphInk &ink = bitmap->glyphs[g];
            top = std::min(top, ink.top);
            bottom = std::max(bottom, ink.bottom);
            if (g > 0) {
                gaps += ink.left - bitmap->glyphs[g - 1].right - 1;
                ++count;
            }
        }
        const int32_t height = bottom - top + 1, meanGap = gaps / std::max(count, 1);
        const int32_t ring = 8 * height / 5, margin = 60;
        const int32_t textLeft = margin + ring + 3 * meanGap;
        CPict &page = info_.pict[0];
        page.width = textLeft + bitmap->width + margin;
        page.height = ring + 2 * margin;
        page.depth = 1;
        page.xres = page.yres = page.res = 400;
        ASSERT_EQ(CreateNewImageToCPictInfo(&page), VI_OK);
        std::memset(page.data, 0, static_cast<size_t>(page.cje) * page.height);
        // The text centred on the ring.
        const int32_t textTop = margin + ring / 2 - (top + bottom) / 2;
        for (int32_t y = 0; y < bitmap->height; ++y) {
            for (int32_t x = 0; x < bitmap->width; ++x) {
                if (bitmap->at(x, y)) set(textLeft + x, textTop + y);
            }
        }
        // The logo: a ring crossed by a diagonal bar (a plain ring reads as the circle mark).
        const double r = ring / 2.0, cx = margin + r, cy = margin + r;
        for (int32_t y = margin; y < margin + ring; ++y) {
            for (int32_t x = margin; x < margin + ring; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double d = std::hypot(dx, dy);
                if (d <= r && (d >= r - 6 || std::fabs(dx - dy) < 5)) set(x, y);
            }
        }
        fmode mode;
        fmodeInit(&mode);
        mode.letterDir = 0;
        ASSERT_EQ(Get_layoutfld_recog(&cells_, &info_, &info_, &mode, -1), 1);
        ASSERT_NE(cells_.layoutFld, nullptr);
    }

    // The result records of every line, in order.
    std::vector<RECG *> records() const {
        std::vector<RECG *> out;
        for (FLD *f = cells_.layoutFld->Np; f != cells_.layoutFld; f = f->Np) {
            if (f->Lp == nullptr) continue;
            for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
                if (l->Rrp == nullptr) continue;
                for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) out.push_back(r);
            }
        }
        return out;
    }

    std::optional<pf::Face> face_;
    ImageInfo info_{};
    CellStruct cells_{};
};

TEST_F(CeRendered, TheLogoBecomesAPictureAndTheNameKeepsItsCodes) {
    readCard();
    std::vector<RECG *> before = records();
    ASSERT_GE(before.size(), 2u);
    for (RECG *r : before) setKindByte(r, 'C');
    ASSERT_EQ(rerecogFieldsWithCe(cells_.layoutFld, &info_.pict[0]), 1);
    const std::vector<RECG *> after = records();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(kindByte(after[0]), 'G');
    std::vector<uint16_t> name;
    for (size_t i = 1; i < after.size(); ++i) {
        EXPECT_EQ(kindByte(after[i]), 'C') << i;
        name.push_back(after[i]->code[0]);
    }
    EXPECT_EQ(name, sjisOf(kCompanyName));
}

TEST_F(CeRendered, ARecordHoldingTwoKanjiIsSplit) {
    readCard();
    std::vector<RECG *> recgs = records();
    const std::vector<uint16_t> codes = sjisOf(kCompanyName);
    // 会 and 社 (the third and fourth characters of the name) made one record.
    ASSERT_EQ(recgs.size(), codes.size() + 1);
    RECG *kai = recgs[3], *sha = recgs[4];
    ASSERT_EQ(kai->code[0], codes[2]);
    ASSERT_EQ(sha->code[0], codes[3]);
    kai->box[1] = std::min(kai->box[1], sha->box[1]);
    kai->box[2] = sha->box[2];
    kai->box[3] = std::max(kai->box[3], sha->box[3]);
    kai->dist[0] = 2000;
    deleteRecg(sha);
    for (RECG *r : records()) setKindByte(r, 'C');
    ASSERT_EQ(rerecogFieldsWithCe(cells_.layoutFld, &info_.pict[0]), 1);
    std::vector<uint16_t> name;
    for (RECG *r : records()) name.push_back(r->code[0]);
    ASSERT_EQ(name.size(), codes.size() + 1);
    name.erase(name.begin());
    EXPECT_EQ(name, codes);
}

}  // namespace
