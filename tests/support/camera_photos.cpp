/*
 * camera_photos.cpp: camera photos of card paper and of whole cards, scanned cards, and direct
 * evaluations of the enhancement filters.
 */
#include "camera_photos.h"

#include <algorithm>
#include <cmath>

#include "page_composer.h"

namespace vqtest {

namespace {

// Computes test photos pixel by pixel: lit paper with labelled ink, whole cards seen through a
// pinhole camera, and scanned cards with dark bands. Paper and card photos are worked out in
// 24-bit colour and take their grey or palette form last, so light, blur and noise act on colour
// levels. The card maker also returns the true corners and text rows, derived from the same
// geometry as the pixels. The filters are evaluated directly, as plain references. Random content
// comes from generators seeded per call, so the order of the draws is part of each result.
int luminanceOf(const unsigned char *p) {
    // The weights add up to 256, so equal channels come out unchanged: 200 in all three gives
    // 51200 >> 8 = 200.
    return (77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8;
}

// Gives an 8-bit grey record a grey-ramp palette, so its levels become indices.
void giveGreyRamp(Pict &grey) {
    std::vector<PaletteEntry> ramp(256);
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<int16_t>(i);
        ramp[i] = {level, level, level};
    }
    setPalette(*grey, ramp);
}

}  // namespace

// Calls value row by row, left to right, channels 0 to 2. Callers that draw random numbers inside
// value depend on this order for repeatable images, and one that records labels there depends on
// every pixel being visited.
Pict colourImage(int32_t width, int32_t height,
                 const std::function<uint8_t(int32_t, int32_t, int)> &value) {
    Pict p = makeImage(width, height, 24);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) p.row(y)[3 * x + c] = value(x, y, c);
    return p;
}

// Reads three bytes per pixel, so the source must be 24-bit. The Colour form is a fresh copy,
// which the caller may change without touching the source.
Pict inForm(const Pict &colour, PhotoForm form) {
    if (form == PhotoForm::Colour) {
        return colourImage(colour->width, colour->height,
                           [&](int32_t x, int32_t y, int c) { return colour.row(y)[3 * x + c]; });
    }
    Pict grey = makeGray(colour->width, colour->height, [&](int32_t x, int32_t y) {
        return static_cast<uint8_t>(luminanceOf(colour.row(y) + 3 * x));
    });
    if (form == PhotoForm::Palette) giveGreyRamp(grey);
    return grey;
}

Pict uniformPaper(int32_t width, int32_t height, RgbBytes paper, PhotoForm form) {
    const Pict colour =
        colourImage(width, height, [&](int32_t, int32_t, int c) { return paper[c]; });
    return inForm(colour, form);
}

// Column x itself already has the right level. The channels are equal, so the grey forms keep the
// exact levels left and right.
Pict stepEdge(int32_t width, int32_t height, int32_t x, uint8_t left, uint8_t right,
              PhotoForm form) {
    const Pict colour =
        colourImage(width, height, [&](int32_t px, int32_t, int) { return px < x ? left : right; });
    return inForm(colour, form);
}

Pict filmGrain(int32_t width, int32_t height, int level, int spread, uint64_t seed,
               PhotoForm form) {
    Random random(seed);
    auto draw = [&] {
        return static_cast<uint8_t>(std::clamp(level + random.below(spread + 1), 0, 255));
    };
    // Colour grain draws once per channel and the grey forms once per pixel, so one seed gives
    // unrelated pictures in the two cases. Grey is built directly because turning colour grain
    // into luminance would average three draws and narrow the spread.
    if (form == PhotoForm::Colour)
        return colourImage(width, height, [&](int32_t, int32_t, int) { return draw(); });
    Pict grey = makeGray(width, height, [&](int32_t, int32_t) { return draw(); });
    if (form == PhotoForm::Palette) giveGreyRamp(grey);
    return grey;
}

// Returns a factor to multiply a paper level by, made of a left-to-right ramp, a radial fall-off
// and a shadow band. With left 1.0, right 0.6 and width 101, column 50 gets 0.8 from the ramp. A
// one-pixel width takes the left value instead of dividing by zero.
double Lighting::at(int32_t x, int32_t y, int32_t width, int32_t height) const {
    const double u = width > 1 ? static_cast<double>(x) / (width - 1) : 0.0;
    double f = left + (right - left) * u;
    if (radial != 0.0) {
        const double dx = x - (width - 1) / 2.0;
        const double dy = y - (height - 1) / 2.0;
        // The squared distance from the centre to a corner, which makes radial the share of light
        // lost in the corners. For 101 x 101 it is 20000 / 4 = 5000 = 50² + 50². The floor of 1
        // below keeps a 1 x 1 image from dividing by zero.
        const double corner = ((width - 1) * (width - 1) + (height - 1) * (height - 1)) / 4.0;
        f *= 1.0 - radial * (dx * dx + dy * dy) / std::max(corner, 1.0);
    }
    // A right edge left of the left edge switches the shadow off.
    if (shadowRight >= shadowLeft) {
        // Distance into the band, graded over shadowSoft pixels at each side.
        const double inside = std::min(x - shadowLeft, shadowRight - x) + 1.0;
        if (inside > 0) {
            // With shadowSoft 4 and shadowDepth 0.5, the band's outermost pixel has inside 1 and
            // share 0.25, giving 0.875; from the fourth pixel on the full 0.5 applies. A softness
            // of 0 gives a hard edge.
            const double share = shadowSoft > 0 ? std::min(inside / shadowSoft, 1.0) : 1.0;
            f *= 1.0 - (1.0 - shadowDepth) * share;
        }
    }
    return f;
}

