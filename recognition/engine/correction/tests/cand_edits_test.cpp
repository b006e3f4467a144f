// Edits of one RECG's candidate list: SetCand, removeCandCode, setCandInPlace,
// insertRecgCopyWithCode.
#include "correction_kit.h"
#include "correction/correction_stage.h"

namespace {

using correctiontest::card;
using correctiontest::codesOf;
using correctiontest::CorrectionTest;
using correctiontest::recgAt;

using CandEdits = CorrectionTest;

constexpr const char *kNarrowHeader = "card 200 100\nfield 0 0 199 99\nline 0 0 199 30\n";

// Copies just the first candCount distances, so a comparison checks the length of the list too,
// but not what the slots behind it hold.
std::vector<int16_t> distsOf(const RECG *r) {
    return std::vector<int16_t>(r->dist, r->dist + r->candCount);
}

// Codes are Shift-JIS: 0x8260 is Ａ, 0x8261 Ｂ, 0x8262 Ｃ. In the last case the Ａ at 300 moves to the
// front and the three before it shift down one slot, so the Ａ at 100 stays in the list as a
// duplicate.
TEST_F(CandEdits, SetCandCases) {
    struct Case {
        const char *chars;  // candidates of the one character
        uint16_t code;
        std::vector<uint16_t> codes;
        std::vector<int16_t> dists;
        uint16_t replacement;
    };
    const Case cases[] = {
        // Already first: nothing, not even the stale replacement code.
        {"Ａ:100 Ｂ:200 repl=Ｃ", 0x8260, {0x8260, 0x8261}, {100, 200}, 0x8262},
        // Further down: to the front with its distance.
        {"Ａ:100 Ｂ:200 Ｃ:300", 0x8262, {0x8262, 0x8260, 0x8261}, {300, 100, 200}, 0x8262},
        // Absent: the list grows and the new first takes the old first distance.
        {"Ａ:100 Ｂ:200", 0x8263, {0x8263, 0x8260, 0x8261}, {100, 100, 200}, 0x8263},
        // The last of two occurrences counts.
        {"Ｂ:50 Ａ:100 Ｃ:150 Ａ:300",
         0x8260,
         {0x8260, 0x8261, 0x8260, 0x8262},
         {300, 50, 100, 150},
         0x8260},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chars);
        auto built = card(std::string(kNarrowHeader) + "char 0 0 9 29 " + c.chars + " rdist=77\n");
        RECG *r = recgAt(built->fields(), 0);
        SetCand(r, c.code);
        EXPECT_EQ(codesOf(r), c.codes);
        EXPECT_EQ(distsOf(r), c.dists);
        EXPECT_EQ(r->outCode, c.replacement);
        EXPECT_EQ(r->score, 77);  // the replacement distance is never touched
    }
}

