// The Chinese field recognition stage and its per-field step with the line readers and the post
// steps replaced through the step table (call logs), on hand-built fields of inked boxes: the
// languages, the clean-up, the post steps' order and statuses, the classifier subset, exclusion
// and kind set before each line, the recogniser by classifier mode, the state after the stage
// and the mean distances' skipped codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "chn_field_driver.h"
#include "chn_folder.h"
#include "chn_line_recognition.h"
#include "chn_reader_script.h"
#include "chn_rendered_line.h"
#include "chn_stage.h"
#include "engine_state.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "segmentation/field_recog_stage.h"
#include "test_lists.h"

namespace fielddrivertest {

constexpr uint16_t kHanzi = 0xB9FA;

// What a line reader saw: the line's top, the classifier subset and exclusion, the kind set.
struct LineVisit {
    int top;
    int32_t subset, exclusion, kindSet;
    bool operator==(const LineVisit &) const = default;
};
void PrintTo(const LineVisit &v, std::ostream *os) {
    *os << "{top " << v.top << ", subset " << v.subset << ", exclusion " << v.exclusion
        << ", kind set " << v.kindSet << "}";
}

std::vector<std::string> calls;
std::vector<LineVisit> visits;
std::vector<int> emptyTops;  // lines whose reading gives no character
int failingStep = -1;        // the post step (index in calls) that returns 0

int visitLine(LINE_FLD *line) {
    const eng::ChnState &s = eng::chnState();
    visits.push_back(
        {line->box[1], s.classifierSubset, s.classifierExclusion, eng::requestedCharKindSet()});
    return 1;
}

// The whole-line reader: one character per line over its first box, none for emptyTops.
int readLines(FLD *fld) {
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        if (std::find(emptyTops.begin(), emptyTops.end(), line->box[1]) != emptyTops.end()) {
            continue;
        }
        RECG *r = enginetest::addRecg(&line->Rrp, line->box[0], line->box[1], line->box[0] + 39,
                                      line->box[1] + 39, kHanzi);
        r->candCount = 1;
        r->dist[0] = 500;
    }
    return 1;
}

int postStep(const char *name) {
    calls.emplace_back(name);
    return static_cast<int>(calls.size()) - 1 == failingStep ? 0 : 1;
}

void scriptSteps() {
    eng::ChnFieldSteps &s = eng::chnFieldSteps();
    s.recognizeHorizontalLine = [](LINE_FLD *l, const fmode *, CPict *) { return visitLine(l); };
    s.recognizeVerticalLine = [](LINE_FLD *l, const fmode *, CPict *) { return visitLine(l); };
    s.recognizeFieldLinesByClassifier = [](CPict *, FLD *f) {
        calls.emplace_back("byClassifier");
        return readLines(f);
    };
    s.recognizeFieldLines = [](CPict *, FLD *f, int16_t) {
        calls.emplace_back("byDictionary");
        return readLines(f);
    };
    s.resetRecgKindCodes = [](FLD *) { return postStep("resetKinds"); };
    s.correctMailUrlFields = [](FLD *, ImageInfo *, int16_t) { return postStep("mailUrl"); };
    s.rerecognizeWithCharKinds = [](CellStruct *, ImageInfo *) { return postStep("kindRereads"); };
    s.PostCorrect = [](FLD *) { return postStep("PostCorrect"); };
    s.resolvePictureFlds = [](FLD *, ImageInfo *, int16_t) { return postStep("pictures"); };
    s.markCertificationText = [](FLD *, ImageInfo *, int) { return postStep("certification"); };
    s.correctAddressFields = [](FLD *, ImageInfo *, int) { return postStep("address"); };
    s.classifyFieldItems = [](FLD *, ImageInfo *, int) { return postStep("classify"), 0; };
    s.layoutEachUserField = [](CellStruct *, ImageInfo *, CPict *, RuledLinePair *, int16_t,
                               CPict *) { return postStep("layout"); };
}

const std::vector<std::string> kPostSteps = {"resetKinds",    "mailUrl",    "kindRereads",
                                             "PostCorrect",   "resetKinds", "pictures",
                                             "certification", "address",    "classify"};

