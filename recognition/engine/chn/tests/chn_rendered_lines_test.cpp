// Lines set in Noto Sans CJK SC, each a field of one line cut by the build's segmentation and
// read by the classifier line recogniser on the generated Chinese folder (the ci folder's
// "_CHN" twin). The readers are the real ones (chn_reader_script.h logs their calls).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chn_items.h"
#include "chn_line_recognition.h"
#include "chn_reader_script.h"
#include "chn_rendered_line.h"
#include "correction/correction_stage.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "enomen_kinds.h"
#include "platform/text.h"

namespace renderedtest {

namespace fs = std::filesystem;
const fs::path kFolder = DICGEN_CI_FOLDER_CHN;

// The GB codes of UTF-8 text, ASCII as its full-width forms.
std::vector<uint16_t> gbCodes(const std::string &text) {
    std::vector<uint16_t> out;
    const auto units = platform::text::toUtf16(text);
    if (!units) return out;
    for (char16_t u : *units) {
        if (u > 0x20 && u < 0x7F) u = static_cast<char16_t>(u + 0xFEE0);
        const auto utf8 = platform::text::fromUtf16(std::u16string(1, u));
        const auto bytes =
            utf8 ? platform::text::encode(*utf8, platform::text::CodePage::Gbk) : std::nullopt;
        out.push_back(bytes && bytes->size() == 2
                          ? static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1])
                          : 0);
    }
    return out;
}

class ChnRenderedLines : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "GBKDic" / "MQU.dic")) {
            GTEST_SKIP() << "the build made no Chinese folder (no data folder: IPAGothic missing)";
        }
        ASSERT_EQ(InitRecgLibrary_CHN(kFolder.c_str()), ENG_OK);
    }
    void TearDown() override {
        if (!IsSkipped()) TerminateRecgLibrary_CHN();
    }
    // The field of the text cut and read by the classifier line recogniser; null when the face
    // is missing. trace: what a failure prints.
    std::unique_ptr<chntest::RenderedField> read(const std::string &text, int32_t px, bool vertical,
                                                 std::string *trace,
                                                 const char *family = "Noto Sans CJK SC",
                                                 bool touch = false) {
        auto field = chntest::RenderedField::make(family, text, px, vertical, touch);
        if (!field) return nullptr;
        chntest::resetScript();
        eng::recognitionCacheCounts() = {};
        chntest::traceLineStages(true);
        EXPECT_EQ(field->cut(), ENG_OK) << chntest::describeLine(field->line());
        chntest::traceLineStages(false);
        EXPECT_EQ(recognizeFieldLinesByClassifier(&field->page.pict, field->fld), ENG_OK);
        *trace = "the cut stage by stage:\n" + chntest::stageTrace() +
                 chntest::describeLine(field->line());
        return field;
    }
    // A line whose every pair of neighbours touches (sharing one column, one row set
    // vertically) in the family at 42 pixels, cut and read: true when the cut gives one record
    // a character (its centre along the line on that character's ink) and the codes are the
    // text's.
    bool readsTouching(const char *family, const std::string &text, bool vertical, bool *skipped) {
        std::string trace;
        const auto field = read(text, 42, vertical, &trace, family, true);
        *skipped = field == nullptr;
        if (!field) return false;
        const auto boxes = field->resultBoxes();
        bool cut = boxes.size() == field->glyphs.size();
        const size_t from = vertical ? 1 : 0;
        for (size_t i = 0; cut && i < boxes.size(); ++i) {
            const int32_t centre = (boxes[i][from] + boxes[i][from + 2]) / 2;
            cut = centre >= field->glyphs[i][from] && centre <= field->glyphs[i][from + 2];
        }
        // The field recognition ends with the post-correction, which settles a dash between
        // digits.
        FLD *list = field->fld->Bp;
        EXPECT_EQ(PostCorrect_CHN(list), 1);
        const bool exact = cut && field->resultCodes() == gbCodes(text);
        std::string printed = "printed along the line:";
        for (const auto &g : field->glyphs) {
            printed += " " + std::to_string(g[from]) + ".." + std::to_string(g[from + 2]);
        }
        EXPECT_TRUE(exact) << family << " " << text << (vertical ? " vertical" : "") << "\n"
                           << printed << "\n"
                           << trace << "after the post-correction:\n"
                           << chntest::describeLine(field->line());
        return exact;
    }
};

