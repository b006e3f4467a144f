// DIB records: headers by depth, the conversion in place and back, and refused headers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pixels.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using vqtest::Pict;

// Releases the header when the scope ends, also when an ASSERT leaves the test early. A null
// header is fine, but a holder must not be copied, as both would release the same header.
struct HeaderHolder {
    VIDIBHeader *h = nullptr;
    ~HeaderHolder() { VIClearDIBHeader(h); }
};

// The size is 40 bytes plus 4 for each table entry: 8 bits without a palette give 40 + 256 x 4 =
// 1064. Three cases stand out: 24 bits keeps room for one entry though it reports no colours, and
// 1 bit reports two colours whether the palette has one entry, with room for two, or five, with
// room for all five.
TEST(DibHeader, SizesAndFieldsByDepth) {
    struct Case {
        int16_t depth;
        int16_t palnum;
        int32_t size;
        uint32_t colorsUsed;
    } cases[] = {{1, 0, 48, 2},  {4, 0, 104, 16},  {8, 0, 1064, 256},
                 {24, 0, 44, 0}, {4, 16, 104, 16}, {4, 5, 60, 5},
                 {8, 3, 52, 3},  {1, 5, 60, 2},    {1, 1, 48, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << "/" << c.palnum);
        Pict p = vqtest::makeImage(9, 5, c.depth, 200);
        p->yres = 0;
        if (c.palnum > 0) {
            std::vector<PaletteEntry> e;
            // The casts are needed because brace initialisation does not narrow an int to int16_t.
            for (int i = 0; i < c.palnum; ++i)
                e.push_back({int16_t(10 + i), int16_t(20 + i), int16_t(30 + i)});
            vqtest::setPalette(*p, e);
        }
        HeaderHolder held;
        int32_t size = 0;
        ASSERT_EQ(ConvertCPictToDIBHeader(p.get(), &held.h, &size), VI_OK);
        EXPECT_EQ(size, c.size);
        const VIDIBHeader &h = *held.h;
        EXPECT_EQ(h.size, 40u);
        EXPECT_EQ(h.width, 9);
        EXPECT_EQ(h.height, 5);
        EXPECT_EQ(h.planes, 1);
        EXPECT_EQ(h.bitCount, c.depth);
        EXPECT_EQ(h.sizeImage, 5u * p->cje);
        // At 200 dots per inch, 200 / 0.0254 gives 7874 per metre.
        EXPECT_EQ(h.xPelsPerMeter, 7874);
        EXPECT_EQ(h.yPelsPerMeter, 7874);  // the horizontal value when yres is 0
        EXPECT_EQ(h.clrUsed, c.colorsUsed);
        const VIRgbQuad *t = VIDIBColors(held.h);
        // A record palette is stored as red, green, blue and the table as blue, green, red, so 10,
        // 20, 30 is read back from its other end. Without a palette a default table is made: white
        // then black for 1 bit, and grey levels otherwise, with entry 15 of the 4-bit table at 240
        // and entry 200 of the 8-bit table at 200.
        if (c.palnum > 0 && c.colorsUsed > 0) {
            EXPECT_EQ(t[0].blue, 30);
            EXPECT_EQ(t[0].green, 20);
            EXPECT_EQ(t[0].red, 10);
        } else if (c.depth == 1) {
            EXPECT_EQ(t[0].blue, 255);
            EXPECT_EQ(t[1].blue, 0);
        } else if (c.depth == 4) {
            EXPECT_EQ(t[15].red, 240);
        } else if (c.depth == 8) {
            EXPECT_EQ(t[200].green, 200);
        }
    }
}

TEST(DibHeader, ReleasesTheOldHeaderAndRefusesBadRecords) {
    Pict p = vqtest::makeImage(3, 3, 8);
    HeaderHolder held;
    int32_t size = 0;
    ASSERT_EQ(ConvertCPictToDIBHeader(p.get(), &held.h, &size), VI_OK);
    ASSERT_EQ(ConvertCPictToDIBHeader(p.get(), &held.h, &size), VI_OK);  // the first is released
    // A refused record still costs the caller the old header: it is released and the pointer set
    // to null, so nothing stale can be used after the error.
    p->depth = 2;
    EXPECT_EQ(ConvertCPictToDIBHeader(p.get(), &held.h, &size), VI_ERR_PARAM);
    EXPECT_EQ(held.h, nullptr);
    EXPECT_EQ(ConvertCPictToDIBHeader(nullptr, &held.h, &size), VI_ERR_PARAM);
    Pict empty;
    EXPECT_EQ(ConvertCPictToDIB(empty.get(), &held.h, nullptr), VI_ERR_PARAM);
    VIClearDIBHeader(nullptr);
}

