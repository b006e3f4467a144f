/*
 * lit_pages.cpp: grey card pages with known ink.
 *
 *   makeLitPage, LitPage::paperPixels
 *   makeCameraPhoto, CameraPhoto::count, CameraPhoto::black
 */
#include "lit_pages.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "page_composer.h"

namespace vqtest {

// A separable running maximum over rows, then over columns.
void markEdges(std::vector<uint8_t> &kind, int32_t w, int32_t h, int32_t reach) {
    // Holds the ink spread sideways only. The column passes spread that up and down, so each ink
    // pixel reaches a square of 2 * reach + 1 a side, 7 x 7 for a reach of 3.
    std::vector<uint8_t> near(kind.size(), 0);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t *k = kind.data() + static_cast<size_t>(y) * w;
        uint8_t *n = near.data() + static_cast<size_t>(y) * w;
        for (int32_t x = 0; x < w; ++x) {
            if (k[x] != kInk) continue;
            for (int32_t i = std::max(0, x - reach); i <= std::min(w - 1, x + reach); ++i) n[i] = 1;
        }
    }
    for (int32_t x = 0; x < w; ++x) {
        // Far enough away that rows before the first mark in a column count as out of reach.
        int32_t last = -1000000;
        for (int32_t y = 0; y < h; ++y) {
            if (near[static_cast<size_t>(y) * w + x]) last = y;
            if (y - last <= reach) {
                uint8_t &k = kind[static_cast<size_t>(y) * w + x];
                // Only paper turns into edge, so ink keeps its kind.
                if (k == kPaper) k = kEdge;
            }
        }
        // The pass above reached the rows below each mark; this one runs upwards for the rows
        // above it.
        last = 1000000;
        for (int32_t y = h - 1; y >= 0; --y) {
            if (near[static_cast<size_t>(y) * w + x]) last = y;
            if (last - y <= reach) {
                uint8_t &k = kind[static_cast<size_t>(y) * w + x];
                if (k == kPaper) k = kEdge;
            }
        }
    }
}

int64_t LitPage::paperPixels() const {
    return std::count(kind.begin(), kind.end(), kPaper);
}

LitPage makeLitPage(int32_t width, int32_t height, int16_t dpi, uint32_t seed) {
    LitPage page;
    const Pict mask = makeTextBlobs(width, height, dpi, 255, 0, seed);
    page.kind.assign(static_cast<size_t>(width) * height, kPaper);
    page.grey = makeGray(
        width, height,
        [&](int32_t x, int32_t y) {
            // Shadow on the left, full light on the right, a steep ramp between.
            const double u = std::clamp((x - 0.4 * width) / (0.2 * width), 0.0, 1.0);
            // The ramp is level at both ends, so the light has no kink: 175 up to 40 % of the
            // width, 250 from 60 %, and 212.5 halfway.
            const double paper = 175.0 + 75.0 * u * u * (3 - 2 * u);
            const bool ink = mask.row(y)[x] == 0;
            if (ink) page.kind[static_cast<size_t>(y) * width + x] = kInk;
            // Ink runs from 70 in the shadow to 100 in full light, below the darkest paper at 175.
            return static_cast<uint8_t>(ink ? paper * 0.4 : paper);
        },
        dpi);
    // The callback records the ink while makeGray runs, so the edges can be marked only
    // afterwards.
    markEdges(page.kind, width, height, 3);
    return page;
}

}  // namespace vqtest

