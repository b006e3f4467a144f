/*
 * vq3-recog: recognises characters with the engine's classifiers.
 *
 *   vq3-recog char DATADIR IMAGE LEFT TOP RIGHT BOTTOM [--level N]
 *       starts the engine on DATADIR, loads IMAGE as black and white (card threshold; a 1-bit
 *       file as it is), recognises the rectangle (inclusive) with RecognizeOneChar at
 *       recognition level N (default: the level the start sets, 3) and prints
 *       "count N" and one line "RANK 0xCODE DISTANCE" per candidate. With --level 3 it then
 *       prints the gold classifier's own answer for the rectangle (the second opinion the
 *       merged candidates may have taken): "gold N" (N the count, or its negative status) and
 *       its first ten candidates in the same form, distances / 256 as the merge sees them.
 *   vq3-recog latin DATADIR IMAGE LEFT TOP RIGHT BOTTOM
 *       the same with the Latin classifier (recogCharBoxEng): up to five candidates.
 *
 *   vq3-recog rect DATADIR IMAGE LEFT TOP RIGHT BOTTOM [--spaces]
 *       starts the engine on DATADIR, loads IMAGE as black and white and reads the rectangle
 *       as Latin text through the lattice path (recogRectToRecgList); prints the characters
 *       read as UTF-8 text and a newline (an empty line when the rectangle holds nothing).
 *       The mode record is fmodeInit's, which wants no spaces; --spaces sets blancOut, so the
 *       field finishing inserts the word spaces of Latin text.
 *
 *   vq3-recog ce DATADIR IMAGE LEFT TOP RIGHT BOTTOM [--vertical]
 *       starts the engine on DATADIR, loads IMAGE as black and white, places the rectangle on
 *       the ce classifier's glyph image (placeGlyphImage) and classifies it with one smoothing
 *       pass in horizontal (or, with --vertical, vertical) writing with the active kind set.
 *       Prints "ce M" (the coarse candidates, -1 when the features failed), then the final,
 *       the discriminant and the coarse lists, each headed by its name and one line
 *       "RANK 0xCODE DISTANCE" per candidate.
 *
 *   vq3-recog cut DATADIR IMAGE
 *       starts the engine on DATADIR, takes IMAGE (1-bit, or black and white by the card
 *       threshold) as one horizontal text line whose components are its boxes, cuts it into
 *       characters and prints one line per character, "LEFT TOP RIGHT BOTTOM PASS P" with its
 *       first three candidates as "0xCODE DISTANCE", each followed by its merge alternatives
 *       indented two spaces.
 *
 *   vq3-recog line DATADIR IMAGE [--vertical] [--dump]
 *       starts the engine on DATADIR, takes IMAGE as one text line (horizontal, or vertical
 *       with --vertical) whose components are its boxes, cuts it into characters,
 *       recognises the line as a whole and prints its result as UTF-8 text and a
 *       newline (a code that is no Shift_JIS character as "<0xCODE>"); with --dump, the line's
 *       working list after it (printRecgList).
 *
 *   vq3-recog text DATADIR IMAGE [--vertical] [--lang N]
 *       starts the engine on DATADIR, splits IMAGE (a text block) into lines by its row profile
 *       (with --vertical into columns by its column profile, right to left), puts one field
 *       holding those lines with their components into a cell structure, builds the page
 *       pyramid and recognises the field with Get_layoutfld_recog in language N (1 Japanese, 2
 *       Latin, -1, the default, without the post steps); prints each line of the recognised
 *       fields as UTF-8 text and a newline.
 *
 * The level word, the Latin classifier, the cutting and the line recognition are not exported, so
 * the tool links the engine's static build.
 *
 * Exit status: 0 recognised, 1 the engine did not start or the recognition failed, 2 usage.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "card_page.h"
#include "ce/ce_classifier.h"
#include "enomen.h"
#include "segmentation/lattice_stage.h"
#include "gold/gold_classifier.h"
#include "line_cut_run.h"
#include "line_recog_run.h"
#include "text_block_run.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vq3-recog char DATADIR IMAGE LEFT TOP RIGHT BOTTOM [--level N]\n"
                 "       vq3-recog latin DATADIR IMAGE LEFT TOP RIGHT BOTTOM\n"
                 "       vq3-recog rect DATADIR IMAGE LEFT TOP RIGHT BOTTOM [--spaces]\n"
                 "       vq3-recog ce DATADIR IMAGE LEFT TOP RIGHT BOTTOM [--vertical]\n"
                 "       vq3-recog cut DATADIR IMAGE\n"
                 "       vq3-recog line DATADIR IMAGE [--vertical] [--dump]\n"
                 "       vq3-recog text DATADIR IMAGE [--vertical] [--lang N]\n"
                 "(the cutting, the line and field recognition and the ce classifier are engine "
                 "stages run by hand: the tool links the engine's static build)\n");
    return 2;
}

bool parseInt(const char *text, long low, long high, long *out) {
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) return false;
    *out = v;
    return true;
}

// The rectangle of argv[4 .. 7]: false when a value is not a number in range.
bool parseRect(char **argv, long rect[4]) {
    for (int i = 0; i < 4; ++i) {
        if (!parseInt(argv[4 + i], 0, 1000000, &rect[i])) return false;
    }
    return true;
}

// Loads the image and starts the engine on the folder: false (reported) when either fails.
bool loadAndStart(CardPage &page, const char *image, const char *folder) {
    if (!page.load(image)) return false;
    const int started = InitRecgLibrary(folder);
    if (started == 1) return true;
    std::fprintf(stderr, "vq3-recog: %s: InitRecgLibrary status %d\n", folder, started);
    TerminateRecgLibrary();
    return false;
}

// The gold classifier's answer for the rectangle (clipped to the page), in all directions and
// with the active kind set, as the main classifier asks it.
void printGoldAnswer(const CPict *page, const long rect[4]) {
    const auto clip = [](long v, int32_t size) {
        return static_cast<int32_t>(std::max(0L, std::min(v, static_cast<long>(size) - 1)));
    };
    uint16_t codes[50];
    int32_t dists[50];
    const int count =
        recogGoldCandidates(page->data, clip(rect[0], page->width), clip(rect[1], page->height),
                            clip(rect[2], page->width), clip(rect[3], page->height), page->cje,
                            codes, dists, getCharKindTable(), 3);
    std::printf("gold %d\n", count);
    for (int i = 0; i < count && i < CAND_MAX; ++i) {
        std::printf("%d 0x%04X %d\n", i + 1, codes[i], dists[i]);
    }
}

int recogChar(int argc, char **argv) {
    long rect[4];
    if ((argc != 8 && argc != 10) || !parseRect(argv, rect)) return usage();
    long level = -1;
    if (argc == 10) {
        if (std::strcmp(argv[8], "--level") != 0 || !parseInt(argv[9], 1, 3, &level)) {
            return usage();
        }
    }
    CardPage page("vq3-recog");
    if (!loadAndStart(page, argv[3], argv[2])) return 1;
    if (level > 0) setRecgLevel(static_cast<int16_t>(level));
    int16_t count = 0, codes[CAND_MAX], dists[CAND_MAX];
    const int status = RecognizeOneChar(
        page.get(), static_cast<int32_t>(rect[0]), static_cast<int32_t>(rect[1]),
        static_cast<int32_t>(rect[2]), static_cast<int32_t>(rect[3]), &count, codes, dists);
    if (status != 1) {
        std::fprintf(stderr, "vq3-recog: RecognizeOneChar status %d\n", status);
        TerminateRecgLibrary();
        return 1;
    }
    std::printf("count %d\n", count);
    for (int i = 0; i < count && i < CAND_MAX; ++i) {
        std::printf("%d 0x%04X %d\n", i + 1, static_cast<uint16_t>(codes[i]), dists[i]);
    }
    if (level == 3) printGoldAnswer(page.get(), rect);
    TerminateRecgLibrary();
    return 0;
}

// Prints one candidate list of the ce classifier.
void printCeList(const char *name, const int32_t *classes, const int32_t *dists, int count) {
    std::printf("%s\n", name);
    for (int i = 0; i < count; ++i) {
        std::printf("%d 0x%04X %d\n", i + 1, eng::ceModel.codes[classes[i]], dists[i]);
    }
}

int recogCe(int argc, char **argv) {
    long rect[4];
    if ((argc != 8 && argc != 9) || !parseRect(argv, rect)) return usage();
    if (argc == 9 && std::strcmp(argv[8], "--vertical") != 0) return usage();
    const int32_t writingType = argc == 9 ? 2 : 1;
    CardPage page("vq3-recog");
    if (!loadAndStart(page, argv[3], argv[2])) return 1;
    /* The glyph placement reads a page of 8-bit pixels, 1 for ink. */
    const CPict *bits = page.get();
    CPict ink;
    InitCPictInfo(&ink);
    ink.width = bits->width;
    ink.height = bits->height;
    ink.depth = 8;
    eng::CeWork work{};
    if (bits->depth != 1 || CreateNewImageToCPictInfo(&ink) != 1 || eng::allocCeWork(&work) != 1) {
        std::fprintf(stderr, "vq3-recog: no page of 8-bit pixels for the ce classifier\n");
        ClearCPictInfo(&ink);
        TerminateRecgLibrary();
        return 1;
    }
    for (int32_t y = 0; y < bits->height; ++y) {
        const uint8_t *from = bits->data + static_cast<size_t>(y) * bits->cje;
        uint8_t *to = ink.data + static_cast<size_t>(y) * ink.cje;
        for (int32_t x = 0; x < bits->width; ++x) to[x] = (from[x / 8] >> (7 - x % 8)) & 1;
    }
    uint8_t glyph[eng::kCeGlyphBytes];
    int32_t h = 0, w = 0;
    double scale = 0;
    int status = eng::placeGlyphImage(&ink, static_cast<int32_t>(rect[1]),
                                      static_cast<int32_t>(rect[3]), static_cast<int32_t>(rect[0]),
                                      static_cast<int32_t>(rect[2]), glyph, &h, &w, &scale);
    if (status == 1) {
        eng::CeGlyphStats stats{};
        double slant[2], density[2];
        const int m = eng::ceExtractAndClassify(&stats, glyph, 1, &work, eng::kCeFinalCandidates,
                                                writingType, slant, density);
        std::printf("ce %d\n", m);
        const int n = std::min(std::max(m, 0), static_cast<int>(eng::kCeFinalCandidates));
        printCeList("final", work.finalClasses, work.finalDists, n);
        printCeList("discriminant", work.mqdfClasses, work.mqdfDists, n);
        printCeList("coarse", work.coarseClasses, work.coarseDists, std::max(m, 0));
    } else {
        std::fprintf(stderr, "vq3-recog: placeGlyphImage status %d\n", status);
    }
    eng::freeCeWork(&work);
    ClearCPictInfo(&ink);
    TerminateRecgLibrary();
    return status == 1 ? 0 : 1;
}

