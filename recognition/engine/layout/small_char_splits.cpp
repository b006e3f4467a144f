/*
 * small_char_splits.cpp: runs of small characters at one end of a line, stacked in more than
 * one row (vertical writing: column), taken out into lines of their own.
 *
 *   Splits              splitLeadingSmallCharsH, splitTrailingSmallCharsH,
 *                       splitLeadingSmallCharsV, splitTrailingSmallCharsV
 *   Recognition test    charsRecogniseApart
 *
 * A run is found by walking in from the line's end; it is regrouped into lines in a scratch
 * context and accepted only when the new lines look like rows of small text (and, for
 * horizontal lines, read better apart than as one character). The run's members leave the
 * line, a thin separator box marks the cut, and the new lines stand beside the line in its
 * block.
 *
 * The grouping, the row cuts, the recognition test and where the work context lives are steps
 * of a table (small_char_splits.h) that a build's layout form may replace.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "base/owned.h"
#include "common_boxes.h"
#include "enomen.h"
#include "field_steps.h"
#include "layout_decision_form.h"
#include "layout_steps.h"
#include "rects.h"
#include "small_char_splits.h"
#include "sub_context.h"
#include "segmentation/field_recog_stage.h"
#include "base/boxes_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using Boxes = std::vector<COMP_BOX *>;

using eng::heightOf;
using eng::widthOf;

// The members of a group in list order.
Boxes membersOf(const COMP_BOX *group) {
    Boxes out;
    const COMP_BOX *head = group->memberList;
    if (head == nullptr) return out;
    for (COMP_BOX *b = head->next; b != head; b = b->next) out.push_back(b);
    return out;
}

// The union of the boxes of a list (empty: untouched).
void unionOf(const COMP_BOX *list, int32_t *rect) {
    listBoundingBox(list, rect);
}

// Unlinks a node from its ring.
void unlink(COMP_BOX *node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->prev = node->next = node;
}

// Links node in front of at (or behind it when after).
void linkBeside(COMP_BOX *node, COMP_BOX *at, bool after) {
    COMP_BOX *before = after ? at : at->prev;
    node->prev = before;
    node->next = before->next;
    before->next->prev = node;
    before->next = node;
}

// Deleting nodes of a ring may leave the group with an empty member list: it stays a head.
void recomputeBox(COMP_BOX *group) {
    if (countBoxList(group->memberList) > 0) unionOf(group->memberList, group->box);
}

// A separator box of kind at the end of *list. 1; -111.
int appendSeparator(COMP_BOX **list, int16_t kind, int32_t left, int32_t top, int32_t right,
                    int32_t bottom) {
    COMP_BOX *sep = appendBoxNode(list);
    if (sep == nullptr) return ENG_ERR_MEMORY;
    sep->box[0] = left;
    sep->box[1] = top;
    sep->box[2] = right;
    sep->box[3] = bottom;
    sep->kind = kind;
    return ENG_OK;
}

// Copies of the run's boxes as a new list. 1; -111.
int copyRun(const Boxes &run, COMP_BOX **list) {
    for (const COMP_BOX *b : run) {
        COMP_BOX *c = appendBoxNode(list);
        if (c == nullptr) return ENG_ERR_MEMORY;
        std::copy(b->box, b->box + 4, c->box);
        c->kind = b->kind;
        c->group = b->group;
        c->pixelCount = b->pixelCount;
        c->mark = b->mark;
        c->dir = b->dir;
    }
    return ENG_OK;
}

// The run's tall boxes cut at the rows its profile shows; without a cut the boxes stay as
// they are. 1; -111.
int cutRunAtRows(COMP_BOX **run, LayoutContext *ctx, const eng::SmallCharSplitSteps &steps) {
    COMP_BOX group{};
    group.memberList = *run;
    unionOf(*run, group.box);
    int32_t *profile = nullptr;
    int32_t length = 0;
    if (projectMemberBoxesOnY(&profile, &length, &group) != ENG_OK) return ENG_ERR_MEMORY;
    int32_t *cuts = nullptr;
    int32_t count = 0;
    const int found = steps.rowValleys(&cuts, &count, profile, length, &group, ctx);
    FREE(profile, static_cast<unsigned long>(length) * sizeof(int32_t));
    int status = found == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
    if (found == ENG_OK && count > 0 && steps.cutAtRows(run, cuts, count, ctx) != ENG_OK) {
        status = ENG_ERR_MEMORY;
    }
    FREE(cuts, static_cast<unsigned long>(count) * sizeof(int32_t));
    return status;
}

// The run's copies grouped into lines in a scratch context with the caller's ruled lines;
// *run receives the lines. 1; -111.
int groupRun(COMP_BOX **run, LayoutContext *ctx, SubLayoutContext &sub, int32_t gap,
             int (*group)(LayoutContext *, int32_t)) {
    LayoutContext &s = sub.ctx;
    s.compList = *run;
    s.hRuleList = ctx->hRuleList;
    s.vRuleList = ctx->vRuleList;
    const int status = group(&s, gap);
    s.hRuleList = nullptr;
    s.vRuleList = nullptr;
    *run = s.compList;
    s.compList = nullptr;
    freeBoxList(&s.largeList);
    freeBoxList(&s.smallList);
    return status;
}

// The run's original members deleted from the line, the line's box recomputed.
void dropRunFromLine(const Boxes &run, COMP_BOX *line) {
    for (COMP_BOX *b : run) deleteBoxNode(b);
    recomputeBox(line);
}

// Moves the new lines (every node of *lines) beside line in its block, in order.
void placeNewLines(COMP_BOX **lines, COMP_BOX *line, bool after) {
    COMP_BOX *at = line;
    for (COMP_BOX *n = (*lines)->next; n != *lines;) {
        COMP_BOX *next = n->next;
        unlink(n);
        linkBeside(n, at, after);
        if (after) at = n;
        n = next;
    }
    freeBoxList(lines);
}

// Which end of the line and which axis a split works on.
enum class End { kLeading, kTrailing };

struct SplitPlan {
    bool vertical;
    End end;
    const eng::SmallCharSplitSteps &steps;
};

// The run at the chosen end of a line of sorted members; empty when there is none.
Boxes findRunH(const Boxes &m, const COMP_BOX *line, End end) {
    const int32_t h = heightOf(line->box);
    auto small = [h](const COMP_BOX *b) {
        return std::max(widthOf(b->box), heightOf(b->box)) <= h * 60 / 100;
    };
    const int32_t n = static_cast<int32_t>(m.size());
    if (end == End::kLeading) {
        const int32_t top = line->box[1];
        const int32_t lo = top + 2 * h / 5;
        const int32_t hi = top + (2 * h + h) / 5;
        auto offBand = [lo, hi](const COMP_BOX *b) {
            const int32_t c = (b->box[1] + b->box[3]) / 2;
            return c < lo || c > hi;
        };
        if (!small(m[0]) || !offBand(m[1])) return {};
        int32_t count = 0;
        for (int32_t i = 1; i < n; ++i) {
            if (small(m[i]) && offBand(m[i])) {
                ++count;
                continue;
            }
            if (offBand(m[i])) ++count;
            if (count <= 2) return {};
            return Boxes(m.begin(), m.begin() + i);
        }
        return {};
    }
    if (!small(m[n - 1])) return {};
    int32_t count = 0;
    for (int32_t i = n - 2; i >= 0; --i) {
        ++count;
        if (small(m[i])) continue;
        if (count <= 3) return {};
        return Boxes(m.begin() + i + 1, m.end());
    }
    return {};
}

Boxes findRunV(const Boxes &m, const COMP_BOX *line, End end) {
    const int32_t w = widthOf(line->box);
    const int32_t reach = w * 60 / 100;
    auto small = [reach](const COMP_BOX *b) {
        return std::max(widthOf(b->box), heightOf(b->box)) <= reach;
    };
    const int32_t n = static_cast<int32_t>(m.size());
    if (end == End::kLeading) {
        if (!small(m[0])) return {};
        int32_t count = 0;
        for (int32_t i = 1; i < n; ++i) {
            if (std::abs(m[i]->box[1] - m[i - 1]->box[3]) >= reach) {
                if (count <= 2) return {};
                return Boxes(m.begin(), m.begin() + i);
            }
            ++count;
            if (small(m[i])) continue;
            if (count <= 2) return {};
            return Boxes(m.begin(), m.begin() + i);
        }
        return {};
    }
    if (!small(m[n - 1])) return {};
    int32_t count = 0;
    for (int32_t i = n - 2; i >= 0; --i) {
        ++count;
        if (small(m[i])) continue;
        if (count <= 8) return {};
        return Boxes(m.begin() + i + 1, m.end());
    }
    return {};
}

// Whether the new lines pass the shape tests of the plan against the line.
bool acceptableLines(const COMP_BOX *lines, const COMP_BOX *line, const SplitPlan &plan) {
    if (countBoxList(lines) < 2) return false;
    const int32_t size = plan.vertical ? widthOf(line->box) : heightOf(line->box);
    const int32_t first = plan.vertical ? heightOf(lines->next->box) : widthOf(lines->next->box);
    for (const COMP_BOX *l = lines->next; l != lines; l = l->next) {
        const int32_t across = plan.vertical ? widthOf(l->box) : heightOf(l->box);
        const bool sized = 2 * across <= (3 * size * 4) / 10 && across >= size / 3;
        const int32_t members = countBoxList(l->memberList);
        if (!plan.vertical && plan.end == End::kTrailing) {
            if (!sized && widthOf(l->box) < widthOf(line->box) / 2) return false;
            continue;
        }
        if (!sized || members < 2) return false;
        if (plan.vertical) {
            if (plan.end == End::kLeading && heightOf(l->box) < across * 180 / 100) return false;
            continue;
        }
        const int32_t along = widthOf(l->box);
        if (along > 2 * first || 2 * along < first) return false;
    }
    return true;
}

// Trailing horizontal split: members of one new line inside another new line's box move to
// it, and members of the other lines left of that box are deleted.
void gatherTrailingLines(COMP_BOX *lines) {
    for (COMP_BOX *b = lines->next; b != lines; b = b->next) {
        bool moved = false;
        for (COMP_BOX *a = lines->next; a != lines; a = a->next) {
            if (a == b || a->memberList == nullptr) continue;
            for (COMP_BOX *c = a->memberList->next; c != a->memberList;) {
                COMP_BOX *next = c->next;
                const int32_t *r = b->box;
                if (r[0] <= c->box[0] && r[1] <= c->box[1] && c->box[2] <= r[2] &&
                    c->box[3] <= r[3]) {
                    unlink(c);
                    linkBeside(c, b->memberList, false);
                    moved = true;
                }
                c = next;
            }
        }
        if (!moved) continue;
        recomputeBox(b);
        for (COMP_BOX *a = lines->next; a != lines; a = a->next) {
            if (a == b || a->memberList == nullptr) continue;
            for (COMP_BOX *c = a->memberList->next; c != a->memberList; c = c->next) {
                if (c->box[2] < b->box[0]) c = deleteBoxNode(c);
            }
            recomputeBox(a);
        }
    }
    // Lines left without members go; the others take the union of their characters.
    for (COMP_BOX *l = lines->next; l != lines; l = l->next) {
        if (countBoxList(l->memberList) == 0) {
            l = deleteBoxNode(l);
        } else {
            unionOf(l->memberList, l->box);
        }
    }
}

// One line of a block: its run taken out when the new lines are accepted. 1; -111.
int splitLine(COMP_BOX *line, LayoutContext *ctx, SubLayoutContext &sub, const SplitPlan &plan) {
    if (plan.vertical) {
        sortBoxListByTop(line->memberList);
    } else {
        sortBoxListByLeft(line->memberList);
    }
    const Boxes members = membersOf(line);
    const Boxes run =
        plan.vertical ? findRunV(members, line, plan.end) : findRunH(members, line, plan.end);
    if (run.empty()) return ENG_OK;

    eng::OwnedBoxList copies;
    int status = copyRun(run, copies.ref());
    if (status == ENG_OK && !plan.vertical) status = cutRunAtRows(copies.ref(), ctx, plan.steps);
    if (status != ENG_OK) return status;
    int32_t extent[4];
    unionOf(copies.get(), extent);
    int32_t gap;
    if (plan.vertical) {
        gap = heightOf(extent);
        status = quickSortBoxListByRightDesc(copies.get());
    } else {
        gap = widthOf(extent);
        sortBoxListByTop(copies.get());
    }
    LayoutContext &s = sub.ctx;
    const int32_t charW = s.charW;
    if (plan.vertical && plan.end == End::kLeading) {
        const int32_t w = widthOf(line->box);
        if (w > ctx->charW) {
            s.charW =
                std::max(ctx->charW - (w - ctx->charW) / 2, static_cast<int32_t>(ctx->charW * 0.8));
        }
    }
    const eng::SmallCharSplitSteps &steps = plan.steps;
    const auto group = !plan.vertical                  ? steps.groupLinesH
                       : plan.end == End::kLeading ? steps.groupLeadingV
                                                   : steps.groupTrailingV;
    if (status == ENG_OK) status = groupRun(copies.ref(), ctx, sub, gap, group);
    s.charW = charW;
    if (status != ENG_OK || !acceptableLines(copies.get(), line, plan)) {
        return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
    }
    if (!plan.vertical) {
        const int apart = steps.readsApart(copies.get(), ctx->pict);
        if (apart == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        if (apart != 1) return ENG_OK;
        if (plan.end == End::kTrailing) gatherTrailingLines(copies.get());
    }
    if (countBoxList(copies.get()) == 0) return ENG_OK;
    dropRunFromLine(run, line);
    const int32_t *b = line->box;
    const bool leading = plan.end == End::kLeading;
    if (plan.vertical) {
        status = leading ? appendSeparator(&ctx->hSepList, 1, b[0], b[1] - 2, b[2], b[1] - 1)
                         : appendSeparator(&ctx->hSepList, 1, b[0], b[3] + 1, b[2], b[3] + 2);
    } else {
        status = leading ? appendSeparator(&ctx->vSepList, 2, b[0] - 2, b[1], b[0] - 1, b[3])
                         : appendSeparator(&ctx->vSepList, 2, b[2] + 1, b[1], b[2] + 2, b[3]);
    }
    placeNewLines(copies.ref(), line, !leading);
    return status;
}

// A work context allocated for a build that keeps it off the frame.
struct HeapSubContextRelease {
    void operator()(SubLayoutContext *sub) const {
        sub->~SubLayoutContext();
        FREE(sub, sizeof *sub);
    }
};
using HeapSubContext = std::unique_ptr<SubLayoutContext, HeapSubContextRelease>;

HeapSubContext newHeapSubContext(const LayoutContext *caller) {
    void *room = CALLOC(1, sizeof(SubLayoutContext));
    if (room == nullptr) return nullptr;
    return HeapSubContext(new (room) SubLayoutContext(caller));
}

// Every line of every block with at least 6 members, in the work context sub. 1; -111.
int splitSmallCharsIn(LayoutContext *ctx, SubLayoutContext &sub, const SplitPlan &plan) {
    if (!sub.ready()) return ENG_ERR_MEMORY;
    for (COMP_BOX *block = ctx->compList->next; block != ctx->compList; block = block->next) {
        COMP_BOX *lines = block->memberList;
        if (lines == nullptr) continue;
        // The lines present now; the new ones placed beside them are not examined again.
        Boxes present;
        for (COMP_BOX *l = lines->next; l != lines; l = l->next) present.push_back(l);
        for (COMP_BOX *line : present) {
            if (countBoxList(line->memberList) < 6) continue;
            if (splitLine(line, ctx, sub, plan) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        }
        recomputeBox(block);
    }
    if (plan.vertical) {
        sortBoxListByCentreY(ctx->hSepList);
    } else if (plan.end == End::kTrailing) {
        sortBoxListByCentreX(ctx->vSepList);
    }
    return ENG_OK;
}

int splitSmallChars(LayoutContext *ctx, const SplitPlan &plan) {
    if (ctx == nullptr || ctx->compList == nullptr) return ENG_OK;
    if (!plan.steps.workContextOnHeap) {
        SubLayoutContext sub(ctx);
        return splitSmallCharsIn(ctx, sub, plan);
    }
    HeapSubContext sub = newHeapSubContext(ctx);
    if (!sub) return ENG_ERR_MEMORY;
    return splitSmallCharsIn(ctx, *sub, plan);
}

int cutTallBoxesAtRowsOf(COMP_BOX **list, const int32_t *rows, int32_t count,
                         LayoutContext *ctx) {
    return cutTallBoxesAtRows(*list, rows, count, ctx);
}

constexpr eng::SmallCharSplitSteps kBaseSteps = {
    groupCharsIntoLinesSplitH, groupCharsIntoLinesV, groupCharsIntoLinesSplitV,
    findLineCutsInProfile,     cutTallBoxesAtRowsOf, charsRecogniseApart,
    false,
};

const eng::SmallCharSplitSteps &buildSteps() {
    const eng::SmallCharSplitSteps *own = eng::layoutBuildForm().smallCharSplits;
    return own != nullptr ? *own : kBaseSteps;
}

// A box read by the template recogniser (direction 3).
int readTemplateBox(CPict *page, RECG *recg) {
    return recogCharBox(page, recg, nullptr, 3);
}

// The first-candidate distance of one box read as a character; 1 or the reading's status.
int readBox(eng::BoxReading read, CPict *page, const int32_t *box, int16_t *distance) {
    RECG recg{};
    std::copy(box, box + 4, recg.box);
    const int status = read(page, &recg);
    *distance = recg.dist[0];
    return status;
}

}  // namespace

/*
 * splitLeadingSmallCharsH, splitTrailingSmallCharsH, splitLeadingSmallCharsV,
 * splitTrailingSmallCharsV
 *   in/out: ctx, the field's context after its blocks are consolidated: lines with a run of
 *           small characters at one end lose it to new lines beside them; a separator box
 *           marks each cut (vSepList kind 2 for horizontal lines, hSepList kind 1 for columns)
 *   Return: 1; -111
 * Notes:
 *   1. Only lines of 6 members or more are looked at. A horizontal run is taken only when it
 *      regroups into at least two rows of small text that read better apart
 *      (charsRecogniseApart); a reading that runs out of memory ends the split with -111.
 */