TEST(DibRecord, TinyColourPixel) {
    // The value packs red 10, green 20, blue 30. The conversion works on the record's own pixels,
    // which hold blue first afterwards, and the 3-byte row counts as 4 bytes in sizeImage.
    Pict p = vqtest::makePixels(1, 1, 24, [](int32_t, int32_t) { return 0x0a141eu; });
    HeaderHolder held;
    ASSERT_EQ(ConvertCPictToDIB(p.get(), &held.h, nullptr), VI_OK);
    EXPECT_EQ(held.h->clrUsed, 0u);
    EXPECT_EQ(held.h->sizeImage, 4u);
    EXPECT_EQ(std::vector<int>(p->data, p->data + 3), (std::vector<int>{30, 20, 10}));
}

TEST(DibRecord, RoundTripsEveryDepth) {
    for (int16_t depth : vqtest::kPixelDepths) {
        for (int32_t height : {1, 4, 5}) {
            SCOPED_TRACE(testing::Message() << depth << " bits, height " << height);
            Pict p = vqtest::makeRandomPixels(11, height, depth, 5);
            p->xres = 200;
            p->yres = 100;
            if (depth == 4 || depth == 8) {
                std::vector<PaletteEntry> e;
                // Red i and green 255 - i can't be equal for a whole number, so no entry is grey.
                // That matters because an all-grey 8-bit table would be turned into plain grey
                // pixels on the way back and the palette would be lost.
                for (int i = 0; i < (1 << depth); ++i)
                    e.push_back({int16_t(i), int16_t(255 - i), 7});
                vqtest::setPalette(*p, e);
            }
            clearRowPadding(p.get());  // as the conversion back leaves it
            // The conversion overwrites the pixels of p, so the comparison needs a copy taken
            // beforehand.
            Pict original = vqtest::copyOf(*p);
            HeaderHolder held;
            ASSERT_EQ(ConvertCPictToDIB(p.get(), &held.h, nullptr), VI_OK);
            // Row i of the DIB is record row height - 1 - i (the middle row stays).
            const int32_t probe = depth == 24 ? 1 : 0;
            // At 24 bits red and blue change places as well as the rows, so the probe looks at the
            // middle byte, green, which keeps its place within the pixel.
            EXPECT_EQ(p->data[probe],
                      original->data[static_cast<size_t>(height - 1) * p->cje + probe]);
            Pict back;
            ASSERT_EQ(ConvertDIBToCPict(back.get(), held.h, p->data), VI_OK);
            EXPECT_TRUE(vqtest::buffersEqual(*back, *original));
            // The header holds whole dots per metre, and 7874 x 0.0254 is 199.9996, so the way
            // back must round to reach 200 again.
            EXPECT_EQ(back->xres, 200);
            EXPECT_EQ(back->res, 200);
            EXPECT_EQ(back->yres, 100);
            EXPECT_EQ(back->palnum, original->palnum);
            // Without pixel data only the description is filled.
            Pict described;
            ASSERT_EQ(ConvertDIBToCPict(described.get(), held.h, nullptr), VI_OK);
            EXPECT_EQ(described->data, nullptr);
            EXPECT_EQ(described->cje, original->cje);
        }
    }
}

// A DIB block of a header and colour table built by hand.
struct DibBlock {
    std::vector<uint32_t> words;  // 4-byte aligned storage
    // Ten words hold the 40-byte header and one more holds each colour. The vector starts zeroed,
    // and h() works out its pointer on each call, so returning the block by value leaves nothing
    // stale.
    explicit DibBlock(int entries) : words(10 + static_cast<size_t>(entries)) {}
    VIDIBHeader *h() { return reinterpret_cast<VIDIBHeader *>(words.data()); }
    VIRgbQuad *colors() { return VIDIBColors(h()); }
};

// The colour count written to the header and the number of entries really stored are separate, so
// a test can claim more colours than there is table for. The resolution of 11811 per metre is 300
// dots per inch.
DibBlock makeDib(int bits, int32_t w, int32_t hgt, uint32_t used, int entries) {
    DibBlock b(entries);
    *b.h() = {40, w, hgt, 1, static_cast<uint16_t>(bits), 0, 0, 11811, 11811, used, 0};
    return b;
}

