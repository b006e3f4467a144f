// Erosion and dilation of packed 1-bit rows and of byte images: small figures, the borders of
// the image and of the row, and a pixel-by-pixel reference on random images.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "fault_runs.h"
#include "heading_chars.h"

namespace {

using vqtest::Pict;

// Most tests here build a small image, send it through apply and compare the outcome with a
// hand-made pixel list or with reference, which computes the same operation slowly from its
// definition. The engine returns raw rows in a new buffer, so apply holds them in Rows, has
// asImage copy them into an image record and lets the buffer go. The byte-image operations differ:
// they work in place and return their own argument. The last test, built only with
// VQ_FAULT_INJECTION, repeats the calls while memory is refused.
const unsigned char kOnes[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};

// A buffer from the morphology, released with FREE.
struct Rows {
    unsigned char *p = nullptr;
    // The destructor releases the buffer on each way out of a scope, including apply's early
    // return. Use Rows as a local only: a copy would hold the same pointer and free it twice.
    ~Rows() { FREE(p, 0); }
};

// The rows of an operation's result as a record of the source's size, for bitAt.
Pict asImage(const CPict &source, const unsigned char *rows) {
    Pict out = vqtest::makeBits(source.width, source.height);
    // Whole rows are copied, padding included, so makeBits must give the new image the source's
    // cje. Stray bits past the width thus stay visible to the comparisons.
    std::memcpy(out->data, rows, static_cast<size_t>(source.cje) * source.height);
    return out;
}

enum class Op { Erode, Dilate };

Pict apply(Op op, const CPict &p, const unsigned char *element = kOnes, int32_t c = 3,
           int32_t d = 3) {
    Rows r;
    r.p = op == Op::Erode ? eng::erodeBinImage(p.data, p.cje, p.height, element, c, d)
                          : eng::dilateBinImage(p.data, p.cje, p.height, element, c, d);
    EXPECT_NE(r.p, nullptr);
    // The failure is already recorded, and a blank image lets the caller go on dereferencing the
    // result.
    if (r.p == nullptr) return vqtest::makeBits(p.width, p.height);
    return asImage(p, r.p);
}

// The black pixels of an image, as (x, y) over all 8 x cje columns.
std::vector<std::pair<int32_t, int32_t>> blackPixels(const CPict &p) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < 8 * p.cje; ++x) {
            if (vqtest::bitAt(p, x, y)) out.emplace_back(x, y);
        }
    }
    return out;
}

// Lists the pixels row by row and left to right, the order of blackPixels, because the vectors are
// compared element by element. square(7, 4, 3) covers columns 7 to 9 and rows 4 to 6.
std::vector<std::pair<int32_t, int32_t>> square(int32_t left, int32_t top, int32_t size) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t y = top; y < top + size; ++y) {
        for (int32_t x = left; x < left + size; ++x) out.emplace_back(x, y);
    }
    return out;
}