int splitLeadingSmallCharsH(LayoutContext *ctx) {
    return splitSmallChars(ctx, {false, End::kLeading, buildSteps()});
}
int splitTrailingSmallCharsH(LayoutContext *ctx) {
    return splitSmallChars(ctx, {false, End::kTrailing, buildSteps()});
}
int splitLeadingSmallCharsV(LayoutContext *ctx) {
    return splitSmallChars(ctx, {true, End::kLeading, buildSteps()});
}
int splitTrailingSmallCharsV(LayoutContext *ctx) {
    return splitSmallChars(ctx, {true, End::kTrailing, buildSteps()});
}

/*
 * charsRecogniseApart
 *   in:     lines, a list of line groups; page, the 1-bit page
 *   Return: 1 the members read one by one have a lower mean first-candidate distance than the
 *           lines' union read as one character; 0 not (or no member); the classifier's
 *           failing status (0 or below from the set-up, the reading's otherwise); -111 when
 *           the union's trimming runs out of memory
 * Notes:
 *   1. The set-up is the build's for kind set 20, with zoom mode 2 in every classifier mode.
 */
int charsRecogniseApart(const COMP_BOX *lines, CPict *page) {
    return eng::charsRecogniseApartAs(eng::layoutDecisionForm(), lines, page);
}

