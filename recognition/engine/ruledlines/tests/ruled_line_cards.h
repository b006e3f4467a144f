// Composed cards with ruled lines for the extraction's tests, tool test and benchmark: the
// rules drawn and where they lie.
#ifndef ENOMEN_RULED_LINE_CARDS_H
#define ENOMEN_RULED_LINE_CARDS_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "page_composer.h"

namespace linetest {

// A rule as drawn: horizontal from (from, at) to (to, at), or vertical from (at, from) to
// (at, to); at is its first row (column), thickness its rows (columns).
struct DrawnRule {
    bool horizontal;
    int32_t from, to, at, thickness;
};

// The rules of a drawn table: its horizontal rules top to bottom, then its vertical ones.
inline void addTableRules(std::vector<DrawnRule> &rules, const vqtest::DrawnTable &table,
                          int32_t thickness) {
    for (size_t r = 0; r <= table.cells.size(); ++r) {
        const int32_t y = r == 0 ? table.box.top : table.cells[r - 1][0].bottom + 1;
        rules.push_back({true, table.box.left, table.box.right, y, thickness});
    }
    for (size_t k = 0; k <= table.cells[0].size(); ++k) {
        const int32_t x = k == 0 ? table.box.left : table.cells[0][k - 1].right + 1;
        rules.push_back({false, table.box.top, table.box.bottom, x, thickness});
    }
}

// A frame drawn with outline(left, top, w, h, thickness), and its four rules.
inline void drawFrame(vqtest::PageComposer &c, std::vector<DrawnRule> &rules, int32_t left,
                      int32_t top, int32_t w, int32_t h, int32_t thickness) {
    c.outline(left, top, w, h, thickness);
    rules.push_back({true, left, left + w - 1, top, thickness});
    rules.push_back({true, left, left + w - 1, top + h - thickness, thickness});
    rules.push_back({false, top, top + h - 1, left, thickness});
    rules.push_back({false, top, top + h - 1, left + w - thickness, thickness});
}

// A row of stroke glyphs 3.5 mm high with its top-left corner at (left, top), underlined
// 0.8 mm below its ink, and the underline's rule.
inline void drawUnderlinedRow(vqtest::PageComposer &c, std::vector<DrawnRule> &rules,
                              const std::string &text, int32_t left, int32_t top,
                              int32_t thickness) {
    const std::vector<vqtest::PageBox> glyphs =
        c.row(text, left, top, c.mm(2.5), c.mm(3.5), c.mm(3.2), std::max(2, c.mm(0.35)));
    vqtest::PageBox span{0, 0, -1, -1};
    for (const vqtest::PageBox &b : glyphs) {
        if (b.left > b.right) continue;  // a space
        if (span.left > span.right) {
            span = b;
            continue;
        }
        span.left = std::min(span.left, b.left);
        span.right = std::max(span.right, b.right);
        span.top = std::min(span.top, b.top);
        span.bottom = std::max(span.bottom, b.bottom);
    }
    const vqtest::PageBox under = c.underline(span, c.mm(0.8), thickness);
    rules.push_back({true, under.left, under.right, under.top, thickness});
}

// A card-sized page (91 x 55 mm) holding a 3 x 4 ruled table, a frame, underlined text, a
// rule dashed in pieces shorter than hRunMinLength and two large glyphs whose long strokes
// belong to them (E, and a three-stroke glyph like the character for "work").
struct RuledCard {
    vqtest::PageComposer composer;
    std::vector<DrawnRule> rules;

