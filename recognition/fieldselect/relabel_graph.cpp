/*
 * relabel_graph.cpp: the relabelling graph and its six rules.
 *
 *   initSelGraph, freeSelGraph, buildSelGraph, the rules, relabelByGraph and the helpers
 *
 * Each rule builds its own graph from the records as they stand, so a line one rule made the
 * company name counts as a company group for the next. Rules 1 to 5 run only while no company
 * line exists; the office rule always runs.
 */
#include "relabel_graph.h"

#include <algorithm>
#include <cstring>

#include "enomen_kinds.h"
#include "sel_records.h"
#include "select_alloc.h"

namespace wqs {

// The order matters because companyWordIn returns the first entry found. 大学校 has to precede 大学: a
// line reading just 大学校 then equals its word and is passed over by relabelByCompanyWord, while a
// match on 大学 would make it look like a word with a name attached.
const char *const kCompanyWords[kCompanyWordCount] = {
    "\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0",
    "\x97\x4C\x8C\xC0\x89\xEF\x8E\xD0",
    "\x8D\x87\x96\xBC\x89\xEF\x8E\xD0", /* 株式会社 有限会社 合名会社 */
    "\x88\xE3\x97\xC3\x96\x40\x90\x6C",
    "\x8D\xE0\x92\x63\x96\x40\x90\x6C",
    "\x8E\xD0\x89\xEF\x95\x9F\x8E\x83\x96\x40\x90\x6C", /* 医療法人 財団法人 社会福祉法人 */
    "\x8A\xC4\x8D\xB8\x96\x40\x90\x6C",
    "\x8A\x77\x8D\x5A\x96\x40\x90\x6C",
    "\x8E\xD0\x92\x63\x96\x40\x90\x6C", /* 監査法人 学校法人 社団法人 */
    "\x8F\x40\x8B\xB3\x96\x40\x90\x6C",
    "\x93\xC1\x8E\xEA\x96\x40\x90\x6C",
    "\x81\x69\x8A\x94\x81\x6A", /* 宗教法人 特殊法人 （株） */
    "\x81\x69\x97\x4C\x81\x6A",
    "\x81\x69\x88\xE3\x81\x6A",
    "\x81\x69\x8A\x77\x81\x6A", /* （有） （医） （学） */
    "\x81\x69\x8D\xE0\x81\x6A",
    "\x81\x69\x8E\xD0\x81\x6A",
    "\x81\x69\x95\x9F\x81\x6A", /* （財） （社） （福） */
    "\x81\x69\x88\xE3\x8E\xD0\x81\x6A",
    "\x81\x69\x89\xB6\x81\x6A",
    "\x81\x69\x8A\xC4\x81\x6A", /* （医社） （恩） （監） */
    "\x81\x69\x8F\x40\x81\x6A",
    "\x81\x69\x8E\xD0\x89\xEF\x95\x9F\x8E\x83\x96\x40\x90\x6C\x81\x6A",
    "\x81\x69\x95\x9F\x8E\x83\x81\x6A", /* （宗） （社会福祉法人） （福祉） */
    "\x81\x69\x90\x45\x81\x6A",
    "\x93\xC6\x97\xA7\x8D\x73\x90\xAD\x96\x40\x90\x6C",
    "\x8D\x87\x8E\x91\x89\xEF\x8E\xD0", /* （職） 独立行政法人 合資会社 */
    "\x97\x4C\x8C\xC0\x8C\xF6\x8E\x69",
    "\x91\x8A\x8C\xDD\x89\xEF\x8E\xD0",
    "\x83\x4A\x83\x93\x83\x70\x83\x6A\x81\x5B", /* 有限公司 相互会社 カンパニー */
    "\x91\xE5\x8A\x77\x8D\x5A",
    "\x91\xE5\x8A\x77",
    "\x8D\x82\x93\x99\x8A\x77\x8D\x5A", /* 大学校 大学 高等学校 */
    "\x90\xEA\x96\xE5\x8A\x77\x8D\x5A",
    "\x8A\x94\x8E\xAE\x98\xF0\x8E\xD0",
    "\x8D\x87\x93\xAF\x89\xEF\x8E\xD0", /* 専門学校 株式會社 合同会社 */
};

namespace {

// The unset values are the far ends of int16_t, so the first std::min or std::max with a real
// coordinate replaces them without a special case. Zero could not serve, being a valid coordinate.
constexpr int16_t kUnsetLow = 32767;
constexpr int16_t kUnsetHigh = -32768;
constexpr int kNoGap = 32767;

/* The group labels 0 to 13. */
const char *const kGroupLabels[kGraphGroups] = {"001", "002", "010", "012", "013", "030", "040",
                                                "111", "112", "113", "114", "115", "120", "121"};
// These constants are positions in kGroupLabels, not label numbers; inserting a label there shifts
// them and the index lists in buildSelGraph.
constexpr int kGroupLast = 0;
constexpr int kGroupFirst = 1;
constexpr int kGroupPostal = 7; /* 111; 111 to 115 are 7 to 11 */
constexpr int kGroupBuilding = 11;
constexpr int kGroupFax = 13; /* 121 */

/* "[010:社名]" */
const char kCompanyLabel[] = "[010:\x8E\xD0\x96\xBC]";

/* Records are scanned up to the first one without a label. */
bool hasLabel(const GRAPH_REC &r) {
    // A null or empty label ends the scan, so records must be packed without holes.
    return r.label != nullptr && r.label[0] != 0;
}

// Skips the opening bracket and compares the three digits, so "[010:" matches "010" whatever text
// follows.
bool labelIs(const GRAPH_REC &r, const char *digits) {
    return hasLabel(r) && std::strncmp(r.label + 1, digits, 3) == 0;
}

template <class Visit>
void forEachRecord(GRAPH_REC *records, Visit visit) {
    for (int i = 0; i < kPairRecords && hasLabel(records[i]); ++i) visit(i, records[i]);
}

// The label is rewritten in place, so it must point to a writable buffer of kLayoutLabelBytes. The
// new label makes hasCompanyRecord true, which stops the later rules that need a card without a
// company; the mark 1 is what relabelByGraph later carries over to the characters.
void relabel(GRAPH_REC &r) {
    std::memset(r.label, 0, kLayoutLabelBytes);
    std::memcpy(r.label, kCompanyLabel, sizeof kCompanyLabel);
    r.relabelMark = 1;
}

void resetNode(GraphNode &n) {
    n.top = n.left = kUnsetLow;
    n.bottom = n.right = kUnsetHigh;
    n.width = n.height = 0;
    n.charWidth = n.charHeight = 0;
}

// A record of -1 means that the line is no candidate, and the selection loops skip it. Rules fill
// gap or key together with record.
void resetSet(GraphSet &s) {
    for (int i = 0; i < kGraphNodes; ++i) {
        resetNode(s.node[i]);
        s.gap[i] = kNoGap;
        s.key[i] = kNoGap;
        s.record[i] = -1;
    }
}

bool vertSet(const GraphNode &n) {
    return n.top != kUnsetLow && n.bottom != kUnsetHigh;
}
bool nodeSet(const GraphNode &n) {
    return vertSet(n) && hasHorizontalExtent(&n) != 0;
}

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// coordinate.
int16_t s16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

/* The line box of a record as a node. */
GraphNode lineNode(const GRAPH_REC &r) {
    GraphNode n;
    n.top = s16(r.top);
    n.bottom = s16(r.bottom);
    n.left = s16(r.left);
    n.right = s16(r.right);
    n.width = s16(r.right - r.left);
    n.height = s16(r.bottom - r.top);
    n.charWidth = s16(r.charWidth);
    n.charHeight = s16(r.charHeight);
    return n;
}

// The lower limits hold exactly and the upper ones are widened by a fifth: with wHigh 30 a
// character width of 36 still passes and 37 does not.
bool within(const GraphNode &n, int wLow, int wHigh, int hLow, int hHigh) {
    return wLow <= n.charWidth && n.charWidth <= wHigh * 120 / 100 && hLow <= n.charHeight &&
           n.charHeight <= hHigh * 120 / 100;
}
bool withinAll(const SEL_GRAPH &g, const GraphNode &n) {
    return within(n, g.W1, g.W2, g.H1, g.H2);
}
// Uses the narrower limits taken from the groups 001, 002 and 112 to 115, not from the whole card.
bool withinNameAddress(const SEL_GRAPH &g, const GraphNode &n) {
    return within(n, g.W3, g.W4, g.H3, g.H4);
}

/* The first company word the text holds (two-byte steps), or null. */
const char *companyWordIn(const char *text) {
    const size_t n = std::strlen(text);
    for (const char *word : kCompanyWords) {
        const size_t w = std::strlen(word);
        for (size_t i = 0; i + w <= n; i += 2) {
            if (std::memcmp(text + i, word, w) == 0) return word;
        }
    }
    return nullptr;
}

/* The smallest gap of a set: its record, or -1; gap through *gap. */
int smallestGap(const GraphSet &s, int *gap) {
    int best = -1;
    int value = kNoGap;
    for (int i = 0; i < kGraphNodes; ++i) {
        if (s.record[i] >= 0 && s.gap[i] < value) {
            value = s.gap[i];
            best = s.record[i];
        }
    }
    *gap = value;
    return best;
}

/* Relabels the record with the smaller gap of sets A and B (B on equal gaps). */
void relabelSmallerOfAB(GRAPH_REC *records, const SEL_GRAPH &g) {
    int gapA = 0, gapB = 0;
    const int a = smallestGap(*g.setA, &gapA);
    const int b = smallestGap(*g.setB, &gapB);
    if (a < 0 && b < 0) return;
    if (b >= 0 && (a < 0 || gapB <= gapA)) {
        relabel(records[b]);
    } else {
        relabel(records[a]);
    }
}

void dropGap(GraphSet &s, int i) {
    s.gap[i] = kNoGap;
    s.record[i] = -1;
}

/* Runs one rule on a freshly built graph. */
template <class Rule>
int withGraph(GRAPH_REC *records, SEL_GRAPH *graph, bool needsNoCompany, Rule rule) {
    if (needsNoCompany && hasCompanyRecord(records)) return -1;
    if (initSelGraph(graph) != 1) return -111;
    buildSelGraph(graph, records);
    rule(*graph);
    freeSelGraph(graph);
    return 1;
}

/* The name groups 001 and 002 both set with their bottoms above n. */
bool nameAbove(const SEL_GRAPH &g, const GraphNode &n) {
    const GraphNode &a = g.groups[kGroupLast];
    const GraphNode &b = g.groups[kGroupFirst];
    return nodeSet(a) && nodeSet(b) && a.bottom < n.top && b.bottom < n.top;
}

// Sorts v[lo..hi], both ends included, in ascending order and moves carry along in the same swaps.
// Equal values may change their order.
void quickSort(int16_t *v, int16_t *carry, int lo, int hi) {
    while (lo < hi) {
        // The pivot is copied because the swaps can move the element it came from.
        const int16_t pivot = v[(lo + hi) / 2];
        int i = lo, j = hi;
        while (i <= j) {
            while (v[i] < pivot) ++i;
            while (v[j] > pivot) --j;
            if (i <= j) {
                std::swap(v[i], v[j]);
                if (carry != nullptr) std::swap(carry[i], carry[j]);
                ++i;
                --j;
            }
        }
        // Recursing into the shorter part and looping on the longer one keeps the stack depth
        // logarithmic, even when the pivots split badly.
        if (j - lo < hi - i) {
            quickSort(v, carry, lo, j);
            lo = i;
        } else {
            quickSort(v, carry, i, hi);
            hi = j;
        }
    }
}

}  // namespace

int hasCompanyRecord(const GRAPH_REC *records) {
    for (int i = 0; i < kPairRecords && hasLabel(records[i]); ++i) {
        if (labelIs(records[i], "010")) return 1;
    }
    return 0;
}

int hasHorizontalExtent(const GraphNode *node) {
    return node->left != kUnsetLow && node->right != kUnsetHigh ? 1 : 0;
}

int isNodeSet(const GraphNode *node) {
    return nodeSet(*node) ? 1 : 0;
}

// The bound to is the last index sorted, not one past it; from >= to leaves the values as they
// are.
void sortShorts(int16_t *values, int from, int to) {
    quickSort(values, nullptr, from, to);
}

void sortShortsWithIndex(int16_t *values, int16_t *index, int from, int to) {
    quickSort(values, index, from, to);
}

// Overwrites the three set pointers without freeing them, so sets from an earlier call must have
// been released first. If one allocation fails, the others are given back and -111 is returned.
int initSelGraph(SEL_GRAPH *graph) {
    graph->setA = static_cast<GraphSet *>(selCalloc(1, sizeof(GraphSet)));
    graph->setB = static_cast<GraphSet *>(selCalloc(1, sizeof(GraphSet)));
    graph->setC = static_cast<GraphSet *>(selCalloc(1, sizeof(GraphSet)));
    if (graph->setA == nullptr || graph->setB == nullptr || graph->setC == nullptr) {
        freeSelGraph(graph);
        return -111;
    }
    // The zeroed memory is not yet an empty graph, since 0 is a real coordinate and a real record
    // index; the resets put in the unset values.
    for (GraphNode &n : graph->groups) resetNode(n);
    resetSet(*graph->setA);
    resetSet(*graph->setB);
    resetSet(*graph->setC);
    graph->W1 = graph->W2 = graph->H1 = graph->H2 = 0;
    graph->W3 = graph->W4 = graph->H3 = graph->H4 = 0;
    return 1;
}

void freeSelGraph(SEL_GRAPH *graph) {
    selFree(graph->setA);
    selFree(graph->setB);
    selFree(graph->setC);
    // Clearing the pointers keeps the graph from holding addresses of released sets.
    graph->setA = graph->setB = graph->setC = nullptr;
}

// Two views of the records are made. Lines with one of the group labels are merged into a common
// box with a mean character size, while 907, 908 and 013 lines are also kept one by one in the
// sets as candidates. The graph must come fresh from initSelGraph, because boxes only grow here.
void buildSelGraph(SEL_GRAPH *graph, const GRAPH_REC *records) {
    long sumW[kGraphGroups] = {};
    long sumH[kGraphGroups] = {};
    long count[kGraphGroups] = {};
    for (int i = 0; i < kPairRecords && hasLabel(records[i]); ++i) {
        const GRAPH_REC &r = records[i];
        for (int g = 0; g < kGraphGroups; ++g) {
            if (!labelIs(r, kGroupLabels[g])) continue;
            GraphNode &n = graph->groups[g];
            n.top = std::min<int16_t>(n.top, s16(r.top));
            n.left = std::min<int16_t>(n.left, s16(r.left));
            n.bottom = std::max<int16_t>(n.bottom, s16(r.bottom));
            n.right = std::max<int16_t>(n.right, s16(r.right));
            // Sizes are weighted by the number of characters, so a long line counts for more than
            // a short one.
            sumW[g] += static_cast<long>(r.charCount) * r.charWidth;
            sumH[g] += static_cast<long>(r.charCount) * r.charHeight;
            count[g] += r.charCount;
        }
        GraphSet *set = labelIs(r, "907")   ? graph->setA
                        : labelIs(r, "908") ? graph->setB
                        : labelIs(r, "013") ? graph->setC
                                            : nullptr;
        // The node takes the record's own index, so node[i] and records[i] are the same line. The
        // rules rely on this when they go from a node back to its text and count.
        if (set != nullptr) set->node[i] = lineNode(r);
    }
    for (int g = 0; g < kGraphGroups; ++g) {
        GraphNode &n = graph->groups[g];
        // Width and height come from the merged box, so a group of several lines also spans the
        // space between them.
        if (vertSet(n)) n.height = s16(n.bottom - n.top);
        if (hasHorizontalExtent(&n)) n.width = s16(n.right - n.left);
        if (count[g] > 0) {
            // Division rounded to the nearest value: three characters of width 20 and one of width
            // 30 give sum 90 and count 4, so (180 + 4) / 8 = 23 for a mean of 22.5. A group
            // without characters keeps size 0, which the limits below read as missing.
            n.charWidth = s16(static_cast<int>((2 * sumW[g] + count[g]) / (2 * count[g])));
            n.charHeight = s16(static_cast<int>((2 * sumH[g] + count[g]) / (2 * count[g])));
        }
    }
    /* Size limits: the smallest non-zero and the largest mean size. */
    auto limits = [&](const int *groups, int n, int noneLow, int *wLow, int *wHigh, int *hLow,
                      int *hHigh) {
        int w1 = 0, w2 = 0, h1 = 0, h2 = 0;
        for (int k = 0; k < n; ++k) {
            const GraphNode &g = graph->groups[groups[k]];
            if (g.charWidth != 0 && (w1 == 0 || g.charWidth < w1)) w1 = g.charWidth;
            if (g.charHeight != 0 && (h1 == 0 || g.charHeight < h1)) h1 = g.charHeight;
            w2 = std::max<int>(w2, g.charWidth);
            h2 = std::max<int>(h2, g.charHeight);
        }
        *wLow = w1 != 0 ? w1 : noneLow;
        *hLow = h1 != 0 ? h1 : noneLow;
        *wHigh = w2 != 0 ? w2 : 32767;
        *hHigh = h2 != 0 ? h2 : 32767;
    };
    const int all[kGraphGroups] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const int nameAddress[6] = {0, 1, 8, 9, 10, 11};
    // The two calls treat missing sizes in opposite ways. Here a lower limit of -32768 lets lines
    // of small size pass when no group has a size; below, 32767 shuts out ordinary lines, so the
    // rules tied to names and addresses accept nothing without something to compare with.
    limits(all, kGraphGroups, -32768, &graph->W1, &graph->W2, &graph->H1, &graph->H2);
    limits(nameAddress, 6, 32767, &graph->W3, &graph->W4, &graph->H3, &graph->H4);
}

// Unlike the other rules this one can relabel several lines in a single run, because the check for
// an existing company line is made once, before the rule starts.
int relabelByCompanyWord(GRAPH_REC *records, SEL_GRAPH *graph) {
    return withGraph(records, graph, true, [&](SEL_GRAPH &g) {
        forEachRecord(records, [&](int i, GRAPH_REC &r) {
            const bool undecided = labelIs(r, "907");
            if (!undecided && !labelIs(r, "908")) return;
            const char *word = companyWordIn(r.text);
            // A line with nothing besides the word has no name in it: 株式会社 alone is 8 bytes
            // against 8 and is skipped, while two more characters make 12 and let it go on.
            if (word == nullptr || std::strlen(r.text) <= std::strlen(word)) return;
            const GraphNode &n = (undecided ? g.setA : g.setB)->node[i];
            if (withinNameAddress(g, n)) relabel(r);
        });
    });
}

// Looks for a 907 or 908 line that shares its left or right edge with at least three groups and
// lies wholly above or wholly below the postal, address and telephone groups. The candidate
// closest to them wins across both sets.
int relabelByAlignment(GRAPH_REC *records, SEL_GRAPH *graph, int width) {
    return withGraph(records, graph, true, [&](SEL_GRAPH &g) {
        // One fiftieth of the width: at 1000 the edges may differ by 20.
        const int tolerance = width / 50;
        for (GraphSet *s : {g.setA, g.setB}) {
            for (int i = 0; i < kGraphNodes; ++i) {
                const GraphNode &n = s->node[i];
                if (!nodeSet(n)) continue;
                int lefts = 0, rights = 0;
                for (int k = 0; k < kGraphGroups; ++k) {
                    const GraphNode &gk = g.groups[k];
                    if (!hasHorizontalExtent(&gk)) continue;
                    bool repeated = false;
                    for (int e = 0; e < k && !repeated; ++e) {
                        const GraphNode &ge = g.groups[e];
                        // Groups with the same box count once, otherwise one place on the card
                        // could supply several of the three alignments needed.
                        repeated = ge.top == gk.top && ge.bottom == gk.bottom &&
                                   ge.left == gk.left && ge.right == gk.right;
                    }
                    if (repeated) continue;
                    if (std::abs(gk.left - n.left) <= tolerance) ++lefts;
                    if (std::abs(gk.right - n.right) <= tolerance) ++rights;
                }
                if (lefts < 3 && rights < 3) continue;
                bool any = false, allBelow = true, allAbove = true;
                int below = kNoGap, above = kNoGap;
                // The range runs over 111 to 115 and also 120 and 121, wider than the address
                // range in the next two rules.
                for (int k = kGroupPostal; k <= kGroupFax; ++k) {
                    const GraphNode &gk = g.groups[k];
                    if (!nodeSet(gk)) continue;
                    any = true;
                    // A group that touches or overlaps the line vertically clears both flags,
                    // which removes the line from the choice.
                    if (gk.top > n.bottom) {
                        below = std::min(below, gk.top - n.bottom);
                    } else {
                        allBelow = false;
                    }
                    if (n.top > gk.bottom) {
                        above = std::min(above, n.top - gk.bottom);
                    } else {
                        allAbove = false;
                    }
                }
                if (!any) continue;
                int gap = 0;
                if (allBelow) {
                    gap = below;
                } else if (allAbove) {
                    gap = above;
                } else {
                    continue;
                }
                s->gap[i] = s16(gap);
                s->record[i] = static_cast<int16_t>(i);
                // The short or badly sized line is taken out again here, so that smallestGap
                // cannot return it.
                if (records[i].charCount < 3 || !withinAll(g, n)) dropGap(*s, i);
            }
        }
        relabelSmallerOfAB(records, g);
    });
}

// Picks the line that has both name groups above it and the groups 111 to 115 below it, nearest to
// the address. One address group level with the line or higher is enough to rule it out.
int relabelBetweenNameAndAddress(GRAPH_REC *records, SEL_GRAPH *graph) {
    return withGraph(records, graph, true, [&](SEL_GRAPH &g) {
        const GraphNode &last = g.groups[kGroupLast];
        const GraphNode &first = g.groups[kGroupFirst];
        for (GraphSet *s : {g.setA, g.setB}) {
            for (int i = 0; i < kGraphNodes; ++i) {
                const GraphNode &n = s->node[i];
                if (!nodeSet(n) || !nameAbove(g, n)) continue;
                bool any = false, allBelow = true;
                int gap = kNoGap;
                for (int k = kGroupPostal; k <= kGroupBuilding; ++k) {
                    const GraphNode &gk = g.groups[k];
                    if (!nodeSet(gk)) continue;
                    any = true;
                    if (gk.top > n.bottom) {
                        gap = std::min(gap, gk.top - n.bottom);
                    } else {
                        allBelow = false;
                    }
                }
                if (!any || !allBelow) continue;
                s->gap[i] = s16(gap);
                s->record[i] = static_cast<int16_t>(i);
                const GRAPH_REC &r = records[i];
                // The name spans from the left of 001 to the right of 002. With a span of 100 to
                // 300, a line at 310 to 400 is dropped, and one at 250 to 400 overlaps and stays.
                // If the two edges are not in that order, the test is not applied.
                const bool outsideName =
                    last.left < first.right && (r.right < last.left || first.right < r.left);
                if (outsideName || r.charCount < 3 || !withinNameAddress(g, n)) dropGap(*s, i);
            }
        }
        relabelSmallerOfAB(records, g);
    });
}

// Considers the 907 lines alone. The line must be below both name groups and lie mostly to the
// left of each address group that is set.
int relabelLeftOfAddress(GRAPH_REC *records, SEL_GRAPH *graph) {
    return withGraph(records, graph, true, [&](SEL_GRAPH &g) {
        GraphSet &s = *g.setA;
        for (int i = 0; i < kGraphNodes; ++i) {
            const GraphNode &n = s.node[i];
            if (!nodeSet(n) || !nameAbove(g, n)) continue;
            bool any = false, allLeft = true;
            int gap = kNoGap;
            for (int k = kGroupPostal; k <= kGroupBuilding; ++k) {
                const GraphNode &gk = g.groups[k];
                if (!nodeSet(gk)) continue;
                any = true;
                // Less than half the line may reach past the group's left edge. A line from 100 to
                // 300 passes with an address starting at 220, since 80 is below 100, and fails
                // with one starting at 180, where 120 is over.
                if (n.right - gk.left >= n.width / 2) allLeft = false;
                // When line and group share rows the second branch gives a negative number, for
                // example 50 - 100 = -50 for a line at 50 to 80 beside a group at 60 to 100. Such
                // a line therefore wins over lines that are apart from the address.
                gap = std::min(gap, n.bottom < gk.top ? gk.top - n.bottom : n.top - gk.bottom);
            }
            if (!any || !allLeft) continue;
            s.gap[i] = s16(gap);
            s.record[i] = static_cast<int16_t>(i);
            if (records[i].charCount < 3 || !withinAll(g, n)) dropGap(s, i);
        }
        int gap = 0;
        const int best = smallestGap(s, &gap);
        if (best >= 0) relabel(records[best]);
    });
}

// The last rule for a card still without a company: a 907 line that ends no lower than the top of
// each group set, starts in the left half and has large characters.
int relabelTopmostLine(GRAPH_REC *records, SEL_GRAPH *graph, int width) {
    return withGraph(records, graph, true, [&](SEL_GRAPH &g) {
        GraphSet &s = *g.setA;
        for (int i = 0; i < kGraphNodes; ++i) {
            const GraphNode &n = s.node[i];
            if (!nodeSet(n)) continue;
            bool any = false, above = true;
            for (const GraphNode &gk : g.groups) {
                if (!nodeSet(gk)) continue;
                any = true;
                if (gk.top < n.bottom) above = false;
            }
            if (!any || !above) continue;
            // The lower limit is raised by about a third over the smallest mean size: 20 becomes
            // 26, so a line in the card's smallest print is refused.
            const bool sized = g.W1 * 133 / 100 <= n.charWidth && n.charWidth <= g.W2 * 120 / 100 &&
                               g.H1 * 133 / 100 <= n.charHeight && n.charHeight <= g.H2 * 120 / 100;
            if (records[i].charCount < 3 || n.left > width / 2 || !sized) continue;
            // The candidates are ranked by their bottom edge and not by a distance, hence key and
            // the separate loop below instead of smallestGap.
            s.key[i] = n.bottom;
            s.record[i] = static_cast<int16_t>(i);
        }
        int best = -1;
        int key = kNoGap;
        for (int i = 0; i < kGraphNodes; ++i) {
            if (s.record[i] >= 0 && s.key[i] < key) {
                key = s.key[i];
                best = s.record[i];
            }
        }
        if (best >= 0) relabel(records[best]);
    });
}

// Decides in order of strength: an office line with a company word, then an existing company line
// of three or more characters, then an office line without such a word, and last the 013 line with
// the smallest gap. The first that applies ends the rule.
int relabelOfficeOrDepartment(GRAPH_REC *records, SEL_GRAPH *graph) {
    return withGraph(records, graph, false, [&](SEL_GRAPH &g) {
        int office = -1;
        forEachRecord(records, [&](int i, GRAPH_REC &r) {
            if (office < 0 && labelIs(r, "101")) office = i;
        });
        // Only the first 101 line is looked at, and it needs five characters or more; a later,
        // longer one is not considered.
        const bool officeCounts = office >= 0 && records[office].charCount > 4;
        GraphSet &s = *g.setC;
        for (int i = 0; i < kGraphNodes; ++i) {
            const GraphNode &n = s.node[i];
            if (!nodeSet(n)) continue;
            int gap = kNoGap;
            bool any = false;
            for (int k = kGroupPostal; k <= kGroupBuilding; ++k) {
                const GraphNode &gk = g.groups[k];
                if (!nodeSet(gk)) continue;
                any = true;
                gap = std::min(gap, gk.top - n.bottom);
            }
            if (!any) continue;
            const bool sized = g.W3 * 133 / 100 <= n.charWidth && n.charWidth <= g.W4 * 120 / 100 &&
                               g.H3 * 133 / 100 <= n.charHeight && n.charHeight <= g.H4 * 120 / 100;
            if (records[i].charCount < 5 || !sized) continue;
            s.gap[i] = s16(gap);
            s.record[i] = static_cast<int16_t>(i);
        }
        if (officeCounts && companyWordIn(records[office].text) != nullptr) {
            forEachRecord(records, [&](int, GRAPH_REC &r) {
                // Company lines made by an earlier rule, or shorter than three characters, give
                // way to the office. They keep the label 010 and get mark 2, which tells
                // relabelByGraph to take their characters back. This has to precede the
                // relabelling of the office, which would otherwise receive mark 2 itself.
                if (labelIs(r, "010") && (r.relabelMark == 1 || r.charCount < 3)) {
                    r.relabelMark = 2;
                }
            });
            relabel(records[office]);
            return;
        }
        bool longCompany = false;
        forEachRecord(records, [&](int, GRAPH_REC &r) {
            if (labelIs(r, "010") && r.charCount > 2) longCompany = true;
        });
        // A company line of three or more characters is trusted over an office without a company
        // word.
        if (longCompany) return;
        if (officeCounts) {
            relabel(records[office]);
            return;
        }
        int gap = 0;
        const int best = smallestGap(s, &gap);
        if (best >= 0) relabel(records[best]);
    });
}

// Runs the office rule by itself on the records; the field lists are not touched, as that step
// belongs to relabelByGraph.
int runOfficeOrDepartment(GRAPH_REC *records) {
    SEL_GRAPH graph{};
    return relabelOfficeOrDepartment(records, &graph);
}

// Runs the rules on the records, then carries the marks over to the characters of the field lists.
// The results of the rules are ignored on purpose of the flow: once one has made a company line,
// the next ones return at once. With a null head only the records change.
int relabelByGraph(FLD *head, GRAPH_REC *records, int width, int height) {
    (void)height;
    SEL_GRAPH graph{};
    relabelByCompanyWord(records, &graph);
    relabelByAlignment(records, &graph, width);
    relabelBetweenNameAndAddress(records, &graph);
    relabelLeftOfAddress(records, &graph);
    relabelTopmostLine(records, &graph, width);
    graph = SEL_GRAPH{};
    relabelOfficeOrDepartment(records, &graph);

    /* Apply the marks to the lines whose box is the record's line box. */
    int company = 0;
    forEachRecord(records, [&](int, GRAPH_REC &r) {
        if (!labelIs(r, "010")) return;
        // Numbers the company lines from 1 in record order, including those that were there
        // before; lines with mark 2 get no number.
        if (r.relabelMark != 2) ++company;
        if (r.relabelMark != 1 && r.relabelMark != 2) return;
        if (head == nullptr) return;
        // The lists are rings with a head element that carries no data, so the walk starts at Np
        // and stops on coming back to the head.
        for (FLD *f = head->Np; f != nullptr && f != head; f = f->Np) {
            if (f->Lp == nullptr) continue;
            for (LINE_FLD *l = f->Lp->Np; l != nullptr && l != f->Lp; l = l->Np) {
                // A record has no pointer to its line, so the line is found by its box; the four
                // edges must agree exactly.
                if (l->Rrp == nullptr || l->box[0] != r.left || l->box[1] != r.top ||
                    l->box[2] != r.right || l->box[3] != r.bottom) {
                    continue;
                }
                for (RECG *c = l->Rrp->Np; c != nullptr && c != l->Rrp; c = c->Np) {
                    const int kind = kindByte(c);
                    // The step byte is signed, and the cast turns -1 into 255 for the comparison
                    // below.
                    const uint8_t group = static_cast<uint8_t>(stepByte(c));
                    if (r.relabelMark == 1) {
                        // Characters of kind '7' with a step other than -1, and those of kind 'M',
                        // join the company under its number. A '7' with step -1 stays '7' and just
                        // has its step set to 0.
                        if ((kind == '7' && group != 255) || kind == 'M') {
                            setKindByte(c, 'C');
                            setStepByte(c, static_cast<int8_t>(company));
                        } else if (kind == '7') {
                            setStepByte(c, 0);
                        }
                    } else if (kind == 'C') {
                        setKindByte(c, '7');
                        setStepByte(c, static_cast<int8_t>(-1));
                    }
                }
            }
        }
    });
    // A second pass after the marks are applied, because it also resets the -1 just written.
    // Unassigned characters with a real box end with step 0, while those with a zero box keep
    // their step.
    if (head != nullptr) {
        for (FLD *f = head->Np; f != nullptr && f != head; f = f->Np) {
            if (f->Lp == nullptr) continue;
            for (LINE_FLD *l = f->Lp->Np; l != nullptr && l != f->Lp; l = l->Np) {
                if (l->Rrp == nullptr) continue;
                for (RECG *c = l->Rrp->Np; c != nullptr && c != l->Rrp; c = c->Np) {
                    if (kindByte(c) == '7' && !isZeroBox(c->box) && stepByte(c) != 0) {
                        setStepByte(c, 0);
                    }
                }
            }
        }
    }
    // Records with mark 2 still carry the label 010 and count here as company records.
    return hasCompanyRecord(records);
}

}  // namespace wqs