// The operations as defined, pixel by pixel: the neighbourhood of (x, y) at member byte
// (dy + d/2) x c + (dx + c/2); outside the rows' bytes and the image white.
Pict reference(Op op, const CPict &p, const unsigned char *element, int32_t c, int32_t d) {
    Pict out = vqtest::makeBits(p.width, p.height);
    const int32_t columns = 8 * p.cje;
    auto at = [&](int32_t x, int32_t y) {
        return x >= 0 && x < columns && y >= 0 && y < p.height && vqtest::bitAt(p, x, y) ? 1 : 0;
    };
    int n = 0;
    // n counts the bytes equal to 1, while sum below adds the byte values themselves. The two
    // differ for an element holding a 2: eight ones and a 2 in the centre give n = 8, but a fully
    // black neighbourhood sums to 10 and is eroded. A black centre with six black neighbours sums
    // to 8 and stays.
    for (int32_t k = 0; k < c * d; ++k) n += element[k] == 1;
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            int sum = 0;
            // For d = 3 dy runs from -1 to 1, and for c = 5 dx runs from -2 to 2. An even size
            // reaches one further back than forward: 4 gives -2 to 1.
            for (int32_t dy = -(d / 2); dy < d - d / 2; ++dy) {
                for (int32_t dx = -(c / 2); dx < c - c / 2; ++dx) {
                    sum += at(x + dx, y + dy) * element[(dy + d / 2) * c + (dx + c / 2)];
                }
            }
            bool black;
            if (op == Op::Erode) {
                // The first and last d / 2 rows become white whatever the element holds, so an
                // image one row high erodes to nothing under a 3 x 3 element. Columns have no such
                // rule; they lose their ends only where the element reaches white outside the row.
                black = y >= d / 2 && y < p.height - d / 2 && at(x, y) && sum == n;
            } else {
                // A black pixel stays black even when the element has no member, where sum is 0
                // throughout.
                black = at(x, y) || sum > 0;
            }
            if (black) vqtest::setBitAt(*out, x, y);
        }
    }
    return out;
}

TEST(BinMorphologyTest, ErodingASquareLeavesItsInnerSquareThenItsCentre) {
    Pict p = vqtest::makeBits(20, 12);
    vqtest::fillBits(*p, 6, 3, 10, 7);  // 5 x 5, across the byte boundary at 8
    // Each erosion takes one pixel off each side: columns 6 to 10 become 7 to 9, then 8 alone. The
    // dilations retrace these steps exactly because the figure is a square, like the element.
    Pict once = apply(Op::Erode, *p);
    EXPECT_EQ(blackPixels(*once), square(7, 4, 3));
    Pict twice = apply(Op::Erode, *once);
    EXPECT_EQ(blackPixels(*twice), square(8, 5, 1));
    Pict grown = apply(Op::Dilate, *twice);
    EXPECT_EQ(blackPixels(*grown), square(7, 4, 3));
    EXPECT_EQ(blackPixels(*apply(Op::Dilate, *grown)), square(6, 3, 5));
}

TEST(BinMorphologyTest, ErosionClearsTheFirstAndLastRowsAndTheRowEnds) {
    Pict p = vqtest::makeBits(32, 6);  // four bytes a row, no padding
    vqtest::fillBits(*p, 0, 0, 31, 5);
    Pict eroded = apply(Op::Erode, *p);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // Column 31 is followed in memory by column 0 of the next row, black here. An erosion
            // that took that bit as the right neighbour would leave column 31 black and fail.
            const bool inner = y >= 1 && y <= 4 && x >= 1 && x <= 30;
            ASSERT_EQ(vqtest::bitAt(*eroded, x, y), inner) << x << "," << y;
        }
    }
}

