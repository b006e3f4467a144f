/*
 * gb_set.cpp: the GB classifier set (see gb_set.h).
 *
 *   gbClasses, gbSampleJobs, splitAddedFaceGroups, gbSetFaces, fitGbClassifierSet,
 *   gbLatinFaces, gbSetFromFaceSamples, gbClassifierSetFromSamples
 *
 * Every sample's projected values come from the library's own projection (projectCjkValues),
 * so the prototypes are the means of the values the library will compare.
 */
#include "gb_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <utility>

#include "build.h"
#include "chn_folder.h"
#include "feature_cache.h"
#include "font_groups.h"
#include "gold/gold_classifier.h"
#include "gold_projection.h"
#include "korean_folder.h"
#include "platform/fonts.h"

namespace dicgen {

namespace {

// The sizes are kept as signed copies because the loops below count in int32_t; an index into a
// large array is widened with size_t{...} before it is multiplied.
constexpr int32_t kGbAxes = static_cast<int32_t>(datafiles::kGbProjected);
constexpr int32_t kGbFineValues = static_cast<int32_t>(datafiles::kGbFine);
constexpr int32_t kGbAux = static_cast<int32_t>(datafiles::kGbAuxiliary);
// auxOf reads the bytes of a sample's gold vector from here on, so 192 + kGbAux must not exceed
// kGoldBytes.
constexpr int32_t kGbAuxFirstByte = 192;
/* Three standard deviations of an axis span 400 projected values on either side of 600. */
constexpr double kGbValueSpread = 400.0 / 3.0;
/* The largest 7-bit weight of the fine and auxiliary prototypes. */
constexpr double kGbTopWeight = 127.0;
/* Training samples probed for the distance scale: about this many, evenly spread. */
constexpr int32_t kGbProbes = 1500;

// Characters above U+FFFF count as non-hanzi here, so they are never traditional-only and also
// learn at the extra sizes of gbNonHanziSettings.
bool isHanzi(char32_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

/* The classes drawn in every stroke of the set's script (hanzi, hanja, Hangul syllables):
 * those other than these also learn at more sizes. */
bool isLargeClass(char32_t c) {
    // The second range holds the composed Hangul syllables; single jamo lie outside it and are
    // therefore treated like symbols.
    return isHanzi(c) || (c >= 0xAC00 && c <= 0xD7A3);
}

// The length test comes first because compare throws when size() - 3 wraps round on a shorter
// name.
bool traditionalFace(const FontSource &f) {
    return f.name.size() > 3 && f.name.compare(f.name.size() - 3, 3, " TC") == 0;
}

// Rounds half away from zero, then clamps while still in double, so that the cast cannot wrap:
// with the range 1 to 127, 0.3 gives 1 and 63.5 gives 64.
template <class T>
T clampRound(double v, T low, T high) {
    return static_cast<T>(std::clamp<double>(std::lround(v), low, high));
}

/* The features of jobs x settings, from the cache's folder sub when its key matches, else
 * computed (and kept there). */
bool gbFeatures(const GbSetOptions &options, const std::vector<FontSource> &fonts,
                const std::vector<SampleJob> &jobs, const std::vector<RenderSetting> &settings,
                const std::string &sub, FeatureKind kind, std::vector<SampleFeature> *samples,
                bool *cached) {
    // The key stays empty without a cache folder or when it cannot be made; both the load and the
    // store below depend on it, so the features are then simply computed.
    std::optional<std::string> key;
    const std::string cacheDir = options.cacheDir.empty() ? "" : options.cacheDir + "/" + sub;
    if (!cacheDir.empty()) {
        std::string why;
        // A missing key is reported but is no failure, since the cache only saves time.
        key = featureCacheKey(options.cacheKeyFiles, fonts, jobs, settings, &why);
        if (!key) std::fprintf(stderr, "vq3-dicgen: no %s feature cache: %s\n", sub.c_str(), why.c_str());
    }
    *cached = key && loadCachedFeatures(cacheDir, *key, samples);
    if (*cached) return true;
    if (!computeFeatures(fonts, jobs, settings, options.workers, samples, kind)) {
        return false;
    }
    // A failed store is reported too, and the call still succeeds because the samples are already
    // in memory.
    if (key && !storeCachedFeatures(cacheDir, *key, *samples)) {
        std::fprintf(stderr, "vq3-dicgen: cannot keep the features in %s\n", cacheDir.c_str());
    }
    return true;
}

}  // namespace

// Gives the Latin-only faces' samples classes of their own: the faces of each class are grouped by
// shape, one copy of the class is appended per group, and the samples' codes are rewritten in
// place to the new numbers. The given classes keep their numbers, so everything from
// classes.size() on is an added one. With 100 classes and class 5 drawn in two groups, the new
// classes are 100 and 101.
std::vector<GbClass> splitAddedFaceGroups(const std::vector<FontSource> &fonts,
                                          const std::vector<GbClass> &classes,
                                          std::vector<SampleFeature> *samples) {
    // The map is ordered by class number, so the added classes are numbered the same way on each
    // run.
    std::map<uint16_t, std::vector<FontShape>> shapes;
    double v[kGoldBytes];
    for (const SampleFeature &s : *samples) {
        // The font's range is tested before fonts[s.font] is read, and samples of the set's full
        // faces are left out so that they do not shape the groups.
        if (!s.goldOk || s.code >= classes.size() || s.font >= fonts.size() ||
            !fonts[s.font].latinOnly) {
            continue;
        }
        std::copy(s.gold.begin(), s.gold.end(), v);
        // The shapes are indexed by font number, so the fonts before a Latin-only one leave empty
        // shapes, which groupFonts marks -1.
        addToFontShape(&shapes[s.code], s.font, v, kGoldBytes);
    }
    std::vector<GbClass> out = classes;
    /* The class of each (class, group): groupOf[class][group]. */
    std::map<uint16_t, std::vector<uint16_t>> classOfGroup;
    std::map<uint16_t, std::vector<int32_t>> groupOfFont;
    // Each shape must be finished before groupFonts compares them, as until then it holds sums
    // instead of a mean and a scatter.
    for (auto &[c, faceShapes] : shapes) {
        for (FontShape &shape : faceShapes) finishFontShape(&shape);
        const std::vector<int32_t> group = groupFonts(faceShapes);
        // A class enters the map only with a sample, so at least one font has a group and the
        // maximum is 0 or more.
        const int32_t groups = *std::max_element(group.begin(), group.end()) + 1;
        for (int32_t g = 0; g < groups; ++g) {
            // The size before the push is the new class's number, so this line has to come before
            // the next one.
            classOfGroup[c].push_back(static_cast<uint16_t>(out.size()));
            // The copy keeps the code, attribute and character: the finished set may then hold
            // several prototypes that answer with one code.
            out.push_back(classes[c]);
        }
        groupOfFont[c] = group;
    }
    for (SampleFeature &s : *samples) {
        const auto g = groupOfFont.find(s.code);
        // A font beyond the end of the list, or one marked -1, gave no shape to this class, so its
        // samples stay in the original class.
        if (g == groupOfFont.end() || s.font >= g->second.size() || g->second[s.font] < 0) continue;
        s.code = classOfGroup[s.code][static_cast<size_t>(g->second[s.font])];
    }
    return out;
}

// These are the forms a latinOnly face may teach, 63 in all: 10 digits, 52 letters and the at
// sign.
bool gbLatinForm(char32_t c) {
    return (c >= U'０' && c <= U'９') || (c >= U'Ａ' && c <= U'Ｚ') || (c >= U'ａ' && c <= U'ｚ') ||
           c == U'＠';
}

// These codes stay in the set; with config.cardPrior they only start with kGbRarePenalty added to
// their projected distance.
bool gbRareOnCards(uint16_t code) {
    return (code >= 0xA6A1 && code <= 0xA6D8) || (code >= 0xA7A1 && code <= 0xA7F1) ||
           (code >= 0xA9A4 && code <= 0xA9EF);
}

// Builds the class list in code order; a class's index in it is the number that jobs and samples
// carry as their code. A stride of 10 keeps every tenth code for a quick run, and 0 or less counts
// as 1.
std::vector<GbClass> gbClasses(int32_t codeStride) {
    const std::vector<uint16_t> codes = gbClassifierCodes();
    std::vector<GbClass> out;
    for (size_t i = 0; i < codes.size(); i += static_cast<size_t>(std::max(1, codeStride))) {
        const char32_t c = gbCharacter(codes[i]);
        // A code without a character cannot be rendered, so it gets no class.
        if (c == 0) continue;
        const bool traditionalOnly = !inGb2312Area(codes[i]) && isHanzi(c);
        /* Big5 level 1: the hanzi traditional text prints commonly. */
        const uint16_t big5 = big5CodeOf(c);
        // A GB 2312 hanzi in this range is learnt from the traditional faces as well as the
        // others, because gbSampleJobs reads the flag when it picks faces.
        const bool traditionalToo =
            !traditionalOnly && isHanzi(c) && big5 >= 0xA440 && big5 <= 0xC67E;
        // Such a character takes two classes with one code: attribute 1 is learnt upright and
        // attribute 2 from turned renders, so that each shape has its own mean.
        if (turnsInVerticalText(c)) {
            out.push_back({codes[i], 1, c, traditionalOnly, traditionalToo});
            out.push_back({codes[i], 2, c, traditionalOnly, traditionalToo});
        } else {
            out.push_back({codes[i], 0, c, traditionalOnly, traditionalToo});
        }
    }
    return out;
}

// Lists the renders class by class and, within a class, font by font. renderers[f] must belong to
// fonts[f]. The class number is stored in 16 bits and the font number in 8, which limits both
// lists.
std::vector<SampleJob> gbSampleJobs(const std::vector<FontSource> &fonts,
                                    const std::vector<GlyphRenderer> &renderers,
                                    const std::vector<GbClass> &classes) {
    std::vector<SampleJob> jobs;
    for (size_t k = 0; k < classes.size(); ++k) {
        const GbClass &c = classes[k];
        const auto number = static_cast<uint16_t>(k);
        for (size_t f = 0; f < fonts.size(); ++f) {
            // Faces whose name ends in " TC" draw just the classes flagged traditional, so they
            // give no letters or marks; the other faces draw all but the traditional-only ones.
            const bool wanted = traditionalFace(fonts[f]) ? c.traditionalOnly || c.traditionalToo
                                                          : !c.traditionalOnly;
            if (!wanted) continue;
            if (fonts[f].latinOnly && !gbLatinForm(c.character)) continue;
            const auto font = static_cast<uint8_t>(f);
            const auto style = static_cast<uint8_t>(fonts[f].style);
            // A face without the glyph gives no job. A class that ends up with no sample at all is
            // made inert in gbClassifierSetFromSamples.
            if (renderers[f].has(c.character)) {
                jobs.push_back(
                    {number, c.character, font, style, c.attribute == 2 ? uint8_t{1} : uint8_t{0}});
            }
            /* Cards print full-width letters, digits and marks with the ASCII glyphs. */
            const char32_t twin = asciiTwin(c.character);
            // This does not depend on the test above: a face that lacks the full-width form still
            // teaches the class through its ASCII glyph. Turned classes are left out because this
            // job is rendered upright.
            if (twin != 0 && c.attribute != 2 && renderers[f].has(twin)) {
                jobs.push_back({number, twin, font, static_cast<uint8_t>(Style::Ascii), 0});
            }
        }
    }
    return jobs;
}

// Derives the set's settings from the main classifier's, so a change to trainingSettings changes
// this set too.
std::vector<RenderSetting> gbTrainingSettings(Profile profile) {
    std::vector<RenderSetting> out = trainingSettings(profile);
    if (profile == Profile::Ci) {
        // The front end's cut of the ASCII glyphs and the blurred card glyphs are the main
        // classifier's alone.
        std::erase_if(out, [](const RenderSetting &s) {
            return s.pixelSize == 34 || s.asciiOnly || s.apart;
        });
    } else {
        // The minimum matters: resize on a shorter list would append default settings.
        out.resize(std::min<size_t>(out.size(), 30));
    }
    return out;
}

// Crosses sizes with thresholds: 6 x 2 = 12 settings for ci and 2 x 3 = 6 for full, with the other
// fields at their defaults. fitCjkClassifierSet adds these renders to those of gbTrainingSettings.
std::vector<RenderSetting> gbNonHanziSettings(Profile profile) {
    std::vector<RenderSetting> out;
    const bool ci = profile == Profile::Ci;
    for (int32_t size :
         ci ? std::vector<int32_t>{20, 28, 34, 40, 44, 64} : std::vector<int32_t>{28, 44}) {
        for (int32_t threshold :
             ci ? std::vector<int32_t>{96, 160} : std::vector<int32_t>{64, 128, 192}) {
            RenderSetting s;
            s.pixelSize = size;
            s.threshold = static_cast<uint8_t>(threshold);
            out.push_back(s);
        }
    }
    return out;
}

// Fits the whole set from samples whose code is a class number. The axes, variances, weights and
// scale come from the first ownClasses classes alone; the classes after them are only projected
// onto those axes and averaged into prototypes. A negative ownClasses makes all classes own ones.
std::optional<GbSetFit> gbClassifierSetFromSamples(const std::vector<GbClass> &classes,
                                                   const std::vector<SampleFeature> &samples,
                                                   int32_t threads, std::string *error,
                                                   const CjkSetConfig &config,
                                                   int32_t ownClasses) {
    const auto k = static_cast<int32_t>(classes.size());
    const int32_t own = ownClasses < 0 ? k : std::min(ownClasses, k);
    if (static_cast<size_t>(k) > config.maxClasses) {
        *error = "more classes than the set holds";
        return std::nullopt;
    }
    std::vector<const SampleFeature *> used;
    // The list holds pointers into samples, which must stay unchanged until the fit returns.
    for (const SampleFeature &s : samples) {
        if (s.goldOk && s.code < k) used.push_back(&s);
    }
    const auto n = static_cast<int32_t>(used.size());
    std::vector<int32_t> counts(k, 0);
    for (const SampleFeature *s : used) ++counts[s->code];
    const auto covered = static_cast<int32_t>(
        std::count_if(counts.begin(), counts.end(), [](int32_t c) { return c > 0; }));
    // Own classes without samples are not counted, because they take no degree of freedom in the
    // variance below.
    const auto ownCovered = static_cast<int32_t>(
        std::count_if(counts.begin(), counts.begin() + own, [](int32_t c) { return c > 0; }));
    /* The samples of the own classes: they alone fit the axes, variances and scale. */
    std::vector<int32_t> ownSamples;
    for (int32_t s = 0; s < n; ++s) {
        if (used[s]->code < own) ownSamples.push_back(s);
    }
    const auto nOwn = static_cast<int32_t>(ownSamples.size());
    // A discriminant needs at least two classes to tell apart, so fewer are refused before the
    // fit.
    if (nOwn < 2 || ownCovered < 2) {
        *error = std::string("too few samples of the ") + config.name + " classes";
        return std::nullopt;
    }
    GbSetFit fit;
    fit.realClasses = k;
    fit.coveredClasses = covered;
    fit.samples = n;

    /* The projection: principal components, then the discriminant to 125 axes. */
    std::vector<const uint8_t *> features, ownFeatures;
    std::vector<int32_t> sampleClasses;
    // The features of all used samples are projected later, while ownFeatures and sampleClasses
    // run in step and feed the discriminant alone.
    for (const SampleFeature *s : used) features.push_back(s->gold.data());
    for (int32_t s : ownSamples) {
        ownFeatures.push_back(used[s]->gold.data());
        sampleClasses.push_back(used[s]->code);
    }
    const GoldDiscriminant axes = fitGoldDiscriminant(ownFeatures, sampleClasses, own, kGbAxes);
    fit.pcaAxes = axes.pcaAxes;
    datafiles::GbClassifierSet &set = fit.folder.set;
    set.projection.resize(axes.weights.size());
    std::transform(axes.weights.begin(), axes.weights.end(), set.projection.begin(),
                   [](double w) { return static_cast<float>(w); });
    set.means.resize(kGbAxes);
    set.variances.resize(kGbAxes);
    std::vector<float> deviations(kGbAxes);
    for (int32_t j = 0; j < kGbAxes; ++j) {
        set.means[j] = static_cast<float>(axes.offsets[j]);
        // With kGbValueSpread at 400 / 3 this is 0.12 times the axis's deviation: a deviation of
        // 100 gives 12, stored as a variance of 144.
        const double deviation = 16.0 * axes.deviations[j] / kGbValueSpread;
        set.variances[j] = static_cast<float>(deviation * deviation);
        // The root is taken of the stored float, not copied from the double above, so that
        // training and recognition divide by the same rounded number.
        deviations[j] = std::sqrt(set.variances[j]); /* as the library takes them */
    }

    /* Every sample's values and auxiliary bytes, through the library's projection. */
    std::vector<int32_t> values(size_t{kGbAxes} * n);
    projectCjkSamples(features, set.projection.data(), set.means.data(), deviations.data(), threads,
                      values.data(), config.shape);
    // The values lie sample by sample, kGbAxes to a row; s indexes used, not samples.
    auto valueOf = [&](int32_t s, int32_t j) { return values[size_t{kGbAxes} * s + j]; };
    auto auxOf = [&](int32_t s, int32_t j) { return used[s]->gold[kGbAuxFirstByte + j]; };
    // Both arrays first gather sums, one row per class, and are divided by the counts further
    // down.
    std::vector<double> mean(size_t{kGbAxes} * k, 0.0), auxMean(size_t{kGbAux} * k, 0.0);
    for (int32_t s = 0; s < n; ++s) {
        const int32_t c = used[s]->code;
        for (int32_t j = 0; j < kGbAxes; ++j) mean[size_t{kGbAxes} * c + j] += valueOf(s, j);
        for (int32_t j = 0; j < kGbAux; ++j) auxMean[size_t{kGbAux} * c + j] += auxOf(s, j);
    }
    for (int32_t c = 0; c < k; ++c) {
        // A class without samples keeps a mean of zero; its prototype is written all the same,
        // under the inert attribute.
        if (counts[c] == 0) continue;
        for (int32_t j = 0; j < kGbAxes; ++j) mean[size_t{kGbAxes} * c + j] /= counts[c];
        for (int32_t j = 0; j < kGbAux; ++j) auxMean[size_t{kGbAux} * c + j] /= counts[c];
    }
    // One variance per axis is pooled over the own classes, each sample measured from its own
    // class's mean, so the differences between classes do not enter it.
    std::vector<double> variance(kGbAxes, 0.0), auxVariance(kGbAux, 0.0);
    for (int32_t s : ownSamples) {
        const int32_t c = used[s]->code;
        for (int32_t j = 0; j < kGbAxes; ++j) {
            const double d = valueOf(s, j) - mean[size_t{kGbAxes} * c + j];
            variance[j] += d * d;
        }
        for (int32_t j = 0; j < kGbAux; ++j) {
            const double d = auxOf(s, j) - auxMean[size_t{kGbAux} * c + j];
            auxVariance[j] += d * d;
        }
    }
    // Each covered class has used up one degree of freedom for its mean: 1,000 samples of 100
    // classes are divided by 900.
    const int32_t freedom = std::max(1, nOwn - ownCovered);
    /* A value's own rounding (1 / 12) is the least spread an axis has. */
    for (double &v : variance) v = std::max(v / freedom, 1.0 / 12);
    // The floor also keeps a byte that never varies within its class from causing a division by
    // zero in checkUnits and in the weights.
    for (double &v : auxVariance) v = std::max(v / freedom, 1.0 / 12);
    /* The fine prototypes compare halved values. */
    std::vector<double> fineVariance(kGbFineValues);
    // Halving a value divides its variance by 4, and rounding the half adds another 1 / 12: a
    // variance of 100 becomes about 25.08.
    for (int32_t j = 0; j < kGbFineValues; ++j) fineVariance[j] = variance[j] / 4 + 1.0 / 12;

    /* Distances in units of the variance-weighted sum: the check distance (fine prototype and
     * auxiliary bytes) and the projected one, of class c to sample s, c's mean without s when
     * it is s's own class. */
    auto checkUnits = [&](int32_t s, int32_t c) {
        const bool itsClass = used[s]->code == c;
        // Removing s from a mean of n samples stretches its difference by n / (n - 1), so 5
        // samples give 1.25. Without this the right class would look too near, most of all in
        // small classes. A lone sample keeps a factor of 1.
        const double keep = itsClass && counts[c] > 1 ? counts[c] / (counts[c] - 1.0) : 1.0;
        double d = 0;
        for (int32_t j = 0; j < kGbFineValues; ++j) {
            const double e = (valueOf(s, j) - mean[size_t{kGbAxes} * c + j]) * keep / 2;
            d += e * e / fineVariance[j];
        }
        for (int32_t j = 0; j < kGbAux; ++j) {
            const double e = (auxOf(s, j) - auxMean[size_t{kGbAux} * c + j]) * keep;
            d += e * e / auxVariance[j];
        }
        return d;
    };
    std::vector<int32_t> probes;
    // The step is a whole number: 30,000 samples give a step of 20 and 1,500 probes, while 4,000
    // give a step of 2 and 2,000 probes.
    for (int32_t i = 0; i < nOwn; i += std::max(1, nOwn / kGbProbes)) {
        // A class's only sample is its own mean, so its distance of 0 would pull the right median
        // down.
        if (counts[used[ownSamples[i]]->code] > 1) probes.push_back(ownSamples[i]);
    }
    std::vector<double> right(probes.size()), wrong(probes.size());
    // Each probe writes just its own places in right and wrong, and the shared arrays are only
    // read, so the threads need no lock.
    parallelFor(static_cast<int32_t>(probes.size()), threads, [&](int32_t p) {
        const int32_t s = probes[p], mine = used[s]->code;
        double best = 1e300;
        int32_t nearest = -1;
        for (int32_t c = 0; c < own; ++c) {
            if (c == mine || counts[c] == 0) continue;
            double d = 0;
            // The terms are never negative, so a sum that has reached best cannot become the
            // nearest, and the loop may stop early.
            for (int32_t j = 0; j < kGbAxes && d < best; ++j) {
                const double e = valueOf(s, j) - mean[size_t{kGbAxes} * c + j];
                d += e * e / variance[j];
            }
            if (d < best) {
                best = d;
                nearest = c;
            }
        }
        right[p] = checkUnits(s, mine);
        // The rival is picked by the projected distance but recorded by the check distance, the
        // same measure as right[p], so that the two medians can be compared.
        wrong[p] = nearest < 0 ? 1e300 : checkUnits(s, nearest);
    });
    // The floors keep the root below above zero when samples coincide with their means, and keep
    // the wrong median at least 1 per cent above the right one.
    const double rightMedian = std::max(upperMedian(right), 1e-3);
    const double wrongMedian = std::max(upperMedian(wrong), rightMedian * 1.01);
    // The scale puts the geometric mean of the two medians at kGbClearDistance. Medians of 100 and
    // 400 have the mean 200, so the right one lands at half the clear distance and the wrong one
    // at twice it.
    const double scale = kGbClearDistance / std::sqrt(rightMedian * wrongMedian);
    fit.scale = scale;
    fit.rightMedian = scale * rightMedian;
    fit.wrongMedian = scale * wrongMedian;
    // The share of probes, in per cent, whose scaled distance to their own class is below 800; it
    // is reported in the fit and does not change the set.
    fit.rightBelow800 =
        right.empty()
            ? 0.0
            : 100.0 *
                  static_cast<double>(std::count_if(right.begin(), right.end(),
                                                    [&](double d) { return scale * d < 800; })) /
                  static_cast<double>(right.size());

    /* The weights: the projected distance / 10,000 is scale x the variance-weighted sum of
     * (4 x mean - 4 x value)^2 / 16; the fine and auxiliary sums, divided by their normalisers
     * (the auxiliary one taken five times), likewise. */
    std::vector<uint16_t> projectedWeight(kGbAxes);
    for (int32_t j = 0; j < kGbAxes; ++j) {
        // With a scale of 2 and a variance of 100 this is 20,000 / 1,600 = 12.5, rounded to 13.
        // The least weight of 1 keeps a widely spread axis from dropping out of the sum.
        projectedWeight[j] = clampRound<uint16_t>(scale * 10000.0 / (16.0 * variance[j]), 1, 32767);
    }
    const double fineLeast = *std::min_element(fineVariance.begin(), fineVariance.end());
    const double auxLeast = *std::min_element(auxVariance.begin(), auxVariance.end());
    std::vector<uint16_t> fineWeight(kGbFineValues), auxWeight(kGbAux);
    for (int32_t j = 0; j < kGbFineValues; ++j) {
        // The steadiest value gets 127 and the rest less in proportion: twice the least variance
        // gives 63.5, rounded to 64.
        fineWeight[j] = clampRound<uint16_t>(kGbTopWeight * fineLeast / fineVariance[j], 1, 127);
    }
    for (int32_t j = 0; j < kGbAux; ++j) {
        auxWeight[j] = clampRound<uint16_t>(kGbTopWeight * auxLeast / auxVariance[j], 1, 127);
    }
    // Dividing by this cancels the 127 x least variance in the weights and leaves scale x the
    // variance-weighted sum. A least variance of 25 and a scale of 2 give 1,587.5, rounded to
    // 1,588.
    set.fineNormaliser = clampRound<int32_t>(kGbTopWeight * fineLeast / scale, 1, INT32_MAX);
    set.auxiliaryNormaliser =
        clampRound<int32_t>(5.0 * kGbTopWeight * auxLeast / scale, 1, INT32_MAX);

    // Every array grows by a fixed number of entries per class, inert ones included, so that class
    // c's values can be found by its number. Skipping a class here would shift all the later ones.
    for (int32_t c = 0; c < k; ++c) {
        set.codes.push_back(classes[c].code);
        /* A class no face draws is never a candidate. */
        set.attributes.push_back(counts[c] == 0 ? datafiles::kGbInertAttribute
                                                : classes[c].attribute);
        for (int32_t j = 0; j < kGbFineValues; ++j) {
            // The fine prototype stores half the mean, to match the halved values its variance was
            // computed for: a mean of 600 is stored as 300.
            const auto v = clampRound<uint16_t>(mean[size_t{kGbAxes} * c + j] / 2, 0, 511);
            set.fine.push_back(datafiles::gbFineElement(v, fineWeight[j]));
        }
        for (int32_t j = 0; j < kGbAxes; ++j) {
            // The projected prototype stores four times the mean: 600 becomes 2,400, and the limit
            // of 4,092 is reached at a mean of 1,023.
            set.projectedValues.push_back(
                clampRound<int16_t>(4 * mean[size_t{kGbAxes} * c + j], 0, 4092));
            // The weights repeat for each class because the variances are pooled over the classes.
            set.projectedWeights.push_back(projectedWeight[j]);
        }
        for (int32_t j = 0; j < kGbAux; ++j) {
            const auto v = clampRound<uint16_t>(auxMean[size_t{kGbAux} * c + j], 0, 511);
            set.auxiliary.push_back(datafiles::gbFineElement(v, auxWeight[j]));
        }
        set.fineConstants.push_back(0);
        /* The projected distance is (constant + sum) / 10,000. */
        set.projectedConstants.push_back(config.cardPrior && gbRareOnCards(classes[c].code)
                                             ? static_cast<int32_t>(kGbRarePenalty * 10000.0)
                                             : 0);
        set.auxiliaryConstants.push_back(0);
    }

    /* "GBWHR.dic": each code's median ink width and height in em, over the hanzi's median,
     * in per cent. */
    auto isHanziClass = [&](int32_t c) { return isHanzi(classes[c].character); };
    std::vector<double> hanziWidths, hanziHeights;
    std::vector<std::vector<double>> widths(k), heights(k);
    for (const SampleFeature *s : used) {
        // Added classes are left out, so a code's ratio comes from the set's full faces; turned
        // renders are left out because their width and height change places, and a zero em size
        // would be a divisor.
        if (s->turned || s->emSize == 0 || s->code >= own) continue;
        const double w = static_cast<double>(s->inkWidth) / s->emSize;
        const double h = static_cast<double>(s->inkHeight) / s->emSize;
        widths[s->code].push_back(w);
        heights[s->code].push_back(h);
        if (isHanziClass(s->code)) {
            hanziWidths.push_back(w);
            hanziHeights.push_back(h);
        }
    }
    const double hanziWidth = upperMedian(hanziWidths), hanziHeight = upperMedian(hanziHeights);
    // Both hanzi medians are divisors, so no ratio is written unless they are positive.
    for (int32_t c = 0; c < k && hanziWidth > 0 && hanziHeight > 0; ++c) {
        // Skipping the turned class leaves a code that has two classes with one entry, that of its
        // upright form.
        if (classes[c].attribute == 2 || widths[c].empty()) continue;
        // A median width of 0.46 em against 0.92 em for the hanzi gives 50.
        fit.folder.ratios.push_back(
            {classes[c].code,
             clampRound<uint8_t>(100.0 * upperMedian(widths[c]) / hanziWidth, 1, 255),
             clampRound<uint8_t>(100.0 * upperMedian(heights[c]) / hanziHeight, 1, 255)});
    }
    return fit;
}

// The full profile is asked for whatever profile is being built, so the set's Latin forms learn
// from the same faces in both.
std::vector<FontSource> gbLatinFaces(const std::string &dir) {
    std::vector<FontSource> out = findFonts(dir, Profile::Full);
    for (FontSource &f : out) f.latinOnly = true;
    return out;
}

// An empty list means that no face other than a traditional one was found; fitGbClassifierSet
// turns that into its error message. The position of a face in this list is the font number in the
// jobs and samples.
std::vector<FontSource> gbSetFaces(const std::string &dir) {
    std::vector<FontSource> fonts = chineseClassifierFonts(dir);
    if (std::none_of(fonts.begin(), fonts.end(),
                     [](const FontSource &f) { return !traditionalFace(f); })) {
        return {};
    }
    /* Cards set their numbers, mail addresses and Latin names in whatever face the designer
     * chose, rarely in the face of the hanzi: the Latin forms learn from the main
     * classifier's faces too, in classes of their own. */
    const std::vector<FontSource> latin = gbLatinFaces(dir);
    fonts.insert(fonts.end(), latin.begin(), latin.end());
    return fonts;
}

std::optional<GbSetFit> fitGbClassifierSet(const GbSetOptions &options, std::string *error) {
    const std::vector<FontSource> fonts = gbSetFaces(options.fontsDir);
    if (fonts.empty()) {
        *error = "Noto Sans CJK SC not found (fonts-noto-cjk)";
        return std::nullopt;
    }
    return fitCjkClassifierSet(options, fonts, gbClasses(options.codeStride), kGbSetConfig, error);
}

// Splits the Latin-only faces' samples off, then fits. The samples are taken by value because the
// split rewrites their codes, and the size of the ungrouped list is passed as ownClasses, so the
// added classes do not move the axes or the scale.
std::optional<GbSetFit> gbSetFromFaceSamples(const std::vector<FontSource> &fonts,
                                             const std::vector<GbClass> &classes,
                                             std::vector<SampleFeature> samples, int32_t threads,
                                             std::string *error, const CjkSetConfig &config) {
    const std::vector<GbClass> grouped = splitAddedFaceGroups(fonts, classes, &samples);
    return gbClassifierSetFromSamples(grouped, samples, threads, error, config,
                                      static_cast<int32_t>(classes.size()));
}

// Collects the table's faces that are installed, in table order. A missing file or family is
// passed over without a message; fitKoreanClassifierSet checks that a full face remains.
std::vector<FontSource> koreanClassifierFonts(const std::string &dir, Profile profile) {
    std::vector<FontSource> out;
    /* The set's faces, one table: the file (at its Debian path, or by name below dir), the
     * family it must hold, whether the ci profile takes it, and whether the set learns only
     * its Latin forms from it (latinOnly: in classes of their own, splitAddedFaceGroups). */
    const struct {
        const char *path, *family;
        Style style;
        bool inCi, latinOnly;
    } faces[] = {
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK KR",
         Style::Gothic, true, false},
        {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK KR",
         Style::Mincho, true, false},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", "Noto Sans CJK KR", Style::Gothic,
         false, false},
        {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc", "Noto Serif CJK KR", Style::Mincho,
         false, false},
        /* fonts-lexi-gulim and fonts-lexi-saebom: a gulim and a myeongjo Korean text face,
         * whose digits and letters are drawn as Korean text faces draw them. */
        {"/usr/share/fonts/truetype/lexi/LexiGulim.ttf", "LexiGulim", Style::Gothic, true, true},
        {"/usr/share/fonts/truetype/lexi/LexiSaebomR.ttf", "LexiSaebomR", Style::Mincho, true,
         true},
    };
    for (const auto &f : faces) {
        if (!f.inCi && profile != Profile::Full) continue;
        const std::string file = std::filesystem::path(f.path).filename().string();
        std::error_code ec;
        // With a folder given, the file is looked up by name there and the system path is not
        // tried. The error_code form of is_regular_file reports a failure as false instead of
        // throwing.
        const std::string path = dir.empty()
                                     ? (std::filesystem::is_regular_file(f.path, ec) ? f.path : "")
                                     : findBelow(dir, file);
        if (path.empty()) continue;
        /* By family name, never by position: the collections' first face is reserved. */
        for (int32_t index = 0;; ++index) {
            const auto face = platform::fonts::Face::fromFile(path, index);
            // The first index that does not open ends the search through a collection, so a family
            // that is not found adds nothing.
            if (!face) break;
            if (face->family() == f.family) {
                out.push_back({f.family, path, f.style, false, index, f.latinOnly});
                break;
            }
        }
    }
    return out;
}

