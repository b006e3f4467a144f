/*
 * ksc_check.cpp: `vq3-dicgen check-ksc` (see ksc_check.h).
 */
#include "ksc_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "datafiles/ksc_writers.h"
#include "enomen_ksc.h"
#include "gb_set.h"
#include "korean_folder.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "sample_features.h"
#include "samples.h"

namespace dicgen {

namespace {

namespace fs = std::filesystem;

// Reads a written Korean recognition set back through the library and prints how well it does. The
// library is started on the folder, the class list is rebuilt and sorted into groups, and glyphs
// of sampled classes are rendered in each face and recognized one at a time. Each result feeds
// three sets of counters: hits per group, the spread of first-candidate values, and agreement with
// a brute-force search over the same files. A telephone line is read last, while the library is
// still running. Recognition calls must stay between the library's start and its termination.
enum KoreanGroup { kHangul, kHanja, kSymbols, kLatin, kKoreanGroups };
// Indexed by KoreanGroup, so the order here must follow the enum; kKoreanGroups is the count and
// sizes the per-group arrays.
constexpr const char *kKoreanGroupNames[] = {"Hangul", "hanja", "symbols", "digits-and-letters"};
// Compared with a strict less-than: a value of 1099 counts as below, 1100 does not.
constexpr int32_t kAccept = 1100;
constexpr int32_t kValueBinWidth = 200;
// Sixteen bins of 200: bins 0 to 14 cover 0 to 2999, and bin 15 takes everything from 3000 up.
constexpr int32_t kValueBins = 16;

// Sorts by code, the first matching range deciding. Codes between the end of the Hangul block and
// 0xCAA1 match no range and fall through to symbols, as do the codes below Hangul that are not
// digits or letters.
KoreanGroup koreanGroupOf(const KscClass &c) {
    if (c.code >= 0xB0A1 && c.code <= 0xC8FE) return kHangul;
    if (c.code >= 0xCAA1) return kHanja;
    // The code range also holds punctuation between the digits and the letters, so the character
    // is tested too. Subtracting 0xFEE0 turns a full-width form into its ASCII one: U+FF21 gives
    // 0x41, 'A', a letter, while 0xA3BA is U+FF1A, which gives ':' and stays a symbol.
    if (c.code >= 0xA3B0 && c.code <= 0xA3FA && std::isalnum(static_cast<int>(c.character - 0xFEE0))) {
        return kLatin;
    }
    return kSymbols;
}

// Counters of one face and one group. reads is the divisor of both percentages; a render whose
// first candidate is the twin code stays in reads and is added to twins instead of top1.
struct KoreanTally {
    int64_t reads = 0, top1 = 0, top5 = 0, twins = 0;
};

// Histogram and threshold counts of first-candidate values, kept apart for right and wrong reads.
// A right read with value 1100 goes into bin 5 (1100 / 200) and raises rightCount, but not
// rightBelow. The clamp puts a negative value in bin 0 and a very large one in bin 15, so the
// index stays inside the arrays.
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
        // The opened face must carry the requested family name; otherwise another font's results
        // would be printed under this name. A missing file and a wrong family are both reported as
        // not installed, and the run goes on without that face.
        if (face && face->family() == family) {
            out.push_back({FontSource{family, *file, Style::Gothic, false, 0}, true});
        } else {
            std::printf("%s: not installed\n", family);
        }
    }
    return out;
}

/*
 * The fine stage of the written set, read from its files as they lie: the transform, biases
 * and variances ("KTR.dic"), the projected means, weights and class constants ("KLD.dic") and
 * the class list ("KSU.dic"). bestClassCode gives the code of the class whose fine distance to
 * a sample is least over every class the library admits upright (kind below 100, not a
 * vertical form): the brute force the coarse stage stands in for.
 */
