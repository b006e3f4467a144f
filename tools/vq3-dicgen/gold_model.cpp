/*
 * gold_model.cpp: the second-opinion classifier's model and the second-opinion table.
 *
 *   goldClassCodes, fitGoldModel, checkGoldAndFlagCodes
 *
 * The scatter matrices are summed in double precision over blocks of samples; the projected
 * bytes of every sample come from the engine's own projection, so the means are those of the
 * bytes the engine will compare.
 */
#include "gold_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "build.h"
#include "check.h"
#include "code_set.h"
#include "code_vocabulary.h"
#include "enomen.h"
#include "gold/gold_classifier.h"
#include "gold_projection.h"

namespace dicgen {

namespace {

constexpr int32_t kGoldFeatureCount = datafiles::kGoldFeatures;
constexpr int32_t kGoldAxisCount = eng::kGoldAxes;
/* Three standard deviations of an axis span 63 bytes on either side of 63. */
constexpr double kSpreadDeviations = 3.0;
/* The distance / 256 between a right and a wrong first class. */
constexpr double kClearDistance = 1999.0;
// Keeps the fine weights well inside the int16_t they are stored in, however small an axis's
// variance is.
constexpr int32_t kMaxGoldFineWeight = 8000;
constexpr int32_t kNoClass = -1;

}  // namespace

// The position of a code in the returned list is its class number: fitGoldModel numbers its means,
// weights and constants by it, so a change to the selection or the order renumbers the classes of
// the whole model.
std::vector<uint16_t> goldClassCodes() {
    std::vector<uint16_t> codes;
    for (const CodeEntry &c : codeSet()) {
        /* Rows 1 to 8 (lead bytes 0x81 to 0x84) and the level-1 kanji. */
        if (c.sjis < 0x8540 || (c.sjis >= 0x889F && c.sjis <= 0x9872)) codes.push_back(c.sjis);
    }
    codes.insert(codes.end(), eng::kSecondLevelKanji,
                 eng::kSecondLevelKanji + kGoldSecondLevelKanji);
    // The second-level kanji were appended as a block. checkGoldAndFlagCodes looks codes up with a
    // binary search, which needs the whole list ascending.
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Works in passes that each need the one before: fit the axes, project every sample to bytes, take
// class means and pooled variances of those bytes, derive one distance scale from them, then round
// everything into the model's integer tables. Only pointers to the samples are kept, so the vector
// must stay unchanged during the call.
std::optional<GoldFit> fitGoldModel(const std::vector<SampleFeature> &samples, int32_t threads,
                                    std::string *error, const std::vector<bool> &leftOut,
                                    const std::vector<bool> &leftOutFonts) {
    const std::vector<uint16_t> codes = goldClassCodes();
    const auto classes = static_cast<int32_t>(codes.size());
    // One entry for each 16-bit value, so any sample's code can index it without a range check.
    std::vector<int32_t> classOf(65536, kNoClass);
    for (int32_t c = 0; c < classes; ++c) classOf[codes[c]] = c;
    std::vector<const SampleFeature *> used;
    for (const SampleFeature &s : samples) {
        // A setting or font number past the end of its vector counts as kept, so the empty
        // defaults leave nothing out.
        if (s.setting < leftOut.size() && leftOut[s.setting]) continue;
        if (s.font < leftOutFonts.size() && leftOutFonts[s.font]) continue;
        if (s.goldOk && !s.turned && classOf[s.code] != kNoClass) used.push_back(&s);
    }
    const auto n = static_cast<int32_t>(used.size());
    std::vector<int32_t> counts(classes, 0);
    for (const SampleFeature *s : used) ++counts[classOf[s->code]];
    const auto covered = static_cast<int32_t>(
        std::count_if(counts.begin(), counts.end(), [](int32_t k) { return k > 0; }));
    // With a single covered class there would be no wrong class to measure, and the distance scale
    // below could not be set.
    if (n < 2 || covered < 2) {
        *error = "too few samples of the gold classes";
        return std::nullopt;
    }
    GoldFit fit;
    fit.samples = n;
    fit.coveredClasses = covered;

    std::vector<const uint8_t *> features;
    std::vector<int32_t> sampleClasses;
    for (const SampleFeature *s : used) {
        features.push_back(s->gold.data());
        sampleClasses.push_back(classOf[s->code]);
    }
    const GoldDiscriminant axes =
        fitGoldDiscriminant(features, sampleClasses, classes, kGoldAxisCount);
    fit.pcaAxes = axes.pcaAxes;
    datafiles::GoldModel &m = fit.model;
    m.projection.assign(size_t{kGoldFeatureCount} * datafiles::kGoldAxes, 0.0f);
    m.offsets.assign(datafiles::kGoldAxes, 0.0f);
    m.scales.assign(datafiles::kGoldAxes, 0.0f);
    // The same numbers are held twice: these arrays are laid out with the engine's axis count for
    // projectGoldFeatures, the model's with the data file's. Both run feature by feature, with the
    // axes side by side.
    std::vector<float> projection(size_t{kGoldFeatureCount} * kGoldAxisCount),
        offsets(kGoldAxisCount), scales(kGoldAxisCount);
    for (int32_t j = 0; j < kGoldAxisCount; ++j) {
        for (int32_t i = 0; i < kGoldFeatureCount; ++i) {
            projection[i * kGoldAxisCount + j] =
                static_cast<float>(axes.weights[static_cast<size_t>(i) * kGoldAxisCount + j]);
            m.projection[i * datafiles::kGoldAxes + j] = projection[i * kGoldAxisCount + j];
        }
        offsets[j] = m.offsets[j] = static_cast<float>(axes.offsets[j]);
        // Three deviations spread over 63 bytes give the width of one byte step, and the scale
        // holds four such steps. A deviation of 21 makes a step of 1 and a scale of 4 x 3 x 21 /
        // 63 = 4.
        scales[j] = m.scales[j] =
            static_cast<float>(4.0 * kSpreadDeviations * axes.deviations[j] / 63.0);
    }

    /* Every sample's projected bytes, through the engine. */
    std::vector<uint8_t> bytes(size_t{kGoldAxisCount} * n);
    // Each sample writes only its own run of kGoldAxisCount bytes, so the threads need no lock.
    parallelFor(n, threads, [&](int32_t s) {
        eng::projectGoldFeatures(used[s]->gold.data(), projection.data(), offsets.data(),
                                 scales.data(), bytes.data() + size_t{kGoldAxisCount} * s);
    });
    std::vector<double> meanBytes(size_t{kGoldAxisCount} * classes, 0.0);
    auto byteMeans = [&](int32_t j, int32_t c) -> double & {
        return meanBytes[static_cast<size_t>(c) * kGoldAxisCount + j];
    };
    for (int32_t s = 0; s < n; ++s) {
        for (int32_t j = 0; j < kGoldAxisCount; ++j)
            byteMeans(j, classOf[used[s]->code]) += bytes[kGoldAxisCount * s + j];
    }
    for (int32_t c = 0; c < classes; ++c) {
        // The test on counts avoids a division by zero; a class without samples keeps means of 0,
        // and later steps must check its count before using them.
        for (int32_t j = 0; j < kGoldAxisCount && counts[c] > 0; ++j) byteMeans(j, c) /= counts[c];
    }
    std::vector<double> variance(kGoldAxisCount, 0.0);
    for (int32_t s = 0; s < n; ++s) {
        const int32_t c = classOf[used[s]->code];
        for (int32_t j = 0; j < kGoldAxisCount; ++j) {
            const double d = bytes[kGoldAxisCount * s + j] - byteMeans(j, c);
            variance[j] += d * d;
        }
    }
    // Each covered class's mean uses up one degree of freedom: 10,000 samples over 3,000 classes
    // divide by 7,000. The lower bound of 1 serves the case of one sample per class. The floor of
    // 0.5 below stops an axis that hardly varies from getting a huge weight or a division by zero.
    const int32_t freedom = std::max(1, n - covered);
    for (int32_t j = 0; j < kGoldAxisCount; ++j) variance[j] = std::max(variance[j] / freedom, 0.5);

    /* The output scale: the right class's and the nearest wrong class's distances (in units
     * of the inverse variances) of every 7th sample straddle kClearDistance x 256. */
    std::vector<int32_t> probes;
    for (int32_t s = 0; s < n; s += 7) probes.push_back(s);
    std::vector<double> right(probes.size()), wrong(probes.size());
    parallelFor(static_cast<int32_t>(probes.size()), threads, [&](int32_t p) {
        const uint8_t *b = bytes.data() + size_t{kGoldAxisCount} * probes[p];
        const int32_t own = classOf[used[probes[p]]->code];
        double best = 1e300;
        for (int32_t c = 0; c < classes; ++c) {
            // Means of 0 from a class without samples would otherwise compete as the nearest wrong
            // class.
            if (counts[c] == 0) continue;
            double d = 0;
            for (int32_t j = 0; j < kGoldAxisCount; ++j) {
                const double e = byteMeans(j, c) - b[j];
                d += e * e / variance[j];
            }
            if (c == own) {
                right[p] = d;
            } else {
                best = std::min(best, d);
            }
        }
        wrong[p] = best;
    });
    // The two floors keep the product under the root above zero and the wrong median above the
    // right one, even when samples sit exactly on their class means.
    const double rightMedian = std::max(upperMedian(right), 1e-3);
    const double wrongMedian = std::max(upperMedian(wrong), rightMedian * 1.01);
    // The geometric mean of the two medians lands on kClearDistance. Medians of 100 and 400 have
    // the mean 200, so the scale is 1999 x 256 / 200 = 2558.72, and the medians divided by 256
    // become 999.5 and 3998.
    const double scale = kClearDistance * 256.0 / std::sqrt(rightMedian * wrongMedian);
    fit.outputScale = scale;
    fit.rightMedian = scale * rightMedian / 256.0;
    fit.secondMedian = scale * wrongMedian / 256.0;

    /* The coarse weights: the inverse within-class variance of the 5-bit values, 15 at the
     * steadiest axis. */
    double steadiest = 1e300;
    for (int32_t j = 0; j < 2 * eng::kGoldCoarseWords; ++j) {
        // A 5-bit value is a byte divided by 4, so its variance is a sixteenth; 1/12 is the
        // variance that rounding to whole steps adds.
        steadiest = std::min(steadiest, variance[j] / 16 + 1.0 / 12);
    }
    uint8_t coarseWeight[2 * eng::kGoldCoarseWords];
    for (int32_t j = 0; j < 2 * eng::kGoldCoarseWords; ++j) {
        const double v = variance[j] / 16 + 1.0 / 12;
        // With a steadiest variance of 4 (0.333 after the conversion), an axis of variance 20
        // (1.333) gets 15 x 0.333 / 1.333 = 3.75, rounded to 4. The lower bound of 1 keeps a noisy
        // axis from dropping out.
        coarseWeight[j] =
            static_cast<uint8_t>(std::clamp<long>(std::lround(15 * steadiest / v), 1, 15));
    }
    int16_t fineWeight[kGoldAxisCount];
    for (int32_t j = 0; j < kGoldAxisCount; ++j) {
        // Fine means are in quarter bytes, so squared differences come out 16 times larger, which
        // the divisor takes back. A scale of 2558.72 and a variance of 4 give 2558.72 / 64,
        // rounded to 40.
        fineWeight[j] = static_cast<int16_t>(
            std::clamp<long>(std::lround(scale / (16 * variance[j])), 1, kMaxGoldFineWeight));
    }

    // 0xFFFF marks a code that has no class.
    m.codeToClass.assign(datafiles::kGoldCodeTable, 0xFFFF);
    for (int32_t c = 0; c < classes; ++c) {
        m.codes.push_back(codes[c]);
        m.codeToClass[codes[c]] = static_cast<uint16_t>(c);
        auto meanByte = [&](int32_t j) {
            return static_cast<uint8_t>(std::clamp<long>(std::lround(byteMeans(j, c)), 0, 127));
        };
        for (int32_t k = 0; k < eng::kGoldCoarseWords; ++k) {
            if (counts[c] == 0) {
                // The entry is still pushed, because the tables are found by class number and a
                // skipped one would shift every later class.
                m.coarseMeans.push_back(0); /* unused */
            } else {
                m.coarseMeans.push_back(
                    datafiles::goldCoarseMeanWord(meanByte(2 * k), meanByte(2 * k + 1)));
            }
            m.coarseWeights.push_back(
                datafiles::goldCoarseWeightWord(coarseWeight[2 * k], coarseWeight[2 * k + 1]));
        }
        for (int32_t j = 0; j < kGoldAxisCount; ++j) {
            // Keeps two more bits than the coarse path's whole byte: a mean of 62.3 is stored as
            // 249 here and passed as 62 there.
            m.fineMeans.push_back(
                static_cast<int16_t>(counts[c] == 0 ? 0 : std::lround(4 * byteMeans(j, c))));
            m.fineWeights.push_back(fineWeight[j]);
        }
        /* A class without samples never answers: its distance is beyond the range. */
        m.constants.push_back(counts[c] == 0 ? INT32_MAX : 0);
    }
    return fit;
}

// Starts and ends the engine itself, so the caller must not rely on a library session staying open
// across the call. Every return path terminates it, also after a failed start.
GoldCheck checkGoldAndFlagCodes(const std::string &folder, const std::vector<FontSource> &fonts,
                                const std::vector<CodeEntry> &codes) {
    GoldCheck check;
    std::optional<GlyphRenderer> font;
    for (const FontSource &f : fonts) {
        if (f.name == "IPAGothic") font = GlyphRenderer::open(f);
    }
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    check.initStatus = InitRecgLibrary(dir.c_str());
    if (check.initStatus != ENG_OK || !font) {
        TerminateRecgLibrary();
        return check;
    }
    const std::vector<uint16_t> classes = goldClassCodes();
    std::vector<CodeEntry> read;
    for (const CodeEntry &c : codes) {
        if (std::binary_search(classes.begin(), classes.end(), c.sjis)) read.push_back(c);
    }
    check.table.assign(65535, 0);
    // The gold classes are flagged before any read, so the read-backs can only add codes to them
    // and the final count includes them all.
    flagClasses(classes, &check.table);
    for (const RenderSetting &setting : heldOutSettings()) {
        for (const CodeEntry &c : read) {
            const auto image = font->render(c.character, setting);
            if (!image) continue;
            // Counted before either classifier runs: a failed main read stays in the total and so
            // lowers the main share, while a render that could not be made is not counted.
            ++check.heldOut;
            uint16_t goldCodes[50];
            int32_t goldDists[50];
            const int count = recogGoldCandidates(image->rows.data(), image->left, image->top,
                                                  image->right, image->bottom, image->bytesPerRow,
                                                  goldCodes, goldDists, nullptr, 3);
            // The test on count comes first because goldCodes is not initialised and holds nothing
            // usable without a candidate.
            check.goldTop1 += count > 0 && goldCodes[0] == c.sjis;
            RECG r;
            if (recognise({c.sjis, *image}, 2, &r) != ENG_OK) continue;
            // From here to the end of the loop body this name hides the list of codes being
            // walked. The clamp keeps the candidate count passed on within 0 to 10.
            const ReadBack read = flagReadBack(
                c.sjis, r.code, r.dist, std::clamp<int32_t>(r.candCount, 0, 10), &check.table);
            // A near tie still has the right code first, so it counts here as well as in nearTies.
            check.mainTop1 += read != ReadBack::Wrong;
            check.nearTies += read == ReadBack::NearTie;
        }
    }
    TerminateRecgLibrary();
    check.flagged = static_cast<int32_t>(std::count(check.table.begin(), check.table.end(), 1));
    return check;
}

}  // namespace dicgen
