// The straightening of italic words: which neighbours join, which readings are taken, and the
// words that are never sheared (over the field layout double, whose calls show a word being
// laid out from its sheared copy).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine_state.h"
#include "field_layout_double.h"
#include "field_rows.h"
#include "lattice_double.h"
#include "lattice_words.h"

namespace {

// Checks slant handling at two levels. Bare words holding little more than an extent and a slant
// go through the joining, and plain scores go through the decision on a new reading. Drawn lines
// then go through recogFldByLattice, with ink and result records built separately, so that
// different codes can stand over the same strokes. The layout double's call count is shared
// between tests, so it is reset before each recognition whose calls are counted, and the tangent
// table is set up before drawn lines are recognised.
struct Span {
    int32_t left, right;
    int slant;
};

// Sets the horizontal extent and the slant alone. The rest keeps the defaults of LatticeWord,
// among them joined, which the cases expect to be 1 for a word left alone.
std::vector<eng::LatticeWord> wordsOf(const std::vector<Span> &spans) {
    std::vector<eng::LatticeWord> words;
    for (const Span &s : spans) {
        eng::LatticeWord w;
        w.box.box[0] = s.left;
        w.box.box[2] = s.right;
        w.slant = s.slant;
        words.push_back(w);
    }
    return words;
}

TEST(WordSlant, NeighboursOfLikeSlantJoin) {
    struct Case {
        std::vector<Span> spans;
        std::vector<int> slants;  // after joining
        std::vector<int> joined;
    };
    // Expected slants are whole numbers with the fraction dropped: 1020 / 310 gives 3 and 2980 /
    // 310 gives 9. The weight 210 is the span from the first word's left to the second's right,
    // and 100 is the second word's own width.
    const std::vector<Case> cases = {
        // Upright then italic: joined, slant (2 x 210 + 6 x 100) / 310.
        {{{0, 99, 2}, {110, 209, 6}}, {3}, {2}},
        // Italic then upright: apart.
        {{{0, 99, 6}, {110, 209, 2}}, {6, 2}, {1, 1}},
        // 8 and 15: more than 5 apart.
        {{{0, 99, 8}, {110, 209, 15}}, {8, 15}, {1, 1}},
        // 8 and 13: joined, (8 x 210 + 13 x 100) / 310.
        {{{0, 99, 8}, {110, 209, 13}}, {9}, {2}},
        // Two upright words: joined upright; the joined word goes on with its right neighbour.
        {{{0, 99, 1}, {110, 209, 3}, {220, 319, 0}}, {0}, {3}},
        {{{0, 99, 6}, {110, 209, 7}, {220, 319, 1}}, {6, 1}, {2, 1}},
    };
    for (const Case &c : cases) {
        std::vector<eng::LatticeWord> words = wordsOf(c.spans);
        eng::joinLatticeWords(words);
        std::vector<int> slants, joined;
        for (const eng::LatticeWord &w : words) {
            slants.push_back(w.slant);
            joined.push_back(w.joined);
        }
        EXPECT_EQ(slants, c.slants) << c.spans.size() << " words from slant " << c.spans[0].slant;
        EXPECT_EQ(joined, c.joined);
        // A joined word must take over the right edge of the last word it absorbed.
        EXPECT_EQ(words.back().box.box[2], c.spans.back().right);
    }
}

TEST(WordSlant, OldScoresAndTheDecision) {
    enginetest::PoolScope pools;
    RECG *list = nullptr;
    auto add = [&](uint16_t code, int16_t dist) {
        RECG *r = appendRecg(&list);
        r->code[0] = code;
        r->dist[0] = dist;
        r->candCount = 1;
        return r;
    };
    RECG *a = add(0x8260, 400);
    RECG *comma = add(0x8143, 500);  // a symbol: 1.2 times
    RECG *space = add(0x8140, 0);    // not counted
    RECG *b = add(0x8261, 800);
    // The arguments are the first and last records of the word, both included. A single character
    // scores 5000 whatever its distance, here 400.
    EXPECT_EQ(eng::oldWordScore(a, a), 5000);
    // The comma's 500 weighs 600, so the mean is 1800 / 3 = 600. Counting the space would give
    // 450, and leaving out the symbol weight 566.
    EXPECT_EQ(eng::oldWordScore(a, b), (400 + 600 + 800) / 3);
    EXPECT_EQ(eng::oldWordScore(space, space), 5000);
    (void)comma;
    freeRecgList(&list);

    struct Case {
        const char *what;
        // Lower scores are better. The count n is of the characters in the new reading, and marks
        // says how many of them are marks.
        int joined, oldScore, newScore, n, marks;
        bool taken;
    };
    for (const Case &c : {
             Case{"one-character word read below 5000", 1, 5000, 4999, 1, 0, true},
             Case{"one-character word, empty new reading", 1, 5000, 5000, 0, 0, false},
             Case{"six letters scoring higher", 1, 600, 700, 6, 1, true},
             Case{"four letters scoring higher", 1, 600, 700, 4, 0, false},
             Case{"six characters, two of them marks", 1, 600, 700, 6, 2, false},
             Case{"a joined word, whatever it scores", 2, 600, 900, 3, 3, true},
         }) {
        EXPECT_EQ(eng::takesWordReading(c.joined, c.oldScore, c.newScore, c.n, c.marks), c.taken)
            << c.what;
    }
}

// A line over slanted strokes (each 12 pixels across its 40 rows) or upright blocks, its result
// records reading the code.
struct Strokes {
    // Page of 400 by 60 pixels; the field made below covers all of it.
    vqtest::Pict page = lattice::page(400, 60);
    FLD *list = nullptr;
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    // Gives every character the same slant and passes on to the constructor that takes one flag
    // per code.
    Strokes(bool slanted, const std::vector<uint16_t> &codes, std::vector<int> spaces = {})
        : Strokes(std::vector<bool>(codes.size(), slanted), codes, std::move(spaces)) {}
    Strokes(const std::vector<bool> &slanted, const std::vector<uint16_t> &codes,
            std::vector<int> spaces) {
        fld = fieldrows::addTextFld(&list, 0, 0, 399, 59);
        line = fieldrows::addReadLine(fld, 10, 49, {});
        int32_t x = 10;
        for (size_t i = 0; i < codes.size(); ++i) {
            // An entry i in spaces puts a space record before character i. It leaves no ink and
            // moves the next character 30 columns on.
            if (std::find(spaces.begin(), spaces.end(), static_cast<int>(i)) != spaces.end()) {
                fieldrows::addChar(line, {x, x + 19, 0x8140, 0});
                x += 30;
            }
            if (slanted[i]) {
                for (int32_t y = 10; y <= 49; ++y) {
                    // The bottom row starts at x and the top row at x + 39 x 12 / 40 = x + 11.
                    // With three pixels of ink the stroke ends at x + 13, inside the box x .. x +
                    // 14.
                    const int32_t at = x + (49 - y) * 12 / 40;
                    lattice::ink(page, at, y, at + 2, y);
                }
                fieldrows::addChar(line, {x, x + 14, codes[i], 600});
            } else {
                lattice::ink(page, x, 10, x + 14, 49);
                fieldrows::addChar(line, {x, x + 14, codes[i], 600});
            }
            x += 25;
        }
        // The line was made without records, so its extent is set once x is known. Four characters
        // without spaces give 10 .. 110.
        line->box[0] = 10;
        line->box[2] = x;
    }
    ~Strokes() { freeFldList(&list); }
    std::vector<uint16_t> codes() {
        std::vector<uint16_t> out;
        // The list is a ring whose head holds no character, so the walk starts after the head and
        // ends on reaching it.
        for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) out.push_back(r->code[0]);
        return out;
    }
};