TEST(BinMorphologyTest, DilatingAPixelGivesA3x3SquareAnywhere) {
    struct Case {
        int32_t x, y;
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    // The last two cases sit at the row ends, where a carry into the adjoining byte would blacken
    // column 31 of the row above or column 0 of the row below.
    const std::vector<Case> cases = {
        {12, 4, square(11, 3, 3)},
        {7, 4, square(6, 3, 3)},  // right edge of a byte
        {8, 4, square(7, 3, 3)},  // left edge of the next
        {12, 0, {{11, 0}, {12, 0}, {13, 0}, {11, 1}, {12, 1}, {13, 1}}},
        {12, 9, {{11, 8}, {12, 8}, {13, 8}, {11, 9}, {12, 9}, {13, 9}}},
        {0, 5, {{0, 4}, {1, 4}, {0, 5}, {1, 5}, {0, 6}, {1, 6}}},
        {31, 5, {{30, 4}, {31, 4}, {30, 5}, {31, 5}, {30, 6}, {31, 6}}},
    };
    for (const Case &k : cases) {
        Pict p = vqtest::makeBits(32, 10);
        vqtest::setBitAt(*p, k.x, k.y);
        EXPECT_EQ(blackPixels(*apply(Op::Dilate, *p)), k.expected) << k.x << "," << k.y;
    }
}

TEST(BinMorphologyTest, EqualsThePixelReferenceOnRandomImages) {
    const unsigned char cross[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    const unsigned char corners[15] = {1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1};  // 5 x 3
    // With no member, erosion only clears the first and last rows, and dilation returns the image
    // as it was.
    const unsigned char none[9] = {};
    const unsigned char weighted[9] = {1, 1, 1, 1, 2, 1, 1, 1, 1};
    struct Element {
        const unsigned char *bytes;
        int32_t c, d;
    };
    const std::vector<Element> elements = {
        {kOnes, 3, 3}, {cross, 3, 3}, {corners, 5, 3}, {none, 3, 3}, {weighted, 3, 3}};
    // 1 x 1 is smaller than the elements, and the other widths are not multiples of 8, so their
    // rows end inside a byte.
    const std::vector<std::pair<int32_t, int32_t>> sizes = {{1, 1}, {13, 7}, {77, 31}, {203, 40}};
    uint32_t seed = 1;
    for (const auto &[w, h] : sizes) {
        // If density is the share of black pixels, a full 3 x 3 neighbourhood is black with a
        // chance of 0.3^9, about 0.00002, or 0.85^9, about 0.23. Erosion therefore needs the
        // denser images to leave anything to compare.
        for (const double density : {0.3, 0.85}) {
            Pict p = vqtest::makeRandomBits(w, h, seed++, density);
            // Bits past the width take part as they are stored.
            for (int32_t y = 0; y < h; y += 3) {
                // The operations receive cje and no width, so they cannot tell these bits from the
                // picture's own.
                for (int32_t x = w; x < 8 * p->cje; x += 2) vqtest::setBitAt(*p, x, y);
            }
            for (const Element &e : elements) {
                for (const Op op : {Op::Erode, Op::Dilate}) {
                    Pict ours = apply(op, *p, e.bytes, e.c, e.d);
                    Pict expected = reference(op, *p, e.bytes, e.c, e.d);
                    EXPECT_TRUE(vqtest::sameBits(*ours, *expected))
                        << (op == Op::Erode ? "erode " : "dilate ") << w << " x " << h
                        << " density " << density << " element " << e.c << " x " << e.d;
                }
            }
        }
    }
}

TEST(BinMorphologyTest, TheInputIsNeverChangedAndBadArgumentsGiveNull) {
    Pict p = vqtest::makeRandomBits(45, 9, 3);
    Pict before = vqtest::makeBits(45, 9);
    std::memcpy(before->data, p->data, static_cast<size_t>(p->cje) * p->height);
    apply(Op::Erode, *p);
    apply(Op::Dilate, *p);
    EXPECT_TRUE(vqtest::sameBits(*p, *before));
    // Each call has one bad argument and otherwise usable ones: no image, rows of zero bytes, no
    // element.
    EXPECT_EQ(eng::erodeBinImage(nullptr, 4, 2, kOnes, 3, 3), nullptr);
    EXPECT_EQ(eng::dilateBinImage(p->data, 0, 2, kOnes, 3, 3), nullptr);
    EXPECT_EQ(eng::dilateBinImage(p->data, p->cje, p->height, nullptr, 3, 3), nullptr);
}

TEST(BinMorphologyTest, ByteImages) {
    // 6 x 5, a 4 x 3 block at (1, 1) and a lone pixel at (5, 4).
    std::vector<unsigned char> image = {
        0, 0, 0, 0, 0, 0,  //
        0, 1, 7, 1, 1, 0,  //
        0, 1, 1, 1, 1, 0,  //
        0, 1, 1, 1, 1, 0,  //
        0, 0, 0, 0, 0, 1,  //
    };
    std::vector<unsigned char> eroded = image;
    // The 7 at (2, 1) lies in the neighbourhood of both surviving pixels, so any nonzero byte
    // there must count as ink. Working in place, the erosion must still judge by the old values:
    // (1, 1) is cleared, yet (2, 2) has to see it as set.
    EXPECT_EQ(eng::erodeByteImage3x3(eroded.data(), 6, 5), eroded.data());
    const std::vector<unsigned char> erodedExpected = {
        0, 0, 0, 0, 0, 0,  //
        0, 0, 0, 0, 0, 0,  //
        0, 0, 1, 1, 0, 0,  //
        0, 0, 0, 0, 0, 0,  //
        0, 0, 0, 0, 0, 0,  //
    };
    EXPECT_EQ(eroded, erodedExpected);
    std::vector<unsigned char> dilated = image;
    // The block covers columns 1 to 4 and rows 1 to 3, so growing by one fills the whole 6 x 5
    // image. The 7 comes out as 1.
    EXPECT_EQ(eng::dilateByteImage3x3(dilated.data(), 6, 5), dilated.data());
    const std::vector<unsigned char> dilatedExpected = {
        1, 1, 1, 1, 1, 1,  //
        1, 1, 1, 1, 1, 1,  //
        1, 1, 1, 1, 1, 1,  //
        1, 1, 1, 1, 1, 1,  //
        1, 1, 1, 1, 1, 1,  //
    };
    EXPECT_EQ(dilated, dilatedExpected);

    std::vector<unsigned char> empty = {5, 6, 7};
    // A height of 0 is not an error: the pointer comes back and the three bytes stay untouched.
    EXPECT_EQ(eng::erodeByteImage3x3(empty.data(), 3, 0), empty.data());
    EXPECT_EQ(eng::dilateByteImage3x3(empty.data(), 3, 0), empty.data());
    EXPECT_EQ(empty, (std::vector<unsigned char>{5, 6, 7}));
}

#ifdef VQ_FAULT_INJECTION
TEST(BinMorphologyTest, RefusedMemoryGivesNullAndKeepsTheImage) {
    Pict p = vqtest::makeRandomBits(70, 12, 5);
    Pict before = vqtest::makeBits(70, 12);
    std::memcpy(before->data, p->data, static_cast<size_t>(p->cje) * p->height);
    for (const Op op : {Op::Erode, Op::Dilate}) {
        const int16_t status = vqtest::runUntilNoRefusal(
            10, 1,
            [&]() -> int16_t {
                // Declared inside the attempt, so that a buffer obtained in one run is released
                // before the next.
                Rows r;
                r.p = op == Op::Erode ? eng::erodeBinImage(p->data, p->cje, 12, kOnes, 3, 3)
                                      : eng::dilateBinImage(p->data, p->cje, 12, kOnes, 3, 3);
                return r.p != nullptr ? 1 : -1;
            },
            [&](int16_t s, long n) { EXPECT_EQ(s, -1) << "refused from " << n; });
        EXPECT_EQ(status, 1);
    }
    std::vector<unsigned char> bytes(9 * 4, 1);
    const std::vector<unsigned char> kept = bytes;
    for (auto *op : {&eng::erodeByteImage3x3, &eng::dilateByteImage3x3}) {
        const int16_t status = vqtest::runUntilNoRefusal(
            10, 1,
            [&]() -> int16_t {
                // Each attempt starts from the original bytes, so the check after a refused run
                // shows what that run alone did to the image.
                bytes = kept;
                return (*op)(bytes.data(), 9, 4) != nullptr ? 1 : -1;
            },
            [&](int16_t s, long n) {
                EXPECT_EQ(s, -1) << "refused from " << n;
                EXPECT_EQ(bytes, kept);
            });
        EXPECT_EQ(status, 1);
    }
    EXPECT_TRUE(vqtest::sameBits(*p, *before));
}
#endif

}  // namespace