const eng::SmallCharSplitSteps &eng::baseSmallCharSplitSteps() {
    return kBaseSteps;
}

int eng::splitSmallCharsWith(const SmallCharSplitSteps &steps, LayoutContext *ctx, bool vertical,
                             bool leading) {
    return splitSmallChars(ctx, {vertical, leading ? End::kLeading : End::kTrailing, steps});
}

int eng::charsRecogniseApartAs(const LayoutDecisionForm &form, const COMP_BOX *lines, CPict *page) {
    return charsRecogniseApartWith(form.prepareBoxReading, readTemplateBox, lines, page);
}

int eng::charsRecogniseApartWith(int (*prepare)(int32_t kindSet, bool zoomAlways),
                                 BoxReading read, const COMP_BOX *lines, CPict *page) {
    int status = prepare(20, true);
    if (status <= 0) return status;
    if (lines == nullptr || page == nullptr) return 0;
    int32_t whole[4];
    listBoundingBox(lines, whole);
    // A union without ink keeps its rectangle; a trimming that ran out of memory is passed on.
    if (shrinkRectTopBottomToInk(whole, page) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    int16_t unionDistance = 0;
    status = readBox(read, page, whole, &unionDistance);
    if (status != ENG_OK) return status;
    int32_t sum = 0;
    int32_t count = 0;
    for (const COMP_BOX *l = lines->next; l != lines; l = l->next) {
        if (l->memberList == nullptr) continue;
        for (const COMP_BOX *c = l->memberList->next; c != l->memberList; c = c->next) {
            int16_t distance = 0;
            status = readBox(read, page, c->box, &distance);
            if (status != ENG_OK) return status;
            sum += distance;
            ++count;
        }
    }
    return count > 0 && static_cast<int16_t>(sum / count) < unionDistance ? 1 : 0;
}
