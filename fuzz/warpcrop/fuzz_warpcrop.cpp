/*
 * fuzz_warpcrop.cpp: corner sets (any 32-bit values) and crop types on small images through
 * perspectiveDistortionCorrectionAndCrop.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * Input: byte 0 the image's form (grey, 16-colour palette or 24-bit), bytes 1-2 its width and
 * height (1..64), bytes 3-4 the crop type (16 bits, little-endian), then eight 32-bit
 * little-endian corner values x0, y0, ..., x3, y3; the rest, if any, seeds the pixels.
 * Whatever the corners, the crop must neither crash nor read or write out of bounds, and a
 * success must give a record of its depth with pixels. Cards whose warped area would be large
 * but still fit an image record are skipped (they only take time); beyond that size the crop
 * must refuse them.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "card_geometry.h"
#include "vktimgio.h"
#include "warpcrop_smart.h"

namespace {

uint32_t readU32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 37) return 0;
    const int form = data[0] % 3;
    const int32_t width = 1 + data[1] % 64, height = 1 + data[2] % 64;
    const auto type = static_cast<short>(uint16_t(data[3] | data[4] << 8));
    int32_t x[4], y[4];
    for (int k = 0; k < 4; ++k) {
        x[k] = static_cast<int32_t>(readU32(data + 5 + 8 * k));
        y[k] = static_cast<int32_t>(readU32(data + 9 + 8 * k));
    }
    const uint8_t *rest = data + 37;
    const size_t restSize = size - 37;

    CPict src;
    InitCPictInfo(&src);
    src.width = width;
    src.height = height;
    src.depth = form == 2 ? 24 : 8;
    if (CreateNewImageToCPictInfo(&src) != VI_OK) return 0;
    const size_t bytes = size_t(src.cje) * size_t(height);
    for (size_t i = 0; i < bytes; ++i) {
        src.data[i] = restSize ? static_cast<unsigned char>(rest[i % restSize] + i / restSize)
                               : static_cast<unsigned char>(i * 37);
    }
    if (form == 1) {
        src.palnum = 16;
        src.palette = static_cast<PaletteEntry *>(IMALLOC(16 * sizeof(PaletteEntry)));
        for (int i = 0; i < 16; ++i) src.palette[i] = {int16_t(i * 16), int16_t(i * 8), 0};
        for (size_t i = 0; i < bytes; ++i) src.data[i] &= 15;
    }

    // Type 5 warps a card at least as large as the corners' box: skip the
    // sizes that would be allocated and only take time.
    const cap::QuadRect box = cap::calcQuadBoundingRect(x, y);
    const double area = double(box.width()) * double(box.height());
    const bool large = type == WC_CROP_CARD && area > double(1 << 20) && area < 3.0e9;
    if (!large) {
        CPict dst;
        InitCPictInfo(&dst);
        const int status = perspectiveDistortionCorrectionAndCrop(&src, &dst, x, y, type, nullptr);
        if (status == WC_OK && (dst.data == nullptr || dst.depth != src.depth)) __builtin_trap();
        if (status != WC_OK && dst.data != nullptr) __builtin_trap();
        if (type == WC_CROP_CARD && area >= 3.0e9 && status == WC_OK) __builtin_trap();
        ClearCPictInfo(&dst);
    }
    ClearCPictInfo(&src);
    return 0;
}
