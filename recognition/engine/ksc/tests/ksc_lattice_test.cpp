// The Korean lattice path on hand-built lines with scripted readings (the Latin classifier entry
// wrapped by the lattice tests' counting double): the context rules and the comma rule, the
// case rule, the bounded attribute lookups, the merge limit, a one-character line; the run
// labelling against a plain 4-neighbourhood labelling; the field drivers' steps (call logs); a
// page rectangle read into a chain (the field layout double); the Latin reader without its
// classifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "engine_state.h"
#include "fault_runs.h"
#include "field_layout_double.h"
#include "field_rows.h"
#include "lattice_double.h"
#include "lattice_ksc.h"
#include "classifiers/classifiers_stage.h"
#include "segmentation/segmentation_stage.h"

namespace {

using lattice::Box;

constexpr float U = LATIN_LINE_UNKNOWN;

constexpr uint16_t kComma = 0x8143, kPeriod = 0x8144, kExclaim = 0x8149, kMinus = 0x817C,
                   kTimes = 0x817E, kZero = 0x824F, kOne = 0x8250, kCapI = 0x8268,
                   kCapO = 0x826E, kSmallL = 0x828C, kSmallX = 0x8298, kCapC = 0x8262,
                   kSmallC = 0x8283;
// KS X 1001 row 3: Ａ ａ ｂ ３ ５ and the capital Ｂ.
constexpr uint16_t kKsCapA = 0xA3C1, kKsCapB = 0xA3C2, kKsSmallA = 0xA3E1, kKsSmallB = 0xA3E2,
                   kKsThree = 0xA3B3, kKsFive = 0xA3B5;

// ---- Context rules ----

// A line of up to three characters: before (optional), the one judged, after (optional); the
// gaps are the distances between the boxes, G = 10 (small gap 4, large gap 16), W = H = 20.
struct Triple {
    std::vector<uint16_t> before;  // codes of the characters before, nearest last
    int32_t gapBefore = 2;
    uint16_t code;
    int32_t w = 10, h = 20;
    uint16_t after = 0;
    int32_t gapAfter = 2;
    uint16_t expected;
};

uint16_t judge(const Triple &c) {
    lattice::Scope scope;
    lattice::geometry(4, 16, U, U, U, U);
    lattice::Line l;
    int32_t x = 0;
    for (size_t i = 0; i < c.before.size(); ++i) {
        l.add({x, 0, x + 9, 19}, {c.before[i]});
        x += 10 + (i + 1 == c.before.size() ? c.gapBefore : 2);
    }
    RECG *r = l.add({x, 20 - c.h, x + c.w - 1, 19}, {c.code, kExclaim}, {900, 950});
    x += c.w + c.gapAfter;
    if (c.after != 0) l.add({x, 0, x + 9, 19}, {c.after});
    l.words(20, 20);
    l.asResult();
    eng::ruleLatticeCandsByContext_KSC(nullptr, &l.line, l.head(), l.head()->Np);
    return r->code[0];
}

TEST(KscLatticeRules, ContextRulesByCodeAndKsNeighbours) {
    const Triple cases[] = {
        // comma and period by their proportions (w = 10)
        {{}, 2, kComma, 10, 10, 0, 2, kPeriod},
        {{}, 2, kComma, 10, 11, 0, 2, kComma},
        {{}, 2, kPeriod, 10, 14, 0, 2, kComma},
        {{}, 2, kPeriod, 10, 13, 0, 2, kPeriod},
        // the multiplication sign between KS letters, one of them close; between digits
        {{kKsSmallA}, 2, kTimes, 10, 20, kKsSmallB, 12, kSmallX},
        {{kKsSmallA}, 12, kTimes, 10, 20, kKsSmallB, 2, kSmallX},
        {{kKsThree}, 2, kTimes, 10, 20, kKsFive, 2, kTimes},
        // the digit 1: after a close KS small letter; after close KS capitals; alone; wide
        {{kKsSmallA}, 2, kOne, 10, 20, 0, 2, kSmallL},
        {{kKsCapA, kKsCapB}, 2, kOne, 10, 20, 0, 2, kCapI},
        {{kKsSmallA}, 12, kOne, 10, 20, kKsSmallB, 12, kOne},
        {{}, 2, kOne, 21, 20, 0, 2, kMinus},
        // close after only: a KS capital makes it I, a KS small letter l
        {{}, 2, kOne, 10, 20, kKsCapB, 2, kCapI},
        {{}, 2, kOne, 10, 20, kKsSmallB, 2, kSmallL},
        // l after a close KS digit; I after a close KS small letter
        {{kKsThree}, 2, kSmallL, 10, 20, 0, 2, kOne},
        {{kKsSmallA}, 2, kCapI, 10, 20, 0, 2, kSmallL},
        // O after a close KS digit, 0 after a close KS letter
        {{kKsThree}, 2, kCapO, 18, 20, 0, 2, kZero},
        {{kKsSmallA}, 2, kZero, 18, 20, 0, 2, kCapO},
        // Shift_JIS letters are no KS letters: the engine's own neighbours change nothing
        {{0x8281}, 2, kOne, 10, 20, 0, 2, kOne},
        {{0x8252}, 2, kSmallL, 10, 20, 0, 2, kSmallL},
    };
    for (const Triple &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.code << " before "
                                          << (c.before.empty() ? 0 : c.before.back()) << " after "
                                          << c.after << std::dec << " w " << c.w << " h " << c.h);
        EXPECT_EQ(judge(c), c.expected);
    }
}