TEST(DibRecord, OneBitTablesAndGreyTables) {
    // 1 bit with black first: every bit inverted.
    DibBlock bits = makeDib(1, 8, 1, 2, 2);
    bits.colors()[0] = {0, 0, 0, 0};
    bits.colors()[1] = {255, 255, 255, 0};
    // Records keep white as 0, so a black-first table turns 0x5a into 0xa5. Inverting the zero
    // bytes behind it would give 0xff, which is why the padding has to be cleared after the
    // inversion.
    const unsigned char row[4] = {0x5a, 0, 0, 0};
    Pict p;
    ASSERT_EQ(ConvertDIBToCPict(p.get(), bits.h(), row), VI_OK);
    EXPECT_EQ(p->data[0], 0xa5);
    EXPECT_EQ(p->data[1], 0);  // padding cleared
    EXPECT_EQ(p->xres, 300);

    // 8 bits with a grey table: plain grey, pixel values are the levels.
    DibBlock grey = makeDib(8, 3, 1, 3, 3);
    grey.colors()[0] = {9, 9, 9, 0};
    grey.colors()[1] = {50, 50, 50, 0};
    grey.colors()[2] = {200, 200, 200, 0};
    // Each index is replaced by its level, so 2, 0, 1 becomes 200, 9, 50 and no palette is needed
    // any more.
    const unsigned char idx[4] = {2, 0, 1, 0};
    Pict g;
    ASSERT_EQ(ConvertDIBToCPict(g.get(), grey.h(), idx), VI_OK);
    EXPECT_EQ(g->palnum, 0);
    EXPECT_EQ(g->palette, nullptr);
    EXPECT_EQ(std::vector<int>(g->data, g->data + 3), (std::vector<int>{200, 9, 50}));
    // One coloured entry keeps the palette.
    grey.colors()[1] = {50, 60, 50, 0};
    Pict c;
    ASSERT_EQ(ConvertDIBToCPict(c.get(), grey.h(), idx), VI_OK);
    EXPECT_EQ(c->palnum, 3);
    EXPECT_EQ(c->data[0], 2);
    EXPECT_EQ(c->palette[1].green, 60);
    // Colours used 0: no palette.
    DibBlock none = makeDib(8, 3, 1, 0, 0);
    Pict n;
    ASSERT_EQ(ConvertDIBToCPict(n.get(), none.h(), idx), VI_OK);
    EXPECT_EQ(n->palnum, 0);
    EXPECT_EQ(n->data[0], 2);
}

TEST(DibRecord, RefusedHeaders) {
    struct Case {
        const char *name;
        int bits;
        int32_t w, h;
        uint32_t used, compression;
    } cases[] = {{"compressed", 8, 2, 2, 0, 1},
                 {"zero width", 8, 0, 2, 0, 0},
                 {"negative height", 8, 2, -2, 0, 0},
                 {"16 bits", 16, 2, 2, 0, 0},
                 {"32 bits", 32, 2, 2, 0, 0},
                 {"too many colours", 4, 2, 2, 17, 0},
                 {"too many colours 8", 8, 2, 2, 257, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No colour entries are stored, even where the header claims 17 or 257, so the count must
        // be refused before the table is read. The limits are 16 entries for 4 bits and 256 for 8.
        DibBlock b = makeDib(c.bits, c.w, c.h, c.used, 0);
        b.h()->compression = c.compression;
        Pict p;
        // The odd width is a marker: if it is still there, the refusal came before the record was
        // written to.
        p->width = 77;
        EXPECT_EQ(ConvertDIBToCPict(p.get(), b.h(), nullptr), VI_ERR_PARAM);
        EXPECT_EQ(p->width, 77);  // untouched
    }
    EXPECT_EQ(ConvertDIBToCPict(nullptr, nullptr, nullptr), VI_ERR_PARAM);
}

#ifdef VQ_FAULT_INJECTION
TEST(DibRecord, NoMemoryLeavesNoPaletteAndNoPixels) {
    Pict p = vqtest::makeRandomPixels(5, 3, 8, 1);
    // Coloured entries force the conversion back to allocate a palette besides the pixels, so the
    // two rounds fail one allocation each. Both must end with no pixels, no palette and a count of
    // 0.
    vqtest::setPalette(*p, {{1, 2, 3}, {4, 5, 6}});
    HeaderHolder held;
    ASSERT_EQ(ConvertCPictToDIB(p.get(), &held.h, nullptr), VI_OK);
    for (int n = 0; n < 2; ++n) {
        Pict back;
        vktalloc9FailAfter(n);
        EXPECT_EQ(ConvertDIBToCPict(back.get(), held.h, p->data), VI_ERR_MEMORY);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(back->data, nullptr);
        EXPECT_EQ(back->palette, nullptr);
        EXPECT_EQ(back->palnum, 0);
    }
}
#endif

}  // namespace
