// The Korean layout-field recognition stage with its steps replaced through the step table
// (call logs) on described KS cards: the languages, the layout of a card without fields, the
// clean-up, the correction chain's order and statuses, the images each step reads, the
// classifier state after the field recognition; the engine's mail step reaching the Korean
// mail passes; the subset selection and the node append.
#include <array>
#include <string>
#include <vector>

#include "chn_stage.h"
#include "correction_kit.h"
#include "enomen_kinds.h"
#include "enomen_ksc.h"
#include "field_recog_driver_ksc.h"
#include "ksc_stage.h"
#include "engine_state.h"
#include "correction/correction_stage.h"
#include "correction/post_steps_stage.h"
#include "segmentation/field_recog_stage.h"

namespace ksc_field_driver_test {
namespace {

using correctiontest::card;
using correctiontest::kinds;

// What a step saw: its name and the image it was handed (the page's pict or ImageInfo).
struct Call {
    std::string name;
    const void *image = nullptr;
    bool operator==(const Call &) const = default;
};
void PrintTo(const Call &c, std::ostream *os) { *os << c.name << " @" << c.image; }

std::vector<Call> calls;
std::string failingStep;  // the step that answers failingStatus
int failingStatus = 0;
// The classifier's subset and exclusion the correction chain's first step found.
int32_t chainSubset = -1, chainExclusion = -1;
// The kinds and step bytes of a card as a scripted step found them.
std::string markedKinds, markedSteps;
// What the scripted layout of user regions saw.
std::vector<std::array<int32_t, 4>> layoutUserFields;
bool layoutSawRuledFields = false;
const void *layoutText = nullptr;
const RuledLinePair *layoutRuledLines = nullptr;
int layoutFieldsToAdd = 0;

int step(const char *name, const void *image) {
    calls.push_back({name, image});
    return failingStep == name ? failingStatus : 1;
}

std::vector<std::array<int32_t, 4>> boxesOf(const FLD *head) {
    std::vector<std::array<int32_t, 4>> out;
    if (head == nullptr) return out;
    for (const FLD *f = head->Np; f != head; f = f->Np) {
        out.push_back({f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3]});
    }
    return out;
}

void scriptSteps() {
    eng::KscFieldSteps &s = eng::kscFieldSteps();
    s.layoutEachUserField = [](CellStruct *cells, ImageInfo *info, CPict *text,
                               RuledLinePair *ruled, int16_t runMode, CPict *alt) {
        layoutUserFields = boxesOf(cells->userFld);
        layoutSawRuledFields = cells->hRuleFld != nullptr || cells->vRuleFld != nullptr;
        layoutText = text;
        layoutRuledLines = ruled;
        EXPECT_EQ(runMode, 0);
        EXPECT_EQ(alt, nullptr);
        for (int i = 0; i < layoutFieldsToAdd; ++i) {
            FLD *f = enginetest::addFld(&cells->layoutFld, 10, 10 + 50 * i, 200, 40 + 50 * i);
            LINE_FLD *l = enginetest::addLine(&f->Lp, 10, 10 + 50 * i, 200, 40 + 50 * i);
            enginetest::addRecg(&l->Rrp, 10, 10 + 50 * i, 30, 40 + 50 * i, 0xB0A1);
        }
        return step("layout", info);
    };
    s.recogFldList = [](FLD *, CPict *image, CellStruct *, int listMode, void *work) {
        EXPECT_EQ(listMode, 100);
        EXPECT_EQ(work, nullptr);
        // The last field read with the kind subset of 34 and the vertical exclusion.
        eng::selectClassifierSubset_KSC(2);
        eng::setClassifierKindExclusion_KSC(1);
        return step("recogFldList", image);
    };
    s.resetRecgKindCodes = [](FLD *list) {
        const int status = step("resetKinds", nullptr);
        resetRecgKindCodes(list);
        return status;
    };
    s.correctMailUrlFields = [](FLD *, ImageInfo *image, int16_t) {
        chainSubset = eng::chnState().classifierSubset;
        chainExclusion = eng::chnState().classifierExclusion;
        return step("mailUrl", image);
    };
    s.rerecognizeWithCharKinds = [](CellStruct *, ImageInfo *image) {
        return step("kindRereads", image);
    };
    s.PostCorrect = [](FLD *) { return step("PostCorrect", nullptr); };
    s.resolvePictureFlds = [](FLD *, ImageInfo *image, int16_t) {
        return step("pictures", image);
    };
    s.runCorrectionPasses = [](FLD *, ImageInfo *image, int16_t) {
        return step("correctionPasses", image);
    };
}

// Two fields of a card 600 x 400: the first with two lines (the second without characters),
// the second with one line without characters; ruled-line fields beside them.
constexpr const char *kTwoFields =
    "card 600 400\n"
    "field 0 0 599 99 dir=h\n"
    "line 0 0 599 29\n"
    "char 0 0 19 29 가:100 kind=U step=2\n"
    "char 24 0 43 29 나:100 kind=U step=2\n"
    "line 0 40 599 69\n"
    "field 0 200 599 299 dir=h\n"
    "line 0 200 599 229 rrp=none\n";

class KscFieldDriver : public correctiontest::CorrectionTest {
protected:
    KscFieldDriver() : pageBits_(static_cast<size_t>(kBytesPerLine) * kHeight, 0) {
        calls.clear();
        failingStep.clear();
        failingStatus = 0;
        chainSubset = chainExclusion = -1;
        layoutUserFields.clear();
        layoutSawRuledFields = false;
        layoutText = nullptr;
        layoutRuledLines = nullptr;
        layoutFieldsToAdd = 0;
        scriptSteps();
        CPict &p = page_.pict[0];
        p.data = pageBits_.data();
        p.width = kWidth;
        p.height = kHeight;
        p.depth = 1;
        p.cje = kBytesPerLine;
        p.res = p.xres = p.yres = 300;
        text_.pict[0] = p;
        fmodeInit(&mode_);
    }
    ~KscFieldDriver() override {
        cells_.layoutFld = nullptr;  // the described card owns its list
        freeCellStructLists(&cells_);
        eng::resetKscFieldSteps();
        eng::selectClassifierSubset_KSC(0);
        eng::setClassifierKindExclusion_KSC(0);
    }
    // The card's fields as the layout list, ruled-line fields on both lists.
    void takeCard(vqtest::DescribedCard &c) {
        cells_.layoutFld = c.fields();
        enginetest::addFld(&cells_.hRuleFld, 0, 150, 599, 152);
        enginetest::addFld(&cells_.vRuleFld, 300, 0, 302, 399);
    }
    int run(int16_t language) {
        return Get_layoutfld_recog_KSC(&cells_, &page_, &text_, &mode_, language);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Call &c : calls) out.push_back(c.name);
        return out;
    }
    static constexpr int32_t kWidth = 600, kHeight = 400, kBytesPerLine = 76;
    std::vector<uint8_t> pageBits_;
    ImageInfo page_{}, text_{};
    CellStruct cells_{};
    fmode mode_{};
};

