// The Korean build's field and line drivers: the engine's field loop recogFldList reaching the
// Chinese per-field step, horizontal lines cut by the engine's sequence with the Korean stages,
// vertical lines by the Chinese vertical sequence with the Korean piece merge and final cuts,
// and the lines read by the classifier path or, without a classifier mode, by the dictionary
// driver recognizeFieldLines_CHN with the two Korean rule passes after all lines. A call log
// comes from --wrap of the stages; the rendered lines are Noto Sans CJK KR read by the real
// classifier on the generated Korean folder (in-sample: a training face of that folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "chn_field_driver.h"
#include "chn_line_recognition.h"
#include "chn_rendered_line.h"
#include "cjk_classifier.h"
#include "engine_state.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_segmentation.h"
#include "ksc_stage.h"
#include "platform/text.h"
#include "test_lists.h"
#include "segmentation/field_recog_stage.h"
#include "segmentation/segmentation_stage.h"

namespace {

std::vector<std::string> calls;
// The dictionary path answers with the Korean classifier's readings (the rendered lines read
// without a classifier mode), or leaves a record's preset codes (hand-built lines).
bool dictionaryReadsByClassifier = false;

void log(const char *name) {
    calls.emplace_back(name);
}
// Readings logged once per run of readings.
void logReading() {
    if (calls.empty() || calls.back() != "read") calls.emplace_back("read");
}

}  // namespace

extern "C" {

int __real_cutLineIntoChars(LINE_FLD *line, const fmode *mode, CPict *page);
int __wrap_cutLineIntoChars(LINE_FLD *line, const fmode *mode, CPict *page) {
    log("cutLineIntoChars");
    return __real_cutLineIntoChars(line, mode, page);
}
int __real__Z25recognizeVerticalLine_CHNP8LINE_FLDPK5fmodeP5CPict(LINE_FLD *, const fmode *,
                                                                 CPict *);
int __wrap__Z25recognizeVerticalLine_CHNP8LINE_FLDPK5fmodeP5CPict(LINE_FLD *line,
                                                                 const fmode *mode,
                                                                 CPict *page) {
    log("recognizeVerticalLine_CHN");
    return __real__Z25recognizeVerticalLine_CHNP8LINE_FLDPK5fmodeP5CPict(line, mode, page);
}
int __real__Z23mergePiecesByRecogV_KSCP8LINE_FLDP5CPict(LINE_FLD *, CPict *);
int __wrap__Z23mergePiecesByRecogV_KSCP8LINE_FLDP5CPict(LINE_FLD *line, CPict *page) {
    log("mergePiecesByRecogV_KSC");
    return __real__Z23mergePiecesByRecogV_KSCP8LINE_FLDP5CPict(line, page);
}
int __real__Z24recogSegLatticeRunsV_KSCP8LINE_FLDP5CPict(LINE_FLD *, CPict *);
int __wrap__Z24recogSegLatticeRunsV_KSCP8LINE_FLDP5CPict(LINE_FLD *line, CPict *page) {
    log("recogSegLatticeRunsV_KSC");
    return __real__Z24recogSegLatticeRunsV_KSCP8LINE_FLDP5CPict(line, page);
}
int __real__Z23recognizeFieldLines_CHNP5CPictP3FLDs(CPict *, FLD *, int16_t);
int __wrap__Z23recognizeFieldLines_CHNP5CPictP3FLDs(CPict *page, FLD *fld, int16_t selector) {
    log("recognizeFieldLines_CHN");
    return __real__Z23recognizeFieldLines_CHNP5CPictP3FLDs(page, fld, selector);
}
int __real__Z35recognizeFieldLinesByClassifier_KSCP5CPictP3FLD(CPict *, FLD *);
int __wrap__Z35recognizeFieldLinesByClassifier_KSCP5CPictP3FLD(CPict *page, FLD *fld) {
    log("recognizeFieldLinesByClassifier_KSC");
    return __real__Z35recognizeFieldLinesByClassifier_KSCP5CPictP3FLD(page, fld);
}
int __real__Z25applyRecognitionRules_KSCPK8CharPageP3FLDP8LINE_FLDP4RECGS7_(
    const CharPage *, FLD *, LINE_FLD *, RECG *, RECG *);
int __wrap__Z25applyRecognitionRules_KSCPK8CharPageP3FLDP8LINE_FLDP4RECGS7_(
    const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first) {
    log("applyRecognitionRules_KSC");
    return __real__Z25applyRecognitionRules_KSCPK8CharPageP3FLDP8LINE_FLDP4RECGS7_(
        page, fld, line, head, first);
}
int __real__Z22applyLinePostRules_KSCPK8CharPageP3FLDP8LINE_FLDP4RECGS7_(
    const CharPage *, FLD *, LINE_FLD *, RECG *, RECG *);
int __wrap__Z22applyLinePostRules_KSCPK8CharPageP3FLDP8LINE_FLDP4RECGS7_(
    const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first) {
    log("applyLinePostRules_KSC");
    return __real__Z22applyLinePostRules_KSCPK8CharPageP3FLDP8LINE_FLDP4RECGS7_(page, fld, line,
                                                                                  head, first);
}
int __real_recognizeBoxByDictionary(CPict *page, RECG *recg, LINE_FLD *line);
int __wrap_recognizeBoxByDictionary(CPict *page, RECG *recg, LINE_FLD *line) {
    if (dictionaryReadsByClassifier) return recognizeBoxByClassifier_KSC(page, recg);
    return __real_recognizeBoxByDictionary(page, recg, line);
}
int __real_recognizeChainByDictionary(RECG *stop, RECG *recg, LINE_FLD *line);
int __wrap_recognizeChainByDictionary(RECG *stop, RECG *recg, LINE_FLD *line) {
    logReading();
    if (dictionaryReadsByClassifier) return recognizeRecgChainByClassifier_KSC(stop, recg);
    return recg->code[0] != 0 ? ENG_OK : __real_recognizeChainByDictionary(stop, recg, line);
}

}  // extern "C"

