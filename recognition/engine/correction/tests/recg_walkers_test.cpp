// The walkers over a whole FLD list: lines of one field are taken whatever they hold, empty
// lines are passed over only into another field, a RECG without candidates ends its line.
#include "correction_kit.h"
#include "correction/correction_stage.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::recgAt;

using Walkers = CorrectionTest;

// Field A: Ａ, a RECG without candidates, Ｃ; an empty line; Ｄ. Field B: a line without a
// character list, then Ｅ. Field C: no lines. Field D: Ｆ.
constexpr const char *kWalkCard = R"(card 400 400
field 0 0 99 99
line 0 0 99 20
char 0 0 9 20 Ａ:100
char 10 0 19 20
char 20 0 29 20 Ｃ:100
line 0 30 99 50
line 0 60 99 80
char 0 60 9 80 Ｄ:100
field 100 0 199 99
line 100 0 199 20 rrp=none
line 100 30 199 50
char 100 30 109 50 Ｅ:100
field 200 0 299 99
field 300 0 399 99
line 300 0 399 20
char 300 0 309 20 Ｆ:100
)";

struct Position {
    FLD *list;
    FLD *fld = nullptr;
    LINE_FLD *lineHead = nullptr;
    LINE_FLD *line = nullptr;
    RECG *recgHead = nullptr;
    RECG *recg = nullptr;

    int next() { return stepToNextChar(list, &fld, &lineHead, &line, &recgHead, &recg); }
    int prev() { return stepToPrevChar(list, &fld, &lineHead, &line, &recgHead, &recg); }
    uint16_t code() const { return recg != nullptr && recg->candCount > 0 ? recg->code[0] : 0; }
};

Position at(FLD *list, RECG *recg) {
    Position p{list};
    EXPECT_EQ(findRecgOwner(list, recg, &p.fld, &p.line), 1);
    p.lineHead = p.fld->Lp;
    p.recgHead = p.line->Rrp;
    p.recg = recg;
    return p;
}

TEST_F(Walkers, ForwardOverEmptyLinesAndFields) {
    auto built = card(kWalkCard);
    FLD *list = built->fields();
    Position p = at(list, recgAt(list, 0));
    struct Step {
        int result;
        uint16_t code;  // 0: standing on an empty line's head
    };
    // Ａ → (no candidates ends the line) the empty line of field A → Ｄ → Ｅ (field B's line
    // without characters passed over) → Ｆ (field C passed over) → end.
    const Step steps[] = {{2, 0}, {2, 0x8263}, {3, 0x8264}, {3, 0x8265}, {0, 0}};
    for (const Step &s : steps) {
        EXPECT_EQ(p.next(), s.result);
        EXPECT_EQ(p.code(), s.code);
    }
    EXPECT_EQ(p.fld, list);
    EXPECT_EQ(p.recg, p.recgHead);
}

TEST_F(Walkers, BackwardEndsOnALineWithoutCharacterList) {
    auto built = card(kWalkCard);
    FLD *list = built->fields();
    Position p = at(list, recgAt(list, 5));  // Ｆ
    EXPECT_EQ(p.code(), 0x8265);
    EXPECT_EQ(p.prev(), 3);
    EXPECT_EQ(p.code(), 0x8264);  // Ｅ, the last character of field B
    // The line before Ｅ's is taken (same field) but has no character list: the walk ends.
    EXPECT_EQ(p.prev(), 0);

    Position q = at(list, recgAt(list, 3));  // Ｄ
    EXPECT_EQ(q.prev(), 2);                  // the empty line of field A
    EXPECT_EQ(q.recg, q.recgHead);
    EXPECT_EQ(q.prev(), 2);
    EXPECT_EQ(q.code(), 0x8262);  // Ｃ
    // The RECG without candidates before Ｃ ends the line: field A's first line, and the walk.
    EXPECT_EQ(q.prev(), 0);
    EXPECT_EQ(q.fld, list);
}

TEST_F(Walkers, TextLines) {
    auto built = card(kWalkCard);
    FLD *list = built->fields();
    FLD *fld = list->Np;
    LINE_FLD *head = fld->Lp;
    LINE_FLD *line = head->Np;
    EXPECT_EQ(stepToNextTextLine(list, &fld, &head, &line), 2);  // empty, same field
    EXPECT_EQ(line->Rrp->Np, line->Rrp);
    EXPECT_EQ(stepToNextTextLine(list, &fld, &head, &line), 2);
    EXPECT_EQ(stepToNextTextLine(list, &fld, &head, &line), 3);  // field B's second line
    EXPECT_EQ(line->box[1], 30);
    EXPECT_EQ(stepToPrevTextLine(list, &fld, &head, &line), 2);  // its first, without list
    EXPECT_EQ(line->Rrp, nullptr);
    EXPECT_EQ(stepToPrevTextLine(list, &fld, &head, &line), 3);  // field A's last line
    EXPECT_EQ(fld, list->Np);
    EXPECT_EQ(line->box[1], 60);
    EXPECT_EQ(stepToPrevTextLine(list, &fld, &head, &line), 2);
    EXPECT_EQ(stepToPrevTextLine(list, &fld, &head, &line), 2);
    EXPECT_EQ(stepToPrevTextLine(list, &fld, &head, &line), 0);
    EXPECT_EQ(fld, list);
}

TEST_F(Walkers, OwnersAndFields) {
    auto built = card(kWalkCard);
    FLD *list = built->fields();
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    EXPECT_EQ(findRecgOwner(list, nullptr, &fld, &line), 1);
    EXPECT_EQ(line->box[1], 0);
    EXPECT_EQ(findRecgOwner(list, recgAt(list, 4), &fld, &line), 1);  // Ｅ
    EXPECT_EQ(fld->Fbox[0], 100);
    EXPECT_EQ(line->box[1], 30);
    RECG stray{};
    EXPECT_EQ(findRecgOwner(list, &stray, &fld, &line), 0);

    fld = list->Np;
    EXPECT_EQ(stepToNextFldWithLines(list, &fld), 3);
    EXPECT_EQ(fld->Fbox[0], 100);
    EXPECT_EQ(stepToNextFldWithLines(list, &fld), 3);
    EXPECT_EQ(fld->Fbox[0], 300);
    EXPECT_EQ(stepToNextFldWithLines(list, &fld), 0);
    EXPECT_EQ(fld, list);
    EXPECT_EQ(stepToPrevFldWithLines(list, &fld), 3);
    EXPECT_EQ(fld->Fbox[0], 300);
}

}  // namespace
