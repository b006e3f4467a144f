/*
 * color_models.cpp: the two colour models of the tone and colour operations.
 *
 *   Luminance and colour differences   vi::convertRgbToYcc, vi::convertYccToRgb
 *   Hue, lightness and saturation      convertRgbToHls, vi::hueToRgbComponent, convertHlsToRgb
 */
#include <array>
#include <cmath>

#include "filters_internal.h"
#include "gray_level.h"
#include "vktimgio.h"

namespace {

// Channel fractions i / 255 rounded to six decimal places (0.003922 for 1).
const std::array<double, 256> kFractions = [] {
    std::array<double, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = std::round(i / 255.0 * 1e6) / 1e6;
    return table;
}();

unsigned char holdByte(int value) {
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// A channel fraction as a byte: x 255, + 0.5, truncated, held to 0..255 (NaN gives 0).
unsigned char channelByte(double fraction) {
    const double v = fraction * 255 + 0.5;
    if (!(v >= 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<unsigned char>(v);
}

}  // namespace

namespace vi {

void convertRgbToYcc(unsigned char red, unsigned char green, unsigned char blue,
                     unsigned char *luma, int16_t *redDiff, int16_t *blueDiff) {
    const unsigned char y = grayOf(red, green, blue);
    *luma = y;
    *redDiff = static_cast<int16_t>(red - y);
    *blueDiff = static_cast<int16_t>(blue - y);
}

void convertYccToRgb(unsigned char *red, unsigned char *green, unsigned char *blue,
                     unsigned char luma, int16_t redDiff, int16_t blueDiff) {
    const int y = luma;
    *red = holdByte(y + redDiff);
    *green = holdByte(y - 30 * redDiff / 59 - 11 * blueDiff / 59);
    *blue = holdByte(y + blueDiff);
}

/*
 * hueToRgbComponent
 *   Return: m1 + (m2 - m1) h / 60 below 60 degrees, m2 up to 180, falling back to m1 by 240,
 *           m1 above; the hue is first brought into 0..360
 * Notes:
 *   1. A hue above 360 loses whole turns; a huge one is reduced by fmod first, so no hue can
 *      keep the loop turning (the result is the same: 0 and 360 both give m1).
 */
double hueToRgbComponent(double hue, double m1, double m2) {
    if (hue > 36000) hue = std::fmod(hue, 360.0);
    while (hue > 360) hue -= 360;
    if (hue < 0) hue += 360;
    if (hue < 60) return m1 + (m2 - m1) * hue / 60;
    if (hue < 180) return m2;
    if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

}  // namespace vi

/*
 * convertRgbToHls
 *   in:  red, green, blue
 *   out: hue 0..360 (degrees), saturation 0..1, lightness 0..1
 * Notes:
 *   1. The channels are the fractions i / 255 rounded to six places; L = (max + min) / 2; a
 *      grey colour has hue and saturation 0; the maximum is tested in the order red, green.
 */
void convertRgbToHls(unsigned char red, unsigned char green, unsigned char blue, double *hue,
                     double *saturation, double *lightness) {
    const double r = kFractions[red], g = kFractions[green], b = kFractions[blue];
    const double max = std::fmax(r, std::fmax(g, b));
    const double min = std::fmin(r, std::fmin(g, b));
    const double l = (max + min) / 2;
    double h = 0, s = 0;
    if (max != min) {
        const double span = max - min;
        s = l <= 0.5 ? span / (max + min) : span / (2 - max - min);
        if (r == max) {
            h = 60 * (g - b) / span;
        } else if (g == max) {
            h = 60 * ((b - r) / span + 2);
        } else {
            h = 60 * ((r - g) / span + 4);
        }
        if (h < 0) h += 360;
    }
    if (hue != nullptr) *hue = h;
    if (saturation != nullptr) *saturation = s;
    if (lightness != nullptr) *lightness = l;
}

/*
 * convertHlsToRgb
 *   out: red, green, blue
 *   in:  hue (degrees), saturation, lightness (0..1)
 * Notes:
 *   1. m2 = L (1 + S) up to L = 0.5, else L + S - L S; m1 = 2 L - m2; the channels are the
 *      components of H + 120, H and H - 120, each x 255, + 0.5, truncated and held to 0..255.
 */
void convertHlsToRgb(unsigned char *red, unsigned char *green, unsigned char *blue, double hue,
                     double saturation, double lightness) {
    const double m2 = lightness <= 0.5 ? lightness * (1 + saturation)
                                       : lightness + saturation - lightness * saturation;
    const double m1 = 2 * lightness - m2;
    const unsigned char r = channelByte(vi::hueToRgbComponent(hue + 120, m1, m2));
    const unsigned char g = channelByte(vi::hueToRgbComponent(hue, m1, m2));
    const unsigned char b = channelByte(vi::hueToRgbComponent(hue - 120, m1, m2));
    if (red != nullptr) *red = r;
    if (green != nullptr) *green = g;
    if (blue != nullptr) *blue = b;
}