namespace ksc_line_drivers_test {

constexpr uint16_t kBlank = 0xA1A1;

// The KS X 1001 codes (code page 949) of a text, and back.
std::vector<uint16_t> ksCodes(const std::string &text) {
    const auto bytes = platform::text::encode(text, platform::text::CodePage::Uhc);
    std::vector<uint16_t> out;
    for (size_t i = 0; bytes && i + 1 < bytes->size(); i += 2) {
        out.push_back(static_cast<uint16_t>((*bytes)[i] << 8 | (*bytes)[i + 1]));
    }
    return out;
}
std::string utf8(const std::vector<uint16_t> &codes) {
    std::vector<uint8_t> bytes;
    for (uint16_t c : codes) {
        bytes.push_back(static_cast<uint8_t>(c >> 8));
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    }
    const auto text = platform::text::decode(bytes, platform::text::CodePage::Uhc);
    return text ? *text : std::string("?");
}
std::string joined(const std::vector<std::string> &names) {
    std::string out;
    for (const auto &n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

// The library started on the generated Korean folder (classifier mode 300).
class KscLineDrivers : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(DICGEN_CI_FOLDER_KRN)) {
            GTEST_SKIP() << "the build made no Korean folder";
        }
        ASSERT_EQ(InitRecgLibrary_KSC(DICGEN_CI_FOLDER_KRN), ENG_OK);
        calls.clear();
        dictionaryReadsByClassifier = false;
    }
    void TearDown() override {
        eng::setClassifierMode(300);
        dictionaryReadsByClassifier = false;
        calls.clear();
        TerminateRecgLibrary_KSC();
    }
};

struct FieldRead {
    bool made = false;
    int status = 0;
    std::vector<uint16_t> codes;
};

// A rendered line (42 pixels, words set apart by an ideographic space, a field asking for
// spaces) recognised by the engine's field loop as the layout driver calls it (code 100).
FieldRead recogniseRendered(const std::string &text, bool vertical) {
    FieldRead out;
    const auto field = chntest::RenderedField::make("Noto Sans CJK KR", text, 42, vertical);
    if (!field) return out;
    out.made = true;
    field->fld->mode.blancOut = 1;
    calls.clear();
    out.status = recogFldList(field->fld->Bp, &field->page.pict, nullptr, 100, nullptr);
    out.codes = field->resultCodes();
    return out;
}

