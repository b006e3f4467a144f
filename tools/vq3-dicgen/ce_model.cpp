/*
 * ce_model.cpp: the ce classifier's model (see ce_model.h).
 *
 *   ceClassCodes, ceSampleSettings, ceGlyphFeatures, fitCeModel, writeCeModel, checkCeModel
 *
 * Sums are taken in double precision; the projected bytes of every sample come from the
 * engine's own projection, so the means are those of the bytes the engine compares.
 */
#include "ce_model.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "build.h"
#include "ce/ce_classifier.h"
#include "code_vocabulary.h"
#include "datafiles/dictionary_writers.h"
#include "enomen.h"
#include "gold_projection.h"

namespace dicgen {

namespace {

// The engine's own dimensions, so the tables built here always have the sizes it expects; a change
// there flows through every loop below.
constexpr int32_t kClasses = eng::kCeClasses;
constexpr int32_t kAxes = eng::kCeAxes;
constexpr int32_t kEigenAxes = eng::kCeEigenAxes;
constexpr int32_t kFeatures = eng::kCeFeatures;
/* The fine distance / 256 of a typical right class. */
constexpr double kFineRight = 2000.0;
// Upper limit of a fine weight, well inside the int16_t it is stored in.
constexpr int32_t kMaxFineWeight = 8000;
/* Where the probes' right (90th percentile) and nearest wrong (10th) distances are put. */
constexpr double kRightScore = 140.0, kWrongScore = 360.0;
// Every seventh sample slot is a calibration probe. With the Ci plan's 4 slots per class, slots 0,
// 7 and 14 are class 0 entry 0, class 1 entry 3 and class 3 entry 2, so the settings vary.
constexpr int32_t kProbeStride = 7;
/* Classes whose means are nearest a probe, among which its nearest wrong class is sought. */
constexpr int32_t kNearMeans = 12;

bool inRange(uint16_t c, uint16_t lo, uint16_t hi) {
    return c >= lo && c <= hi;
}

// Picks the element at p times the count of the sorted values, without interpolation: of 10
// values, p 0.1 gives the second smallest. The index is capped at the last element. The vector is
// a copy, so the caller's probe order survives.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

/* A 0/1 8-bit page of the rendered image. */
struct Page {
    CPict pict;
    // Leaves early when the image cannot be allocated, so users must test pict.data before reading
    // the page.
    explicit Page(const GlyphImage &image) {
        InitCPictInfo(&pict);
        pict.width = image.width;
        pict.height = image.height;
        pict.depth = 8;
        if (CreateNewImageToCPictInfo(&pict) != 1) return;
        for (int32_t y = 0; y < image.height; ++y) {
            // Rows are pict.cje bytes apart, which need not equal the width.
            uint8_t *row = pict.data + static_cast<size_t>(y) * pict.cje;
            for (int32_t x = 0; x < image.width; ++x) row[x] = image.at(x, y) ? 1 : 0;
        }
    }
    ~Page() { ClearCPictInfo(&pict); }
    // Not copyable: a second destructor would clear the same image data again.
    Page(const Page &) = delete;
    Page &operator=(const Page &) = delete;
};

/* The 6,777 codes' records of "ceCharTbl.dat": the Shift_JIS bytes as the text. */
datafiles::CeCharRecord charRecord(uint16_t sjis) {
    // The high byte comes first and a zero ends the text: 0x889F becomes 0x88, 0x9F, 0.
    datafiles::CeCharRecord r;
    r.text = {static_cast<uint8_t>(sjis >> 8), static_cast<uint8_t>(sjis & 0xFF), 0};
    r.code = sjis;
    return r;
}

}  // namespace

// The position in the returned list is the class number that fitCeModel and checkCeModel use, so
// reordering the takes renumbers the model. Each take appends one group in codeSet order and stops
// at kClasses, so a shortage of places falls on the last groups. The ranges do not overlap, so no
// take repeats a code of another.
std::vector<CodeEntry> ceClassCodes() {
    const std::vector<CodeEntry> all = codeSet();
    std::vector<CodeEntry> out;
    auto take = [&](auto belongs) {
        for (const CodeEntry &c : all) {
            if (out.size() < static_cast<size_t>(kClasses) && belongs(c.sjis)) out.push_back(c);
        }
    };
    // Kana first, then kanji, digits, Latin letters, symbols, and last Greek and Cyrillic.
    take([](uint16_t c) { return inRange(c, 0x829F, 0x82F1) || inRange(c, 0x8340, 0x8396); });
    take([](uint16_t c) { return c >= 0x889F; });
    take([](uint16_t c) { return inRange(c, 0x824F, 0x8258); });
    take([](uint16_t c) { return inRange(c, 0x8260, 0x8279) || inRange(c, 0x8281, 0x829A); });
    take([](uint16_t c) { return inRange(c, 0x8140, 0x81FC); });
    take([](uint16_t c) { return inRange(c, 0x839F, 0x83D6) || inRange(c, 0x8440, 0x8491); });
    return out;
}

// Each entry is one sample slot per class, so the list's length sets the memory and rendering time
// of fitCeModel: 4 entries for Ci, otherwise 72 clean ones of the IPA fonts, 36 degraded ones and
// 4 clean ones of the other fonts.
std::vector<CeSamplePlan> ceSampleSettings(Profile profile) {
    std::vector<CeSamplePlan> out;
    auto add = [&](const char *font, int32_t size, uint8_t threshold) {
        RenderSetting s;
        s.pixelSize = size;
        s.threshold = threshold;
        out.push_back({font, s});
    };
    /* A degraded sample: Gaussian blur, JPEG, a shifted threshold and a small turn. */
    auto addDegraded = [&](const char *font, int32_t size, int32_t gaussTenths, int32_t quality,
                           uint8_t threshold, int32_t turnTenths) {
        RenderSetting s;
        s.pixelSize = size;
        s.gaussTenths = gaussTenths;
        s.jpegQuality = quality;
        s.threshold = threshold;
        s.turnTenths = turnTenths;
        out.push_back({font, s});
    };
    if (profile == Profile::Ci) {
        for (int32_t size : {24, 48}) add("IPAGothic", size, 128);
        add("IPAMincho", 40, 128);
        addDegraded("IPAGothic", 34, 10, 50, 140, 15);
        return out;
    }
    for (const char *font : {"IPAGothic", "IPAPGothic", "IPAMincho", "IPAPMincho"}) {
        for (int32_t size : {20, 24, 34, 40, 48, 64}) {
            for (uint8_t threshold : {96, 128, 160}) add(font, size, threshold);
        }
    }
    for (const char *font :
         {"IPAGothic", "IPAMincho", "MotoyaLCedar", "kiloji", "kiloji - B", "Konatu Tohaba"}) {
        // The blur grows with the glyph: 10 tenths of a pixel at size 34 become 20 at size 64, so
        // both sizes are degraded about alike.
        for (const auto &[size, scale] : {std::pair{34, 1}, std::pair{64, 2}}) {
            addDegraded(font, size, 6 * scale, 0, 128, 0);
            addDegraded(font, size, 10 * scale, 50, 110, 20);
            addDegraded(font, size, 8 * scale, 40, 150, -20);
        }
        // The IPA fonts already have this clean setting from the loop above; the others would
        // otherwise have degraded samples only.
        if (std::string_view(font).substr(0, 3) != "IPA") add(font, 40, 128);
    }
    return out;
}

// Turns a rendered glyph into the engine's feature bytes by the engine's own placement and
// extraction. The caller supplies kFeatures bytes and may use them only when the result is true;
// an empty image, a failed allocation or a failed placement gives false.
bool ceGlyphFeatures(const GlyphImage &image, uint8_t *features) {
    if (image.empty()) return false;
    Page page(image);
    if (page.pict.data == nullptr) return false;
    uint8_t glyph[eng::kCeGlyphBytes];
    int32_t h = 0, w = 0;
    double scale = 0;
    if (eng::placeGlyphImage(&page.pict, image.top, image.bottom, image.left, image.right, glyph,
                             &h, &w, &scale) != 1) {
        return false;
    }
    auto contours = std::make_unique<eng::CeContours>();
    eng::CeGlyphStats stats{};
    return eng::extractCeFeatures(glyph, 1, &stats, features, contours.get()) == 1;
}

// Fits in one pass: samples are rendered and projected in parallel, then class means, the pooled
// covariance and its axes are computed, the distance is calibrated on probes, and the tables are
// filled class by class. error must not be null; it is set when fewer than two classes have
// samples. classStride above 1 fits only every Nth class and leaves the others marked as empty.
std::optional<CeFit> fitCeModel(const std::vector<FontSource> &fonts,
                                const datafiles::GoldModel &gold, Profile profile,
                                int32_t classStride, int32_t threads, std::string *error) {
    const std::vector<CodeEntry> codes = ceClassCodes();
    const std::vector<CeSamplePlan> plan = ceSampleSettings(profile);
    std::vector<const FontSource *> planFonts;
    for (const CeSamplePlan &p : plan) {
        const FontSource *found = nullptr;
        for (const FontSource &f : fonts) {
            // The last font of a matching name wins. A font that is absent stays null, and its
            // slots stay empty instead of failing the fit.
            if (f.name == p.font) found = &f;
        }
        planFonts.push_back(found);
    }
    /* Every class's samples: their projected bytes, class-major, plan-minor. */
    const auto perClass = static_cast<int32_t>(plan.size());
    // Slot c * perClass + k holds kAxes bytes: with 4 entries per class, class 3 entry 2 is slot
    // 14.
    std::vector<uint8_t> bytes(static_cast<size_t>(kClasses) * perClass * kAxes, 0);
    // Bytes, not vector<bool>: the workers set neighbouring slots at once, and packed bits would
    // share memory between threads.
    std::vector<uint8_t> ok(static_cast<size_t>(kClasses) * perClass, 0);
    std::vector<float> projection = gold.projection, biases = gold.offsets, scales = gold.scales;
    // Brings each table to its full size: missing projection values and biases become 0, missing
    // scales 1, which leave the result unchanged where nothing was given.
    projection.resize(size_t{datafiles::kGoldFeatures} * datafiles::kGoldAxes, 0.0f);
    biases.resize(datafiles::kGoldAxes, 0.0f);
    scales.resize(datafiles::kGoldAxes, 1.0f);
    const auto classCount = static_cast<int32_t>(codes.size());
    const int32_t stride = std::max(1, classStride);
    const int32_t workers = std::max(1, threads);
    /* One set of renderers per worker, each over a contiguous share of the classes. */
    parallelFor(workers, workers, [&](int32_t worker) {
        std::vector<std::optional<GlyphRenderer>> renderers;
        for (const FontSource *f : planFonts) {
            renderers.push_back(f != nullptr ? GlyphRenderer::open(*f) : std::nullopt);
        }
        uint8_t features[kFeatures];
        // With 10 classes and 3 workers the shares are 0 to 2, 3 to 5 and 6 to 9; the 64-bit
        // product avoids overflow.
        const auto first = static_cast<int32_t>(int64_t{classCount} * worker / workers);
        const auto end = static_cast<int32_t>(int64_t{classCount} * (worker + 1) / workers);
        for (int32_t c = first; c < end; ++c) {
            // The test uses the class number, not the place in the share, so the chosen classes do
            // not depend on the number of workers.
            if (c % stride != 0) continue;
            for (int32_t k = 0; k < perClass; ++k) {
                if (!renderers[k] || !renderers[k]->has(codes[c].character)) continue;
                const auto image = renderers[k]->render(codes[c].character, plan[k].setting);
                if (!image || !ceGlyphFeatures(*image, features)) continue;
                const size_t at = static_cast<size_t>(c) * perClass + k;
                eng::ceProjectWith(features, projection.data(), biases.data(), scales.data(),
                                   bytes.data() + at * kAxes);
                // Set only after the bytes are written; all later loops skip slots where it is 0.
                ok[at] = 1;
            }
        }
    });

    CeFit fit;
    std::vector<int32_t> counts(kClasses, 0);
    std::vector<double> means(static_cast<size_t>(kClasses) * kAxes, 0.0);
    for (int32_t c = 0; c < classCount; ++c) {
        for (int32_t k = 0; k < perClass; ++k) {
            const size_t at = static_cast<size_t>(c) * perClass + k;
            if (!ok[at]) continue;
            ++counts[c];
            for (int32_t j = 0; j < kAxes; ++j) means[c * kAxes + j] += bytes[at * kAxes + j];
        }
        // The count in the condition keeps a class without samples from dividing by zero; its
        // means stay 0.
        for (int32_t j = 0; j < kAxes && counts[c] > 0; ++j) means[c * kAxes + j] /= counts[c];
        fit.samples += counts[c];
        fit.coveredClasses += counts[c] > 0;
    }
    // Two classes are the least that give every probe a wrong class to be measured against.
    if (fit.coveredClasses < 2) {
        *error = "no Japanese font renders the ce classes";
        return std::nullopt;
    }

    /* The pooled within-class covariance and its main axes. */
    std::vector<double> covariance(size_t{kAxes} * kAxes, 0.0);
    // Deviations are taken from the sample's own class mean, so only the spread within classes
    // counts. Just the lower triangle is summed; the division below mirrors it.
    for (int32_t c = 0; c < classCount; ++c) {
        for (int32_t k = 0; k < perClass; ++k) {
            const size_t at = static_cast<size_t>(c) * perClass + k;
            if (!ok[at]) continue;
            double d[kAxes];
            for (int32_t j = 0; j < kAxes; ++j) d[j] = bytes[at * kAxes + j] - means[c * kAxes + j];
            for (int32_t i = 0; i < kAxes; ++i) {
                for (int32_t j = 0; j <= i; ++j) covariance[i * kAxes + j] += d[i] * d[j];
            }
        }
    }
    // One degree of freedom is lost per class mean: 400 samples of 100 classes leave 300. The
    // minimum of 1 covers the case of a single sample per class.
    const double freedom = std::max(1, fit.samples - fit.coveredClasses);
    for (int32_t i = 0; i < kAxes; ++i) {
        for (int32_t j = 0; j <= i; ++j) {
            covariance[i * kAxes + j] /= freedom;
            covariance[j * kAxes + i] = covariance[i * kAxes + j];
        }
        /* A floor, so that an axis without spread still has a variance. */
        covariance[i * kAxes + i] += 0.25;
    }
    std::vector<double> values, vectors;
    // Column k of vectors belongs to values[k]. The code below needs the largest values first, as
    // it keeps the first kEigenAxes and averages the rest.
    symmetricEigen(covariance, kAxes, &values, &vectors);
    double minor = 0;
    for (int32_t k = kEigenAxes; k < kAxes; ++k) minor += values[k];
    // The mean variance of the axes left out, kept above zero.
    minor = std::max(minor / (kAxes - kEigenAxes), 1e-6);
    std::vector<int8_t> quantised(size_t{kEigenAxes} * kAxes);
    std::vector<double> axisWeights(kEigenAxes);
    for (int32_t k = 0; k < kEigenAxes; ++k) {
        double largest = 0;
        for (int32_t i = 0; i < kAxes; ++i)
            largest = std::max(largest, std::fabs(vectors[i * kAxes + k]));
        double norm = 0;
        for (int32_t i = 0; i < kAxes; ++i) {
            // Scales the axis so that its largest component becomes 127 in size, which fits
            // int8_t: 0.5 beside a largest of 0.8 becomes 79.
            const long q = largest > 0 ? std::lround(vectors[i * kAxes + k] * 127 / largest) : 0;
            quantised[k * kAxes + i] = static_cast<int8_t>(q);
            norm += static_cast<double>(q * q);
        }
        // Dividing by norm undoes the integer scaling. The rest is the share of the squared
        // deviation to take away along this axis: a variance of 40 against a minor of 4 removes
        // 0.9 and leaves 0.1, so usual variation costs little. An axis no wider than minor gets 0.
        axisWeights[k] = norm > 0 ? std::max(0.0, 1 - minor / values[k]) / norm : 0;
    }

    /* The discriminant distance before the divisor and addend. */
    auto rawDistance = [&](const uint8_t *x, int32_t c) {
        // The squared Euclidean distance to the class mean, from which the discounted part along
        // each main axis is then subtracted.
        double d = 0;
        for (int32_t j = 0; j < kAxes; ++j) {
            const double e = x[j] - means[c * kAxes + j];
            d += e * e;
        }
        for (int32_t k = 0; k < kEigenAxes; ++k) {
            double dot = 0;
            for (int32_t j = 0; j < kAxes; ++j) {
                dot += quantised[k * kAxes + j] * (x[j] - means[c * kAxes + j]);
            }
            d -= axisWeights[k] * dot * dot;
        }
        return d;
    };
    std::vector<size_t> probes;
    for (size_t at = 0; at < ok.size(); at += kProbeStride) {
        if (ok[at]) probes.push_back(at);
    }
    // Sized beforehand, so each thread writes only its own elements and needs no lock.
    std::vector<double> right(probes.size()), wrong(probes.size());
    parallelFor(static_cast<int32_t>(probes.size()), threads, [&](int32_t p) {
        const uint8_t *x = bytes.data() + probes[p] * kAxes;
        // Slots are class-major, so the division gives the class back: slot 14 of 4 per class is
        // class 3.
        const auto own = static_cast<int32_t>(probes[p] / perClass);
        std::vector<std::pair<double, int32_t>> near;
        for (int32_t c = 0; c < classCount; ++c) {
            if (c == own || counts[c] == 0) continue;
            double d = 0;
            for (int32_t j = 0; j < kAxes; ++j) {
                const double e = x[j] - means[c * kAxes + j];
                d += e * e;
            }
            near.emplace_back(d, c);
        }
        // The plain distance only shortlists; the costlier discriminant distance is computed for
        // these few means alone.
        const size_t keep = std::min<size_t>(kNearMeans, near.size());
        std::partial_sort(near.begin(), near.begin() + static_cast<long>(keep), near.end());
        double best = 1e300;
        for (size_t i = 0; i < keep; ++i) best = std::min(best, rawDistance(x, near[i].second));
        right[p] = rawDistance(x, own);
        wrong[p] = best;
    });
    double lo = percentile(right, 0.9), hi = percentile(wrong, 0.1);
    // When the right and wrong tails overlap or nearly touch, as with 1000 and 1030, the medians
    // are used instead, and hi is forced above lo so that the divisor stays positive.
    if (!(hi > lo * 1.05 + 1e-9)) {
        lo = percentile(right, 0.5);
        hi = std::max(percentile(wrong, 0.5), lo * 1.05 + 1.0);
    }
    // A straight line through two points: lo must land on kRightScore and hi on kWrongScore. With
    // lo 1100 and hi 3300 the divisor is 10 and the addend 30, giving 140 and 360.
    fit.divisor = (hi - lo) / (kWrongScore - kRightScore);
    fit.addend = kRightScore - lo / fit.divisor;
    // Recomputed from the percentiles, so these differ from the two target scores when the medians
    // were used.
    fit.rightP90 = percentile(right, 0.9) / fit.divisor + fit.addend;
    fit.wrongP10 = percentile(wrong, 0.1) / fit.divisor + fit.addend;

    /* The fine weights: the inverse within-class variance of each axis, scaled so that a right
     * class's fine distance / 256 is about kFineRight. */
    const double fineScale = kFineRight * 256.0 / kAxes;
    int16_t fineWeight[kAxes];
    for (int32_t j = 0; j < kAxes; ++j) {
        const double v = std::max(covariance[j * kAxes + j], 0.5);
        // The 16 is there because the fine means are stored times 4, which multiplies squared
        // differences by 16. The lower limit of 1 keeps every axis in the comparison.
        fineWeight[j] = static_cast<int16_t>(
            std::clamp<long>(std::lround(fineScale / (16 * v)), 1, kMaxFineWeight));
    }
    double steadiest = 1e300;
    for (int32_t j = 0; j < 2 * eng::kCePairs; ++j) {
        // The variance at a quarter of the byte scale, plus 1/12, the variance of rounding to
        // whole steps.
        steadiest = std::min(steadiest, covariance[j * kAxes + j] / 16 + 1.0 / 12);
    }
    uint8_t coarseWeight[2 * eng::kCePairs];
    for (int32_t j = 0; j < 2 * eng::kCePairs; ++j) {
        const double v = covariance[j * kAxes + j] / 16 + 1.0 / 12;
        // The steadiest axis gets 15 and the others proportionally less: a variance three times as
        // large gives 5. The limits keep each weight from 1 to 15.
        coarseWeight[j] =
            static_cast<uint8_t>(std::clamp<long>(std::lround(15 * steadiest / v), 1, 15));
    }

    datafiles::CeTemplates &t = fit.templates;
    datafiles::CeDiscriminant &m = fit.discriminant;
    t.projection = projection;
    t.axisBiases = biases;
    t.axisScales = scales;
    m.eigenvectors.reserve(static_cast<size_t>(kClasses) * kEigenAxes * kAxes);
    // Runs to kClasses, not classCount, and appends to every table in each round, so that one
    // class number indexes them all. Skipping a class here would shift all that follow.
    for (int32_t c = 0; c < kClasses; ++c) {
        const bool have = c < classCount && counts[c] > 0;
        auto meanByte = [&](int32_t j) {
            return static_cast<uint8_t>(
                std::clamp<long>(std::lround(means[c * kAxes + j]), 0, 127));
        };
        for (int32_t k = 0; k < eng::kCePairs; ++k) {
            t.coarseMeans.push_back(have ? static_cast<uint16_t>(datafiles::goldCoarseMeanWord(
                                               meanByte(2 * k), meanByte(2 * k + 1)))
                                         : 0);
            t.coarseWeights.push_back(
                datafiles::goldCoarseWeightWord(coarseWeight[2 * k], coarseWeight[2 * k + 1]));
        }
        for (int32_t j = 0; j < kAxes; ++j) {
            // Means are kept in quarter steps: 37.25 is stored as 149.
            t.fineMeans.push_back(
                static_cast<int16_t>(have ? std::lround(4 * means[c * kAxes + j]) : 0));
            t.fineWeights.push_back(fineWeight[j]);
            m.means.push_back(have ? means[c * kAxes + j] : 0.0);
        }
        /* A class without samples never comes first. */
        t.fineBiases.push_back(have ? 0 : INT32_MAX / 2);
        t.directions.push_back(0);
        // The covariance is pooled, so every class gets a copy of the same axes and axis weights;
        // only the means and projected means differ.
        m.eigenvectors.insert(m.eigenvectors.end(), quantised.begin(), quantised.end());
        for (int32_t k = 0; k < kEigenAxes; ++k) {
            m.eigenWeights.push_back(axisWeights[k]);
            double r = 0;
            for (int32_t j = 0; j < kAxes; ++j) {
                // The class mean's part of the dot product in rawDistance, computed once here from
                // the same quantised axes.
                r += quantised[k * kAxes + j] * (have ? means[c * kAxes + j] : 0.0);
            }
            m.projectedMeans.push_back(r);
        }
        m.divisors.push_back(fit.divisor);
        // The large addend keeps a class without samples far beyond the calibrated scores.
        m.addends.push_back(have ? fit.addend : 1e6);
        fit.chars.push_back(c < classCount ? charRecord(codes[c].sjis) : datafiles::CeCharRecord{});
    }
    return fit;
}

// Returns the name of the first file that could not be written, or an empty string when all three
// were. Files written before a failure stay in the folder.
std::string writeCeModel(const std::string &folder, const CeFit &fit) {
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (!datafiles::writeDataFile(base + "quorv10gold_ce.lin",
                                  datafiles::ceTemplateFileBytes(fit.templates))) {
        return "quorv10gold_ce.lin";
    }
    if (!datafiles::writeCeDiscriminantFile(base + "ceNSB.dic", fit.discriminant)) {
        return "ceNSB.dic";
    }
    if (!datafiles::writeDataFile(base + "ceCharTbl.dat", datafiles::ceCharTableBytes(fit.chars))) {
        return "ceCharTbl.dat";
    }
    return "";
}

// Loads the written folder through the engine and reads freshly rendered IPAGothic glyphs at the
// held-out settings. It initialises and terminates the engine's global library, so it must not run
// while other code uses it. Without the font or a working engine it returns early with initStatus
// set and no glyphs counted.
CeCheck checkCeModel(const std::string &folder, const std::vector<FontSource> &fonts,
                     int32_t classStride) {
    CeCheck check;
    std::optional<GlyphRenderer> font;
    for (const FontSource &f : fonts) {
        if (f.name == "IPAGothic") font = GlyphRenderer::open(f);
    }
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    check.initStatus = InitRecgLibrary(dir.c_str());
    eng::CeWork work{};
    // The order matters: the work area is allocated last, so this early return has none to free.
    if (check.initStatus != ENG_OK || !font || eng::allocCeWork(&work) != ENG_OK) {
        TerminateRecgLibrary();
        return check;
    }
    /* Every code may be read: no character-kind set. */
    uint8_t *const kinds = eng::charKinds.active;
    eng::charKinds.active = nullptr;
    const std::vector<CodeEntry> codes = ceClassCodes();
    for (const RenderSetting &setting : heldOutSettings()) {
        for (size_t c = 0; c < codes.size(); c += static_cast<size_t>(std::max(1, classStride))) {
            const auto image = font->render(codes[c].character, setting);
            if (!image) continue;
            // Counted before placement, so a glyph the engine cannot place counts as a miss.
            ++check.heldOut;
            Page page(*image);
            uint8_t glyph[eng::kCeGlyphBytes];
            int32_t h = 0, w = 0;
            double scale = 0;
            if (page.pict.data == nullptr ||
                eng::placeGlyphImage(&page.pict, image->top, image->bottom, image->left,
                                     image->right, glyph, &h, &w, &scale) != 1) {
                continue;
            }
            eng::CeGlyphStats stats{};
            double slant[2], density[2];
            eng::clearCeWork(&work);
            const int m = eng::ceExtractAndClassify(&stats, glyph, 1, &work, 10, 1, slant, density);
            // The class number is turned back into a code by the loaded model's own table, so a
            // wrong class order in the files shows up as misses. No candidates at all also count
            // as a miss.
            check.top1 += m > 0 && eng::ceModel.codes[work.finalClasses[0]] == codes[c].sjis;
        }
    }
    eng::charKinds.active = kinds;
    eng::freeCeWork(&work);
    TerminateRecgLibrary();
    return check;
}

}  // namespace dicgen