// Averages the first byte of the pixels labelled k in the inclusive box, or returns -1 when there
// are none, which no real mean can be. The box must lie within the photo, and the result must have
// the photo's size, since labels and pixels share coordinates.
double PaperPhoto::meanOf(const Pict &result, uint8_t k, const PageBox &box) const {
    double sum = 0.0;
    long n = 0;
    // Bytes per pixel, 1 for grey and 3 for colour, so depths below 8 do not fit here.
    const int32_t step = result->depth / 8;
    for (int32_t y = box.top; y <= box.bottom; ++y)
        for (int32_t x = box.left; x <= box.right; ++x) {
            if (kind[static_cast<size_t>(y) * width + x] != k) continue;
            sum += result.row(y)[step * x];
            ++n;
        }
    return n == 0 ? -1.0 : sum / n;
}

PaperPhoto makePaperPhoto(int32_t width, int32_t height, RgbBytes paper, const Lighting &light,
                          bool strokes, double inkShare, uint32_t seed, PhotoForm form) {
    PaperPhoto photo;
    photo.width = width;
    photo.height = height;
    photo.kind.assign(static_cast<size_t>(width) * height, kPaper);
    Pict mask;
    // Without strokes the mask stays empty; the test of strokes before each mask read keeps it
    // from being touched.
    if (strokes) mask = makeTextBlobs(width, height, 300, 255, 0, seed);
    const Pict colour = colourImage(width, height, [&](int32_t x, int32_t y, int c) {
        const bool ink = strokes && mask.row(y)[x] < 128;
        // The labels are filled as a side effect of painting, once per channel with the same
        // outcome.
        if (ink) photo.kind[static_cast<size_t>(y) * width + x] = kInk;
        // Ink is a share of the lit paper, so its ratio to the paper holds in shadow too: paper
        // 200 under light 0.5 with inkShare 0.3 gives 100 beside 30. Clamping comes last, so
        // overexposed paper saturates at 255.
        const double lit = paper[c] * light.at(x, y, width, height);
        return static_cast<uint8_t>(std::clamp(ink ? lit * inkShare : lit, 0.0, 255.0));
    });
    // Has to follow the painting pass, which is what puts the ink labels into kind.
    markEdges(photo.kind, width, height, 2);
    photo.image = inForm(colour, form);
    return photo;
}

// Unsharp masking in integers: a 3 x 3 blur is subtracted from the pixel and the difference added
// back. The output starts as a copy, so the one-pixel border, which has no full neighbourhood,
// keeps its source values.
Pict directSharpen(const Pict &s) {
    Pict out = inForm(s, PhotoForm::Colour);
    auto at = [&](int32_t x, int32_t y, int c) { return int(s.row(y)[3 * x + c]); };
    for (int32_t y = 1; y + 1 < s->height; ++y)
        for (int32_t x = 1; x + 1 < s->width; ++x)
            for (int c = 0; c < 3; ++c) {
                // The vertical pass for one column. The weights add up to 1022, and the shifts of
                // 2 here and 18 below together divide by 1024 twice.
                auto v = [&](int32_t xx) {
                    return (326 * (at(xx, y - 1, c) + at(xx, y + 1, c)) + 370 * at(xx, y, c)) >> 2;
                };
                const int blurred = (326 * (v(x - 1) + v(x + 1)) + 370 * v(x)) >> 18;
                const int p = at(x, y, c);
                // Differences under 3 are dropped, which also hides the blur's slight loss: a flat
                // 200 blurs to 199 and stays 200. A pixel of 100 over a blur of 90 becomes 110.
                const int d = std::abs(p - blurred) >= 3 ? p - blurred : 0;
                out.row(y)[3 * x + c] = static_cast<uint8_t>(std::clamp(p + d, 0, 255));
            }
    return out;
}

// Gaussian smoothing over 3 x 3 pixels in doubles. The weights are divided by their sum, so a flat
// area keeps its level; sigma must not be zero.
Pict directSmooth(const Pict &s, double sigma) {
    double k[3][3];
    double sum = 0.0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            k[dy + 1][dx + 1] =
                std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)) / (2 * M_PI * sigma * sigma);
            sum += k[dy + 1][dx + 1];
        }
    const int channels = s->depth / 8;
    Pict out = makeImage(s->width, s->height, s->depth);
    // Copies whole rows first because the loop below skips the outermost pixels, which thus keep
    // their source values.
    for (int32_t y = 0; y < s->height; ++y) std::copy(s.row(y), s.row(y) + s->cje, out.row(y));
    for (int32_t y = 1; y + 1 < s->height; ++y)
        for (int32_t x = 1; x + 1 < s->width; ++x)
            for (int c = 0; c < channels; ++c) {
                double v = 0.0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        v += k[dy + 1][dx + 1] / sum * s.row(y + dy)[(x + dx) * channels + c];
                out.row(y)[x * channels + c] =
                    static_cast<uint8_t>(std::clamp(int(v + 0.5), 0, 255));
            }
    return out;
}

