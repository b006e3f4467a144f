/*
 * vq3-ksc: runs the Korean build of the engine (libeNomenLibKSC1) by hand, through its exports
 * only.
 *
 *   vq3-ksc init DATADIR_KRN   starts the build on a Korean data folder, prints the start's
 *                              and the stop's status
 *   vq3-ksc char DATADIR_KRN IMAGE L T R B
 *                              starts the build, loads IMAGE as black and white and reads the
 *                              box (RecognizeOneChar_KSC, corners in either order): one line
 *                              per candidate with its KS X 1001 code, the character in UTF-8
 *                              and its distance
 *   vq3-ksc rules DATADIR_KRN PAGE [--overlay OUT]
 *                              starts the build, loads PAGE as black and white (a 1-bit file
 *                              as it is), extracts its ruled lines (ExtractLines_KSC) and
 *                              prints the status, "horizontal N" and "vertical N", each
 *                              followed by one line "  x0 y0 x1 y1" a ruled line; --overlay
 *                              writes the page with horizontal lines red, vertical ones blue
 *   vq3-ksc card DATADIR_KRN IMAGE [--lang -1|4] [--kinds] [--cands]
 *                              starts the build, loads IMAGE as black and white and runs the
 *                              Korean card road through the exports as the front end calls
 *                              them (quarter turn, page pyramid, layout, ruled lines, layout
 *                              fields, field recognition in language 4 or -1, the
 *                              post-correction): each stage's status ("CLAutoRotate90_KSC: S,
 *                              angle A"), then per field a line "field L T R B dir D" and its
 *                              lines, one a line, in UTF-8 (code page 949), and "N lines";
 *                              with --kinds each line is followed by its characters, one a
 *                              line: "  C kind K step S repl 0xXXXX R" (the item kind code,
 *                              the step byte, the replacement code and its character, "-" for
 *                              none); with --cands each line is followed by its
 *                              characters, one a line: "  C box L T R B cands C:D ..." (the
 *                              box and up to ten candidates with their distances)
 *   vq3-ksc vdpi DATADIR_KRN IMAGE
 *                              starts the build (the start prepares the node pools the
 *                              measure's box lists come from), loads IMAGE as black and white
 *                              (card threshold; a 1-bit file as it is) and prints the status
 *                              and the virtual resolution of getVirtualDpi_KSC (-1 when none
 *                              is measured)
 *   vq3-ksc layout DATADIR_KRN IMAGE [--overlay OUT.png]
 *                              starts the build (the layout reads boxes with the classifier),
 *                              loads IMAGE as black and white and lays it out into fields
 *                              (the page pyramid, CardLayoutAll_KSC, ExtractLines_KSC,
 *                              CLGetLayoutfldFromUserfld_KSC): each stage's status, then the
 *                              five lists of the CellStruct ("==== NAME: N fields ====" and the
 *                              list's printFldList dump, node addresses written "P");
 *                              --overlay writes the page with every field and line framed
 *   vq3-ksc orient DATADIR_KRN IN OUT
 *                              starts the build, loads IN as black and white, decides its
 *                              quarter turn (CLAutoRotate90_KSC, which turns the page itself)
 *                              and prints "CLAutoRotate90_KSC: S" and "angle A" ("angle -"
 *                              when none is set), then writes the page as OUT (format by
 *                              extension)
 *
 * Exit status: 0 when every step answered 1 (the quarter turn: any status but -1), 1
 * otherwise, 2 for a usage error.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "card_fields.h"
#include "card_page.h"
#include "enomen_ksc.h"
#include "enomen_lists.h"
#include "platform/text.h"
#include "ruled_line_output.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vq3-ksc init DATADIR_KRN\n"
                 "       vq3-ksc char DATADIR_KRN IMAGE LEFT TOP RIGHT BOTTOM\n"
                 "       vq3-ksc rules DATADIR_KRN PAGE [--overlay OUT]\n"
                 "       vq3-ksc card DATADIR_KRN IMAGE [--lang -1|4] [--kinds] [--cands]\n"
                 "       vq3-ksc vdpi DATADIR_KRN IMAGE\n"
                 "       vq3-ksc layout DATADIR_KRN IMAGE [--overlay OUT.png]\n"
                 "       vq3-ksc orient DATADIR_KRN IN OUT\n");
    return 2;
}

bool parseCoordinate(const char *text, int32_t *value) {
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// The character of a KS X 1001 code in UTF-8 (code page 949), "?" when it has none.
std::string ksCharacter(uint16_t code) {
    return codeCharacter(code, platform::text::CodePage::Uhc);
}

int start(const char *folder) {
    const int status = InitRecgLibrary_KSC(folder);
    std::printf("InitRecgLibrary_KSC(\"%s\"): %d\n", folder, status);
    return status;
}

int runInit(const char *folder) {
    const int started = start(folder);
    const int stopped = TerminateRecgLibrary_KSC();
    std::printf("TerminateRecgLibrary_KSC(): %d\n", stopped);
    return started == 1 && stopped == 1 ? 0 : 1;
}

int runChar(char **argv) {
    int32_t box[4];
    for (int i = 0; i < 4; ++i) {
        if (!parseCoordinate(argv[4 + i], &box[i])) return usage();
    }
    CardPage page("vq3-ksc");
    if (!page.load(argv[3])) return 1;
    if (start(argv[2]) != 1) {
        TerminateRecgLibrary_KSC();
        return 1;
    }
    int16_t count = 0;
    int16_t codes[10] = {};
    int16_t dists[10] = {};
    const int status =
        RecognizeOneChar_KSC(page.get(), box[0], box[1], box[2], box[3], &count, codes, dists);
    std::printf("RecognizeOneChar_KSC: %d, %d candidates\n", status, status == 1 ? count : 0);
    for (int i = 0; status == 1 && i < count && i < 10; ++i) {
        const auto code = static_cast<uint16_t>(codes[i]);
        std::printf("0x%04X %s %d\n", code, ksCharacter(code).c_str(), dists[i]);
    }
    TerminateRecgLibrary_KSC();
    return status == 1 ? 0 : 1;
}

// The page's ruled lines by the Korean extraction, on the started build's node pools.
int runRules(const char *folder, const char *path, const char *overlay) {
    const int16_t format = overlay != nullptr ? imageFormatOfName(overlay, -1) : 0;
    if (format < 0) {
        std::fprintf(stderr, "vq3-ksc: %s: no image format for this extension\n", overlay);
        return usage();
    }
    CardPage page("vq3-ksc");
    if (!page.load(path)) return 1;
    if (start(folder) != 1) {
        TerminateRecgLibrary_KSC();
        return 1;
    }
    ImageInfo info;
    InitImageInfo_KSC(&info, page.get()->res);
    int status = VICopyCPictToCPict(page.get(), &info.pict[0]) == VI_OK ? 1 : -111;
    if (status == 1) status = make_shrink_image_all_KSC(&info);
    RuledLinePair *lines = nullptr;
    int result = 1;
    if (status == 1) {
        status = ExtractLines_KSC(&info, &lines);
        std::printf("ExtractLines_KSC: %d\n", status);
    } else {
        std::fprintf(stderr, "vq3-ksc: %s: the page's halvings could not be made (%d)\n", path,
                     status);
    }
    if (status == 1) {
        printRuledLines("horizontal", lines->horizontal);
        printRuledLines("vertical", lines->vertical);
        result = overlay != nullptr
                     ? writeRuledLineOverlay("vq3-ksc", &info.pict[0], lines, overlay, format)
                     : 0;
    }
    ClearImageInfo_KSC(&info);
    TerminateRecgLibrary_KSC();  // the lines go with the node pools
    return result;
}

// The stage's status on its own line; true when it is the stage's success value.
bool stage(const char *name, int status) {
    std::printf("%s: %d\n", name, status);
    return status == 1;
}

// The Korean card road through the exports, in the front end's order.
int runCard(int argc, char **argv) {
    int16_t language = 4;
    bool showKinds = false, showCands = false;
    for (int a = 4; a < argc; ++a) {
        if (std::strcmp(argv[a], "--lang") == 0 && a + 1 < argc) {
            const std::string value = argv[++a];
            if (value != "4" && value != "-1") return usage();
            language = static_cast<int16_t>(std::atoi(value.c_str()));
        } else if (std::strcmp(argv[a], "--kinds") == 0) {
            showKinds = true;
        } else if (std::strcmp(argv[a], "--cands") == 0) {
            showCands = true;
        } else {
            return usage();
        }
    }
    CardPage source("vq3-ksc");
    if (!source.load(argv[3])) return 1;
    if (start(argv[2]) != 1) {
        TerminateRecgLibrary_KSC();
        return 1;
    }
    CPict *bw = source.get();
    int16_t angle = 0;
    const int turned = CLAutoRotate90_KSC(bw, &angle);
    std::printf("CLAutoRotate90_KSC: %d, angle %d\n", turned, turned == 2 ? angle : 0);
    ImageInfo page{}, working{};
    CellStruct cells{};
    RuledLinePair *lines = nullptr;
    fmode mode{};
    InitCellStruct_KSC(&cells);
    fmodeInit_KSC(&mode);
    const int16_t xres = bw->xres > 0 ? bw->xres : 600;
    InitImageInfo_KSC(&page, xres);
    InitImageInfo_KSC(&working, xres);
    bool ok = turned != -1 && stage("copy", VICopyCPictToCPict(bw, &page.pict[0])) &&
              stage("make_shrink_image_all_KSC", make_shrink_image_all_KSC(&page)) &&
              stage("CardLayoutAll_KSC", CardLayoutAll_KSC(&cells.userFld, &page, nullptr, nullptr));
    if (ok) ok = stage("working image", makeBlankPageLike(page.pict[0], &working.pict[0]));
    if (ok) {
        std::printf("ExtractLines_KSC: %d\n", ExtractLines_KSC(&page, &lines));
        ok = stage("CLGetLayoutfldFromUserfld_KSC",
                   CLGetLayoutfldFromUserfld_KSC(&cells, &page, &working.pict[0], lines,
                                                 nullptr)) &&
             stage("Get_layoutfld_recog_KSC",
                   Get_layoutfld_recog_KSC(&cells, &page, &working, &mode, language)) &&
             stage("PostCorrect_KSC", PostCorrect_KSC(cells.layoutFld));
    }
    if (ok) {
        const auto lineText = [](const RECG *chars) {
            std::string line;
            eachChar(chars, [&](const RECG *r) {
                if (r->candCount >= 1) line += ksCharacter(static_cast<uint16_t>(r->code[0]));
            });
            return line;
        };
        const auto codePage = platform::text::CodePage::Uhc;
        if (showCands) {
            eachFieldLine(
                cells.layoutFld,
                [](const FLD *f) {
                    std::printf("field %d %d %d %d dir %d\n", f->Fbox[0], f->Fbox[1], f->Fbox[2],
                                f->Fbox[3], f->mode.letterDir);
                },
                [&](const RECG *chars) {
                    std::printf("%s\n", lineText(chars).c_str());
                    printCharCandidates(chars, codePage);
                });
        } else {
            printCardFields(cells.layoutFld, lineText, showKinds, codePage);
        }
    }
    ClearCellStruct_KSC(&cells);
    for (ImageInfo *pyramid : {&working, &page}) {
        ClearCPictInfo(&pyramid->pict[0]);
        ClearImageInfo_KSC(pyramid);
    }
    TerminateRecgLibrary_KSC();
    return ok ? 0 : 1;
}

int runVirtualDpi(const char *folder, const char *path) {
    CardPage page("vq3-ksc");
    if (!page.load(path)) return 1;
    if (start(folder) != 1) {
        TerminateRecgLibrary_KSC();
        return 1;
    }
    int16_t dpi = -1;
    const int status = getVirtualDpi_KSC(&dpi, page.get());
    TerminateRecgLibrary_KSC();
    std::printf("getVirtualDpi_KSC: %d\n", status);
    std::printf("virtual resolution: %d\n", dpi);
    return status == 1 ? 0 : 1;
}

// ---- layout and orient ----

// The list's printFldList dump with every pointer value written "P".
std::string fieldListText(const FLD *list) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    if (out == nullptr) return "";
    printFldList(out, list);
    std::fclose(out);
    const std::string text(buffer, size);
    std::free(buffer);
    return std::regex_replace(text, std::regex("0x[0-9a-f]+|\\(nil\\)"), "P");
}

// Sets the pixels of the rectangle one pixel outside box, clipped to the page.
void frameBox(CPict *page, const int32_t *box) {
    const int32_t x0 = box[0] - 1, y0 = box[1] - 1, x1 = box[2] + 1, y1 = box[3] + 1;
    const auto set = [page](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= page->width || y >= page->height) return;
        page->data[static_cast<size_t>(y) * page->cje + x / 8] |=
            static_cast<unsigned char>(0x80 >> (x % 8));
    };
    for (int32_t x = x0; x <= x1; ++x) set(x, y0), set(x, y1);
    for (int32_t y = y0; y <= y1; ++y) set(x0, y), set(x1, y);
}

// Frames every field of the list, its lines and its sub-fields.
void frameFields(CPict *page, const FLD *head) {
    if (head == nullptr) return;
    for (const FLD *f = head->Np; f != head; f = f->Np) {
        frameBox(page, f->Fbox);
        if (const LINE_FLD *lines = f->Lp) {
            for (const LINE_FLD *l = lines->Np; l != lines; l = l->Np) frameBox(page, l->box);
        }
        frameFields(page, f->subfld);
    }
}

int runLayout(int argc, char **argv) {
    const char *overlay = nullptr;
    if (argc == 6 && std::strcmp(argv[4], "--overlay") == 0)
        overlay = argv[5];
    else if (argc != 4)
        return usage();
    CardPage source("vq3-ksc");
    if (!source.load(argv[3])) return 1;
    if (start(argv[2]) != 1) {
        TerminateRecgLibrary_KSC();
        return 1;
    }
    CPict *bw = source.get();
    ImageInfo page{};
    CPict text;
    InitCPictInfo(&text);
    CellStruct cells{};
    RuledLinePair *lines = nullptr;
    InitCellStruct_KSC(&cells);
    InitImageInfo_KSC(&page, bw->xres > 0 ? bw->xres : 600);
    bool ok =
        stage("copy", VICopyCPictToCPict(bw, &page.pict[0])) &&
        stage("make_shrink_image_all_KSC", make_shrink_image_all_KSC(&page)) &&
        stage("CardLayoutAll_KSC", CardLayoutAll_KSC(&cells.userFld, &page, nullptr, nullptr)) &&
        stage("ExtractLines_KSC", ExtractLines_KSC(&page, &lines)) &&
        stage("text image", makeBlankPageLike(page.pict[0], &text)) &&
        stage("CLGetLayoutfldFromUserfld_KSC",
              CLGetLayoutfldFromUserfld_KSC(&cells, &page, &text, lines, nullptr));
    const struct {
        const char *name;
        const FLD *list;
    } lists[] = {{"userFld", cells.userFld},
                 {"layoutFld", cells.layoutFld},
                 {"hRuleFld", cells.hRuleFld},
                 {"vRuleFld", cells.vRuleFld},
                 {"restoreFld", cells.restoreFld}};
    for (const auto &l : lists) {
        int count = 0;
        if (l.list != nullptr)
            for (const FLD *f = l.list->Np; f != l.list; f = f->Np) ++count;
        std::printf("==== %s: %d fields ====\n", l.name, count);
        std::fputs(fieldListText(l.list).c_str(), stdout);
    }
    if (ok && overlay != nullptr) {
        for (const auto &l : lists) frameFields(bw, l.list);
        ok = saveToolPage("vq3-ksc", bw, overlay, imageFormatOfName(overlay, VI_FORMAT_PNG)) == 0;
    }
    ClearCellStruct_KSC(&cells);
    ClearCPictInfo(&text);
    ClearCPictInfo(&page.pict[0]);
    ClearImageInfo_KSC(&page);
    TerminateRecgLibrary_KSC();  // the ruled lines go with the node pools
    return ok ? 0 : 1;
}

int runOrient(const char *folder, const char *in, const char *out) {
    CardPage page("vq3-ksc");
    if (!page.load(in)) return 1;
    if (start(folder) != 1) {
        TerminateRecgLibrary_KSC();
        return 1;
    }
    int16_t angle = -1;
    const int status = CLAutoRotate90_KSC(page.get(), &angle);
    TerminateRecgLibrary_KSC();
    std::printf("CLAutoRotate90_KSC: %d\n", status);
    if (status == 1 || status == 2)
        std::printf("angle %d\n", angle);
    else
        std::printf("angle -\n");
    if (status == -1) return 1;
    return page.save(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "init") return runInit(argv[2]);
    if (argc == 8 && std::string(argv[1]) == "char") return runChar(argv);
    if (argc == 4 && std::string(argv[1]) == "rules") return runRules(argv[2], argv[3], nullptr);
    if (argc == 6 && std::string(argv[1]) == "rules" && std::string(argv[4]) == "--overlay")
        return runRules(argv[2], argv[3], argv[5]);
    if (argc >= 4 && std::string(argv[1]) == "card") return runCard(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "vdpi") return runVirtualDpi(argv[2], argv[3]);
    if (argc >= 4 && std::string(argv[1]) == "layout") return runLayout(argc, argv);
    if (argc == 5 && std::string(argv[1]) == "orient") return runOrient(argv[2], argv[3], argv[4]);
    return usage();
}
