/*
 * table_run.h: the cells of a ruled table as vq3-layout table prints them (shared with the
 * tool's test, which compares the printed text with an in-process run).
 *
 *   TableRun, runTable
 *
 * runTable extracts the page's ruled lines (ExtractLines), lays the rectangle out as one
 * TABLE_MODE user field with its ruled lines judged by hand (MIXED_MODE with mixed) through
 * layoutEachUserField as a complete layout, and prints every table field with its cells: table
 * position, grid rectangle, the enclosure and thickness of each side (top, right, bottom,
 * left), connected group and alignment.
 */
#ifndef VQ3_LAYOUT_TABLE_RUN_H
#define VQ3_LAYOUT_TABLE_RUN_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "enomen.h"
#include "fields_run.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"
#include "ruledlines/ruledlines_stage.h"

struct TableRun {
    int status = 1;    // 1, or the status of the failing stage
    std::string text;  // the printed result
};

namespace tablerun {

inline std::string format(const char *pattern, long a, long b, long c, long d) {
    char line[96];
    std::snprintf(line, sizeof line, pattern, a, b, c, d);
    return line;
}

inline std::string cellText(const FLD *c) {
    std::string s = "  cell " + std::to_string(c->row) + "," + std::to_string(c->col);
    s += format(" grid %ld %ld %ld %ld", c->tblX, c->tblY, c->tblX + c->tblWidth - 1,
                c->tblY + c->tblHeight - 1);
    s += format(" enclose %ld %ld %ld %ld", c->enclose[0], c->enclose[1], c->enclose[2],
                c->enclose[3]);
    s += format(" thickness %ld %ld %ld %ld", c->cellThickness[0], c->cellThickness[1],
                c->cellThickness[2], c->cellThickness[3]);
    s += " group " + std::to_string(c->cellConnectGroup) + " align " +
         std::to_string(c->alignX) + " " + std::to_string(c->alignY) + " lines " +
         std::to_string(countLineFld(c->Lp)) + "\n";
    return s;
}

}  // namespace tablerun

// The table of page inside rect (null: the whole page). The engine's node pools must be set
// up; the page's pixels are not changed.
inline TableRun runTable(const CPict *page, const int32_t *rect, bool mixed) {
    TableRun run;
    fieldsrun::Pyramid pyramid(page);
    CellStruct cells;
    InitCellStruct(&cells);
    CPict text;
    InitCPictInfo(&text);
    RuledLinePair *lines = nullptr;
    auto stage = [&](const char *name, int status) {
        run.text += std::string(name) + ": " + std::to_string(status) + "\n";
        if (status != ENG_OK && run.status == ENG_OK) run.status = status;
        return status == ENG_OK;
    };
    bool ok = stage("make_shrink_image_all", make_shrink_image_all(&pyramid.info)) &&
              stage("ExtractLines", ExtractLines(&pyramid.info, &lines));
    FLD *field = ok ? appendFld(&cells.userFld) : nullptr;
    if (ok && field == nullptr) ok = stage("appendFld", ENG_ERR_MEMORY);
    if (ok && cloneCPict(page, &text) != ENG_OK) ok = stage("cloneCPict", ENG_ERR_MEMORY);
    if (ok) {
        std::memset(text.data, 0, static_cast<size_t>(text.cje) * text.height);
        const int32_t whole[4] = {0, 0, page->width - 1, page->height - 1};
        std::memcpy(field->Fbox, rect != nullptr ? rect : whole, sizeof whole);
        CLInitFMode(&field->mode);
        field->mode.formStyle = mixed ? 0 : 255;  // MIXED_MODE or TABLE_MODE
        field->mode.judgeKeisen = 1;
        field->mode.letterDir = 0;
        field->mode.hline = 0;
        field->mode.vline = 0;
        field->mode.cellConnect = 0;
        stage("layoutEachUserField",
              layoutEachUserField(&cells, &pyramid.info, &text, lines, 0, nullptr));
    }
    int tables = 0;
    if (run.status == ENG_OK && cells.layoutFld != nullptr) {
        for (const FLD *t = cells.layoutFld->Np; t != cells.layoutFld; t = t->Np) {
            if (t->mode.areaType != 102) continue;
            run.text += "table " + std::to_string(++tables) +
                        tablerun::format(": %ld %ld %ld %ld", t->Fbox[0], t->Fbox[1], t->Fbox[2],
                                         t->Fbox[3]) +
                        " cells " + std::to_string(countFld(t->subfld)) + "\n";
            if (t->subfld == nullptr) continue;
            for (const FLD *c = t->subfld->Np; c != t->subfld; c = c->Np) {
                run.text += tablerun::cellText(c);
            }
        }
        run.text += "tables: " + std::to_string(tables) + "\n";
    }
    if (lines != nullptr) {
        freeRuledLineList(&lines->horizontal);
        freeRuledLineList(&lines->vertical);
    }
    ClearCellStruct(&cells);
    releaseCPict(&text);
    return run;
}

#endif