Pict randomTexture(int32_t width, int32_t height, uint64_t seed) {
    Random random(seed);
    std::vector<uint8_t> levels(static_cast<size_t>(width) * height);
    // Levels are drawn ahead, one per pixel, so the three channels share them and the texture is
    // neutral grey. Drawing inside the colour callback would give each channel its own value.
    for (auto &v : levels) v = random.byte();
    return colourImage(width, height, [&](int32_t x, int32_t y, int) {
        return levels[static_cast<size_t>(y) * width + x];
    });
}

Pict thinStrokes(int32_t width, int32_t height, uint64_t seed) {
    Random random(seed);
    std::vector<uint8_t> ink(static_cast<size_t>(width) * height, 0);
    // Each gap is drawn as the loop advances, rows before columns, so the number of horizontal
    // lines affects where the vertical ones fall for a given seed.
    for (int32_t y = 4 + random.below(4); y < height; y += 6 + random.below(5))
        for (int32_t x = 0; x < width; ++x) ink[static_cast<size_t>(y) * width + x] = 1;
    for (int32_t x = 4 + random.below(4); x < width; x += 6 + random.below(5))
        for (int32_t y = 0; y < height; ++y) ink[static_cast<size_t>(y) * width + x] = 1;
    return colourImage(width, height, [&](int32_t x, int32_t y, int) {
        return ink[static_cast<size_t>(y) * width + x] ? uint8_t(30) : uint8_t(220);
    });
}

namespace {

// The 24-bit photo convolved in doubles with the taps (dx, dy, weight), edges repeated.
Pict convolveTaps(const Pict &src, const std::vector<std::array<double, 3>> &taps) {
    // Every output pixel is a weighted sum of source pixels at the tap offsets. The taps' weights
    // must add up to 1 to keep the brightness, and the offsets must be whole numbers, since the
    // casts below cut off fractions.
    const int32_t w = src->width, h = src->height;
    return colourImage(w, h, [&](int32_t x, int32_t y, int c) {
        double v = 0.0;
        for (const auto &t : taps) {
            const int32_t sx = std::clamp(x + static_cast<int32_t>(t[0]), 0, w - 1);
            const int32_t sy = std::clamp(y + static_cast<int32_t>(t[1]), 0, h - 1);
            v += t[2] * src.row(sy)[sx * 3 + c];
        }
        return static_cast<uint8_t>(std::clamp(static_cast<int>(v + 0.5), 0, 255));
    });
}

}  // namespace

Pict smearHorizontally(const Pict &colour, int n) {
    std::vector<std::array<double, 3>> taps;
    // The offsets start at -n / 2 in whole numbers: n = 5 covers -2 to 2, but n = 4 covers -2 to
    // 1, so an even length is not centred.
    for (int i = 0; i < n; ++i) taps.push_back({double(i - n / 2), 0.0, 1.0 / n});
    return convolveTaps(colour, taps);
}

// Averages the pixels whose centres lie within r: r = 1 takes the centre and its four direct
// neighbours, r = 1.5 all nine of the 3 x 3 block.
Pict blurWithDisk(const Pict &colour, double r) {
    std::vector<std::array<double, 3>> taps;
    const int c = static_cast<int>(std::ceil(r));
    for (int dy = -c; dy <= c; ++dy)
        for (int dx = -c; dx <= c; ++dx)
            if (dx * dx + dy * dy <= r * r) taps.push_back({double(dx), double(dy), 1.0});
    // The weights can be set only once the number of taps is known.
    for (auto &t : taps) t[2] = 1.0 / static_cast<double>(taps.size());
    return convolveTaps(colour, taps);
}

// Each channel has its own noise, so greys pick up colour, and each takes two draws in the order
// colourImage visits the channels.
Pict addGaussianNoise(const Pict &colour, double sigma, uint64_t seed) {
    Random random(seed);
    return colourImage(colour->width, colour->height, [&](int32_t x, int32_t y, int c) {
        // Box-Muller from two uniform draws; the first is kept away from 0.
        const double u = 1.0 - random.unit(), v = random.unit();
        const double n = std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v);
        const double level = colour.row(y)[3 * x + c] + sigma * n;
        return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(level)), 0, 255));
    });
}

Pict addScreenDots(const Pict &colour, int32_t period, int depth) {
    return colourImage(colour->width, colour->height, [&](int32_t x, int32_t y, int c) {
        const int level = colour.row(y)[3 * x + c];
        // A 2 x 2 dot in the top left of each period x period cell, so a period of 3 or more is
        // needed to leave ground between the dots. The period must not be zero.
        const bool dot = x % period < 2 && y % period < 2;
        return static_cast<uint8_t>(std::clamp(dot ? level - depth : level, 0, 255));
    });
}

