/*
 * vq3-engine: runs the recognition engine's frame by hand.
 *
 *   vq3-engine init DATADIR   starts the engine on a data folder and stops it again,
 *                             printing both statuses
 *   vq3-engine mode FILE      reads a mode file over the default mode record and prints the
 *                             record field by field
 *   vq3-engine pyramid IMAGE  loads IMAGE as black and white (card threshold) and prints the
 *                             size of the page and of its four halvings
 *   vq3-engine rules PAGE [--overlay OUT]
 *                             loads PAGE as black and white, extracts its ruled lines
 *                             (ExtractLines) and prints both lists; OUT receives a 24-bit copy of
 *                             the page with the horizontal lines drawn in red and the vertical
 *                             ones in blue (format by the extension: .png .bmp .jpg .tif .ras)
 *   vq3-engine unline PAGE OUT [--mode 0|1|2] [--band H V]
 *                             loads PAGE as black and white, extracts its ruled lines as rules
 *                             does and saves the page with every line erased
 *                             (DeleteLineRestoreTouchedCharacter; restore mode 2 and bands of
 *                             40 tenths of a millimetre unless given) as OUT
 *   vq3-engine restore PAGE L T R B [--frame CODE --cells N --size W H] [--out OUT]
 *                             the characters written in the frame of the rectangle
 *                             (RestoreTouchedCharacter): prints the status, every character box
 *                             with its run count and every frame line; CODE is a frame code
 *                             in hexadecimal such as 0x0004, W and H the frame's size in
 *                             tenths of a millimetre; OUT receives the clean image of the
 *                             rectangle
 *   vq3-engine rotate IN OUT 90|180|270
 *                             turns the black-and-white IN clockwise and saves it as OUT
 *   vq3-engine dots IN OUT    erases dot texture from the black-and-white IN, saves OUT
 *   vq3-engine stroke IMAGE [LEFT TOP RIGHT BOTTOM]
 *                             prints the stroke width of the characters of the black-and-white
 *                             IMAGE (or of the rectangle)
 *   vq3-engine camera IN OUT  loads IN as stored (a grey, palette or colour photo), binarises
 *                             it as the camera mode does (LocalMeanDifferBinarize), prints the
 *                             status and saves the 1-bit page as OUT (format by OUT's
 *                             extension .png, .bmp, .tif, .ras, else IN's)
 *   vq3-engine aarotate IN OUT ANGLE [--bicubic | --optimized] [--extend]
 *                             loads IN as stored (1, 8 or 24 bits; a grey palette as grey
 *                             levels), turns it by ANGLE degrees with interpolated pixels
 *                             (AntiAliasRotation, bilinear unless --bicubic; --optimized:
 *                             AntiAliasRotationOptimized; --extend: the Extend form, on the
 *                             canvas that holds the whole turn), prints the status and saves
 *                             the image as OUT
 *   vq3-engine colours IMAGE [--rect L T R B] [--k N]
 *                             prints the representative colours of the rectangle of IMAGE:
 *                             N colours by k-means, else from the colour histogram's peaks
 *                             (colour_commands.cpp)
 *   vq3-engine colourbin IMAGE OUT [--rect L T R B]
 *                             binarises the rectangle of the colour IMAGE by its two
 *                             representative colours and saves the page as OUT
 *   vq3-engine colourform IMAGE OUT [--rect L T R B] [--offset N]
 *                             binarises the colour form IMAGE against its ground colour
 *   vq3-engine foreground IMAGE MASK INFOFILE [--rect L T R B]
 *                             measures the colours of IMAGE under the 1-bit MASK, prints the
 *                             letter colour and saves the colour record as INFOFILE
 *   vq3-engine removecolours IMAGE BIN INFOFILE OUT
 *                             removes INFOFILE's colours from the 1-bit page BIN
 *   vq3-engine cards SCAN [--division] [--save BASE.EXT] [--optimized | --mode N] [--mark OUT]
 *                             the cards on the platen scan SCAN (loaded as stored): prints
 *                             their corners and edge angles, saves them cut out upright as
 *                             BASE_01.EXT ... or writes the scan with their outlines as OUT
 *                             (card_commands.cpp)
 *   vq3-engine straighten IN OUT
 *                             straightens a page photographed at an angle
 *                             (AutoDistortionCorrection), prints its status and saves it
 *   vq3-engine corners IN     prints the corners of the text area (searchTransformCoordinates)
 *   vq3-engine warp IN OUT X0 Y0 X1 Y1 X2 Y2 X3 Y3
 *                             maps the quadrilateral onto an upright rectangle
 *                             (perspectiveDistortionCorrection)
 *   vq3-engine expand IN OUT  enlarges an image of small characters (AutoExpand) and prints
 *                             the factor (distortion_commands.cpp; IN loaded as stored)
 *   vq3-engine cardphoto IN OUT [--enlarge] [--barrel]
 *                             straightens a card photographed on a background from its
 *                             border (AutoDistortionCorrectionByEdgeHough; with --barrel its
 *                             lens distortion first, _withPreprocessing), prints the border
 *                             corners (searchTransformCoordinatesByEdgeHough) and saves it
 *   vq3-engine barrel IN OUT STRENGTH [--rect L T R B]
 *                             removes a lens's barrel distortion of the strength
 *                             (BarrelDistortionCorrection) (distortion_commands.cpp)
 *   vq3-engine deskew PAGE OUT [--region L T R B | --book] [--method N] [--dir D]
 *                             straightens the skew of the page, of the rectangle or of both
 *                             pages of an open book, prints the result and the angles found
 *                             and saves the page as OUT (skew_commands.cpp)
 *   vq3-engine direction DATADIR PAGE
 *                             starts the engine on DATADIR and prints whether the form lies
 *                             upright or turned 90, 180 or 270 degrees clockwise, found by
 *                             recognising sample characters in four turns
 *   vq3-engine heading PAGE L T R B OUT
 *                             loads PAGE as black and white, replaces the rectangle by its
 *                             heading characters black on white
 *                             (VIExtractHeadLineCharacterImage), prints the status and saves
 *                             the page as OUT (heading_command.cpp)
 *   vq3-engine charkind FILE  parses a character-kind set text ("charkind.N") and prints the
 *                             codes it allows, as ranges "0xFIRST-0xLAST" or single codes
 *   vq3-engine transtbl FILE  reads a sequence file ("transTbl.lin") and prints each sequence
 *                             as "0xCODE: 0xC1 0xC2 ...", in code order
 *
 * charkind and transtbl run the engine's internal readers and direction its inner form
 * direction stage, so the tool links the engine's static build.
 *
 * Exit status: 0 when every status printed is success, 1 otherwise, 2 for a usage error.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "card_commands.h"
#include "card_page.h"
#include "ruled_line_output.h"
#include "code_vocabulary.h"
#include "colour_commands.h"
#include "distortion_commands.h"
#include "skew_commands.h"
#include "enomen.h"
#include "heading_command.h"
#include "vktimgio_convert.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vq3-engine init DATADIR\n"
                 "       vq3-engine mode FILE\n"
                 "       vq3-engine pyramid IMAGE\n"
                 "       vq3-engine rules PAGE [--overlay OUT]\n"
                 "       vq3-engine unline PAGE OUT [--mode 0|1|2] [--band H V]\n"
                 "       vq3-engine restore PAGE L T R B [--frame CODE --cells N --size W H]"
                 " [--out OUT]\n"
                 "       vq3-engine rotate IN OUT 90|180|270\n"
                 "       vq3-engine dots IN OUT\n"
                 "       vq3-engine stroke IMAGE [LEFT TOP RIGHT BOTTOM]\n"
                 "       vq3-engine camera IN OUT\n"
                 "       vq3-engine aarotate IN OUT ANGLE [--bicubic | --optimized] [--extend]\n"
                 "       vq3-engine colours IMAGE [--rect L T R B] [--k N]\n"
                 "       vq3-engine colourbin IMAGE OUT [--rect L T R B]\n"
                 "       vq3-engine colourform IMAGE OUT [--rect L T R B] [--offset N]\n"
                 "       vq3-engine foreground IMAGE MASK INFOFILE [--rect L T R B]\n"
                 "       vq3-engine removecolours IMAGE BIN INFOFILE OUT\n"
                 "       vq3-engine cards SCAN [--division] [--save BASE.EXT]"
                 " [--optimized | --mode N] [--mark OUT]\n"
                 "       vq3-engine straighten IN OUT\n"
                 "       vq3-engine corners IN\n"
                 "       vq3-engine warp IN OUT X0 Y0 X1 Y1 X2 Y2 X3 Y3\n"
                 "       vq3-engine expand IN OUT\n"
                 "       vq3-engine cardphoto IN OUT [--enlarge] [--barrel]\n"
                 "       vq3-engine barrel IN OUT STRENGTH [--rect L T R B]\n"
                 "       vq3-engine deskew PAGE OUT [--region L T R B | --book] [--method N]"
                 " [--dir D]\n"
                 "       vq3-engine direction DATADIR PAGE\n"
                 "       vq3-engine heading PAGE L T R B OUT\n"
                 "       vq3-engine charkind FILE\n"
                 "       vq3-engine transtbl FILE\n"
                 "(charkind and transtbl run internal readers, direction an internal stage, of the"
                 " engine's static build)\n");
    return 2;
}

/* The whole file, or false when it cannot be read. */
bool readWhole(const char *path, std::string &text) {
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

int runCharKind(const char *path) {
    std::string text;
    if (!readWhole(path, text)) {
        std::fprintf(stderr, "vq3-engine: cannot read %s\n", path);
        return 1;
    }
    std::vector<uint8_t> table(eng::kCodeCount, 0);
    const int status = eng::parseCharKindText(text.data(), text.size(), table.data());
    if (status != ENG_OK) {
        std::printf("parseCharKindText(\"%s\"): %d\n", path, status);
        return 1;
    }
    int32_t allowed = 0;
    for (int32_t c = 0; c < eng::kCodeCount; ++c) {
        if (table[c] == 0) continue;
        int32_t last = c;
        while (last + 1 < eng::kCodeCount && table[last + 1] != 0) ++last;
        if (last == c) {
            std::printf("0x%04X\n", c);
        } else {
            std::printf("0x%04X-0x%04X\n", c, last);
        }
        allowed += last - c + 1;
        c = last;
    }
    std::printf("%d codes\n", allowed);
    return 0;
}

int runTransTable(const char *path) {
    const int status = eng::readTransTable(path);
    if (status != ENG_OK) {
        std::printf("readTransTable(\"%s\"): %d\n", path, status);
        eng::freeSequenceTable();
        return 1;
    }
    for (int32_t i = 0; i < eng::sequences.count; ++i) {
        const eng::SeqRecord &r = eng::sequences.records[i];
        std::printf("0x%04X:", r.code);
        for (int32_t k = 0; k < r.length; ++k) std::printf(" 0x%04X", r.codes[k]);
        std::printf("\n");
    }
    std::printf("%d sequences\n", eng::sequences.count);
    eng::freeSequenceTable();
    return 0;
}

int runInit(const char *folder) {
    const int started = InitRecgLibrary(folder);
    std::printf("InitRecgLibrary(\"%s\"): %d\n", folder, started);
    const int stopped = TerminateRecgLibrary();
    std::printf("TerminateRecgLibrary(): %d\n", stopped);
    return started == ENG_OK && stopped == ENG_OK ? 0 : 1;
}

void printBytes(const char *name, const uint8_t *bytes, int count) {
    std::printf("%-20s", name);
    for (int i = 0; i < count; ++i) std::printf(" %d", bytes[i]);
    std::printf("\n");
}

void printMode(const fmode &m) {
    const struct {
        const char *name;
        int value;
    } fields[] = {{"region", m.region},
                  {"transaction", m.transaction},
                  {"formStyle", m.formStyle},
                  {"modeSpareA", m.modeSpareA},
                  {"modeFlagA", m.modeFlagA},
                  {"modeFlagB", m.modeFlagB},
                  {"modeSpareB[0]", m.modeSpareB[0]},
                  {"modeSpareB[1]", m.modeSpareB[1]},
                  {"modeFlagC", m.modeFlagC},
                  {"modeSpareC", m.modeSpareC},
                  {"charAuto", m.charAuto},
                  {"modeSpareD", m.modeSpareD},
                  {"charKind", m.charKind},
                  {"modeValueA", m.modeValueA},
                  {"charZoom", m.charZoom},
                  {"letterDir", m.letterDir},
                  {"areaType", m.areaType},
                  {"judgeKeisen", m.judgeKeisen},
                  {"hline", m.hline},
                  {"vline", m.vline},
                  {"modeSpareE", m.modeSpareE},
                  {"cellConnect", m.cellConnect},
                  {"forceConnect", m.forceConnect},
                  {"hdottedSeparate", m.hdottedSeparate},
                  {"vdottedSeparate", m.vdottedSeparate},
                  {"hdottedLine", m.hdottedLine},
                  {"vdottedLine", m.vdottedLine},
                  {"indentSplit", m.indentSplit},
                  {"titleSplit", m.titleSplit},
                  {"blancOut", m.blancOut},
                  {"rubyDelete", m.rubyDelete},
                  {"rubyParenthesis", m.rubyParenthesis},
                  {"keisenDelete", m.keisenDelete},
                  {"modeSpareF", m.modeSpareF},
                  {"oneByte", m.oneByte},
                  {"registerDel", m.registerDel},
                  {"modeSpareG", m.modeSpareG},
                  {"columnN", m.columnN},
                  {"modeValueB", m.modeValueB},
                  {"numericExchange", m.numericExchange},
                  {"punctuationExchange", m.punctuationExchange},
                  {"kindTag", m.kindTag}};
    for (const auto &f : fields) std::printf("%-20s %d\n", f.name, f.value);
    printBytes("modeTailA", m.modeTailA, 2);
    std::printf("%-20s %s\n", "rubyInfo", m.rubyInfo != nullptr ? "set" : "none");
    printBytes("modeTailB", m.modeTailB, 4);
    printBytes("templateLineMode", m.templateLineMode, 3);
    printBytes("modeTailC", m.modeTailC, 7);
}

int runMode(const char *path) {
    fmode mode;
    fmodeInit(&mode);
    const int status = SetFModeFromFile(path, &mode);
    std::printf("SetFModeFromFile(\"%s\"): %d\n", path, status);
    if (status != ENG_OK) return 1;
    printMode(mode);
    return 0;
}

// A black-and-white page loaded from a file (card threshold), released at the end.
class Page : public CardPage {
public:
    Page() : CardPage("vq3-engine") {}
};

// Saves a record as path in format (a copy of the record header takes the name).
int savePage(CPict *pict, const char *path, int16_t format) {
    return saveToolPage("vq3-engine", pict, path, format);
}

// The format code of an output name's extension; fallback for another.
int16_t formatOfName(const std::string &path, int16_t fallback) {
    const size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (ext == "png") return VI_FORMAT_PNG;
    if (ext == "bmp") return VI_FORMAT_BMP;
    if (ext == "tif" || ext == "tiff") return VI_FORMAT_TIFF;
    if (ext == "ras") return VI_FORMAT_SUNRASTER;
    return fallback;
}

int runCamera(const char *in, const char *out) {
    std::string name = in;
    CPict photo, page;
    InitCPictInfo(&photo);
    InitCPictInfo(&page);
    photo.filename = name.data();
    const int16_t loaded = LoadImageFileProc(&photo, VI_LOAD_AS_STORED, 0);
    photo.filename = nullptr;
    int result = 1;
    if (loaded != VI_OK) {
        std::fprintf(stderr, "vq3-engine: %s: load status %d\n", in, loaded);
    } else {
        const int status = LocalMeanDifferBinarize(&photo, &page);
        std::printf("LocalMeanDifferBinarize: %d\n", status);
        if (status == ENG_OK) result = savePage(&page, out, formatOfName(out, photo.format));
    }
    ClearCPictInfo(&photo);
    ClearCPictInfo(&page);
    return result;
}

int runPyramid(const char *path) {
    Page page;
    if (!page.load(path)) return 1;
    ImageInfo info;
    InitImageInfo(&info, page.get()->res);
    if (VICopyCPictToCPict(page.get(), &info.pict[0]) != VI_OK) return 1;
    const int status = make_shrink_image_all(&info);
    std::printf("make_shrink_image_all: %d\n", status);
    for (int i = 0; i < 5 && status == ENG_OK; ++i) {
        std::printf("level %d: %d x %d, %d bytes a row\n", i, info.pict[i].width,
                    info.pict[i].height, info.pict[i].cje);
    }
    ClearImageInfo(&info);
    return status == ENG_OK ? 0 : 1;
}

// The image format of an output file by its extension, or -1.
int16_t formatOfPath(const std::string &path) {
    return imageFormatOfName(path, -1);
}

void printLines(const char *name, const RULED_LINE *head) {
    printRuledLines(name, head);
}

// A 24-bit copy of the 1-bit page with the lines drawn over it, saved as path.
int writeOverlay(const CPict *page, const RuledLinePair *lines, const char *path, int16_t format) {
    return writeRuledLineOverlay("vq3-engine", page, lines, path, format);
}

int runRules(const char *path, const char *overlay) {
    int16_t format = -1;
    if (overlay != nullptr && (format = formatOfPath(overlay)) < 0) {
        std::fprintf(stderr, "vq3-engine: %s: no image format for this extension\n", overlay);
        return usage();
    }
    Page page;
    if (!page.load(path)) return 1;
    initNodePools();
    ImageInfo info;
    InitImageInfo(&info, page.get()->res);
    int status = VICopyCPictToCPict(page.get(), &info.pict[0]) == VI_OK ? ENG_OK : ENG_ERR_MEMORY;
    if (status == ENG_OK) status = make_shrink_image_all(&info);
    RuledLinePair *lines = nullptr;
    if (status == ENG_OK) {
        status = ExtractLines(&info, &lines);
        std::printf("ExtractLines: %d\n", status);
    } else {
        std::fprintf(stderr, "vq3-engine: %s: the page's halvings could not be made (%d)\n", path,
                     status);
    }
    int result = status == ENG_OK ? 0 : 1;
    if (status == ENG_OK) {
        printLines("horizontal", lines->horizontal);
        printLines("vertical", lines->vertical);
        if (overlay != nullptr) result = writeOverlay(&info.pict[0], lines, overlay, format);
    }
    ClearImageInfo(&info);
    freeAllNodePools();  // every line with it
    if (lines != nullptr) *lines = RuledLinePair{nullptr, nullptr};
    return result;
}

// A whole number argument in [low, high].
bool numberArg(const char *text, long low, long high, long &value) {
    char *end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

int runUnline(int argc, char **argv) {
    LineDeleteParams params{40, 40, 2};
    for (int i = 4; i < argc; ++i) {
        long a = 0, b = 0;
        if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc &&
            numberArg(argv[i + 1], 0, 2, a)) {
            params.restoreMode = static_cast<int16_t>(a);
            i += 1;
        } else if (std::strcmp(argv[i], "--band") == 0 && i + 2 < argc &&
                   numberArg(argv[i + 1], 1, INT16_MAX, a) &&
                   numberArg(argv[i + 2], 1, INT16_MAX, b)) {
            params.hBand = static_cast<int16_t>(a);
            params.vBand = static_cast<int16_t>(b);
            i += 2;
        } else {
            return usage();
        }
    }
    const int16_t format = formatOfPath(argv[3]);
    if (format < 0) {
        std::fprintf(stderr, "vq3-engine: %s: no image format for this extension\n", argv[3]);
        return usage();
    }
    Page page;
    if (!page.load(argv[2])) return 1;
    initNodePools();
    ImageInfo info;
    InitImageInfo(&info, page.get()->res);
    int status = VICopyCPictToCPict(page.get(), &info.pict[0]) == VI_OK ? ENG_OK : ENG_ERR_MEMORY;
    if (status == ENG_OK) status = make_shrink_image_all(&info);
    RuledLinePair *lines = nullptr;
    if (status == ENG_OK) status = ExtractLines(&info, &lines);
    std::printf("ExtractLines: %d\n", status);
    CPict out;
    InitCPictInfo(&out);
    int result = 1;
    if (status == ENG_OK) {
        int32_t rect[4] = {0, 0, 0, 0};
        status = DeleteLineRestoreTouchedCharacter(page.get(), lines, rect, &out, &params);
        std::printf("DeleteLineRestoreTouchedCharacter: %d\n", status);
        if (status == ENG_OK) result = savePage(&out, argv[3], format);
    }
    ClearCPictInfo(&out);
    ClearImageInfo(&info);
    freeAllNodePools();
    if (lines != nullptr) *lines = RuledLinePair{nullptr, nullptr};
    return result;
}

int runRestore(int argc, char **argv) {
    int32_t rect[4];
    for (int i = 0; i < 4; ++i) {
        long v = 0;
        if (!numberArg(argv[3 + i], INT32_MIN, INT32_MAX, v)) return usage();
        rect[i] = static_cast<int32_t>(v);
    }
    TouchRestoreParams params{};
    bool framed = false;
    const char *outPath = nullptr;
    for (int i = 7; i < argc; ++i) {
        long a = 0, b = 0;
        if (std::strcmp(argv[i], "--frame") == 0 && i + 1 < argc) {
            char *end = nullptr;
            const long code = std::strtol(argv[i + 1], &end, 16);
            params.frameCode = static_cast<int16_t>(code);
            if (std::strncmp(argv[i + 1], "0x", 2) != 0 || *end != '\0' || code <= 0 ||
                code > 0xFFFF) {
                std::fprintf(stderr, "vq3-engine: %s: not a frame code\n", argv[i + 1]);
                return usage();
            }
            framed = true;
            i += 1;
        } else if (std::strcmp(argv[i], "--cells") == 0 && i + 1 < argc &&
                   numberArg(argv[i + 1], 1, INT16_MAX, a)) {
            params.cellCount = static_cast<int16_t>(a);
            i += 1;
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 2 < argc &&
                   numberArg(argv[i + 1], 1, INT16_MAX, a) &&
                   numberArg(argv[i + 2], 1, INT16_MAX, b)) {
            params.frameWidth = static_cast<int16_t>(a);
            params.frameHeight = static_cast<int16_t>(b);
            i += 2;
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outPath = argv[i + 1];
            i += 1;
        } else {
            return usage();
        }
    }
    int16_t format = -1;
    if (outPath != nullptr && (format = formatOfPath(outPath)) < 0) {
        std::fprintf(stderr, "vq3-engine: %s: no image format for this extension\n", outPath);
        return usage();
    }
    Page page;
    if (!page.load(argv[2])) return 1;
    chr_info chars{};
    line_info lines{};
    CPict out;
    InitCPictInfo(&out);
    out.depth = 1;
    const int16_t status =
        RestoreTouchedCharacter(page.get(), rect, &chars, &lines, &out, framed ? &params : nullptr);
    std::printf("RestoreTouchedCharacter: %d\n", status);
    int result = status == ENG_OK ? 0 : 1;
    if (status == ENG_OK || status == ENG_ERR_FRAME_EDGE) {
        std::printf("characters %u %u %u %u\n", chars.left, chars.top, chars.right, chars.bottom);
        for (const chr_entry *e = chars.chars != nullptr ? chars.chars->next : nullptr;
             e != nullptr && e != chars.chars; e = e->next) {
            int runs = 0;
            for (const chr_run *r = e->runs->next; r != e->runs; r = r->next) ++runs;
            std::printf("  %d %d %d %d runs %d\n", e->left, e->top, e->right, e->bottom, runs);
        }
        for (const auto &[name, ring] :
             {std::pair{"horizontal", lines.hLines}, std::pair{"vertical", lines.vLines}}) {
            std::printf("%s lines\n", name);
            for (const line_entry *e = ring != nullptr ? ring->next : nullptr;
                 e != nullptr && e != ring; e = e->next) {
                std::printf("  %u %d %u %d\n", e->xA, e->yA, e->xB, e->yB);
            }
        }
        if (outPath != nullptr && result == 0) {
            out.width = 8 * out.cje;
            result = savePage(&out, outPath, format);
        }
    }
    free_chr_info(&chars);
    free_line_info(&lines);
    free_restore(&out);
    ClearCPictInfo(&out);
    return result;
}

int runRotate(const char *in, const char *out, const char *angle) {
    using Turn = int (*)(const CPict *, CPict *);
    const Turn turn = std::strcmp(angle, "90") == 0    ? MRotation90
                      : std::strcmp(angle, "180") == 0 ? MRotation180
                      : std::strcmp(angle, "270") == 0 ? MRotation270
                                                       : nullptr;
    if (turn == nullptr) return usage();
    Page page;
    if (!page.load(in)) return 1;
    Page turned;
    turned.get()->depth = 1;
    const int status = turn(page.get(), turned.get());
    std::printf("MRotation%s: %d\n", angle, status);
    if (status != ENG_OK) return 1;
    return savePage(turned.get(), out, page.get()->format);
}

int runDots(const char *in, const char *out) {
    Page page;
    if (!page.load(in)) return 1;
    const int status = AutoNoiseReduction(page.get());
    std::printf("AutoNoiseReduction: %d\n", status);
    if (status != ENG_OK) return 1;
    return savePage(page.get(), out, page.get()->format);
}

// IN loaded as stored (a grey palette as grey levels), turned by ANGLE degrees with interpolation
// (bilinear unless --bicubic;
// --optimized leaves turns near a right angle to the plain rotation), on its own canvas or with
// --extend on the canvas that holds the whole turn.
int runAntiAliasRotate(int argc, char **argv) {
    const char *in = argv[2], *out = argv[3];
    char *end = nullptr;
    const double angle = std::strtod(argv[4], &end);
    if (end == argv[4] || *end != '\0' || !std::isfinite(angle)) return usage();
    bool bicubic = false, optimized = false, extend = false;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bicubic") == 0)
            bicubic = true;
        else if (std::strcmp(argv[i], "--optimized") == 0)
            optimized = true;
        else if (std::strcmp(argv[i], "--extend") == 0)
            extend = true;
        else
            return usage();
    }
    if (bicubic && optimized) return usage();
    std::string name = in;
    CPict image, turned;
    InitCPictInfo(&image);
    InitCPictInfo(&turned);
    image.filename = name.data();
    int16_t loaded = LoadImageFileProc(&image, VI_LOAD_AS_STORED, 0);
    // Grey files load with a grey palette; the rotation takes grey levels, so load those again
    // as grey. A colour palette stays and is refused.
    if (loaded == VI_OK && image.depth == 8 && isGrayPalette(&image) == 1) {
        ClearCPictInfo(&image);
        loaded = LoadImageFileProc(&image, VI_LOAD_GRAY, 0);
    }
    image.filename = nullptr;
    int result = 1;
    if (loaded != VI_OK) {
        std::fprintf(stderr, "vq3-engine: %s: load status %d\n", in, loaded);
    } else {
        const int16_t mode = bicubic ? 2 : 1;
        const int16_t format = formatOfName(out, image.format);
        int status = 0;
        const char *called = nullptr;
        CPict *written = extend ? &turned : &image;
        if (extend && optimized) {
            called = "AntiAliasRotationOptimizedExtend";
            status = AntiAliasRotationOptimizedExtend(&image, &turned, angle);
        } else if (extend) {
            called = "AntiAliasRotationExtend";
            status = AntiAliasRotationExtend(&image, &turned, mode, angle);
        } else if (optimized) {
            called = "AntiAliasRotationOptimized";
            status = AntiAliasRotationOptimized(&image, angle);
        } else {
            called = "AntiAliasRotation";
            status = AntiAliasRotation(&image, mode, angle);
        }
        std::printf("%s: %d\n", called, status);
        if (status == ENG_OK) result = savePage(written, out, format);
    }
    ClearCPictInfo(&image);
    ClearCPictInfo(&turned);
    return result;
}

