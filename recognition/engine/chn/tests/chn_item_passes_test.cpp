// Base item passes in the Chinese build's form, on item lists of described cards in GB codes.
#include <array>
#include <string>
#include <vector>

#include "bit_images.h"
#include "chn_items.h"
#include "chn_stage.h"
#include "correction_kit.h"
#include "enomen_kinds.h"
#include "item_checks.h"

namespace {

using correctiontest::card;
using correctiontest::ItemList;
using correctiontest::segmentsConsistent;
using correctiontest::text;

using ChnItemPasses = correctiontest::CorrectionTest;

// One line of characters 20 x 30, 24 apart, of one kind.
std::string lineOf(const std::string &utf8, char kind) {
    std::string out = "card 2000 1200\nfield 0 0 1999 1199 dir=h\nline 0 0 1999 40\n";
    int x = 0;
    for (size_t i = 0; i < utf8.size(); i += 3, x += 24) {
        out += "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " +
               utf8.substr(i, 3) + ":100 kind=" + kind + " step=1\n";
    }
    return out;
}

TEST_F(ChnItemPasses, LetterWordsOfDepartmentsAndTitles) {
    const struct {
        std::string line;
        char kind;
        std::string text;
    } cases[] = {
        {"ｌＰ部", 'E', "ＩＰ部"},          // followed by a hanzi
        {"技术ｌＴ部", 'E', "技术ＩＴ部"},  // hanzi on both sides
        {"１Ｔ经理", 'D', "ＩＴ经理"},      // a title line
        {"ＬＳ１部", 'E', "ＬＳＩ部"},      // the longest row
        {"ｌＯ部", 'E', "ｌＯ部"},          // kept as it is
        {"ＡｌＰ部", 'E', "ＡｌＰ部"},      // bordered by a Latin letter
        {"ｌＰ，", 'E', "ｌＰ，"},          // bordered by a symbol
        {"ｌＰ部", 'C', "ｌＰ部"},          // not a department or title
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        auto built = card(lineOf(c.line, c.kind));
        ItemList items(built->fields());
        EXPECT_EQ(eng::fixLetterWordsInDeptTitle_CHN(items.get()), 0);
        EXPECT_EQ(text(built->fields()), c.text);
    }
    // The rewritten character takes the code as its replacement code.
    auto built = card(lineOf("ｌＰ部", 'E'));
    ItemList items(built->fields());
    eng::fixLetterWordsInDeptTitle_CHN(items.get());
    EXPECT_EQ(correctiontest::recgAt(built->fields(), 0)->outCode, 0xA3C9);
}

TEST_F(ChnItemPasses, DotBeforeTheFinalCn) {
    // ｃ ｏ ｍ ｃ ｎ: the second 'ｃ' (box 72 .. 91) holds a low dot at its left and the letter.
    struct Case {
        const char *name;
        std::string before;  // the character read before the 'ｃ'
        bool dot;
        std::string text;
    };
    for (const Case &c : std::vector<Case>{{"small component there", "ｍ", true, "ｃｏｍ．ｃｎ"},
                                           {"no component", "ｍ", false, "ｃｏｍｃｎ"},
                                           {"full stop before", "．", true, "ｃｏ．ｃｎ"},
                                           {"middle dot before", "·", true, "ｃｏ·ｃｎ"}}) {
        SCOPED_TRACE(c.name);
        vqtest::Pict page = vqtest::makeBits(200, 100);
        if (c.dot) vqtest::fillBits(*page, 74, 25, 76, 28, true);
        vqtest::fillBits(*page, 82, 14, 90, 29, true);
        const std::string description =
            "card 2000 1200\nfield 0 0 1999 1199 dir=h\nline 0 0 1999 40\n"
            "char 0 10 19 29 ｃ:100 kind=X step=1\nchar 24 10 43 29 ｏ:100 kind=X step=1\n"
            "char 48 10 67 29 " +
            c.before +
            ":100 kind=X step=1\nchar 72 10 91 29 ｃ:100 kind=X step=1\n"
            "char 96 10 115 29 ｎ:100 kind=X step=1\n";
        auto built = card(description);
        ItemList items(built->fields());
        EXPECT_EQ(eng::splitDotBeforeJp_CHN(items.get(), page.get()), 0);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        EXPECT_EQ(text(built->fields()), c.text);
        if (c.text == "ｃｏｍ．ｃｎ") {
            const RECG *dot = correctiontest::recgAt(built->fields(), 3);
            EXPECT_EQ(dot->box[0], 74);
            EXPECT_EQ(dot->outCode, 0xA3AE);
            EXPECT_EQ(correctiontest::recgAt(built->fields(), 4)->box[0], 82);
        }
    }
    // The pass leaves kind set 20 and subset 0 active.
    EXPECT_EQ(eng::chnState().classifierSubset, 0);
}

}  // namespace

