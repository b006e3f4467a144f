// The recognition entries and mode words: blank boxes, boxes beyond the page, the language
// word, the levels, the written candidates, the alternatives and RecognizeOneChar.
#include "classifier_fixture.h"
#include "dic_builder.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace {

// Draws small pages with the same three shapes the dictionary is built from, passes boxes on them
// to the recognition entries and checks the RECG's candidate places. buildThree comes first in the
// tests that expect a reading, since without dictionaries the entry fails with -110. Level,
// language and zoom mode are shared state that carries over from one call to the next within a
// test. Page and samples use the same drawing function in most tests, so the expected code follows
// from the shape's number.
class EntryTest : public ClassifierTest {
protected:
    // Three shapes, drawn 12 x 12 from art rows scaled by 3 (36 x 36 boxes, sampled directly).
    void buildThree(int16_t level, uint8_t sizeClass = 0x0F, bool ambiguous = true) {
        samples_.clear();
        for (int k = 0; k < 3; ++k) {
            // The shape number fixes the code: bar 0x889F, dash 0x88A0, ring 0x88A1. Corners are
            // inclusive, so 0 to 35 is 36 pixels.
            dicbuild::Sample s{static_cast<uint16_t>(0x889F + k), shape(k), {0, 0, 35, 35}};
            samples_.push_back(std::move(s));
        }
        dicbuild::Options o;
        o.level = level;
        o.onePathTree = true;
        o.sizeClass = sizeClass;
        o.alwaysAmbiguous = ambiguous;
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on and
        // fails later, at its first reading.
        ASSERT_TRUE(dicbuild::build(samples_, o));
    }
    static vqtest::Pict shape(int k) {
        auto p = vqtest::makeBits(48, 40);
        if (k == 0) vqtest::fillBits(*p, 15, 0, 20, 35); /* bar */
        if (k == 1) vqtest::fillBits(*p, 0, 15, 35, 20); /* dash */
        if (k == 2) {                                    /* ring */
            vqtest::fillBits(*p, 0, 0, 35, 35);
            // Clearing 6 to 29 inside the square 0 to 35 leaves a frame six pixels thick on each
            // side.
            vqtest::fillBits(*p, 6, 6, 29, 29, false);
        }
        return p;
    }
    std::vector<dicbuild::Sample> samples_;
};

// Order is left, top, right, bottom. Everything else is zero, and a zero code[0] marks a box not
// yet read.
RECG boxed(int32_t l, int32_t t, int32_t r, int32_t b) {
    RECG x{};
    x.box[0] = l, x.box[1] = t, x.box[2] = r, x.box[3] = b;
    return x;
}

TEST_F(EntryTest, ReversedAndOutsideBoxesAreBlank) {
    buildThree(2);
    auto page = shape(0);
    // In turn: right edge left of the left edge, columns past the 48-wide page, wholly negative,
    // and rows below its 40 lines.
    for (RECG r : {boxed(20, 0, 10, 35), boxed(200, 0, 260, 35), boxed(-50, -50, -1, -1),
                   boxed(0, 500, 35, 600)}) {
        // A blank box is a success with one candidate, not an error. Its distances climb by 100 a
        // place, from 1800 to 1800 + 9 x 100 = 2700.
        ASSERT_EQ(recogCharBox(page.get(), &r, nullptr, 3), 1);
        EXPECT_EQ(r.candCount, 1);
        EXPECT_EQ(r.code[0], 0x8140);
        EXPECT_EQ(r.dist[0], 1800);
        EXPECT_EQ(r.dist[9], 2700);
    }
    /* A box reaching beyond the page is read on its inside part. */
    RECG over = boxed(-20, -20, 35, 35);
    ASSERT_EQ(recogCharBox(page.get(), &over, nullptr, 3), 1);
    // Cut to the page, the box is 0 to 35 both ways, which is exactly the bar's sample box.
    EXPECT_EQ(over.code[0], 0x889F);
    EXPECT_EQ(over.box[0], -20); /* the RECG's own box is not changed */
}