int recogLatin(int argc, char **argv) {
    long rect[4];
    if (argc != 8 || !parseRect(argv, rect)) return usage();
    CardPage page("vq3-recog");
    if (!loadAndStart(page, argv[3], argv[2])) return 1;
    RECG recg{};
    for (int i = 0; i < 4; ++i) recg.box[i] = static_cast<int32_t>(rect[i]);
    const int status = recogCharBoxEng(page.get(), &recg, nullptr);
    TerminateRecgLibrary();
    if (status != 1) {
        std::fprintf(stderr, "vq3-recog: recogCharBoxEng status %d\n", status);
        return 1;
    }
    std::printf("count %d\n", recg.candCount);
    for (int i = 0; i < recg.candCount && i < CAND_MAX; ++i) {
        std::printf("%d 0x%04X %d\n", i + 1, recg.code[i], recg.dist[i]);
    }
    return 0;
}

int recogRect(int argc, char **argv) {
    long rect[4];
    const bool spaces = argc == 9 && std::strcmp(argv[8], "--spaces") == 0;
    if ((argc != 8 && !spaces) || !parseRect(argv, rect)) return usage();
    CardPage page("vq3-recog");
    if (!loadAndStart(page, argv[3], argv[2])) return 1;
    fmode mode;
    fmodeInit(&mode);
    if (spaces) mode.blancOut = 1;
    LINE_FLD line{};
    const int status = recogRectToRecgList(
        page.get(), static_cast<int32_t>(rect[0]), static_cast<int32_t>(rect[1]),
        static_cast<int32_t>(rect[2]), static_cast<int32_t>(rect[3]), &mode, &line.Rrp);
    if (status == 1)
        std::printf("%s\n", vq3recog::resultText(&line).c_str());
    else
        std::fprintf(stderr, "vq3-recog: %s: rectangle reading status %d\n", argv[3], status);
    freeRecgList(&line.Rrp);
    TerminateRecgLibrary();
    return status == 1 ? 0 : 1;
}