TEST(KscLatticeRules, LearnedReliableReadingIsLeftAlone) {
    for (int16_t dist : {899, 900}) {
        lattice::Scope scope;
        lattice::geometry(4, 16, U, U, U, U);
        lattice::Line l;
        RECG *r = l.add({0, 0, 9, 9}, {kComma}, {dist});
        r->recgWordB = 1;
        l.words(20, 20);
        l.asResult();
        eng::ruleLatticeCandsByContext_KSC(nullptr, &l.line, l.head(), l.head()->Np);
        EXPECT_EQ(r->code[0], dist == 899 ? kComma : kPeriod) << dist;
    }
}

// An exclamation mark 6 wide and 30 high (rows 10 .. 39) after a close KS digit, blank over the
// rows given: a stroke becomes l and is judged again as l (after a digit: 1).
TEST(KscLatticeRules, ExclamationMarkByItsBlankRowsThenJudgedAgain) {
    struct Case {
        int32_t blankFrom, blankTo;
        uint16_t expected;
    } cases[] = {
        {15, 16, kOne},      // the blank run in the upper two thirds: a stroke
        {31, 33, kExclaim},  // centred 22 rows down, at or below 2h/3 = 20: stays
        {30, 30, kExclaim},  // centred exactly at 20: stays
        {29, 29, kOne},      // centred at 19: a stroke
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blankFrom);
        lattice::Scope scope;
        lattice::geometry(4, 16, U, U, U, U);
        vqtest::Pict page = lattice::page(64, 48);
        lattice::ink(page, 30, 10, 35, 39);
        for (int32_t y = c.blankFrom; y <= c.blankTo; ++y) std::memset(page.row(y), 0, 8);
        lattice::Line l;
        l.add({18, 10, 27, 39}, {kKsThree});
        RECG *r = l.add({30, 10, 35, 39}, {kExclaim, kMinus, kSmallL}, {900, 940, 950});
        l.words(20, 30);
        l.asResult();
        eng::ruleLatticeCandsByContext_KSC(page.get(), &l.line, l.head(), l.head()->Np);
        EXPECT_EQ(r->code[0], c.expected);
    }
}

// The final choice of the comma rule on a line with W = H = 20: a 6 x 8 box 90 % black is the
// comma (the engine's ink test would take the period), a 6 x 7 box the period.
TEST(KscLatticeRules, CommaRuleChoosesByProportionsAlone) {
    struct Case {
        int32_t h;
        uint16_t korean, engine;
    } cases[] = {{8, kComma, kPeriod}, {7, kPeriod, kPeriod}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.h);
        for (bool korean : {true, false}) {
            lattice::Scope scope;
            lattice::geometry(4, 16, 0, 10, 30, 36);
            vqtest::Pict page = lattice::page(64, 48);
            const int32_t top = 30 - c.h;  // bottom row 29, just above the base line
            lattice::ink(page, 20, top, 25, 29);
            page.row(top)[20 / 8] &= static_cast<unsigned char>(~(0x80 >> (20 % 8)));
            page.row(top)[25 / 8] &= static_cast<unsigned char>(~(0x80 >> (25 % 8)));
            page.row(29)[20 / 8] &= static_cast<unsigned char>(~(0x80 >> (20 % 8)));
            lattice::Line l;
            l.add({0, 10, 9, 29}, {kKsSmallA});
            RECG *r = l.add({20, top, 25, 29}, {kKsSmallB});
            l.words(20, 20);
            l.asResult();
            if (korean) {
                eng::ruleCommaPeriodByShape_KSC(page.get(), &l.line, l.head(), l.head()->Np);
            } else {
                rulePunctuationByPosition(page.get(), &l.line, l.head(), l.head()->Np);
            }
            EXPECT_EQ(r->code[0], korean ? c.korean : c.engine) << korean;
        }
    }
}