TEST_F(KscLineDrivers, TheFieldLoopReadsLinesThroughTheChineseDrivers) {
    // With the classifier mode of the start the classifier line path reads the lines; without
    // one the dictionary driver does (its readings here answered by the classifier), then the
    // two Korean rule passes. Horizontal lines are cut by the engine's sequence, vertical ones
    // by the Chinese one with the Korean stages.
    const std::string kHorizontalByClassifier =
        "cutLineIntoChars recognizeFieldLinesByClassifier_KSC";
    const std::string kHorizontalByDictionary =
        "cutLineIntoChars recognizeFieldLines_CHN read applyRecognitionRules_KSC "
        "applyLinePostRules_KSC";
    const std::string kVertical =
        "recognizeVerticalLine_CHN mergePiecesByRecogV_KSC mergePiecesByRecogV_KSC "
        "recogSegLatticeRunsV_KSC";
    // (Set vertically, 홍 still comes out as 호 and ㅇ: the vertical line is a word without
    // that syllable.)
    const struct {
        bool vertical;
        int mode;
        std::string text, log;
    } cases[] = {
        {false, 300, "홍길동", kHorizontalByClassifier},
        {false, 0, "홍길동", kHorizontalByDictionary},
        {true, 300, "주식회사", kVertical + " recognizeFieldLinesByClassifier_KSC"},
        {true, 0, "주식회사",
         kVertical + " recognizeFieldLines_CHN read applyRecognitionRules_KSC "
                     "applyLinePostRules_KSC"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(eng::setClassifierMode(c.mode), 1);
        dictionaryReadsByClassifier = c.mode == 0;
        const FieldRead read = recogniseRendered(c.text, c.vertical);
        if (!read.made) GTEST_SKIP() << "Noto Sans CJK KR is not installed (fonts-noto-cjk)";
        const std::string what = c.text + (c.vertical ? ", vertical" : ", horizontal") +
                                 ", mode " + std::to_string(c.mode);
        EXPECT_EQ(read.status, 1) << what;
        EXPECT_EQ(joined(calls), c.log) << what;
        EXPECT_EQ(read.codes, ksCodes(c.text)) << what << " read as " << utf8(read.codes);
    }
}

TEST_F(KscLineDrivers, RenderedLinesComeOutWholeWithBlankWordGaps) {
    // Every syllable that falls into several components (홍 한 빛 울 별) comes out whole and
    // every word gap holds 0xA1A1, through both line drivers of horizontal lines. (Set
    // vertically, 홍 and 특 still fall apart: 호ㅇ, ㅌ━「.)
    const char *texts[] = {"홍길동", "주식회사　한빛테크", "서울특별시　강남구　테헤란로"};
    const std::vector<std::string> wholeWords = {"홍길동", "주식회사", "한빛", "서울특별시",
                                                 "강남구"};
    for (const int mode : {300, 0}) {
        ASSERT_EQ(eng::setClassifierMode(mode), 1);
        dictionaryReadsByClassifier = mode == 0;
        for (const std::string text : texts) {
            const FieldRead read = recogniseRendered(text, false);
            if (!read.made) GTEST_SKIP() << "Noto Sans CJK KR is not installed";
            const std::string what =
                text + ", mode " + std::to_string(mode) + ", read as " + utf8(read.codes);
            ASSERT_EQ(read.status, 1) << what;
            const std::vector<uint16_t> want = ksCodes(text);
            EXPECT_EQ(std::count(read.codes.begin(), read.codes.end(), kBlank),
                      std::count(want.begin(), want.end(), kBlank))
                << what;
            for (const auto &word : wholeWords) {
                if (text.find(word) == std::string::npos) continue;
                const std::vector<uint16_t> w = ksCodes(word);
                EXPECT_NE(std::search(read.codes.begin(), read.codes.end(), w.begin(), w.end()),
                          read.codes.end())
                    << word << " in " << what;
            }
        }
    }
}

// A field of two hand-built lines whose records are read already (the dictionary path leaves
// them), on a blank page: the dictionary driver reads both lines before either rule pass runs,
// and the passes class the neighbours by KS rows.
TEST_F(KscLineDrivers, TheRulePassesRunAfterAllLinesWithKsNeighbourClasses) {
    ASSERT_EQ(eng::setClassifierMode(0), 1);
    chntest::TestPage page(400, 200);
    FLD *flds = nullptr;
    FLD *fld = enginetest::addFld(&flds, 0, 0, 399, 199);
    ASSERT_NE(fld, nullptr);
    fld->mode.letterDir = 0;
    fld->mode.modeFlagA = 0;  // no Latin-run step (its lattice re-reading needs ink)
    fld->rectW = fld->rectH = 40;
    // The digit one between two KS capitals becomes the capital I (first pass); the small a
    // before an angle bracket becomes the bracket (second pass).
    const std::vector<std::array<uint16_t, 3>> lines = {{0xA3C1, 0x8250, 0xA3C2},
                                                        {0xA3B1, 0x82AD, 0x8183}};
    for (size_t l = 0; l < lines.size(); ++l) {
        const int top = 60 * static_cast<int>(l);
        LINE_FLD *line = enginetest::addLine(&fld->Lp, 0, top, 399, top + 39);
        line->lineWord[LINE_CHAR_W] = 40;
        line->lineWord[LINE_CHAR_H] = 40;
        line->lineWord[LINE_RELIABLE_DIST] = 1100;
        for (int i = 0; i < 3; ++i) {
            RECG *r = enginetest::addRecg(&line->Rp, 44 * i, top, 44 * i + 39, top + 39,
                                          lines[l][i]);
            r->dist[0] = 500;
            r->candCount = 1;
            r->PASS = 1;
        }
    }
    calls.clear();
    ASSERT_EQ(recognizeFieldLines_CHN(&page.pict, fld, 0), 1);
    EXPECT_EQ(joined(calls),
              "recognizeFieldLines_CHN read applyRecognitionRules_KSC applyLinePostRules_KSC applyRecognitionRules_KSC "
              "applyLinePostRules_KSC");
    std::vector<uint16_t> middles;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        middles.push_back(line->Rrp->Np->Np->code[0]);
    }
    EXPECT_EQ(middles, (std::vector<uint16_t>{0x8268, 0x8183}));
    freeFldList(&flds);
}