// Addresses, set horizontally and vertically at 30, 42 and 64 pixels, come out exactly.
TEST_F(ChnRenderedLines, AddressesComeOutWithTheirCodes) {
    for (const int32_t px : {42, 30, 64}) {
        for (const char *text : {"北京市海淀区中关村大街１号", "深圳市南山区科技园路"}) {
            for (const bool vertical : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << text << " " << px << (vertical ? " vertical" : ""));
                std::string trace;
                const auto field = read(text, px, vertical, &trace);
                if (!field) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
                EXPECT_EQ(field->fld->mode.letterDir, vertical ? 1 : 0);
                EXPECT_EQ(field->resultCodes(), gbCodes(text)) << trace;
            }
        }
    }
}

// A telephone line is cut into its characters: one result record per character, on its ink
// (the colon's two dots and the dash included).
TEST_F(ChnRenderedLines, TelephoneLineIsCutIntoItsCharacters) {
    for (const int32_t px : {42, 30, 64}) {
        SCOPED_TRACE(px);
        std::string trace;
        const auto field = read("电话：０１０－８２３４５６７８", px, false, &trace);
        if (!field) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
        EXPECT_EQ(field->resultBoxes(), field->glyphs) << trace;
    }
}

// Its codes at 42 pixels: every digit and the colon come out of the line recogniser as they
// are; the dash, nearly as wide as a hanzi here, becomes 一 by the line's size rule for dashes,
// and the post-correction makes it the hyphen-minus between digits.
TEST_F(ChnRenderedLines, TelephoneLineComesOutWithItsCodes) {
    const std::string text = "电话：０１０－８２３４５６７８";
    std::string trace;
    const auto field = read(text, 42, false, &trace);
    if (!field) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
    std::vector<uint16_t> expected = gbCodes(text);
    ASSERT_EQ(expected[6], 0xA3AD);
    expected[6] = 0xD2BB;
    EXPECT_EQ(field->resultCodes(), expected) << trace;
    FLD *list = field->fld->Bp;
    ASSERT_EQ(PostCorrect_CHN(list), 1);
    EXPECT_EQ(field->resultCodes(), gbCodes(text)) << chntest::describeLine(field->line());
}

// At 30 and 64 pixels the classifier ranks the Latin Ｏ before ０ and the ratio sign ∶ before
// the colon ：; the line's context pass turns them back (a round letter beside digits and no
// letter, the ratio sign with the colon among its readings).
TEST_F(ChnRenderedLines, TelephoneLineComesOutWithItsCodesAtOtherSizes) {
    const std::string text = "电话：０１０－８２３４５６７８";
    for (const int32_t px : {30, 64}) {
        SCOPED_TRACE(px);
        std::string trace;
        const auto field = read(text, px, false, &trace);
        if (!field) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
        FLD *list = field->fld->Bp;
        ASSERT_EQ(PostCorrect_CHN(list), 1);
        EXPECT_EQ(field->resultCodes(), gbCodes(text)) << chntest::describeLine(field->line());
    }
}

// A telephone number whose dash is drawn as 一 or ー between digits: cut by the segmentation,
// each glyph answered with its own code (the dash as drawn), the post-correction makes the dash
// a hyphen-minus by its place in the line and its neighbours.
TEST_F(ChnRenderedLines, DashDrawnBetweenDigitsBecomesHyphenMinus) {
    for (const char *text : {"０１０一８２３４５６", "０１０ー８２３４５６"}) {
        for (const int32_t px : {30, 42, 64}) {
            SCOPED_TRACE(testing::Message() << text << " " << px);
            auto field = chntest::RenderedField::make("Noto Sans CJK SC", text, px, false);
            if (!field) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
            const std::vector<uint16_t> codes = gbCodes(text);
            ASSERT_EQ(field->glyphs.size(), codes.size());
            chntest::resetScript();
            for (size_t i = 0; i < codes.size(); ++i) {
                chntest::script().byBox[field->glyphs[i]] = chntest::Reading{{codes[i]}, {300}};
            }
            chntest::script().otherwise = chntest::Reading{{0xA1F9}, {1800}};
            ASSERT_EQ(field->cut(), ENG_OK) << chntest::describeLine(field->line());
            ASSERT_EQ(recognizeFieldLinesByClassifier(&field->page.pict, field->fld), ENG_OK);
            ASSERT_EQ(field->resultCodes(), codes) << chntest::describeLine(field->line());
            FLD *list = field->fld->Bp;
            ASSERT_EQ(PostCorrect_CHN(list), 1);
            std::vector<uint16_t> expected = codes;
            expected[3] = 0xA3AD;
            EXPECT_EQ(field->resultCodes(), expected) << chntest::describeLine(field->line());
        }
    }
}