Pict uniformWindow(int32_t side, uint8_t level) {
    return makeGray(side, side, [&](int32_t, int32_t) { return level; });
}

// Black comes first in each period: 8 gives four columns of 0 and four of 255, while an odd 5
// gives two and three.
Pict stripeWindow(int32_t side, int32_t period) {
    return makeGray(side, side,
                    [&](int32_t x, int32_t) { return x % period < period / 2 ? 0 : 255; });
}

// Compares rows by their pixel bytes, so records whose row padding differs still match. Palettes
// and resolutions play no part.
bool samePixels(const Pict &a, const Pict &b) {
    if (a->width != b->width || a->height != b->height || a->depth != b->depth) return false;
    const int32_t bytes = a->width * a->depth / 8;
    for (int32_t y = 0; y < a->height; ++y)
        if (!std::equal(a.row(y), a.row(y) + bytes, b.row(y))) return false;
    return true;
}

namespace {

// A 3 x 3 matrix, row-major.
struct Mat3 {
    double m[9];
    // The product applies its right operand first, so a chain of steps reads from right to left.
    // The result has to start zeroed because the loop adds into it.
    Mat3 operator*(const Mat3 &o) const {
        Mat3 r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) r.m[3 * i + j] += m[3 * i + k] * o.m[3 * k + j];
        return r;
    }
    // Maps a point in homogeneous coordinates. The division by d brings in the perspective; where
    // d is zero the results are not finite, and callers must allow for that.
    void apply(double x, double y, double *u, double *v) const {
        const double d = m[6] * x + m[7] * y + m[8];
        *u = (m[0] * x + m[1] * y + m[2]) / d;
        *v = (m[3] * x + m[4] * y + m[5]) / d;
    }
    // The adjugate divided by the determinant, so the matrix must not be singular.
    Mat3 inverse() const {
        const double *a = m;
        Mat3 r{{a[4] * a[8] - a[5] * a[7], a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
                a[5] * a[6] - a[3] * a[8], a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
                a[3] * a[7] - a[4] * a[6], a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]}};
        const double det = a[0] * r.m[0] + a[1] * r.m[3] + a[2] * r.m[6];
        for (double &e : r.m) e /= det;
        return r;
    }
};

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The white of the card faces.
constexpr uint8_t kCardWhite[3] = {246, 244, 238};

// The box round a row's glyph boxes.
PageBox boundsOf(const std::vector<PageBox> &glyphs) {
    // Starts from the first glyph, so the list must not be empty.
    PageBox box = glyphs.front();
    for (const PageBox &g : glyphs) {
        box.left = std::min(box.left, g.left);
        box.top = std::min(box.top, g.top);
        box.right = std::max(box.right, g.right);
        box.bottom = std::max(box.bottom, g.bottom);
    }
    return box;
}

// A face of the composer's ink on the card's white.
Pict printedFace(const PageComposer &composer) {
    const Pict bits = composer.render();
    return colourImage(composer.width(), composer.height(), [&](int32_t x, int32_t y, int c) {
        const bool ink = (bits.row(y)[x >> 3] & (0x80 >> (x & 7))) != 0;
        static constexpr uint8_t kInk[3] = {28, 30, 42};
        return ink ? kInk[c] : kCardWhite[c];
    });
}

// The face of a text card: paper, ink of the composer's glyph rows and frame.
Pict textFace(int32_t width, int32_t height, int16_t dpi, CameraCardPhoto &photo) {
    PageComposer composer(width, height, dpi);
    const int32_t inset = composer.mm(1);
    // The floor of 2 pixels keeps strokes from thinning to one pixel or vanishing at low
    // resolutions.
    const int32_t stroke = std::max(2, composer.mm(0.3));
    photo.frame = composer.outline(inset, inset, width - 2 * inset, height - 2 * inset, stroke);
    const int32_t glyphH = composer.mm(4), glyphW = composer.mm(2.6), pitch = composer.mm(3.4);
    const int32_t rowStep = composer.mm(9);
    const char *texts[] = {"HELT 0123 AEFX", "4567 TIL 89", "FILE 2468 HEX", "7531 AXLE"};
    // The rows start at 8, 17, 26 and 35 mm with glyphs 4 mm high, so the last ends at 39 mm of
    // the 55 mm face.
    for (int r = 0; r < 4; ++r) {
        photo.rows.push_back(
            boundsOf(composer.row(texts[r], composer.mm(8), composer.mm(8) + r * rowStep, glyphW,
                                  glyphH, pitch, std::max(2, composer.mm(0.5)))));
    }
    return printedFace(composer);
}