class FineStage {
public:
    // Loads the three files into arrays, or gives nothing if one is missing, has the wrong size or
    // does not parse. dir must already end in a slash, because the subfolder name is appended
    // directly. Numbers are copied in the machine's own byte order.
    static std::optional<FineStage> read(const std::string &dir) {
        constexpr size_t n = datafiles::kKoreanSetClasses, axes = datafiles::kGbProjected;
        FineStage f;
        const auto bytes = [&](const char *name) {
            std::ifstream in(dir + "GBKDic/" + name, std::ios::binary);
            return std::vector<char>(std::istreambuf_iterator<char>(in), {});
        };
        const std::vector<char> transform = bytes("KTR.dic"), fine = bytes("KLD.dic");
        // A file that cannot be opened comes back as an empty vector and fails here as well. The
        // copies below take fixed lengths from these buffers without further checks, so this test
        // has to come first.
        if (transform.size() != datafiles::kKoreanTransformFileBytes ||
            fine.size() != datafiles::kKoreanFineFileBytes) {
            return std::nullopt;
        }
        f.projection.resize(datafiles::kKoreanFeatures * axes);
        f.means.resize(axes);
        f.deviations.resize(axes);
        const char *at = transform.data();
        std::memcpy(f.projection.data(), at, f.projection.size() * 4);
        at += f.projection.size() * 4;
        std::memcpy(f.means.data(), at, axes * 4);
        at += axes * 4;
        std::memcpy(f.deviations.data(), at, axes * 4);
        // The file holds variances, while the projection is handed standard deviations.
        for (float &d : f.deviations) d = std::sqrt(d);
        f.prototypes.resize(n * axes);
        f.weights.resize(n * axes);
        f.constants.resize(n);
        at = fine.data();
        std::memcpy(f.prototypes.data(), at, n * axes * 2);
        at += n * axes * 2;
        std::memcpy(f.weights.data(), at, n * axes * 2);
        at += n * axes * 2;
        std::memcpy(f.constants.data(), at, n * 4);
        /* The list: a count, then number, the two bytes, code, kind and 0 a class, read with
         * the format the library reads it with. */
        std::FILE *list = std::fopen((dir + "GBKDic/KSU.dic").c_str(), "rb");
        if (list == nullptr) return std::nullopt;
        int count = 0;
        // The arrays are sized for n classes and share one index with the prototypes, so a list of
        // any other length is rejected rather than partly matched.
        bool whole = std::fscanf(list, "%d", &count) == 1 && count == static_cast<int>(n);
        f.codes.resize(n);
        f.kinds.resize(n);
        for (size_t c = 0; whole && c < n; ++c) {
            int number = 0, kind = 0, last = 0;
            char first = 0, second = 0;
            unsigned code = 0;
            // The blank before each %c skips white space, so the two raw bytes of the character
            // are picked up and not the separators. Only the hexadecimal code and the kind are
            // kept; a class's index is its position in the list, not the number it carries.
            whole = std::fscanf(list, "%d  %c %c %x  %d  %d", &number, &first, &second, &code,
                                &kind, &last) == 6;
            f.codes[c] = static_cast<uint16_t>(code);
            f.kinds[c] = kind;
        }
        // Closed before the result is tested, so a list that breaks off half way releases the file
        // too.
        std::fclose(list);
        if (!whole) return std::nullopt;
        return f;
    }

    // Projects the sample, then scores each admitted class as its constant plus the weighted
    // squared differences over the axes; the lowest sum wins. On a tie the class listed first
    // stays, because the comparison is strict. With no admitted class the result is 0.
    uint16_t bestClassCode(const uint8_t *features) const {
        constexpr int32_t axes = eng::kCjkProjectedAxes;
        int32_t values[axes];
        eng::projectCjkValues(features, projection.data(), means.data(), deviations.data(), values,
                              eng::kKoreanProjectionShape);
        int64_t best = 0;
        uint16_t code = 0;
        bool found = false;
        for (size_t c = 0; c < codes.size(); ++c) {
            if (kinds[c] > 99 || kinds[c] == 2) continue;
            int64_t sum = constants[c];
            for (int32_t j = 0; j < axes; ++j) {
                /* Means stored as four times the projected class means. */
                const int64_t diff = int64_t{prototypes[c * axes + j]} - 4 * values[j];
                // The 64-bit operands matter: a difference of 2000 with weight 1000 gives
                // 4,000,000,000, more than a 32-bit integer holds. As an example of the scale, a
                // prototype of 104 against a projected value of 25 differs by 4, and with weight 3
                // adds 48.
                sum += int64_t{weights[c * axes + j]} * diff * diff;
            }
            if (!found || sum < best) {
                best = sum;
                code = codes[c];
                found = true;
            }
        }
        return code;
    }

private:
    std::vector<float> projection, means, deviations;
    std::vector<int16_t> prototypes, weights;
    std::vector<int32_t> constants;
    std::vector<uint16_t> codes;
    std::vector<int> kinds;
};