TEST_F(EntryTest, LanguageTwoReadsBothDirections) {
    buildThree(1, 0x4F); /* not for horizontal text */
    auto page = shape(0);
    RECG r = boxed(0, 0, 35, 35);
    ASSERT_EQ(recogCharBox(page.get(), &r, nullptr, 1), 1);
    EXPECT_EQ(r.code[0], 0x8140);
    // The box has ink, so it does not take the one-candidate blank path: seven places count
    // although the template was ruled out.
    EXPECT_EQ(r.candCount, 7);
    // Page, dictionary and last argument stay the same, so the language word alone turns the blank
    // into the bar.
    currentLanguage = 2;
    ASSERT_EQ(recogCharBox(page.get(), &r, nullptr, 1), 1);
    EXPECT_EQ(r.code[0], 0x889F);
    ASSERT_EQ(recogCharBox(page.get(), &r, nullptr, 2), 1);
    EXPECT_EQ(r.code[0], 0x889F);
}

TEST_F(EntryTest, LevelOneSkipsTheFineStage) {
    buildThree(1);
    auto page = shape(2);
    RECG r = boxed(0, 0, 35, 35);
    ASSERT_EQ(recogCharBox(page.get(), &r, nullptr, 3), 1);
    EXPECT_EQ(r.code[0], 0x88A1);
    // This work buffer is shared by all calls. Level 1 has to run first, because a level 2 reading
    // leaves its feature behind and the all-zero check would then fail.
    const uint8_t *dir = eng::dics.work.dirFeature;
    EXPECT_TRUE(std::all_of(dir, dir + DIR_FEATURE_SIZE, [](uint8_t b) { return b == 0; }));
    setRecgLevel(2);
    ASSERT_EQ(recogCharBox(page.get(), &r, nullptr, 3), 1);
    EXPECT_EQ(r.code[0], 0x88A1);
    EXPECT_FALSE(std::all_of(dir, dir + DIR_FEATURE_SIZE, [](uint8_t b) { return b == 0; }));
}

TEST_F(EntryTest, ThreeCandidatesLeaveTheRestBlankAndTheTailUntouched) {
    buildThree(1, 0x0F, false);
    auto page = shape(1);
    RECG r = boxed(0, 0, 35, 35);
    // Recognisable old values in all ten places show which ones the call writes and which it
    // leaves.
    for (int i = 0; i < 10; ++i) {
        r.code[i] = static_cast<uint16_t>(0x1000 + i);
        r.dist[i] = 5;
        r.candFlag[i] = 1;
    }
    ASSERT_EQ(recogCharBox(page.get(), &r, nullptr, 3), 1);
    EXPECT_EQ(r.candCount, 3);
    EXPECT_EQ(r.code[0], 0x88A0);
    EXPECT_EQ(r.dist[0], 0);
    EXPECT_LT(r.dist[0], r.dist[1]);
    EXPECT_LE(r.dist[1], r.dist[2]);
    // Places 0 to 2 hold the three shapes, 3 to 6 are filled as blanks with the largest 16-bit
    // distance, and 7 to 9 keep their old codes, such as 0x1007 in place 7.
    for (int i = 3; i < 7; ++i) {
        EXPECT_EQ(r.code[i], 0x8140);
        EXPECT_EQ(r.dist[i], 0x7FFF);
        EXPECT_EQ(r.candFlag[i], 0);
    }
    for (int i = 7; i < 10; ++i) EXPECT_EQ(r.code[i], 0x1000 + i);
    EXPECT_EQ(r.recgWordB & 1, 0);
}

TEST_F(EntryTest, AlternativesAlreadyReadAreKept) {
    buildThree(1);
    auto page = vqtest::makeBits(160, 40);
    vqtest::fillBits(*page, 15, 0, 20, 35);  /* bar at 0 .. 35 */
    vqtest::fillBits(*page, 40, 15, 75, 20); /* dash at 40 .. 75 */
    RECG head{}, a = boxed(0, 0, 35, 35), b = boxed(40, 0, 75, 35);
    // The alternatives hang on Dp: a, then b, then the head, which ends the walk.
    a.Dp = &b;
    b.Dp = &head;
    a.code[0] = 0x1234;                                     /* already read */
    ASSERT_EQ(recogCharBox(page.get(), &b, nullptr, 3), 1); /* sets the page record */
    // The call above has read b, so its code goes back to zero to make it count as unread.
    b.code[0] = 0;
    ASSERT_EQ(recogRecgAlternatives(&head, &a, nullptr, 3), 1);
    EXPECT_EQ(a.code[0], 0x1234);
    EXPECT_EQ(b.code[0], 0x88A0);
}