// A round Shift_JIS capital whose top lies below the middle of the top lines: the engine makes
// it small, the Korean case rule (capitals by KS class, which carry no attributes) leaves it.
TEST(KscLatticeRules, CaseRuleChangesNoCapitalByItsAttributes) {
    for (bool korean : {true, false}) {
        lattice::Scope scope;
        lattice::geometry(2, 20, 10, 30, 50, 60);
        lattice::Line l;
        l.add({0, 10, 19, 50}, {kKsCapA});
        RECG *r = l.add({30, 25, 49, 50}, {kCapC}, {800});
        l.words(20, 40);
        l.asResult();
        if (korean) {
            eng::ruleCaseByTopPos_KSC(nullptr, &l.line, l.head(), l.head()->Np);
        } else {
            ruleCaseByTopLine(nullptr, &l.line, l.head(), l.head()->Np);
        }
        EXPECT_EQ(r->code[0], korean ? kCapC : kSmallC) << korean;
    }
}

TEST(KscLatticeClasses, AttributeLookupsAreBoundedAndKsClassesExact) {
    lattice::Scope scope;
    // Inside the table the classifier's word; outside it nothing (and nothing read past it).
    EXPECT_EQ(eng::engCodeAttrs_KSC(kCapC), getLatinShapeFlags(kCapC));
    EXPECT_NE(eng::engCodeAttrs_KSC(kCapC), 0);
    for (uint16_t code : {0x0000, 0x813F, 0x889F, 0xA3C1, 0xB0A1, 0xFFFF})
        EXPECT_EQ(eng::engCodeAttrs_KSC(code), 0) << std::hex << code;
    struct Case {
        uint16_t code;
        bool letter, digit, mark;
    } cases[] = {
        {0xA3C1, true, false, false}, {0xA3DA, true, false, false}, {0xA3E1, true, false, false},
        {0xA3FA, true, false, false}, {0xA3DB, false, false, true}, {0xA3E0, false, false, true},
        {0xA3B0, false, true, false}, {0xA3B9, false, true, false}, {0xA3AF, false, false, true},
        {0xA1A1, false, false, true}, {0xA6D9, false, false, true}, {0xA6D8, false, false, false},
        {0xA9FF, false, false, true}, {0xB0A1, false, false, false}, {0x8260, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.code);
        EXPECT_EQ(eng::isKsLetter_KSC(c.code), c.letter);
        EXPECT_EQ(eng::isKsDigit_KSC(c.code), c.digit);
        EXPECT_EQ(eng::isKsMark_KSC(c.code), c.mark);
    }
}

// ---- Line steps ----

// Two undecided boxes side by side (one pixel apart) whose union spans the given width: a
// possible merge pattern (an alternative on the first box) up to C = W x 250 / 100 in the
// PASS -1 pass and 3 x W in the PASS 150 pass, W = 20 (H = 40 would allow 100 and 120).
TEST(KscLatticeLine, MergedSpanLimitedByTheExpectedWidth) {
    struct Case {
        int16_t pass;
        int32_t span;
        bool merged;
    } cases[] = {{SEG_PASS_UNDECIDED, 50, true},
                 {SEG_PASS_UNDECIDED, 51, false},
                 {SEG_PASS_LATTICE_PIECE, 60, true},
                 {SEG_PASS_LATTICE_PIECE, 61, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pass << " " << c.span);
        lattice::Scope scope;
        lattice::geometry(2, 20, U, U, U, U);
        vqtest::Pict page = lattice::page(128, 48);
        lattice::Line l;
        RECG *first = l.add({0, 0, 24, 39}, {kKsSmallA}, {900}, c.pass);
        l.add({25, 0, c.span - 1, 39}, {kKsSmallB}, {900}, c.pass);
        l.words(20, 40);
        ASSERT_EQ(eng::recogLatticeRunsByPass_KSC(&l.line, page.get(), c.pass), 1);
        EXPECT_EQ(first->Dp != nullptr, c.merged);
        if (c.merged) {
            EXPECT_EQ(first->Dp->box[2], c.span - 1);
        }
    }
}

// A line of one character: its height is the line's, and the rules change it by shape alone.
TEST(KscLatticeLine, OneCharacterLineTakesItsHeightAndChangesByShapeOnly) {
    for (int32_t w : {10, 21}) {
        lattice::Scope scope;
        lattice::Line l;
        RECG *r = l.add({0, 0, w - 1, 19}, {kOne}, {900});
        l.words(30, 40);
        ASSERT_EQ(eng::initLineSegStats_KSC(&l.line, nullptr, nullptr), 1);
        EXPECT_EQ(l.line.lineWord[LINE_CHAR_H], 20);
        l.asResult();
        eng::ruleLatticeCandsByContext_KSC(nullptr, &l.line, l.head(), l.head()->Np);
        EXPECT_EQ(r->code[0], w > 20 ? kMinus : kOne) << w;
    }
}

