// The test kit itself: the scripted recogniser answers by rectangle and logs its calls, the
// copy double copies what the segmentation's copy does, the services are put back.
#include "correction_kit.h"
#include "layout/rerecog_stage.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using correctiontest::card;
using correctiontest::codesOf;
using correctiontest::CorrectionTest;
using correctiontest::recgAt;
using correctiontest::RecogCall;

using Kit = CorrectionTest;

// Goes through eng::correctionServices(), the same table the correction steps use, so it also
// proves that the fixture's doubles are installed.
TEST_F(Kit, ScriptedRecogniserAnswersByRectangle) {
    auto built = card(
        "card 100 40\nfield 0 0 99 39\nline 0 0 99 30\n"
        "char 0 0 9 29 Ａ:100\nchar 10 0 19 29 Ｂ:100\n");
    RECG *a = recgAt(built->fields(), 0);
    RECG *b = recgAt(built->fields(), 1);
    // The script is looked up by the character's box as left, top, right, bottom, so these numbers
    // have to equal those of the first char line above.
    recogniser().answer({0, 0, 9, 29}, {{{0x8250, 300}, {0x828C, 400}}, 1});
    eng::CorrectionServices &services = eng::correctionServices();
    EXPECT_EQ(services.recogCharBox(nullptr, a, nullptr, 2), 1);
    EXPECT_EQ(codesOf(a), (std::vector<uint16_t>{0x8250, 0x828C}));
    EXPECT_EQ(a->dist[1], 400);
    EXPECT_EQ(services.recogCharBoxEng(nullptr, b, nullptr), 0);  // not scripted
    // The card's own Ｂ is gone: an unscripted rectangle empties the candidates rather than leaving
    // them.
    EXPECT_EQ(b->candCount, 0);
    EXPECT_EQ(services.selectCharKindSet(33), 1);
    EXPECT_EQ(services.rerecognizeAroundRecg(nullptr, a, nullptr, 5, 1800), 0);
    // One status serves the character and the line re-recognition alike, and it counts from the
    // next call on.
    recogniser().rerecognitionStatus(1);
    EXPECT_EQ(services.rerecognizeLineRegion(nullptr, built->fields()->Np->Lp->Np, nullptr), 1);
    // Calls are logged in order, failed ones included; pointers such as the image are not logged,
    // and a service without a rectangle leaves the box at zeros.
    const std::vector<RecogCall> expected = {{"recogCharBox", {0, 0, 9, 29}, {2}},
                                             {"recogCharBoxEng", {10, 0, 19, 29}, {}},
                                             {"selectCharKindSet", {}, {33}},
                                             {"rerecognizeAroundRecg", {0, 0, 9, 29}, {5, 1800}},
                                             {"rerecognizeLineRegion", {0, 0, 99, 30}, {}}};
    EXPECT_EQ(recogniser().calls(), expected);
}

TEST_F(Kit, CopyAndClearDoubles) {
    auto built = card(
        "card 100 40\nfield 0 0 99 39\nline 0 0 99 30\n"
        "char 0 0 9 29 Ａ:100 Ｂ:200 kind=U pass=5 repl=Ａ\nchar 10 0 19 29 Ｃ:50\n");
    RECG *a = recgAt(built->fields(), 0);
    RECG *c = recgAt(built->fields(), 1);
    a->recgWordA = 7;
    // Source first, target second: c's single Ｃ gives way to Ａ and Ｂ.
    eng::correctionServices().copyRecgCand(a, c);
    EXPECT_EQ(codesOf(c), codesOf(a));
    EXPECT_EQ(c->PASS, 5);
    EXPECT_EQ(c->recgWordA, 7);
    EXPECT_EQ(c->box[0], 10);   // the box stays
    EXPECT_EQ(kindByte(c), 0);  // and the kind
    // Clearing has to come after the copy checks, which still read a's codes. Unlike the copy, it
    // also touches the box and the kind.
    EXPECT_EQ(eng::correctionServices().clearRecgResult(a), 1);
    EXPECT_EQ(a->candCount, 0);
    EXPECT_EQ(a->code[0], 0);
    EXPECT_EQ(a->box[2], 0);
    EXPECT_EQ(kindByte(a), 0);
    EXPECT_EQ(a->outCode, 0);
    EXPECT_EQ(a->Np, c);  // links stay
}

// Runs without the fixture, so only the reset call below undoes the replacement in the shared
// table.
TEST(KitServices, ResetPutsTheEngineFunctionsBack) {
    // 7 differs from the 1 that the engine's function gives for a null list, so the two cannot be
    // confused.
    eng::correctionServices().rerecognizeFieldLines = [](FLD *, ImageInfo *) { return 7; };
    EXPECT_EQ(eng::correctionServices().rerecognizeFieldLines(nullptr, nullptr), 7);
    eng::resetCorrectionServices();
    // The engine's own re-recognition: a null list has nothing to read and answers 1.
    EXPECT_EQ(eng::correctionServices().rerecognizeFieldLines, &rerecognizeFieldLines);
    EXPECT_EQ(eng::correctionServices().rerecognizeFieldLines(nullptr, nullptr), 1);
}

}  // namespace
