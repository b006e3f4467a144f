// Images as JPEG, PNG and TIFF bytes: round trips, the files' many layouts, and damaged bytes.
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// After <cstdio>: libjpeg's header needs size_t and FILE.
#include <jpeglib.h>

#include "platform/raster.h"

namespace {

using platform::raster::Image;
using platform::raster::Pixel;
using Bytes = std::vector<uint8_t>;

// A photo-like image: smooth gradients with an opaque alpha.
Image gradient(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The divisions round down and stay below 255: in a 64 x 48 image, pixel (10, 10)
            // becomes (39, 53, 22, 255).
            image.setPixel(x, y,
                           {uint8_t(x * 255 / width), uint8_t(y * 255 / height),
                            uint8_t((x + y) * 127 / (width + height)), 255});
        }
    }
    return image;
}

double meanDifference(const Image &a, const Image &b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i) sum += std::abs(a.pixels()[i] - b.pixels()[i]);
    return sum / double(a.pixels().size());
}

// A JPEG written by libjpeg itself from interleaved samples of the colour space.
Bytes libjpegFile(int width, int height, int components, J_COLOR_SPACE space, const Bytes &samples,
                  bool adobe = true) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The standard handler ends the process on a fatal error, so no return codes are
    // checked here.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates and grows the memory itself. The final pointer and size
    // are only valid after jpeg_finish_compress, and the caller must free the buffer.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    // The defaults are derived from in_color_space, so that is set first. They also choose a value
    // for the Adobe marker, so the override below has to come after this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    info.write_Adobe_marker = adobe;
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the row;
    // samples must hold height rows of width * components bytes.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row[1] = {const_cast<JSAMPLE *>(samples.data()) +
                           size_t(info.next_scanline) * size_t(width * components)};
        jpeg_write_scanlines(&info, row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// A PNG written by libpng itself: rows of packed samples of the colour type and depth, with an
// optional palette and transparency chunk.
struct PngLayout {
    int bitDepth = 8;
    int colorType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    std::vector<png_color> palette;
    // Entry i is the alpha of palette entry i; a list shorter than the palette leaves the
    // remaining colours opaque.
    Bytes paletteAlpha;
};

PngLayout layoutOf(int bitDepth, int colorType, bool interlaced = false,
                   std::vector<png_color> palette = {}, Bytes paletteAlpha = {}) {
    return {bitDepth, colorType, interlaced, std::move(palette), std::move(paletteAlpha)};
}

void appendTo(png_structp png, png_bytep data, png_size_t length) {
    Bytes *bytes = static_cast<Bytes *>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Builds the file in memory through appendTo. No setjmp is set up, so a layout libpng rejects
// aborts the test program instead of returning an error.
Bytes libpngFile(int width, int height, const PngLayout &layout, const Bytes &rowsBytes) {
    Bytes bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, appendTo, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), layout.bitDepth,
                 layout.colorType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alphas must be set before png_write_info, which writes the chunks that
    // precede the image data.
    if (!layout.palette.empty()) {
        png_set_PLTE(png, info, layout.palette.data(), int(layout.palette.size()));
    }
    if (!layout.paletteAlpha.empty()) {
        png_set_tRNS(png, info, layout.paletteAlpha.data(), int(layout.paletteAlpha.size()),
                     nullptr);
    }
    png_write_info(png, info);
    // The row length comes from the bytes passed in, not from the layout, so one formula serves
    // every depth: 2 bytes over 2 rows is 1 byte per row for 2-bit grey, 24 bytes is 12 per row
    // for 16-bit RGB. The size must be a multiple of the height.
    const size_t rowBytes = rowsBytes.size() / size_t(height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(const_cast<png_bytep>(rowsBytes.data()) + size_t(y) * rowBytes);
    }
    // Takes all rows at once because an interlaced file needs several passes over them, which
    // libpng makes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A TIFF file written by libtiff into the test's home, read back as bytes.
Bytes libtiffFile(int width, int height, int samples, int photometric, bool unassociatedAlpha,
                  const Bytes &pixels) {
    // Needs HOME to be set and writable. The name is fixed, so each call replaces the previous
    // file.
    const std::string path = std::string(std::getenv("HOME")) + "/written.tif";
    TIFF *tiff = TIFFOpen(path.c_str(), "w");
    // TIFFSetField is variadic and converts nothing to the type a tag expects, hence the explicit
    // casts on the values.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(photometric));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
    // Two rows per strip spread even a small picture over several strips: 40 rows make 20.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(2));
    // The fourth sample has to be declared as an extra one; unassociated means that the colours
    // are not multiplied by it.
    if (unassociatedAlpha) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    // Rows go in order from the top, as compressed strips have to be written sequentially.
    for (int y = 0; y < height; ++y) {
        TIFFWriteScanline(tiff, const_cast<uint8_t *>(pixels.data()) + size_t(y * width * samples),
                          uint32_t(y), 0);
    }
    // Closing writes out the last strip and the directory, so the file can only be read back after
    // it.
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(RasterJpeg, RoundTripsCloseToTheImage) {
    const Image image = gradient(64, 48);
    for (int quality : {90, 100}) {
        std::optional<Bytes> bytes = platform::raster::encodeJpeg(image, quality);
        ASSERT_TRUE(bytes);
        EXPECT_EQ((*bytes)[0], 0xFF);
        EXPECT_EQ((*bytes)[1], 0xD8);
        std::optional<Image> decoded = platform::raster::decodeImage(*bytes);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width(), 64);
        ASSERT_EQ(decoded->height(), 48);
        // JPEG is lossy, so the bound is on the mean error and is tighter at quality 100.
        EXPECT_LT(meanDifference(*decoded, image), quality == 100 ? 1.0 : 2.0);
        // JPEG stores no alpha; the decoder has to fill in 255.
        EXPECT_EQ(decoded->pixel(10, 10)[3], 255);
    }
    EXPECT_FALSE(platform::raster::encodeJpeg(Image(), 90));
    EXPECT_FALSE(platform::raster::encodeJpeg(Image(0, 5), 90));
}

TEST(RasterJpeg, TransparencyIsShownOverBlack) {
    Image image(16, 16);
    for (int y = 0; y < 16; ++y) {
        // The left half is fully clear but keeps a bright colour, which must not show up in the
        // JPEG. The pixels read below, at x = 2 and x = 13, lie away from the step between the
        // halves, where compression blurs.
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, {200, 100, 50, x < 8 ? uint8_t(0) : uint8_t(128)});
    }
    std::optional<Bytes> bytes = platform::raster::encodeJpeg(image, 100);
    ASSERT_TRUE(bytes);
    std::optional<Image> decoded = platform::raster::decodeImage(*bytes);
    ASSERT_TRUE(decoded);
    const Pixel clear = decoded->pixel(2, 8), half = decoded->pixel(13, 8);
    EXPECT_LE(clear[0], 3);
    // Over black a channel is scaled by its alpha: 200 * 128 / 255 is about 100, and likewise 100
    // gives 50 and 50 gives 25.
    EXPECT_NEAR(half[0], 100, 3);
    EXPECT_NEAR(half[1], 50, 3);
    EXPECT_NEAR(half[2], 25, 3);
}

TEST(RasterJpeg, GreyAndInkFilesDecodeToRgb) {
    Bytes grey(8 * 4);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i * 8);
    std::optional<Image> fromGrey =
        platform::raster::decodeImage(libjpegFile(8, 4, 1, JCS_GRAYSCALE, grey));
    ASSERT_TRUE(fromGrey);
    const Pixel pixel = fromGrey->pixel(5, 2);
    // Pixel (5, 2) is sample 2 * 8 + 5 = 21, whose value is 21 * 8 = 168.
    EXPECT_NEAR(pixel[0], 21 * 8, 2);
    EXPECT_EQ(pixel[0], pixel[1]);
    EXPECT_EQ(pixel[0], pixel[2]);

    // One cyan-and-some-black ink sample everywhere: stored inverted with the Adobe marker,
    // plain without it.
    const uint8_t cyan = 200, black = 50;
    for (bool adobe : {true, false}) {
        Bytes inks;
        for (int i = 0; i < 16 * 16; ++i) {
            if (adobe) {
                // Cyan 200 is stored as 55 and black 50 as 205; 255 stands for no magenta and no
                // yellow.
                inks.insert(inks.end(), {uint8_t(255 - cyan), 255, 255, uint8_t(255 - black)});
            } else {
                inks.insert(inks.end(), {cyan, 0, 0, black});
            }
        }
        std::optional<Image> fromInk =
            platform::raster::decodeImage(libjpegFile(16, 16, 4, JCS_CMYK, inks, adobe));
        ASSERT_TRUE(fromInk) << adobe;
        const Pixel rgb = fromInk->pixel(8, 8);
        // Red is 55 * 205 / 255, about 44, while green and blue are 205. If the inversion were
        // misjudged, red would come out near 39 but green and blue would be 0, so those two tell
        // the cases apart most clearly.
        EXPECT_NEAR(rgb[0], (255 - cyan) * (255 - black) / 255, 3) << adobe;
        EXPECT_NEAR(rgb[1], 255 - black, 3) << adobe;
        EXPECT_NEAR(rgb[2], 255 - black, 3) << adobe;
        EXPECT_EQ(rgb[3], 255);
    }
}

