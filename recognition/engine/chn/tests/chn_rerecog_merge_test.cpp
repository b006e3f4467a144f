// The merges of re-read characters in the Chinese build: the replacement rules in GB codes, each
// as a row of a card read before (the card's character) and after (the re-read one).
#include <string>

#include <vector>

#include "chn_stage.h"
#include "correction_kit.h"
#include "layout/rerecog_stage.h"

namespace {

using correctiontest::card;
using correctiontest::text;

using ChnRerecogMerge = correctiontest::CorrectionTest;

std::string lineOf(const std::string &chars) {
    return "card 400 400\nfield 0 0 399 399 dir=h\nline 0 0 399 30\n" + chars;
}

// One record of the same box before and after: the old one far (500) and of its kind, the new
// one close (100), so that the new code is taken unless a rule keeps the old.
TEST_F(ChnRerecogMerge, SkipRulesOfBothMerges) {
    const struct {
        const char *name;
        const char *old;
        const char *kind;
        const char *fresh;
        const char *alnum;
        const char *kindY;
    } cases[] = {
        {"old dash read as other than － or ＿", "－", "7", "ｌ", "－", "－"},
        {"old dash read as ＿", "－", "7", "＿", "＿", "＿"},
        {"old 一 read as －", "一", "7", "－", "－", "－"},
        {"capital over its small letter", "ａ", "7", "Ａ", "ａ", "ａ"},
        {"＠ in the new run", "ａ", "7", "＠", "ａ", "ａ"},
        {"＠ in the old run", "＠", "7", "ａ", "＠", "＠"},
        {"！", "ｌ", "7", "！", "ｌ", "ｌ"},
        {"﹗", "ｌ", "7", "﹗", "ｌ", "ｌ"},
        {"digit of a number kind", "１", "U", "ｌ", "１", "１"},
        {"bracket of a number kind", "（", "U", "Ｃ", "Ｃ", "（"},
        {"long vowel of a number kind", "ー", "V", "＿", "＿", "ー"},
        {"old ｌ read as １", "ｌ", "7", "１", "ｌ", "１"},
        {"colon of a web address", "：", "Z", "ｉ", "：", "ｉ"},
        {"small colon of a label", "﹕", "5", "ｉ", "﹕", "ｉ"},
        {"colon of another kind", "：", "7", "ｉ", "ｉ", "ｉ"},
        {"old ｏ read as ｅ", "ｏ", "7", "ｅ", "ｅ", "ｅ"},
        {"new blank", "ａ", "7", "　", "ａ", "ａ"},
        {"new ※", "ａ", "7", "※", "※", "ａ"},
    };
    for (const auto &c : cases) {
        for (const bool kindY : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (kindY ? " (Y)" : " (alnum)"));
            auto base =
                card(lineOf(std::string("char 0 0 19 29 ") + c.old + ":500 kind=" + c.kind + "\n"));
            auto fresh = card(lineOf(std::string("char 0 0 19 29 ") + c.fresh + ":100 kind=7\n"));
            if (kindY) {
                acceptBetterRecgsY(base->fields(), fresh->fields());
            } else {
                acceptBetterRecgs(base->fields(), fresh->fields());
            }
            EXPECT_EQ(text(base->fields()), kindY ? c.kindY : c.alnum)
                << vqtest::describeCard(base->fields()) << vqtest::describeCard(fresh->fields());
        }
    }
}

// Runs of different extent: ※ counts as a hanzi of a mail item in the alphanumeric merge only;
// the dotted pair Ｌ read as ｌ and ． weighs the old distance by 1.5 once more, in the
// alphanumeric merge only.
TEST_F(ChnRerecogMerge, RunsOfDifferentExtent) {
    const struct {
        const char *name;
        const char *old;
        const char *alnum;
        const char *kindY;
    } cases[] = {
        {"※ of a mail item", "※:100 kind=X", "ｌ．张", "※张"},
        {"Ｌ read as ｌ and ．", "Ｌ:150 kind=7", "ｌ．张", "Ｌ张"},
        {"Ｅ read as ｌ and ．", "Ｅ:150 kind=7", "Ｅ张", "Ｅ张"},
    };
    for (const auto &c : cases) {
        for (const bool kindY : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (kindY ? " (Y)" : " (alnum)"));
            // The base line goes on after the character: its run can grow over the new pair.
            auto base = card(lineOf(std::string("char 0 0 19 29 ") + c.old +
                                    "\nchar 30 0 49 29 张:100 kind=7\n"));
            auto fresh =
                card(lineOf("char 0 0 9 29 ｌ:300 kind=7\nchar 12 20 19 29 ．:300 kind=7\n"));
            if (kindY) {
                acceptBetterRecgsY(base->fields(), fresh->fields());
            } else {
                acceptBetterRecgs(base->fields(), fresh->fields());
            }
            EXPECT_EQ(text(base->fields()), kindY ? c.kindY : c.alnum)
                << vqtest::describeCard(base->fields()) << vqtest::describeCard(fresh->fields());
        }
    }
}

// A kind pass over a line of mail characters on a blank page: the re-read finds nothing, and the
// classifier subset and the kind set are back at 0 and 20 afterwards.
TEST_F(ChnRerecogMerge, KindPassLeavesTheDefaultSelection) {
    auto built = card("card 400 200\nfield 10 10 389 59 dir=h\nline 10 10 389 49\n"
                      "char 20 10 39 49 ａ:300 kind=X\nchar 40 10 59 49 ＠:300 kind=X\n");
    const int32_t width = 400, height = 200;
    std::vector<uint8_t> bytes(static_cast<size_t>((width + 31) / 32 * 4) * height, 0);
    ImageInfo image{};
    CPict &page = image.pict[0];
    page.data = bytes.data();
    page.width = width;
    page.height = height;
    page.cje = (width + 31) / 32 * 4;
    page.depth = 1;
    page.res = page.xres = page.yres = 400;
    CellStruct cells{};
    cells.layoutFld = built->fields();
    eng::selectClassifierSubset(3);
    eng::selectCharKindSet_CHN(99);
    EXPECT_EQ(rerecognizeWithCharKinds(&cells, &image), 1);
    EXPECT_EQ(eng::chnState().classifierSubset, 0);
    EXPECT_EQ(eng::requestedCharKindSet(), 20);
    EXPECT_EQ(text(built->fields()), "ａ＠");
    cells.layoutFld = nullptr;
}

}  // namespace