const std::vector<std::string> kChain = {"mailUrl",    "kindRereads", "PostCorrect",
                                         "resetKinds", "pictures",    "correctionPasses"};

// Languages other than 4 and -1, and a page without pixels, give 0 with nothing touched.
TEST_F(KscFieldDriver, RefusedLanguageOrBlankPageTouchesNothing) {
    auto c = card(kTwoFields);
    takeCard(*c);
    const std::string before = vqtest::describeCard(c->fields());
    for (const int16_t language : {1, 2, 3, 0, 5, -2}) EXPECT_EQ(run(language), 0) << language;
    ImageInfo blank{};
    EXPECT_EQ(Get_layoutfld_recog_KSC(&cells_, &blank, &text_, &mode_, 4), 0);
    EXPECT_EQ(Get_layoutfld_recog_KSC(&cells_, nullptr, &text_, &mode_, 4), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(vqtest::describeCard(c->fields()), before);
    EXPECT_NE(cells_.hRuleFld, nullptr);
    EXPECT_NE(cells_.vRuleFld, nullptr);
}

// Language -1: recognised on the page, the lines and fields without characters dropped, the
// ruled-line fields emptied, kinds reset, no correction step.
TEST_F(KscFieldDriver, LanguageMinusOneRecognisesCleansAndResetsOnly) {
    auto c = card(kTwoFields);
    takeCard(*c);
    ASSERT_EQ(run(-1), 1);
    const std::vector<Call> want = {{"recogFldList", &page_.pict[0]}, {"resetKinds", nullptr}};
    EXPECT_EQ(calls, want);
    EXPECT_EQ(boxesOf(cells_.layoutFld), (std::vector<std::array<int32_t, 4>>{{0, 0, 599, 99}}));
    const FLD *fld = cells_.layoutFld->Np;
    EXPECT_EQ(fld->Lp->Np->Np, fld->Lp) << "the line without characters is gone";
    EXPECT_EQ(kinds(cells_.layoutFld), "77") << "unassigned again";
    EXPECT_EQ(stepByte(correctiontest::recgAt(cells_.layoutFld, 0)), 0);
    EXPECT_EQ(cells_.hRuleFld, nullptr);
    EXPECT_EQ(cells_.vRuleFld, nullptr);
}

// Language 4: the six steps of the chain in order, each on the page; the first status other
// than 1 ends the chain and is the result; the list stays for the caller.
TEST_F(KscFieldDriver, CorrectionChainInOrderStopsAtTheFirstFailure) {
    struct Row {
        std::string failing;
        int status;
    };
    const std::vector<Row> rows = {{"", 1},           {"mailUrl", 0},          {"kindRereads", -111},
                                   {"PostCorrect", -111}, {"pictures", 0},    {"correctionPasses", 0},
                                   {"correctionPasses", -3}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.failing + " " + std::to_string(row.status));
        auto c = card(kTwoFields);
        takeCard(*c);
        calls.clear();
        failingStep = row.failing;
        failingStatus = row.status;
        EXPECT_EQ(run(4), row.status);
        std::vector<Call> want = {{"recogFldList", &page_.pict[0]}, {"resetKinds", nullptr}};
        for (const std::string &s : kChain) {
            const bool atPage = s == "mailUrl" || s == "kindRereads" || s == "pictures" ||
                                s == "correctionPasses";
            want.push_back({s, atPage ? static_cast<const void *>(&page_) : nullptr});
            if (s == row.failing) break;
        }
        EXPECT_EQ(calls, want);
        EXPECT_EQ(boxesOf(cells_.layoutFld).size(), 1u);
        cells_.layoutFld = nullptr;
    }
}