// The reference height of the line statistics: the KS letters and digits, not the Shift_JIS
// ones; with neither, the smaller of the mean width and the line's height.
TEST(KscLatticeLine, StatisticsTakeTheHeightOfKsLettersAndDigits) {
    struct Case {
        uint16_t tallCode;
        int16_t expectedH;
    } cases[] = {{kKsSmallA, 30}, {0x8281, 12}};
    for (const Case &c : cases) {
        lattice::Scope scope;
        lattice::Line l;
        // three tall boxes read as tallCode, three low marks read as KS dots
        for (int32_t i = 0; i < 3; ++i) l.add({i * 40, 0, i * 40 + 11, 29}, {c.tallCode}, {800});
        for (int32_t i = 0; i < 3; ++i)
            l.add({120 + i * 40, 18, 120 + i * 40 + 11, 29}, {0xA1A4}, {800});
        l.words(0, 0);
        ASSERT_EQ(eng::initLineSegStats_KSC(&l.line, nullptr, nullptr), 1);
        EXPECT_EQ(l.line.lineWord[LINE_CHAR_H], c.expectedH) << std::hex << c.tallCode;
    }
}

// ---- Best path weights ----

// The base factor 1.2 on a KS capital whose top is low and on a KS digit 2-9 (the engine tests
// its Shift_JIS ones), and no penalty for a blank read at exactly 1500 (the engine: 400).
TEST(KscPathWeights, KsClassesAndNoBlankRule) {
    struct Case {
        uint16_t code;
        int16_t dist;
        int32_t top;
        float korean, engine;
    } cases[] = {
        {0xA3C3, 800, 25, 1.2f, 1.0f},    // Ｃ, top below the middle of the top lines
        {0xA3C3, 800, 10, 1.0f, 1.0f},    // its top high
        {0xA3B5, 800, 25, 1.2f, 1.0f},    // ５
        {0xA3B1, 800, 25, 1.0f, 1.0f},    // １ is no digit 2-9
        {0x8261, 800, 25, 1.0f, 1.2f},    // the engine's Ｂ: no KS capital
        {0x8140, 1500, 10, 1.0f, 400.0f}, // the blank read at 1500
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.code << std::dec << " " << c.top);
        lattice::Scope scope;
        lattice::geometry(2, 20, 10, 30, 50, 60);
        lattice::Line l;
        l.add({0, 10, 19, 50}, {kKsSmallA});
        RECG *r = l.add({30, c.top, 49, 50}, {c.code}, {c.dist});
        l.words(20, 40);
        EXPECT_FLOAT_EQ(eng::weighEngPathNode_KSC(nullptr, &l.line, r, r), c.korean);
        EXPECT_FLOAT_EQ(cutCostFactorEng(nullptr, &l.line, r, r), c.engine);
    }
}

// A wide box whose middle holds no ink: the cut search's pieces there are read (the engine
// passes them over), the step ends with 1 and the line keeps its boxes.
TEST(KscLatticeLine, InklessCutPiecesAreReadAndTheLineGoesOn) {
    for (bool korean : {true, false}) {
        SCOPED_TRACE(korean);
        lattice::Scope scope;
        lattice::geometry(2, 20, U, U, U, U);
        vqtest::Pict page = lattice::page(128, 40);
        lattice::ink(page, 0, 0, 19, 29);
        lattice::ink(page, 40, 0, 49, 29);
        lattice::ink(page, 70, 0, 89, 29);
        lattice::Line l;
        l.add({0, 0, 89, 29}, {kKsSmallA}, {1500});
        l.words(20, 30);
        latinLineGeometry.typicalWidth = 20;
        latinLineGeometry.lowercaseWidth = 15;
        latinLineGeometry.wideWidth = 30;
        lattice::state().fallback = {{kKsSmallB}, {600}};
        const int status = korean ? eng::splitUncertainLatticeBoxes_KSC(&l.line, page.get())
                                  : cutWideBoxesByLattice(&l.line, page.get());
        EXPECT_EQ(status, 1);
        EXPECT_GE(countRecg(l.head()), 1);
        const auto &ink = lattice::state().inkSeen;
        EXPECT_FALSE(ink.empty());
        EXPECT_EQ(std::find(ink.begin(), ink.end(), 0) != ink.end(), korean);
    }
}

