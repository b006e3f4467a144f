/*
 * result_dumps.cpp: dumps of the recognised fields and of image records, for looking at a
 * result by hand.
 *
 *   dumpFieldList, writeFieldText, writeCandidates, writeCandidateKinds, printInputImageInfo,
 *   printOutputImageInfo
 *
 * Codes are written as UTF-8. A code whose low byte is 0 is a single-byte character (its high
 * byte); a code whose high byte is 0 writes nothing. The engine's joined codes are written as
 * the texts they stand for: 0x869D and 0x8784 "ＳＤＫ", 0x878A "（株）", 0x878B "（有）",
 * 0x878C "（代）".
 */
#include <cstdio>

#include "card_writers.h"
#include "code_conversion.h"

namespace ocrfront {

namespace {

// Prints recognised fields and image records as plain text, keeping no state between calls.
// Fields, lines and characters are circular lists whose head carries no data: each walk starts at
// the head's Np and ends on coming back to the head or on a null link. The walkers hand what they
// find to a callable, so the writers differ only in what they print for a line or a character, and
// codes pass through codeText on their way out.
constexpr uint8_t kAreaPicture = 101;
constexpr uint8_t kAreaTable = 102;
constexpr uint8_t kAreaCell = 103;

/* The UTF-8 text of one code into out (16 bytes). */
const char *codeText(uint16_t code, char *out) {
    // Ends the buffer first, so a code that writes nothing yields an empty string.
    out[0] = '\0';
    switch (code) {
    case 0x869D:
    // The joined codes return a literal and leave out empty, so callers must use the returned
    // pointer, not the buffer.
    case 0x8784: return "ＳＤＫ";
    case 0x878A: return "（株）";
    case 0x878B: return "（有）";
    case 0x878C: return "（代）";
    default: break;
    }
    if ((code >> 8) == 0) return out;
    // A single-byte character is moved down before conversion: 0x4100 goes in as 0x41, "A", while
    // 0x82A0 goes in whole.
    sjisCharToUtf8((code & 0xFF) == 0 ? static_cast<uint16_t>(code >> 8) : code, out);
    return out;
}

/* Every character list of the field's lines, through visit(line head). */
template <typename Visit>
void eachLine(const FLD *f, Visit visit) {
    const LINE_FLD *lines = f->Lp;
    if (lines == nullptr) return;
    for (const LINE_FLD *l = lines->Np; l != lines && l != nullptr; l = l->Np) {
        // A line without a character list is skipped, so visitors may dereference the head they
        // are given.
        if (l->Rrp != nullptr) visit(l->Rrp);
    }
}

// Visits the characters after the head; chars itself must not be null, which eachLine ensures.
template <typename Visit>
void eachChar(const RECG *chars, Visit visit) {
    for (const RECG *r = chars->Np; r != chars && r != nullptr; r = r->Np) visit(r);
}

/* The first candidates of a line, then a line feed. */
void firstCandidates(FILE *file, const RECG *chars) {
    char buffer[16];
    eachChar(chars, [&](const RECG *r) {
        // A character without candidates adds nothing, not even a gap.
        if (r->candCount > 0) std::fputs(codeText(r->code[0], buffer), file);
    });
    std::fputc('\n', file);
}

/* Every text line of the fields other than pictures and tables, through visit(line head). */
template <typename Visit>
void eachTextLine(const FLD *list, Visit visit) {
    if (list == nullptr) return;
    for (const FLD *f = list->Np; f != list && f != nullptr; f = f->Np) {
        // The cells under a table's subfld are not followed here, so the three writers leave them
        // out, while dumpFieldList prints them.
        if (f->mode.areaType == kAreaPicture || f->mode.areaType == kAreaTable) continue;
        eachLine(f, visit);
    }
}

/* The candidates of a character, "code(distance)" each. */
void candidates(FILE *file, const RECG *r) {
    char buffer[16];
    // Bounds the index into code and dist: a count of 12 prints 10 candidates, a count of -1 none.
    const int n = r->candCount < 0 ? 0 : r->candCount > 10 ? 10 : r->candCount;
    for (int i = 0; i < n; ++i) std::fprintf(file, "%s(%d)", codeText(r->code[i], buffer), r->dist[i]);
}

// number labels pictures, tables and text; a cell is labelled by its own row and column instead.
void dumpField(const FLD *f, int number) {
    const uint8_t area = f->mode.areaType;
    if (area == kAreaCell) {
        std::printf("\n\n******** cell[%d][%d] *******\n", f->row, f->col);
    } else if (area == kAreaPicture) {
        std::printf("\n\n******** pict[%d] *******\n", number);
    } else if (area == kAreaTable) {
        std::printf("\n\n******** table[%d] *******\n", number);
    } else {
        std::printf("\n\n******** text[%d] *******\n", number);
    }
    std::printf("  *** (%4d,%4d)-(%4d,%4d)\n", f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3]);
    if (area != kAreaPicture && area != kAreaTable) {
        eachLine(f, [](const RECG *chars) { firstCandidates(stdout, chars); });
    }
}

}  // namespace

