/*
 * samples.cpp: fonts at their Debian paths, characters rendered alone into 1-bit samples, and
 * the sample plans of the profiles.
 *
 *   findFonts, refusedFont, GlyphRenderer, trainingSettings, heldOutSettings, asciiTwin,
 * turnsInVerticalText
 */
#include "samples.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <jpeglib.h>

#include "held_out.h"
#include "platform/fonts.h"

namespace dicgen {

namespace {

/* The font table: every face the classifiers are trained on. inCi: the ci profile takes it:
 * IPA's four faces, DejaVu Sans and DejaVu Serif, the faces the tests read the ci folder's
 * classifiers back on, and four added Latin faces. added: a Latin face whose templates and
 * classes are kept apart from the base faces' (FontSource::added), so the base faces' means
 * stay as they were. With --font-groups a code keeps a template per group of faces that draw
 * it alike (font_groups.h), so a face of another shape does not move the others'. Every other
 * Japanese face adds some 600 characters or all the kanji to the build; a Latin face some 190.
 * Croscore's Arimo, Tinos and Cousine are drawn to Liberation's designs and reserved like it
 * (held_out.h): they are not in the table, and refusedFont refuses them. */
struct KnownFont {
    const char *name;
    const char *path;
    Style style;
    bool proportional;
    bool inCi;
    bool added = false;
};

const KnownFont kKnownFonts[] = {
    /* Japanese: IPA, IPAex, Motoya L Cedar, Kiloji (with its bold), Konatu. */
    {"IPAGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", Style::Gothic, false, true},
    {"IPAPGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", Style::Gothic, true, true},
    {"IPAMincho", "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", Style::Mincho, false, true},
    {"IPAPMincho", "/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf", Style::Mincho, true, true},
    /* IPAex's kanji are IPA's; its Latin letters are proportional. */
    {"IPAexGothic", "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf", Style::Gothic, true,
     false},
    {"IPAexMincho", "/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf", Style::Mincho, true,
     false},
    {"MotoyaLCedar", "/usr/share/fonts/truetype/motoya-l-cedar/MTLc3m.ttf", Style::Gothic, false,
     false},
    {"kiloji", "/usr/share/fonts/truetype/kiloji/kiloji.ttf", Style::Gothic, false, false},
    {"kiloji - B", "/usr/share/fonts/truetype/kiloji/kiloji_b.ttf", Style::Gothic, false, false},
    {"kiloji - P", "/usr/share/fonts/truetype/kiloji/kiloji_p.ttf", Style::Gothic, true, false},
    {"Konatu Tohaba", "/usr/share/fonts/truetype/konatu/KonatuTohaba.ttf", Style::Gothic, false,
     false},
    {"Konatu", "/usr/share/fonts/truetype/konatu/Konatu.ttf", Style::Gothic, true, false},
    /* Latin, regular and bold: DejaVu (the base faces), then the added ones: Roboto, Open
     * Sans, Linux Libertine and Biolinum. */
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", Style::Ascii, true, true},
    {"DejaVu Serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", Style::Ascii, true, true},
    {"DejaVu Sans Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", Style::Ascii, true,
     false, true},
    {"DejaVu Serif Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", Style::Ascii,
     true, false, true},
    {"Roboto", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
     Style::Ascii, true, true, true},
    {"Roboto Bold", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
     Style::Ascii, true, false, true},
    {"Open Sans", "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf", Style::Ascii, true,
     true, true},
    {"Open Sans Bold", "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf", Style::Ascii, true,
     false, true},
    {"Linux Libertine", "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf",
     Style::Ascii, true, true, true},
    {"Linux Libertine Bold", "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf",
     Style::Ascii, true, false, true},
    {"Linux Biolinum", "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf", Style::Ascii,
     true, true, true},
    {"Linux Biolinum Bold", "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_RB.otf",
     Style::Ascii, true, false, true},
};

/* A coverage canvas, one byte a pixel. */
struct Canvas {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> px;
    uint8_t at(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return px[static_cast<size_t>(y) * width + x];
    }
};

Canvas quarterTurn(const Canvas &c) {
    Canvas out{c.height, c.width, std::vector<uint8_t>(c.px.size())};
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            out.px[static_cast<size_t>(y) * out.width + x] = c.at(y, c.height - 1 - x);
        }
    }
    return out;
}