TEST_F(EntryTest, ModeWords) {
    // A value out of range is accepted with status 1 but stored as 2; the same happens to -1
    // below.
    EXPECT_EQ(setCharZoomMode(3), 1);
    EXPECT_EQ(getCharZoomMode(), 2);
    setCharZoomMode(1);
    EXPECT_EQ(getCharZoomMode(), 1);
    setCharZoomMode(-1);
    EXPECT_EQ(getCharZoomMode(), 2);
    EXPECT_EQ(getLineRecgMode(), 2);
    setLineRecgMode(3);
    EXPECT_EQ(getLineRecgMode(), 3);
    EXPECT_EQ(setRecgLevel(1), 0);
    EXPECT_EQ(getRecgLevel(), 1);
    fmode a{}, b{};
    a.charKind = 20;
    copyFMode(&a, &b);
    EXPECT_EQ(b.charKind, 20);
    // A null destination must be tolerated; the check is simply that the call returns.
    copyFMode(&a, nullptr);
    eng::clearClassifierState();
    EXPECT_EQ(getLineRecgMode(), 2);
    EXPECT_EQ(getRecgLevel(), 0);
}

TEST_F(EntryTest, RecognizeOneCharInEitherOrder) {
    VocabularyFolder folder;
    ASSERT_EQ(folder.build(), 1);
    // RecognizeOneChar selects set 20, so this file has to exist and admit 0x88A1.
    folder.write("charkind.20", "(0x8140-0xFCFC)");
    buildThree(2);
    auto page = shape(2);
    int16_t count1 = 0, codes1[10] = {}, dists1[10] = {};
    int16_t count2 = 0, codes2[10] = {}, dists2[10] = {};
    ASSERT_EQ(RecognizeOneChar(page.get(), 0, 0, 35, 35, &count1, codes1, dists1), 1);
    // The corners are swapped here. recogCharBox would take such a box as blank, so equal results
    // show that the corners are put in order first.
    ASSERT_EQ(RecognizeOneChar(page.get(), 35, 35, 0, 0, &count2, codes2, dists2), 1);
    // Codes come back as int16_t, where 0x88A1 is negative; without the cast the comparison would
    // fail.
    EXPECT_EQ(static_cast<uint16_t>(codes1[0]), 0x88A1);
    EXPECT_EQ(count1, count2);
    for (int i = 0; i < count1; ++i) {
        EXPECT_EQ(codes1[i], codes2[i]);
        EXPECT_EQ(dists1[i], dists2[i]);
    }
    EXPECT_EQ(getActiveCharKindSet(), 20);
    EXPECT_EQ(getCharZoomMode(), 2);
    ASSERT_EQ(RecognizeOneChar(page.get(), 500, 500, 900, 900, &count1, codes1, dists1), 1);
    EXPECT_EQ(count1, 1);
    EXPECT_EQ(static_cast<uint16_t>(codes1[0]), 0x8140);
    /* A set that cannot be selected ends the call with its status. */
    eng::freeCodeTables();
    ASSERT_EQ(folder.build(), 1);
    // The missing closing bracket makes the set unreadable: the call ends with -5 and no set stays
    // active.
    folder.write("charkind.20", "(0x8140");
    EXPECT_EQ(RecognizeOneChar(page.get(), 0, 0, 35, 35, &count1, codes1, dists1), -5);
    EXPECT_EQ(getActiveCharKindSet(), 0);
}

TEST_F(EntryTest, WithoutDictionariesTheEntryFails) {
    auto page = shape(0);
    RECG r = boxed(0, 0, 35, 35);
    EXPECT_EQ(recogCharBox(page.get(), &r, nullptr, 3), -110);
    // A null page gives the same status, as the dictionaries are missing in both calls.
    EXPECT_EQ(recogCharBox(nullptr, &r, nullptr, 3), -110);
}

TEST_F(EntryTest, NormalZoomScalesThroughTheNearestNeighbourScaler) {
    buildThree(1);
    setCharZoomMode(0);
    auto page = vqtest::makeBits(48, 40);
    vqtest::fillBits(*page, 2, 2, 10, 10);
    // This box is 21 x 21 rather than 36 x 36, so it has to pass through the scaler, whose calls
    // the double counts.
    RECG r = boxed(0, 0, 20, 20);
    r.code[0] = 0x4242;
    /* The double's nearest-neighbour scaler serves: the box is read. */
    EXPECT_EQ(recogCharBox(page.get(), &r, nullptr, 3), 1);
    EXPECT_GT(clsdouble::state().scaleCalls, 0);
}

}  // namespace