void dumpFieldList(const FLD *list) {
    // The heading goes to stderr and the rest to stdout, so both are flushed around it to keep the
    // order when they share a terminal.
    std::fflush(stdout);
    std::fputs("********************* 認識結果 **********************\n", stderr);
    std::fflush(stderr);
    if (list != nullptr) {
        int number = 0;
        // The number advances for every field of whatever kind: a picture followed by a text gives
        // pict[0] and text[1].
        for (const FLD *f = list->Np; f != list && f != nullptr; f = f->Np, ++number) {
            dumpField(f, number);
            /* A table's cells follow it. */
            if (f->mode.areaType == kAreaTable && f->subfld != nullptr) {
                for (const FLD *c = f->subfld->Np; c != f->subfld && c != nullptr; c = c->Np) {
                    dumpField(c, number);
                }
            }
        }
    }
    std::puts("****** 認識終了 ******");
    std::fflush(stdout);
}

void writeFieldText(FILE *file, const FLD *list) {
    if (file == nullptr) return;
    eachTextLine(list, [&](const RECG *chars) { firstCandidates(file, chars); });
}

void writeCandidates(FILE *file, const FLD *list) {
    if (file == nullptr) return;
    eachTextLine(list, [&](const RECG *chars) {
        eachChar(chars, [&](const RECG *r) {
            // The count is printed as stored, so it can exceed the number of candidates after it.
            std::fprintf(file, "[%d]:[%d] ", r->candCount, r->attr);
            candidates(file, r);
            std::fputc('\n', file);
        });
        std::fputc('\n', file);
    });
}

void writeCandidateKinds(FILE *file, const FLD *list) {
    if (file == nullptr) return;
    eachTextLine(list, [&](const RECG *chars) {
        eachChar(chars, [&](const RECG *r) {
            const auto kind = static_cast<char>(r->attr & 0xFF);
            // attr packs two values: 0xFF41 gives kind 'A' from the low byte and step -1 from the
            // high one. The unsigned cast keeps the shift free of sign extension, and int8_t then
            // restores the sign.
            const auto step = static_cast<int8_t>(static_cast<uint16_t>(r->attr) >> 8);
            std::fprintf(file, "[%d]:[%c][vc_no%d] ", r->candCount, kind, step);
            candidates(file, r);
            std::fputc('\n', file);
        });
        std::fputc('\n', file);
    });
}

namespace {

void printSize(const CPict *pict) {
    std::printf("Width x Height = %d (%d Bytes) x %d\n", pict->width, pict->cje, pict->height);
    std::printf("Image Depth    = %d\n", pict->depth);
}

// Stands in for a null name, which printf's %s must not be given; doOCR, for one, clears the
// input's filename after loading.
const char *nameOf(const CPict *pict) {
    return pict->filename != nullptr ? pict->filename : "";
}

}  // namespace

void printInputImageInfo(const CPict *pict) {
    if (pict == nullptr) return;
    std::printf("input_filename = %s\n", nameOf(pict));
    // A format not listed prints no format line, but the size still follows.
    switch (pict->format) {
    case VI_FORMAT_SUNRASTER: std::puts("This file is Sun Raster File Format."); break;
    case VI_FORMAT_TIFF: std::puts("This file is TIFF Format."); break;
    case VI_FORMAT_BMP: std::puts("This file is Windows Bitmap Format."); break;
    case VI_FORMAT_JPEG: std::puts("This file is JPEG Format."); break;
    default: break;
    }
    printSize(pict);
}

void printOutputImageInfo(const CPict *pict, int conversion) {
    if (pict == nullptr) return;
    std::printf("output_filename = %s\n", nameOf(pict));
    switch (pict->format) {
    case VI_FORMAT_SUNRASTER: std::puts("output_format = Sun Raster"); break;
    case VI_FORMAT_TIFF: {
        // Stays empty for any other compression, so the TIFF line is printed without a scheme.
        const char *scheme = "";
        switch (pict->compression) {
        case 1: scheme = "(無圧縮)"; break;
        case 2: scheme = "(CCITT Huffman 圧縮)"; break;
        case 3: scheme = "(FaxG3 圧縮)"; break;
        case 4: scheme = "(FaxG4 圧縮)"; break;
        case 32773: scheme = "(PackBits 圧縮)"; break;
        default: break;
        }
        std::printf("output_format = TIFF %s\n", scheme);
        break;
    }
    case VI_FORMAT_BMP: std::puts("output_format = bmp"); break;
    case VI_FORMAT_JPEG:
        std::puts("output_format = jpeg");
        std::printf("quality       = %d\n", pict->quality);
        if (pict->progressive == 1) std::puts("Output was convertd to progressive-JPEG");
        break;
    case VI_FORMAT_DIB: std::puts("output_format = bmp (DIB)"); break;
    default: break;
    }
    // conversion only selects a message; values other than 1 and 2 print none.
    if (conversion == 1) std::puts("Output was convertd to grayscale.");
    if (conversion == 2) std::puts("Output was converted to Black and White Image.");
    printSize(pict);
}

}  // namespace ocrfront