Canvas boxBlur(const Canvas &c, int32_t r) {
    Canvas tmp = c, out = c;
    const int32_t n = 2 * r + 1;
    for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
            int32_t s = 0;
            for (int32_t k = -r; k <= r; ++k) s += c.at(x + k, y);
            tmp.px[static_cast<size_t>(y) * c.width + x] = static_cast<uint8_t>(s / n);
        }
    }
    for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
            int32_t s = 0;
            for (int32_t k = -r; k <= r; ++k) s += tmp.at(x, y + k);
            out.px[static_cast<size_t>(y) * c.width + x] = static_cast<uint8_t>(s / n);
        }
    }
    return out;
}

/* Turned about the canvas centre and scaled in width by widthPercent, sampled bilinearly. */
Canvas slant(const Canvas &c, int32_t tenths, int32_t widthPercent) {
    const double a = tenths * M_PI / 1800.0, ca = std::cos(a), sa = std::sin(a);
    const double inverseWidth = 100.0 / std::max(widthPercent, 1);
    const double cx = (c.width - 1) / 2.0, cy = (c.height - 1) / 2.0;
    Canvas out{c.width, c.height, std::vector<uint8_t>(c.px.size())};
    for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
            const double dx = (x - cx) * inverseWidth;
            const double sx = ca * dx + sa * (y - cy) + cx;
            const double sy = -sa * dx + ca * (y - cy) + cy;
            const int32_t x0 = static_cast<int32_t>(std::floor(sx));
            const int32_t y0 = static_cast<int32_t>(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            const double v = (1 - fx) * (1 - fy) * c.at(x0, y0) + fx * (1 - fy) * c.at(x0 + 1, y0) +
                             (1 - fx) * fy * c.at(x0, y0 + 1) + fx * fy * c.at(x0 + 1, y0 + 1);
            out.px[static_cast<size_t>(y) * c.width + x] = static_cast<uint8_t>(std::lround(v));
        }
    }
    return out;
}

/* The coverage blurred by a Gaussian of the sigma: the normalised kernel of side
 * 2 x ceil(3 sigma) + 1, applied along rows and then columns, outside the canvas 0. (The image
 * library's VIBlurFilter computes the same blur, but in the test build it runs unoptimised and
 * took ten times the glyph's rendering; this source is optimised in every configuration.) */
Canvas gaussianBlur(const Canvas &c, double sigma) {
    const int32_t r = static_cast<int32_t>(std::ceil(3 * sigma));
    std::vector<float> kernel(static_cast<size_t>(2 * r + 1));
    float sum = 0;
    for (int32_t k = -r; k <= r; ++k) {
        kernel[k + r] = static_cast<float>(std::exp(-(k * k) / (2 * sigma * sigma)));
        sum += kernel[k + r];
    }
    for (float &k : kernel) k /= sum;
    std::vector<float> rows(c.px.size(), 0.0f);
    for (int32_t y = 0; y < c.height; ++y) {
        const uint8_t *in = &c.px[static_cast<size_t>(y) * c.width];
        float *out = &rows[static_cast<size_t>(y) * c.width];
        for (int32_t x = 0; x < c.width; ++x) {
            float v = 0;
            for (int32_t k = std::max(-r, -x); k <= std::min(r, c.width - 1 - x); ++k) {
                v += kernel[k + r] * in[x + k];
            }
            out[x] = v;
        }
    }
    Canvas out = c;
    for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
            float v = 0;
            for (int32_t k = std::max(-r, -y); k <= std::min(r, c.height - 1 - y); ++k) {
                v += kernel[k + r] * rows[static_cast<size_t>(y + k) * c.width + x];
            }
            out.px[static_cast<size_t>(y) * c.width + x] =
                static_cast<uint8_t>(std::min(255.0f, v + 0.5f));
        }
    }
    return out;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors *>(info->err)->jump, 1);
}