class ChnFieldDriver : public testing::Test {
protected:
    void SetUp() override {
        chntest::resetScript();
        calls.clear();
        visits.clear();
        emptyTops.clear();
        failingStep = -1;
        for (const char *set : {"charkind.33", "charkind.34"}) {
            chntest::writeBytes(std::filesystem::path(folder_.path()) / set, "0123456789\n");
        }
        ASSERT_EQ(InitRecgLibrary_CHN(folder_.path().c_str()), ENG_OK);
        ASSERT_EQ(eng::setClassifierMode(100), 1);
        scriptSteps();
        page_.pict[0] = text_.pict;
        images_.pict[0] = text_.pict;
        cells_.layoutFld = nullptr;
        ASSERT_NE(enginetest::addFld(&cells_.layoutFld, 0, 0, 0, 0), nullptr);
        deleteFld(cells_.layoutFld->Np);
        for (int i = 0; i < 4; ++i) cells_.layoutFld->Fbox[i] = kHeadBox[i];
    }
    void TearDown() override {
        freeCellStructLists(&cells_);
        eng::resetChnFieldSteps();
        TerminateRecgLibrary_CHN();
        chntest::resetScript();
    }
    // A text field with inked 40 x 40 boxes at left 20 of each line top; kind set charKind.
    FLD *addField(std::initializer_list<int> tops, uint8_t dir = 0, int32_t charKind = 0,
                  int rubyIndex = -1) {
        const int bottom = tops.size() > 0 ? *(tops.end() - 1) + 39 : 39;
        FLD *fld = enginetest::addFld(&cells_.layoutFld, 10, *tops.begin(), 589, bottom);
        fld->mode.letterDir = dir;
        fld->mode.charKind = charKind;
        fld->rectW = fld->rectH = fld->lineH = 40;
        fld->interW = 10;
        int index = 0;
        for (int top : tops) {
            LINE_FLD *line = enginetest::addLine(&fld->Lp, 20, top, 59, top + 39);
            line->lineByteB = index++ == rubyIndex ? 2 : 0;
            text_.fill(20, top, 59, top + 39);
            RECG *r = enginetest::addRecg(&line->Rp, 20, top, 59, top + 39);
            r->PASS = -1;
        }
        return fld;
    }
    int run(int16_t language) {
        return Get_layoutfld_recog_CHN(&cells_, &page_, &images_, &mode_, language);
    }
    static constexpr int32_t kHeadBox[4] = {3, 4, 5, 6};
    chntest::ChnFolder folder_{"fielddriver_CHN"};
    chntest::TestPage text_{600, 800};
    ImageInfo page_{}, images_{};
    CellStruct cells_{};
    fmode mode_{};
};

std::vector<int> fieldTops(const FLD *head) {
    std::vector<int> tops;
    for (const FLD *f = head->Np; f != head; f = f->Np) tops.push_back(f->Fbox[1]);
    return tops;
}

