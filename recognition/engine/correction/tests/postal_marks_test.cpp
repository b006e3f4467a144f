// The postal mark region of vertical cards: the mark nearest the top right corner, the lines
// beside it, the region of the horizontal number, and the number read again as a horizontal
// card and spliced in after the mark (scripted layout and recognition over a drawn card).
#include <cstring>
#include <string>
#include <vector>

#include "bit_images.h"
#include "correction_kit.h"
#include "correction/post_steps_stage.h"
#include "postal_marks.h"

namespace {

using correctiontest::card;
using correctiontest::codesOf;
using correctiontest::RecogAnswer;
using correctiontest::text;

// What the layout double builds and saw.
struct LayoutScript {
    std::string fresh;  // the description of the laid-out card
    int userForceConnect = -1;
    int userCharKind = -1;
    int userLetterDir = -1;
    int recogForceConnect = -1;
    int16_t freshRectH = 0;  // the character height the segmentation estimated for the field
};

LayoutScript &script() {
    static LayoutScript s;
    return s;
}

int16_t scriptedLayout(CellStruct *cells, ImageInfo *, CPict *, RuledLinePair *, FLD *) {
    const FLD *user = cells->userFld;
    if (user != nullptr && user->Np != user) {
        script().userForceConnect = user->Np->mode.forceConnect;
        script().userCharKind = user->Np->mode.charKind;
        script().userLetterDir = user->Np->mode.letterDir;
    }
    std::string error;
    FLD *fresh = vqtest::buildDescribedCard(script().fresh, &error);
    EXPECT_NE(fresh, nullptr) << error;
    freeFldList(&cells->layoutFld);
    cells->layoutFld = fresh;
    for (FLD *f = fresh->Np; f != fresh; f = f->Np) {
        f->mode.forceConnect = 1;
        f->rectH = script().freshRectH;
    }
    return 1;
}

int scriptedRecognition(FLD *list, CPict *, CellStruct *, int listMode, void *) {
    EXPECT_EQ(listMode, 100);
    script().recogForceConnect = list->Np->mode.forceConnect;
    return 1;
}

// A vertical card 1000 x 1000: the mark's column at the right (x 900..939) with 〒, a piece of
// the number and then address characters; the left column (x 880..905) overlapping it, with a
// piece of the number and address characters. The text image holds ink in the number's band.
const char *const kVerticalCard =
    "card 1000 1000\n"
    "field 880 20 939 400 dir=v\n"
    "line 900 20 939 400\n"
    "char 900 20 939 59 〒:100 kind=7\n"
    "char 905 65 935 90 ｜:900 kind=7\n"
    "char 900 200 939 239 東:100 kind=7\n"
    "char 900 250 939 289 京:100 kind=7\n"
    "line 880 60 905 400\n"
    "char 880 62 905 90 ｌ:900 １:950 kind=7\n"
    "char 880 300 905 339 都:100 kind=7\n";

class PostalMarks : public correctiontest::CorrectionTest {
protected:
    PostalMarks() : bits_(vqtest::makeBits(1000, 1000)) {
        std::memset(static_cast<void *>(&text_), 0, sizeof text_);
        vqtest::fillBits(*bits_, 882, 62, 934, 90);
        text_.pict[0] = *bits_;
        script() = LayoutScript();
        eng::correctionServices().CLGetLayoutfldFromUserfld = scriptedLayout;
        eng::correctionServices().recogFldList = scriptedRecognition;
    }
    ~PostalMarks() override { text_.pict[0].data = nullptr; }

