// Picture areas beside text: small text fields absorbed by a picture touching them, small text
// beside a picture marked 'g', lines of oversized glyphs marked 'G' and a text field made of
// them turned into a picture.
#include <string>

#include "bit_images.h"
#include "correction_kit.h"
#include "correction/post_steps_stage.h"

namespace {

using correctiontest::card;
using correctiontest::recgAt;

class PictureAreas : public correctiontest::CorrectionTest {};

// Nine one-line text fields of lettering 30 high at the left of a card 4000 x 2000, far from
// everything else: the mean line size the other fields are measured against.
std::string bodyText() {
    std::string out = "card 4000 2000\n";
    for (int k = 0; k < 9; ++k) {
        const std::string top = std::to_string(k * 40), bottom = std::to_string(k * 40 + 29);
        out += "field 0 " + top + " 99 " + bottom + " dir=h\nline 0 " + top + " 99 " + bottom +
               "\nchar 0 " + top + " 19 " + bottom + " Ａ:100 kind=7\nchar 24 " + top + " 43 " +
               bottom + " Ｂ:100 kind=7\n";
    }
    return out;
}

// A one-line text field of one character filling the box.
std::string smallField(int left, int top, int right, int bottom) {
    const std::string box = std::to_string(left) + " " + std::to_string(top) + " " +
                            std::to_string(right) + " " + std::to_string(bottom);
    return "field " + box + " dir=h\nline " + box + "\nchar " + box + " ａ:100 kind=7\n";
}

int countFields(const FLD *list) {
    int n = 0;
    for (const FLD *f = list->Np; f != list; f = f->Np) ++n;
    return n;
}

const FLD *fieldAt(const FLD *list, int index) {
    const FLD *f = list->Np;
    for (int i = 0; i < index; ++i) f = f->Np;
    return f;
}

TEST_F(PictureAreas, NoTextLineChangesNothing) {
    const std::string description =
        "card 4000 2000\nfield 2000 500 2199 599 area=101\nfield 2000 602 2099 611 dir=h\n"
        "field 0 0 99 29 dir=h\nline 0 0 99 29 rrp=none\n";
    auto described = card(description);
    const std::string before = vqtest::describeCard(described->fields());
    EXPECT_EQ(resolvePictureFlds(described->fields(), nullptr, 1), 1);
    EXPECT_EQ(vqtest::describeCard(described->fields()), before);
    EXPECT_EQ(resolvePictureFlds(nullptr, nullptr, 1), 1);
}

TEST_F(PictureAreas, PictureAbsorbsSmallTextJustBelowIt) {
    // Nine lines of 30 and one of 20: m = 29, S = 29; the picture is 3 x S high.
    auto described =
        card(bodyText() + "field 2000 500 2199 586 area=101\n" + smallField(2020, 589, 2179, 608));
    FLD *list = described->fields();
    ASSERT_EQ(countFields(list), 11);
    EXPECT_EQ(resolvePictureFlds(list, nullptr, 1), 1);
    ASSERT_EQ(countFields(list), 10);
    const FLD *picture = fieldAt(list, 9);
    EXPECT_EQ(picture->mode.areaType, 101);
    EXPECT_EQ((std::array<int32_t, 4>{picture->Fbox[0], picture->Fbox[1], picture->Fbox[2],
                                      picture->Fbox[3]}),
              (std::array<int32_t, 4>{2000, 500, 2199, 608}));
}

TEST_F(PictureAreas, SmallTextRightOfAPictureIsMarkedOnlyWhenSmallEnough) {
    struct Case {
        int height;  // of the text field right of the picture
        char kind;
    };
    // With nine lines of 30: 18 high gives S = 29 (0.6 x S), 12 high S = 28 (0.4 x S).
    for (const Case c : {Case{18, '7'}, Case{12, 'g'}}) {
        SCOPED_TRACE(c.height);
        auto described = card(bodyText() + "field 2000 500 2199 599 area=101\n" +
                              smallField(2210, 520, 2309, 520 + c.height - 1));
        FLD *list = described->fields();
        EXPECT_EQ(resolvePictureFlds(list, nullptr, 1), 1);
        ASSERT_EQ(countFields(list), 11);
        EXPECT_EQ(kindByte(recgAt(list, 18)), c.kind);
    }
}

// A text field at (2000, 1000) whose line of two glyphs, each 85 x 100 with the given first
// distance, fills 85 % of the line's 200 x 100; the field is fieldBottom high.
std::string glyphField(int dist, int fieldBottom) {
    const std::string d = std::to_string(dist);
    return "field 2000 1000 2199 " + std::to_string(fieldBottom) +
           " dir=h\nline 2000 1000 2199 1099\nchar 2000 1000 2084 1099 山:" + d +
           " kind=7\nchar 2115 1000 2199 1099 川:" + d + " kind=7\n";
}

TEST_F(PictureAreas, TwoHugeBadlyReadGlyphsAreAPicture) {
    struct Case {
        const char *name;
        int dist;
        int fieldBottom;
        char kind;
        int areaType;
    };
    const Case cases[] = {
        {"the line is the field", 1500, 1099, 'G', 101},
        {"the line is a third of the field", 1500, 1299, 'G', 100},
        {"well read glyphs", 1000, 1099, '7', 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto described = card(bodyText() + glyphField(c.dist, c.fieldBottom));
        FLD *list = described->fields();
        EXPECT_EQ(resolvePictureFlds(list, nullptr, 1), 1);
        EXPECT_EQ(kindByte(recgAt(list, 18)), c.kind);
        EXPECT_EQ(kindByte(recgAt(list, 19)), c.kind);
        EXPECT_EQ(fieldAt(list, 9)->mode.areaType, c.areaType);
        // The body text is never touched.
        EXPECT_EQ(kindByte(recgAt(list, 0)), '7');
    }
}

TEST_F(PictureAreas, OneOversizedCharacterFirstEndsTheFieldsExamination) {
    // Line 1: one character 100 x 100; line 2: a character filling 90 % of its line.
    const std::string field =
        "field 2000 1000 2399 1199 dir=h\nline 2000 1000 2099 1099\n"
        "char 2000 1000 2099 1099 山:500 kind=7\nline 2000 1110 2399 1139\n"
        "char 2000 1110 2359 1139 川:500 kind=7\nchar 2370 1110 2379 1139 ａ:500 kind=7\n";
    auto described = card(bodyText() + field);
    FLD *list = described->fields();
    EXPECT_EQ(resolvePictureFlds(list, nullptr, 1), 1);
    EXPECT_EQ(kindByte(recgAt(list, 18)), 'G');
    EXPECT_EQ(kindByte(recgAt(list, 19)), '7');
    EXPECT_EQ(kindByte(recgAt(list, 20)), '7');
    EXPECT_EQ(fieldAt(list, 9)->mode.areaType, 100);

    // The same character filling more than 80 % of its field turns the field into a picture.
    auto alone = card(bodyText() +
                      "field 2000 1000 2099 1109 dir=h\nline 2000 1000 2099 1099\n"
                      "char 2000 1000 2099 1099 山:500 kind=7\n");
    EXPECT_EQ(resolvePictureFlds(alone->fields(), nullptr, 1), 1);
    EXPECT_EQ(kindByte(recgAt(alone->fields(), 18)), 'G');
    EXPECT_EQ(fieldAt(alone->fields(), 9)->mode.areaType, 101);
}

TEST_F(PictureAreas, LineMostlyOneGlyphAsksTheRegionClassifier) {
    // One glyph of 75 % of its line: the page under the line decides. Solid ink is a picture;
    // a white page is not, and nothing else makes the line a picture.
    const std::string field =
        "field 2000 1000 2199 1099 dir=h\nline 2000 1000 2199 1099\n"
        "char 2000 1000 2149 1099 山:500 kind=7\nchar 2170 1060 2199 1099 ａ:500 kind=7\n";
    for (const bool ink : {true, false}) {
        SCOPED_TRACE(ink);
        vqtest::Pict bits = vqtest::makeBits(4000, 2000);
        if (ink) vqtest::fillBits(*bits, 2000, 1000, 2199, 1099);
        ImageInfo page{};
        page.pict[0] = *bits;
        auto described = card(bodyText() + field);
        EXPECT_EQ(resolvePictureFlds(described->fields(), &page, 1), 1);
        page.pict[0].data = nullptr;
        const char kind = ink ? 'G' : '7';
        EXPECT_EQ(kindByte(recgAt(described->fields(), 18)), kind);
        EXPECT_EQ(kindByte(recgAt(described->fields(), 19)), kind);
        EXPECT_EQ(fieldAt(described->fields(), 9)->mode.areaType, ink ? 101 : 100);
    }
}

}  // namespace