int runStroke(const char *path, char **corners) {
    int32_t rect[4] = {0, 0, 0, 0};
    for (int i = 0; corners != nullptr && i < 4; ++i) {
        char *end = nullptr;
        rect[i] = static_cast<int32_t>(std::strtol(corners[i], &end, 10));
        if (end == corners[i] || *end != '\0') return usage();
    }
    Page page;
    if (!page.load(path)) return 1;
    double width = 0;
    const int status = CalculateStrokeWidth(page.get(), rect, &width);
    std::printf("CalculateStrokeWidth: %d\n", status);
    if (status != ENG_OK) return 1;
    std::printf("rectangle %d %d %d %d: stroke width %.2f pixels\n", rect[0], rect[1], rect[2],
                rect[3], width);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "init") == 0) return runInit(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "mode") == 0) return runMode(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "charkind") == 0) return runCharKind(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "transtbl") == 0) return runTransTable(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "pyramid") == 0) return runPyramid(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "rules") == 0) return runRules(argv[2], nullptr);
    if (argc == 5 && std::strcmp(argv[1], "rules") == 0 && std::strcmp(argv[3], "--overlay") == 0)
        return runRules(argv[2], argv[4]);
    if (argc >= 4 && std::strcmp(argv[1], "unline") == 0) return runUnline(argc, argv);
    if (argc >= 7 && std::strcmp(argv[1], "restore") == 0) return runRestore(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "rotate") == 0)
        return runRotate(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "dots") == 0) return runDots(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "camera") == 0) return runCamera(argv[2], argv[3]);
    if (argc >= 5 && argc <= 7 && std::strcmp(argv[1], "aarotate") == 0)
        return runAntiAliasRotate(argc, argv);
    if ((argc == 3 || argc == 7) && std::strcmp(argv[1], "stroke") == 0)
        return runStroke(argv[2], argc == 7 ? argv + 3 : nullptr);
    if (argc >= 3 && std::strcmp(argv[1], "colours") == 0) return runColours(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "colourbin") == 0) return runColourBin(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "colourform") == 0) return runColourForm(argc, argv);
    if (argc >= 5 && std::strcmp(argv[1], "foreground") == 0) return runForeground(argc, argv);
    if (argc >= 6 && std::strcmp(argv[1], "removecolours") == 0)
        return runRemoveColours(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "cards") == 0) return runCards(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "straighten") == 0) return runStraighten(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "corners") == 0) return runCorners(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "warp") == 0) return runWarp(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "cardphoto") == 0) return runCardPhoto(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "barrel") == 0) return runBarrel(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "expand") == 0) return runExpand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "deskew") == 0) return runDeskew(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "direction") == 0) return runDirection(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "heading") == 0) return runHeading(argc, argv);
    return usage();
}
