// The character-pair context on small pair tables the writer makes from a list of sequences:
// walks across line ends, the records it never touches, and the decision rules.
#include <map>

#include "line_rules.h"
#include "line_rules_fixture.h"
#include "classifiers/classifiers_stage.h"

namespace {

using linerules::Row;

constexpr uint16_t kHa = 0x836E;  // ハ
constexpr uint16_t kBa = 0x836F;  // バ
constexpr uint16_t kA = 0x8341, kI = 0x8343, kU = 0x8345, kE = 0x8347, kO = 0x8349;
constexpr uint16_t kKanjiA = 0x88A0, kKanjiB = 0x88A1, kKanjiC = 0x88A2;

// A sequence of the table: its centre, the codes after it and before it (nearest first).
struct Sequence {
    uint16_t centre;
    std::vector<uint16_t> after, before;
    uint8_t flags = 0;
};

// A trie node: children by code, and the sequences that end here.
struct Node {
    std::map<uint16_t, Node> children;
    std::vector<int32_t> ends;
};

// The levels of one direction's tries, level by level, with each centre's root range.
void flatten(std::map<uint16_t, Node> &roots, std::vector<std::vector<datafiles::PairEntry>> &out,
             std::vector<int32_t> &results,
             std::map<uint16_t, std::pair<int32_t, int32_t>> &rootRange) {
    std::vector<std::pair<uint16_t, Node *>> levelNodes;
    for (auto &[code, node] : roots) levelNodes.push_back({code, &node});
    for (size_t lv = 0; !levelNodes.empty(); ++lv) {
        out.emplace_back();
        std::vector<std::pair<uint16_t, Node *>> nextNodes;
        // The ranges of this level, one per node, children's ranges placed in order below.
        std::vector<std::pair<int32_t, int32_t>> ranges;
        for (auto &[code, node] : levelNodes) {
            const int32_t start = static_cast<int32_t>(out[lv].size());
            if (!node->ends.empty()) {
                out[lv].push_back({0, static_cast<int16_t>(-static_cast<int>(node->ends.size())),
                                   static_cast<int32_t>(results.size())});
                results.insert(results.end(), node->ends.begin(), node->ends.end());
            }
            for (auto &[childCode, child] : node->children) {
                out[lv].push_back({childCode, 0, 0});
                nextNodes.push_back({childCode, &child});
            }
            ranges.push_back({start, static_cast<int32_t>(out[lv].size()) - start});
            if (lv == 0) rootRange[code] = ranges.back();
        }
        // Children's entries point at their nodes' ranges in the next level, in the same order.
        int32_t nextStart = 0;
        size_t child = 0;
        for (auto &entry : out[lv]) {
            if (entry.code == 0) continue;
            Node *n = nextNodes[child++].second;
            const int32_t count =
                static_cast<int32_t>(n->children.size()) + (n->ends.empty() ? 0 : 1);
            entry.start = nextStart;
            entry.count = static_cast<int16_t>(count);
            nextStart += count;
        }
        levelNodes = std::move(nextNodes);
    }
    if (!out.empty() && out.back().empty()) out.pop_back();
}

datafiles::PairTable tableOf(const std::vector<Sequence> &sequences) {
    std::map<uint16_t, Node> forward, backward;
    datafiles::PairTable t;
    for (size_t i = 0; i < sequences.size(); ++i) {
        const Sequence &s = sequences[i];
        Node *f = &forward[s.centre];
        for (uint16_t c : s.after) f = &f->children[c];
        f->ends.push_back(static_cast<int32_t>(i));
        Node *b = &backward[s.centre];
        for (uint16_t c : s.before) b = &b->children[c];
        b->ends.push_back(static_cast<int32_t>(i));
        t.sequences.push_back(
            {static_cast<uint16_t>(s.after.size() + s.before.size() + 1), s.flags});
    }
    std::map<uint16_t, std::pair<int32_t, int32_t>> fRoots, bRoots;
    flatten(forward, t.forward, t.results, fRoots);
    flatten(backward, t.backward, t.results, bRoots);
    for (const auto &[code, range] : fRoots) {
        const auto b = bRoots[code];
        t.index.push_back({code, static_cast<int16_t>(range.second), range.first,
                           static_cast<int16_t>(b.second), b.first});
    }
    return t;
}

// A row reading `first` then `second` at x (40 wide).
Row pairRow(int x, uint16_t first, uint16_t second) {
    return {x, 0, x + 39, 39, {first, second}};
}
Row oneRow(int x, uint16_t code) {
    return {x, 0, x + 39, 39, {code}};
}

class PairContext : public linerules::LineRulesTest {
protected:
    // Runs the context over every line of the field.
    void run() {
        for (LINE_FLD *l = fld_->Lp->Np; l != fld_->Lp; l = l->Np) {
            ASSERT_EQ(applyPairContext(nullptr, fld_, l, l->Rrp, l->Rrp->Np), 1);
        }
    }
};

TEST_F(PairContext, TheWalksCrossLineEndsAndTheFieldEndsWithEndOfText) {
    start(tableOf({{kBa, {kKanjiA}, {}}, {kBa, {0xFFFF}, {kKanjiB}}}));
    LINE_FLD *first = line({oneRow(0, kKanjiC), pairRow(40, kHa, kBa)}, true);
    LINE_FLD *second =
        line({oneRow(0, kKanjiA), oneRow(40, kKanjiB), pairRow(80, kHa, kBa)}, true, 60, 99);
    run();
    // バ before the next line's first character, and バ at the field's end.
    EXPECT_EQ(firstCodes(first->Rrp), (std::vector<uint16_t>{kKanjiC, kBa}));
    EXPECT_EQ(firstCodes(second->Rrp), (std::vector<uint16_t>{kKanjiA, kKanjiB, kBa}));
    // The distances stay with their places.
    EXPECT_EQ(at(first->Rrp, 1)->dist[0], 500);
    EXPECT_EQ(at(first->Rrp, 1)->code[1], kHa);
}

TEST_F(PairContext, AnEndOfTextSequenceDoesNotMatchInsideTheField) {
    start(tableOf({{kBa, {0xFFFF}, {}}}));
    LINE_FLD *first = line({pairRow(0, kHa, kBa)}, true);
    line({oneRow(0, kKanjiA)}, true, 60, 99);
    run();
    EXPECT_EQ(at(first->Rrp, 0)->code[0], kHa);
}

TEST_F(PairContext, RecordsThatAreNoConfusablePairAreNeverTouched) {
    start(tableOf({{kBa, {}, {}}, {0x82A0, {}, {}}}));
    ASSERT_EQ(getCodeProperty(0x82A0) & CODE_PROP_LOOK_ALIKE, 0u);
    ASSERT_NE(getCodeProperty(kBa) & CODE_PROP_LOOK_ALIKE, 0u);
    LINE_FLD *l = line({oneRow(0, kHa), pairRow(40, kHa, 0x82A0), pairRow(80, kHa, kBa)}, true);
    at(l->Rrp, 0)->code[1] = kBa;  // a second code beyond the count is not a candidate
    run();
    EXPECT_EQ(firstCodes(l->Rrp), (std::vector<uint16_t>{kHa, kHa, kBa}));
}

TEST_F(PairContext, AnEmptyTableChangesNothing) {
    start();
    LINE_FLD *l = line({pairRow(0, kHa, kBa), pairRow(40, kBa, kHa)}, true);
    run();
    EXPECT_EQ(firstCodes(l->Rrp), (std::vector<uint16_t>{kHa, kBa}));
}

// The line A I (centre) U E, with the two candidates' sequences given by the case.
struct DecisionCase {
    const char *name;
    std::vector<Sequence> sequences;
    std::vector<uint16_t> line;  // codes around the centre, which stands at index 2
    bool swapped;
};

TEST_F(PairContext, TheDecisionRules) {
    const DecisionCase cases[] = {
        {"second complete, first incomplete only",
         {{kHa, {kU, kO}, {kI}}, {kBa, {kU}, {kI}}},
         {kA, kI, 0, kU, kE},
         true},
        {"second incomplete", {{kBa, {kU, kO}, {kI}}}, {kA, kI, 0, kU, kE}, false},
        {"both complete, lengths 3 and 4",
         {{kHa, {kU}, {kI}}, {kBa, {kU, kE}, {kI}}},
         {kA, kI, 0, kU, kE},
         false},
        {"both complete, lengths 3 and 3",
         {{kHa, {kU}, {kI}}, {kBa, {kU}, {kI}}},
         {kA, kI, 0, kU, kE},
         false},
        {"lengths 3 and 5, no flag",
         {{kHa, {kU}, {kI}}, {kBa, {kU, kE}, {kI, kA}}},
         {kA, kI, 0, kU, kE},
         true},
        {"lengths 3 and 5, flag, run of 5",
         {{kHa, {kU}, {kI}, 2}, {kBa, {kU, kE}, {kI, kA}}},
         {kA, kI, 0, kU, kE},
         true},
        {"lengths 3 and 5, flag, run of 6",
         {{kHa, {kU}, {kI}, 2}, {kBa, {kU, kE}, {kI, kA}}},
         {kA, kI, 0, kU, kE, kO},
         false},
        {"lengths 3 and 5, flag, run of 5 ended by a kanji",
         {{kHa, {kU}, {kI}, 2}, {kBa, {kU, kE}, {kI, kA}}},
         {kO, kKanjiA, kA, kI, 0, kU, kE},
         true},
    };
    for (const DecisionCase &c : cases) {
        SCOPED_TRACE(c.name);
        start(tableOf(c.sequences));
        std::vector<Row> rows;
        int x = 0;
        size_t centre = 0;
        for (size_t i = 0; i < c.line.size(); ++i, x += 40) {
            if (c.line[i] == 0) {
                rows.push_back(pairRow(x, kHa, kBa));
                centre = i;
            } else {
                rows.push_back(oneRow(x, c.line[i]));
            }
        }
        LINE_FLD *l = line(rows, true);
        run();
        EXPECT_EQ(at(l->Rrp, static_cast<int>(centre))->code[0], c.swapped ? kBa : kHa);
        freeFldList(&flds_);
        TerminateRecgLibrary();
        started_ = false;
    }
}

TEST_F(PairContext, AFormThatReadsNoSequenceFlagLetsTheRunDecide) {
    // The first reading's sequence has no flag: the base swaps at once, a form that reads no
    // flag swaps only when the second's sequence is as long as the katakana run (6 here).
    const eng::PairContextForm flagless{
        [](uint16_t c) { return c == 0x815B || c == 0x817C || (c >= 0x8340 && c <= 0x8396); },
        false};
    for (bool readsFlag : {true, false}) {
        SCOPED_TRACE(readsFlag);
        start(tableOf({{kHa, {kU}, {kI}}, {kBa, {kU, kE}, {kI, kA}}}));
        LINE_FLD *l = line({oneRow(0, kA), oneRow(40, kI), pairRow(80, kHa, kBa), oneRow(120, kU),
                            oneRow(160, kE), oneRow(200, kO)},
                           true);
        const eng::PairContextForm &form = readsFlag ? eng::kShiftJisPairContext : flagless;
        ASSERT_EQ(eng::applyPairContextIn(form, fld_, l, l->Rrp, l->Rrp->Np), 1);
        EXPECT_EQ(at(l->Rrp, 2)->code[0], readsFlag ? kBa : kHa);
        freeFldList(&flds_);
        TerminateRecgLibrary();
        started_ = false;
    }
}

TEST_F(PairContext, TheKatakanaRunCrossesIntoTheNeighbouringLines) {
    start();
    LINE_FLD *a = line({oneRow(0, kKanjiA), oneRow(40, kA)}, true);
    LINE_FLD *b = line({oneRow(0, kI), pairRow(40, kHa, kBa), oneRow(80, 0x817C)}, true, 60, 99);
    LINE_FLD *c = line({oneRow(0, 0x815B), oneRow(40, kKanjiB)}, true, 120, 159);
    RECG *centre = at(b->Rrp, 1);
    EXPECT_EQ(eng::countKatakanaRun(b->Rrp, centre, c, a), 5);
    EXPECT_EQ(eng::countKatakanaRun(b->Rrp, centre, nullptr, nullptr), 3);
    centre->code[0] = kKanjiC;  // a centre of no run: no continuation after it
    EXPECT_EQ(eng::countKatakanaRun(b->Rrp, centre, c, a), 2);
}

TEST_F(PairContext, MatchesAreMergedAndScored) {
    start(tableOf({{kBa, {kU}, {kI}}, {kBa, {kU, kE, kO}, {}}}));
    eng::PairMatch m[eng::PAIR_MATCH_CAPACITY];
    int32_t n = 0;
    eng::mergePairMatch(0, m, 0, &n, 2);
    eng::mergePairMatch(0, m, 1, &n, 2);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(m[0].matched, 3);
    EXPECT_EQ(m[0].length, 3);
    // Of 1 of 3 (33) and 2 of 6 (33), the longer match; an empty array gets its placeholder.
    eng::PairMatch scored[] = {{0, 3, 1}, {1, 6, 2}, {1, 0, 5}};
    EXPECT_EQ(eng::combinePairScores(scored, 3), 1);
    EXPECT_EQ(eng::combinePairScores(scored, 0), 0);
    EXPECT_EQ(scored[0].length, 1000);
    EXPECT_EQ(scored[0].matched, 0);
    // The array stops growing at 1000 entries.
    n = eng::PAIR_MATCH_CAPACITY;
    eng::mergePairMatch(1, m, 0, &n, 1);
    EXPECT_EQ(n, eng::PAIR_MATCH_CAPACITY);
}

TEST_F(PairContext, TrieRangesAreSearchedByHalvingAndScanning) {
    std::vector<Sequence> many;
    for (uint16_t k = 0; k < 12; ++k)
        many.push_back({kBa, {static_cast<uint16_t>(0x8340 + 2 * k)}, {}});
    start(tableOf(many));
    int32_t count = 0;
    const int32_t start0 = eng::findPairEntries(kBa, eng::PAIR_FORWARD, &count);
    ASSERT_GE(start0, 0);
    EXPECT_EQ(count, 12);
    for (uint16_t k = 0; k < 12; ++k) {
        const int32_t at0 = eng::findPairTrieEntry(static_cast<uint16_t>(0x8340 + 2 * k),
                                                   eng::PAIR_FORWARD, 0, start0, count);
        EXPECT_EQ(at0, start0 + k);
        EXPECT_EQ(eng::findPairTrieEntry(static_cast<uint16_t>(0x8341 + 2 * k), eng::PAIR_FORWARD,
                                         0, start0, count),
                  -1);
    }
    EXPECT_EQ(eng::findPairEntries(kHa, eng::PAIR_FORWARD, &count), -1);
    // Nothing before the centre: the backward range holds the terminal entry alone.
    EXPECT_EQ(eng::findPairEntries(kBa, eng::PAIR_BACKWARD, &count), 0);
    EXPECT_EQ(count, 1);
}

}  // namespace
