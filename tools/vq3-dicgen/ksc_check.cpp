/*
 * ksc_check.cpp: `vq3-dicgen check-ksc` (see ksc_check.h).
 */
#include "ksc_check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "datafiles/ksc_writers.h"
#include "enomen_ksc.h"
#include "gb_set.h"
#include "korean_folder.h"
#include "platform/fonts.h"
#include "samples.h"

namespace dicgen {

namespace {

namespace fs = std::filesystem;

enum KoreanGroup { kHangul, kHanja, kSymbols, kLatin, kKoreanGroups };
constexpr const char *kKoreanGroupNames[] = {"Hangul", "hanja", "symbols", "digits-and-letters"};
constexpr int32_t kAccept = 1100;
constexpr int32_t kValueBinWidth = 200;
constexpr int32_t kValueBins = 16;

KoreanGroup koreanGroupOf(const KscClass &c) {
    if (c.code >= 0xB0A1 && c.code <= 0xC8FE) return kHangul;
    if (c.code >= 0xCAA1) return kHanja;
    if (c.code >= 0xA3B0 && c.code <= 0xA3FA && std::isalnum(static_cast<int>(c.character - 0xFEE0))) {
        return kLatin;
    }
    return kSymbols;
}

struct KoreanTally {
    int64_t reads = 0, top1 = 0, top5 = 0, twins = 0;
};

struct KoreanValues {
    std::array<int64_t, kValueBins> right{}, wrong{};
    int64_t rightCount = 0, wrongCount = 0, rightBelow = 0, wrongBelow = 0;
    void add(bool isRight, int32_t value) {
        const int32_t bin = std::clamp(value / kValueBinWidth, 0, kValueBins - 1);
        if (isRight) {
            ++right[bin];
            ++rightCount;
            rightBelow += value < kAccept;
        } else {
            ++wrong[bin];
            ++wrongCount;
            wrongBelow += value < kAccept;
        }
    }
};

/* The faces read: the training faces (in-sample; in the collections by family name) and the
 * held-out ones, with whether they are held out. */
std::vector<std::pair<FontSource, bool>> koreanCheckedFaces() {
    std::vector<std::pair<FontSource, bool>> out;
    for (const FontSource &f : koreanClassifierFonts("", Profile::Ci)) out.push_back({f, false});
    for (const char *family : {"Baekmuk Gulim", "Baekmuk Dotum", "Baekmuk Batang"}) {
        const auto file = platform::fonts::findFontFile(family);
        const auto face = file ? platform::fonts::Face::fromFile(*file, 0) : std::nullopt;
        if (face && face->family() == family) {
            out.push_back({FontSource{family, *file, Style::Gothic, false, 0}, true});
        } else {
            std::printf("%s: not installed\n", family);
        }
    }
    return out;
}

}  // namespace

int checkKoreanFolder(const std::string &folder, int32_t every) {
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::error_code ec;
    for (const auto &e : fs::recursive_directory_iterator(folder, ec)) {
        if (e.is_regular_file()) {
            std::printf("%-22s %10llu bytes\n", fs::relative(e.path(), folder).c_str(),
                        static_cast<unsigned long long>(e.file_size()));
        }
    }
    const int status = InitRecgLibrary_KSC(dir.c_str());
    std::printf("InitRecgLibrary_KSC(%s): %d\n", dir.c_str(), status);
    if (status != 1) {
        TerminateRecgLibrary_KSC();
        return 1;
    }
    bool ranked = false;
    const auto classes = kscClasses(kHanjaWordList, datafiles::kKoreanSetClasses, &ranked);
    std::array<int32_t, kKoreanGroups> counts{};
    int32_t vertical = 0;
    for (const KscClass &c : classes) (c.kind == 2 ? vertical : counts[koreanGroupOf(c)]) += 1;
    std::printf("classes (as this generator lists them%s):", ranked ? "" : ", hanja in code order");
    for (int g = 0; g < kKoreanGroups; ++g) std::printf(" %s %d", kKoreanGroupNames[g], counts[g]);
    std::printf(" vertical %d\n", vertical);
    /* The hanja encoded twice: either code is the character. */
    std::map<uint16_t, uint16_t> twin;
    for (const auto &p : kSurnameHanjaPairs) {
        if (p.from[1] == 0) {
            twin[p.from[0]] = p.to[0];
            twin[p.to[0]] = p.from[0];
        }
    }
    KoreanValues inSample, heldOut;
    std::printf("renders at untrained sizes (%d and %d pixels), every %d. class\n", kHeldOutSizes[0],
                kHeldOutSizes[1], every);
    for (const auto &[source, held] : koreanCheckedFaces()) {
        const std::string &family = source.name;
        auto renderer = GlyphRenderer::open(source);
        if (!renderer) continue;
        std::array<KoreanTally, kKoreanGroups> tally{};
        std::array<int32_t, kKoreanGroups> seen{};
        for (const KscClass &c : classes) {
            if (c.kind == 2) continue;
            const KoreanGroup g = koreanGroupOf(c);
            if (seen[g]++ % every != 0 || !renderer->has(c.character)) continue;
            for (const RenderSetting &setting : heldOutSettings()) {
                const auto image = renderer->render(c.character, setting);
                if (!image) continue;
                const int32_t cje = (image->bytesPerRow + 3) / 4 * 4;
                std::vector<uint8_t> bytes(static_cast<size_t>(cje) * image->height);
                for (int32_t y = 0; y < image->height; ++y) {
                    std::copy_n(image->rows.begin() + static_cast<ptrdiff_t>(y) * image->bytesPerRow,
                                image->bytesPerRow, bytes.begin() + static_cast<ptrdiff_t>(y) * cje);
                }
                CPict page{};
                page.data = bytes.data();
                page.width = image->width;
                page.cje = cje;
                page.height = image->height;
                page.depth = 1;
                int16_t count = 0, codes[10] = {}, values[10] = {};
                if (RecognizeOneChar_KSC(&page, image->left, image->top, image->right,
                                         image->bottom, &count, codes, values) != 1) {
                    continue;
                }
                KoreanTally &t = tally[g];
                ++t.reads;
                auto is = [&](int16_t k) { return static_cast<uint16_t>(k) == c.code; };
                const bool first = count > 0 && is(codes[0]);
                const auto other = twin.find(c.code);
                const bool twinFirst = count > 0 && !first && other != twin.end() &&
                                       static_cast<uint16_t>(codes[0]) == other->second;
                t.top1 += first;
                t.twins += twinFirst;
                t.top5 += std::any_of(codes, codes + std::clamp<int16_t>(count, 0, 5), is);
                if (count > 0 && !twinFirst) (held ? heldOut : inSample).add(first, values[0]);
            }
        }
        for (int g = 0; g < kKoreanGroups; ++g) {
            const KoreanTally &t = tally[g];
            if (t.reads == 0) continue;
            std::printf("%s%s %s top-1 %.2f %% top-5 %.2f %% (%lld renders; %lld read as the "
                        "twin code)\n",
                        family.c_str(), held ? " (held out)" : "", kKoreanGroupNames[g],
                        100.0 * t.top1 / t.reads, 100.0 * t.top5 / t.reads,
                        static_cast<long long>(t.reads), static_cast<long long>(t.twins));
        }
    }
    for (const auto &[name, v] : {std::pair{"training faces", &inSample}, std::pair{"held-out faces", &heldOut}}) {
        std::printf("%s: first candidates' values (bins of %d, the last open): from right wrong\n",
                    name, kValueBinWidth);
        for (int b = 0; b < kValueBins; ++b) {
            if (v->right[b] + v->wrong[b] == 0) continue;
            std::printf("%8d %8lld %8lld\n", b * kValueBinWidth, static_cast<long long>(v->right[b]),
                        static_cast<long long>(v->wrong[b]));
        }
        std::printf("%s: right first candidates below %d %.2f %% of %lld, wrong below %d %.2f %% "
                    "of %lld\n",
                    name, kAccept, v->rightCount ? 100.0 * v->rightBelow / v->rightCount : 0.0,
                    static_cast<long long>(v->rightCount), kAccept,
                    v->wrongCount ? 100.0 * v->wrongBelow / v->wrongCount : 0.0,
                    static_cast<long long>(v->wrongCount));
    }
    TerminateRecgLibrary_KSC();
    return 0;
}

}  // namespace dicgen