namespace vqtest {

void drawGlyphs(CPict &bits, const PageBox &area, int32_t gw, int32_t gh, int32_t stroke,
                bool black) {
    // Fills a rectangle whose corners are both included, clipped to the image, so an area may
    // reach past its borders.
    auto put = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = std::max(y0, 0); y <= std::min(y1, bits.height - 1); ++y) {
            unsigned char *row = bits.data + static_cast<size_t>(y) * bits.cje;
            for (int32_t x = std::max(x0, 0); x <= std::min(x1, bits.width - 1); ++x) {
                const auto bit = static_cast<unsigned char>(0x80 >> (x & 7));
                row[x >> 3] =
                    static_cast<unsigned char>(black ? row[x >> 3] | bit : row[x >> 3] & ~bit);
            }
        }
    };
    // The gaps are a third of the width and half the height: glyphs of 12 x 18 repeat every 16
    // columns and 27 rows.
    const int32_t stepX = gw + gw / 3;
    const int32_t stepY = gh + gh / 2;
    int k = 0;
    // Only whole glyphs are drawn; one that would cross the right or bottom side of the area is
    // left out.
    for (int32_t y = area.top; y + gh - 1 <= area.bottom; y += stepY) {
        for (int32_t x = area.left; x + gw - 1 <= area.right; x += stepX, ++k) {
            const int32_t r = x + gw - 1, b = y + gh - 1;
            // k runs on from row to row, so the three shapes keep taking turns across row ends.
            switch (k % 3) {
                case 0:  // a ring
                    put(x, y, r, y + stroke - 1);
                    put(x, b - stroke + 1, r, b);
                    put(x, y, x + stroke - 1, b);
                    put(r - stroke + 1, y, r, b);
                    break;
                case 1:  // a bar with a foot
                    // Exactly stroke pixels wide for odd strokes too: with gw 12 and stroke 3 it
                    // covers columns x + 5 to x + 7.
                    put(x + gw / 2 - stroke / 2, y, x + gw / 2 + stroke - 1 - stroke / 2, b);
                    put(x, b - stroke + 1, r, b);
                    break;
                default:  // a hook
                    put(x, y, x + stroke - 1, b);
                    put(x, y + gh / 3, r, y + gh / 3 + stroke - 1);
                    put(r - stroke + 1, y + gh / 3, r, b);
                    break;
            }
        }
    }
}

Pict greyFromBits(const CPict &bits, uint8_t ink, uint8_t paper) {
    return makeGray(
        bits.width, bits.height,
        [&](int32_t x, int32_t y) {
            const unsigned char *row = bits.data + static_cast<size_t>(y) * bits.cje;
            return (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? ink : paper;
        },
        bits.xres);
}

}  // namespace vqtest

namespace vqtest {

namespace {

bool inside(const PageBox *box, int32_t x, int32_t y) {
    // No box means the whole photo; the sides of a box belong to it.
    return box == nullptr ||
           (x >= box->left && x <= box->right && y >= box->top && y <= box->bottom);
}

}  // namespace

int64_t CameraPhoto::count(uint8_t k, const PageBox *within) const {
    int64_t n = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            n += kind[static_cast<size_t>(y) * width + x] == k && inside(within, x, y);
        }
    }
    return n;
}

