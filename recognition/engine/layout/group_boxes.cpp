/*
 * group_boxes.cpp: the two-level group tree of the layout (blocks of lines of characters).
 *
 *   Linking             linkBoxToList
 *   Extents             listBoundingBox, updateGroupBoxExtent, refreshGroupBoxes
 *   Containment         absorbContainedLinesH, absorbContainedLinesV,
 *                       absorbContainedBlocksH, absorbContainedBlocksV,
 *                       deleteNestedLineMembersH, deleteNestedLineMembersV
 *
 * A group is a COMP_BOX whose member list holds the boxes below it; its rectangle is kept the
 * union of its members. Containment is inclusive on all four sides. Merging B into A moves B's
 * members to the end of A's and deletes B; A's rectangle already holds B and is not changed.
 */
#include "box_ring.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "rects.h"
#include "base/boxes_stage.h"

using eng::BoxRing;

namespace {

constexpr int32_t kEmptyLow = 2147483647;

using eng::inside;
using eng::widen;

void setEmptyGroupRect(int32_t *rect) {
    rect[0] = rect[1] = kEmptyLow;
    rect[2] = rect[3] = 0;
}

// Merges the groups of a list lying inside another (H: list by top, V: by descending right);
// restart says whether a walk starts again from the first box after a merge (blocks) or goes
// on after the merged box's place (lines).
template <bool Vertical>
int absorbContained(COMP_BOX *head, bool restart, bool resetGroup) {
    if (head == nullptr) return ENG_OK;
    for (COMP_BOX *a = head->next; a != head; a = a->next) {
        if (resetGroup) a->group = 0;
        for (COMP_BOX *b = head->next; b != head; b = b->next) {
            if (b == a) continue;
            if (Vertical ? b->box[2] < a->box[0] : b->box[1] > a->box[3]) break;
            if (!inside(b, a)) continue;
            COMP_BOX *before = b->prev;
            const int status = mergeGroupInto(b, a);
            if (status != ENG_OK) return status;
            b = restart ? head : before;
        }
    }
    return ENG_OK;
}

}  // namespace

/*
 * mergeGroupInto: moves b's members to the end of a's and deletes b. a's rectangle is left.
 *   Return: 1; -111 when a's member head could not be had (b then untouched)
 */
int mergeGroupInto(COMP_BOX *b, COMP_BOX *a) {
    const int status = moveBoxList(&b->memberList, &a->memberList);
    if (status != ENG_OK) return status;
    deleteBoxNode(b);
    return ENG_OK;
}

/*
 * linkBoxToList
 *   in:     node, an existing box out of every list (null: nothing done)
 *   in/out: list, the node linked at its end; an empty head is made first when null
 *   Return: 1; -111 when the head could not be had
 */
int linkBoxToList(COMP_BOX *node, COMP_BOX **list) {
    if (node == nullptr || list == nullptr) return ENG_OK;
    if (*list == nullptr) {
        *list = eng::takeBoxHead();
        if (*list == nullptr) return ENG_ERR_MEMORY;
    }
    BoxRing::linkTail(*list, node);
    return ENG_OK;
}

/*
 * listBoundingBox
 *   in:  list; out: rect, the least rectangle holding every box (an empty list gives
 *        2147483647, 2147483647, -1, -1; a null list leaves rect untouched)
 */
void listBoundingBox(const COMP_BOX *list, int32_t *rect) {
    if (list == nullptr || rect == nullptr) return;
    rect[0] = rect[1] = kEmptyLow;
    rect[2] = rect[3] = -1;
    for (const COMP_BOX *b = list->next; b != list; b = b->next) widen(rect, b->box);
}

/*
 * updateGroupBoxExtent: every line of the block becomes the union of its characters (lines
 * without any are deleted), the block the union of its lines.
 *   Return: 1 (a null block or one without a member list is left as it is)
 * Notes:
 *   1. A block whose lines all lack characters ends without lines and with the rectangle
 *      2147483647, 2147483647, 0, 0.
 */