/* A 1-bit page over a rendered bitmap (rows padded to four bytes), as the library reads it. */
struct BitPage {
    std::vector<uint8_t> bytes;
    CPict page{};
    // Copies row by row because source and target strides differ: 5 bytes a row become 8, the
    // added bytes staying zero. page.data points into this object's own vector, so the object must
    // outlive every use of page, and a copied BitPage would still point at the first one's buffer.
    BitPage(const std::vector<uint8_t> &rows, int32_t bytesPerRow, int32_t width, int32_t height) {
        const int32_t cje = (bytesPerRow + 3) / 4 * 4;
        bytes.assign(static_cast<size_t>(cje) * height, 0);
        for (int32_t y = 0; y < height; ++y) {
            std::copy_n(rows.begin() + static_cast<ptrdiff_t>(y) * bytesPerRow, bytesPerRow,
                        bytes.begin() + static_cast<ptrdiff_t>(y) * cje);
        }
        page.data = bytes.data();
        page.width = width;
        page.cje = cje;
        page.height = height;
        page.depth = 1;
    }
};

/* The KS X 1001 code of one character (code page 949); 0 when it has none. */
uint16_t ksCodeOf(char32_t c) {
    // Goes through a single UTF-16 unit, so the character must lie in the Basic Multilingual
    // Plane, as the full-width forms do.
    const auto utf8 = platform::text::fromUtf16(std::u16string(1, static_cast<char16_t>(c)));
    const auto bytes = utf8 ? platform::text::encode(*utf8, platform::text::CodePage::Uhc)
                            : std::nullopt;
    // A character that encodes to one byte, such as plain ASCII, ends up here and gives 0, which
    // the caller takes as a reason to skip it.
    if (!bytes || bytes->size() != 2) return 0;
    return static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1]);
}

/* A telephone line as cards print it, in ASCII glyphs: the Korean faces' own and DejaVu Sans's
 * (a Latin face cards set their numbers in), at 42 pixels (no training size). Each character
 * is read alone on its ink box; the full-width code of the character should be among the first
 * three (the reading of the line's context settles the rest). Prints per face how many are
 * first and among the first three, and each one that is not. */