TEST(RasterJpeg, CutShortOrDamagedFilesAreRefused) {
    const Bytes bytes = *platform::raster::encodeJpeg(gradient(64, 64), 90);
    // The cuts fall just after the start marker, in the header, in the middle, and right before
    // the two-byte end marker, so a file that lacks nothing but its end is refused too.
    for (size_t length : {size_t(3), size_t(20), bytes.size() / 2, bytes.size() - 2}) {
        EXPECT_FALSE(
            platform::raster::decodeImage(Bytes(bytes.begin(), bytes.begin() + long(length))))
            << length;
    }
    Bytes noFrame = bytes;
    noFrame.resize(200);  // header tables only
    EXPECT_FALSE(platform::raster::decodeImage(noFrame));
}

TEST(RasterPng, RoundTripsExactlyWithAlpha) {
    Image image = gradient(31, 17);
    image.setPixel(3, 4, {10, 20, 30, 0});  // straight colours survive, even where transparent
    image.setPixel(5, 6, {0, 0, 255, 128});
    std::optional<Bytes> bytes = platform::raster::encodePng(image);
    ASSERT_TRUE(bytes);
    std::optional<Image> decoded = platform::raster::decodeImage(*bytes);
    ASSERT_TRUE(decoded);
    // Full equality is possible because PNG is lossless and encodePng hands the straight pixels to
    // libpng without premultiplying them.
    EXPECT_EQ(*decoded, image);
    EXPECT_FALSE(platform::raster::encodePng(Image()));
}