    vqtest::Pict bits_;
    ImageInfo text_{};
};

TEST_F(PostalMarks, NumberReadAgainFollowsTheMark) {
    script().fresh =
        "card 1000 1000\nfield 880 60 939 92 dir=h\nline 880 60 939 92\n"
        "char 882 62 905 90 １:300 ７:400 kind=7\n"
        "char 910 62 935 90 ２:300 kind=7\n";
    auto described = card(kVerticalCard);
    FLD *list = described->fields();
    ASSERT_EQ(rerecogPostalMarks(list, &text_), 1);
    // The column pieces are gone; the digits follow the mark in its line.
    EXPECT_EQ(text(list), "〒１２東京|都");
    // One horizontal one-field card of the digits' kind set, the one-box switch cleared again
    // before the recognition.
    EXPECT_EQ(script().userForceConnect, 1);
    EXPECT_EQ(script().userCharKind, 5);
    EXPECT_EQ(script().userLetterDir, 0);
    EXPECT_EQ(script().recogForceConnect, 0);
    // The lines fitted to what they now hold.
    const LINE_FLD *markLine = list->Np->Lp->Np;
    EXPECT_EQ((std::array<int32_t, 4>{markLine->box[0], markLine->box[1], markLine->box[2],
                                      markLine->box[3]}),
              (std::array<int32_t, 4>{882, 20, 939, 289}));
    const LINE_FLD *left = markLine->Np;
    EXPECT_EQ((std::array<int32_t, 4>{left->box[0], left->box[1], left->box[2], left->box[3]}),
              (std::array<int32_t, 4>{880, 300, 905, 339}));
}

TEST_F(PostalMarks, MinusReadAsAStrokeBecomesAMinus) {
    // The re-read number: a digit line, then a lone stroke, which is read again at level 2.
    script().fresh =
        "card 1000 1000\nfield 880 60 939 92 dir=h\nline 880 60 905 92\n"
        "char 882 62 905 90 １:300 kind=7\n"
        "line 910 60 939 92\nchar 915 62 918 90 ｜:400 kind=7\n";
    recogniser().answer({915, 62, 918, 90}, RecogAnswer{{{0x8162, 400}, {0x8250, 700}}, 1});
    auto described = card(kVerticalCard);
    FLD *list = described->fields();
    ASSERT_EQ(rerecogPostalMarks(list, &text_), 1);
    EXPECT_EQ(text(list), "〒１－東京|都");
    const RECG *minus = list->Np->Lp->Np->Rrp->Np->Np->Np;
    EXPECT_EQ(codesOf(minus), (std::vector<uint16_t>{0x817C, 0x8162, 0x8250}));
}

TEST_F(PostalMarks, LoneTallSolidStrokeIsAMinus) {
    // The number's only character: 29 x 4, inked, read as a stroke. Against characters estimated
    // 50 high it is a minus turned with the card; without an estimate it stays a stroke.
    for (const int16_t estimate : {int16_t{50}, int16_t{0}}) {
        SCOPED_TRACE(estimate);
        script().fresh =
            "card 1000 1000\nfield 880 60 939 92 dir=h\nline 880 60 939 92\n"
            "char 915 62 918 90 ｜:400 kind=7\n";
        script().freshRectH = estimate;
        auto described = card(kVerticalCard);
        FLD *list = described->fields();
        ASSERT_EQ(rerecogPostalMarks(list, &text_), 1);
        EXPECT_EQ(text(list), estimate != 0 ? "〒－東京|都" : "〒｜東京|都");
    }
}

TEST_F(PostalMarks, BlankReadingsTakeTheCardsCandidates) {
    // A space where the card has a piece of the same box takes that piece's candidates, a digit
    // among them first; a space over no piece is dropped.
    script().fresh =
        "card 1000 1000\nfield 880 60 939 92 dir=h\nline 880 60 939 92\n"
        "char 880 62 905 90 　:300 kind=7\n"
        "char 910 62 935 90 ２:300 kind=7\n"
        "char 936 62 938 90 　:300 kind=7\n";
    auto described = card(kVerticalCard);
    FLD *list = described->fields();
    ASSERT_EQ(rerecogPostalMarks(list, &text_), 1);
    EXPECT_EQ(text(list), "〒１２東京|都");
    const RECG *taken = list->Np->Lp->Np->Rrp->Np->Np;
    EXPECT_EQ(codesOf(taken), (std::vector<uint16_t>{0x8250, 0x828C}));
    EXPECT_EQ(taken->dist[0], 950);
}

TEST_F(PostalMarks, NothingHappensWithoutAVerticalMarkOrANeighbour) {
    std::string horizontal = kVerticalCard;
    horizontal.replace(horizontal.find("dir=v"), 5, "dir=h");
    // The mark's column alone: nothing overlaps it.
    std::string alone = kVerticalCard;
    alone.erase(alone.find("line 880 60"));
    for (const std::string &description : {horizontal, alone}) {
        auto described = card(description);
        const std::string before = vqtest::describeCard(described->fields());
        EXPECT_EQ(rerecogPostalMarks(described->fields(), &text_), 0);
        EXPECT_EQ(vqtest::describeCard(described->fields()), before);
    }
    EXPECT_EQ(script().userForceConnect, -1);
}

TEST_F(PostalMarks, OnlyTheMarkNearestTheTopRightIsHandled) {
    const std::string twoMarks = std::string(kVerticalCard) +
                                 "field 100 20 160 400 dir=v\nline 120 20 159 400\n"
                                 "char 120 20 159 59 〒:100 kind=7\n"
                                 "line 100 60 125 400\nchar 100 62 125 90 ｌ:900 kind=7\n";
    auto described = card(twoMarks);
    const int32_t corner[4] = {0, 0, 999, 999};
    LINE_FLD *line = nullptr;
    FLD *fld = nullptr;
    const RECG *mark = findPostalMarkNearCorner(described->fields(), corner, &line, &fld);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->box[0], 900);
    EXPECT_EQ(fld, described->fields()->Np);