int cutLine(int argc, char **argv) {
    if (argc != 4) return usage();
    CardPage page("vq3-recog");
    if (!loadAndStart(page, argv[3], argv[2])) return 1;
    FLD *fld = nullptr;
    const int status = vq3recog::cutImageAsLine(page.get(), &fld);
    if (status == 1)
        std::fputs(vq3recog::formatCut(fld->Np->Lp->Np).c_str(), stdout);
    else
        std::fprintf(stderr, "vq3-recog: %s: cut status %d\n", argv[3], status);
    freeFldList(&fld);
    TerminateRecgLibrary();
    return status == 1 ? 0 : 1;
}

int recogLine(int argc, char **argv) {
    if (argc < 4) return usage();
    bool vertical = false, dump = false;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vertical") == 0) {
            vertical = true;
        } else if (std::strcmp(argv[i], "--dump") == 0) {
            dump = true;
        } else {
            return usage();
        }
    }
    CardPage page("vq3-recog");
    if (!loadAndStart(page, argv[3], argv[2])) return 1;
    FLD *fld = nullptr;
    const int status = vq3recog::recogniseImageAsLine(page.get(), vertical, &fld);
    if (status == 1) {
        const LINE_FLD *line = fld->Np->Lp->Np;
        std::printf("%s\n", vq3recog::resultText(line).c_str());
        if (dump) {
            std::fflush(stdout);
            printRecgList(line->Rp);
        }
    } else {
        std::fprintf(stderr, "vq3-recog: %s: line recognition status %d\n", argv[3], status);
    }
    freeFldList(&fld);
    TerminateRecgLibrary();
    return status == 1 ? 0 : 1;
}