// The face of a card printed to its edges: a row along the top and one along the bottom, a
// column down the left side and a row ending at the right edge, margin millimetres in, and a
// text block between them; the rows' texts drawn by the seed.
Pict edgeTextFace(int32_t width, int32_t height, int16_t dpi, double margin, uint64_t seed,
                  CameraCardPhoto &photo) {
    PageComposer composer(width, height, dpi);
    // One generator serves all the rows, so adding or moving a call to text() changes the texts of
    // the rows after it.
    Random random(seed * 7919 + 13);
    static const char *const kTexts[] = {"HELT 0123 AEFX", "4567 TIL 89", "FILE 2468 HEX",
                                         "7531 AXLE",      "TEL 03 5500", "FAX 1234 5678",
                                         "LIFE 90 ELI",    "EXIT 7 LATE"};
    const int32_t m = composer.mm(margin);
    const int32_t glyphH = composer.mm(3.2), glyphW = composer.mm(2.2), pitch = composer.mm(2.9);
    const int32_t stroke = std::max(2, composer.mm(0.4));
    auto text = [&] { return std::string(kTexts[random.below(8)]); };
    auto keep = [&](const std::vector<PageBox> &glyphs) {
        // A text that yields no glyph boxes is skipped, since boundsOf needs at least one.
        if (!glyphs.empty()) photo.rows.push_back(boundsOf(glyphs));
    };
    const int32_t inner = m + glyphW + composer.mm(2);  // right of the left column
    keep(composer.row(text(), m, m, glyphW, glyphH, pitch, stroke));
    keep(composer.row(text(), inner, height - 1 - m - glyphH, glyphW, glyphH, pitch, stroke));
    keep(composer.column("TEL03", m, m + glyphH + composer.mm(3), glyphW, glyphH,
                         glyphH + composer.mm(1), stroke));
    // Held in a variable because its length sets where the row starts; a second call would draw
    // another text.
    const std::string right = text();
    // Places the last glyph's right side at width - 1 - m. With width 1000, m 20, pitch 29, glyph
    // width 22 and nine characters the row starts at 725, and the ninth glyph runs from 957 to
    // 979.
    keep(composer.row(right,
                      width - 1 - m - static_cast<int32_t>(right.size()) * pitch + (pitch - glyphW),
                      height / 2 - glyphH / 2, glyphW, glyphH, pitch, stroke));
    for (int r = 0; r < 3; ++r)
        keep(composer.row(text(), inner + composer.mm(4), composer.mm(14) + r * composer.mm(6),
                          glyphW + 2, glyphH + 2, pitch + 2, stroke));
    return printedFace(composer);
}

// The levels stay below 208 on every backdrop, under the card white's lowest channel of 238, so a
// white face stands out from all three. The sums fit a byte without clamping.
uint8_t backdropAt(Backdrop backdrop, int32_t x, int32_t y, int c, uint8_t grain) {
    switch (backdrop) {
        case Backdrop::Dark:
            return static_cast<uint8_t>(36 + c * 3 + grain % 8);
        case Backdrop::Light:
            return static_cast<uint8_t>(196 + c * 2 + grain % 8);
        case Backdrop::Textured:
            break;
    }
    // The stripes run diagonally and change each time x + y passes a multiple of 23.
    const int stripe = ((x + y) / 23) % 2 == 0 ? 70 : 110;
    return static_cast<uint8_t>(stripe + c * 6 + grain % 24);
}

}  // namespace