// An upper bound, known before any sample is rendered: a Latin form can get no more groups than
// there are Latin-only faces, nor more than kMaxFontGroups. Two such faces reserve two classes per
// form, even if they later merge into one.
size_t koreanFaceGroupClasses(const std::vector<FontSource> &fonts) {
    const auto added =
        std::count_if(fonts.begin(), fonts.end(), [](const FontSource &f) { return f.latinOnly; });
    return kGbLatinForms * static_cast<size_t>(std::min<int64_t>(added, kMaxFontGroups));
}

std::optional<GbSetFit> fitKoreanClassifierSet(const GbSetOptions &options,
                                               const std::string &hanjaWords, bool *ranked,
                                               std::string *error) {
    const std::vector<FontSource> fonts = koreanClassifierFonts(options.fontsDir, options.profile);
    if (std::none_of(fonts.begin(), fonts.end(),
                     [](const FontSource &f) { return !f.latinOnly; })) {
        *error = "Noto Sans CJK KR not found (fonts-noto-cjk)";
        return std::nullopt;
    }
    /* The face groups' classes take the places of the hanja the word list uses least. */
    std::vector<GbClass> classes;
    // Asking for that many fewer classes leaves room for the groups added after rendering, so the
    // total stays within kKoreanSetClasses.
    for (const KscClass &c : kscClasses(
             hanjaWords, datafiles::kKoreanSetClasses - koreanFaceGroupClasses(fonts), ranked)) {
        // Both traditional flags are false, so gbSampleJobs lets each of the full faces draw all
        // the classes.
        classes.push_back({c.code, c.kind, c.character, false, false});
    }
    return fitCjkClassifierSet(options, fonts, classes, kKoreanSetConfig, error);
}