void checkTelephoneLine() {
    static const char kLine[] = "TEL 02-1234-5678";
    constexpr int32_t kSize = 42, kWithin = 3;
    for (const char *family : {"Noto Sans CJK KR", "Noto Serif CJK KR", "DejaVu Sans"}) {
        const auto face = platform::fonts::Face::fromFamily(family);
        // As with the held-out faces, the family name is compared so that a substitute font is not
        // measured under this name.
        const auto bitmap = face && face->family() == family ? face->render(kLine, kSize)
                                                             : std::nullopt;
        if (!bitmap) {
            std::printf("\"%s\" in %s: not installed\n", kLine, family);
            continue;
        }
        BitPage page(bitmap->rows, bitmap->bytesPerRow, bitmap->width, bitmap->height);
        int32_t read = 0, first = 0, within = 0;
        std::string misses;
        for (const platform::fonts::GlyphInk &g : bitmap->glyphs) {
            if (g.empty()) continue;
            /* The full-width twin of the ASCII character, as the set reads it. */
            const uint16_t want = ksCodeOf(g.character + 0xFEE0);
            int16_t count = 0, codes[10] = {}, values[10] = {};
            // Characters without a code and calls that do not return 1 are left out before read is
            // raised, so the printed shares cover completed reads only.
            if (want == 0 || RecognizeOneChar_KSC(&page.page, g.left, g.top, g.right, g.bottom,
                                                  &count, codes, values) != 1) {
                continue;
            }
            ++read;
            // Bounds the search to the candidates reported, at most three. With a count of 2 only
            // codes[0] and codes[1] are compared, and the zeros the array starts with are not
            // searched.
            const int16_t n = std::clamp<int16_t>(count, 0, kWithin);
            const bool top = count > 0 && static_cast<uint16_t>(codes[0]) == want;
            const bool near = std::any_of(codes, codes + n, [&](int16_t k) {
                return static_cast<uint16_t>(k) == want;
            });
            first += top;
            within += near;
            if (!near) {
                char miss[64];
                std::snprintf(miss, sizeof miss, " %c read %04X %04X %04X;",
                              static_cast<char>(g.character), static_cast<uint16_t>(codes[0]),
                              static_cast<uint16_t>(codes[1]), static_cast<uint16_t>(codes[2]));
                misses += miss;
            }
        }
        std::printf("\"%s\" in %s at %d pixels: %d of %d first, %d among the first %d%s%s\n",
                    kLine, family, kSize, first, read, within, kWithin,
                    misses.empty() ? "" : "; not among them:", misses.c_str());
    }
}

}  // namespace