// Isolated reliable characters are fixed (PASS 30) unless their class is left to the later
// rules: KS marks of rows 1, 3, 6 and 9, the thin set, small KS letters and digits; the
// engine's Shift_JIS marks are no marks here.
TEST(KscLatticeLine, IsolatedCharactersFixedByKsClass) {
    struct Case {
        uint16_t code;
        int32_t w, h;
        bool fixed;
    } cases[] = {
        {kKsSmallA, 10, 20, true},  {0xA1A4, 10, 20, false}, {0xA3A1, 10, 20, false},
        {0xA6E0, 10, 20, false},    {0xA9A1, 10, 20, false}, {kSmallL, 10, 20, false},
        {kKsThree, 9, 9, false},    {kKsThree, 10, 20, true}, {0x8145, 10, 20, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.code);
        lattice::Scope scope;
        lattice::geometry(2, 20, U, U, U, U);
        lattice::Line l;
        l.add({0, 0, 9, 19}, {kKsSmallB}, {800});
        RECG *r = l.add({20, 20 - c.h, 19 + c.w, 19}, {c.code}, {800});
        l.add({50, 0, 59, 19}, {kKsSmallB}, {800});
        l.words(20, 20);
        ASSERT_EQ(eng::markIsolatedRecgsFixed_KSC(&l.line), 1);
        EXPECT_EQ(r->PASS == SEG_PASS_ISOLATED, c.fixed);
    }
}

// ---- Components ----

using RunKey = std::tuple<int32_t, int32_t, int32_t>;  // row, x0, x1
struct Group {
    std::set<RunKey> runs;
    std::array<int32_t, 4> box;
    bool operator<(const Group &o) const { return runs < o.runs; }
    bool operator==(const Group &o) const { return runs == o.runs && box == o.box; }
};

// A plain 4-neighbourhood labelling of the rectangle: each group as the set of its row runs.
std::set<Group> plainGroups(const vqtest::Pict &page, const int32_t *rect) {
    const int32_t w = rect[2] - rect[0] + 1, h = rect[3] - rect[1] + 1;
    auto black = [&](int32_t x, int32_t y) {
        return (page.row(rect[1] + y)[(rect[0] + x) / 8] >> (7 - (rect[0] + x) % 8)) & 1;
    };
    std::vector<int32_t> label(static_cast<size_t>(w * h), 0);
    int32_t next = 0;
    std::vector<std::pair<int32_t, int32_t>> stack;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (!black(x, y) || label[y * w + x] != 0) continue;
            label[y * w + x] = ++next;
            stack.push_back({x, y});
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                const int32_t d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto &s : d) {
                    const int32_t nx = px + s[0], ny = py + s[1];
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    if (!black(nx, ny) || label[ny * w + nx] != 0) continue;
                    label[ny * w + nx] = next;
                    stack.push_back({nx, ny});
                }
            }
        }
    }
    std::map<int32_t, Group> groups;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w;) {
            const int32_t l = label[y * w + x];
            if (l == 0) {
                ++x;
                continue;
            }
            int32_t e = x;
            while (e + 1 < w && label[y * w + e + 1] == l) ++e;
            Group &g = groups[l];
            const int32_t X0 = rect[0] + x, X1 = rect[0] + e, Y = rect[1] + y;
            if (g.runs.empty()) g.box = {X0, Y, X1, Y};
            g.runs.insert({Y, X0, X1});
            g.box = {std::min(g.box[0], X0), std::min(g.box[1], Y), std::max(g.box[2], X1),
                     std::max(g.box[3], Y)};
            x = e + 1;
        }
    }
    std::set<Group> out;
    for (auto &[l, g] : groups) out.insert(g);
    return out;
}

// The groups of runComponentList, read the same way.
std::set<Group> listedGroups() {
    std::set<Group> out;
    if (runComponentList == nullptr) return out;
    for (RL_COMP *c = runComponentList->next; c != runComponentList; c = c->next) {
        Group g;
        g.box = {c->left, c->top, c->right, c->bottom};
        for (RL_STRIP *s = c->strips->next; s != c->strips; s = s->next) {
            int32_t y = s->top;
            for (RL_RUN *r = s->runs->next; r != s->runs; r = r->next) g.runs.insert({y++, r->x0, r->x1});
        }
        out.insert(g);
    }
    return out;
}