/* The coverage as paper-white grey through a JPEG round trip at the quality (libjpeg in
 * memory: the image library writes JPEG to files only); the canvas unchanged on a failure. */
Canvas jpegRoundTrip(const Canvas &c, int32_t quality) {
    std::vector<uint8_t> grey(c.px.size());
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(255 - c.px[i]);
    unsigned char *bytes = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> decoded(c.px.size());
    volatile bool ok = false;
    {
        jpeg_compress_struct info{};
        JpegErrors errors{};
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = jpegFailed;
        if (setjmp(errors.jump) == 0) {
            jpeg_create_compress(&info);
            jpeg_mem_dest(&info, &bytes, &size);
            info.image_width = static_cast<JDIMENSION>(c.width);
            info.image_height = static_cast<JDIMENSION>(c.height);
            info.input_components = 1;
            info.in_color_space = JCS_GRAYSCALE;
            jpeg_set_defaults(&info);
            jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
            jpeg_start_compress(&info, TRUE);
            for (int32_t y = 0; y < c.height; ++y) {
                JSAMPROW row = grey.data() + static_cast<size_t>(y) * c.width;
                jpeg_write_scanlines(&info, &row, 1);
            }
            jpeg_finish_compress(&info);
            ok = true;
        }
        jpeg_destroy_compress(&info);
    }
    if (ok) {
        ok = false;
        jpeg_decompress_struct info{};
        JpegErrors errors{};
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = jpegFailed;
        if (setjmp(errors.jump) == 0) {
            jpeg_create_decompress(&info);
            jpeg_mem_src(&info, bytes, size);
            jpeg_read_header(&info, TRUE);
            info.out_color_space = JCS_GRAYSCALE;
            jpeg_start_decompress(&info);
            if (static_cast<int32_t>(info.output_width) == c.width &&
                static_cast<int32_t>(info.output_height) == c.height &&
                info.output_components == 1) {
                while (info.output_scanline < info.output_height) {
                    JSAMPROW row =
                        decoded.data() + static_cast<size_t>(info.output_scanline) * c.width;
                    jpeg_read_scanlines(&info, &row, 1);
                }
                jpeg_finish_decompress(&info);
                ok = true;
            }
        }
        jpeg_destroy_decompress(&info);
    }
    std::free(bytes);
    if (!ok) return c;
    Canvas out = c;
    for (size_t i = 0; i < decoded.size(); ++i) out.px[i] = static_cast<uint8_t>(255 - decoded[i]);
    return out;
}

}  // namespace

std::string findBelow(const std::string &dir, const std::string &name) {
    std::error_code ec;
    std::vector<std::filesystem::path> hits;
    for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename() == name && it->is_regular_file(ec)) hits.push_back(it->path());
    }
    if (hits.empty()) return {};
    std::sort(hits.begin(), hits.end());
    return hits.front().string();
}

std::vector<FontSource> findFonts(const std::string &dir, Profile profile) {
    std::vector<FontSource> out;
    std::error_code ec;
    for (const KnownFont &k : kKnownFonts) {
        if (profile == Profile::Ci && !k.inCi) continue;
        std::string path;
        if (dir.empty()) {
            if (std::filesystem::is_regular_file(k.path, ec)) path = k.path;
        } else {
            path = findBelow(dir, std::filesystem::path(k.path).filename().string());
        }
        if (!path.empty())
            out.push_back({k.name, path, k.style, k.proportional, 0, false, k.added});
    }
    return out;
}

