/*
 * ruled_line_output.h: the ruled lines of a page as the engine tools print and draw them.
 *
 *   saveToolPage, printRuledLines, writeRuledLineOverlay
 *
 * Shared by vq3-engine and vq3-ksc: a list prints as "<name> <count>" and one line
 * "  x0 y0 x1 y1" a ruled line; the overlay is a 24-bit copy of the 1-bit page with the
 * horizontal lines red and the vertical ones blue, 3 pixels wide.
 */
#ifndef VQ3_TOOLS_RULED_LINE_OUTPUT_H
#define VQ3_TOOLS_RULED_LINE_OUTPUT_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "enomen_records.h"
#include "vktimgio.h"

// Saves a record as path in format; prints "wrote PATH: W x H", or the save status to stderr
// ("<program>: PATH: save status S"). 0 saved, 1 not.
inline int saveToolPage(const char *program, CPict *pict, const char *path, int16_t format) {
    std::string name = path;
    pict->filename = name.data();
    pict->format = format;
    const int status = SaveImageFileProc(pict);
    pict->filename = nullptr;
    if (status != VI_OK) {
        std::fprintf(stderr, "%s: %s: save status %d\n", program, path, status);
        return 1;
    }
    std::printf("wrote %s: %d x %d\n", path, pict->width, pict->height);
    return 0;
}

inline void printRuledLines(const char *name, const RULED_LINE *head) {
    int count = 0;
    for (const RULED_LINE *l = head != nullptr ? head->next : nullptr; l != nullptr && l != head;
         l = l->next) {
        ++count;
    }
    std::printf("%s %d\n", name, count);
    if (head == nullptr) return;
    for (const RULED_LINE *l = head->next; l != head; l = l->next) {
        std::printf("  %d %d %d %d\n", l->x0, l->y0, l->x1, l->y1);
    }
}

// Paints a line 3 pixels wide into a 24-bit image in one colour.
inline void paintRuledLine(CPict *rgb, const RULED_LINE *l, uint8_t r, uint8_t g, uint8_t b) {
    const int32_t steps = std::max(std::abs(l->x1 - l->x0), std::abs(l->y1 - l->y0));
    for (int32_t k = 0; k <= steps; ++k) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(k) / steps;
        const auto cx = static_cast<int32_t>(std::lround(l->x0 + t * (l->x1 - l->x0)));
        const auto cy = static_cast<int32_t>(std::lround(l->y0 + t * (l->y1 - l->y0)));
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t x = cx + dx, y = cy + dy;
                if (x < 0 || y < 0 || x >= rgb->width || y >= rgb->height) continue;
                uint8_t *p =
                    rgb->data + static_cast<size_t>(y) * rgb->cje + 3 * static_cast<size_t>(x);
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
        }
    }
}

// A 24-bit copy of the 1-bit page with the lines drawn over it, saved as path. 0; 1.
inline int writeRuledLineOverlay(const char *program, const CPict *page, const RuledLinePair *lines,
                                 const char *path, int16_t format) {
    CPict rgb;
    InitCPictInfo(&rgb);
    rgb.width = page->width;
    rgb.height = page->height;
    rgb.depth = 24;
    rgb.xres = page->xres;
    rgb.yres = page->yres;
    rgb.res = page->res;
    if (CreateNewImageToCPictInfo(&rgb) != VI_OK) {
        std::fprintf(stderr, "%s: %s: no memory for the overlay\n", program, path);
        return 1;
    }
    for (int32_t y = 0; y < rgb.height; ++y) {
        const uint8_t *from = page->data + static_cast<size_t>(y) * page->cje;
        uint8_t *to = rgb.data + static_cast<size_t>(y) * rgb.cje;
        for (int32_t x = 0; x < rgb.width; ++x) {
            const uint8_t v = (from[x >> 3] & (0x80 >> (x & 7))) != 0 ? 0 : 255;
            to[3 * x] = to[3 * x + 1] = to[3 * x + 2] = v;
        }
    }
    for (const RULED_LINE *head : {lines->horizontal, lines->vertical}) {
        if (head == nullptr) continue;
        const bool horizontal = head == lines->horizontal;
        for (const RULED_LINE *l = head->next; l != head; l = l->next) {
            paintRuledLine(&rgb, l, horizontal ? 230 : 0, 0, horizontal ? 0 : 230);
        }
    }
    const int status = saveToolPage(program, &rgb, path, format);
    ClearCPictInfo(&rgb);
    return status;
}

#endif
