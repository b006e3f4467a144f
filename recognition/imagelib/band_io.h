/*
 * band_io.h: band-wise reading of image files, shared by the band-wise load and the band-wise
 * binarisation.
 *
 *   Records          vi::BandFileContext, vi::BandReader, vi::BandHandler
 *   Handler table    vi::findBandHandler (band_handlers.cpp)
 *   Line supply      vi::nextBandLines, vi::skipBandLines, vi::reopenBandSource,
 *                    vi::freeBandReader (band_load.cpp)
 *   Format rows      vi::memoryBand..., vi::sunBand..., vi::tiffBand..., vi::jpegBand...,
 *                    vi::lightTiffBand... (beside each format's reader)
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

// The row of the band-handler table for a format code (0 to 7); null for other codes.
const BandHandler *findBandHandler(int16_t format);

// Produces up to bandHeight lines into reader->produced: their number, 0 when the source is
// exhausted, or a negative status.
using LineOperation = int32_t (*)(BandFileContext *ctx, BandReader *reader);

// The state of one band-wise read; freeBandReader releases what it holds.
struct BandReader {
    int32_t remaining;  // source lines still to read
    int32_t available;  // lines of the band not yet consumed
    int32_t lastRead;   // lines the last read delivered
    int32_t bandBytes;  // bytes of the band buffer
    int32_t bandHeight; // lines per band
    unsigned char **bandLines;
    unsigned char *bandBuffer;  // null for format 0 (lines point into the image)
    int32_t clipBytes;          // bytes of a clipped 1- or 4-bit line
    int32_t kx, px, ky, py;     // horizontal and vertical steps and periods
    int32_t outBytes;           // bytes per produced line when scaling
    int32_t outWidth;           // produced width
    unsigned char **outLines;
    unsigned char *outBuffer;
    unsigned char **carryLines; // source lines kept across a band boundary when scaling
    unsigned char *carryBuffer;
    int32_t carryCount;
    int32_t srcCje;             // bytes of a source line
    BandReadFunc read;          // the read operation of the format's row
    LineOperation operate;      // the chosen line operation
    // Set up by the loader for the line operations.
    const BandHandler *handler;
    int16_t format;             // the source's format code
    int16_t depth;              // the source's depth
    int32_t left;               // clip left in source pixels
    int32_t clipWidth;          // clipped source width
    int32_t top;                // source lines skipped before the first read
    int16_t binaryShrinkMode;   // 1-bit averaging: 1 grey bytes for mode 1, 0 for binarising
    unsigned char **produced;   // the lines the last operation produced
    unsigned char *cutBuffer;   // shifted copies of in-place lines (format 0 only)
    const PaletteEntry *palette;
    int16_t palnum;
    int16_t order;
    int32_t pendingSkip;        // source lines to pass over before the next read
};

// Releases the reader's buffers (the reader itself is the caller's) and zeroes it.
void freeBandReader(BandReader *reader);

// The chosen line operation: up to reader->bandHeight lines in reader->produced, their count,
// 0 at the end of the source, or a negative status.
int32_t nextBandLines(BandFileContext *ctx, BandReader *reader);

// Passes over the operation set's top lines before the first read: 1, or -123.
int16_t skipBandLines(BandFileContext *ctx, BandReader *reader);

// For a second pass: closes the source, probes and opens it again with a fresh probe record
// (pict keeps its pixels), restores the reader's counters and skips the top lines again.
int16_t reopenBandSource(BandFileContext *ctx, BandReader *reader, CPict *pict, CPict *probe);

// The band-wise block-adaptive binarisation: reads the open source twice and writes the 1-bit
// result into pict (its buffer already allocated at the result size); closes the source.
int16_t binarizeByBlocksBandwise(BandFileContext *ctx, CPict *pict, const ImageOperateSet *set,
                                 BandReader *reader);

// The format rows.
int16_t memoryBandOpen(CPict *pict, BandFileContext *ctx);
int16_t memoryBandSkip(BandFileContext *ctx, BandReader *reader, int32_t n);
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
int16_t lightTiffBandOpen(CPict *pict, BandFileContext *ctx);
int16_t lightTiffBandSkip(BandFileContext *ctx, BandReader *reader, int32_t n);
int16_t lightTiffBandRead(BandFileContext *ctx, BandReader *reader, int32_t most);
void lightTiffBandClose(BandFileContext *ctx);

}  // namespace vi

#endif
