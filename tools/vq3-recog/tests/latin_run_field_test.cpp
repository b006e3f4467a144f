// A Japanese line ending in a Latin word, 営業部 Sales rendered in IPAGothic, recognised by
// Get_layoutfld_recog on the ci data folder with the Latin-run check on: read well (as
// 営業部Ｓａｌｅｓ, and other Latin words exactly), nothing is read again; when the main
// classifier's reading of everything but the kanji is made doubtful (a wrap of recogCharBox
// raises the distances above the poor-reading threshold) the Latin run
// is read again through the lattice path, whose better reading Ｓａｌｅｓ is kept. The field layout
// double stands in for the card layout's field drivers, which the lattice reading calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "card_render.h"
#include "enomen.h"
#include "field_layout_double.h"
#include "platform/text.h"
#include "text_block_run.h"

extern "C" int __real_recogCharBox(CPict *page, RECG *recg, LINE_FLD *line, int16_t direction);

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = DICGEN_CI_FOLDER;

bool doubtLetters = false;

bool isKanji(uint16_t c) {
    return c >= 0x889F;
}

std::vector<uint16_t> sjisCodes(const std::string &text) {
    std::vector<uint16_t> codes;
    const auto bytes = platform::text::encode(text, platform::text::CodePage::ShiftJis);
    if (!bytes) return codes;
    for (size_t i = 0; i + 1 < bytes->size(); i += 2) {
        codes.push_back(static_cast<uint16_t>((*bytes)[i] << 8 | (*bytes)[i + 1]));
    }
    return codes;
}

class LatinRunField : public ::testing::Test {
protected:
    CPict page{};
    CellStruct cells{};
    ImageInfo info{};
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
        doubtLetters = false;
        freeCellStructLists(&cells);
        ClearImageInfo(&info);
        ClearCPictInfo(&page);
        TerminateRecgLibrary();
    }
    // The line as one field with its components, the Latin-run check on; its letters read.
    std::vector<const RECG *> read() {
        const std::vector<vq3recog::Box> boxes = vq3recog::profileLines(&page, false);
        EXPECT_EQ(boxes.size(), 1u);
        FLD *fld = appendFld(&cells.layoutFld);
        fmodeInit(&fld->mode);
        fld->mode.letterDir = 0;
        fld->mode.modeFlagA = 1; /* latinRunCheck */
        for (int i = 0; i < 4; ++i) fld->Fbox[i] = boxes[0][i];
        const int16_t height = static_cast<int16_t>(boxes[0][3] - boxes[0][1] + 1);
        fld->rectW = fld->rectH = fld->lineH = height;
        fld->interW = static_cast<int16_t>(height / 4);
        EXPECT_EQ(vq3recog::addComponentLine(fld, &page, boxes[0]), 1);
        EXPECT_EQ(vq3recog::makePagePyramid(&page, &info), 1);
        fmode mode;
        fmodeInit(&mode);
        EXPECT_EQ(Get_layoutfld_recog(&cells, &info, &info, &mode, -1), 1);
        std::vector<const RECG *> out;
        const LINE_FLD *line = cells.layoutFld->Np->Lp->Np;
        for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np)
            if (r->code[0] != 0x8140) out.push_back(r);
        return out;
    }
    static std::vector<uint16_t> codes(const std::vector<const RECG *> &records) {
        std::vector<uint16_t> out;
        for (const RECG *r : records) out.push_back(r->code[0]);
        return out;
    }
};

// Read well, nothing is read again: the main classifier's own reading, every Latin letter
// first before the Greek or Cyrillic letter that IPAGothic draws with the same glyph.
TEST_F(LatinRunField, WellReadLineIsNotReadAgain) {
    ASSERT_TRUE(cardrender::renderLines(&page, {"営業部 Sales"}, 42));
    EXPECT_EQ(codes(read()), sjisCodes("営業部Ｓａｌｅｓ"));
    EXPECT_EQ(layoutdouble::state().calls, 0);
}

TEST_F(LatinRunField, LatinWordsReadBeforeTheirGreekAndCyrillicLookAlikes) {
    const struct {
        const char *line, *codes;
    } kCases[] = {
        {"東京 Tokyo Export Space", "東京ＴｏｋｙｏＥｘｐｏｒｔＳｐａｃｅ"},
        {"ZETA CYBER", "ＺＥＴＡＣＹＢＥＲ"},
        {"TAXI BAKERY HERB", "ＴＡＸＩＢＡＫＥＲＹＨＥＲＢ"},
        {"Cape Roxy", "ＣａｐｅＲｏｘｙ"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.line);
        TearDown();
        SetUp();
        ASSERT_TRUE(cardrender::renderLines(&page, {c.line}, 42));
        EXPECT_EQ(codes(read()), sjisCodes(c.codes));
    }
}

TEST_F(LatinRunField, DoubtfulLettersAreReadAgainThroughTheLattice) {
    ASSERT_TRUE(cardrender::renderLines(&page, {"営業部 Sales"}, 42));
    doubtLetters = true;
    const std::vector<const RECG *> records = read();
    EXPECT_EQ(codes(records), sjisCodes("営業部Ｓａｌｅｓ"));
    // The letters carry the lattice reading's distances, not the doubtful ones.
    ASSERT_EQ(records.size(), 8u);
    for (size_t i = 3; i < records.size(); ++i) EXPECT_LT(records[i]->dist[0], 1900) << i;
    EXPECT_GT(layoutdouble::state().calls, 0);
}

}  // namespace

// The main classifier, the distances of every reading but a kanji's raised to 1900 while
// doubtLetters is set.
extern "C" int __wrap_recogCharBox(CPict *page, RECG *recg, LINE_FLD *line, int16_t direction) {
    const int status = __real_recogCharBox(page, recg, line, direction);
    if (status == 1 && doubtLetters && !isKanji(recg->code[0])) {
        for (int i = 0; i < recg->candCount && i < 10; ++i) recg->dist[i] = 1900;
    }
    return status;
}
