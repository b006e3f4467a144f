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
#include <array>
#include <cstdio>
#include <vector>

#include "chn_folder.h"
#include "enomen_chn.h"
#include "gb_set.h"
#include "samples.h"

namespace dicgen {

namespace {

enum class Group { Level1, Level2, Traditional, Kana, Symbols, Latin, Other };
constexpr const char *kGroupNames[] = {"level-1-hanzi", "level-2-hanzi", "traditional",
                                       "kana",          "symbols",       "full-width-latin"};
constexpr int kGroups = 6;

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
constexpr int kBinWidth = 100;

struct Score {
    int64_t reads = 0, top1 = 0, top5 = 0;
};

}  // namespace

int checkChineseFolder(const std::string &folder, int32_t every, const std::string &fontsDir) {
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const int status = InitRecgLibrary_CHN(dir.c_str());
    std::printf("InitRecgLibrary_CHN(%s): %d\n", dir.c_str(), status);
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
    for (const GbClass &c : gbClasses()) {
        if (c.attribute != 2) classes.push_back(c);
    }
    std::array<int64_t, kBins> rightHist{}, wrongHist{};
    int64_t right = 0, wrong = 0, rightBelow800 = 0, wrongBelow900 = 0;
    std::printf("in-sample faces at untrained sizes (%d and %d pixels), every %d. code\n",
                kHeldOutSizes[0], kHeldOutSizes[1], every);
    for (const FontSource &font : fonts) {
        auto renderer = GlyphRenderer::open(font);
        if (!renderer) continue;
        const bool traditional =
            font.name.size() > 3 && font.name.compare(font.name.size() - 3, 3, " TC") == 0;
        std::array<Score, kGroups> scores{};
        std::array<int32_t, kGroups + 1> seen{};
        for (const GbClass &c : classes) {
            const Group g = groupOf(c);
            if (g == Group::Other || (g == Group::Traditional) != traditional) continue;
            if (seen[static_cast<int>(g)]++ % every != 0) continue;
            for (const RenderSetting &setting : heldOutSettings()) {
                const auto image = renderer->render(c.character, setting);
                if (!image) continue;
                const int32_t cje = (image->bytesPerRow + 3) / 4 * 4;
                std::vector<uint8_t> bytes(static_cast<size_t>(cje) * image->height);
                for (int32_t y = 0; y < image->height; ++y) {
                    std::copy_n(
                        image->rows.begin() + static_cast<ptrdiff_t>(y) * image->bytesPerRow,
                        image->bytesPerRow, bytes.begin() + static_cast<ptrdiff_t>(y) * cje);
                }
                CPict page{};
                page.data = bytes.data();
                page.width = image->width;
                page.cje = cje;
                page.height = image->height;
                page.depth = 1;
                int16_t count = 0, codes[10] = {}, dists[10] = {};
                if (RecognizeOneChar_CHN(&page, image->left, image->top, image->right,
                                         image->bottom, &count, codes, dists) != ENG_OK) {
                    continue;
                }
                Score &s = scores[static_cast<int>(g)];
                ++s.reads;
                const auto shown = std::min<int16_t>(count, 5);
                const bool first = count > 0 && static_cast<uint16_t>(codes[0]) == c.code;
                s.top1 += first;
                s.top5 += std::any_of(codes, codes + std::max<int16_t>(shown, 0), [&](int16_t k) {
                    return static_cast<uint16_t>(k) == c.code;
                });
                if (count <= 0) continue;
                const int bin = std::clamp(dists[0] / kBinWidth, 0, kBins - 1);
                if (first) {
                    ++right;
                    ++rightHist[bin];
                    rightBelow800 += dists[0] < 800;
                } else {
                    ++wrong;
                    ++wrongHist[bin];
                    wrongBelow900 += dists[0] < 900;
                }
            }
        }
        for (int g = 0; g < kGroups; ++g) {
            const Score &s = scores[g];
            if (s.reads == 0) continue;
            std::printf("%s %s top-1 %.2f %% top-5 %.2f %% (%lld renders)\n", font.name.c_str(),
                        kGroupNames[g], 100.0 * s.top1 / s.reads, 100.0 * s.top5 / s.reads,
                        static_cast<long long>(s.reads));
        }
    }
    std::printf("first candidates' distances (bins of %d, the last open):\n", kBinWidth);
    std::printf("%8s %8s %8s\n", "from", "right", "wrong");
    for (int b = 0; b < kBins; ++b) {
        if (rightHist[b] == 0 && wrongHist[b] == 0) continue;
        std::printf("%8d %8lld %8lld\n", b * kBinWidth, static_cast<long long>(rightHist[b]),
                    static_cast<long long>(wrongHist[b]));
    }
    std::printf("right first candidates below 800: %.2f %% of %lld\n",
                right ? 100.0 * rightBelow800 / right : 0.0, static_cast<long long>(right));
    std::printf("wrong first candidates below 900: %.2f %% of %lld\n",
                wrong ? 100.0 * wrongBelow900 / wrong : 0.0, static_cast<long long>(wrong));
    TerminateRecgLibrary_CHN();
    return 0;
}

}  // namespace dicgen
