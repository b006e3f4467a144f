/*
 * band_io.h: band-wise reading of image files, shared by the band-wise load and the band-wise
 * binarisation.
 *
 *   Records          vi::BandFileContext, vi::BandReader, vi::BandHandler
 *   Handler table    vi::findBandHandler (band_handlers.cpp), vi::isBmp
 *   Line supply      vi::nextBandLines, vi::skipBandLines, vi::reopenBandSource,
 *                    vi::freeBandReader (band_load.cpp)
 *   Format rows      vi::countedBandSkip, vi::memoryBand..., vi::sunBand..., vi::tiffBand...,
 *                    vi::bmpBand...,
 *                    vi::jpegBand..., vi::lightTiffBand..., vi::pngBand... (beside each
 *                    format's reader)
 *   Binarisation     vi::binarizeByBlocksBandwise (mode 2 and the averaged 1-bit shrink)
 *
 * A format takes part through four operations called in the order open, skip (optional),
 * read (repeatedly), close. Open fills the record's header fields and positions at the top
 * line; skip passes over lines before the first read; read points the reader's band lines at
 * up to `most` whole source lines, top to bottom. The line operation chosen by the loader turns
 * the band lines into produced lines (cut, shrunk or enlarged).
 */
#ifndef VKTIMGIO_BAND_IO_H
#define VKTIMGIO_BAND_IO_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

// The most bytes one band buffer (source or produced lines) may take; a larger band is
// refused as a memory failure rather than allocated.
inline constexpr int64_t kMaxBandBufferBytes = 256 * 1024 * 1024;

struct BandReader;

// The per-file state of one open source, beginning with the fields the loader uses.
struct BandFileContext {
    int32_t linesPassed;  // lines passed so far (kept by the format operations)
    int16_t mode;         // the operation set's mode
    int16_t zeroIsBlack;  // the source stores black as 0 (set by open and the palette analysis)
    int16_t grayPalette;  // the palette holds only greys
    CPict *probe;         // the header LookImageInfo filled (the image itself for format 0)
    void *state;          // the format's own state, owned by its open and close
};

// open: 1, -132 no name, -121 not opened, or the format's status. skip: 1, or 0 when fewer
// than n lines remain (nothing changed). read: 1, or 0 / -123 on a failed seek or read.
using BandOpenFunc = int16_t (*)(CPict *pict, BandFileContext *ctx);
using BandSkipFunc = int16_t (*)(BandFileContext *ctx, BandReader *reader, int32_t n);
using BandReadFunc = int16_t (*)(BandFileContext *ctx, BandReader *reader, int32_t most);
using BandCloseFunc = void (*)(BandFileContext *ctx);

struct BandHandler {
    BandOpenFunc open;
    BandSkipFunc skip;
    BandReadFunc read;
    BandCloseFunc close;
};

// The counters after n lines were passed over (skip) or delivered (read).
inline void notePassedLines(BandFileContext *ctx, BandReader *reader, int32_t n);
inline void noteReadLines(BandFileContext *ctx, BandReader *reader, int32_t n);

// The skip of formats that read any line by its place: counts only. 1, or 0 when fewer than n
// lines remain.
int16_t countedBandSkip(BandFileContext *ctx, BandReader *reader, int32_t n);

// The row of the band-handler table for a format code (0 to 7); null for other codes.
const BandHandler *findBandHandler(int16_t format);

// Whether a format code is a BMP file (with its file header or as a bare DIB).
inline bool isBmp(int16_t format) {
    return format == VI_FORMAT_BMP || format == VI_FORMAT_DIB;
}

// Produces up to bandHeight lines into reader->produced: their number, 0 when the source is
// exhausted, or a negative status (-123 for a source that ends early while scaling).
using LineOperation = int32_t (*)(BandFileContext *ctx, BandReader *reader);

// What the produced lines hold.
enum class LineKind : int16_t {
    Source,  // the source's own depth (cut, sampled, ORed or repeated)
    Gray,    // one grey byte per pixel, 0 black (the 1-bit averages and 1-bit lines in mode 1)
    Color    // three bytes per pixel in the format's 24-bit order (the palette average)
};

// How produced pixels are made from their windows of source pixels.
enum class PixelOp : int16_t { Cut, Sample, Average, Or };

// The state of one band-wise read; freeBandReader releases what it holds. Buffers come from
// ICALLOC.
struct BandReader {
    // Band of source lines, filled by the format's read operation.
    int32_t remaining;           // source lines still to read (top lines included)
    int32_t available;           // lines the band holds (the last read's count)
    int32_t lastRead;            // lines delivered by the last read
    int32_t bandPos;             // next band line not yet consumed
    int32_t bandBytes;           // bytes of the band buffer
    int32_t bandHeight;          // lines per band, and most lines produced per call
    unsigned char **bandLines;   // pointers to the band's lines (into the image for format 0)
    unsigned char *bandBuffer;   // bandHeight x srcCje bytes; null for format 0
    int32_t srcCje;              // bytes of a source line
    BandReadFunc read;           // the read operation of the format's row
    const BandHandler *handler;  // the format's row
    int16_t format;              // the source's format code
    int16_t depth;               // the source's depth
    // The cut: source pixels left .. left + clipWidth - 1 of lines top .. top + clipHeight - 1.
    int32_t left, top, clipWidth, clipHeight;
    int32_t clipBytes;       // bytes of a cut line
    unsigned char *cutLine;  // the current source line after the cut (clipBytes + 4)
    int16_t invertBits;      // 1-bit lines are inverted on the cut (the file's black is 0)
    // Scaling: steps and periods of both axes (1 and 1 for an unscaled axis).
    int32_t kx, px, ky, py;
    int16_t hScaling, vScaling;  // -1 shrinking, 0 none, 1 enlarging
    PixelOp pixelOp;
    LineKind lineKind;
    int32_t outWidth;          // produced width
    int32_t outHeight;         // produced lines in all
    int32_t outBytes;          // bytes per produced line
    int32_t *xStart, *xEnd;    // the source window [xStart, xEnd) of each produced pixel
    int32_t *sums;             // running sums of a window (outWidth x 3 + outWidth)
    unsigned char *heldLine;   // the last produced line (repeated by the enlargement)
    unsigned char **outLines;  // bandHeight produced lines
    unsigned char *outBuffer;
    int32_t producedTotal;        // lines produced so far
    int32_t rowsUsed;             // source lines after the top consumed so far
    int32_t nextRow;              // first source line of the next window (shrinking)
    int32_t rowCounter;           // vertical period counter
    int32_t repeatLeft;           // repetitions of heldLine still owed (enlarging)
    int16_t haveHeld;             // heldLine holds a produced line
    int16_t order;                // the operation set's order
    const PaletteEntry *palette;  // the source palette (palette average)
    int16_t palnum;
    LineOperation operate;     // the chosen line operation
    unsigned char **produced;  // the lines the last operation produced
};

