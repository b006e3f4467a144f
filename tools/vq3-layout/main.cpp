/*
 * vq3-layout: runs stages of the engine's card layout by hand.
 *
 *   vq3-layout vdpi IMAGE   loads IMAGE as black and white (card threshold; a 1-bit file as it
 *                           is) and prints the status and the virtual resolution measured by
 *                           getVirtualDpi
 *   vq3-layout lines IMAGE [--vertical] [--overlay OUT.png]
 *                           loads IMAGE the same way, labels it, measures the character size,
 *                           groups the characters into lines (columns with --vertical) and
 *                           prints the measures and every line with its class (2 ruby, 1 text
 *                           size, 0 taller) and its number of components; --overlay writes the
 *                           page with a frame around every line as a PNG file
 *   vq3-layout regions IMAGE [--overlay OUT.png]
 *                           loads IMAGE the same way, runs the whole-card layout (CardLayoutAll)
 *                           and prints every user field: its rectangle, formStyle (254 a
 *                           picture, 2 text), charKind and letterDir; --overlay writes the page
 *                           with a frame around every field as a PNG file
 *   vq3-layout blocks IMAGE [--vertical] [--table] [--overlay OUT.png]
 *                           loads IMAGE the same way, lays it out as one region up to its
 *                           fields (components, lines, blocks, attached small boxes, joined
 *                           lines, fields; table mode with --table) and prints the fields as
 *                           the layout's CellStruct dump with node addresses written "P";
 *                           --overlay frames every field and every line of a field
 *   vq3-layout fields IMAGE [--overlay OUT.png] [--analysis]
 *                           loads IMAGE the same way and takes the road of a card to its
 *                           layout fields: the halved images, the whole-card layout
 *                           (CardLayoutAll), the ruled lines (ExtractLines) and the layout
 *                           fields of every region (CLGetLayoutfldFromUserfld); prints each
 *                           stage's status and the five lists of the CellStruct (printFldList,
 *                           node addresses written "P"); with --analysis it lays the whole page
 *                           out as one region in an analysis run instead and prints its
 *                           separator items and grid; --overlay frames every field (or grid
 *                           cell)
 *   vq3-layout table IMAGE [L T R B] [--mixed]
 *                           loads IMAGE the same way, extracts its ruled lines (ExtractLines),
 *                           lays the rectangle (the whole page when none is given) out as one
 *                           TABLE_MODE user field with its ruled lines given (a MIXED_MODE
 *                           field with --mixed) through layoutEachUserField, and prints every
 *                           table field's cells: table position, grid rectangle, the enclosure
 *                           and thickness of each side (top, right, bottom, left), connected
 *                           group and alignment (x, y)
 *   vq3-layout deskew IN OUT
 *                           loads IN the same way, measures the card's skew and straightens
 *                           it (CLAutoRotate), prints the result code, the angle in degrees
 *                           and the writing direction, and saves the page as OUT (format by
 *                           the extension)
 *   vq3-layout orient IN OUT [--data DIR]
 *                           starts the engine on the data folder DIR (default ./) for the
 *                           classifier, loads IN the same way, finds the quarter turn that
 *                           brings the card upright (CLAutoRotate90), prints the result code
 *                           and the angle (270 turned clockwise, 180, 90 counter-clockwise)
 *                           and saves the page as OUT
 *
 * The tool links the engine's static build, so later subcommands can run stages the library
 * does not export. Exit status: 0 when every status printed is success (for deskew and orient:
 * any result but -1 and 3, the page then saved), 1 otherwise, 2 for a usage error.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "block_run.h"
#include "fields_run.h"
#include "card_page.h"
#include "common_boxes.h"
#include "enomen.h"
#include "line_run.h"
#include "region_run.h"
#include "table_run.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vq3-layout vdpi IMAGE\n"
                 "       vq3-layout lines IMAGE [--vertical] [--overlay OUT.png]\n"
                 "       vq3-layout regions IMAGE [--overlay OUT.png]\n"
                 "       vq3-layout blocks IMAGE [--vertical] [--table] [--overlay OUT.png]\n"
                 "       vq3-layout fields IMAGE [--overlay OUT.png] [--analysis]\n"
                 "       vq3-layout table IMAGE [L T R B] [--mixed]\n"
                 "       vq3-layout deskew IN OUT\n"
                 "       vq3-layout orient IN OUT [--data DIR]\n"
                 "(runs stages of the card layout from the engine's static build)\n");
    return 2;
}

int runVirtualDpi(const char *path) {
    CardPage page("vq3-layout");
    if (!page.load(path)) return 1;
    // The engine's pools back the box lists of the measure; they live for the run.
    initNodePools();
    int16_t dpi = -1;
    const int status = getVirtualDpi(&dpi, page.get());
    freeAllNodePools();
    std::printf("getVirtualDpi: %d\n", status);
    std::printf("virtual resolution: %d\n", dpi);
    return status == ENG_OK ? 0 : 1;
}

// Frames the rectangle, one pixel outside it, on the page.
void frame(CPict *page, const int32_t *box) {
    const int32_t x0 = box[0] - 1, y0 = box[1] - 1, x1 = box[2] + 1, y1 = box[3] + 1;
    const int32_t edges[4][4] = {
        {x0, y0, x1, y0}, {x0, y1, x1, y1}, {x0, y0, x0, y1}, {x1, y0, x1, y1}};
    for (const auto &edge : edges) fillBinRect(page, edge);
}

// Writes the page as PNG.
bool savePng(CPict *page, const char *path) {
    std::string name = path;
    page->filename = name.data();
    page->format = VI_FORMAT_PNG;
    const int status = SaveImageFileProc(page);
    page->filename = nullptr;
    if (status != VI_OK) std::fprintf(stderr, "vq3-layout: %s: save status %d\n", path, status);
    return status == VI_OK;
}

// Frames every line on the page and writes it.
bool writeOverlay(CPict *page, const LineRun &run, const char *path) {
    for (const LineRun::Line &l : run.lines) frame(page, l.box);
    return savePng(page, path);
}

int runTableCommand(const char *path, const int32_t *rect, bool mixed) {
    CardPage page("vq3-layout");
    if (!page.load(path)) return 1;
    initNodePools();
    const TableRun run = runTable(page.get(), rect, mixed);
    freeAllNodePools();
    std::fputs(run.text.c_str(), stdout);
    return run.status == ENG_OK ? 0 : 1;
}

int runRegionsCommand(const char *path, const char *overlay) {
    CardPage page("vq3-layout");
    if (!page.load(path)) return 1;
    initNodePools();
    const RegionRun run = runRegions(page.get());
    freeAllNodePools();
    std::fputs(printedFields(run).c_str(), stdout);
    if (overlay != nullptr) {
        for (const RegionRun::Field &f : run.fields) frame(page.get(), f.box);
        if (!savePng(page.get(), overlay)) return 1;
    }
    return run.status == ENG_OK ? 0 : 1;
}

// Frames every field and every line of the fields (cells included).
void frameFields(CPict *page, const FLD *head) {
    if (head == nullptr) return;
    for (const FLD *f = head->Np; f != head; f = f->Np) {
        frame(page, f->Fbox);
        if (const LINE_FLD *lh = f->Lp) {
            for (const LINE_FLD *l = lh->Np; l != lh; l = l->Np) frame(page, l->box);
        }
        frameFields(page, f->subfld);
    }
}

int runBlocksCommand(const char *path, BlockRunMode mode, const char *overlay) {
    CardPage page("vq3-layout");
    if (!page.load(path)) return 1;
    initNodePools();
    CellStruct cells;
    InitCellStruct(&cells);
    const BlockRun run = runBlocks(page.get(), mode, &cells);
    const std::string text = cellStructText(cells);
    if (run.status == ENG_OK && overlay != nullptr) frameFields(page.get(), cells.layoutFld);
    ClearCellStruct(&cells);
    freeAllNodePools();
    if (run.status != ENG_OK) {
        std::printf("%s: %d\n", run.step.c_str(), run.status);
        return 1;
    }
    std::fputs(text.c_str(), stdout);
    if (overlay != nullptr && !savePng(page.get(), overlay)) return 1;
    return 0;
}

int runFieldsCommand(const char *path, bool analysis, const char *overlay) {
    CardPage page("vq3-layout");
    if (!page.load(path)) return 1;
    initNodePools();
    const FieldsRun run = analysis ? runAnalysis(page.get()) : runFields(page.get());
    freeAllNodePools();
    std::fputs(run.text.c_str(), stdout);
    if (overlay != nullptr) {
        for (const auto &box : run.outlines) frame(page.get(), box.data());
        if (!savePng(page.get(), overlay)) return 1;
    }
    return run.status == ENG_OK ? 0 : 1;
}

int runLinesCommand(const char *path, bool vertical, const char *overlay) {
    CardPage page("vq3-layout");
    if (!page.load(path)) return 1;
    initNodePools();
    const LineRun run = runLines(page.get(), vertical);
    freeAllNodePools();
    if (run.status != ENG_OK) {
        std::printf("%s: %d\n", run.step.c_str(), run.status);
        return 1;
    }
    std::printf("character: %d x %d, gaps %d, %d\n", run.charW, run.charH, run.gapX, run.gapY);
    std::printf("%s: %d, spacing %d\n", vertical ? "column width" : "line height", run.lineSize,
                run.lineSpace);
    std::printf("lines: %zu\n", run.lines.size());
    for (const LineRun::Line &l : run.lines) {
        std::printf("%d %d %d %d class %d components %d\n", l.box[0], l.box[1], l.box[2], l.box[3],
                    l.lineClass, l.members);
    }
    if (overlay != nullptr && !writeOverlay(page.get(), run, overlay)) return 1;
    return 0;
}

int runDeskewCommand(const char *in, const char *out) {
    CardPage page("vq3-layout");
    if (!page.load(in)) return 1;
    initNodePools();
    double angle = 0;
    uint8_t direction = 0;
    const int status = CLAutoRotate(&angle, page.get(), &direction);
    freeAllNodePools();
    std::printf("CLAutoRotate: %d\n", status);
    std::printf("angle: %.4f\n", angle);
    std::printf("direction: %d\n", direction);
    if (status == -1 || status == 3) return 1;
    return page.save(out) ? 0 : 1;
}

int runOrientCommand(const char *in, const char *out, const char *data) {
    CardPage page("vq3-layout");
    if (!page.load(in)) return 1;
    const int started = InitRecgLibrary(data);
    if (started != ENG_OK) {
        std::fprintf(stderr, "vq3-layout: %s: InitRecgLibrary status %d\n", data, started);
        TerminateRecgLibrary();
        return 1;
    }
    int16_t angle = 0;
    const int status = CLAutoRotate90(page.get(), &angle);
    TerminateRecgLibrary();
    std::printf("CLAutoRotate90: %d\n", status);
    std::printf("angle: %d\n", angle);
    if (status == -1 || status == 3) return 1;
    return page.save(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "deskew") == 0) return runDeskewCommand(argv[2], argv[3]);
    if (argc >= 4 && std::strcmp(argv[1], "orient") == 0) {
        const char *data = "./";
        for (int i = 4; i < argc; ++i) {
            if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
                data = argv[++i];
            else
                return usage();
        }
        return runOrientCommand(argv[2], argv[3], data);
    }
    if (argc == 3 && std::strcmp(argv[1], "vdpi") == 0) return runVirtualDpi(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "lines") == 0) {
        bool vertical = false;
        const char *overlay = nullptr;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--vertical") == 0) {
                vertical = true;
            } else if (std::strcmp(argv[i], "--overlay") == 0 && i + 1 < argc) {
                overlay = argv[++i];
            } else {
                return usage();
            }
        }
        return runLinesCommand(argv[2], vertical, overlay);
    }
    if (argc >= 3 && std::strcmp(argv[1], "regions") == 0) {
        const char *overlay = nullptr;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--overlay") == 0 && i + 1 < argc)
                overlay = argv[++i];
            else
                return usage();
        }
        return runRegionsCommand(argv[2], overlay);
    }
    if (argc >= 3 && std::strcmp(argv[1], "table") == 0) {
        bool mixed = false;
        int32_t rect[4];
        int values = 0;
        for (int i = 3; i < argc; ++i) {
            char *end = nullptr;
            const long v = std::strtol(argv[i], &end, 10);
            if (std::strcmp(argv[i], "--mixed") == 0) {
                mixed = true;
            } else if (end != argv[i] && *end == '\0' && values < 4) {
                rect[values++] = static_cast<int32_t>(v);
            } else {
                return usage();
            }
        }
        if (values != 0 && values != 4) return usage();
        return runTableCommand(argv[2], values == 4 ? rect : nullptr, mixed);
    }
    if (argc >= 3 && std::strcmp(argv[1], "fields") == 0) {
        bool analysis = false;
        const char *overlay = nullptr;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--analysis") == 0) {
                analysis = true;
            } else if (std::strcmp(argv[i], "--overlay") == 0 && i + 1 < argc) {
                overlay = argv[++i];
            } else {
                return usage();
            }
        }
        return runFieldsCommand(argv[2], analysis, overlay);
    }
    if (argc >= 3 && std::strcmp(argv[1], "blocks") == 0) {
        BlockRunMode mode;
        const char *overlay = nullptr;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--vertical") == 0) {
                mode.vertical = true;
            } else if (std::strcmp(argv[i], "--table") == 0) {
                mode.table = true;
            } else if (std::strcmp(argv[i], "--overlay") == 0 && i + 1 < argc) {
                overlay = argv[++i];
            } else {
                return usage();
            }
        }
        return runBlocksCommand(argv[2], mode, overlay);
    }
    return usage();
}
