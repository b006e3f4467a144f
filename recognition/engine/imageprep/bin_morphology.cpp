/*
 * bin_morphology.cpp: erosion and dilation of black-and-white images by a structuring element.
 *
 *   Packed rows        eng::erodeBinImage, eng::dilateBinImage
 *   Byte images        eng::erodeByteImage3x3, eng::dilateByteImage3x3
 *
 * The packed operations work on 64-bit words: each row is read once into a row of words with
 * a zero word on either side (the white outside of the row), and every member of the element
 * shifts a whole row of words at a time. An element of bytes 0 and 1 (every caller's) thus
 * costs a few word operations per 64 pixels; an element with other byte values is summed
 * pixel by pixel as it is defined.
 */
#include <cstring>

#include "heading_chars.h"

namespace {

/* Words of a row of cje bytes, with one white word before and one after. */
int32_t wordsOfRow(int32_t cje) {
    return (cje + 7) / 8 + 2;
}

/* A row as words (the most significant bit the leftmost pixel); the bytes past cje and
 * the two border words are white. */
void loadRowWords(const unsigned char *row, int32_t cje, uint64_t *words) {
    const int32_t n = wordsOfRow(cje);
    words[0] = 0;
    words[n - 1] = 0;
    int32_t i = 0;
    for (; i + 8 <= cje; i += 8) {
        uint64_t w;
        std::memcpy(&w, row + i, 8);
        words[1 + i / 8] = __builtin_bswap64(w);
    }
    if (i < cje) {
        uint64_t w = 0;
        for (int32_t k = 0; i + k < cje; ++k)
            w |= static_cast<uint64_t>(row[i + k]) << (56 - 8 * k);
        words[1 + i / 8] = w;
    }
}

/* The cje bytes of a row of words back into row. */
void storeRowWords(const uint64_t *words, int32_t cje, unsigned char *row) {
    int32_t i = 0;
    for (; i + 8 <= cje; i += 8) {
        const uint64_t w = __builtin_bswap64(words[1 + i / 8]);
        std::memcpy(row + i, &w, 8);
    }
    if (i < cje) {
        const uint64_t w = words[1 + i / 8];
        for (int32_t k = 0; i + k < cje; ++k)
            row[i + k] = static_cast<unsigned char>(w >> (56 - 8 * k));
    }
}

/* Word i (1 .. n - 2) of the row seen from dx pixels to the right: pixel x of the result is
 * pixel x + dx of the row; |dx| < 64. */
inline uint64_t shiftedWord(const uint64_t *words, int32_t i, int32_t dx) {
    if (dx == 0) return words[i];
    if (dx > 0) return (words[i] << dx) | (words[i + 1] >> (64 - dx));
    return (words[i] >> -dx) | (words[i - 1] << (64 + dx));
}

bool plainElement(const unsigned char *element, int32_t c, int32_t d) {
    for (int32_t k = 0; k < c * d; ++k) {
        if (element[k] > 1) return false;
    }
    return true;
}

/* Rows of words of the whole image, and an accumulator row, from CALLOC. */
struct WordImage {
    uint64_t *words = nullptr;
    int32_t perRow = 0;
    ~WordImage() { FREE(words, 0); }
    bool load(const unsigned char *rows, int32_t cje, int32_t height) {
        perRow = wordsOfRow(cje);
        words = static_cast<uint64_t *>(
            CALLOC(static_cast<unsigned long>(perRow) * (static_cast<unsigned long>(height) + 1),
                   sizeof(uint64_t)));
        if (words == nullptr) return false;
        for (int32_t y = 0; y < height; ++y) {
            loadRowWords(rows + static_cast<size_t>(y) * cje, cje, row(y));
        }
        return true;
    }
    uint64_t *row(int32_t y) { return words + static_cast<size_t>(y) * perRow; }
};

bool usable(const unsigned char *rows, int32_t cje, int32_t height, const unsigned char *element,
            int32_t c, int32_t d) {
    return rows != nullptr && element != nullptr && cje > 0 && height > 0 && c > 0 && d > 0 &&
           c < 64 && d < 64;
}

/* Pixel x of a packed row, 0 outside the row's bytes. */
inline int pixelAt(const unsigned char *row, int32_t cje, int32_t x) {
    if (x < 0 || x >= cje * 8) return 0;
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

/* Erosion by an element with byte values above 1, pixel by pixel. */
void erodeWeighted(const unsigned char *rows, int32_t cje, int32_t height,
                   const unsigned char *element, int32_t c, int32_t d, unsigned char *out) {
    long n = 0;
    for (int32_t k = 0; k < c * d; ++k) n += element[k] == 1;
    for (int32_t y = d / 2; y < height - d / 2; ++y) {
        const unsigned char *row = rows + static_cast<size_t>(y) * cje;
        unsigned char *target = out + static_cast<size_t>(y) * cje;
        for (int32_t x = 0; x < cje * 8; ++x) {
            if (!pixelAt(row, cje, x)) continue;
            long sum = 0;
            for (int32_t r = 0; r < d; ++r) {
                const unsigned char *source = rows + static_cast<size_t>(y + r - d / 2) * cje;
                for (int32_t k = 0; k < c; ++k) {
                    sum += pixelAt(source, cje, x + k - c / 2) * element[r * c + k];
                }
            }
            if (sum == n) target[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
        }
    }
}

/*
 * The packed erosion (Erode) or dilation into a new buffer: each processed row starts as the
 * row itself and is combined (AND for the erosion, OR for the dilation) with the row of every
 * member of the element shifted by the member's offsets. The erosion processes rows d/2 to
 * height - d/2 - 1, so every neighbour row exists; the dilation every row, leaving out
 * neighbour rows outside the image. An erosion element with bytes above 1 goes through
 * erodeWeighted.
 */
template <bool Erode>
unsigned char *morphology(const unsigned char *rows, int32_t cje, int32_t height,
                          const unsigned char *element, int32_t c, int32_t d) {
    if (!usable(rows, cje, height, element, c, d)) return nullptr;
    auto *out = static_cast<unsigned char *>(
        CALLOC(static_cast<unsigned long>(cje) * static_cast<unsigned long>(height), 1));
    if (out == nullptr) return nullptr;
    if (Erode && !plainElement(element, c, d)) {
        erodeWeighted(rows, cje, height, element, c, d, out);
        return out;
    }
    WordImage image;
    if (!image.load(rows, cje, height)) {
        FREE(out, 0);
        return nullptr;
    }
    const int32_t n = image.perRow;
    uint64_t *acc = image.row(height);  // the spare row
    const int32_t first = Erode ? d / 2 : 0, end = Erode ? height - d / 2 : height;
    for (int32_t y = first; y < end; ++y) {
        const uint64_t *centre = image.row(y);
        for (int32_t i = 1; i < n - 1; ++i) acc[i] = centre[i];
        for (int32_t r = 0; r < d; ++r) {
            const int32_t sy = y + r - d / 2;
            if (sy < 0 || sy >= height) continue;
            const uint64_t *source = image.row(sy);
            for (int32_t k = 0; k < c; ++k) {
                if (element[r * c + k] == 0) continue;
                const int32_t dx = k - c / 2;
                if (Erode) {
                    for (int32_t i = 1; i < n - 1; ++i) acc[i] &= shiftedWord(source, i, dx);
                } else {
                    for (int32_t i = 1; i < n - 1; ++i) acc[i] |= shiftedWord(source, i, dx);
                }
            }
        }
        storeRowWords(acc, cje, out + static_cast<size_t>(y) * cje);
    }
    return out;
}

}  // namespace

namespace eng {

/*
 * erodeBinImage
 * Notes:
 *   1. The element is read row by row with c bytes a row: member (dx, dy) is byte
 *      (dy + d/2) x c + (dx + c/2), for the c x d positions the element holds (an element of
 *      even size reaches one column or row further left or up than right or down).
 *   2. Only rows d/2 to height - d/2 - 1 are processed, so every neighbour row exists.
 */
unsigned char *erodeBinImage(const unsigned char *rows, int32_t cje, int32_t height,
                             const unsigned char *element, int32_t c, int32_t d) {
    return morphology<true>(rows, cje, height, element, c, d);
}

/*
 * dilateBinImage
 * Notes:
 *   1. A white pixel becomes black when the sum of its neighbours times the element bytes is
 *      above zero, that is when any neighbour at a non-zero byte is black; black stays black.
 */
unsigned char *dilateBinImage(const unsigned char *rows, int32_t cje, int32_t height,
                              const unsigned char *element, int32_t c, int32_t d) {
    return morphology<false>(rows, cje, height, element, c, d);
}

}  // namespace eng

namespace {

/* The image in a work area of (width + 2) x (height + 2) bytes with a zero border, each pixel
 * replaced by the 3 x 3 test of its neighbourhood. Null when the area cannot be allocated. */
template <class Test>
unsigned char *byteImage3x3(unsigned char *image, int32_t width, int32_t height, Test test) {
    if (image == nullptr) return nullptr;
    if (width <= 0 || height <= 0) return image;
    const size_t stride = static_cast<size_t>(width) + 2;
    auto *work =
        static_cast<unsigned char *>(CALLOC(stride * (static_cast<size_t>(height) + 2), 1));
    if (work == nullptr) return nullptr;
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(work + (y + 1) * stride + 1, image + static_cast<size_t>(y) * width,
                    static_cast<size_t>(width));
    }
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char *above = work + static_cast<size_t>(y) * stride;
        const unsigned char *middle = above + stride;
        const unsigned char *below = middle + stride;
        unsigned char *out = image + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            out[x] = test(above + x, middle + x, below + x) ? 1 : 0;
        }
    }
    FREE(work, 0);
    return image;
}

}  // namespace

namespace eng {

unsigned char *erodeByteImage3x3(unsigned char *image, int32_t width, int32_t height) {
    return byteImage3x3(image, width, height,
                        [](const unsigned char *a, const unsigned char *m, const unsigned char *b) {
                            return a[0] && a[1] && a[2] && m[0] && m[1] && m[2] && b[0] && b[1] &&
                                   b[2];
                        });
}

unsigned char *dilateByteImage3x3(unsigned char *image, int32_t width, int32_t height) {
    return byteImage3x3(image, width, height,
                        [](const unsigned char *a, const unsigned char *m, const unsigned char *b) {
                            return a[0] || a[1] || a[2] || m[0] || m[1] || m[2] || b[0] || b[1] ||
                                   b[2];
                        });
}

}  // namespace eng