TEST(KscComponents, SameGroupsAsAPlain4NeighbourhoodLabelling) {
    std::mt19937 random(20261217);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        enginetest::PoolScope pools;
        vqtest::Pict page = lattice::page(64, 40);
        const int density = 20 + trial % 50;
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 64; ++x) {
                if (static_cast<int>(random() % 100) < density)
                    page.row(y)[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            }
        }
        const int32_t left = static_cast<int32_t>(random() % 30);
        const int32_t top = static_cast<int32_t>(random() % 20);
        const int32_t rect[4] = {left, top, left + 1 + static_cast<int32_t>(random() % 33),
                                 top + 1 + static_cast<int32_t>(random() % 19)};
        ASSERT_EQ(eng::labelRunComponentsInRect_KSC(page->data, page->cje, page->height, rect), 1);
        EXPECT_EQ(listedGroups(), plainGroups(page, rect));
        freeRunComponentList(runComponentList);
        runComponentList = nullptr;
    }
}

TEST(KscComponents, CornerTouchingPixelsAreTwoGroups) {
    enginetest::PoolScope pools;
    vqtest::Pict page = lattice::page(16, 8);
    lattice::ink(page, 2, 2, 2, 2);
    lattice::ink(page, 3, 3, 3, 3);
    const int32_t rect[4] = {0, 0, 15, 7};
    ASSERT_EQ(eng::labelRunComponentsInRect_KSC(page->data, page->cje, page->height, rect), 1);
    EXPECT_EQ(listedGroups().size(), 2u);
    freeRunComponentList(runComponentList);
    runComponentList = nullptr;
}

// A rectangle without black pixels: no group list, -10 from the copy, and the box read through
// the cache with a neighbour reaching in is left unread and out of the cache.
TEST(KscComponents, InklessRectangleFindsNoComponentAndStaysUnread) {
    lattice::Scope scope;
    vqtest::Pict page = lattice::page(64, 32);
    lattice::ink(page, 0, 0, 9, 19);  // the neighbour's ink only
    const int32_t rect[4] = {12, 0, 30, 19};
    ASSERT_EQ(eng::labelRunComponentsInRect_KSC(page->data, page->cje, page->height, rect), 1);
    EXPECT_EQ(runComponentList, nullptr);
    vqtest::Pict out = lattice::page(32, 20);
    EXPECT_EQ(eng::copyRectComponentsExcept_KSC(page->data, page->cje, page->height, rect,
                                                out.get(), nullptr, nullptr),
              ENG_NO_CHARACTER);
    lattice::Line l;
    RECG *prev = l.add({0, 0, 14, 19});
    RECG *r = l.add({12, 0, 30, 19}, {0}, {0});
    RECG *cache = nullptr;
    EXPECT_EQ(eng::recogLatticeBoxCached_KSC(page.get(), r, prev, nullptr, &cache, nullptr), 1);
    EXPECT_EQ(r->code[0], 0);
    EXPECT_EQ(cache, nullptr);
    EXPECT_TRUE(lattice::state().calls.empty());
}

#ifdef VQ_FAULT_INJECTION
TEST(KscComponents, RefusedAllocationsLeaveNothingBehind) {
    enginetest::PoolScope pools;
    vqtest::Pict page = lattice::page(32, 16);
    lattice::ink(page, 1, 1, 6, 12);
    lattice::ink(page, 3, 13, 20, 14);
    lattice::ink(page, 10, 2, 12, 10);
    const int32_t rect[4] = {0, 0, 31, 15};
    const int16_t status = vqtest::runUntilNoRefusal(
        200, 1,
        [&] {
            return static_cast<int16_t>(
                eng::labelRunComponentsInRect_KSC(page->data, page->cje, page->height, rect));
        },
        [&](int16_t s, long n) {
            EXPECT_EQ(s, 0) << n;
            EXPECT_EQ(runComponentList, nullptr) << n;
        });
    ASSERT_EQ(status, 1);
    EXPECT_EQ(listedGroups().size(), 2u);
    freeRunComponentList(runComponentList);
    runComponentList = nullptr;
}
#endif

// ---- Field drivers ----

struct DriverCalls {
    int spelling = 0, slant = 0, kindSets = 0;
};
DriverCalls driverCalls;

}  // namespace

extern "C" int __real_spellCorrectFld(FLD *fld);
extern "C" int __wrap_spellCorrectFld(FLD *fld) {
    ++driverCalls.spelling;
    return __real_spellCorrectFld(fld);
}
extern "C" int __real_recogFldByLattice(CPict *image, FLD *fld);
extern "C" int __wrap_recogFldByLattice(CPict *image, FLD *fld) {
    ++driverCalls.slant;
    return __real_recogFldByLattice(image, fld);
}
extern "C" int __real__ZN3eng21selectCharKindSet_KSCEi(int32_t set);
extern "C" int __wrap__ZN3eng21selectCharKindSet_KSCEi(int32_t set) {
    ++driverCalls.kindSets;
    return __real__ZN3eng21selectCharKindSet_KSCEi(set);
}
// The Korean rectangle layout answered by the field layout double (one text field a user
// field, its components as the line's boxes).
extern "C" int __wrap_layoutFieldsForRecognition(CellStruct *, CPict *, CPict *, int16_t);
extern "C" int __wrap__ZN3eng30layoutFieldsForRecognition_KSCEP10CellStructP5CPictS3_s(
    CellStruct *cells, CPict *pict, CPict *org, int16_t mode) {
    return __wrap_layoutFieldsForRecognition(cells, pict, org, mode);
}

