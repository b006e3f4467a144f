// The Sobel edge image: its size rules, the values of plain steps and a card against a
// per-pixel reference. Built twice: into the engine's tests and alone from the helper's source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "capture_helpers.h"
#include "synthetic_images.h"

using vqtest::Pict;

namespace {

// The edge value of (x, y) written straight from the kernels, for comparison.
int referenceEdge(const CPict &image, int32_t x, int32_t y) {
    auto channel = [&](int32_t px, int32_t py, int ch) -> int {
        const unsigned char *row = image.data + static_cast<size_t>(py) * image.cje;
        if (image.depth == 24) return row[3 * px + ch];
        if (image.palette == nullptr) return row[px];
        const PaletteEntry &e = image.palette[row[px]];
        return ch == 0 ? e.red : ch == 1 ? e.green : e.blue;
    };
    const int channels = image.depth == 8 && image.palette == nullptr ? 1 : 3;
    int strongest = 0;
    for (int ch = 0; ch < channels; ++ch) {
        auto p = [&](int dx, int dy) { return channel(x + dx, y + dy, ch); };
        const int gx = p(1, -1) + 2 * p(1, 0) + p(1, 1) - p(-1, -1) - 2 * p(-1, 0) - p(-1, 1);
        const int gy = p(-1, -1) + 2 * p(0, -1) + p(1, -1) - p(-1, 1) - 2 * p(0, 1) - p(1, 1);
        strongest = std::max(strongest, std::abs(gx) + std::abs(gy));
    }
    return std::min(255, channels == 1 ? strongest / 4 : strongest / 6);
}

// The edge image and level of image, checked against the reference pixel by pixel.
void expectMatchesReference(const CPict &image) {
    Pict edge;
    int level = -1;
    ASSERT_EQ(engine_common::makeSobelEdgeImage(&image, edge.get(), &level), 1);
    ASSERT_NE(edge->data, nullptr);
    EXPECT_EQ(edge->depth, 8);
    EXPECT_EQ(edge->palette, nullptr);
    EXPECT_EQ(edge->width, image.width);
    EXPECT_EQ(edge->height, image.height);
    EXPECT_EQ(edge->xres, image.xres);
    // Grey rows are read to their last byte, padding included.
    const bool grey = image.depth == 8 && image.palette == nullptr;
    const int32_t lastColumn = grey ? image.cje - 2 : image.width - 2;
    int largest = 0;
    int mismatches = 0;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const bool border = x == 0 || y == 0 || x > lastColumn || y == image.height - 1;
            const int want = border ? 0 : referenceEdge(image, x, y);
            largest = std::max(largest, want);
            if (edge->data[static_cast<size_t>(y) * edge->cje + x] != want) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(level, static_cast<int>(0.3 * largest));
}

TEST(SobelEdge, TooFewRowsOrAnotherDepthMakesNothing) {
    Pict twoRows = vqtest::makeGray(10, 2, [](int32_t x, int32_t) { return x < 5 ? 0 : 255; });
    Pict bits = vqtest::makeImage(16, 16, 1);
    for (CPict *image : {twoRows.get(), bits.get()}) {
        Pict edge;
        int level = -7;
        EXPECT_EQ(engine_common::makeSobelEdgeImage(image, edge.get(), &level), 1);
        EXPECT_EQ(edge->data, nullptr);
        EXPECT_EQ(edge->width, 0);
        EXPECT_EQ(level, -7);
    }
}

TEST(SobelEdge, UniformImagesGiveNoEdges) {
    Pict grey = vqtest::makeGray(16, 9, [](int32_t, int32_t) { return 140; });  // no padding
    Pict rgb = vqtest::makeRgbImage(13, 9, {0, 0, 0, 0, 30, 200, 90}, {});
    for (CPict *image : {grey.get(), rgb.get()}) {
        Pict edge;
        int level = -1;
        ASSERT_EQ(engine_common::makeSobelEdgeImage(image, edge.get(), &level), 1);
        EXPECT_EQ(level, 0);
        EXPECT_TRUE(std::all_of(edge->data, edge->data + edge->cje * edge->height,
                                [](unsigned char v) { return v == 0; }));
    }
}

TEST(SobelEdge, RedToBlackStepInColourAndPalette) {
    // Columns 0..4 pure red, 5..9 black: (4 x 255) / 6 on both sides of the step.
    Pict rgb = vqtest::makeRgbImage(10, 6, {0, 0, 0, 0, 255, 0, 0}, {{5, 0, 9, 5, 0, 0, 0}});
    Pict palette = vqtest::makePaletteImage(10, 6, {{255, 0, 0}, {0, 0, 0}}, 0, {{5, 0, 9, 5, 1}});
    for (CPict *image : {rgb.get(), palette.get()}) {
        Pict edge;
        int level = -1;
        ASSERT_EQ(engine_common::makeSobelEdgeImage(image, edge.get(), &level), 1);
        for (int32_t y = 1; y <= 4; ++y) {
            const unsigned char *row = edge->data + y * edge->cje;
            EXPECT_EQ(row[3], 0);
            EXPECT_EQ(row[4], 170);
            EXPECT_EQ(row[5], 170);
            EXPECT_EQ(row[6], 0);
        }
        EXPECT_EQ(level, 51);
        expectMatchesReference(*image);
    }
}

TEST(SobelEdge, SteepestGreyDiagonalIsHeldAt255) {
    // White above the diagonal: S / 4 = 382 on it, stored as 255 rather than its low byte.
    Pict grey = vqtest::makeGray(8, 8, [](int32_t x, int32_t y) { return x > y ? 255 : 0; });
    Pict edge;
    int level = -1;
    ASSERT_EQ(engine_common::makeSobelEdgeImage(grey.get(), edge.get(), &level), 1);
    EXPECT_EQ(edge->data[3 * edge->cje + 3], 255);
    EXPECT_EQ(level, 76);
}

TEST(SobelEdge, GreyRowsIncludeTheirPaddingBytes) {
    // Width 6, rows of 8 bytes: the padding (0) after a white row takes part as pixels.
    Pict grey = vqtest::makeGray(6, 5, [](int32_t, int32_t) { return 255; });
    ASSERT_EQ(grey->cje, 8);
    Pict edge;
    int level = -1;
    ASSERT_EQ(engine_common::makeSobelEdgeImage(grey.get(), edge.get(), &level), 1);
    EXPECT_EQ(edge->data[2 * edge->cje + 4], 0);
    EXPECT_EQ(edge->data[2 * edge->cje + 5], 255);  // S / 4 = 255 beside the padding
    EXPECT_EQ(edge->data[2 * edge->cje + 6], 255);
}

TEST(SobelEdge, CardMatchesThePerPixelReference) {
    Pict card = vqtest::makeColorCard(215, 130, 60, 5);
    expectMatchesReference(*card);
    Pict grey = vqtest::makeTextBlobs(203, 97, 300, 230, 20, 3);
    expectMatchesReference(*grey);
}

}  // namespace