namespace {

using correctiontest::itemRows;

// A line of characters 30 x 30 from x on top y, of one kind.
std::string runAt(const std::string &utf8, int x, int y, char kind) {
    std::string out = "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + 29) + "\n";
    for (size_t i = 0; i < utf8.size(); i += 3, x += 32) {
        out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(x + 29) + " " + std::to_string(y + 29) + " " + utf8.substr(i, 3) +
               ":100 kind=" + kind + " step=1\n";
    }
    return out;
}

TEST_F(ChnItemPasses, TelephoneLabelsAndWords) {
    const std::string head = "card 2000 1200\nfield 0 0 1999 1199 dir=h\n";
    // The address line gives the card's mean size (30); a number far from every other item
    // with nothing naming it is no telephone number.
    const std::string address = runAt("北京市海淀区", 0, 0, 'R');
    const struct {
        const char *name;
        std::string description;
        std::string rows;
    } cases[] = {
        {"label merged into the number right of it",
         head + address + runAt("电话", 0, 400, '1') +
             "char 100 400 129 429 ８:100 kind=U step=1\n"
             "char 132 400 161 429 ８:100 kind=U step=1\n",
         "R:1:北京市海淀区 U:1:电话/８８"},
        {"isolated number", head + address + runAt("１３８００１３８０００", 1000, 900, 'U'),
         "R:1:北京市海淀区 8:1:１３８００１３８０００"},
        {"kept by its annotation",
         head + address + runAt("（手机）１３８００１３８０００", 900, 900, 'U'),
         "R:1:北京市海淀区 U:1:（手机）１３８００１３８０００"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        ItemList items(built->fields());
        EXPECT_EQ(eng::mergePhoneLabelItems_CHN(items.get(), built->fields()), 0);
        EXPECT_EQ(itemRows(items.get()), c.rows);
    }
}

}  // namespace

namespace {

// The charKind word of the field of the item's first segment.
int kindSetOf(const FLD_ITEM *item) {
    return item->segments->next->fld->mode.charKind;
}

TEST_F(ChnItemPasses, NameLinePick) {
    // Fields of one line each: the largest line mostly of hanzi is the name line.
    const std::string head = "card 2000 1200\n";
    auto field = [](int y, int h) {
        return "field 0 " + std::to_string(y) + " 1999 " + std::to_string(y + h - 1) + " dir=h\n";
    };
    const std::string description = head + field(0, 30) + runAt("北京市海淀区", 0, 0, '7') +
                                    field(100, 60) + "line 0 100 1999 159\n" +
                                    "char 0 100 59 159 张:100 kind=7 step=1\n"
                                    "char 62 100 121 159 三:100 kind=7 step=1\n" +
                                    field(300, 60) + "line 0 300 1999 359\n" +
                                    "char 0 300 59 359 Ａ:100 kind=7 step=1\n"
                                    "char 62 300 121 359 Ｂ:100 kind=7 step=1\n"
                                    "char 124 300 183 359 Ｃ:100 kind=7 step=1\n";
    auto built = card(description);
    ItemList items(built->fields());
    EXPECT_EQ(eng::pickNameLineItem_CHN(items.get(), nullptr, 1), 0);
    const FLD_ITEM *address = items.get()->next;
    const FLD_ITEM *name = address->next;
    const FLD_ITEM *latin = name->next;
    EXPECT_EQ(kindSetOf(address), 0);
    EXPECT_EQ(kindSetOf(name), 21);
    EXPECT_EQ(kindSetOf(latin), 0);
}

TEST_F(ChnItemPasses, NameLineJoinsAPlainNeighbour) {
    const std::string head = "card 2000 1200\n";
    auto line = [](const std::string &text, int x) {
        std::string out = "field " + std::to_string(x) + " 100 1999 159 dir=h\nline " +
                          std::to_string(x) + " 100 1999 159\n";
        for (size_t i = 0; i < text.size(); i += 3, x += 62) {
            out += "char " + std::to_string(x) + " 100 " + std::to_string(x + 59) + " 159 " +
                   text.substr(i, 3) + ":100 kind=7 step=1\n";
        }
        return out;
    };
    const struct {
        const char *name;
        std::string right;
        std::string text;
    } cases[] = {
        {"hanzi beside", "明", "张三明"},
        {"digit beside", "１", "张三|１"},
        {"Latin letter beside", "Ａ", "张三|Ａ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(head + line("张三", 0) + line(c.right, 200));
        ItemList items(built->fields());
        EXPECT_EQ(eng::pickNameLineItem_CHN(items.get(), nullptr, 1), 0);
        EXPECT_EQ(text(built->fields()), c.text);
    }
}

}  // namespace

namespace {

TEST_F(ChnItemPasses, MailLetterAReadAgain) {
    // ｏ, ｑ and Ｑ of a mail item; the alphanumeric classifier answers in Shift_JIS ('ａ' 0x8281,
    // 'ｑ' 0x8291), converted to GB before the comparison.
    auto built = card(lineOf("ＱｑｏｘＱ", 'X'));
    recogniser().answer({0, 0, 19, 29}, {{{0x8281, 300}}});
    recogniser().answer({24, 0, 43, 29}, {{{0x8291, 200}, {0x8281, 400}}});
    ItemList items(built->fields());
    EXPECT_EQ(eng::fixMailLetterA_CHN(items.get(), nullptr), 0);
    EXPECT_EQ(text(built->fields()), "ａｑｏｘＱ");
    const RECG *a = correctiontest::recgAt(built->fields(), 0);
    EXPECT_EQ(a->outCode, 0xA3E1);
    EXPECT_EQ(a->score, 300);
    // Only ｏ, ｑ and Ｑ are read again: ｘ is not.
    int readings = 0;
    for (const auto &call : recogniser().calls()) readings += call.service == "recogCharBoxEng";
    EXPECT_EQ(readings, 4);
}

}  // namespace

namespace {

TEST_F(ChnItemPasses, UrlWwwAndSlashes) {
    // ｖ ｖ ｗ ｗ: six width units that are not three 'ｗ' become "www" (readings fail: the code
    // alone).
    auto www = card(lineOf("ｖｖｗｗ．ａｂ．ｃｎ", 'Z'));
    ItemList wwwItems(www->fields());
    EXPECT_EQ(eng::fixUrlSlashesAndWww_CHN(wwwItems.get(), nullptr), 0);
    EXPECT_TRUE(segmentsConsistent(wwwItems.get()));
    EXPECT_EQ(text(www->fields()), "ｗｗｗ．ａｂ．ｃｎ");

    // A slash broken in two, the upper right piece close after the lower left one: joined and
    // read again; the Shift_JIS reading ('／', 'Ｃ') converted, '／' first.
    auto slash = card(
        "card 2000 1200\nfield 0 0 1999 1199 dir=h\nline 0 0 1999 40\n"
        "char 0 0 19 29 ａ:100 kind=Z step=1\nchar 24 15 33 29 ／:100 kind=Z step=1\n"
        "char 30 0 39 12 ／:100 kind=Z step=1\nchar 44 0 63 29 ｂ:100 kind=Z step=1\n");
    for (FLD *f = slash->fields()->Np; f != slash->fields(); f = f->Np) {
        f->Lp->Np->lineWord[3] = 4;
    }
    recogniser().answer({24, 0, 39, 29}, {{{0x8262, 500}, {0x815E, 600}}});
    ItemList slashItems(slash->fields());
    EXPECT_EQ(eng::fixUrlSlashesAndWww_CHN(slashItems.get(), nullptr), 0);
    EXPECT_EQ(text(slash->fields()), "ａ／ｂ");
    const RECG *joined = correctiontest::recgAt(slash->fields(), 1);
    EXPECT_EQ(joined->code[0], 0xA3AF);
    EXPECT_EQ(eng::chnState().classifierSubset, 0);
}

}  // namespace

namespace {

struct Glyph {
    const char *text;
    int left, top, right, bottom;
};

std::string mailLine(const std::vector<Glyph> &glyphs) {
    std::string out = "card 2000 1200\nfield 0 0 1999 1199 dir=h\nline 0 0 1999 40\n";
    for (const Glyph &g : glyphs) {
        out += "char " + std::to_string(g.left) + " " + std::to_string(g.top) + " " +
               std::to_string(g.right) + " " + std::to_string(g.bottom) + " " + g.text +
               ":100 kind=X step=1\n";
    }
    return out;
}

TEST_F(ChnItemPasses, MailCaseByBaseline) {
    const struct {
        const char *name;
        std::vector<Glyph> glyphs;
        std::string text;
    } cases[] = {
        // ｏ and ｃ give no x-height here; ｋ is of full height for sure: a 'ｃ' whose top lies
        // above 0.8 of the height from the baseline is a capital.
        {"case by the sure full height",
         {{"ｏ", 0, 10, 19, 29}, {"ｃ", 24, 4, 43, 29}, {"ｋ", 48, 0, 67, 29}},
         "ｏＣｋ"},
        {"no character of sure full height",
         {{"ｏ", 0, 10, 19, 29}, {"ｃ", 24, 4, 43, 29}, {"ｗ", 48, 10, 67, 29}},
         "ｏｃｗ"},
        // The x-height from ａ and ｍ: a 'ｃ' reaching above it is a capital.
        {"case by the x-height",
         {{"ａ", 0, 10, 19, 29}, {"ｍ", 24, 10, 43, 29}, {"ｃ", 48, 0, 67, 29}},
         "ａｍＣ"},
        // A '９' below the baseline stays a digit.
        {"nine below the baseline",
         {{"ａ", 0, 10, 19, 29}, {"ｍ", 24, 10, 43, 29}, {"９", 48, 12, 67, 35}},
         "ａｍ９"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(mailLine(c.glyphs));
        ItemList items(built->fields());
        EXPECT_EQ(eng::fixMailCaseByBaseline_CHN(items.get(), nullptr), 0);
        EXPECT_EQ(text(built->fields()), c.text);
    }
    EXPECT_EQ(eng::chnState().classifierSubset, 0);
}

}  // namespace

namespace {

TEST_F(ChnItemPasses, MissingAtSignAmongTheClassifierCandidates) {
    const struct {
        const char *name;
        int16_t atDistance;
        std::string text;
    } cases[] = {
        {"at-sign within 2,000", 1800, "ａ＠ｂ．ｃｎ"},
        {"at-sign beyond 2,000", 2100, "ａ９ｂ．ｃｎ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lineOf("ａ９ｂ．ｃｎ", 'X'));
        // The alphanumeric classifier reads nothing; the CJK classifier a hanzi first.
        recogniser().answer({24, 0, 43, 29}, {{{0xD5C5, 1500}, {0xA3C0, c.atDistance}}});
        ItemList items(built->fields());
        EXPECT_EQ(eng::rerecogMailUrlChars_CHN(items.get(), nullptr), 0);
        EXPECT_EQ(text(built->fields()), c.text);
    }
    EXPECT_EQ(eng::chnState().classifierSubset, 0);
}

TEST_F(ChnItemPasses, LetterDFromJAndAStroke) {
    // 'Ｊ' with a '１' leaning into it above: the pair read as 'ｄ' (a Shift_JIS answer,
    // converted) becomes one character. (Their distances differ: equal ones would make them a
    // touching pair read as one sequence code.)
    auto built = card(
        "card 2000 1200\nfield 0 0 1999 1199 dir=h\nline 0 0 1999 40\n"
        "char 0 5 19 29 Ｊ:100 kind=X step=1\nchar 20 0 27 29 １:150 kind=X step=1\n"
        "char 32 10 51 29 ａ:100 kind=X step=1\nchar 56 10 75 29 ＠:100 kind=X step=1\n"
        "char 80 10 99 29 ｂ:100 kind=X step=1\n");
    recogniser().answer({0, 0, 27, 29}, {{{0x8284, 800}}});
    ItemList items(built->fields());
    EXPECT_EQ(eng::rerecogMailUrlChars_CHN(items.get(), nullptr), 0);
    EXPECT_TRUE(segmentsConsistent(items.get()));
    EXPECT_EQ(text(built->fields()), "ｄａ＠ｂ");
}

}  // namespace

namespace {

using correctiontest::kHead;

// The layout of a reading: one field whose line holds what the description gives.
std::string scriptedLayout;
int16_t layOutScripted(CellStruct *cells, ImageInfo *, CPict *, RuledLinePair *, FLD *) {
    std::string error;
    cells->layoutFld = vqtest::buildDescribedCard(scriptedLayout, &error);
    EXPECT_EQ(error, "");
    return cells->layoutFld != nullptr ? 1 : 0;
}

class ChnMailItems : public correctiontest::CorrectionTest {
protected:
    ChnMailItems() { image_.pict[0] = *page_; }
    std::string settled(FLD *list, int *merged = nullptr) {
        ItemList items(list);
        EXPECT_EQ(eng::settleMailUrlItems_CHN(items.get(), &image_, list), 0);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        if (merged != nullptr) *merged = items.get()->next->merged;
        return correctiontest::itemRows(items.get());
    }
    vqtest::Pict page_ = vqtest::makeBits(400, 300);
    ImageInfo image_{};
};

TEST_F(ChnMailItems, TurnedReadingConvertedToGb) {
    // A vertical unassigned segment 12 x 200 read turned; the reading comes in Shift_JIS codes
    // (ｘ ＠ ｙ ． ｃ ｎ) and is converted before the mail steps mark it.
    auto built = card(
        "card 2000 1200\nfield 100 0 140 250 dir=v\nline 100 0 140 250\n"
        "char 100 0 111 99 ａ:100 kind=7 step=0\n"
        "char 100 100 111 199 ｂ:100 kind=7 step=0\n");
    scriptedLayout =
        "card 240 12\nfield 0 0 239 11 dir=h\nline 0 0 239 11\n"
        "char 0 0 39 11 0x8298:100\nchar 40 2 79 11 0x8197:100\n"
        "char 80 0 119 11 0x8299:100\nchar 120 9 159 11 0x8144:100\n"
        "char 160 0 199 11 0x8283:100\nchar 200 0 239 11 0x828E:100\n";
    eng::correctionServices().CLGetLayoutfldFromUserfld = layOutScripted;
    EXPECT_EQ(settled(built->fields()), "X:1:ｘ＠ｙ．ｃｎ");
}

TEST_F(ChnMailItems, NoMailMarkSplitOff) {
    auto built =
        card(kHead + correctiontest::line(0) + correctiontest::run("Ｍａ＠ｂ．ｃｎ", 0, 0, 'X', 1));
    recogniser().answer({0, 0, 19, 29}, {{{0x83FC, 50}}});
    int merged = -1;
    EXPECT_EQ(settled(built->fields(), &merged), "X:1:Ｍａ＠ｂ．ｃｎ");
    EXPECT_EQ(merged, 0);
    for (const auto &call : recogniser().calls()) EXPECT_NE(call.service, "recogCharBox");
}

// The company passes read on the page as the mail passes do.
using ChnCompanyItems = ChnMailItems;

// 有限公司 is one four-character word of the company-form table: the tall name before it is read
// again as a field of its own, and the field asked for is the name alone. A company word the
// table does not hold (股份公司) starts no reading.
TEST_F(ChnCompanyItems, TallNameBeforeACompanyFormReadAgain) {
    const struct {
        const char *form;
        size_t layouts;
    } cases[] = {{"有限公司", 1}, {"股份公司", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        std::string description =
            "card 2000 1200\nfield 0 0 1999 1199 dir=h\nline 0 0 1999 99\n"
            "char 0 30 59 99 华:800 kind=C step=1\nchar 60 30 119 99 为:800 kind=C step=1\n";
        const std::string form = c.form;
        for (size_t i = 0, x = 200; i < form.size(); i += 3, x += 30) {
            description += "char " + std::to_string(x) + " 70 " + std::to_string(x + 29) +
                           " 99 " + form.substr(i, 3) + ":100 kind=C step=1\n";
        }
        auto built = card(description);
        const size_t before = recogniser().calls().size();
        ItemList items(built->fields());
        EXPECT_EQ(eng::rerecogItemsAsUserFields_CHN(items.get(), &image_), 0);
        std::vector<correctiontest::RecogCall> layouts;
        for (size_t i = before; i < recogniser().calls().size(); ++i) {
            if (recogniser().calls()[i].service == "CLGetLayoutfldFromUserfld") {
                layouts.push_back(recogniser().calls()[i]);
            }
        }
        ASSERT_EQ(layouts.size(), c.layouts);
        if (c.layouts > 0) {
            EXPECT_EQ(layouts[0].box, (std::array<int32_t, 4>{0, 30, 119, 99}));
        }
        EXPECT_EQ(text(built->fields()), "华为" + form);
    }
}

TEST_F(ChnMailItems, UnderscoreBelowTheAddress) {
    auto built =
        card(kHead + correctiontest::line(0) + correctiontest::run("ａｂｃｄ", 0, 0, 'X', 1, 30) +
             correctiontest::line(32, 34) + "char 49 32 60 34 －:300 kind=7 step=0\n");
    EXPECT_EQ(settled(built->fields()), "X:1:ａｂ＿ｃｄ");
    EXPECT_EQ(correctiontest::recgAt(built->fields(), 2)->outCode, 0xA3DF);
}

}  // namespace