TEST(RasterPng, LayoutsExpandToRgba) {
    struct Case {
        const char *name;
        PngLayout layout;
        Bytes rows;  // 2 x 2 pixels
        Pixel topLeft, bottomRight;
    };
    // Index 0 is red and index 1 is blue. The palette case gives a single alpha, 128, so red
    // becomes half transparent and blue stays at 255.
    const std::vector<png_color> palette{{255, 0, 0}, {0, 0, 255}};
    // In the 2-bit case 0x30 is 00 11 in its upper four bits: pixel 0 is black and pixel 1 has the
    // top value 3, which expands to 255. The 16-bit samples are scaled, not cut to their high
    // byte: 0x00FF becomes 1, where dropping the low byte would give 0, and 0x1234 becomes 18.
    const Case cases[] = {
        {"grey",
         layoutOf(8, PNG_COLOR_TYPE_GRAY),
         {10, 20, 30, 40},
         {10, 10, 10, 255},
         {40, 40, 40, 255}},
        {"grey and alpha",
         layoutOf(8, PNG_COLOR_TYPE_GRAY_ALPHA),
         {10, 5, 20, 6, 30, 7, 40, 8},
         {10, 10, 10, 5},
         {40, 40, 40, 8}},
        {"2-bit grey",
         layoutOf(2, PNG_COLOR_TYPE_GRAY),
         {0x00, 0x30},
         {0, 0, 0, 255},
         {255, 255, 255, 255}},
        {"16-bit colour",
         layoutOf(16, PNG_COLOR_TYPE_RGB),
         {0xFF, 0xFF, 0, 0, 0x80, 0x00, 0,    0,    0,    0,    0,    0,  // first row
          0,    0,    0, 0, 0,    0,    0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF},
         {255, 0, 128, 255},
         {18, 171, 1, 255}},
        {"palette with transparency",
         layoutOf(8, PNG_COLOR_TYPE_PALETTE, false, palette, {128}),
         {0, 1, 1, 1},
         {255, 0, 0, 128},
         {0, 0, 255, 255}},
        {"interlaced",
         layoutOf(8, PNG_COLOR_TYPE_RGB, true),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {1, 2, 3, 255},
         {10, 11, 12, 255}},
    };
    for (const Case &c : cases) {
        std::optional<Image> image =
            platform::raster::decodeImage(libpngFile(2, 2, c.layout, c.rows));
        ASSERT_TRUE(image) << c.name;
        // Opposite corners are compared, so a wrong row length or row order shows up at the second
        // one.
        EXPECT_EQ(image->pixel(0, 0), c.topLeft) << c.name;
        EXPECT_EQ(image->pixel(1, 1), c.bottomRight) << c.name;
    }
}

