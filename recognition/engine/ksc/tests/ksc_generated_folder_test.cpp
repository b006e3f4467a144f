// The Korean folder the generator makes beside the ci data folder (vq3-dicgen build --ksc): the
// build started on it through its exports, and its set 300 reading Korean lines and Hangul
// rendered in its training faces at sizes it was not trained on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cjk_classifier.h"
#include "enomen.h"
#include "gold/gold_classifier.h"
#include "enomen_ksc.h"
#include "ksc_stage.h"
#include "platform/fonts.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;
const fs::path kFolder = DICGEN_CI_FOLDER_KRN;

// A text rendered in one face, as a 1-bit page the library reads.
struct RenderedLine {
    platform::fonts::TextBitmap bitmap;
    std::vector<uint8_t> bytes;
    CPict page{};
};

std::optional<RenderedLine> renderLine(const char *family, const std::string &text, int32_t px) {
    const auto face = platform::fonts::Face::fromFamily(family);
    if (!face || face->family() != family) return std::nullopt;
    auto bitmap = face->render(text, px);
    if (!bitmap) return std::nullopt;
    RenderedLine line;
    line.bitmap = std::move(*bitmap);
    const int32_t cje = (line.bitmap.bytesPerRow + 3) / 4 * 4;
    line.bytes.assign(static_cast<size_t>(cje) * line.bitmap.height, 0);
    for (int32_t y = 0; y < line.bitmap.height; ++y) {
        std::copy_n(line.bitmap.rows.begin() + static_cast<ptrdiff_t>(y) * line.bitmap.bytesPerRow,
                    line.bitmap.bytesPerRow, line.bytes.begin() + static_cast<ptrdiff_t>(y) * cje);
    }
    line.page.data = line.bytes.data();
    line.page.width = line.bitmap.width;
    line.page.cje = cje;
    line.page.height = line.bitmap.height;
    line.page.depth = 1;
    return line;
}

// The KS X 1001 code (code page 949) of one character (UTF-16 unit).
uint16_t ksCode(char16_t c) {
    const auto utf8 = platform::text::fromUtf16(std::u16string(1, c));
    if (!utf8) return 0;
    const auto bytes = platform::text::encode(*utf8, platform::text::CodePage::Uhc);
    if (!bytes || bytes->size() != 2) return 0;
    return static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1]);
}

// Whether the coarse stage keeps the class that the fine distance ranks first over every class
// the set admits (the brute force the coarse stage stands in for), and that class's code.
std::pair<bool, uint16_t> coarseStageKeepsBest(const RenderedLine &line, size_t k) {
    const auto &g = line.bitmap.glyphs[k];
    const eng::ClassifierDicSet &set = eng::classifierSet();
    uint8_t features[eng::kGoldFeatureBytes];
    if (eng::goldFeaturesOfRect(line.page.data, g.left, g.top, g.right, g.bottom, line.page.cje,
                                features, set.featureParams) != 0) {
        return {false, 0};
    }
    int32_t values[eng::kCjkAxes];
    eng::projectCjkFeatures(features, *eng::cjkFeatureState(), values);
    int32_t best = -1, bestDist = 0;
    for (int32_t c = 0; c < set.classCount; ++c) {
        if (!eng::classAdmitted(set, c)) continue;
        const int32_t d = eng::classFineDistance(set, c, values);
        if (best < 0 || d < bestDist) {
            best = c;
            bestDist = d;
        }
    }
    int32_t coarse[eng::kCjkCoarseValues];
    for (int32_t j = 0; j < eng::kCjkCoarseValues; ++j) coarse[j] = values[j] / 2;
    std::vector<int32_t> distances(static_cast<size_t>(set.classCount));
    int32_t selected[eng::kCjkPreselected];
    const int32_t n = eng::preselectClassifierClasses(set, coarse, selected, distances.data());
    if (best < 0) return {false, 0};
    return {std::find(selected, selected + n, best) != selected + n, set.codes[best]};
}

class KscGeneratedFolder : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "GBKDic" / "KSU.dic")) {
            GTEST_SKIP() << "the build made no Korean folder (no data folder)";
        }
        ASSERT_EQ(InitRecgLibrary_KSC(kFolder.c_str()), ENG_OK);
    }
    void TearDown() override { TerminateRecgLibrary_KSC(); }
    // The candidates of glyph k of the line: code and reported value.
    static std::vector<std::pair<uint16_t, int16_t>> read(RenderedLine &line, size_t k) {
        const auto &g = line.bitmap.glyphs[k];
        int16_t count = 0, codes[10] = {}, values[10] = {};
        EXPECT_EQ(RecognizeOneChar_KSC(&line.page, g.left, g.top, g.right, g.bottom, &count, codes,
                                       values),
                  ENG_OK);
        std::vector<std::pair<uint16_t, int16_t>> out;
        for (int16_t i = 0; i < count && i < 10; ++i)
            out.emplace_back(static_cast<uint16_t>(codes[i]), values[i]);
        return out;
    }
};

