// Helpers of the engine tests.
#include "common_boxes.h"
#include "test_lists.h"
#include "base/boxes_stage.h"

#include <unistd.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <utility>

namespace enginetest {

int freeNodes(eng::EnginePool pool) {
    return eng::enginePoolStats(pool).freeNodes;
}

// Only the box and the first code are set; the other fields stay as appendRecg left them. A null
// return means that the append gave no node.
RECG *addRecg(RECG **list, int left, int top, int right, int bottom, uint16_t code) {
    RECG *r = appendRecg(list);
    if (r == nullptr) return nullptr;
    r->box[0] = left;
    r->box[1] = top;
    r->box[2] = right;
    r->box[3] = bottom;
    r->code[0] = code;
    return r;
}

LINE_FLD *addLine(LINE_FLD **list, int left, int top, int right, int bottom) {
    LINE_FLD *l = appendLineFld(list);
    if (l == nullptr) return nullptr;
    l->box[0] = left;
    l->box[1] = top;
    l->box[2] = right;
    l->box[3] = bottom;
    return l;
}

FLD *addFld(FLD **list, int left, int top, int right, int bottom, uint8_t formStyle,
            uint8_t areaType) {
    FLD *f = appendFld(list);
    if (f == nullptr) return nullptr;
    // The defaults have to come first: run after the two assignments, fmodeInit could overwrite
    // formStyle and areaType.
    fmodeInit(&f->mode);
    f->mode.formStyle = formStyle;
    f->mode.areaType = areaType;
    f->Fbox[0] = left;
    f->Fbox[1] = top;
    f->Fbox[2] = right;
    f->Fbox[3] = bottom;
    return f;
}

std::vector<int> lefts(const FLD *head) {
    std::vector<int> out;
    if (head == nullptr) return out;
    // Lists are circular with a head node that carries no row, so the walk starts at head->Np and
    // ends on coming back to head. A list that was never appended to is a null head, caught above.
    for (const FLD *f = head->Np; f != head; f = f->Np) out.push_back(f->Fbox[0]);
    return out;
}

std::vector<int> lefts(const RECG *head) {
    std::vector<int> out;
    if (head == nullptr) return out;
    for (const RECG *r = head->Np; r != head; r = r->Np) out.push_back(r->box[0]);
    return out;
}

std::ostream &operator<<(std::ostream &out, const BoxRow &row) {
    return out << "{" << row.left << ", " << row.top << ", " << row.right << ", " << row.bottom
               << ", kind " << row.kind << ", group " << row.group << ", pixels " << row.pixels
               << "}";
}

COMP_BOX *addBox(COMP_BOX **list, const BoxRow &row) {
    COMP_BOX *b = appendBoxNode(list);
    if (b == nullptr) return nullptr;
    b->box[0] = row.left;
    b->box[1] = row.top;
    b->box[2] = row.right;
    b->box[3] = row.bottom;
    b->kind = row.kind;
    b->group = row.group;
    b->pixelCount = row.pixels;
    return b;
}

// There is no rollback: rows appended before a refused one stay in the list, and the caller learns
// of it only from the false result.
bool addBoxes(COMP_BOX **list, std::initializer_list<BoxRow> rows) {
    for (const BoxRow &row : rows) {
        if (addBox(list, row) == nullptr) return false;
    }
    return true;
}

COMP_BOX *makeBoxList(std::initializer_list<BoxRow> rows) {
    COMP_BOX *list = nullptr;
    // The result is dropped, so a refused node shows up as a shorter list, not as an error. With
    // no rows nothing is appended and the list stays null.
    addBoxes(&list, rows);
    return list;
}

std::vector<BoxRow> boxesOf(const COMP_BOX *head) {
    std::vector<BoxRow> out;
    if (head == nullptr) return out;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        out.push_back(
            {b->box[0], b->box[1], b->box[2], b->box[3], b->kind, b->group, b->pixelCount});
    }
    return out;
}