TEST(RasterPng, DamagedCutShortAndOversizedFilesAreRefused) {
    const Bytes bytes = *platform::raster::encodePng(gradient(40, 30));
    // Length 8 is the bare signature, and 30 ends inside the checksum of the header chunk, which
    // fills bytes 8 to 32. One byte less than the whole still holds all the pixels; it is refused
    // because readPngRows goes on to the end chunk.
    for (size_t length : {size_t(8), size_t(30), bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_FALSE(
            platform::raster::decodeImage(Bytes(bytes.begin(), bytes.begin() + long(length))))
            << length;
    }
    Bytes damaged = bytes;
    // The header chunk ends at byte 32 and the next chunk's length and type take 8 bytes, so its
    // data starts at 41.
    damaged[50] ^= 0x55;  // inside the image data: its checksum no longer matches
    EXPECT_FALSE(platform::raster::decodeImage(damaged));
    // A header that announces 40000 columns, with its checksum made to match.
    PngLayout layout;
    Bytes wide = libpngFile(1, 1, layout, {1, 2, 3});
    // The width is a big-endian number at bytes 16 to 19, after the signature (8), the chunk
    // length (4) and the chunk type (4); 0x9C40 is 40000.
    wide[16] = 0, wide[17] = 0, wide[18] = 0x9C, wide[19] = 0x40;
    // A chunk's checksum covers its type and data, here 4 + 13 = 17 bytes from byte 12, and is
    // stored big-endian at byte 29. Without renewing it, the file would be refused for the
    // checksum and the width would go untested.
    const uLong crc = crc32(0, wide.data() + 12, 17);
    for (int i = 0; i < 4; ++i) wide[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
    EXPECT_FALSE(platform::raster::decodeImage(wide));
    wide[18] = 0, wide[19] = 1;  // one column again: the same file reads
    const uLong fixed = crc32(0, wide.data() + 12, 17);
    for (int i = 0; i < 4; ++i) wide[size_t(29 + i)] = uint8_t(fixed >> (24 - 8 * i));
    // The counter-check: patched in the same way but with a valid width, the file decodes, so the
    // refusal above comes from the width and not from a slip in the patching.
    EXPECT_TRUE(platform::raster::decodeImage(wide));
}

TEST(RasterTiff, PagesDecodeToStraightRgba) {
    const Bytes rgb{255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    std::optional<Image> colour =
        platform::raster::decodeImage(libtiffFile(3, 2, 3, PHOTOMETRIC_RGB, false, rgb));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->width(), 3);
    EXPECT_EQ(colour->pixel(0, 0), (Pixel{255, 0, 0, 255}));
    // The last pixel of the second row, from the last three of the 18 bytes.
    EXPECT_EQ(colour->pixel(2, 1), (Pixel{70, 80, 90, 255}));

    std::optional<Image> grey = platform::raster::decodeImage(
        libtiffFile(2, 2, 1, PHOTOMETRIC_MINISBLACK, false, {0, 100, 200, 255}));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->pixel(1, 0), (Pixel{100, 100, 100, 255}));

    // Unassociated alpha comes back straight (libtiff hands it premultiplied).
    std::optional<Image> alpha = platform::raster::decodeImage(
        libtiffFile(2, 1, 4, PHOTOMETRIC_RGB, true, {200, 100, 50, 128, 9, 9, 9, 255}));
    ASSERT_TRUE(alpha);
    const Pixel translucent = alpha->pixel(0, 0);
    // Premultiplying rounds, so straight colours come back only approximately: 200 becomes 100 at
    // alpha 128, and 100 * 255 / 128 is about 199. The alpha itself is untouched and compared
    // exactly.
    EXPECT_NEAR(translucent[0], 200, 2);
    EXPECT_NEAR(translucent[1], 100, 2);
    EXPECT_EQ(translucent[3], 128);
}

TEST(RasterTiff, CutShortFilesAreRefused) {
    Bytes rgb(40 * 40 * 3, 77);
    const Bytes bytes = libtiffFile(40, 40, 3, PHOTOMETRIC_RGB, false, rgb);
    // The whole file must decode first; otherwise the refusals below would prove nothing about the
    // cuts.
    ASSERT_TRUE(platform::raster::decodeImage(bytes));
    // Length 4 stops inside the 8-byte TIFF header, 16 keeps little more than that header, and
    // half the file loses what libtiff wrote last.
    for (size_t length : {size_t(4), size_t(16), bytes.size() / 2}) {
        EXPECT_FALSE(
            platform::raster::decodeImage(Bytes(bytes.begin(), bytes.begin() + long(length))))
            << length;
    }
}

TEST(RasterDecode, UnknownBytesAreRefused) {
    // Three kinds of unknown input: no bytes at all, the signature of a format that is not
    // decoded, and a JPEG start marker with nothing after it.
    EXPECT_FALSE(platform::raster::decodeImage(Bytes{}));
    EXPECT_FALSE(platform::raster::decodeImage(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}));
    EXPECT_FALSE(platform::raster::decodeImage(Bytes{0xFF, 0xD8}));
}

}  // namespace