// Counts set bits among the pixels of one kind. The rows and columns walked are the photo's, so
// bits must be at least as large.
int64_t CameraPhoto::black(const CPict &bits, uint8_t k, const PageBox *within) const {
    int64_t n = 0;
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char *row = bits.data + static_cast<size_t>(y) * bits.cje;
        for (int32_t x = 0; x < width; ++x) {
            if (kind[static_cast<size_t>(y) * width + x] != k || !inside(within, x, y)) continue;
            n += (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
    }
    return n;
}

// The text is drawn first, then shaded into the grey photo, and the palette and colour forms are
// taken from that, so all three share one kind map. One random generator serves both text and
// noise: an extra draw anywhere changes everything drawn after it.
CameraPhoto makeCameraPhoto(int32_t width, int32_t height, int16_t dpi, uint32_t seed) {
    CameraPhoto photo;
    photo.width = width;
    photo.height = height;
    // The card: a heading, then lines of smaller glyphs.
    PageComposer card(width, height, dpi);
    Random random(seed);
    const std::string letters = "0123456789AEFHILTXi";
    auto text = [&](int n) {
        std::string s;
        // The 19 must match the number of letters.
        for (int i = 0; i < n; ++i) s += random.below(6) == 0 ? ' ' : letters[random.below(19)];
        return s;
    };
    const int32_t margin = card.mm(5);
    const int32_t big = card.mm(5), small = card.mm(2.6);
    card.row(text(12), margin, margin, big * 3 / 4, big, big, std::max(2, big / 8));
    for (int32_t top = margin + big * 2; top + small < height - margin; top += small * 2) {
        // The columns that fit between the margins, less a random few, so line ends are ragged. On
        // a narrow page n can be zero or less, and text then returns an empty string.
        const int32_t n = (width - 2 * margin) / (small * 9 / 10) - random.below(8);
        card.row(text(n), margin, top, small * 3 / 4, small, small * 9 / 10,
                 std::max(2, small / 8));
    }
    const Pict ink = card.render(kTextLayer);
    // The shadow: deep from 55 % to 75 % of the width and from 20 % to 80 % of the height,
    // graded linearly over 1 cm on every side (so it does not reach the photo's edges, where
    // the surroundings of a pixel beyond the edge are taken as the photo's mean).
    const int32_t ramp = card.mm(10);
    const int32_t deep[4] = {static_cast<int32_t>(0.55 * width), static_cast<int32_t>(0.2 * height),
                             static_cast<int32_t>(0.75 * width),
                             static_cast<int32_t>(0.8 * height)};
    // The recorded box takes in the ramps as well, so it bounds all the shaded pixels.
    photo.shadow = {deep[0] - ramp, deep[1] - ramp, deep[2] + ramp, deep[3] + ramp};
    auto grade = [&](int32_t v, int32_t from, int32_t to) {
        if (v >= from && v <= to) return 1.0;
        // With a ramp of 100 and from at 500, v = 450 gives 0.5 and v = 400 falls through to 0.
        if (v > from - ramp && v < from) return static_cast<double>(v - (from - ramp)) / ramp;
        if (v > to && v < to + ramp) return static_cast<double>(to + ramp - v) / ramp;
        return 0.0;
    };
    auto shade = [&](int32_t x, int32_t y) {
        // The smaller grade wins, so both directions must be inside for full shadow, where 45 % of
        // the light is left. Grades of 0.5 and 0.2 give 1 - 0.11 = 0.89.
        return 1 - 0.55 * std::min(grade(x, deep[0], deep[2]), grade(y, deep[1], deep[3]));
    };
    photo.kind.assign(static_cast<size_t>(width) * height, kPaper);
    photo.grey = makeGray(
        width, height,
        [&](int32_t x, int32_t y) {
            // Light falls from the top left: 250 there, 180 at the bottom right.
            const double lit = 250.0 - 70.0 * (0.6 * x / width + 0.4 * y / height);
            const double paper = lit * shade(x, y);
            const bool isInk = (ink.row(y)[x >> 3] >> (7 - (x & 7))) & 1;
            if (isInk) photo.kind[static_cast<size_t>(y) * width + x] = kInk;
            const int noise = random.below(7) - 3;
            // Ink is 30 % of the paper around it, so it darkens with the shadow: paper at 200 has
            // ink at 60, and paper shaded to 90 has ink at 27, before noise.
            const double level = (isInk ? paper * 0.3 : paper) + noise;
            // Clamped before narrowing, since a level outside 0 to 255 would wrap in a byte.
            return static_cast<uint8_t>(std::clamp(std::lround(level), 0L, 255L));
        },
        dpi);
    markEdges(photo.kind, width, height, 3);
    // The palette form: the same levels as indexes into a grey ramp.
    VICopyCPictToCPict(photo.grey.get(), photo.palette.get());
    std::vector<PaletteEntry> ramp256;
    // Entry i is grey level i, so the copied levels serve unchanged as indexes. A byte counter
    // could never reach 256 and the loop would not end.
    for (int16_t i = 0; i < 256; ++i) ramp256.push_back({i, i, i});
    setPalette(*photo.palette, ramp256);
    photo.color = makeImage(width, height, 24, dpi);
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char *g = photo.grey.row(y);
        unsigned char *c = photo.color.row(y);
        // Three equal bytes keep the grey level, so the colour form has the noise and shadow of
        // the grey one.
        for (int32_t x = 0; x < width; ++x) c[3 * x] = c[3 * x + 1] = c[3 * x + 2] = g[x];
    }
    return photo;
}

}  // namespace vqtest