// Draws the card upright first, then works out the mapping from face to photo, fills the photo
// through its inverse, and applies blur, noise and pixel form in that order.
CameraCardPhoto makeCardPhoto(const CameraView &view) {
    CameraCardPhoto photo;
    const int32_t W = view.width, H = view.height;
    // Whole face pixels per millimetre of a 91 x 55 mm card. A share of 0.6 in a width of 1280
    // gives 768 / 91 = 8.4, so k = 8, a face of 729 x 441 and 203 dpi. The extra pixel makes first
    // and last pixel centres lie exactly 91 x k apart.
    const auto k = std::max<int32_t>(1, static_cast<int32_t>(std::lround(view.cardShare * W / 91)));
    photo.faceWidth = 91 * k + 1;
    photo.faceHeight = 55 * k + 1;
    const auto dpi = static_cast<int16_t>(std::lround((photo.faceWidth - 1) / (91 / 25.4)));
    Pict face;
    // The two text faces also record their rows, in face pixels; the other two leave the rows as
    // they are.
    switch (view.face) {
        case CardFace::Colour:
            face = makeColorCard(photo.faceWidth, photo.faceHeight, dpi,
                                 static_cast<uint32_t>(view.seed));
            break;
        case CardFace::Text:
            face = textFace(photo.faceWidth, photo.faceHeight, dpi, photo);
            break;
        case CardFace::EdgeText:
            face = edgeTextFace(photo.faceWidth, photo.faceHeight, dpi, view.edgeMargin, view.seed,
                                photo);
            break;
        case CardFace::Blank:
            face = colourImage(photo.faceWidth, photo.faceHeight,
                               [](int32_t, int32_t, int c) { return kCardWhite[c]; });
            break;
    }

    // Face pixel -> centred card plane -> rotated and moved away -> projected.
    const double f = W, cx = W / 2 + view.shiftX, cy = H / 2 + view.shiftY;
    // The distance at which an untilted card spans cardShare of the photo's width. For a face of
    // 729 and a share of 0.6 it is 728 / 0.6 = 1213.3, and 1280 x 728 / 1213.3 gives back 768
    // pixels.
    const double distance = f * (photo.faceWidth - 1) / (view.cardShare * W);
    const double ax = view.tiltX * kRadiansPerDegree, ay = view.tiltY * kRadiansPerDegree,
                 az = view.turn * kRadiansPerDegree;
    const Mat3 rx{{1, 0, 0, 0, std::cos(ax), -std::sin(ax), 0, std::sin(ax), std::cos(ax)}};
    const Mat3 ry{{std::cos(ay), 0, std::sin(ay), 0, 1, 0, -std::sin(ay), 0, std::cos(ay)}};
    const Mat3 rz{{std::cos(az), -std::sin(az), 0, std::sin(az), std::cos(az), 0, 0, 0, 1}};
    // Applied from the right: the tilt about y, then about x, then the turn within the image
    // plane.
    const Mat3 r = rz * rx * ry;
    // Card points have z = 0, so the rotation's third column drops out and its place takes the
    // translation. The last row then yields the depth that apply divides by.
    const Mat3 pose{{r.m[0], r.m[1], 0, r.m[3], r.m[4], 0, r.m[6], r.m[7], distance}};
    const Mat3 camera{{f, 0, cx, 0, f, cy, 0, 0, 1}};
    // Moves the middle of the face to the origin, so tilts and turn pivot on the card's centre and
    // not on its corner.
    const Mat3 centre{{1, 0, -(photo.faceWidth - 1) / 2.0, 0, 1, -(photo.faceHeight - 1) / 2.0,
                       0, 0, 1}};
    const Mat3 toPhoto = camera * pose * centre;
    // Filling goes from photo pixel back to face, which gives every photo pixel one value; mapping
    // forward would leave holes where the card is enlarged.
    const Mat3 toFace = toPhoto.inverse();
    const double fx[4] = {0, photo.faceWidth - 1.0, photo.faceWidth - 1.0, 0};
    const double fy[4] = {0, 0, photo.faceHeight - 1.0, photo.faceHeight - 1.0};
    // The true corners in photo coordinates, not rounded to pixels, going round the face: top
    // left, top right, bottom right, bottom left.
    for (int c = 0; c < 4; ++c) toPhoto.apply(fx[c], fy[c], &photo.X[c], &photo.Y[c]);

    const double sEnd = photo.faceWidth - 1.0, tEnd = photo.faceHeight - 1.0;
    Pict colour = makeImage(W, H, 24);
    for (int32_t y = 0; y < H; ++y) {
        unsigned char *out = colour.row(y);
        for (int32_t x = 0; x < W; ++x, out += 3) {
            double s, t;
            toFace.apply(x, y, &s, &t);
            // Written as a negated range test so that a NaN from the projection also counts as
            // outside and never becomes an index.
            if (!(s >= 0 && s <= sEnd && t >= 0 && t <= tEnd)) {
                // A grain of the pixel's own, the same for every seed and call.
                const auto grain = static_cast<uint8_t>(
                    (static_cast<uint32_t>(x) * 2654435761U ^ static_cast<uint32_t>(y) * 40503U ^
                     static_cast<uint32_t>(view.seed) * 97U) >> 11);
                for (int c = 0; c < 3; ++c) out[c] = backdropAt(view.backdrop, x, y, c, grain);
                continue;
            }
            // Held one short of the last column so that i + 1 exists. At s = 728 on a face of 729,
            // i is 727 and gx is 1, which takes column 728 alone.
            const auto i = std::min(static_cast<int32_t>(s), photo.faceWidth - 2);
            const auto j = std::min(static_cast<int32_t>(t), photo.faceHeight - 2);
            const double gx = s - i, gy = t - j;
            const unsigned char *p = face.row(j) + 3 * i;
            const unsigned char *q = face.row(j + 1) + 3 * i;
            // Bilinear blend of the four surrounding face pixels. The weights add up to 1, so the
            // result stays within a byte without clamping.
            for (int c = 0; c < 3; ++c) {
                const double top = p[c] * (1 - gx) + p[3 + c] * gx;
                const double bottom = q[c] * (1 - gx) + q[3 + c] * gx;
                out[c] = static_cast<uint8_t>(std::lround(top * (1 - gy) + bottom * gy));
            }
        }
    }
    // Blur comes before noise, as in a camera where the lens acts before the sensor; the other
    // order would smooth the noise away. If the filter does not return VI_OK, the sharp photo is
    // used.
    if (view.blurSigma > 0) {
        Pict blurred;
        if (VIBlurFilter(colour.get(), blurred.get(), std::ceil(3 * view.blurSigma),
                         view.blurSigma) == VI_OK) {
            colour = std::move(blurred);
        }
    }
    // The noise gets a seed next to the face's own. It is added in colour, so a grey form averages
    // the noise of three channels.
    if (view.noise > 0) colour = addGaussianNoise(colour, view.noise, view.seed + 1);
    photo.image = inForm(colour, view.form);
    return photo;
}

