/*
 * chn_check.cpp: the Chinese folder's GB set read back through the Chinese library (see
 * chn_check.h).
 *
 *   checkChineseFolder
 *
 * The generator links the Chinese library's shared build beside the base's static one: only
 * its exports are visible, so the two builds' own functions never meet.
 */
#include "chn_check.h"

#include <algorithm>
#include <climits>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "chn_folder.h"
#include "enomen_chn.h"
#include "gb_set.h"
#include "look_alike.h"
#include "sample_features.h"
#include "samples.h"

namespace dicgen {

namespace {

// The first six values index kGroupNames and the per-group arrays, so their order must match the
// names. Other comes last at index kGroups, where it has neither a name nor a score, and the
// caller skips it.
enum class Group { Level1, Level2, Traditional, Kana, Symbols, Latin, Other };
constexpr const char *kGroupNames[] = {"level-1-hanzi", "level-2-hanzi", "traditional",
                                       "kana",          "symbols",       "full-width-latin"};
constexpr int kGroups = 6;

// The flag is tested before the ranges, so a traditionalOnly class goes to Traditional wherever
// its code lies. The rest goes by lead byte: 0xB0A1 is Level1, 0xA3C1 is Latin along with the
// punctuation of its row. 0xA960 lies outside the GB2312 area because of its trail byte, and
// reaches Symbols through the 0xA8 to 0xA9 test.
Group groupOf(const GbClass &c) {
    const unsigned lead = c.code >> 8;
    if (c.traditionalOnly) return Group::Traditional;
    if (lead >= 0xB0 && lead <= 0xD7 && c.code <= 0xD7F9) return Group::Level1;
    if (lead >= 0xD8 && lead <= 0xF7) return Group::Level2;
    if (lead == 0xA4 || lead == 0xA5) return Group::Kana;
    if (lead == 0xA3) return Group::Latin;
    if (inGb2312Area(c.code) || (lead >= 0xA8 && lead <= 0xA9)) return Group::Symbols;
    return Group::Other;
}

/* Distances of first candidates in bins of 100 up to 3,000. */
constexpr int kBins = 31;
// With 31 bins of 100, bins 0 to 29 cover distances up to 2,999 and bin 30 takes everything from
// 3,000 on.
constexpr int kBinWidth = 100;

struct Score {
    int64_t reads = 0, top1 = 0, top5 = 0;
};

/* First candidates' distances of one population: histograms and the two shares. */
struct Distances {
    // The two shares need their own counters because each has its own limit and its own
    // denominator: right ones below 800 out of right, wrong ones below 900 out of wrong.
    std::array<int64_t, kBins> rightHist{}, wrongHist{};
    int64_t right = 0, wrong = 0, rightBelow800 = 0, wrongBelow900 = 0;
    // A right candidate at 847 goes to bin 8 and is not counted below 800; one at 3,450 would be
    // bin 34 and is clamped to 30. Both limits are strict, so a distance of exactly 800 or 900
    // stays outside its share.
    void add(bool isRight, int32_t dist) {
        const int bin = std::clamp(dist / kBinWidth, 0, kBins - 1);
        if (isRight) {
            ++right;
            ++rightHist[bin];
            rightBelow800 += dist < 800;
        } else {
            ++wrong;
            ++wrongHist[bin];
            wrongBelow900 += dist < 900;
        }
    }
    // A population without right or wrong candidates prints 0.00 % instead of dividing by zero;
    // the printed totals tell that case from a real zero.
    void printShares(const char *name) const {
        std::printf(
            "%s: right first candidates below 800 %.2f %% of %lld, wrong below 900 %.2f %% "
            "of %lld\n",
            name, right ? 100.0 * rightBelow800 / right : 0.0, static_cast<long long>(right),
            wrong ? 100.0 * wrongBelow900 / wrong : 0.0, static_cast<long long>(wrong));
    }
};

/* A wrong first candidate: how often the pair came up and below 900. */
struct Confusion {
    int64_t count = 0, below900 = 0;
};

// Encodes one character by the number of bits it needs: U+4E2D gives E4 B8 AD. A 0 from
// gbCharacter becomes one NUL byte, so a %s prints nothing for it and the hexadecimal code beside
// it still identifies the reading.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

// The engine is started once, each face is read back in turn while the tallies accumulate over all
// faces, and the totals are printed at the end. The stride every must be at least 1, since it is
// used as a divisor.
int checkChineseFolder(const std::string &folder, int32_t every, const std::string &fontsDir) {
    // An empty folder name stays empty; adding the slash would turn it into the root directory.
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const int status = InitRecgLibrary_CHN(dir.c_str());
    std::printf("InitRecgLibrary_CHN(%s): %d\n", dir.c_str(), status);
    // Each return from here on is preceded by TerminateRecgLibrary_CHN, also when the start
    // failed. A new early exit has to do the same.
    if (status != ENG_OK) {
        TerminateRecgLibrary_CHN();
        return 1;
    }
    const std::vector<FontSource> fonts = chineseClassifierFonts(fontsDir);
    if (fonts.empty()) {
        std::fprintf(stderr, "vq3-dicgen: no Noto CJK SC or TC face (fonts-noto-cjk)\n");
        TerminateRecgLibrary_CHN();
        return 1;
    }
    std::vector<GbClass> classes;
    // Classes with attribute 2 are dropped before the stride is applied, so they take no place in
    // the every-th count.
    for (const GbClass &c : gbClasses()) {
        if (c.attribute != 2) classes.push_back(c);
    }
    Distances all, hanzi;
    std::array<Distances, kGroups> byGroup{};
    std::map<std::pair<uint16_t, uint16_t>, Confusion> confusions;
    int64_t sizeTwins = 0, sizeTwinsBelow900 = 0, alike = 0, alikeBelow900 = 0;
    struct HanziMiss {
        std::string face;
        uint16_t rendered, read;
        int32_t px, dist;
    };
    std::vector<HanziMiss> hanziWrong;
    std::printf("in-sample faces at untrained sizes (%d and %d pixels), every %d. code\n",
                kHeldOutSizes[0], kHeldOutSizes[1], every);
    for (const FontSource &font : fonts) {
        auto renderer = GlyphRenderer::open(font);
        if (!renderer) continue;
        // The choice of classes hangs on the family name ending in " TC", as
        // chineseClassifierFonts names its faces. A traditional face named otherwise would be
        // given the simplified classes.
        const bool traditional =
            font.name.size() > 3 && font.name.compare(font.name.size() - 3, 3, " TC") == 0;
        std::array<Score, kGroups> scores{};
        std::array<int32_t, kGroups + 1> seen{};
        for (const GbClass &c : classes) {
            const Group g = groupOf(c);
            if (g == Group::Other || (g == Group::Traditional) != traditional) continue;
            // The count is kept per group and starts anew with each face, so faces of the same
            // kind draw the same codes. The first code of a group is taken whatever the stride:
            // with every at 3, the codes at positions 0, 3 and 6 are drawn.
            if (seen[static_cast<int>(g)]++ % every != 0) continue;
            for (const RenderSetting &setting : heldOutSettings()) {
                const auto image = renderer->render(c.character, setting);
                if (!image) continue;
                // Rows are repacked to a multiple of four bytes: a row of 5 bytes becomes 8, the
                // added bytes staying zero. The page's cje must be this padded length, not the
                // image's own bytesPerRow.
                const int32_t cje = (image->bytesPerRow + 3) / 4 * 4;
                std::vector<uint8_t> bytes(static_cast<size_t>(cje) * image->height);
                for (int32_t y = 0; y < image->height; ++y) {
                    std::copy_n(
                        image->rows.begin() + static_cast<ptrdiff_t>(y) * image->bytesPerRow,
                        image->bytesPerRow, bytes.begin() + static_cast<ptrdiff_t>(y) * cje);
                }
                CPict page{};
                // The page borrows the buffer, which therefore has to live until the recognition
                // call below has returned.
                page.data = bytes.data();
                page.width = image->width;
                page.cje = cje;
                page.height = image->height;
                page.depth = 1;
                int16_t count = 0, codes[10] = {}, dists[10] = {};
                // A call that fails is left out of reads, so the percentages are taken over the
                // successful calls.
                if (RecognizeOneChar_CHN(&page, image->left, image->top, image->right,
                                         image->bottom, &count, codes, dists) != ENG_OK) {
                    continue;
                }
                Score &s = scores[static_cast<int>(g)];
                // Counted before the candidates are looked at: a successful call without a
                // candidate lowers top-1 and top-5, but adds no distance because there is none.
                ++s.reads;
                const auto shown = std::min<int16_t>(count, 5);
                // The engine returns codes as signed 16-bit values, so 0xB0A1 arrives as -20319.
                // Without the cast the comparison with the unsigned class code would fail for
                // codes from 0x8000 up.
                const bool first = count > 0 && static_cast<uint16_t>(codes[0]) == c.code;
                s.top1 += first;
                s.top5 += std::any_of(codes, codes + std::max<int16_t>(shown, 0), [&](int16_t k) {
                    return static_cast<uint16_t>(k) == c.code;
                });
                if (count <= 0) continue;
                all.add(first, dists[0]);
                byGroup[static_cast<int>(g)].add(first, dists[0]);
                /* The hanzi the classifier is held to: level 1 in the SC faces, the traditional
                 * classes in the TC faces. */
                const bool held = g == Group::Level1 || g == Group::Traditional;
                if (held) hanzi.add(first, dists[0]);
                if (first) continue;
                const auto read = static_cast<uint16_t>(codes[0]);
                if (held) {
                    hanziWrong.push_back({font.name, c.code, read, setting.pixelSize, dists[0]});
                }
                // The key is the pair of codes alone, so the same misreading in several faces or
                // sizes adds up in one entry.
                Confusion &k = confusions[{c.code, read}];
                ++k.count;
                k.below900 += dists[0] < 900;
                const char32_t readCharacter = gbCharacter(read);
                // The size test comes first and the drawing test runs only when it fails, so a
                // wrong reading enters at most one of the two tallies. The second test depends on
                // the face being read, which is why it is done here and not on the collected
                // pairs.
                if (sameShapeOtherSize(c.character, readCharacter)) {
                    ++sizeTwins;
                    sizeTwinsBelow900 += dists[0] < 900;
                } else if (drawnAlike(*renderer, c.character, readCharacter)) {
                    ++alike;
                    alikeBelow900 += dists[0] < 900;
                }
            }
        }
        for (int g = 0; g < kGroups; ++g) {
            const Score &s = scores[g];
            // Groups this face did not draw are skipped, which also avoids a division by zero; an
            // SC face thus prints no line for the traditional classes.
            if (s.reads == 0) continue;
            std::printf("%s %s top-1 %.2f %% top-5 %.2f %% (%lld renders)\n", font.name.c_str(),
                        kGroupNames[g], 100.0 * s.top1 / s.reads, 100.0 * s.top5 / s.reads,
                        static_cast<long long>(s.reads));
        }
    }
    std::printf("first candidates' distances (bins of %d, the last open):\n", kBinWidth);
    std::printf("%8s %8s %8s\n", "from", "right", "wrong");
    for (int b = 0; b < kBins; ++b) {
        if (all.rightHist[b] == 0 && all.wrongHist[b] == 0) continue;
        std::printf("%8d %8lld %8lld\n", b * kBinWidth, static_cast<long long>(all.rightHist[b]),
                    static_cast<long long>(all.wrongHist[b]));
    }
    for (int g = 0; g < kGroups; ++g) {
        if (byGroup[g].right + byGroup[g].wrong > 0) byGroup[g].printShares(kGroupNames[g]);
    }
    hanzi.printShares("level-1 hanzi (SC faces) and traditional (TC faces)");
    all.printShares("every group");
    std::printf(
        "wrong first candidates of the same shape at another size (small kana, c o s v w "
        "x z): %lld, %lld of them below 900\n",
        static_cast<long long>(sizeTwins), static_cast<long long>(sizeTwinsBelow900));
    std::printf(
        "wrong first candidates the face draws alike (ink at 48 pixels within a pixel's "
        "shift and 1/16): %lld, %lld of them below 900\n",
        static_cast<long long>(alike), static_cast<long long>(alikeBelow900));
    /* The commonest wrong readings, most frequent first. */
    std::vector<std::pair<std::pair<uint16_t, uint16_t>, Confusion>> listed(confusions.begin(),
                                                                            confusions.end());
    // The entries come from the map in ascending code order, and the stable sort keeps that order
    // among equal counts, so equal results print the same list.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const auto &a, const auto &b) { return a.second.count > b.second.count; });
    constexpr size_t kListed = 60;
    std::printf("commonest wrong first candidates (rendered -> read: renders, below 900):\n");
    for (size_t i = 0; i < listed.size() && i < kListed; ++i) {
        const auto &[pair, k] = listed[i];
        std::printf("  %s %04X -> %s %04X: %lld, %lld\n", utf8(gbCharacter(pair.first)).c_str(),
                    pair.first, utf8(gbCharacter(pair.second)).c_str(), pair.second,
                    static_cast<long long>(k.count), static_cast<long long>(k.below900));
    }
    std::printf(
        "wrong first candidates of the hanzi (face, pixels, rendered -> read, distance):\n");
    // Listed in the order of reading and without a limit, unlike the pairs above.
    for (const HanziMiss &m : hanziWrong) {
        std::printf("  %s %d %s %04X -> %s %04X %d\n", m.face.c_str(), m.px,
                    utf8(gbCharacter(m.rendered)).c_str(), m.rendered,
                    utf8(gbCharacter(m.read)).c_str(), m.read, m.dist);
    }
    TerminateRecgLibrary_CHN();
    return 0;
}

}  // namespace dicgen