int updateGroupBoxExtent(COMP_BOX *block) {
    if (block == nullptr || block->memberList == nullptr) return ENG_OK;
    setEmptyGroupRect(block->box);
    COMP_BOX *lines = block->memberList;
    for (COMP_BOX *line = lines->next; line != lines; line = line->next) {
        if (countBoxList(line->memberList) == 0) {
            line = deleteBoxNode(line);
            continue;
        }
        setEmptyGroupRect(line->box);
        const COMP_BOX *chars = line->memberList;
        for (const COMP_BOX *c = chars->next; c != chars; c = c->next) widen(line->box, c->box);
        widen(block->box, line->box);
    }
    return ENG_OK;
}

/* refreshGroupBoxes: groups without members deleted, the others' extents updated. 1. */
int refreshGroupBoxes(COMP_BOX *list) {
    if (list == nullptr) return ENG_OK;
    for (COMP_BOX *g = list->next; g != list; g = g->next) {
        if (countBoxList(g->memberList) == 0) {
            g = deleteBoxNode(g);
        } else {
            updateGroupBoxExtent(g);
        }
    }
    return ENG_OK;
}

/*
 * absorbContainedLinesH: every line lying inside another is merged into it.
 *   in/out: list, lines sorted by ascending top; each line's group becomes 0
 *   Return: 1; -111 from a member move
 * Notes:
 *   1. Of two equal lines the earlier keeps the later one's characters.
 */
int absorbContainedLinesH(COMP_BOX *list) {
    return absorbContained<false>(list, false, true);
}

/* absorbContainedLinesV: the same over a list sorted by descending right; groups are kept. */
int absorbContainedLinesV(COMP_BOX *list) {
    return absorbContained<true>(list, false, false);
}

/*
 * absorbContainedBlocksH: compList sorted by top (stable), then every block lying inside
 * another merged into it, the walk starting again after each merge. 1; -111.
 */
int absorbContainedBlocksH(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->compList == nullptr) return ENG_OK;
    sortBoxListByTop(ctx->compList);
    return absorbContained<false>(ctx->compList, true, false);
}

/* absorbContainedBlocksV: the same with compList sorted by descending right. 1; -111. */
int absorbContainedBlocksV(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->compList == nullptr) return ENG_OK;
    const int status = quickSortBoxListByRightDesc(ctx->compList);
    if (status != ENG_OK) return status;
    return absorbContained<true>(ctx->compList, true, false);
}

namespace {

// Inside every line of every block, each character lying inside another of the line goes; the
// characters are sorted by left (V: by top), so a walk stops past the character's far side.
template <bool Vertical>
int deleteNestedMembers(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->compList == nullptr) return ENG_OK;
    COMP_BOX *blocks = ctx->compList;
    for (COMP_BOX *block = blocks->next; block != blocks; block = block->next) {
        COMP_BOX *lines = block->memberList;
        if (lines == nullptr) continue;
        for (COMP_BOX *line = lines->next; line != lines; line = line->next) {
            COMP_BOX *chars = line->memberList;
            if (chars == nullptr) continue;
            for (COMP_BOX *a = chars->next; a != chars; a = a->next) {
                for (COMP_BOX *b = chars->next; b != chars; b = b->next) {
                    if (b == a) continue;
                    if (Vertical ? b->box[1] > a->box[3] : b->box[0] > a->box[2]) break;
                    if (inside(b, a)) b = deleteBoxNode(b);
                }
            }
        }
    }
    return ENG_OK;
}

}  // namespace

/* deleteNestedLineMembersH: characters inside another of their line deleted (the first of two
 * equal ones stays). 1. */
int deleteNestedLineMembersH(LayoutContext *ctx) {
    return deleteNestedMembers<false>(ctx);
}

/* deleteNestedLineMembersV: the same with the characters sorted by top. 1. */
int deleteNestedLineMembersV(LayoutContext *ctx) {
    return deleteNestedMembers<true>(ctx);
}