// All views come from one random sequence, and blur and noise take a second draw only when chosen,
// so a new or moved draw changes everything after it. A larger count keeps the earlier views as
// they were.
std::vector<CameraView> cornerSearchViews(int count, uint64_t seed) {
    Random random(seed);
    std::vector<CameraView> views;
    for (int i = 0; i < count; ++i) {
        CameraView view;
        view.face = CardFace::EdgeText;
        view.backdrop = i % 2 == 0 ? Backdrop::Textured : Backdrop::Dark;
        // Gives each view its own seed: seed 3 and view 7 make 3007. Past 1000 views the numbers
        // run into those of the next seed.
        view.seed = seed * 1000 + static_cast<uint64_t>(i);
        view.edgeMargin = 1.0 + 2.0 * random.unit();
        view.turn = (random.below(2) == 0 ? 1 : -1) * 30.0 * random.unit();
        view.tiltX = -20.0 + 40.0 * random.unit();
        view.tiltY = -20.0 + 40.0 * random.unit();
        view.cardShare = 0.45 + 0.2 * random.unit();
        view.blurSigma = random.below(3) == 0 ? 1.2 * random.unit() : 0.0;
        view.noise = random.below(3) == 0 ? 5.0 * random.unit() : 0.0;
        view.form = random.below(4) == 0 ? PhotoForm::Grey : PhotoForm::Colour;
        views.push_back(view);
    }
    return views;
}

Pict makeScannedCard(int32_t width, int32_t height, const ScanBands &bands, ScanForm form,
                     int32_t mixedRows, int32_t mixedFrom, uint64_t seed) {
    Random random(seed);
    // The order of the tests sets the priority: mixed rows override the bands, and the bands
    // override the text bars. Mixed rows take no random draw.
    const auto level = [&](int32_t x, int32_t y) -> uint8_t {
        const bool band = y < bands.top || y >= height - bands.bottom || x < bands.left ||
                          x >= width - bands.right;
        const bool mixed = y >= mixedFrom && y < mixedFrom + mixedRows;
        // Dark over the left 35 percent and light for the rest, so such a row is neither all band
        // nor all card.
        if (mixed) return x < width * 35 / 100 ? 20 : 225;
        if (band) return static_cast<uint8_t>(16 + random.below(9));
        // Text bars: short mid-grey strokes in the middle of the card.
        const bool bar = (y / 6) % 4 == 1 && (x / 10) % 3 == 0 && x > width / 4 &&
                         x < width * 3 / 4 && y > height / 4 && y < height * 3 / 4;
        return static_cast<uint8_t>((bar ? 120 : 220) + random.below(9));
    };
    // The random levels are drawn once, and each form is derived from this image, so all forms of
    // one seed show the same card.
    const Pict grey = makeGray(width, height, level);
    switch (form) {
        case ScanForm::Grey:
            return makeGray(width, height, [&](int32_t x, int32_t y) { return grey.row(y)[x]; });
        case ScanForm::Palette: {
            Pict indexed =
                makeGray(width, height, [&](int32_t x, int32_t y) { return grey.row(y)[x]; });
            std::vector<PaletteEntry> ramp(256);
            for (int i = 0; i < 256; ++i) {
                const auto v = static_cast<int16_t>(i);
                ramp[i] = {v, v, v};
            }
            setPalette(*indexed, ramp);
            return indexed;
        }
        case ScanForm::Colour:
            return colourImage(width, height, [&](int32_t x, int32_t y, int c) {
                // A slight tint that rises by channel, 220 becoming 220, 222 and 224, so the
                // channels are not plain copies of each other.
                return static_cast<uint8_t>(std::min(255, grey.row(y)[x] + 2 * c));
            });
        case ScanForm::Bits:
            break;
    }
    Pict bits = makeImage(width, height, 1);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The threshold of 100 turns the bands and the dark part of mixed rows black. The text
            // bars, at 120 and above, come out white like the card.
            if (grey.row(y)[x] < 100) bits.row(y)[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
        }
    }
    return bits;
}

// Steps one pixel length at a time along the angle, given in degrees, and rounds to whole pixels.
// Slanted lines can repeat a point: at 45 degrees from a whole-pixel start, steps 1 and 2 both
// round to an offset of (1, 1).
std::vector<VIPoint> pointsOnLine(double x0, double y0, double angle, int32_t count,
                                  int32_t gapFrom, int32_t gapLength) {
    const double a = angle * M_PI / 180.0;
    std::vector<VIPoint> points;
    for (int32_t i = 0; i < count; ++i) {
        // The gap is counted in steps, and the points after it keep their places. From x = 10 at
        // angle 0, count 5 with a gap of 1 at step 2 gives 10, 11, 13 and 14.
        if (i >= gapFrom && i < gapFrom + gapLength) continue;
        points.push_back(VIPoint{static_cast<int32_t>(std::lround(x0 + i * std::cos(a))),
                                 static_cast<int32_t>(std::lround(y0 + i * std::sin(a)))});
    }
    return points;
}