// The path shared by the GB and the Korean set: open the fonts, list the jobs, get the features in
// two batches, then group and fit. On failure it returns nothing and sets *error.
std::optional<GbSetFit> fitCjkClassifierSet(const GbSetOptions &options,
                                            const std::vector<FontSource> &fonts,
                                            const std::vector<GbClass> &classes,
                                            const CjkSetConfig &config, std::string *error) {
    std::vector<GlyphRenderer> renderers;
    for (const FontSource &f : fonts) {
        // A refused or unreadable font ends the fit instead of being skipped, since renderers must
        // stay in step with fonts.
        if (const std::string why = refusedFont(f); !why.empty()) {
            *error = why;
            return std::nullopt;
        }
        auto r = GlyphRenderer::open(f);
        if (!r) {
            *error = "cannot read the font " + f.path;
            return std::nullopt;
        }
        renderers.push_back(std::move(*r));
    }
    const std::vector<SampleJob> jobs = gbSampleJobs(fonts, renderers, classes);
    const std::string failed = std::string("the ") + config.name + " samples' features could not be computed";
    std::vector<SampleFeature> samples;
    bool cached = false;
    if (!gbFeatures(options, fonts, jobs, gbTrainingSettings(options.profile), config.cacheSub,
                    config.features, &samples, &cached)) {
        *error = failed;
        return std::nullopt;
    }
    /* The kana, symbols and Latin forms at more sizes and thresholds: some 1,700 renders
     * against 30,000 of hanzi, many of them drawn nearly alike (ロ 口, カ 力, Ｏ ０), so that
     * their means and the discriminant's axes rest on few samples otherwise. */
    std::vector<SampleJob> smallJobs;
    // The jobs' codes still index classes here, because the added classes are made only after both
    // batches are in.
    std::copy_if(jobs.begin(), jobs.end(), std::back_inserter(smallJobs),
                 [&](const SampleJob &j) { return !isLargeClass(classes[j.code].character); });
    std::vector<SampleFeature> more;
    bool moreCached = false;
    // The second batch has its own cache folder, as its jobs and settings differ from the first
    // one's and so need another key.
    if (!smallJobs.empty() &&
        !gbFeatures(options, fonts, smallJobs, gbNonHanziSettings(options.profile),
                    std::string(config.cacheSub) + "-small", config.features, &more,
                    &moreCached)) {
        *error = failed;
        return std::nullopt;
    }
    samples.insert(samples.end(), more.begin(), more.end());
    // The fit counts as cached only when neither batch had to be rendered.
    cached = cached && (smallJobs.empty() || moreCached);
    auto fit =
        gbSetFromFaceSamples(fonts, classes, std::move(samples), options.workers, error, config);
    if (!fit) return std::nullopt;
    fit->cached = cached;
    // The names are listed in font order, the Latin-only faces included.
    for (const FontSource &f : fonts) fit->faces.push_back(f.name);
    return fit;
}

}  // namespace dicgen