// The chain's second kind reset counts as a step: its failure ends the chain.
TEST_F(KscFieldDriver, SecondKindResetIsAChainStep) {
    auto c = card(kTwoFields);
    takeCard(*c);
    eng::kscFieldSteps().resetRecgKindCodes = [](FLD *) {
        calls.push_back({"resetKinds", nullptr});
        return calls.size() > 2 ? -111 : 1;
    };
    EXPECT_EQ(run(4), -111);
    EXPECT_EQ(names(), (std::vector<std::string>{"recogFldList", "resetKinds", "mailUrl",
                                                 "kindRereads", "PostCorrect", "resetKinds"}));
}

// After the field recognition the kind subset and the exclusion are 0, whatever the last field
// asked for and whatever the recognition returned; a failing recognition empties the layout
// and both ruled-line lists and passes its status on.
TEST_F(KscFieldDriver, SubsetAndExclusionZeroAfterRecognition) {
    auto c = card(kTwoFields);
    takeCard(*c);
    ASSERT_EQ(run(4), 1);
    EXPECT_EQ(chainSubset, 0);
    EXPECT_EQ(chainExclusion, 0);
    for (const int status : {-110, -111, 0}) {
        // The stage frees the list it fails on: a list of its own.
        std::string error;
        cells_.layoutFld = vqtest::buildDescribedCard(kTwoFields, &error);
        ASSERT_NE(cells_.layoutFld, nullptr);
        enginetest::addFld(&cells_.hRuleFld, 0, 150, 599, 152);
        enginetest::addFld(&cells_.vRuleFld, 300, 0, 302, 399);
        failingStep = "recogFldList";
        failingStatus = status;
        EXPECT_EQ(run(4), status);
        EXPECT_EQ(eng::chnState().classifierSubset, 0) << status;
        EXPECT_EQ(eng::chnState().classifierExclusion, 0) << status;
        EXPECT_EQ(cells_.layoutFld, nullptr) << status;
        EXPECT_EQ(cells_.hRuleFld, nullptr) << status;
        EXPECT_EQ(cells_.vRuleFld, nullptr) << status;
    }
}