// A company name of hanzi set horizontally with touching characters comes out exactly, in both
// faces. In the Sans face the right half of 北 touches the lower left stroke of 京, so its
// component runs into 京's box: 北 reads only as a join cut off where 京 begins.
TEST_F(ChnRenderedLines, TouchingHanziAreCutApart) {
    for (const char *family : {"Noto Serif CJK SC", "Noto Sans CJK SC"}) {
        bool skipped = false;
        readsTouching(family, "北京星海科技有限公司", false, &skipped);
        if (skipped) GTEST_SKIP() << family << " is not installed";
    }
}

// The address, the company name and the telephone number set with touching characters come
// out exactly in both faces, horizontally, and the company name vertically too (the address
// and the telephone number set vertically: see the next test). Runs of touching boxes that
// read poorly are cut anew where their pieces read best (recutTouchingRuns_CHN): the column a
// touching pair shares goes to neither piece, and a column touching from end to end is cut by
// its own ink.
TEST_F(ChnRenderedLines, TouchingLinesComeOutWithTheirCodes) {
    struct Row {
        const char *text;
        bool vertical;
    };
    const Row rows[] = {
        {"北京市海淀区中关村大街１号", false},
        {"北京星海科技有限公司", false},
        {"北京星海科技有限公司", true},
        {"０１０－８２３４５６７８", false},
    };
    for (const char *family : {"Noto Sans CJK SC", "Noto Serif CJK SC"}) {
        for (const Row &row : rows) {
            bool skipped = false;
            readsTouching(family, row.text, row.vertical, &skipped);
            if (skipped) GTEST_SKIP() << family << " is not installed";
        }
    }
}

// The address and the telephone number set vertically with touching characters, in both faces.
// The column touches from end to end: what the column's cut leaves reading poorly is cut anew
// in a window of its own with the boxes beside it, the edges moved a few rows (淀 and 区 cut
// six rows off, the dot of 市 in 京's box); the dash, a bar as wide as the column touching ８,
// is a piece of its own at the bar's edge, and the post-correction makes it the minus between
// digits; in the Sans face ７ meets ８ with no low point between them, and the rows of that
// stretch are tried as cut places, the row they share left out of both.
TEST_F(ChnRenderedLines, TouchingColumnsComeOutWithTheirCodes) {
    for (const char *family : {"Noto Sans CJK SC", "Noto Serif CJK SC"}) {
        for (const char *text : {"北京市海淀区中关村大街１号", "０１０－８２３４５６７８"}) {
            bool skipped = false;
            readsTouching(family, text, true, &skipped);
            if (skipped) GTEST_SKIP() << family << " is not installed";
        }
    }
}

// A name line read by the classifier line recogniser: the only unassigned line, headed by a
// surname of the generated folder's list, is the name (its item 'A', the surname 'A', the rest
// 'B').
TEST_F(ChnRenderedLines, NameLineIsFoundAndSplit) {
    for (const int32_t px : {42, 64}) {
        SCOPED_TRACE(px);
        std::string trace;
        const auto field = read("张小明", px, false, &trace);
        if (!field) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
        ASSERT_EQ(field->resultCodes(), gbCodes("张小明")) << trace;
        FLD *list = field->fld->Np;  // the field is the list's only one
        fillRecgKindCodes(list);     // unread kinds become unassigned ('7')
        FLD_ITEM *items = nullptr;
        ASSERT_EQ(buildItemList(list, &items), 0);
        EXPECT_EQ(eng::findPersonName_CHN(items), 0);
        EXPECT_EQ(items->next->kind, 'A');
        std::string kinds;
        const RECG *head = field->line()->Rrp;
        for (const RECG *r = head->Np; r != head; r = r->Np)
            kinds += static_cast<char>(kindByte(r));
        EXPECT_EQ(kinds, "ABB") << trace;
        freeItemList(&items);
    }
}

}  // namespace renderedtest
