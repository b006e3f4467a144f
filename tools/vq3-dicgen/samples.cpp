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
#include <filesystem>
#include <random>

#include "held_out.h"
#include "platform/fonts.h"

namespace dicgen {

namespace {

struct KnownFont {
    const char *name;
    const char *path;
    Style style;
    bool proportional;
};

const KnownFont kKnownFonts[] = {
    {"IPAGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", Style::Gothic, false},
    {"IPAPGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", Style::Gothic, true},
    {"IPAMincho", "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", Style::Mincho, false},
    {"IPAPMincho", "/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf", Style::Mincho, true},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", Style::Ascii, true},
    {"DejaVu Serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", Style::Ascii, true},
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

/* Turned about the canvas centre, sampled bilinearly. */
Canvas slant(const Canvas &c, int32_t tenths) {
    const double a = tenths * M_PI / 1800.0, ca = std::cos(a), sa = std::sin(a);
    const double cx = (c.width - 1) / 2.0, cy = (c.height - 1) / 2.0;
    Canvas out{c.width, c.height, std::vector<uint8_t>(c.px.size())};
    for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
            const double sx = ca * (x - cx) + sa * (y - cy) + cx;
            const double sy = -sa * (x - cx) + ca * (y - cy) + cy;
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

std::vector<FontSource> findFonts(const std::string &dir) {
    std::vector<FontSource> out;
    std::error_code ec;
    for (const KnownFont &k : kKnownFonts) {
        std::string path;
        if (dir.empty()) {
            if (std::filesystem::is_regular_file(k.path, ec)) path = k.path;
        } else {
            path = findBelow(dir, std::filesystem::path(k.path).filename().string());
        }
        if (!path.empty()) out.push_back({k.name, path, k.style, k.proportional});
    }
    return out;
}

std::string refusedFont(const FontSource &font) {
    const auto face = platform::fonts::Face::fromFile(font.path);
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
    auto face = platform::fonts::Face::fromFile(font.path);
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
    const int32_t margin = 4 + setting.pixelSize / 8 + setting.blur;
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
    if (setting.turnTenths != 0) c = slant(c, setting.turnTenths);
    if (setting.blur > 0) c = boxBlur(c, setting.blur);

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

std::vector<RenderSetting> trainingSettings(Profile profile) {
    std::vector<RenderSetting> out;
    auto add = [&](int32_t size, uint8_t threshold) {
        RenderSetting s;
        s.pixelSize = size;
        s.threshold = threshold;
        out.push_back(s);
        return &out.back();
    };
    if (profile == Profile::Ci) {
        for (int32_t size : {24, 34, 48}) {
            for (uint8_t threshold : {96, 160}) add(size, threshold);
        }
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
    return out;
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