std::string refusedFont(const FontSource &font) {
    const auto face = platform::fonts::Face::fromFile(font.path, font.index);
    if (!face) return {};
    const std::string family = face->family();
    switch (heldout::faceRole(family)) {
        case heldout::FaceRole::HeldOut:
            return font.path + " holds " + family +
                   ", a face held out for measuring: no data is made from it";
        case heldout::FaceRole::Reserved:
            return font.path + " holds " + family +
                   ", a face reserved for an independent check: no data is made from it";
        case heldout::FaceRole::Training:
            break;
    }
    return {};
}

struct GlyphRenderer::Impl {
    platform::fonts::Face face;
};

std::optional<GlyphRenderer> GlyphRenderer::open(const FontSource &font) {
    auto face = platform::fonts::Face::fromFile(font.path, font.index);
    if (!face) return std::nullopt;
    return GlyphRenderer(font, std::make_shared<Impl>(Impl{std::move(*face)}));
}

bool GlyphRenderer::has(char32_t character) const {
    return impl_->face.hasGlyph(character);
}

std::optional<GlyphImage> GlyphRenderer::render(char32_t character,
                                                const RenderSetting &setting) const {
    if (setting.pixelSize < 4 || setting.pixelSize > 400) return std::nullopt;
    const auto g = impl_->face.renderCoverage(character, setting.pixelSize);
    if (!g) return std::nullopt;

    /* The glyph on its line: a cell of the em size (or the advance, when wider), a margin
     * around it that leaves room for the turns and the blur. */
    const int32_t margin = 4 + setting.pixelSize / 8 + setting.blur + setting.gaussTenths / 5;
    const int32_t cellW = std::max(g->advance, setting.pixelSize);
    const int32_t cellH = std::max(setting.pixelSize, g->ascender + g->descender);
    Canvas c;
    c.width = cellW + 2 * margin;
    c.height = cellH + 2 * margin;
    c.px.assign(static_cast<size_t>(c.width) * c.height, 0);
    const int32_t ox = margin + g->left, oy = margin + g->ascender - g->top;
    for (int32_t y = 0; y < g->height; ++y) {
        for (int32_t x = 0; x < g->width; ++x) {
            const int32_t X = ox + x, Y = oy + y;
            if (X < 0 || Y < 0 || X >= c.width || Y >= c.height) continue;
            c.px[static_cast<size_t>(Y) * c.width + X] =
                g->coverage[static_cast<size_t>(y) * g->width + x];
        }
    }
    if (setting.quarterTurn) c = quarterTurn(c);
    if (setting.turnTenths != 0 || setting.widthPercent != 100) {
        c = slant(c, setting.turnTenths, setting.widthPercent);
    }
    if (setting.blur > 0) c = boxBlur(c, setting.blur);
    if (setting.gaussTenths > 0) c = gaussianBlur(c, setting.gaussTenths / 10.0);
    if (setting.greyNoise > 0) {
        std::mt19937 random((setting.seed * 2246822519u) ^
                            (static_cast<uint32_t>(character) * 3266489917u));
        std::normal_distribution<float> gauss(0.0f, static_cast<float>(setting.greyNoise));
        for (uint8_t &v : c.px) {
            v = static_cast<uint8_t>(std::clamp(std::lround(v + gauss(random)), 0L, 255L));
        }
    }
    if (setting.jpegQuality > 0) c = jpegRoundTrip(c, setting.jpegQuality);
    if (setting.sharpened) {
        /* The front end's unsharp mask: image + 2.5 x (image - Gaussian(image, 1.5)). */
        const Canvas smooth = gaussianBlur(c, 1.5);
        for (size_t i = 0; i < c.px.size(); ++i) {
            const float v = c.px[i] + 2.5f * (static_cast<float>(c.px[i]) - smooth.px[i]);
            c.px[i] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
    }

    const uint8_t threshold = std::max<uint8_t>(setting.threshold, 1);
    std::vector<uint8_t> ink(c.px.size());
    for (size_t i = 0; i < ink.size(); ++i) ink[i] = c.px[i] >= threshold ? 1 : 0;
    if (setting.noise > 0) {
        std::mt19937 random(setting.seed ^ (static_cast<uint32_t>(character) * 2654435761u));
        std::uniform_int_distribution<int32_t> perMille(0, 999);
        const std::vector<uint8_t> before = ink;
        auto inkAt = [&](int32_t x, int32_t y) {
            return x >= 0 && y >= 0 && x < c.width && y < c.height &&
                   before[static_cast<size_t>(y) * c.width + x];
        };
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                const bool v = inkAt(x, y);
                const bool edge = inkAt(x - 1, y) != v || inkAt(x + 1, y) != v ||
                                  inkAt(x, y - 1) != v || inkAt(x, y + 1) != v;
                if (edge && perMille(random) < setting.noise) {
                    ink[static_cast<size_t>(y) * c.width + x] = v ? 0 : 1;
                }
            }
        }
    }

    if (setting.salt > 0) {
        /* Isolated specks and pin holes inside the ink's box, where a character's cut-out keeps
         * them (specks outside it would be cut away as separate components). */
        int32_t left = c.width, right = -1, top = c.height, bottom = -1;
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                if (!ink[static_cast<size_t>(y) * c.width + x]) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        std::mt19937 random((setting.seed + 7919u) ^ (static_cast<uint32_t>(character) * 40503u));
        std::uniform_int_distribution<int32_t> perMille(0, 999);
        for (int32_t y = top; y <= bottom; ++y) {
            for (int32_t x = left; x <= right; ++x) {
                if (perMille(random) < setting.salt) ink[static_cast<size_t>(y) * c.width + x] ^= 1;
            }
        }
    }

    GlyphImage out;
    out.width = c.width;
    out.height = c.height;
    out.bytesPerRow = (c.width + 7) / 8;
    out.rows.assign(static_cast<size_t>(out.bytesPerRow) * out.height, 0);
    out.emSize = setting.pixelSize;
    for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
            if (!ink[static_cast<size_t>(y) * c.width + x]) continue;
            out.rows[static_cast<size_t>(y) * out.bytesPerRow + x / 8] |=
                static_cast<uint8_t>(0x80 >> (x % 8));
            if (out.empty()) {
                out.left = out.right = x;
                out.top = out.bottom = y;
            } else {
                out.left = std::min(out.left, x);
                out.right = std::max(out.right, x);
                out.top = std::min(out.top, y);
                out.bottom = std::max(out.bottom, y);
            }
        }
    }
    if (out.empty()) return std::nullopt;
    return out;
}