// One box 40 high on a horizontal line expecting 40 x 40, read at 500, through the Korean
// collectors: its class by KS X 1001 rows (the engine's Shift_JIS letters, digits and kana
// would class none of these but the syllable).
TEST(KscLineSizes, TheCollectorsClassKsLettersDigitsAndKana) {
    enginetest::PoolScope pools;
    const struct {
        const char *what;
        uint16_t code;
        int height;
        int16_t alnumCount, alnumMaxH, xHeightMin, kanaMaxH, japaneseCount;
        int32_t points;
    } cases[] = {
        {"capital A, a tall letter", 0xA3C1, 40, 1, 40, 0x7FFF, 0, 0, 1},
        {"digit eight, tall", 0xA3B8, 40, 1, 40, 0x7FFF, 0, 0, 1},
        {"digit nine, which may descend", 0xA3B9, 40, 1, 0, 0x7FFF, 0, 0, 0},
        {"small a, the x-height", 0xA3E1, 24, 1, 0, 24, 0, 0, 0},
        {"row-4 code, a full-size kana", 0xA4A1, 40, 0, 0, 0x7FFF, 40, 1, 1},
        {"Hangul syllable, an ideograph", 0xB0A1, 40, 0, 0, 0x7FFF, 0, 1, 1},
    };
    for (const auto &c : cases) {
        RECG *list = nullptr;
        RECG *r = enginetest::addRecg(&list, 0, 40 - c.height, 39, 39, c.code);
        r->dist[0] = 500;
        r->candCount = 1;
        eng::resetLineRecgState();
        LineRecgState &s = lineRecgState;
        s.letterDir = 0;
        s.lineCharW = s.lineCharH = 40;
        s.xHeightMin = 0x7FFF;
        const int32_t points = accumulateCharSizeStats_KSC(list, list->Np);
        EXPECT_EQ(points, c.points) << c.what;
        EXPECT_EQ(s.alnumCount, c.alnumCount) << c.what;
        EXPECT_EQ(s.alnumMaxH, c.alnumMaxH) << c.what;
        EXPECT_EQ(s.xHeightMin, c.xHeightMin) << c.what;
        EXPECT_EQ(s.kanaMaxH, c.kanaMaxH) << c.what;
        EXPECT_EQ(s.japaneseCount, c.japaneseCount) << c.what;
        float x = -1, y = -1;
        collectSizeSamples_KSC(list, list->Np, &x, &y, 1);
        EXPECT_EQ(x, c.points == 1 ? 19.0f : -1.0f) << c.what;
        freeRecgList(&list);
    }
}

}  // namespace ksc_line_drivers_test
