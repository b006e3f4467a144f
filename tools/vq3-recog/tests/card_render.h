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
inline bool renderCard(CPict *page, int pixels, int leaning = -1, int angle = 0) {
    const auto face = platform::fonts::Face::fromFamily("IPAGothic");
    if (!face) return false;
    const double t = std::tan(angle * std::numbers::pi / 180.0);
    std::vector<platform::fonts::TextBitmap> bitmaps;
    int32_t width = 0;
    for (const std::string &text : cardLines()) {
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

inline const std::vector<std::string> &verticalCardLines() {
    static const std::vector<std::string> lines = {"東京都港区芝公園", "山田太郎",
                                                   "株式会社みらい技研"};
    return lines;
}

/* The vertical lines at the pixel size into page (1-bit, 400 dpi, released with
 * ClearCPictInfo): each character in an em cell of its own, centred (the face's vertical
 * setting), the cells pixels + spacing apart down the column (a negative spacing lets the
 * glyphs meet), the columns 1.6 sizes apart from right to left, 20 pixels from the edges.
 * False when the font is missing. */
inline bool renderVerticalCard(CPict *page, int pixels, int spacing = 0) {
    const auto face = platform::fonts::Face::fromFamily("IPAGothic");
    if (!face) return false;
    std::vector<std::vector<platform::fonts::TextBitmap>> columns;
    size_t longest = 0;
    for (const std::string &text : verticalCardLines()) {
        std::vector<platform::fonts::TextBitmap> cells;
        for (size_t i = 0; i < text.size();) {
            size_t n = 1;
            while (i + n < text.size() && (static_cast<uint8_t>(text[i + n]) & 0xC0) == 0x80) ++n;
            auto cell =
                face->render(text.substr(i, n), pixels, platform::fonts::Direction::Vertical, 0);
            if (!cell) return false;
            cells.push_back(std::move(*cell));
            i += n;
        }
        longest = std::max(longest, cells.size());
        columns.push_back(std::move(cells));
    }
    const int32_t step = pixels * 8 / 5, pitch = pixels + spacing;
    InitCPictInfo(page);
    page->width = step * static_cast<int32_t>(columns.size()) + 40;
    page->height = pitch * static_cast<int32_t>(longest) + pixels + 40;
    page->depth = 1;
    page->xres = page->yres = page->res = 400;
    if (CreateNewImageToCPictInfo(page) != VI_OK) return false;
    std::memset(page->data, 0, static_cast<size_t>(page->cje) * page->height);
    for (size_t c = 0; c < columns.size(); ++c) {
        const int32_t left = page->width - 20 - pixels - static_cast<int32_t>(c) * step;
        for (size_t k = 0; k < columns[c].size(); ++k) {
            const auto &b = columns[c][k];
            const int32_t top = 20 + static_cast<int32_t>(k) * pitch;
            for (int32_t y = 0; y < b.height; ++y) {
                for (int32_t x = 0; x < b.width; ++x) {
                    if (!b.at(x, y)) continue;
                    const int32_t px = left + x, py = top + y;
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