namespace {

// A text field of one line whose working list holds the boxes (inked on the page).
FLD *fieldOf(FLD **list, vqtest::Pict &page, const std::vector<Box> &boxes) {
    FLD *fld = fieldrows::addTextFld(list, 0, 0, page->width - 1, page->height - 1);
    LINE_FLD *line = appendLineFld(&fld->Lp);
    for (const Box &b : boxes) {
        lattice::ink(page, b[0], b[1], b[2], b[3]);
        RECG *r = appendRecg(&line->Rp);
        std::memcpy(r->box, b.data(), sizeof r->box);
    }
    updateLineFldBox(line);
    return fld;
}

const std::vector<Box> kWord = {{10, 10, 29, 49}, {40, 10, 59, 49}, {70, 10, 89, 49}};

// The field step: the kind set through selectCharKindSet_KSC when the field keeps its own, no
// slant step; the list step: no spelling correction even with the Japanese address switch on.
// With the engine's finishing in the same form the slant step is reached (the log sees it).
TEST(KscLatticeFields, KoreanStepsWithoutSlantOrSpelling) {
    lattice::Scope scope;
    const int16_t addressFlag = japaneseAddressFlag;
    japaneseAddressFlag = 1;
    for (uint8_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        driverCalls = {};
        auto page = lattice::page(400, 60);
        FLD *list = nullptr;
        FLD *fld = fieldOf(&list, page, kWord);
        fld->mode.modeSpareA = keep;
        fld->mode.charKind = 9999;  // any number: the Korean selection ignores it
        EXPECT_EQ(eng::recogFldListByLattice_KSC(list, page.get(), nullptr), 1);
        EXPECT_EQ(countRecg(fld->Lp->Np->Rrp), 3);
        EXPECT_EQ(driverCalls.kindSets, keep);
        EXPECT_EQ(driverCalls.spelling, 0);
        EXPECT_EQ(driverCalls.slant, 0);
        freeFldList(&list);
    }
    driverCalls = {};
    auto page = lattice::page(400, 60);
    FLD *list = nullptr;
    fieldOf(&list, page, kWord);
    eng::LatticeForm engineFinish = eng::kscLatticeForm;
    engineFinish.finishField = nullptr;
    engineFinish.spellNever = false;
    EXPECT_EQ(eng::recogFldListByLatticeAs(engineFinish, list, page.get(), nullptr), 1);
    EXPECT_EQ(driverCalls.slant, 1);
    EXPECT_EQ(driverCalls.spelling, 1);
    freeFldList(&list);
    japaneseAddressFlag = addressFlag;
}

// The engine's callers of the lattice path reach the Korean form in this build.
TEST(KscLatticeFields, EngineNamesRunTheKoreanForm) {
    EXPECT_EQ(&eng::latticeForm(), &eng::kscLatticeForm);
    lattice::Scope scope;
    driverCalls = {};
    auto page = lattice::page(400, 60);
    FLD *list = nullptr;
    FLD *fld = fieldOf(&list, page, kWord);
    fld->mode.modeSpareA = 1;
    EXPECT_EQ(recogFldListByLattice(list, page.get(), nullptr), 1);
    EXPECT_EQ(driverCalls.kindSets, 1);
    EXPECT_EQ(driverCalls.slant, 0);
    EXPECT_EQ(countRecg(fld->Lp->Np->Rrp), 3);
    freeFldList(&list);
}

// A failing line step is the field's result at once.
TEST(KscLatticeFields, FailingStepIsReturned) {
    lattice::Scope scope;
    auto page = lattice::page(400, 60);
    FLD *list = nullptr;
    FLD *fld = fieldOf(&list, page, kWord);
    lattice::state().status = -110;
    EXPECT_EQ(eng::recogFldLatticeLines_KSC(fld, page.get(), nullptr), -110);
    EXPECT_EQ(fld->Lp->Np->Rrp, nullptr);
    freeFldList(&list);
}

// ---- Page rectangles ----

TEST(KscLatticeRect, LinesAppendedToTheChain) {
    lattice::Scope scope;
    layoutdouble::reset();
    auto page = lattice::page(400, 60);
    for (const Box &b : kWord) lattice::ink(page, b[0], b[1], b[2], b[3]);
    fmode mode{};
    fmodeInit(&mode);
    // An empty chain is made; a chain holding a record gets the characters after it.
    RECG *made = nullptr;
    EXPECT_EQ(eng::recogRectToRecgList_KSC(page.get(), 0, 0, 199, 59, &mode, &made), 1);
    EXPECT_EQ(enginetest::lefts(made), (std::vector<int>{10, 40, 70}));
    RECG *chain = nullptr;
    RECG *mine = appendRecg(&chain);
    mine->code[0] = kOne;
    EXPECT_EQ(eng::recogRectToRecgList_KSC(page.get(), 0, 0, 199, 59, &mode, &chain), 1);
    EXPECT_EQ(enginetest::lefts(chain), (std::vector<int>{0, 10, 40, 70}));
    EXPECT_EQ(chain->Np, mine);
    // No field laid out (no ink): 1, the chain as it was.
    EXPECT_EQ(eng::recogRectToRecgList_KSC(page.get(), 200, 0, 399, 59, &mode, &chain), 1);
    EXPECT_EQ(countRecg(chain), 4);
    // A layout failure: 0 (-111 as such); the chain untouched.
    for (int failure : {0, -3, static_cast<int>(ENG_ERR_MEMORY)}) {
        layoutdouble::state().result = failure;
        RECG *out = nullptr;
        EXPECT_EQ(eng::recogRectToRecgList_KSC(page.get(), 0, 0, 199, 59, &mode, &out),
                  failure == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : 0);
        EXPECT_EQ(out, nullptr);
    }
    layoutdouble::reset();
    freeRecgList(&made);
    freeRecgList(&chain);
}

#ifdef VQ_FAULT_INJECTION
TEST(KscLatticeRect, RefusedAllocationGivesMinus111AndLeavesNothing) {
    lattice::Scope scope;
    layoutdouble::reset();
    auto page = lattice::page(400, 60);
    for (const Box &b : kWord) lattice::ink(page, b[0], b[1], b[2], b[3]);
    fmode mode{};
    fmodeInit(&mode);
    // One full run first, so that the pool holds every node a run takes back.
    RECG *warm = nullptr;
    ASSERT_EQ(eng::recogRectToRecgList_KSC(page.get(), 0, 0, 199, 59, &mode, &warm), 1);
    freeRecgList(&warm);
    const int before = enginetest::freeNodes(eng::EnginePool::Recg);
    int refusals = 0, outOfMemory = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        400, 7,
        [&] {
            RECG *out = nullptr;
            const int s = eng::recogRectToRecgList_KSC(page.get(), 0, 0, 199, 59, &mode, &out);
            if (s != 1) {
                EXPECT_EQ(out, nullptr);
            }
            freeRecgList(&out);
            return static_cast<int16_t>(s);
        },
        [&](int16_t s, long n) {
            ++refusals;
            if (s == ENG_ERR_MEMORY) ++outOfMemory;
            EXPECT_TRUE(s == ENG_ERR_MEMORY || s == 0 || s == 1) << n << " " << s;
        });
    EXPECT_EQ(status, 1);
    EXPECT_GT(refusals, 0);
    EXPECT_GT(outOfMemory, 0);
    EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), before);
    layoutdouble::reset();
}
#endif

// ---- The Latin reader without its classifier ----

// This build never loads the Latin classifier: its reader gives the blank list 0xA1A1 and 1
// (the base build refuses with -110), so a re-reading on the lattice path is blank throughout
// and the recogniser keeps its own reading (the blank never beats it).
TEST(KscLatinAbsent, ReaderGivesTheBlankList) {
    lattice::Scope scope;
    freeEngClassifier();
    lattice::state().real = true;
    auto page = lattice::page(64, 32);
    lattice::ink(page, 4, 4, 20, 28);
    RECG r{};
    r.box[0] = 4;
    r.box[1] = 4;
    r.box[2] = 20;
    r.box[3] = 28;
    r.recgWordB = 1;
    ASSERT_EQ(recogCharBoxEng(page.get(), &r, nullptr), 1);
    EXPECT_EQ(r.candCount, 1);
    for (int i = 0; i < CAND_MAX; ++i) {
        EXPECT_EQ(r.code[i], 0xA1A1) << i;
        EXPECT_EQ(r.dist[i], 1800 + 100 * i) << i;
    }
    EXPECT_EQ(r.recgWordB & 1, 0);
}

}  // namespace