namespace {

/* A degraded sample: blur sigma and JPEG quality, threshold, turn, width, specks. */
RenderSetting degraded(int32_t size, int32_t gaussTenths, int32_t quality, uint8_t threshold,
                       int32_t turnTenths, int32_t widthPercent, int32_t salt, uint32_t seed) {
    RenderSetting s;
    s.pixelSize = size;
    s.gaussTenths = gaussTenths;
    s.jpegQuality = quality;
    s.threshold = threshold;
    s.turnTenths = turnTenths;
    s.widthPercent = widthPercent;
    s.salt = salt;
    s.seed = seed;
    return s;
}

}  // namespace

std::vector<RenderSetting> trainingSettings(Profile profile) {
    std::vector<RenderSetting> out;
    auto add = [&](int32_t size, uint8_t threshold) {
        RenderSetting s;
        s.pixelSize = size;
        s.threshold = threshold;
        out.push_back(s);
        return &out.back();
    };
    /* The glyph as the front end's local binarisation of a grey card leaves it: corners and
     * stroke ends rounded, strokes bolder (the coverage blurred, then cut low), at the em of a
     * card's small lines on a 600-dpi card (about 57 pixels) and a 300-dpi one (about 28). Without
     * them a bold narrow letter, stretched to the feature's square, looks like none of its clean
     * samples (j read as i). */
    auto addFrontEndCut = [&](bool asciiOnly) {
        for (const auto &[size, gaussTenths] : {std::pair{28, 8}, std::pair{64, 15}}) {
            RenderSetting *s = add(size, 64);
            s->gaussTenths = gaussTenths;
            s->asciiOnly = asciiOnly;
        }
    };
    /* A blurred, noisy card as the front end reads it: at a 300-dpi card's sizes, blurred
     * (sigma 1.0 to 1.4 pixels), with sensor noise and JPEG 45 to 55, sharpened by the front
     * end's unsharp mask and cut at the middle. For kana and kanji (drawnInSetting), their
     * templates apart from the clean ones (RenderSetting::apart). */
    auto addCardBlur = [&]() {
        struct Blur {
            int32_t size, gaussTenths, noise, quality;
        };
        uint32_t seed = 501;
        for (const Blur &b :
             {Blur{28, 10, 6, 55}, Blur{28, 14, 8, 45}, Blur{40, 12, 7, 50}, Blur{22, 12, 8, 45}}) {
            RenderSetting *s = add(b.size, 128);
            s->gaussTenths = b.gaussTenths;
            s->greyNoise = b.noise;
            s->jpegQuality = b.quality;
            s->sharpened = true;
            s->apart = true;
            s->seed = seed++;
        }
    };
    /* A scanned or photographed card's glyph as the front end cuts it without sharpening:
     * blurred (sigma 0.8 to 1.6 pixels), JPEG 45 to 60, cut at a shifted threshold (strokes
     * thinned, the thin horizontals of a Mincho face lost, or thickened), some turned and
     * speckled, at 300- and 600-dpi sizes. Templates apart, for kana, kanji, digits and Latin
     * letters. */
    auto addScanBlur = [&]() {
        uint32_t seed = 601;
        for (const RenderSetting &d :
             {degraded(24, 8, 55, 128, 0, 100, 0, 0), degraded(40, 12, 50, 150, 15, 100, 0, 0),
              degraded(40, 14, 60, 100, -15, 104, 2, 0), degraded(64, 16, 45, 140, 0, 96, 2, 0)}) {
            out.push_back(d);
            out.back().apart = true;
            out.back().alsoLatin = true;
            out.back().seed = seed++;
        }
    };
    if (profile == Profile::Ci) {
        /* Clean renders, and the front end's cut of the ASCII glyphs for the main classifier
         * only: the tests hold the ci folder to the clean read-back of IPAGothic, which
         * degraded samples in the means lower (the Latin classifier's ｌ drew away from its
         * footed l), and the glyphs are a few hundred samples where all cost a fifth more. */
        for (int32_t size : {24, 34, 48}) {
            for (uint8_t threshold : {96, 160}) add(size, threshold);
        }
        addFrontEndCut(true);
        addCardBlur();
        addScanBlur();
        return out;
    }
    for (int32_t size : {20, 24, 34, 40, 48, 64}) {
        for (uint8_t threshold : {64, 128, 192}) add(size, threshold);
    }
    uint32_t seed = 1;
    for (int32_t size : {24, 40, 64}) {
        add(size, 128)->blur = 1;
        RenderSetting *s = add(size, 128);
        s->noise = 30;
        s->seed = seed++;
        add(size, 128)->turnTenths = 10;
        add(size, 128)->turnTenths = -10;
    }
    /* Degraded: two sizes at 300 dpi and two at 600, the blur widths in proportion. */
    for (const auto &[size, scale] :
         {std::pair{24, 1}, std::pair{34, 1}, std::pair{48, 2}, std::pair{64, 2}}) {
        out.push_back(degraded(size, 6 * scale, 0, 128, 0, 100, 0, seed++));
        out.push_back(degraded(size, 11 * scale, 55, 100, 0, 100, 0, seed++));
        out.push_back(degraded(size, 8 * scale, 40, 160, 0, 100, 0, seed++));
        RenderSetting specks = degraded(size, 5 * scale, 0, 128, 0, 100, 10, seed++);
        specks.noise = 20;
        out.push_back(specks);
        out.push_back(degraded(size, 6 * scale, 70, 128, 30, 92, 0, seed++));
        out.push_back(degraded(size, 9 * scale, 50, 128, -30, 108, 0, seed++));
    }
    addFrontEndCut(false);
    addCardBlur();
    addScanBlur();
    return out;
}