// Fields that all lose their lines: 1, the three lists empty, no kind reset, no correction.
TEST_F(KscFieldDriver, FieldsThatAllLoseTheirLinesEndEmpty) {
    std::string error;
    cells_.layoutFld = vqtest::buildDescribedCard(
        "card 600 400\nfield 0 0 599 99 dir=h\nline 0 0 599 29\nline 0 40 599 69 rrp=none\n"
        "field 0 200 599 299 dir=v\nline 0 200 29 399\n",
        &error);
    ASSERT_NE(cells_.layoutFld, nullptr);
    enginetest::addFld(&cells_.hRuleFld, 0, 150, 599, 152);
    enginetest::addFld(&cells_.vRuleFld, 300, 0, 302, 399);
    EXPECT_EQ(run(4), 1);
    EXPECT_EQ(names(), std::vector<std::string>{"recogFldList"});
    EXPECT_EQ(cells_.layoutFld, nullptr);
    EXPECT_EQ(cells_.hRuleFld, nullptr);
    EXPECT_EQ(cells_.vRuleFld, nullptr);
}

// Without layout fields: the ruled-line fields emptied first, a whole-page user region made
// when there is none, the user regions laid out on the page with the text-only image and the
// page's ruled lines; a layout without fields gives 1, a failing layout its status.
TEST_F(KscFieldDriver, LaysOutACardWithoutFields) {
    struct Row {
        bool userRegion;
        int fieldsMade;
        const char *failing;
        int result;
        std::vector<std::string> steps;
    };
    const std::vector<Row> rows = {
        {false, 0, "", 1, {"layout"}},
        {false, 1, "", 1, {"layout", "recogFldList", "resetKinds"}},
        {true, 2, "", 1, {"layout", "recogFldList", "resetKinds"}},
        {false, 1, "layout", -111, {"layout"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.userRegion) + " " + std::to_string(row.fieldsMade));
        freeCellStructLists(&cells_);
        cells_ = CellStruct{};
        calls.clear();
        layoutFieldsToAdd = row.fieldsMade;
        failingStep = row.failing;
        failingStatus = row.result;
        if (row.userRegion) enginetest::addFld(&cells_.userFld, 50, 60, 250, 160);
        enginetest::addFld(&cells_.hRuleFld, 0, 150, 599, 152);
        EXPECT_EQ(run(-1), row.result);
        EXPECT_EQ(names(), row.steps);
        const std::array<int32_t, 4> region =
            row.userRegion ? std::array<int32_t, 4>{50, 60, 250, 160}
                           : std::array<int32_t, 4>{0, 0, kWidth - 1, kHeight - 1};
        EXPECT_EQ(layoutUserFields, (std::vector<std::array<int32_t, 4>>{region}));
        EXPECT_FALSE(layoutSawRuledFields);
        EXPECT_EQ(calls.front().image, &page_);
        EXPECT_EQ(layoutText, &text_.pict[0]);
        EXPECT_EQ(layoutRuledLines, &pageRuledLines);
        if (calls.size() > 1) {
            EXPECT_EQ(calls[1].image, &page_.pict[0]);
        }
        EXPECT_EQ(boxesOf(cells_.layoutFld).size(),
                  static_cast<size_t>(row.result == 1 ? row.fieldsMade : 1));
    }
    cells_.layoutFld = nullptr;
    freeFldList(&cells_.userFld);
}

