/*
 * color_adjust.cpp: colour adjustments into a second record.
 *
 *   Colour rules       vi::modulateHlsColor, vi::correctColorContrast, vi::makeSepiaPalette
 *   Adjustments        VIModulateHSIValue, VIAutoCorrectContrastImage, ConvertSepiaImageFromPict
 *
 * A 24-bit image is changed pixel by pixel; an 8-bit palette image keeps its pixels and gets a
 * 256-entry palette of the adjusted colours of its entries; a grey, 1-bit or 4-bit image
 * becomes (or stays) an 8-bit image of grey levels with a 256-entry palette giving each level
 * its adjusted colour.
 */
#include <cmath>
#include <cstring>

#include "filters_internal.h"
#include "gray_level.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

double holdUnit(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

PaletteEntry entryOf(unsigned char r, unsigned char g, unsigned char b) {
    return {r, g, b};
}

// An adjustment by a colour rule applied to every colour, grey levels included.
template <class Rule>
struct RuleAdjustment {
    Rule rule;
    PaletteEntry color(unsigned char r, unsigned char g, unsigned char b) const {
        rule(&r, &g, &b);
        return entryOf(r, g, b);
    }
    PaletteEntry grayColor(int level) const {
        const auto k = static_cast<unsigned char>(level);
        return color(k, k, k);
    }
};

// The sepia look-up: a colour by its grey level, a grey level directly.
struct SepiaAdjustment {
    PaletteEntry sepia[256];
    SepiaAdjustment() { vi::makeSepiaPalette(sepia); }
    PaletteEntry color(unsigned char r, unsigned char g, unsigned char b) const {
        return sepia[vi::grayOf(r, g, b)];
    }
    PaletteEntry grayColor(int level) const { return sepia[level]; }
};

/*
 * The common frame of the three adjustments.
 *   1. The source must pass CheckCPictParameter; a null target (or the source itself) is -132.
 *   2. A 256-entry palette is allocated for every source but a 24-bit one (-111).
 *   3. 1 and 4 bits: the source becomes an 8-bit grey target (its conversion's status on
 *      failure) with the palette of adjusted grey levels.
 *   4. Other depths: the target gets the source's size, depth, resolutions and a zero-filled
 *      buffer (-111); 8 bits copies the pixels and takes the palette (adjusted grey levels, or
 *      the adjusted source entries with the rest black); 24 bits adjusts every pixel; any other
 *      depth keeps zero pixels and no new palette.
 */
template <class Adjustment>
int16_t adjustImage(const CPict *src, CPict *dst, const Adjustment &adjust) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (dst == nullptr || dst == src || src->width < 0 || src->height < 0 || src->cje < 0) {
        return VI_ERR_PARAM;
    }
    PaletteEntry *palette = nullptr;
    if (src->depth != 24) {
        palette = static_cast<PaletteEntry *>(vi::imageCalloc(256, sizeof(PaletteEntry)));
        if (palette == nullptr) return VI_ERR_MEMORY;
    }
    if (src->depth == 1 || src->depth == 4) {
        status = src->depth == 1 ? MakeGrayScaleDataFromBinData(src, dst)
                                 : Convert4BitColorImageTo8BitGrayscaleImage(src, dst);
        if (status != VI_OK) {
            vi::imageFree(palette);
            return status;
        }
        for (int k = 0; k < 256; ++k) palette[k] = adjust.grayColor(k);
        dst->palette = palette;
        dst->palnum = 256;
        return VI_OK;
    }
    unsigned char *pixels = vi::allocatePixels(src->cje, src->height);
    if (pixels == nullptr) {
        vi::imageFree(palette);
        return VI_ERR_MEMORY;
    }
    dst->data = pixels;
    vi::copyGeometry(src, dst, src->depth, src->cje);
    if (src->depth == 8) {
        std::memcpy(dst->data, src->data, vi::pixelBytes(src));
        if (vi::hasPalette(src)) {
            const int count = src->palnum < 256 ? src->palnum : 256;
            for (int i = 0; i < count; ++i) {
                const PaletteEntry &e = src->palette[i];
                palette[i] = adjust.color(static_cast<unsigned char>(e.red),
                                          static_cast<unsigned char>(e.green),
                                          static_cast<unsigned char>(e.blue));
            }
        } else {
            for (int k = 0; k < 256; ++k) palette[k] = adjust.grayColor(k);
        }
        dst->palette = palette;
        dst->palnum = 256;
        return VI_OK;
    }
    vi::imageFree(palette);
    if (src->depth == 24) {
        const unsigned char *s = src->data;
        unsigned char *d = dst->data;
        for (int32_t y = 0; y < src->height; ++y, s += src->cje, d += dst->cje) {
            for (int32_t x = 0; x < 3 * src->width; x += 3) {
                const PaletteEntry c = adjust.color(s[x], s[x + 1], s[x + 2]);
                d[x] = static_cast<unsigned char>(c.red);
                d[x + 1] = static_cast<unsigned char>(c.green);
                d[x + 2] = static_cast<unsigned char>(c.blue);
            }
        }
    }
    return VI_OK;
}