// Ａ is not among the ten digits, so it goes in front with the old first distance, 10; ０ to ８ move
// down and ９ with its 99 falls out.
TEST_F(CandEdits, SetCandOnFullListDropsTheTenthAndKeepsFlags) {
    auto built =
        card(std::string(kNarrowHeader) +
             "char 0 0 9 29 ０:10 １:20 ２:30 ３:40 ４:50 ５:60 ６:70 ７:80 ８:90 ９:99\n");
    RECG *r = recgAt(built->fields(), 0);
    // Each slot gets its own flag value, 1 to 10, so a flag that moved would show. The flags stay
    // with the slot, not the candidate: flag 1 belonged to ０ and belongs to Ａ afterwards.
    for (int i = 0; i < 10; ++i) r->candFlag[i] = static_cast<uint8_t>(i + 1);
    SetCand(r, 0x8260);
    EXPECT_EQ(r->candCount, 10);
    EXPECT_EQ(codesOf(r), (std::vector<uint16_t>{0x8260, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253,
                                                 0x8254, 0x8255, 0x8256, 0x8257}));
    EXPECT_EQ(distsOf(r), (std::vector<int16_t>{10, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r->candFlag[i], i + 1);
}

// With no first candidate there is no distance to hand on, so the new code is not added and the
// replacement code stays Ａ.
TEST_F(CandEdits, SetCandWithoutCandidatesChangesNothing) {
    auto built = card(std::string(kNarrowHeader) + "char 0 0 9 29 repl=Ａ\n");
    RECG *r = recgAt(built->fields(), 0);
    ASSERT_EQ(r->candCount, 0);
    SetCand(r, 0x8261);
    EXPECT_EQ(r->candCount, 0);
    EXPECT_EQ(r->code[0], 0);
    EXPECT_EQ(r->outCode, 0x8260);
    SetCand(nullptr, 0x8261);  // ignored
}

TEST_F(CandEdits, RemoveCandCode) {
    auto built = card(std::string(kNarrowHeader) + "char 0 0 9 29 Ａ:100 Ｂ:200 Ｃ:300 repl=Ａ\n" +
                      "char 10 0 19 29 Ｚ:100 repl=Ｚ\n");
    RECG *r = recgAt(built->fields(), 0);
    removeCandCode(r, 0x8263);  // absent: nothing
    EXPECT_EQ(r->candCount, 3);
    removeCandCode(r, 0x8260);  // the replacement code: the new first takes its place
    EXPECT_EQ(codesOf(r), (std::vector<uint16_t>{0x8261, 0x8262}));
    EXPECT_EQ(distsOf(r), (std::vector<int16_t>{200, 300}));
    // The candidates behind the removed one close up, and the slot set free at the end is zeroed
    // in both arrays.
    EXPECT_EQ(r->code[2], 0);
    EXPECT_EQ(r->dist[2], 0);
    EXPECT_EQ(r->outCode, 0x8261);
    removeCandCode(r, 0x8262);  // not the replacement code: it stays
    EXPECT_EQ(r->outCode, 0x8261);

    // Removing the only candidate leaves nothing to take over as replacement code, so that becomes
    // 0 as well.
    RECG *lone = recgAt(built->fields(), 1);
    removeCandCode(lone, 0x8279);
    EXPECT_EQ(lone->candCount, 0);
    EXPECT_EQ(lone->code[0], 0);
    EXPECT_EQ(lone->outCode, 0);
}

// Unlike SetCand, this leaves the order of the candidates alone and changes the replacement code.
// Ｂ stays second; the absent Ｃ goes to the end with distance 100, the same as the first
// candidate's and not the 200 just before it.
TEST_F(CandEdits, SetCandInPlace) {
    auto built = card(std::string(kNarrowHeader) + "char 0 0 9 29 Ａ:100 Ｂ:200\n");
    RECG *r = recgAt(built->fields(), 0);
    setCandInPlace(r, 0x8261);
    EXPECT_EQ(codesOf(r), (std::vector<uint16_t>{0x8260, 0x8261}));
    EXPECT_EQ(r->outCode, 0x8261);
    setCandInPlace(r, 0x8262);
    EXPECT_EQ(codesOf(r), (std::vector<uint16_t>{0x8260, 0x8261, 0x8262}));
    EXPECT_EQ(r->dist[2], 100);
    EXPECT_EQ(r->outCode, 0x8262);
}

TEST_F(CandEdits, InsertCopyOfAbsentCode) {
    auto built = card(std::string(kNarrowHeader) +
                      "char 0 0 9 29 Ａ:100 Ｂ:200 kind=U step=2 repl=Ａ rdist=55 pass=5\n" +
                      "char 10 0 19 29 Ｚ:100\n");
    RECG *source = recgAt(built->fields(), 0);
    source->candFlag[1] = 1;
    // A copy by value, taken after the flag is set, against which the source is compared once the
    // insertion is done.
    const RECG before = *source;
    RECG *pos = source;
    // pos is both input and output: it names the character to copy and, on success, points to the
    // copy linked in right behind it.
    ASSERT_EQ(insertRecgCopyWithCode(&pos, 0x8279 /* Ｚ */), ENG_OK);
    ASSERT_NE(pos, source);
    EXPECT_EQ(source->Np, pos);
    EXPECT_EQ(pos->Bp, source);
    // The copy now has index 1, so the old second character, Ｚ, is found at index 2. Both
    // directions of the link are checked.
    EXPECT_EQ(pos->Np, recgAt(built->fields(), 2));
    EXPECT_EQ(pos->Np->Bp, pos);
    // The copy: first candidate overwritten, its distance kept; the rest copied.
    EXPECT_EQ(codesOf(pos), (std::vector<uint16_t>{0x8279, 0x8261}));
    EXPECT_EQ(distsOf(pos), (std::vector<int16_t>{100, 200}));
    EXPECT_EQ(pos->candFlag[1], 1);
    EXPECT_EQ(pos->outCode, 0x8279);
    EXPECT_EQ(kindByte(pos), 'U');
    EXPECT_EQ(stepByte(pos), 2);
    EXPECT_EQ(pos->score, 55);
    EXPECT_EQ(pos->PASS, 5);
    // The copy keeps the box of its source, so two characters now cover the same place.
    EXPECT_EQ(std::vector<int32_t>(pos->box, pos->box + 4), (std::vector<int32_t>{0, 0, 9, 29}));
    // The source is unchanged but for its link.
    EXPECT_EQ(std::memcmp(source->code, before.code, sizeof before.code), 0);
    EXPECT_EQ(source->outCode, before.outCode);
    EXPECT_EQ(source->candCount, before.candCount);
}

// Here the code is already third in the copied list, so nothing is overwritten: Ｃ comes forward
// with its own 300 and the count stays 3.
TEST_F(CandEdits, InsertCopyMovesALaterCodeToTheFront) {
    auto built = card(std::string(kNarrowHeader) + "char 0 0 9 29 Ａ:100 Ｂ:200 Ｃ:300\n");
    RECG *pos = recgAt(built->fields(), 0);
    ASSERT_EQ(insertRecgCopyWithCode(&pos, 0x8262), ENG_OK);
    EXPECT_EQ(codesOf(pos), (std::vector<uint16_t>{0x8262, 0x8260, 0x8261}));
    EXPECT_EQ(distsOf(pos), (std::vector<int16_t>{300, 100, 200}));
}

#ifdef VQ_FAULT_INJECTION
// When no record can be had, the call reports the memory error before it has moved pos or changed
// the list.
TEST_F(CandEdits, InsertCopyRefusedChangesNothing) {
    auto built =
        card(std::string(kNarrowHeader) + "char 0 0 9 29 Ａ:100\nchar 10 0 19 29 Ｂ:100\n");
    RECG *source = recgAt(built->fields(), 0);
    RECG *pos = source;
    {
        // The inner block limits the exhaustion to this one call; the checks after it run when the
        // object is gone.
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(insertRecgCopyWithCode(&pos, 0x8279), ENG_ERR_MEMORY);
    }
    EXPECT_EQ(pos, source);
    EXPECT_EQ(correctiontest::text(built->fields()), "ＡＢ");
    EXPECT_EQ(source->outCode, 0);
}
#endif

}  // namespace