    script().fresh =
        "card 1000 1000\nfield 880 60 939 92 dir=h\nline 880 60 939 92\n"
        "char 882 62 905 90 １:300 kind=7\nchar 910 62 935 90 ２:300 kind=7\n";
    ASSERT_EQ(rerecogPostalMarks(described->fields(), &text_), 1);
    EXPECT_EQ(text(described->fields()), "〒１２東京|都|〒|ｌ");
}

TEST_F(PostalMarks, CandidateMovedFirst) {
    struct Case {
        std::vector<uint16_t> before;
        uint16_t code;
        std::vector<uint16_t> after;
    };
    const std::vector<uint16_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Case cases[] = {
        {{0x8250, 0x817C}, 0x817C, {0x817C, 0x8250}},
        {{0x817C, 0x8250}, 0x817C, {0x817C, 0x8250}},
        {{0x8250, 0x8251}, 0x817C, {0x817C, 0x8250, 0x8251}},
        {{1, 9, 2, 9}, 9, {9, 1, 9, 2}},  // the last occurrence moves
        {ten, 0x817C, {0x817C, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{}, 0x817C, {}},
    };
    for (const Case &c : cases) {
        RECG r;
        std::memset(static_cast<void *>(&r), 0, sizeof r);
        for (size_t i = 0; i < c.before.size(); ++i) {
            r.code[i] = c.before[i];
            r.dist[i] = static_cast<int16_t>(100 * (i + 1));
        }
        r.candCount = static_cast<int16_t>(c.before.size());
        r.outCode = 0x1234;
        moveCandCodeFirst(&r, c.code);
        EXPECT_EQ(codesOf(&r), c.after);
        EXPECT_EQ(r.outCode, 0x1234);
        if (!c.after.empty() && c.before != c.after && c.before.size() == 2 &&
            c.after.size() == 3) {
            EXPECT_EQ(r.dist[0], 100);  // inserted with the old first distance
        }
    }
}

TEST_F(PostalMarks, InkRatioIsClippedToTheImage) {
    int64_t pixels = 0;
    const int32_t inside[4] = {882, 62, 934, 90};
    EXPECT_DOUBLE_EQ(measureInkRatio(bits_.get(), inside, &pixels), 1.0);
    EXPECT_EQ(pixels, 53 * 29);
    const int32_t half[4] = {882, 62, 986, 90};
    EXPECT_DOUBLE_EQ(measureInkRatio(bits_.get(), half, &pixels), 53.0 / 105.0);
    const int32_t over[4] = {990, 990, 1200, 1200};
    EXPECT_DOUBLE_EQ(measureInkRatio(bits_.get(), over, &pixels), 0.0);
    EXPECT_EQ(pixels, 100);
}

}  // namespace
