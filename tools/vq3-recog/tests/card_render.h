// The test cards of the field recognition: four lines rendered in IPAGothic, one under the
// other, one of them optionally leaning like italic type; and three lines set vertically, one
// glyph under the other, the columns from right to left.
#ifndef VQ3_RECOG_CARD_RENDER_H
#define VQ3_RECOG_CARD_RENDER_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "vktimgio.h"

namespace cardrender {

inline const std::vector<std::string> &cardLines() {
    static const std::vector<std::string> lines = {"山田太郎", "株式会社みらい技研",
                                                   "東京都港区芝公園", "営業部"};
    return lines;
}

/* The lines at the pixel size into page (1-bit, 400 dpi, released with ClearCPictInfo), 20
 * pixels from the left, each 1.6 sizes below the last; the line leaning (-1 none) has its rows
 * shifted right by (its bottom - row) x tan(angle). False when the font is missing. */
inline bool renderLines(CPict *page, const std::vector<std::string> &lines, int pixels,
                        int leaning = -1, int angle = 0) {
    const auto face = platform::fonts::Face::fromFamily("IPAGothic");
    if (!face) return false;
    const double t = std::tan(angle * std::numbers::pi / 180.0);
    std::vector<platform::fonts::TextBitmap> bitmaps;
    int32_t width = 0;
    for (const std::string &text : lines) {
        auto bitmap = face->render(text, pixels);
        if (!bitmap) return false;
        width = std::max(width, bitmap->width + static_cast<int32_t>(bitmap->height * t) + 1);
        bitmaps.push_back(std::move(*bitmap));
    }
    const int32_t step = pixels * 8 / 5;
    InitCPictInfo(page);
    page->width = width + 40;
    page->height = step * static_cast<int32_t>(bitmaps.size()) + 40;
    page->depth = 1;
    page->xres = page->yres = page->res = 400;
    if (CreateNewImageToCPictInfo(page) != VI_OK) return false;
    std::memset(page->data, 0, static_cast<size_t>(page->cje) * page->height);
    for (size_t n = 0; n < bitmaps.size(); ++n) {
        const auto &b = bitmaps[n];
        const double lean = static_cast<int>(n) == leaning ? t : 0.0;
        for (int32_t y = 0; y < b.height; ++y) {
            const int32_t shift = static_cast<int32_t>((b.height - 1 - y) * lean);
            for (int32_t x = 0; x < b.width; ++x) {
                if ((b.rows[static_cast<size_t>(y) * b.bytesPerRow + x / 8] & (0x80 >> (x % 8))) ==
                    0) {
                    continue;
                }
                const int32_t px = 20 + x + shift, py = 20 + static_cast<int32_t>(n) * step + y;
                page->data[static_cast<size_t>(py) * page->cje + px / 8] |=
                    static_cast<uint8_t>(0x80 >> (px % 8));
            }
        }
    }
    return true;
}

/* The card's lines. */
inline bool renderCard(CPict *page, int pixels, int leaning = -1, int angle = 0) {
    return renderLines(page, cardLines(), pixels, leaning, angle);
}

inline const std::vector<std::string> &verticalCardLines() {
    static const std::vector<std::string> lines = {"東京都港区芝公園", "山田太郎",
                                                   "株式会社みらい技研"};
    return lines;
}

/* The vertical lines at the pixel size into page (1-bit, 400 dpi, released with
 * ClearCPictInfo): each character in an em cell of its own, centred across the column (the
 * face's vertical setting), the columns 1.6 sizes apart from right to left, 20 pixels from the
 * edges. Apart, the cells follow each other down the column; touching, each glyph's ink starts
 * on the row right after the previous glyph's ink, so that no white row parts them and their
 * strokes meet wherever they share columns. False when the font is missing. */
inline bool renderVerticalCard(CPict *page, int pixels, bool touching = false) {
    const auto face = platform::fonts::Face::fromFamily("IPAGothic");
    if (!face) return false;
    struct Cell {
        platform::fonts::TextBitmap bitmap;
        int32_t top;
    };
    std::vector<std::vector<Cell>> columns;
    int32_t bottom = 0;
    for (const std::string &text : verticalCardLines()) {
        std::vector<Cell> cells;
        int32_t inkEnd = 0;
        for (size_t i = 0; i < text.size();) {
            size_t n = 1;
            while (i + n < text.size() && (static_cast<uint8_t>(text[i + n]) & 0xC0) == 0x80) ++n;
            auto cell =
                face->render(text.substr(i, n), pixels, platform::fonts::Direction::Vertical, 0);
            if (!cell || cell->glyphs.empty()) return false;
            const auto &ink = cell->glyphs.front();
            int32_t top = 20 + static_cast<int32_t>(cells.size()) * pixels;
            if (touching && !cells.empty() && !ink.empty()) top = inkEnd - ink.top;
            if (!ink.empty()) inkEnd = top + ink.bottom + 1;
            bottom = std::max(bottom, top + cell->height);
            cells.push_back({std::move(*cell), top});
            i += n;
        }
        columns.push_back(std::move(cells));
    }
    const int32_t step = pixels * 8 / 5;
    InitCPictInfo(page);
    page->width = step * static_cast<int32_t>(columns.size()) + 40;
    page->height = bottom + 20;
    page->depth = 1;
    page->xres = page->yres = page->res = 400;
    if (CreateNewImageToCPictInfo(page) != VI_OK) return false;
    std::memset(page->data, 0, static_cast<size_t>(page->cje) * page->height);
    for (size_t c = 0; c < columns.size(); ++c) {
        const int32_t left = page->width - 20 - pixels - static_cast<int32_t>(c) * step;
        for (const Cell &cell : columns[c]) {
            const auto &b = cell.bitmap;
            for (int32_t y = 0; y < b.height; ++y) {
                for (int32_t x = 0; x < b.width; ++x) {
                    if (!b.at(x, y)) continue;
                    const int32_t px = left + x, py = cell.top + y;
                    page->data[static_cast<size_t>(py) * page->cje + px / 8] |=
                        static_cast<uint8_t>(0x80 >> (px % 8));
                }
            }
        }
    }
    return true;
}

}  // namespace cardrender

#endif
