/*
 * band_lines.cpp: the line operations of the band-wise load: source lines read band by band,
 * cut to the clip rectangle, and shrunk or enlarged line by line.
 *
 *   Line supply    vi::nextBandLines, vi::skipBandLines
 *   Second pass    vi::reopenBandSource, vi::closeBandSource
 *   Release        vi::freeBandReader
 *   Operations     plainLines (the cut only), scaledLines (shrinking and enlarging)
 *
 * Shrinking gives produced pixel j the source window [xStart[j], xEnd[j]) of a row window
 * that starts ky lines (ky + 1 at each vertical period) after the previous one; sampling takes
 * the window's first pixel, averaging the mean of all its pixels, the 2 x 2 reduction of a
 * 1-bit image the OR of its bits. Enlarging repeats pixels and lines kx and ky times, once
 * more at each period. Only one band of source lines and one produced band are held.
 */
#include <algorithm>
#include <cstring>

#include "band_io.h"
#include "image_alloc.h"
#include "record_helpers.h"

namespace vi {

namespace {

// The next source line of the clip (after the top lines): 1 with *line set; 0 when the
// source is exhausted; a negative status (or 0 from a failed seek) from the read.
int16_t nextSourceLine(BandFileContext *ctx, BandReader *r, const unsigned char **line,
                       bool &failed) {
    failed = false;
    if (r->bandPos >= r->available) {
        if (r->remaining <= 0) return VI_NOTHING;
        const int16_t status = r->read(ctx, r, r->bandHeight);
        if (status != VI_OK) {
            failed = true;
            return status;
        }
        r->available = r->lastRead;
        r->bandPos = 0;
        if (r->available <= 0) return VI_NOTHING;
    }
    *line = r->bandLines[r->bandPos++];
    ++r->rowsUsed;
    return VI_OK;
}

// Cuts a source line to the clip: out receives clipBytes bytes, pixel `left` first, the bits
// or nibble beyond the clip width cleared; 1-bit lines inverted when the file's black is 0.
void cutLine(const BandReader *r, const unsigned char *src, unsigned char *out) {
    const int32_t n = r->clipBytes;
    switch (r->depth) {
        case 1: {
            const int32_t offset = r->left / 8;
            const int shift = r->left % 8;
            for (int32_t k = 0; k < n; ++k) {
                unsigned v = static_cast<unsigned>(src[offset + k]) << shift;
                if (shift != 0 && offset + k + 1 < r->srcCje)
                    v |= src[offset + k + 1] >> (8 - shift);
                out[k] = static_cast<unsigned char>(r->invertBits != 0 ? ~v : v);
            }
            const int tail = r->clipWidth % 8;
            if (tail != 0) out[n - 1] &= static_cast<unsigned char>(0xFF00 >> tail);
            break;
        }
        case 4: {
            const int32_t offset = r->left / 2;
            const bool odd = (r->left & 1) != 0;
            for (int32_t k = 0; k < n; ++k) {
                unsigned v = src[offset + k];
                if (odd) {
                    v = (v << 4) & 0xF0;
                    if (offset + k + 1 < r->srcCje) v |= src[offset + k + 1] >> 4;
                }
                out[k] = static_cast<unsigned char>(v);
            }
            if ((r->clipWidth & 1) != 0) out[n - 1] &= 0xF0;
            break;
        }
        default: {
            const int32_t bytes = r->depth == 24 ? 3 : 1;
            std::memcpy(out, src + static_cast<size_t>(r->left) * bytes, static_cast<size_t>(n));
            break;
        }
    }
}

inline int bitAt(const unsigned char *line, int32_t x) {
    return (line[x >> 3] >> (7 - (x & 7))) & 1;
}

inline int nibbleAt(const unsigned char *line, int32_t x) {
    return (x & 1) != 0 ? line[x >> 1] & 0x0F : line[x >> 1] >> 4;
}

inline void putBit(unsigned char *line, int32_t x, int v) {
    if (v != 0) line[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
}

inline void putNibble(unsigned char *line, int32_t x, int v) {
    line[x >> 1] |= static_cast<unsigned char>((x & 1) != 0 ? v : v << 4);
}

// Adds one cut source line to the window sums: per produced pixel the channel sums (three),
// then the pixel count.
void accumulate(BandReader *r, const unsigned char *line) {
    int32_t *sums = r->sums;
    int32_t *counts = r->sums + 3 * static_cast<size_t>(r->outWidth);
    for (int32_t j = 0; j < r->outWidth; ++j) {
        const int32_t x0 = r->xStart[j];
        const int32_t x1 = r->xEnd[j];
        int32_t a = 0, b = 0, c = 0;
        for (int32_t x = x0; x < x1; ++x) {
            switch (r->depth) {
                case 1:
                    a += bitAt(line, x);
                    break;
                case 4:
                    a += nibbleAt(line, x);
                    break;
                case 8:
                    if (r->lineKind == LineKind::Color) {
                        const int idx = line[x];
                        const PaletteEntry e =
                            idx < r->palnum ? r->palette[idx] : PaletteEntry{0, 0, 0};
                        a += e.red;
                        b += e.green;
                        c += e.blue;
                    } else {
                        a += line[x];
                    }
                    break;
                default:
                    a += line[3 * x];
                    b += line[3 * x + 1];
                    c += line[3 * x + 2];
                    break;
            }
        }
        sums[3 * j] += a;
        sums[3 * j + 1] += b;
        sums[3 * j + 2] += c;
        counts[j] += x1 - x0;
    }
}

// Writes the produced line from the window sums (averages and ORs) or from one line (samples).
void emitLine(const BandReader *r, const unsigned char *first, unsigned char *out) {
    std::memset(out, 0, static_cast<size_t>(r->outBytes));
    const int32_t *sums = r->sums;
    const int32_t *counts = r->sums + 3 * static_cast<size_t>(r->outWidth);
    const bool sample = r->pixelOp == PixelOp::Sample;
    for (int32_t j = 0; j < r->outWidth; ++j) {
        const int32_t x = r->xStart[j];
        const int32_t n = counts[j] > 0 ? counts[j] : 1;
        switch (r->depth) {
            case 1: {
                // Black pixels in the window: sampled, ORed or averaged.
                int32_t black = sample ? bitAt(first, x) : sums[3 * j];
                if (r->lineKind == LineKind::Gray) {
                    const int32_t total = sample ? 1 : n;
                    out[j] = static_cast<unsigned char>(255 - 255 * black / total);
                } else {
                    putBit(out, j, black != 0);
                }
                break;
            }
            case 4:
                putNibble(out, j, nibbleAt(first, x));
                break;
            case 8:
                if (r->lineKind == LineKind::Color) {
                    const bool bgr = isBmp(r->format);
                    out[3 * j] =
                        static_cast<unsigned char>((bgr ? sums[3 * j + 2] : sums[3 * j]) / n);
                    out[3 * j + 1] = static_cast<unsigned char>(sums[3 * j + 1] / n);
                    out[3 * j + 2] =
                        static_cast<unsigned char>((bgr ? sums[3 * j] : sums[3 * j + 2]) / n);
                } else {
                    out[j] = sample ? first[x] : static_cast<unsigned char>(sums[3 * j] / n);
                }
                break;
            default:
                for (int ch = 0; ch < 3; ++ch) {
                    out[3 * j + ch] = sample ? first[3 * x + ch]
                                             : static_cast<unsigned char>(sums[3 * j + ch] / n);
                }
                break;
        }
    }
}

// Makes one produced line from `rows` source lines starting at source line `first` (lines
// before it are passed over): 1, 0 when the source holds none of them, or a status.
int16_t makeLine(BandFileContext *ctx, BandReader *r, int32_t first, int32_t rows,
                 unsigned char *out, bool &failed) {
    const unsigned char *raw = nullptr;
    int16_t status;
    while (r->rowsUsed < first) {
        status = nextSourceLine(ctx, r, &raw, failed);
        if (status != VI_OK) return status;
    }
    const bool sample = r->pixelOp == PixelOp::Sample;
    if (!sample) {
        std::memset(r->sums, 0, sizeof(int32_t) * 4 * static_cast<size_t>(r->outWidth));
    }
    int32_t taken = 0;
    for (; taken < rows; ++taken) {
        status = nextSourceLine(ctx, r, &raw, failed);
        if (status != VI_OK) {
            if (failed || taken == 0) return status;
            break;
        }
        if (taken == 0 || !sample) {
            cutLine(r, raw, r->cutLine);
            if (!sample) accumulate(r, r->cutLine);
        }
        if (sample) {
            // The rest of a sampled window is passed over with the next window's skip.
            break;
        }
    }
    emitLine(r, r->cutLine, out);
    return VI_OK;
}

// The cut only: the lines of one band, copied and cut where needed.
int32_t plainLines(BandFileContext *ctx, BandReader *r) {
    if (r->bandPos >= r->available) {
        if (r->remaining <= 0) return 0;
        const int16_t status = r->read(ctx, r, r->bandHeight);
        if (status != VI_OK) return status;
        r->available = r->lastRead;
        r->bandPos = 0;
    }
    const bool copy = r->left != 0 || r->invertBits != 0;
    int32_t n = 0;
    while (r->bandPos < r->available && r->producedTotal < r->outHeight) {
        unsigned char *line = r->bandLines[r->bandPos++];
        ++r->rowsUsed;
        if (copy) {
            cutLine(r, line, r->outLines[n]);
            line = r->outLines[n];
        }
        r->produced[n++] = line;
        ++r->producedTotal;
    }
    return n;
}

// Lines of a vertical window for the shrink: ky, two for the OR, one when sampling.
int32_t windowRows(const BandReader *r) {
    if (r->vScaling >= 0) return 1;
    if (r->pixelOp == PixelOp::Sample) return 1;
    if (r->pixelOp == PixelOp::Or) return 2;
    return r->ky;
}

// The step to the next vertical window: ky, plus 1 when the period counter comes round.
int32_t nextRowStep(BandReader *r) {
    if (r->vScaling == 0) return 1;
    ++r->rowCounter;
    if (r->rowCounter == r->py) {
        r->rowCounter = 0;
        return r->ky + 1;
    }
    return r->ky;
}

// Shrinking or enlarging (either axis): up to bandHeight produced lines.
int32_t scaledLines(BandFileContext *ctx, BandReader *r) {
    int32_t n = 0;
    const size_t bytes = static_cast<size_t>(r->outBytes);
    while (n < r->bandHeight && r->producedTotal < r->outHeight) {
        unsigned char *out = r->outLines[n];
        bool failed = false;
        int16_t status = VI_OK;
        if (r->vScaling > 0 && r->repeatLeft > 0) {
            std::memcpy(out, r->heldLine, bytes);
            --r->repeatLeft;
        } else if (r->vScaling > 0) {
            status = makeLine(ctx, r, r->rowsUsed, 1, r->heldLine, failed);
            if (status == VI_OK) {
                // Each source line stands ky times, once more on every py-th line.
                const bool extra = r->rowCounter == r->py;
                if (extra) r->rowCounter = 0;
                ++r->rowCounter;
                r->repeatLeft = r->ky + (extra ? 1 : 0) - 1;
                std::memcpy(out, r->heldLine, bytes);
                r->haveHeld = 1;
            }
        } else {
            status = makeLine(ctx, r, r->nextRow, windowRows(r), out, failed);
            if (status == VI_OK) {
                r->nextRow += nextRowStep(r);
                std::memcpy(r->heldLine, out, bytes);
                r->haveHeld = 1;
            }
        }
        if (status != VI_OK) {
            // A source cut short or failing gives -123; a source read to its end fills the
            // lines the rounding of the result size still owes with the last line.
            if (failed || r->remaining > 0) return VI_ERR_READ;
            if (r->haveHeld == 0) return n;
            std::memcpy(out, r->heldLine, bytes);
        }
        r->produced[n++] = out;
        ++r->producedTotal;
    }
    return n;
}

}  // namespace

int32_t nextBandLines(BandFileContext *ctx, BandReader *reader) {
    if (reader->producedTotal >= reader->outHeight) return 0;
    return reader->hScaling == 0 && reader->vScaling == 0 ? plainLines(ctx, reader)
                                                          : scaledLines(ctx, reader);
}

int16_t skipBandLines(BandFileContext *ctx, BandReader *reader) {
    if (reader->top <= 0) return VI_OK;
    if (reader->handler->skip != nullptr) {
        return reader->handler->skip(ctx, reader, reader->top) == VI_OK ? VI_OK : VI_ERR_READ;
    }
    // Without a skip operation the top lines are read and dropped.
    for (int32_t left = reader->top; left > 0;) {
        if (reader->read(ctx, reader, std::min(left, reader->bandHeight)) != VI_OK ||
            reader->lastRead <= 0) {
            return VI_ERR_READ;
        }
        left -= reader->lastRead;
    }
    return VI_OK;
}

void closeBandSource(BandFileContext *ctx, BandReader *reader) {
    if (ctx->state != nullptr && reader->handler != nullptr) reader->handler->close(ctx);
    ctx->state = nullptr;
}

int16_t reopenBandSource(BandFileContext *ctx, BandReader *reader, CPict *pict) {
    closeBandSource(ctx, reader);
    // The open fills the header fields again: the record's result fields are kept.
    CPict header = *pict;
    header.data = nullptr;
    header.palette = nullptr;
    header.palnum = 0;
    const int16_t zeroIsBlack = ctx->zeroIsBlack;
    const int16_t grayPalette = ctx->grayPalette;
    int16_t status = reader->handler->open(&header, ctx);
    imageFree(header.palette);
    if (status != VI_OK) return status;
    ctx->zeroIsBlack = zeroIsBlack;
    ctx->grayPalette = grayPalette;
    reader->remaining = reader->top + reader->clipHeight;
    reader->available = 0;
    reader->lastRead = 0;
    reader->bandPos = 0;
    reader->producedTotal = 0;
    reader->rowsUsed = 0;
    reader->nextRow = 0;
    reader->rowCounter = 1;
    reader->repeatLeft = 0;
    reader->haveHeld = 0;
    status = skipBandLines(ctx, reader);
    if (status != VI_OK) closeBandSource(ctx, reader);
    return status;
}

void freeBandReader(BandReader *reader) {
    if (reader == nullptr) return;
    imageFree(reader->bandLines);
    imageFree(reader->bandBuffer);
    imageFree(reader->cutLine);
    imageFree(reader->xStart);
    imageFree(reader->xEnd);
    imageFree(reader->sums);
    imageFree(reader->heldLine);
    imageFree(reader->outLines);
    imageFree(reader->outBuffer);
    imageFree(reader->produced);
    std::memset(reader, 0, sizeof *reader);
}

}  // namespace vi