int checkKoreanFolder(const std::string &folder, int32_t every) {
    // File names are appended directly to dir, so "krn" becomes "krn/". An empty name is left
    // empty instead of turning into the root directory.
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened lists no files instead of
    // throwing, and the library's start below decides the outcome.
    for (const auto &e : fs::recursive_directory_iterator(folder, ec)) {
        if (e.is_regular_file()) {
            std::printf("%-22s %10llu bytes\n", fs::relative(e.path(), folder).c_str(),
                        static_cast<unsigned long long>(e.file_size()));
        }
    }
    const int status = InitRecgLibrary_KSC(dir.c_str());
    std::printf("InitRecgLibrary_KSC(%s): %d\n", dir.c_str(), status);
    if (status != 1) {
        // Termination is called after a failed start too, so both ways out of the function end
        // with it.
        TerminateRecgLibrary_KSC();
        return 1;
    }
    bool ranked = false;
    /* The set's own classes: the face groups' ones take the places of the least used hanja. */
    const auto classes =
        kscClasses(kHanjaWordList,
                   datafiles::kKoreanSetClasses -
                       koreanFaceGroupClasses(koreanClassifierFonts("", Profile::Ci)),
                   &ranked);
    std::array<int32_t, kKoreanGroups> counts{};
    int32_t vertical = 0;
    // The conditional yields a reference to one of two counters and the increment applies to that
    // one, so vertical forms are counted apart from the four groups.
    for (const KscClass &c : classes) (c.kind == 2 ? vertical : counts[koreanGroupOf(c)]) += 1;
    std::printf("classes (as this generator lists them%s):", ranked ? "" : ", hanja in code order");
    for (int g = 0; g < kKoreanGroups; ++g) std::printf(" %s %d", kKoreanGroupNames[g], counts[g]);
    std::printf(" vertical %d\n", vertical);
    /* The hanja encoded twice: either code is the character. */
    std::map<uint16_t, uint16_t> twin;
    for (const auto &p : kSurnameHanjaPairs) {
        // Only pairs whose source is a single character are taken. Both directions are entered, so
        // the lookup works whichever of the two codes a class carries.
        if (p.from[1] == 0) {
            twin[p.from[0]] = p.to[0];
            twin[p.to[0]] = p.from[0];
        }
    }
    KoreanValues inSample, heldOut;
    /* The coarse stage's recall: renders whose first candidate is the brute force's best. */
    const std::optional<FineStage> fineStage = FineStage::read(dir);
    if (!fineStage) std::printf("the fine stage's files do not read: no recall of the coarse stage\n");
    // Indexed by the held flag: 0 for training faces, 1 for held-out ones.
    std::array<int64_t, 2> recallReads{}, recallKept{};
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
            // The step is counted within each group: with every at 3, classes 0, 3, 6 and so on of
            // each group are read. The counter advances before the glyph test, so a glyph missing
            // from one face does not shift which classes are picked there. every must not be 0, as
            // it is the divisor.
            if (seen[g]++ % every != 0 || !renderer->has(c.character)) continue;
            /* A face the set learns the Latin forms from is read for those alone. */
            if (source.latinOnly && g != kLatin) continue;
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
                // A call that does not return 1 is not tallied at all, whereas one that returns 1
                // with no candidates counts as a read and misses both top-1 and top-5.
                if (RecognizeOneChar_KSC(&page, image->left, image->top, image->right,
                                         image->bottom, &count, codes, values) != 1) {
                    continue;
                }
                KoreanTally &t = tally[g];
                ++t.reads;
                // The library reports codes as signed 16-bit numbers: 0xB0A1 arrives as -20319.
                // Without the cast both sides would be widened to int and such codes would not
                // compare equal.
                auto is = [&](int16_t k) { return static_cast<uint16_t>(k) == c.code; };
                const bool first = count > 0 && is(codes[0]);
                const auto other = twin.find(c.code);
                const bool twinFirst = count > 0 && !first && other != twin.end() &&
                                       static_cast<uint16_t>(codes[0]) == other->second;
                t.top1 += first;
                t.twins += twinFirst;
                t.top5 += std::any_of(codes, codes + std::clamp<int16_t>(count, 0, 5), is);
                // Twin reads are kept out of the value statistics altogether, being neither right
                // nor wrong there.
                if (count > 0 && !twinFirst) (held ? heldOut : inSample).add(first, values[0]);
                SampleFeature feature;
                // Recall compares the library's first candidate with the brute-force winner, not
                // with the character drawn, so a misread still counts as kept when both agree on
                // it. Renders whose feature cannot be computed do not enter the divisor.
                if (fineStage && count > 0 && computeKoreanSampleFeature(*image, &feature)) {
                    ++recallReads[held];
                    recallKept[held] += static_cast<uint16_t>(codes[0]) ==
                                        fineStage->bestClassCode(feature.gold.data());
                }
            }
        }
        for (int g = 0; g < kKoreanGroups; ++g) {
            const KoreanTally &t = tally[g];
            // Skips groups with no completed read, such as the other groups of a face read only
            // for its Latin forms, and keeps the divisions below away from zero.
            if (t.reads == 0) continue;
            std::printf("%s%s %s top-1 %.2f %% top-5 %.2f %% (%lld renders; %lld read as the "
                        "twin code)\n",
                        family.c_str(), held ? " (held out)" : "", kKoreanGroupNames[g],
                        100.0 * t.top1 / t.reads, 100.0 * t.top5 / t.reads,
                        static_cast<long long>(t.reads), static_cast<long long>(t.twins));
        }
    }
    // Pointers go into the list so that the loop reads the two tallies in place instead of copying
    // them.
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
    for (const bool held : {false, true}) {
        // With fine-stage files that did not load, both counters are still 0 and no recall line is
        // printed.
        if (recallReads[held] == 0) continue;
        std::printf("coarse stage's recall, %s: %.2f %% of %lld renders read first the class the "
                    "fine distance over every class puts first\n",
                    held ? "held-out faces" : "training faces at untrained sizes",
                    100.0 * static_cast<double>(recallKept[held]) /
                        static_cast<double>(recallReads[held]),
                    static_cast<long long>(recallReads[held]));
    }
    // Has to run before termination, since it recognizes through the same running library.
    checkTelephoneLine();
    TerminateRecgLibrary_KSC();
    return 0;
}

}  // namespace dicgen
