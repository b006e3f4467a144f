/*
 * sel_items.cpp: building and releasing the working copy of a card.
 *
 *   countRecgLines, buildSelItems, freeSelLineArrays, freeSelItems, initSelLine
 */
#include "sel_records.h"
#include "select_alloc.h"

namespace wqs {

// Turns a card's linked lists into arrays by walking them twice: one walk counts, the next fills.
// buildSelItems does this for the lines and, through buildItem, for each line's characters. The
// lists must stay unchanged between the two walks, since the first sizes the array the second
// writes. The caller releases the result through freeSelItems with the same count.
int countRecgLines(FLD *head) {
    int count = 0;
    forEachItemLine(head, [&](FLD *, LINE_FLD *) { ++count; });
    return count;
}

namespace {

// Copies one RECG into its character.
void copyRecg(const RECG *r, SEL_CHAR *c) {
    // Keeps the count within cand[]: -1 becomes 0 and 12 becomes 10.
    const int n = r->candCount < 0 ? 0 : (r->candCount > kMaxCands ? kMaxCands : r->candCount);
    for (int k = 0; k < n; ++k) {
        SEL_CAND &cand = c->cand[k];
        // High byte first, so code 0x8ABF becomes the bytes 8A, BF, NUL.
        cand.str[0] = static_cast<char>(r->code[k] >> 8);
        cand.str[1] = static_cast<char>(r->code[k] & 0xFF);
        cand.str[2] = '\0';
        cand.code = r->code[k];
        cand.repl = 0;
        cand.dist = static_cast<uint16_t>(r->dist[k]);
    }
    c->candCount = static_cast<uint8_t>(n);
    c->kind = kindByte(r);
}

// The records of one item; false when an allocation fails (what was allocated stays in item).
bool buildItem(FLD *fld, LINE_FLD *line, SEL_ITEM *item) {
    item->fieldClass = fld->mode.charKind;
    item->lineKind = static_cast<uint8_t *>(selCalloc(1, 1));
    item->line = static_cast<SEL_LINE *>(selCalloc(1, sizeof(SEL_LINE)));
    if (item->lineKind == nullptr || item->line == nullptr) return false;
    int n = 0;
    forEachItemRecg(line, [&](RECG *) { ++n; });
    SEL_LINE *sel = item->line;
    sel->dir = fld->mode.letterDir;
    sel->chars =
        static_cast<SEL_CHAR *>(selCalloc(static_cast<unsigned long>(n) + 1, sizeof(SEL_CHAR)));
    if (sel->chars == nullptr) return false;
    // Set only once chars exists, so a failed item never claims characters it lacks.
    sel->count = n;
    int j = 0;
    forEachItemRecg(line, [&](RECG *r) { copyRecg(r, &sel->chars[j++]); });
    return true;
}

}  // namespace

int buildSelItems(FLD *head, SEL_ITEM **items, int *count) {
    *items = nullptr;
    *count = 0;
    const int lines = countRecgLines(head);
    if (lines == 0) return WQS_OK;
    SEL_ITEM *array =
        static_cast<SEL_ITEM *>(selCalloc(static_cast<unsigned long>(lines) + 1, sizeof(SEL_ITEM)));
    if (array == nullptr) return WQS_ERR_MEMORY;
    int i = 0;
    bool ok = true;
    forEachItemLine(head, [&](FLD *f, LINE_FLD *l) {
        // The walk cannot be stopped early, so after a failure the remaining lines are visited but
        // skipped.
        if (ok) ok = buildItem(f, l, &array[i++]);
    });
    if (!ok) {
        // Passing all lines is fine after a partial build: unbuilt elements are still zero, and
        // null pointers are ignored.
        freeSelItems(array, lines);
        return WQS_ERR_MEMORY;
    }
    *items = array;
    *count = lines;
    return WQS_OK;
}

// Leaves the SEL_LINE itself allocated; freeSelItems releases that separately afterwards.
void freeSelLineArrays(SEL_LINE *line) {
    if (line == nullptr) return;
    selFree(line->chars);
    line->chars = nullptr;
    line->count = 0;
}

void freeSelItems(SEL_ITEM *items, int count) {
    if (items == nullptr) return;
    for (int i = 0; i < count; ++i) {
        freeSelLineArrays(items[i].line);
        selFree(items[i].line);
        selFree(items[i].lineKind);
    }
    selFree(items);
}

// Frees nothing, so a line that still owns characters would leak them here.
void initSelLine(SEL_LINE *line) {
    line->count = 0;
    line->dir = 0;
    line->chars = nullptr;
}

}  // namespace wqs