TreeRow groupOf(std::vector<TreeRow> members) {
    // The start values lose against any real coordinate, so the first member sets all four edges.
    // Members {10, 5, 20, 15} and {25, 8, 40, 12} give {10, 5, 40, 15}. Without members the
    // inverted start box is returned as it is. The right and bottom starts of -1 assume
    // coordinates that are not negative.
    TreeRow group{{2147483647, 2147483647, -1, -1}, std::move(members)};
    // The loop reads group.members because the parameter was moved from on the line above.
    for (const TreeRow &m : group.members) {
        group.box.left = std::min(group.box.left, m.box.left);
        group.box.top = std::min(group.box.top, m.box.top);
        group.box.right = std::max(group.box.right, m.box.right);
        group.box.bottom = std::max(group.box.bottom, m.box.bottom);
    }
    return group;
}

bool addTrees(COMP_BOX **list, const std::vector<TreeRow> &rows) {
    for (const TreeRow &row : rows) {
        COMP_BOX *b = addBox(list, row.box);
        if (b == nullptr) return false;
        // Each level goes into the memberList of the box just appended, so the nesting of the
        // table becomes the nesting of the lists. A leaf's memberList is not touched.
        if (!row.members.empty() && !addTrees(&b->memberList, row.members)) return false;
    }
    return true;
}

namespace {

void dumpLevel(std::ostringstream &out, const COMP_BOX *head, int depth) {
    if (head == nullptr) return;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        out << std::string(2 * depth, ' ') << b->box[0] << ' ' << b->box[1] << ' ' << b->box[2]
            << ' ' << b->box[3] << " kind " << b->kind << " group " << b->group << " dir "
            << int{b->dir} << " mark " << int{b->mark} << " members " << countBoxList(b->memberList)
            << '\n';
        // Members follow directly below their own box, before its next sibling, one level deeper.
        // A box without a member list ends the recursion at the null check.
        dumpLevel(out, b->memberList, depth + 1);
    }
}

}  // namespace

std::string dumpBoxTree(const COMP_BOX *head) {
    std::ostringstream out;
    dumpLevel(out, head, 0);
    return out.str();
}

std::ostream &operator<<(std::ostream &out, const FldRow &row) {
    // The two bytes are widened to int because a stream prints uint8_t as a character: 100 would
    // come out as "d".
    return out << "{" << row.left << ", " << row.top << ", " << row.right << ", " << row.bottom
               << ", formStyle " << int{row.formStyle} << ", areaType " << int{row.areaType} << "}";
}

