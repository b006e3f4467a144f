// Bracketed text read again on a rendered card line with the real recogniser on the data
// folder the build makes: the first reading as the field driver gives it (which leaves the
// pass out), then the same line read through the default field-list reading, the one that runs
// the pass, keeps between its brackets either the first characters or ones read better.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "dicgen_folder.h"
#include "enomen.h"
#include "layout/rerecog_stage.h"
#include "page_composer.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"

namespace {

namespace fs = std::filesystem;
using vqtest::TextFont;

using layouttest::kFolder;

class BracketReading : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "quorv10blue.lin") ||
            InitRecgLibrary(kFolder.string().c_str()) != 1) {
            GTEST_SKIP() << "no data folder (IPAGothic is not installed)";
        }
        started = true;
    }
    void TearDown() override {
        if (started) TerminateRecgLibrary();
    }
    bool started = false;
};

// The characters of the first line of the first text field, as (code, distance).
struct Read {
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists;
};
Read firstLine(const CellStruct &cells) {
    Read out;
    if (cells.layoutFld == nullptr) return out;
    for (const FLD *f = cells.layoutFld->Np; f != cells.layoutFld; f = f->Np) {
        if (f->Lp == nullptr || f->Lp->Np == f->Lp || f->Lp->Np->Rrp == nullptr) continue;
        const RECG *head = f->Lp->Np->Rrp;
        for (const RECG *r = head->Np; r != head; r = r->Np) {
            out.codes.push_back(r->code[0]);
            out.dists.push_back(r->dist[0]);
        }
        break;
    }
    return out;
}

// The positions of the first full-width parenthesis pair, or {-1, -1}.
std::pair<int, int> brackets(const Read &r) {
    int open = -1;
    for (int i = 0; i < static_cast<int>(r.codes.size()); ++i) {
        if (open < 0 && r.codes[i] == 0x8169) open = i;
        if (open >= 0 && r.codes[i] == 0x816A) return {open, i};
    }
    return {-1, -1};
}

// The mean distance of the characters between the brackets that count (not symbols, not the
// look-alikes of one, not distance 0); -1 when none counts.
int meanBetween(const Read &r, std::pair<int, int> at) {
    long sum = 0, n = 0;
    for (int i = at.first + 1; i < at.second; ++i) {
        const uint16_t c = r.codes[i];
        if ((c >= 0x8140 && c <= 0x81FF) || c == 0x88EA || c == 0x8250 || c == 0x8268 ||
            c == 0x828C || r.dists[i] == 0) {
            continue;
        }
        sum += r.dists[i];
        ++n;
    }
    return n == 0 ? -1 : static_cast<int>(sum / n);
}

// A name with its reading in brackets, the reading set small, slanted and crowded (stroke
// letters) so that the line-level reading does poorly between the brackets.
TEST_F(BracketReading, TheStretchKeepsItsCharactersOrBetterOnes) {
    vqtest::PageComposer c(1400, 240, 300);
    const auto name = c.text(TextFont::Japanese, "山田太郎（", 60, 80, 56);
    ASSERT_TRUE(name.has_value());
    const auto reading = c.row("HEFTXA", name->box.right + 8, 106, 14, 22, 12, 3, 12);
    ASSERT_TRUE(c.text(TextFont::Japanese, "）", reading.back().right + 6, 80, 56).has_value());
    vqtest::Pict page = c.render();
    ImageInfo info;
    InitImageInfo(&info, 300);
    ASSERT_EQ(cloneCPict(page.get(), &info.pict[0]), 1);
    fmode mode;
    CLInitFMode(&mode);
    mode.letterDir = 0;

    // The field driver: layout and recognition, the pass left out.
    CellStruct first;
    InitCellStruct(&first);
    ASSERT_EQ(Get_layoutfld_recog(&first, &info, &info, &mode, -1), 1);
    const Read before = firstLine(first);
    freeCellStructLists(&first);
    const auto at = brackets(before);
    ASSERT_GE(at.first, 0) << "the brackets are read";
    const int oldMean = meanBetween(before, at);

    // The same layout read through the default field-list reading, which runs the pass.
    CellStruct second;
    InitCellStruct(&second);
    FLD *user = appendFld(&second.userFld);
    ASSERT_NE(user, nullptr);
    const int32_t whole[4] = {0, 0, page->width - 1, page->height - 1};
    std::memcpy(user->Fbox, whole, sizeof whole);
    user->mode = mode;
    ASSERT_EQ(layoutEachUserField(&second, &info, &info.pict[0], nullptr, 0, nullptr), 1);
    ASSERT_EQ(recogFldListDefault(second.layoutFld, &info, &second), 1);
    const Read after = firstLine(second);
    freeCellStructLists(&second);
    ClearImageInfo(&info);

    const auto again = brackets(after);
    ASSERT_GE(again.first, 0);
    const std::vector<uint16_t> oldStretch(before.codes.begin() + at.first,
                                           before.codes.begin() + at.second + 1);
    const std::vector<uint16_t> newStretch(after.codes.begin() + again.first,
                                           after.codes.begin() + again.second + 1);
    // (With the build's data the stretch reads at a mean near 1670, so the pass reads it
    // again; a stretch read at 1300 or better is left as it is.)
    if (oldMean <= 1300) {
        EXPECT_EQ(newStretch, oldStretch) << "a stretch read well enough is left alone";
    } else if (newStretch != oldStretch) {
        EXPECT_LT(meanBetween(after, again), oldMean) << "new characters only when better";
    }
    // Outside the brackets the line is as the driver read it.
    EXPECT_EQ(std::vector<uint16_t>(after.codes.begin(), after.codes.begin() + again.first),
              std::vector<uint16_t>(before.codes.begin(), before.codes.begin() + at.first));
}

}  // namespace