// The engine's mail step in this build: unassigned characters get '7', the labelled address
// is marked by the Korean label pass (KS label words) and the unlabelled one by the Korean
// at-sign pass, numbered on from 1.
TEST_F(KscFieldDriver, MailStepReachesTheKoreanMailPasses) {
    eng::kscFieldSteps().correctMailUrlFields = correctMailUrlFields;
    std::string description = "card 2000 400\nfield 0 0 1999 399 dir=h\n";
    const std::vector<std::string> lineTexts = {"Ｅ－ｍａｉｌ：ｋｉｍ＠ｈａｎ．ｃｏ．ｋｒ",
                                                "ｌｅｅ＠ｐａｒｋ．ｃｏｍ", "홍길동"};
    for (size_t i = 0; i < lineTexts.size(); ++i) {
        const int y = static_cast<int>(i) * 40;
        description += "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + 29) + "\n";
        int x = 0;
        for (const std::string &ch : correctiontest::plain(lineTexts[i])) {
            description += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
                           std::to_string(x + 19) + " " + std::to_string(y + 29) + " " + ch + "\n";
            x += 24;
        }
    }
    auto c = card(description);
    for (LINE_FLD *l = c->fields()->Np->Lp->Np; l != c->fields()->Np->Lp; l = l->Np) {
        l->lineWord[0] = 20;
        l->lineWord[3] = 4;
    }
    takeCard(*c);
    // The marks as the chain's next step finds them (the kind reset after the post-correction
    // clears them for the correction sequence).
    eng::kscFieldSteps().rerecognizeWithCharKinds = [](CellStruct *cells, ImageInfo *) {
        markedKinds = kinds(cells->layoutFld);
        markedSteps.clear();
        for (int i = 0; RECG *r = correctiontest::recgAt(cells->layoutFld, i); ++i) {
            markedSteps += static_cast<char>('0' + stepByte(r));
        }
        return 1;
    };
    ASSERT_EQ(run(4), 1);
    EXPECT_EQ(markedKinds, "5555555XXXXXXXXXXXXX" "XXXXXXXXXXXX" "777");
    EXPECT_EQ(markedSteps, "11111111111111111111" "222222222222" "000");
}

TEST_F(KscFieldDriver, SubsetSelectionForwardsToTheClassifier) {
    for (const int32_t subset : {0, 1, 2, 3, 4, 5, 0}) {
        eng::selectClassifierSubset_KSC(subset);
        EXPECT_EQ(eng::chnState().classifierSubset, subset);
    }
}

// A fresh node of kind -1 without alternatives and with zero scores at the end of the ring;
// the head made for an empty list; none when the pool is exhausted.
TEST_F(KscFieldDriver, AppendRecgAppendsFreshNodes) {
    RECG *list = nullptr;
    RECG *first = eng::appendRecg_KSC(&list);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ((std::array<int32_t, 4>{list->box[0], list->box[1], list->box[2], list->box[3]}),
              (std::array<int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(list->PASS, -1);
    RECG *second = eng::appendRecg_KSC(&list);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(list->Np, first);
    EXPECT_EQ(first->Np, second);
    EXPECT_EQ(second->Np, list);
    EXPECT_EQ(list->Bp, second);
    for (const RECG *r : {first, second}) {
        EXPECT_EQ(r->PASS, -1);
        EXPECT_EQ(r->Dp, nullptr);
        EXPECT_EQ(r->candCount, 0);
        EXPECT_EQ(r->score, 0);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(r->dist[i], 0) << i;
    }
    {
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(eng::appendRecg_KSC(&list), nullptr);
    }
    EXPECT_EQ(list->Bp, second) << "nothing appended";
    freeRecgList(&list);
}

}  // namespace
}  // namespace ksc_field_driver_test