    explicit RuledCard(int16_t dpi)
        : composer(static_cast<int32_t>(91 * dpi / 25.4), static_cast<int32_t>(55 * dpi / 25.4),
                   dpi) {
        vqtest::PageComposer &c = composer;
        const int32_t t = std::max(2, c.mm(0.3));
        const vqtest::DrawnTable table =
            c.table(c.mm(5), c.mm(5), {c.mm(12), c.mm(12), c.mm(12), c.mm(12)},
                    {c.mm(5), c.mm(5), c.mm(5)}, t);
        addTableRules(rules, table, t);
        // Text in the table's cells, as a card's table holds it.
        for (size_t r = 0; r < table.cells.size(); ++r) {
            const vqtest::PageBox &cell = table.cells[r][1];
            c.row("123", cell.left + c.mm(1), cell.top + c.mm(1), c.mm(2), c.mm(3), c.mm(2.6),
                  std::max(2, c.mm(0.3)));
        }

        const int32_t fl = c.mm(64), ft = c.mm(5), fw = c.mm(22), fh = c.mm(16);
        drawFrame(c, rules, fl, ft, fw, fh, t);
        c.row("TEL", fl + c.mm(3), ft + c.mm(5), c.mm(2.5), c.mm(3.5), c.mm(3.2),
              std::max(2, c.mm(0.35)));

        drawUnderlinedRow(c, rules, "HELLO 1234", c.mm(5), c.mm(30), t);

        // Dashes of 2.5 mm, 1.5 mm apart: each shorter than hRunMinLength (4 mm).
        c.dashed(c.mm(5), c.mm(42), c.mm(50), c.mm(42), t, c.mm(2.5), c.mm(1.5));

        // Under 0.4 inch high, so the layout takes them for characters.
        const int32_t big = std::max(3, c.mm(0.9));
        c.glyph('E', c.mm(58), c.mm(28), c.mm(8), c.mm(9), big);
        const int32_t gl = c.mm(72), gt = c.mm(28), gw = c.mm(9), gh = c.mm(9);
        c.line(gl + c.mm(1), gt, gl + gw - c.mm(1), gt, big, vqtest::kTextLayer);
        c.line(gl + gw / 2.0, gt, gl + gw / 2.0, gt + gh - big, big, vqtest::kTextLayer);
        c.line(gl, gt + gh - big, gl + gw, gt + gh - big, big, vqtest::kTextLayer);
    }
};

// How the face sets a character so that the longer side of its ink is `inches` long at the
// resolution: the em size, and where the ink lies from the top-left corner of the set text.
struct GlyphSetting {
    int32_t em = 0;  // 0 when the face is not installed or has no ink for the character
    int32_t inkLeft = 0, inkTop = 0;
};

inline GlyphSetting settingForInkSide(vqtest::TextFont font, const std::string &utf8, double inches,
                                      int16_t dpi) {
    const auto inkAt = [&](int32_t em) -> std::optional<vqtest::PageBox> {
        vqtest::PageComposer probe(2 * em + 16, 2 * em + 16, dpi);
        const auto set = probe.text(font, utf8, 0, 0, em);
        if (!set || set->characters.empty()) return std::nullopt;
        return set->characters.front();
    };
    constexpr int32_t kProbeEm = 200;
    const auto probe = inkAt(kProbeEm);
    if (!probe) return {};
    const auto sideOf = [](const vqtest::PageBox &b) {
        return std::max(b.right - b.left + 1, b.bottom - b.top + 1);
    };
    // The largest em whose ink is no longer than the side asked for.
    const int32_t want = static_cast<int32_t>(inches * dpi + 1e-6);
    GlyphSetting s;
    s.em = want * kProbeEm / sideOf(*probe) + 1;
    std::optional<vqtest::PageBox> ink;
    for (; s.em > 0; --s.em) {
        ink = inkAt(s.em);
        if (ink && sideOf(*ink) <= want) break;
    }
    if (!ink || s.em == 0) return {};
    s.inkLeft = ink->left;
    s.inkTop = ink->top;
    return s;
}

// A card-sized page (91 x 55 mm) of set glyphs whose long strokes could pass for rules: the
// full-width E, 工, 二, 三, 一 and the long-vowel mark from the Japanese face and E and T
// from the Latin face, each with the longer side of its ink `inches` long, beside a 3 x 4
// ruled table, a frame holding text and an underlined line of text. Nothing touches a rule.
struct GlyphCard {
    vqtest::PageComposer composer;
    std::vector<DrawnRule> rules;
    std::vector<vqtest::PageBox> glyphs;  // the ink of each large glyph
    bool fontsFound = true;

    GlyphCard(int16_t dpi, double inches)
        : composer(static_cast<int32_t>(91 * dpi / 25.4), static_cast<int32_t>(55 * dpi / 25.4),
                   dpi) {
        vqtest::PageComposer &c = composer;
        const int32_t t = std::max(2, c.mm(0.3));
        const vqtest::DrawnTable table = c.table(c.mm(5), c.mm(4), {c.mm(10), c.mm(10), c.mm(10)},
                                                 {c.mm(4), c.mm(4), c.mm(4), c.mm(4)}, t);
        addTableRules(rules, table, t);
        const int32_t small = std::max(2, c.mm(0.3));
        for (size_t r = 0; r < table.cells.size(); ++r) {
            const vqtest::PageBox &cell = table.cells[r][1];
            c.row("12", cell.left + c.mm(1), cell.top + c.mm(0.7), c.mm(1.8), c.mm(2.6), c.mm(2.4),
                  small);
        }

        const int32_t fl = c.mm(48), ft = c.mm(4), fw = c.mm(38), fh = c.mm(13);
        drawFrame(c, rules, fl, ft, fw, fh, t);
        c.row("TEL 03", fl + c.mm(3), ft + c.mm(4), c.mm(2.5), c.mm(3.5), c.mm(3.2),
              std::max(2, c.mm(0.35)));

        // Two rows of large glyphs, each glyph's ink from (x, top): six Japanese, then the two
        // Latin ones.
        const int32_t pitch = c.mm(13.5);
        int32_t x = c.mm(4);
        int32_t top = c.mm(24);
        const auto set = [&](vqtest::TextFont font, const std::string &utf8) {
            const GlyphSetting g = settingForInkSide(font, utf8, inches, dpi);
            const auto drawn =
                g.em > 0 ? c.text(font, utf8, x - g.inkLeft, top - g.inkTop, g.em) : std::nullopt;
            if (!drawn || drawn->characters.empty()) {
                fontsFound = false;
                return;
            }
            glyphs.push_back(drawn->characters.front());
            x += pitch;
        };
        for (const char *g : {"\xEF\xBC\xA5", "\xE5\xB7\xA5", "\xE4\xBA\x8C", "\xE4\xB8\x89",
                              "\xE4\xB8\x80", "\xE3\x83\xBC"})
            set(vqtest::TextFont::Japanese, g);
        x = c.mm(4);
        top = c.mm(38);
        set(vqtest::TextFont::Latin, "E");
        set(vqtest::TextFont::Latin, "T");

        // Underlined text at the right of the second row.
        drawUnderlinedRow(c, rules, "FAX 12", c.mm(36), c.mm(41), t);
    }
};

// Whether a found line lies on the drawn rule: both ends within the thickness plus 2 pixels.
inline bool onRule(const DrawnRule &r, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t slack = r.thickness + 2;
    auto near = [slack](int32_t a, int32_t b) { return std::abs(a - b) <= slack; };
    if (r.horizontal) {
        return near(x0, r.from) && near(x1, r.to) && near(y0, r.at) && near(y1, r.at);
    }
    return near(y0, r.from) && near(y1, r.to) && near(x0, r.at) && near(x1, r.at);
}

}  // namespace linetest

#endif