struct Modulation {
    double hue, saturation, intensity;
    void operator()(unsigned char *r, unsigned char *g, unsigned char *b) const {
        vi::modulateHlsColor(r, g, b, hue, saturation, intensity);
    }
};

struct SineContrast {
    void operator()(unsigned char *r, unsigned char *g, unsigned char *b) const {
        vi::correctColorContrast(r, g, b);
    }
};

}  // namespace

namespace vi {

void modulateHlsColor(unsigned char *red, unsigned char *green, unsigned char *blue,
                      double hueFactor, double saturationFactor, double intensityFactor) {
    double h, s, l;
    convertRgbToHls(*red, *green, *blue, &h, &s, &l);
    if (intensityFactor != 1) l = holdUnit(l * intensityFactor);
    if (saturationFactor != 1) s = holdUnit(s * saturationFactor);
    if (hueFactor != 1) {
        h += (hueFactor - 1) * 360;
        if (h > 360) h -= 360;
        if (h < 0) h += 360;
    }
    convertHlsToRgb(red, green, blue, h, s, l);
}

void correctColorContrast(unsigned char *red, unsigned char *green, unsigned char *blue) {
    constexpr double k = 0.500000000001;
    constexpr double pi = 3.14159265358979323846;
    double h, s, l;
    convertRgbToHls(*red, *green, *blue, &h, &s, &l);
    l = holdUnit(l + k * ((std::sin((l - k) * pi) + 1) * k - l));
    convertHlsToRgb(red, green, blue, h, s, l);
}

void makeSepiaPalette(PaletteEntry palette[256]) {
    for (int i = 0; i <= 50; ++i) {
        palette[255 - i] = {static_cast<int16_t>(75 * i / 50), static_cast<int16_t>(62 * i / 50),
                            static_cast<int16_t>(21 * i / 50)};
    }
    for (int i = 0; i <= 204; ++i) {
        palette[204 - i] = {static_cast<int16_t>((180 * i + 180) / 205 + 75),
                            static_cast<int16_t>((193 * i + 193) / 205 + 62),
                            static_cast<int16_t>((234 * i + 234) / 205 + 21)};
    }
}

}  // namespace vi

/*
 * VIModulateHSIValue
 *   in:  src; hue, saturation and intensity factors (1 leaves a component alone)
 *   out: dst (see the frame above)
 *   Return: 1; the status of CheckCPictParameter or of the grey conversion; -132 no target;
 *           -111
 * Notes:
 *   1. Lightness and saturation are multiplied and held to 0..1; the hue turns by
 *      (factor - 1) x 360 degrees (1.5 turns it half way round).
 */
int16_t VIModulateHSIValue(const CPict *src, CPict *dst, double hue, double saturation,
                           double intensity) {
    return adjustImage(src, dst, RuleAdjustment<Modulation>{{hue, saturation, intensity}});
}

/*
 * VIAutoCorrectContrastImage
 *   As VIModulateHSIValue, with the lightness L of every colour moved to about the mean of L
 *   and (1 + sin(pi (L - 0.5))) / 2: 0, 0.5 and 1 stay, level 64 becomes 51.
 */
int16_t VIAutoCorrectContrastImage(const CPict *src, CPict *dst) {
    return adjustImage(src, dst, RuleAdjustment<SineContrast>{});
}

/*
 * ConvertSepiaImageFromPict
 *   As VIModulateHSIValue, with every colour replaced by the sepia entry of its grey level (a
 *   grey image: the sepia palette as it is). Level 0 shows white, 128 (142, 134, 108), 255 black.
 */
int16_t ConvertSepiaImageFromPict(const CPict *src, CPict *dst) {
    return adjustImage(src, dst, SepiaAdjustment{});
}