namespace {

// A template because addFlds passes an initializer_list and makeCells passes vectors; both only
// need to be iterable as FldRow.
template <class Rows>
bool addFldRows(FLD **list, const Rows &rows) {
    for (const FldRow &row : rows) {
        if (addFld(list, row.left, row.top, row.right, row.bottom, row.formStyle, row.areaType) ==
            nullptr) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool addFlds(FLD **list, std::initializer_list<FldRow> rows) {
    return addFldRows(list, rows);
}

CellStruct makeCells(const CellTables &tables) {
    // All five heads start null, and an empty table never reaches addFld, so its list stays null.
    CellStruct cells{nullptr, nullptr, nullptr, nullptr, nullptr};
    addFldRows(&cells.userFld, tables.user);
    addFldRows(&cells.layoutFld, tables.layout);
    addFldRows(&cells.hRuleFld, tables.hRule);
    addFldRows(&cells.vRuleFld, tables.vRule);
    addFldRows(&cells.restoreFld, tables.restore);
    return cells;
}

std::ostream &operator<<(std::ostream &out, const CharsLine &line) {
    out << "{" << line.left << ", " << line.top << ", " << line.right << ", " << line.bottom
        << ", {";
    for (const auto &c : line.chars) {
        out << "{";
        for (size_t i = 0; i < c.size(); ++i) out << (i ? ", " : "") << c[i];
        out << "}";
    }
    return out << "}}";
}

std::ostream &operator<<(std::ostream &out, const FldTree &tree) {
    out << "{" << tree.fld << ", lines {";
    for (const auto &l : tree.lines) out << l;
    out << "}, cells {";
    for (const auto &c : tree.cells) out << c;
    return out << "}}";
}

// Builds depth first: a field, its lines with their characters, then its cells by the same
// function into f->subfld. On a refused node everything appended so far stays in the list.
bool addFldTrees(FLD **list, const std::vector<FldTree> &trees) {
    for (const FldTree &t : trees) {
        FLD *f = addFld(list, t.fld.left, t.fld.top, t.fld.right, t.fld.bottom, t.fld.formStyle,
                        t.fld.areaType);
        if (f == nullptr) return false;
        for (const CharsLine &l : t.lines) {
            LINE_FLD *line = addLine(&f->Lp, l.left, l.top, l.right, l.bottom);
            if (line == nullptr) return false;
            for (const auto &c : l.chars) {
                // at() throws for a character row with fewer than four columns, where operator[]
                // would read past its end.
                RECG *r = addRecg(&line->Rp, c.at(0), c.at(1), c.at(2), c.at(3));
                if (r == nullptr) return false;
                // The fifth column is optional and is cut to 16 bits, so -1 is stored as 65535.
                // fldTreesOf reads back five columns for each character, so a table to be compared
                // with its result has to spell out the fifth one even where it was left out here.
                if (c.size() > 4) r->recgWordA = static_cast<uint16_t>(c[4]);
            }
        }
        if (!addFldTrees(&f->subfld, t.cells)) return false;
    }
    return true;
}

// The inverse of addFldTrees. Cells are collected by recursion while the row is initialised, and
// the lines are added afterwards; a null subfld ends the recursion with an empty vector.
std::vector<FldTree> fldTreesOf(const FLD *head) {
    std::vector<FldTree> out;
    if (head == nullptr) return out;
    for (const FLD *f = head->Np; f != head; f = f->Np) {
        FldTree t{{f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3], f->mode.formStyle,
                   f->mode.areaType},
                  {},
                  fldTreesOf(f->subfld)};
        if (const LINE_FLD *lh = f->Lp) {
            for (const LINE_FLD *l = lh->Np; l != lh; l = l->Np) {
                CharsLine line{l->box[0], l->box[1], l->box[2], l->box[3], {}};
                if (const RECG *rh = l->Rp) {
                    for (const RECG *r = rh->Np; r != rh; r = r->Np) {
                        line.chars.push_back(
                            {r->box[0], r->box[1], r->box[2], r->box[3], r->recgWordA});
                    }
                }
                t.lines.push_back(line);
            }
        }
        out.push_back(t);
    }
    return out;
}

std::vector<FldRow> fldsOf(const FLD *head) {
    std::vector<FldRow> out;
    if (head == nullptr) return out;
    for (const FLD *f = head->Np; f != head; f = f->Np) {
        out.push_back(
            {f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3], f->mode.formStyle, f->mode.areaType});
    }
    return out;
}

namespace {

std::string readAll(FILE *file) {
    std::string text;
    // The dump leaves the file position at the end of what it wrote, so without the rewind the
    // first read would return nothing.
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

// glibc prints %p as lower-case hex after 0x and a null pointer as (nil), so "0x7f3a10 (nil)"
// becomes "P P". Other numbers in that form are masked as well, and upper-case digits are not
// matched: "0x1F" turns into "PF".
std::string masked(const std::string &text) {
    return std::regex_replace(text, std::regex("0x[0-9a-f]+|\\(nil\\)"), "P");
}

}  // namespace

// An empty string can mean that the dump wrote nothing or that no temporary file could be opened.
std::string capture(const std::function<void(FILE *)> &dump) {
    FILE *file = std::tmpfile();
    if (file == nullptr) return "";
    dump(file);
    std::fflush(file);
    std::string text = readAll(file);
    std::fclose(file);
    return masked(text);
}

// Redirects the descriptor under stdout instead of the stream, so that code calling printf needs
// no change.
std::string captureStdout(const std::function<void()> &dump) {
    FILE *file = std::tmpfile();
    if (file == nullptr) return "";
    // Text still buffered from before must go to the real output now, otherwise it would land in
    // the captured file.
    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    dup2(fileno(file), fileno(stdout));
    dump();
    // The dump's buffered text has to be written while the descriptor still points at the file;
    // flushed after the restore, it would reach the real output and be missing from the capture.
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::string text = readAll(file);
    std::fclose(file);
    return masked(text);
}

}  // namespace enginetest
