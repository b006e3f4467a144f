/*
 * fields_run.h: the layout fields of a black-and-white page, as vq3-layout fields makes them
 * (shared with the tool's test, which compares the printed dump with an in-process run).
 *
 *   FieldsRun, runFields, runAnalysis
 *
 * runFields takes the road of a card from its page to the fields recognition reads: the
 * halved images, the whole-card layout (CardLayoutAll), the ruled lines (ExtractLines) and the
 * layout fields of every user field (CLGetLayoutfldFromUserfld). runAnalysis lays the whole
 * page out as one region in an analysis run and prints its separator items and grid.
 */
#ifndef VQ3_LAYOUT_FIELDS_RUN_H
#define VQ3_LAYOUT_FIELDS_RUN_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "block_run.h"
#include "enomen.h"
#include "layout_steps.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"
#include "ruledlines/ruledlines_stage.h"

struct FieldsRun {
    int status = 1;                                // 1, or the status of the failing stage
    std::string text;                              // the printed result, pointers masked
    std::vector<std::array<int32_t, 4>> outlines;  // every field of the five lists
};

namespace fieldsrun {

// What a printer writes, as text with the pointer values masked.
template <class Print>
std::string printed(Print print) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    if (out == nullptr) return "";
    print(out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return maskPointers(text);
}

inline void collectOutlines(const FLD *head, std::vector<std::array<int32_t, 4>> *out) {
    if (head == nullptr) return;
    for (const FLD *f = head->Np; f != head; f = f->Np) {
        out->push_back({f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3]});
    }
}

// The page as the first image of a pyramid; the halvings are the pyramid's own.
struct Pyramid {
    explicit Pyramid(const CPict *page) {
        InitImageInfo(&info, page->res);
        info.pict[0] = *page;
        info.pict[0].filename = nullptr;
    }
    ~Pyramid() {
        info.pict[0].data = nullptr;  // the caller's pixels
        ClearImageInfo(&info);
    }
    Pyramid(const Pyramid &) = delete;
    Pyramid &operator=(const Pyramid &) = delete;
    ImageInfo info;
};

}  // namespace fieldsrun

// The road on page (its pixels are not changed): the status of each stage, then the five
// lists of the CellStruct. The engine's node pools must be set up.
inline FieldsRun runFields(const CPict *page) {
    FieldsRun run;
    fieldsrun::Pyramid pyramid(page);
    CellStruct cells;
    InitCellStruct(&cells);
    CPict text;
    InitCPictInfo(&text);
    std::string log;
    auto stage = [&](const char *name, int status) {
        log += std::string(name) + ": " + std::to_string(status) + "\n";
        if (status != ENG_OK && run.status == ENG_OK) run.status = status;
        return status == ENG_OK;
    };
    RuledLinePair *lines = nullptr;
    bool ok =
        stage("make_shrink_image_all", make_shrink_image_all(&pyramid.info)) &&
        stage("CardLayoutAll", CardLayoutAll(&cells.userFld, &pyramid.info, nullptr, nullptr)) &&
        stage("ExtractLines", ExtractLines(&pyramid.info, &lines));
    if (ok && cloneCPict(page, &text) == ENG_OK) {
        std::memset(text.data, 0, static_cast<size_t>(text.cje) * text.height);
        stage("CLGetLayoutfldFromUserfld",
              CLGetLayoutfldFromUserfld(&cells, &pyramid.info, &text, lines, nullptr));
    } else if (ok) {
        stage("cloneCPict", ENG_ERR_MEMORY);
    }
    const struct {
        const char *name;
        FLD *list;
    } lists[] = {{"userFld", cells.userFld},
                 {"layoutFld", cells.layoutFld},
                 {"hRuleFld", cells.hRuleFld},
                 {"vRuleFld", cells.vRuleFld},
                 {"restoreFld", cells.restoreFld}};
    run.text = log;
    for (const auto &l : lists) {
        run.text += "==== " + std::string(l.name) + ": " + std::to_string(countFld(l.list)) +
                    " fields ====\n";
        run.text += fieldsrun::printed([&](FILE *out) { printFldList(out, l.list); });
        fieldsrun::collectOutlines(l.list, &run.outlines);
    }
    if (lines != nullptr) {
        freeRuledLineList(&lines->horizontal);
        freeRuledLineList(&lines->vertical);
    }
    ClearCellStruct(&cells);
    releaseCPict(&text);
    return run;
}

// The whole page as one region in an analysis run: its separator items and grid.
inline FieldsRun runAnalysis(const CPict *page) {
    FieldsRun run;
    fieldsrun::Pyramid pyramid(page);
    CellStruct cells;
    InitCellStruct(&cells);
    LayoutContext ctx;
    initLayoutContext(&ctx);
    fmode mode;
    CLInitFMode(&mode);
    const int32_t w = page->width, h = page->height;
    const int32_t rects[8] = {0, 0, w - 1, h - 1, 0, 0, w - 1, h - 1};
    run.status = layoutContextReady(&ctx)
                     ? cardLayoutRegion(rects, &cells, &pyramid.info.pict[0], nullptr, nullptr,
                                        &mode, nullptr, nullptr, 100, &ctx, nullptr)
                     : ENG_ERR_MEMORY;
    run.text = "cardLayoutRegion: " + std::to_string(run.status) + "\n";
    auto items = [&](const char *name, const SEPARATOR_ITEM *list, int32_t count) {
        run.text += std::string(name) + ": " + std::to_string(count) + "\n";
        for (int32_t i = 0; list != nullptr && i < count; ++i) {
            const SEPARATOR_ITEM &s = list[i];
            char line[128];
            std::snprintf(line, sizeof line, "  (%d,%d)-(%d,%d) kind %d fixed %d\n", s.x0, s.y0,
                          s.x1, s.y1, s.kind, s.fixed);
            run.text += line;
        }
    };
    items("row separators", ctx.rowSeps, ctx.rowSepCount);
    items("column separators", ctx.colSeps, ctx.colSepCount);
    const int32_t cellsN = ctx.grid != nullptr && ctx.rowSepCount > 1 && ctx.colSepCount > 1
                               ? (ctx.rowSepCount - 1) * (ctx.colSepCount - 1)
                               : 0;
    run.text += "grid cells: " + std::to_string(cellsN) + "\n";
    for (int32_t i = 0; i < cellsN; ++i) {
        const GRID_CELL &g = ctx.grid[i];
        char line[96];
        std::snprintf(line, sizeof line, "  (%d,%d)-(%d,%d)\n", g.left, g.top, g.right, g.bottom);
        run.text += line;
        run.outlines.push_back({g.left, g.top, g.right, g.bottom});
    }
    freeLayoutContext(&ctx);
    ClearCellStruct(&cells);
    return run;
}

#endif
