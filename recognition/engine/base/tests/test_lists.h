/*
 * test_lists.h: helpers of the engine tests (library eNomenLib12_test_lists), for every engine
 * folder's tests.
 *
 *   Pools            PoolScope, freeNodes
 *   Single nodes     addRecg, addLine, addFld, lefts
 *   Literal tables   LineRow, addLines, makeLinePair, freeLinePair, linesOf;
 *                    BoxRow, addBox, addBoxes, makeBoxList, boxesOf;
 *                    FldRow, addFlds, CellTables, makeCells, fldsOf;
 *                    CharsLine, FldTree, addFldTrees, fldTreesOf
 *   Dumps            capture, captureStdout, dumpCells (test_cell_dump.cpp: it needs the
 *                    layout's printCellStruct, so only the layout's tests call it)
 *
 * A test writes the lists it needs as tables of rows ({x0, y0, x1, y1} for a line, {left, top,
 * right, bottom} for a box or a field, further columns optional) and reads results back as rows
 * of the same kind, so expectations are tables too. Nodes come from the engine's pools: a test
 * makes them inside a PoolScope, which releases everything at its end.
 */
#ifndef ENOMEN_TEST_LISTS_H
#define ENOMEN_TEST_LISTS_H

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "enomen.h"
#include "pool_stats.h"

namespace enginetest {

// Fresh, empty pools for the duration of one test, all released at its end.
struct PoolScope {
    PoolScope() { initNodePools(); }
    ~PoolScope() { freeAllNodePools(); }
};

int freeNodes(eng::EnginePool pool);

RECG *addRecg(RECG **list, int left, int top, int right, int bottom, uint16_t code = 0);
LINE_FLD *addLine(LINE_FLD **list, int left, int top, int right, int bottom);
FLD *addFld(FLD **list, int left, int top, int right, int bottom, uint8_t formStyle = 2,
            uint8_t areaType = 100);

// The left edges of a list's nodes, in order.
std::vector<int> lefts(const FLD *head);
std::vector<int> lefts(const RECG *head);

// ---- Ruled lines ----

// A line from (x0, y0) to (x1, y1) with its fixed and state values.
struct LineRow {
    int x0, y0, x1, y1;
    int16_t fixed = 0;
    int16_t state = 1;
    bool operator==(const LineRow &) const = default;
};
std::ostream &operator<<(std::ostream &out, const LineRow &row);

// Appends the rows to *list in order; false when a node could not be had.
bool addLines(RULED_LINE **list, std::initializer_list<LineRow> rows);
// A pair of the two tables; an empty table leaves its list null.
RuledLinePair makeLinePair(std::initializer_list<LineRow> horizontal,
                           std::initializer_list<LineRow> vertical = {});
void freeLinePair(RuledLinePair &pair);
// The lines of a list, in order (none for null).
std::vector<LineRow> linesOf(const RULED_LINE *head);

// ---- Component boxes ----

// A box with the values a test usually sets; the rest of the node stays as appended.
struct BoxRow {
    int left, top, right, bottom;
    int16_t kind = -1;
    int16_t group = 0;
    int32_t pixels = 0;
    bool operator==(const BoxRow &) const = default;
};
std::ostream &operator<<(std::ostream &out, const BoxRow &row);

COMP_BOX *addBox(COMP_BOX **list, const BoxRow &row);
bool addBoxes(COMP_BOX **list, std::initializer_list<BoxRow> rows);
// A new list of the rows (null for none).
COMP_BOX *makeBoxList(std::initializer_list<BoxRow> rows);
// The boxes of a list, in order (none for null).
std::vector<BoxRow> boxesOf(const COMP_BOX *head);

// ---- Group trees: blocks of lines of characters ----

// A box with the boxes below it (a block's lines, a line's characters).
struct TreeRow {
    BoxRow box;
    std::vector<TreeRow> members;
};
// A group of the members whose rectangle is their union (kind -1, group 0).
TreeRow groupOf(std::vector<TreeRow> members);
// Appends the trees to *list, members as member lists (none: no member list); false when a
// node could not be had.
bool addTrees(COMP_BOX **list, const std::vector<TreeRow> &rows);
// A stable text of a list and everything below it, one box a line indented two spaces a
// level: "left top right bottom kind K group G dir D mark M members N" (no pointer values).
std::string dumpBoxTree(const COMP_BOX *head);

// ---- Fields ----

// A field's box and the two mode bytes the stages mostly read (the rest fmodeInit's).
struct FldRow {
    int left, top, right, bottom;
    uint8_t formStyle = 2;
    uint8_t areaType = 100;
    bool operator==(const FldRow &) const = default;
};
std::ostream &operator<<(std::ostream &out, const FldRow &row);

bool addFlds(FLD **list, std::initializer_list<FldRow> rows);
// The five lists of a CellStruct as tables.
struct CellTables {
    std::vector<FldRow> user, layout, hRule, vRule, restore;
};
// A CellStruct of the tables (empty tables leave their lists null); a refused node leaves what
// was made so far.
CellStruct makeCells(const CellTables &tables);
// The fields of a list, in order (none for null).
std::vector<FldRow> fldsOf(const FLD *head);

// A field with its lines and their characters, and its sub-fields (a table's cells).
struct CharsLine {
    int left, top, right, bottom;
    std::vector<std::vector<int>> chars;  // {left, top, right, bottom[, group]} each
    bool operator==(const CharsLine &) const = default;
};
std::ostream &operator<<(std::ostream &out, const CharsLine &line);
struct FldTree {
    FldRow fld;
    std::vector<CharsLine> lines;
    std::vector<FldTree> cells;
    bool operator==(const FldTree &) const = default;
};
std::ostream &operator<<(std::ostream &out, const FldTree &tree);
// Appends the fields with their lines, characters and cells; false when a node was refused.
bool addFldTrees(FLD **list, const std::vector<FldTree> &trees);
// The fields of a list with their lines, characters (with group) and cells (none for null).
std::vector<FldTree> fldTreesOf(const FLD *head);

// What a dump writes into a stream, with every pointer value replaced by "P".
std::string capture(const std::function<void(FILE *)> &dump);
// The same for a dump that writes to standard output.
std::string captureStdout(const std::function<void()> &dump);
// printCellStruct of the cells, captured (test_cell_dump.cpp).
std::string dumpCells(const CellStruct &cells);

}  // namespace enginetest

#endif