inline void notePassedLines(BandFileContext *ctx, BandReader *reader, int32_t n) {
    ctx->linesPassed += n;
    reader->remaining -= n;
}

inline void noteReadLines(BandFileContext *ctx, BandReader *reader, int32_t n) {
    reader->lastRead = n;
    notePassedLines(ctx, reader, n);
}

// Converts one produced line into one result row.
using RowConvert = void (*)(const BandReader *r, const unsigned char *line, unsigned char *row,
                            const unsigned char *table, const CPict *pict);

// The converter of produced lines into grey rows (0 black) that the grey load (mode 1) uses,
// its table filled where it needs one (band_load.cpp).
RowConvert grayRowConverter(const BandFileContext *ctx, const BandReader *r, const CPict *pict,
                            unsigned char table[256]);

// Releases the reader's buffers (the reader itself is the caller's) and zeroes it.
void freeBandReader(BandReader *reader);

// The chosen line operation: up to reader->bandHeight lines in reader->produced, their count,
// 0 at the end of the source, or a negative status.
int32_t nextBandLines(BandFileContext *ctx, BandReader *reader);

// Passes over the operation set's top lines before the first read: 1, or -123.
int16_t skipBandLines(BandFileContext *ctx, BandReader *reader);

// For a second pass: closes the source, opens it again with the probe record (pict keeps its
// pixels and palette), restores the reader's counters and skips the top lines again: 1 or
// the open's or skip's status (the source is then closed).
int16_t reopenBandSource(BandFileContext *ctx, BandReader *reader, CPict *pict);

// Closes the source when it is open (ctx->state not null).
void closeBandSource(BandFileContext *ctx, BandReader *reader);

// The band-wise block-adaptive binarisation: reads the open source twice (nextBandLines,
// then reopenBandSource and nextBandLines again) and writes the 1-bit result into pict,
// whose width, height, cje (1 bit) and zero-filled buffer the loader has set; the top lines
// are already skipped. Produced lines are the cut source lines (LineKind::Source) or, for the
// averaging shrink of a 1-bit source, grey bytes with 0 black (LineKind::Gray).
int16_t binarizeByBlocksBandwise(BandFileContext *ctx, CPict *pict, const ImageOperateSet *set,
                                 BandReader *reader);

// The format rows.
int16_t memoryBandOpen(CPict *pict, BandFileContext *ctx);
int16_t memoryBandRead(BandFileContext *ctx, BandReader *reader, int32_t most);
void memoryBandClose(BandFileContext *ctx);
int16_t sunBandOpen(CPict *pict, BandFileContext *ctx);
int16_t sunBandSkip(BandFileContext *ctx, BandReader *reader, int32_t n);
int16_t sunBandRead(BandFileContext *ctx, BandReader *reader, int32_t most);
void sunBandClose(BandFileContext *ctx);
int16_t tiffBandOpen(CPict *pict, BandFileContext *ctx);
int16_t tiffBandSkip(BandFileContext *ctx, BandReader *reader, int32_t n);
int16_t tiffBandRead(BandFileContext *ctx, BandReader *reader, int32_t most);
void tiffBandClose(BandFileContext *ctx);
int16_t jpegBandOpen(CPict *pict, BandFileContext *ctx);
int16_t jpegBandSkip(BandFileContext *ctx, BandReader *reader, int32_t n);
int16_t jpegBandRead(BandFileContext *ctx, BandReader *reader, int32_t most);
void jpegBandClose(BandFileContext *ctx);
int16_t bmpBandOpen(CPict *pict, BandFileContext *ctx);
int16_t bmpBandRead(BandFileContext *ctx, BandReader *reader, int32_t most);
void bmpBandClose(BandFileContext *ctx);
int16_t pngBandOpen(CPict *pict, BandFileContext *ctx);
int16_t pngBandSkip(BandFileContext *ctx, BandReader *reader, int32_t n);
int16_t pngBandRead(BandFileContext *ctx, BandReader *reader, int32_t most);
void pngBandClose(BandFileContext *ctx);
int16_t lightTiffBandOpen(CPict *pict, BandFileContext *ctx);
int16_t lightTiffBandRead(BandFileContext *ctx, BandReader *reader, int32_t most);
void lightTiffBandClose(BandFileContext *ctx);

}  // namespace vi

#endif