std::vector<uint8_t> apartTemplateGroups(const std::vector<RenderSetting> &settings) {
    std::vector<uint8_t> out;
    uint8_t next = 2;
    for (const RenderSetting &s : settings) out.push_back(!s.apart ? 0 : !s.alsoLatin ? 1 : next++);
    return out;
}

bool isLatinCode(uint16_t code) {
    return (code >= 0x824F && code <= 0x8258) || (code >= 0x8260 && code <= 0x8279) ||
           (code >= 0x8281 && code <= 0x829A);
}

bool drawnByAddedFaces(uint16_t code) {
    return isLatinCode(code) || code == 0x8197; /* ＠ */
}

bool drawnInSetting(const RenderSetting &setting, Style style, uint16_t code) {
    if (setting.apart && code != 0) {
        /* Blurred digits, Latin letters and marks, kept as templates, took clean glyphs of
         * other codes (a sharp 3 read as a blurred 5); the kana and kanji gain most. */
        const bool kana = (code >= 0x829F && code <= 0x82F1) || (code >= 0x8340 && code <= 0x8396);
        if (!kana && code < 0x889F && !(isLatinCode(code) && setting.alsoLatin)) return false;
    }
    return !setting.asciiOnly || style == Style::Ascii || style == Style::HalfGothic ||
           style == Style::HalfMincho;
}