void addOutliers(std::vector<VIPoint> &points, double share, int32_t width, int32_t height,
                 uint64_t seed) {
    Random random(seed);
    // The share refers to the finished list, not to the points given: 80 points at 0.2 need 80 x
    // 0.2 / 0.8 = 20 more, 20 of 100. It must stay below 1. The outliers go at the end, so the
    // given points keep their indices.
    const size_t extra = static_cast<size_t>(points.size() * share / (1.0 - share) + 0.5);
    for (size_t i = 0; i < extra; ++i)
        points.push_back(VIPoint{random.below(width), random.below(height)});
}

Pict drawEdgeLines(int32_t width, int32_t height, const std::vector<DrawnLine> &lines,
                   uint8_t ground, uint8_t ink) {
    Pict image = makeGray(width, height, [&](int32_t, int32_t) { return ground; }, 0);
    for (const DrawnLine &l : lines) {
        const double dx = l.x1 - l.x0, dy = l.y1 - l.y0;
        // Flat lines are thickened downwards and steep ones to the right, across their run.
        // Thickness grows from the given line to one side and is not centred on it.
        const bool shallow = std::fabs(dx) >= std::fabs(dy);
        // One step per pixel of the longer extent leaves no gaps. A line of zero length has no
        // steps and still draws its single point.
        const int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
        for (int i = 0; i <= steps; ++i) {
            const double t = steps == 0 ? 0.0 : double(i) / steps;
            const int32_t x = static_cast<int32_t>(std::lround(l.x0 + t * dx));
            const int32_t y = static_cast<int32_t>(std::lround(l.y0 + t * dy));
            for (int32_t k = 0; k < l.thickness; ++k) {
                const int32_t px = shallow ? x : x + k, py = shallow ? y + k : y;
                if (px >= 0 && py >= 0 && px < width && py < height) image.row(py)[px] = ink;
            }
        }
    }
    return image;
}

Pict sobelGradient(const Pict &photo) {
    // Colour is reduced to luminance first; other images are read as they are, one byte per pixel,
    // so a palette image contributes its indices. The reference below avoids a copy in that case.
    const Pict grey = photo->depth == 24 ? inForm(photo, PhotoForm::Grey) : Pict();
    const Pict &g = photo->depth == 24 ? grey : photo;
    const int32_t width = g->width, height = g->height;
    return makeGray(width, height, [&](int32_t x, int32_t y) -> uint8_t {
        // The outermost pixels lack neighbours on one side and are set to 0.
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return 0;
        auto at = [&](int32_t dx, int32_t dy) { return int(g.row(y + dy)[x + dx]); };
        const int gx = at(1, -1) + 2 * at(1, 0) + at(1, 1) - at(-1, -1) - 2 * at(-1, 0) - at(-1, 1);
        const int gy = at(-1, 1) + 2 * at(0, 1) + at(1, 1) - at(-1, -1) - 2 * at(0, -1) - at(1, -1);
        // The division by 4 makes a straight upright or level edge give its own height: a step
        // from 0 to 200 has gx = 800 and yields 200. Diagonal edges can reach 1530 / 4 = 382,
        // hence the cap.
        return static_cast<uint8_t>(std::min(255, (std::abs(gx) + std::abs(gy)) / 4));
    }, 0);
}

int16_t writeImageFile(const CPict &image, const std::string &path, int16_t format,
                       uint16_t compression) {
    // Works on a copy of the record so that the caller's name, format and compression stay
    // unchanged. The copy's filename points into path's own buffer, which lasts for the duration
    // of the call.
    CPict copy = image;
    copy.filename = const_cast<char *>(path.c_str());
    copy.format = format;
    copy.compression = compression;
    return SaveImageFileProc(&copy);
}

int16_t writeBitsFile(int32_t width, int32_t height, const std::string &path) {
    Pict bits = makeImage(width, height, 1);
    if (bits->data == nullptr) return VI_ERR_MEMORY;
    // A black block over columns 4 to 59 and rows 4 to 39, cut to the image: a width of 30 ends it
    // at column 29, and a height of 4 or less leaves the page white.
    for (int32_t y = std::min(height, 4); y < std::min(height, 40); ++y)
        for (int32_t x = std::min(width, 4); x < std::min(width, 60); ++x)
            bits.row(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return writeImageFile(*bits, path, VI_FORMAT_TIFF, 4);
}

bool writeTextFile(const std::string &path) {
    const std::string text = "Name: A. Card\nPhone: 000-0000\n";
    return writeFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Keeps the leading share of the bytes, so 1000 bytes at 0.25 leave the first 250. An empty read
// returns false and writes nothing. The share should stay between 0 and 1, since a larger one
// would append zero bytes instead of cutting.
bool writeTruncatedCopy(const std::string &from, const std::string &path, double share) {
    std::vector<uint8_t> bytes = readFileBytes(from);
    if (bytes.empty()) return false;
    bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * share));
    return writeFileBytes(path, bytes);
}

}  // namespace vqtest
