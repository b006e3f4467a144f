/*
 * image_dumps.cpp: a record written as source text, for debugging.
 *
 *   Byte dump (format 99)  vi::byteDumpWrite
 *   Bit dump (format 98)   vi::bitDumpWrite
 *
 * Both begin with the record's width, cje, height and depth as C declarations. The byte dump
 * writes every pixel byte (row padding included) as an initialised array, ten to a line; the
 * bit dump draws the image as a grid of 0 and 1 under column and row rulers.
 */
#include <cstdio>

#include "format_codecs.h"
#include "record_helpers.h"

namespace {

// Checks the record, creates the file and writes the four declaration lines: the open file,
// or null with the status in `status`.
FILE *beginDump(const CPict *pict, int16_t &status) {
    status = CheckCPictParameter(pict);
    if (status != VI_OK) return nullptr;
    status = VI_ERR_OPEN;
    if (pict->filename == nullptr || pict->filename[0] == '\0') return nullptr;
    FILE *file = std::fopen(pict->filename, "w");
    if (file == nullptr) return nullptr;
    std::fprintf(file, "int width  = %d;\n", pict->width);
    std::fprintf(file, "int cje    = %d;\n", pict->cje);
    std::fprintf(file, "int height = %d;\n", pict->height);
    std::fprintf(file, "int depth  = %d;\n", pict->depth);
    status = VI_OK;
    return file;
}

int16_t endDump(FILE *file) {
    const bool failed = std::ferror(file) != 0;
    return std::fclose(file) == 0 && !failed ? VI_OK : VI_ERR_WRITE;
}

}  // namespace

namespace vi {

/*
 * byteDumpWrite
 *   in:  pict, a valid record with filename
 *   Return: 1; the status of CheckCPictParameter; -121 no name or file not created; -122 a
 *           failed write
 */
int16_t byteDumpWrite(const CPict *pict) {
    int16_t status;
    FILE *file = beginDump(pict, status);
    if (file == nullptr) return status;
    std::fputs("unsigned char image[] = {\n\t", file);
    const size_t bytes = pixelBytes(pict);
    int counter = 0;
    for (size_t i = 0; i < bytes; ++i) {
        std::fprintf(file, "0x%02x, ", pict->data[i]);
        if (++counter == 10) {
            std::fputs("\n\t", file);
            counter = 0;
        }
    }
    std::fputs("};\n", file);
    return endDump(file);
}

/*
 * bitDumpWrite
 *   in:  pict, a valid record with filename (read as 1 bit per pixel whatever its depth)
 *   Return: as byteDumpWrite
 */
int16_t bitDumpWrite(const CPict *pict) {
    int16_t status;
    FILE *file = beginDump(pict, status);
    if (file == nullptr) return status;
    std::fputs("\n   |", file);
    for (int32_t x = 1; x <= pict->width; ++x) std::fprintf(file, "%1d", x % 10);
    std::fputs("\n---+", file);
    for (int32_t x = 0; x < pict->width; ++x) std::fputc('-', file);
    for (int32_t y = 0; y < pict->height; ++y) {
        std::fprintf(file, "\n%03d|", y + 1);
        const unsigned char *row = rowAt(pict, y);
        for (int32_t x = 0; x < pict->width && x / 8 < pict->cje; ++x) {
            std::fputc((row[x >> 3] & (0x80 >> (x & 7))) != 0 ? '1' : '0', file);
        }
    }
    std::fputc('\n', file);
    return endDump(file);
}

}  // namespace vi