TEST_F(KscGeneratedFolder, TheBuildStartsOnItWithSet300) {
    EXPECT_EQ(eng::getLoadedClassifierSet(), 300);
    // A second start on the same folder, then a stop, leave the build as the first one did.
    EXPECT_EQ(TerminateRecgLibrary_KSC(), ENG_OK);
    EXPECT_EQ(InitRecgLibrary_KSC(kFolder.c_str()), ENG_OK);
    EXPECT_EQ(eng::getLoadedClassifierSet(), 300);
}

// A name, company and address line at 42 pixels (a size no training sample has) reads right
// first; a telephone line set in the same font's Latin glyphs has each full-width code among
// the first three.
TEST_F(KscGeneratedFolder, NameCompanyAddressAndTelephoneLinesReadRight) {
    const struct {
        const char *family;
        const char *text;
        int32_t within; /* the expected code among the first within */
    } cases[] = {
        {"Noto Sans CJK KR", "홍길동 주식회사 서울특별시 강남구", 1},
        {"Noto Serif CJK KR", "부산광역시 해운대구", 1},
        {"Noto Sans CJK KR", "TEL 02-1234-5678", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto line = renderLine(c.family, c.text, 42);
        if (!line) GTEST_SKIP() << c.family << " is not installed (fonts-noto-cjk)";
        const auto units = platform::text::toUtf16(c.text);
        ASSERT_TRUE(units);
        ASSERT_EQ(line->bitmap.glyphs.size(), units->size());
        for (size_t k = 0; k < units->size(); ++k) {
            if (line->bitmap.glyphs[k].empty()) continue;
            char16_t ch = (*units)[k];
            if (ch > 0x20 && ch < 0x7F)
                ch = static_cast<char16_t>(ch + 0xFEE0);  // as the set reads it
            const uint16_t expected = ksCode(ch);
            ASSERT_NE(expected, 0);
            const auto found = read(*line, k);
            const auto end = found.begin() + std::min<ptrdiff_t>(c.within, found.size());
            EXPECT_TRUE(
                std::any_of(found.begin(), end, [&](const auto &f) { return f.first == expected; }))
                << "character " << k << " expected " << std::hex << expected << " read "
                << (found.empty() ? 0 : found[0].first);
        }
    }
}

// Hangul syllables (every 11th) of the training faces at the held-out sizes 30 and 56: top-1 at
// least 97 % in the sans face and 95 % in the serif face; the coarse stage keeps the brute
// force's best class, and the first candidate is that class, for at least 99.5 % of them.
TEST_F(KscGeneratedFolder, HangulAtUntrainedSizes) {
    const struct {
        const char *family;
        double least;
    } faces[] = {{"Noto Sans CJK KR", 0.97}, {"Noto Serif CJK KR", 0.95}};
    std::string text;
    std::vector<uint16_t> expected;
    for (unsigned n = 0; n < 2350; n += 11) {
        const uint8_t b[2] = {static_cast<uint8_t>(0xB0 + n / 94),
                              static_cast<uint8_t>(0xA1 + n % 94)};
        const auto utf8 = platform::text::decode(b, 2, platform::text::CodePage::Uhc);
        ASSERT_TRUE(utf8);
        text += *utf8;
        expected.push_back(static_cast<uint16_t>(b[0] << 8 | b[1]));
    }
    for (const auto &f : faces) {
        for (int32_t px : {30, 56}) {
            SCOPED_TRACE(std::string(f.family) + " " + std::to_string(px));
            auto line = renderLine(f.family, text, px);
            if (!line) GTEST_SKIP() << f.family << " is not installed (fonts-noto-cjk)";
            ASSERT_EQ(line->bitmap.glyphs.size(), expected.size());
            int32_t top1 = 0, kept = 0;
            for (size_t k = 0; k < expected.size(); ++k) {
                const auto found = read(*line, k);
                top1 += !found.empty() && found[0].first == expected[k];
                const auto [keptBest, bestCode] = coarseStageKeepsBest(*line, k);
                kept += keptBest && !found.empty() && found[0].first == bestCode;
            }
            const double n = static_cast<double>(expected.size());
            EXPECT_GE(top1 / n, f.least) << top1 << " of " << n;
            EXPECT_GE(kept / n, 0.995) << kept << " of " << n;
            std::printf("%s %d px: Hangul top-1 %d, coarse stage kept the best %d, of %zu\n",
                        f.family, px, top1, kept, expected.size());
        }
    }
}

}  // namespace