TEST(WordSlant, SlashesNeverShearedOtherSlantedWordsAre) {
    lattice::Scope scope;
    initLineTanTable();
    {
        Strokes slashes(true, {0x815E, 0x815E, 0x815E, 0x815E});
        int angle = 0;
        // The strokes do measure as slanted, so the zero layout calls below come from the codes
        // and not from a failed estimate.
        EXPECT_EQ(estimateWordSlant(slashes.line, slashes.page.get(), &angle), 1);
        EXPECT_GE(angle, 4);
        layoutdouble::reset();
        EXPECT_EQ(recogFldByLattice(slashes.page.get(), slashes.fld), 1);
        EXPECT_EQ(layoutdouble::state().calls, 0);
        EXPECT_EQ(slashes.codes(), std::vector<uint16_t>(4, 0x815E));
    }
    // The same strokes as the slashes with only the code changed, which is enough to have the word
    // laid out once.
    Strokes letters(true, {0x8277, 0x8277, 0x8277, 0x8277});
    layoutdouble::reset();
    EXPECT_EQ(recogFldByLattice(letters.page.get(), letters.fld), 1);
    EXPECT_EQ(layoutdouble::state().calls, 1);
    layoutdouble::reset();
}

TEST(WordSlant, UprightWordsUntouchedAndOneWordNotRuledAgain) {
    lattice::Scope scope;
    initLineTanTable();
    // A comma at the top of the line: the position rules make it a quote. A line of upright
    // words (joined into one) is left as it is; after an italic word they run again.
    for (bool italicFirst : {false, true}) {
        SCOPED_TRACE(italicFirst);
        const std::vector<uint16_t> codes = {0x8277, 0x8277, 0x8277, 0x8277, 0x8260, 0x8261, 0x8143};
        std::vector<bool> slanted(codes.size(), false);
        if (italicFirst) std::fill(slanted.begin(), slanted.begin() + 4, true);
        // The spaces before characters 4 and 5 make three words: four letters, one letter, and a
        // letter with the comma.
        Strokes line(slanted, codes, {4, 5});
        // The head's Bp is the last record of the ring, here the comma.
        RECG *comma = line.line->Rrp->Bp;
        comma->code[1] = 0x8166;
        comma->candCount = 2;
        // Raises the box's bottom from row 49 to 18, so the record sits at the top of the line
        // while the ink stays as drawn.
        comma->box[3] = 18;
        layoutdouble::reset();
        EXPECT_EQ(recogFldByLattice(line.page.get(), line.fld), 1);
        EXPECT_EQ(layoutdouble::state().calls, italicFirst ? 1 : 0);
        // The second candidate comes first only where the rules ran again, which shows in the
        // record's code.
        EXPECT_EQ(comma->code[0], italicFirst ? 0x8166 : 0x8143);
    }
}

TEST(WordSlant, NothingToDo) {
    lattice::Scope scope;
    auto page = lattice::page(100, 60);
    FLD *list = nullptr;
    FLD *fld = fieldrows::addTextFld(&list, 0, 0, 99, 59);
    EXPECT_EQ(recogFldByLattice(page.get(), fld), 1);  // no lines
    LINE_FLD *line = fieldrows::addReadLine(fld, 10, 49, {{10, 29, 0x8140, 0}});
    EXPECT_EQ(recogFldByLattice(page.get(), fld), 1);  // only a space record
    EXPECT_EQ(countRecg(line->Rrp), 1);
    // Starts from a value other than 0, so the check below proves that the failing call clears the
    // angle.
    int angle = 7;
    EXPECT_EQ(estimateWordSlant(nullptr, page.get(), &angle), ENG_ERR_PARAM);
    EXPECT_EQ(angle, 0);
    freeFldList(&list);
}

}  // namespace