std::vector<RenderSetting> heldOutSettings() {
    std::vector<RenderSetting> out;
    for (int32_t size : kHeldOutSizes) {
        RenderSetting s;
        s.pixelSize = size;
        s.threshold = 128;
        out.push_back(s);
    }
    return out;
}

std::vector<RenderSetting> heldOutDegradedSettings() {
    /* 30 pixels: a 300-dpi card's small characters; 56: a 600-dpi card's. The scan-like
     * setting blurs lightly with JPEG 65 and a small turn; the photo-like one blurs more, with
     * JPEG 45, a shifted threshold, a larger turn, a narrowed or widened glyph and specks. */
    return {degraded(kHeldOutSizes[0], 7, 65, 128, 10, 100, 0, 9001),
            degraded(kHeldOutSizes[0], 10, 45, 140, -20, 96, 4, 9002),
            degraded(kHeldOutSizes[1], 12, 65, 128, -10, 100, 0, 9003),
            degraded(kHeldOutSizes[1], 18, 45, 110, 20, 104, 4, 9004)};
}

char32_t asciiTwin(char32_t character) {
    return character >= 0xFF01 && character <= 0xFF5E ? character - 0xFEE0 : 0;
}

bool turnsInVerticalText(char32_t character) {
    static const char32_t kTurned[] = {
        0x30FC, 0xFF5E, 0x301C, 0x2026, 0x2025, 0x2015, 0x2010, 0xFF0D, 0xFF08, 0xFF09,
        0xFF3B, 0xFF3D, 0xFF5B, 0xFF5D, 0x3014, 0x3015, 0x3008, 0x3009, 0x300A, 0x300B,
        0x300C, 0x300D, 0x300E, 0x300F, 0x3010, 0x3011, 0xFF1C, 0xFF1E, 0xFF1D};
    return std::find(std::begin(kTurned), std::end(kTurned), character) != std::end(kTurned);
}

}  // namespace dicgen