// Languages other than -1 and 1, and a page without pixels, give 0 with nothing touched.
TEST_F(ChnFieldDriver, BadLanguageOrPageTouchesNothing) {
    addField({100});
    for (const int16_t language : {2, 3, 4, 0, -2}) {
        EXPECT_EQ(run(language), 0) << language;
    }
    ImageInfo blank{};
    EXPECT_EQ(Get_layoutfld_recog_CHN(&cells_, &blank, &images_, &mode_, 1), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ(fieldTops(cells_.layoutFld), std::vector<int>{100});
    EXPECT_EQ(cells_.layoutFld->Np->Lp->Np->Rrp, nullptr);
}

// Language -1 recognises, drops the lines and fields that read nothing and runs no post step
// beyond the kind reset; the head keeps the layout's rectangle.
TEST_F(ChnFieldDriver, LanguageMinusOneRecognisesAndCleans) {
    addField({100, 150, 200});
    addField({300});
    emptyTops = {150, 300};
    ASSERT_EQ(run(-1), 1);
    EXPECT_EQ(fieldTops(cells_.layoutFld), std::vector<int>{100});
    std::vector<int> lineTops;
    const FLD *fld = cells_.layoutFld->Np;
    for (const LINE_FLD *l = fld->Lp->Np; l != fld->Lp; l = l->Np) lineTops.push_back(l->box[1]);
    EXPECT_EQ(lineTops, (std::vector<int>{100, 200}));
    EXPECT_EQ(calls, (std::vector<std::string>{"byClassifier", "byClassifier", "resetKinds"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cells_.layoutFld->Fbox[i], kHeadBox[i]) << i;
}

// A card whose fields all read nothing ends with an empty list and 1, without post steps.
TEST_F(ChnFieldDriver, NothingReadEndsEmpty) {
    addField({100});
    addField({300, 350}, 1);
    emptyTops = {100, 300, 350};
    EXPECT_EQ(run(1), 1);
    EXPECT_FALSE(eng::hasFieldNodes(cells_.layoutFld));
    EXPECT_EQ(calls, (std::vector<std::string>{"byClassifier", "byClassifier"}));
}

// Language 1: the post steps in the Chinese order; a failing step's status ends the stage
// (the list stays for the caller), the classification's status is not looked at, and the head
// keeps its rectangle.
TEST_F(ChnFieldDriver, PostStepsInOrderAndTheirStatuses) {
    for (int failing = -1; failing < static_cast<int>(kPostSteps.size()); ++failing) {
        addField({100});
        calls.clear();
        failingStep = failing + 1;  // calls[0] is the line reader
        const std::string step = failing < 0 ? "none" : kPostSteps[failing];
        const int expected =
            failing < 0 || step == "resetKinds" || step == "kindRereads" || step == "classify" ? 1
                                                                                               : 0;
        if (failing < 0) failingStep = -1;
        EXPECT_EQ(run(1), expected) << "failing " << step;
        std::vector<std::string> want = {"byClassifier"};
        for (const std::string &s : kPostSteps) {
            want.push_back(s);
            if (expected == 0 && s == step) break;
        }
        EXPECT_EQ(calls, want) << "failing " << step;
        EXPECT_EQ(fieldTops(cells_.layoutFld), std::vector<int>{100}) << "failing " << step;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(cells_.layoutFld->Fbox[i], kHeadBox[i]) << i;
        deleteFld(cells_.layoutFld->Np);
    }
}

// With no layout list the user fields are laid out (a whole-page field when there are none);
// an empty layout returns 1.
TEST_F(ChnFieldDriver, LaysOutWhenNoFieldsExist) {
    freeFldList(&cells_.layoutFld);
    fmodeInit(&mode_);
    EXPECT_EQ(run(1), 1);
    EXPECT_EQ(calls, std::vector<std::string>{"layout"});
    ASSERT_TRUE(eng::hasFieldNodes(cells_.userFld));
    const FLD *whole = cells_.userFld->Np;
    EXPECT_EQ(whole->Fbox[2], 599);
    EXPECT_EQ(whole->Fbox[3], 799);
}

// Subset, exclusion and kind set before each line: a horizontal field reads the lines after a
// ruby line with subset 0, a vertical one goes back to its kind's subset; exclusion 0 before
// horizontal lines and 1 before vertical ones; after the stage both are 0.
TEST_F(ChnFieldDriver, ClassifierStateBeforeEachLine) {
    addField({100, 150, 200, 250}, 0, 33, 1);
    addField({400, 450, 500}, 1, 33, 1);
    ASSERT_EQ(run(-1), 1);
    const std::vector<LineVisit> want = {{100, 1, 0, 33}, {150, 0, 0, 0},  {200, 0, 0, 33},
                                         {250, 0, 0, 33}, {400, 1, 1, 33}, {450, 0, 1, 0},
                                         {500, 1, 1, 33}};
    EXPECT_EQ(visits, want);
    EXPECT_EQ(eng::chnState().classifierSubset, 0);
    EXPECT_EQ(eng::chnState().classifierExclusion, 0);
}

// A failing field recognition still leaves subset and exclusion 0, frees the lists and passes
// its status on.
TEST_F(ChnFieldDriver, FailingFieldRestoresTheStateAndFreesTheLists) {
    addField({400}, 1, 34);
    eng::chnFieldSteps().recognizeFieldLinesByClassifier = [](CPict *, FLD *) { return -110; };
    EXPECT_EQ(run(1), -110);
    EXPECT_EQ(cells_.layoutFld, nullptr);
    EXPECT_EQ(eng::chnState().classifierSubset, 0);
    EXPECT_EQ(eng::chnState().classifierExclusion, 0);
}

// Mode 0 reads every field by the dictionary path's recogniser, mode 100 by the classifier's;
// without a classifier mode the exclusion is not touched.
TEST_F(ChnFieldDriver, LineRecogniserByClassifierMode) {
    for (const int32_t mode : {0, 100}) {
        ASSERT_EQ(eng::setClassifierMode(mode), 1);
        addField({100});
        addField({300}, 1);
        calls.clear();
        visits.clear();
        eng::setClassifierExclusion(7);
        ASSERT_EQ(recogFldList(cells_.layoutFld, &text_.pict, &cells_, 100, nullptr), 1);
        const std::string reader = mode == 0 ? "byDictionary" : "byClassifier";
        EXPECT_EQ(calls, (std::vector<std::string>{reader, reader})) << mode;
        ASSERT_EQ(visits.size(), 2u);
        EXPECT_EQ(visits[0].exclusion, mode == 0 ? 7 : 0) << mode;
        EXPECT_EQ(visits[1].exclusion, mode == 0 ? 7 : 1) << mode;
        while (eng::hasFieldNodes(cells_.layoutFld)) deleteFld(cells_.layoutFld->Np);
    }
}

// A horizontal table field (area type 103) joins the digit runs of a line whose other
// characters are all in the build's symbol set: １２、３４５ S ６７ gets ， for 、 (three digits
// follow it). The set is ％ ＋ － ＠ ＄ ￡ △ ▲ ↑ ↓ in GB codes; the yen sign, the other
// symbols and a hanzi keep the line as read, and so do a text field (100) and a vertical table
// field, which are never joined.
TEST_F(ChnFieldDriver, TableDigitRunsJoinedOverTheGbSymbolSet) {
    struct Row {
        uint16_t symbol;
        uint8_t areaType, dir;
        bool joined;
    };
    const Row rows[] = {
        {0xA3A5, 103, 0, true},  {0xA3AB, 103, 0, true},  {0xA3AD, 103, 0, true},
        {0xA3C0, 103, 0, true},  {0xA1E7, 103, 0, true},  {0xA1EA, 103, 0, true},
        {0xA1F7, 103, 0, true},  {0xA1F8, 103, 0, true},  {0xA1FC, 103, 0, true},
        {0xA1FD, 103, 0, true},  {0xA3A4, 103, 0, false}, {0xA1F9, 103, 0, false},
        {0xA1FA, 103, 0, false}, {0xA1E9, 103, 0, false}, {kHanzi, 103, 0, false},
        {0x8193, 103, 0, false}, {0xA3A5, 100, 0, false}, {0xA3A5, 103, 1, false},
    };
    static uint16_t symbol;
    eng::chnFieldSteps().recognizeFieldLinesByClassifier = [](CPict *, FLD *f) {
        const uint16_t codes[] = {0xA3B1, 0xA3B2, 0xA1A2, 0xA3B3, 0xA3B4,
                                  0xA3B5, symbol, 0xA3B6, 0xA3B7};
        for (LINE_FLD *line = f->Lp->Np; line != f->Lp; line = line->Np) {
            int x = 20;
            for (const uint16_t code : codes) {
                RECG *r = enginetest::addRecg(&line->Rrp, x, line->box[1], x + 29,
                                              line->box[1] + 39, code);
                r->candCount = 1;
                r->dist[0] = 500;
                x += 32;
            }
        }
        return 1;
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.symbol << std::dec << " area "
                                        << int(row.areaType) << " dir " << int(row.dir));
        symbol = row.symbol;
        FLD *fld = addField({100}, row.dir);
        fld->mode.areaType = row.areaType;
        ASSERT_EQ(recogFldList(cells_.layoutFld, &text_.pict, &cells_, 100, nullptr), 1);
        std::vector<uint16_t> read;
        const RECG *head = fld->Lp->Np->Rrp;
        for (const RECG *r = head->Np; r != head; r = r->Np) read.push_back(r->code[0]);
        ASSERT_EQ(read.size(), 9u);
        EXPECT_EQ(read[2], row.joined ? 0xA3AC : 0xA1A2);
        EXPECT_EQ(read[6], row.symbol);
        while (eng::hasFieldNodes(cells_.layoutFld)) deleteFld(cells_.layoutFld->Np);
    }
}

TEST(ChnFieldDriverTables, KindSetToClassifierSubset) {
    const std::vector<std::pair<int32_t, int32_t>> rows = {
        {5, 5}, {33, 1}, {34, 2}, {35, 3}, {36, 4}, {0, 0}, {20, 0}, {32, 0}, {37, 0}, {6, 0}};
    for (const auto &[set, subset] : rows) EXPECT_EQ(classifierSubsetOfKindSet(set), subset) << set;
}

// The GB space is skipped, and so are the base's codes; a GB symbol such as 、 counts.
TEST(ChnFieldDriverTables, MeanDistanceSkipsTheGbSpaceAndTheBaseCodes) {
    enginetest::PoolScope pools;
    const std::vector<std::tuple<uint16_t, bool>> rows = {
        {0xA1A1, false}, {0x8140, false}, {0x81A0, false}, {0x88EA, false}, {0x8250, false},
        {0x8268, false}, {0x828C, false}, {0xA1A2, true},  {kHanzi, true},  {0xA3B1, true}};
    for (const auto &[code, counted] : rows) {
        FLD *flds = nullptr;
        FLD *fld = enginetest::addFld(&flds, 0, 0, 99, 99);
        LINE_FLD *line = enginetest::addLine(&fld->Lp, 0, 0, 99, 39);
        RECG *r = enginetest::addRecg(&line->Rrp, 0, 0, 39, 39, code);
        r->candCount = 1;
        r->dist[0] = 640;
        int sum = 0, count = 0;
        EXPECT_EQ(getFldLinesMeanDistance_CHN(fld, &sum, &count), counted ? 640 : 0) << code;
        EXPECT_EQ(count, counted ? 1 : 0) << std::hex << code;
        sum = count = 0;
        EXPECT_EQ(computeFldLineMeanDistances(fld, &sum, &count), counted ? 640 : 0)
            << "the base name reaches the Chinese form: " << std::hex << code;
        freeFldList(&flds);
    }
}

}  // namespace fielddrivertest
