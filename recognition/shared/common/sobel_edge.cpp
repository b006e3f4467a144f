/*
 * sobel_edge.cpp: the Sobel edge image with its level, which the corner searches scan for a
 * card's border lines.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "capture_helpers.h"

namespace engine_common {

namespace {

// |Gx| + |Gy| of the 3 x 3 neighbourhood whose rows are a (above), b and c (below), each
// read at the columns left, centre and right.
inline int sobel(int a0, int a1, int a2, int b0, int b2, int c0, int c1, int c2) {
    const int gx = (a2 + 2 * b2 + c2) - (a0 + 2 * b0 + c0);
    const int gy = (a0 + 2 * a1 + a2) - (c0 + 2 * c1 + c2);
    return std::abs(gx) + std::abs(gy);
}

inline unsigned char clampByte(int value) {
    return static_cast<unsigned char>(value > 255 ? 255 : value);
}

// Grey rows: every byte of the row takes part, the padding that ends it included.
int greyEdges(const CPict *image, CPict *edge) {
    int largest = 0;
    // Columns 1 .. cje - 2 of the source, within the edge image's row.
    const int32_t last = std::min(image->cje - 2, edge->cje - 1);
    for (int32_t y = 1; y + 1 < image->height; ++y) {
        const unsigned char *a = image->data + static_cast<size_t>(y - 1) * image->cje;
        const unsigned char *b = a + image->cje;
        const unsigned char *c = b + image->cje;
        unsigned char *out = edge->data + static_cast<size_t>(y) * edge->cje;
        for (int32_t x = 1; x <= last; ++x) {
            const int v = clampByte(
                sobel(a[x - 1], a[x], a[x + 1], b[x - 1], b[x + 1], c[x - 1], c[x], c[x + 1]) >> 2);
            out[x] = static_cast<unsigned char>(v);
            largest = std::max(largest, v);
        }
    }
    return largest;
}

// Colour rows: three channels of `step` bytes a pixel, read through fetch(row, x, channel).
template <typename Fetch>
int colourEdges(const CPict *image, CPict *edge, Fetch fetch) {
    int largest = 0;
    for (int32_t y = 1; y + 1 < image->height; ++y) {
        const unsigned char *a = image->data + static_cast<size_t>(y - 1) * image->cje;
        const unsigned char *b = a + image->cje;
        const unsigned char *c = b + image->cje;
        unsigned char *out = edge->data + static_cast<size_t>(y) * edge->cje;
        for (int32_t x = 1; x + 1 < image->width; ++x) {
            int strongest = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const int s = sobel(fetch(a, x - 1, ch), fetch(a, x, ch), fetch(a, x + 1, ch),
                                    fetch(b, x - 1, ch), fetch(b, x + 1, ch), fetch(c, x - 1, ch),
                                    fetch(c, x, ch), fetch(c, x + 1, ch));
                strongest = std::max(strongest, s);
            }
            const int v = clampByte(strongest / 6);
            out[x] = static_cast<unsigned char>(v);
            largest = std::max(largest, v);
        }
    }
    return largest;
}

}  // namespace

int makeEdgeImageLike(const CPict *image, CPict *edge) {
    *edge = *image;
    edge->data = nullptr;
    edge->palette = nullptr;
    edge->palnum = 0;
    edge->depth = 8;
    if (CreateNewImageToCPictInfo(edge) != VI_OK || edge->data == nullptr) {
        edge->data = nullptr;
        return -111;
    }
    return 1;
}

int makeSobelEdgeImage(const CPict *image, CPict *edge, int *level) {
    if (image == nullptr || edge == nullptr || level == nullptr || image->data == nullptr ||
        image->height < 3 || (image->depth != 8 && image->depth != 24))
        return 1;
    if (makeEdgeImageLike(image, edge) != 1) return -111;
    int largest = 0;
    if (image->depth == 24) {
        largest = colourEdges(image, edge, [](const unsigned char *row, int32_t x, int ch) {
            return static_cast<int>(row[3 * x + ch]);
        });
    } else if (image->palette == nullptr || image->palnum <= 0) {
        largest = greyEdges(image, edge);
    } else {
        // The palette as a table of all 256 indices; those beyond its count read as black.
        int table[256][3] = {};
        for (int k = 0; k < std::min<int>(image->palnum, 256); ++k) {
            table[k][0] = image->palette[k].red;
            table[k][1] = image->palette[k].green;
            table[k][2] = image->palette[k].blue;
        }
        largest = colourEdges(image, edge, [&table](const unsigned char *row, int32_t x, int ch) {
            return table[row[x]][ch];
        });
    }
    *level = static_cast<int>(0.3 * largest);
    return 1;
}

}  // namespace engine_common