int recogText(int argc, char **argv) {
    if (argc < 4) return usage();
    bool vertical = false;
    long language = -1;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vertical") == 0) {
            vertical = true;
        } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc &&
                   parseInt(argv[i + 1], -1, 2, &language)) {
            ++i;
        } else {
            return usage();
        }
    }
    CardPage page("vq3-recog");
    if (!loadAndStart(page, argv[3], argv[2])) return 1;
    CellStruct cells;
    InitCellStruct(&cells);
    ImageInfo info;
    InitImageInfo(&info, 0);
    const int status = vq3recog::recogniseTextBlock(page.get(), vertical,
                                                    static_cast<int16_t>(language), &cells, &info);
    if (status == 1) {
        std::fputs(vq3recog::fieldLinesText(cells.layoutFld).c_str(), stdout);
    } else {
        std::fprintf(stderr, "vq3-recog: %s: field recognition status %d\n", argv[3], status);
    }
    freeCellStructLists(&cells);
    ClearImageInfo(&info);
    TerminateRecgLibrary();
    return status == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && std::strcmp(argv[1], "char") == 0) return recogChar(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "latin") == 0) return recogLatin(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "ce") == 0) return recogCe(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "rect") == 0) return recogRect(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "cut") == 0) return cutLine(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "line") == 0) return recogLine(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "text") == 0) return recogText(argc, argv);
    return usage();
}
