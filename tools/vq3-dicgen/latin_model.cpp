/*
 * latin_model.cpp: the Latin classifier learned from rendered samples.
 *
 *   Samples    LatinSample, latinVector, collectSamples
 *   Classes    meanClasses (per font group), everySample
 *   Weight     weightAspect, countRightReads, chooseAspectWeight
 *   Scale      squaredDistance, fitLimit, fitLatinClassifier
 *
 * Everything runs in a fixed order (fonts, codes, settings as given), so two runs over the same
 * fonts give the same bytes.
 */
#include "latin_model.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>

#include "char_features.h"
#include "code_set.h"
#include "font_groups.h"

namespace dicgen {

namespace {

constexpr int kFeatureSize = datafiles::kLatinFeatureSize;
/* The box's aspect value, last of the feature. */
constexpr int kAspectIndex = kFeatureSize - 1;
/* The aspect weights tried, smallest first. */
constexpr float kAspectWeights[] = {1, 2, 4, 8, 12, 16, 20, 24, 32, 48};

struct LatinSample {
    uint16_t code;
    Style style;
    size_t font; /* index in the fonts */
    std::vector<float> v;
    bool added = false; /* of an added face (FontSource::added) */
    uint8_t apart = 0;  /* the template group of a degraded setting kept apart
                           (apartTemplateGroups); 0 for a clean one */
};

struct PowerTables {
    float h0, h1;
    float t0[256], t1[256];
    PowerTables()
        : h0(static_cast<float>(std::pow(127.0, static_cast<double>(0.9f)))),
          h1(static_cast<float>(std::pow(255.0, static_cast<double>(0.7f)))) {
        eng::makePowerTables(h0, h1, t0, t1);
    }
};

/* The power-transformed Latin feature of a sample's ink box (the projected vector of the
 * identity projection); nothing when the feature cannot be computed. grid: kGridRoom values of
 * room, used again from sample to sample as the engine's reader does. */
std::optional<std::vector<float>> latinVector(const GlyphImage &g, const PowerTables &p,
                                              std::vector<int32_t> &grid) {
    uint8_t feature[kFeatureSize];
    if (eng::computeLatinFeatureOfBox(g.rows.data(), g.bytesPerRow, g.left, g.top,
                                      g.right - g.left + 1, g.bottom - g.top + 1, grid.data(),
                                      feature) != 1) {
        return std::nullopt;
    }
    std::vector<float> v(kFeatureSize);
    for (int j = 0; j < 392; ++j) v[j] = p.t0[feature[j]];
    for (int j = 392; j < kFeatureSize; ++j) v[j] = p.t1[feature[j]];
    return v;
}

/* The samples of every code in every font, for the settings. */
std::vector<LatinSample> collectSamples(const std::vector<FontSource> &fonts,
                                        const std::vector<std::pair<uint16_t, char32_t>> &codes,
                                        const std::vector<RenderSetting> &settings,
                                        const PowerTables &power) {
    std::vector<LatinSample> samples;
    std::vector<int32_t> grid(eng::kGridRoom);
    const std::vector<uint8_t> apartGroups = apartTemplateGroups(settings);
    for (size_t f = 0; f < fonts.size(); ++f) {
        const FontSource &font = fonts[f];
        const auto renderer = GlyphRenderer::open(font);
        if (!renderer) continue;
        for (const auto &[code, character] : codes) {
            if (font.added && !drawnByAddedFaces(code)) continue;
            std::vector<std::pair<char32_t, Style>> forms;
            if (renderer->has(character)) forms.emplace_back(character, font.style);
            const char32_t twin = asciiTwin(character);
            if (twin != 0 && renderer->has(twin)) {
                forms.emplace_back(twin, Style::Ascii);
            }
            for (const auto &[drawn, style] : forms) {
                for (size_t k = 0; k < settings.size(); ++k) {
                    const RenderSetting &setting = settings[k];
                    /* The front end's cut and the blurred card glyph are the main classifier's
                     * alone; a letter's scanned glyph is learned as classes of its own. */
                    if (setting.asciiOnly) continue;
                    if (setting.apart && !learnsScannedGlyph(setting, code)) continue;
                    const auto image = renderer->render(drawn, setting);
                    if (!image) continue;
                    if (auto v = latinVector(*image, power, grid)) {
                        samples.push_back(
                            {code, style, f, std::move(*v), font.added, apartGroups[k]});
                    }
                }
            }
        }
    }
    return samples;
}

/* The classes of each code and family: the means of its samples, one per group of fonts that
 * give the code alike shapes (groupFonts), in code, family and group order. One mean over
 * every face would lie far from a face whose glyph differs (a short thick hyphen, a footed l)
 * and read it as another mark. The added faces' classes follow the base faces' of the same
 * code and family, grouped among themselves (at most kMaxFontGroups), so the base classes
 * stay the means of the base faces alone. */
std::vector<datafiles::LatinClass> meanClasses(const std::vector<const LatinSample *> &samples,
                                               int32_t fontGroups,
                                               std::vector<bool> *scanned = nullptr) {
    std::map<std::tuple<uint16_t, Style, uint8_t, bool>, std::vector<const LatinSample *>> byKey;
    for (const LatinSample *s : samples)
        byKey[{s->code, s->style, s->apart, s->added}].push_back(s);
    std::vector<datafiles::LatinClass> classes;
    std::vector<double> v(kFeatureSize);
    for (const auto &[key, members] : byKey) {
        std::vector<FontShape> shapes;
        for (const LatinSample *s : members) {
            std::copy(s->v.begin(), s->v.end(), v.begin());
            addToFontShape(&shapes, s->font, v.data(), kFeatureSize);
        }
        for (FontShape &shape : shapes) finishFontShape(&shape);
        const std::vector<int32_t> groupOf =
            groupFonts(shapes, std::get<3>(key) ? kMaxFontGroups : fontGroups);
        const int32_t groups = *std::max_element(groupOf.begin(), groupOf.end()) + 1;
        for (int32_t g = 0; g < groups; ++g) {
            std::vector<double> sum(kFeatureSize, 0.0);
            size_t count = 0;
            for (size_t f = 0; f < shapes.size(); ++f) {
                if (groupOf[f] != g) continue;
                for (int j = 0; j < kFeatureSize; ++j) {
                    sum[j] += shapes[f].mean[j] * static_cast<double>(shapes[f].count);
                }
                count += shapes[f].count;
            }
            datafiles::LatinClass c;
            c.code = std::get<0>(key);
            c.kind = 1;
            c.vec.resize(kFeatureSize);
            for (int j = 0; j < kFeatureSize; ++j) {
                c.vec[j] = static_cast<float>(sum[j] / static_cast<double>(count));
            }
            classes.push_back(std::move(c));
            if (scanned != nullptr) scanned->push_back(std::get<2>(key) != 0);
        }
    }
    return classes;
}

/* The squared distance as the classifier sums it: single precision, in element order. */
float squaredDistance(const std::vector<float> &a, const std::vector<float> &b) {
    float sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const float d = a[i] - b[i];
        sum += d * d;
    }
    return sum;
}

std::vector<const LatinSample *> everySample(const std::vector<LatinSample> &samples) {
    std::vector<const LatinSample *> all;
    all.reserve(samples.size());
    for (const LatinSample &s : samples) all.push_back(&s);
    return all;
}

/* The samples with their aspect value times weight (the projection's aspect row). */
std::vector<LatinSample> weightAspect(std::vector<LatinSample> samples, float weight) {
    for (LatinSample &s : samples) s.v[kAspectIndex] *= weight;
    return samples;
}

/*
 * Adds to right[i] the held-out samples whose nearest class is of their own code when the
 * aspect is weighted by kAspectWeights[i]. A distance splits into the part without the aspect
 * and the aspect's squared difference, so one pass over the classes serves every weight.
 */
void countRightReads(const std::vector<const LatinSample *> &held,
                     const std::vector<datafiles::LatinClass> &classes,
                     std::vector<size_t> &right) {
    std::vector<float> rest(classes.size()), aspect(classes.size());
    for (const LatinSample *s : held) {
        for (size_t c = 0; c < classes.size(); ++c) {
            float sum = 0;
            for (int j = 0; j < kAspectIndex; ++j) {
                const float d = s->v[j] - classes[c].vec[j];
                sum += d * d;
            }
            rest[c] = sum;
            const float d = s->v[kAspectIndex] - classes[c].vec[kAspectIndex];
            aspect[c] = d * d;
        }
        for (size_t i = 0; i < std::size(kAspectWeights); ++i) {
            const float w2 = kAspectWeights[i] * kAspectWeights[i];
            float own = INFINITY, other = INFINITY;
            for (size_t c = 0; c < classes.size(); ++c) {
                float &slot = classes[c].code == s->code ? own : other;
                slot = std::min(slot, rest[c] + w2 * aspect[c]);
            }
            right[i] += own < other;
        }
    }
}

/*
 * The aspect weight that reads the most held-out samples right, the smallest of equals, each
 * font's samples read against classes learned from the other fonts only, so that the weight
 * suits a font the model has not seen rather than the fonts it learned. A dot, a dash, an
 * underscore and a bar all normalise to a filled block, and what tells them apart is the
 * box's aspect, one value among 457: weighted by 1 it is outvoted by the small differences of
 * the others.
 */
float chooseAspectWeight(const std::vector<LatinSample> &training,
                         const std::vector<LatinSample> &heldOut, int32_t fontGroups) {
    std::vector<size_t> right(std::size(kAspectWeights), 0);
    size_t fonts = 0;
    for (const LatinSample &s : training) fonts = std::max(fonts, s.font + 1);
    for (size_t f = 0; f < fonts; ++f) {
        std::vector<const LatinSample *> others;
        for (const LatinSample &s : training) {
            if (s.font != f) others.push_back(&s);
        }
        std::vector<const LatinSample *> held;
        for (const LatinSample &s : heldOut) {
            if (s.font == f) held.push_back(&s);
        }
        if (!others.empty() && !held.empty())
            countRightReads(held, meanClasses(others, fontGroups), right);
    }
    const size_t best =
        static_cast<size_t>(std::max_element(right.begin(), right.end()) - right.begin());
    return kAspectWeights[best];
}

/*
 * The limit with the fewest errors (a correct read above it, a best wrong read at or below
 * it), put halfway to the next best wrong read so the margin on both sides is even.
 */
float fitLimit(std::vector<float> correct, std::vector<float> wrong) {
    std::sort(correct.begin(), correct.end());
    std::sort(wrong.begin(), wrong.end());
    size_t bestErrors = SIZE_MAX;
    float best = correct.empty() ? 1.0f : correct.back();
    for (size_t i = 0; i < correct.size(); ++i) {
        if (i + 1 < correct.size() && correct[i + 1] == correct[i]) continue;
        const float t = correct[i];
        const size_t above = correct.size() - (i + 1);
        const size_t wrongWithin =
            static_cast<size_t>(std::upper_bound(wrong.begin(), wrong.end(), t) - wrong.begin());
        if (above + wrongWithin < bestErrors) {
            bestErrors = above + wrongWithin;
            best = t;
        }
    }
    const auto next = std::upper_bound(wrong.begin(), wrong.end(), best);
    if (next != wrong.end()) best = (best + *next) / 2;
    return best > 0 ? best : 1.0f;
}

/* A held-out sample's squared distance to the nearest class of its own code and to the
 * nearest class of another code (INFINITY when there is none). */
struct HeldOutRead {
    float own, other;
};

std::vector<HeldOutRead> heldOutReads(const std::vector<LatinSample> &heldOut,
                                      const std::vector<datafiles::LatinClass> &classes) {
    std::vector<HeldOutRead> reads;
    reads.reserve(heldOut.size());
    for (const LatinSample &s : heldOut) {
        HeldOutRead r{INFINITY, INFINITY};
        for (const auto &c : classes) {
            const float d = squaredDistance(s.v, c.vec);
            float &slot = c.code == s.code ? r.own : r.other;
            slot = std::min(slot, d);
        }
        reads.push_back(r);
    }
    return reads;
}

/* The squared distance to the nearest of the classes flagged clean whose code is, or is not,
 * the given one (INFINITY when there is none). */
float nearestClean(const std::vector<float> &v, uint16_t code, bool sameCode,
                   const std::vector<datafiles::LatinClass> &classes,
                   const std::vector<bool> &scanned) {
    float best = INFINITY;
    for (size_t c = 0; c < classes.size(); ++c) {
        if (scanned[c] || (classes[c].code == code) != sameCode) continue;
        best = std::min(best, squaredDistance(v, classes[c].vec));
    }
    return best;
}

/* The classes without the scanned glyph's classes that lie nearer a clean class of another
 * code than the clean classes of their own: such a class reads that other code's clean glyph
 * as its own code (a blurred c, say, that has become an o). */
std::vector<datafiles::LatinClass> keepScannedNearTheirCode(
    std::vector<datafiles::LatinClass> classes, const std::vector<bool> &scanned) {
    std::vector<datafiles::LatinClass> out;
    for (size_t c = 0; c < classes.size(); ++c) {
        if (scanned[c] && nearestClean(classes[c].vec, classes[c].code, false, classes, scanned) <
                              nearestClean(classes[c].vec, classes[c].code, true, classes, scanned))
            continue;
        out.push_back(classes[c]);
    }
    return out;
}

}  // namespace

bool learnsScannedGlyph(const RenderSetting &setting, uint16_t code) {
    const bool letter = isLatinCode(code) && code >= 0x8260;
    return setting.apart && setting.alsoLatin && letter && setting.threshold >= 128;
}

std::optional<LatinFit> fitLatinClassifier(const std::vector<FontSource> &fonts, Profile profile,
                                           const std::vector<uint16_t> &codes, std::string *error,
                                           int32_t fontGroups, bool scannedClasses) {
    std::map<uint16_t, char32_t> characters;
    for (const CodeEntry &e : codeSet()) characters[e.sjis] = e.character;
    std::vector<std::pair<uint16_t, char32_t>> wanted;
    for (uint16_t code : codes) {
        if (const auto it = characters.find(code); it != characters.end()) {
            wanted.emplace_back(code, it->second);
        }
    }
    const PowerTables power;
    std::vector<RenderSetting> settings = trainingSettings(profile);
    if (!scannedClasses) {
        for (RenderSetting &s : settings) s.alsoLatin = false;
    }
    const auto training = collectSamples(fonts, wanted, settings, power);
    if (training.empty()) {
        if (error != nullptr) *error = "no Latin sample could be rendered from the fonts";
        return std::nullopt;
    }
    LatinFit fit;
    datafiles::LatinDictionary &dic = fit.dic;
    dic.h0 = power.h0;
    dic.h1 = power.h1;
    dic.D = dic.L = kFeatureSize;
    dic.S = 0;
    const auto heldOut = collectSamples(fonts, wanted, heldOutSettings(), power);
    /* The aspect weight and the limit are the base faces' clean samples' (the added faces and
     * the degraded settings only add classes). */
    auto baseFaces = [](const std::vector<LatinSample> &all) {
        std::vector<LatinSample> out;
        for (const LatinSample &s : all) {
            if (!s.added && s.apart == 0) out.push_back(s);
        }
        return out;
    };
    const std::vector<LatinSample> baseHeldOut = baseFaces(heldOut);
    fit.aspectWeight = chooseAspectWeight(baseFaces(training), baseHeldOut, fontGroups);
    dic.projection = datafiles::identityProjection(kFeatureSize);
    dic.projection[kAspectIndex][kAspectIndex] = fit.aspectWeight;
    const auto weighted = weightAspect(training, fit.aspectWeight);
    std::vector<bool> scanned;
    dic.classes =
        keepScannedNearTheirCode(meanClasses(everySample(weighted), fontGroups, &scanned), scanned);

    /* Each held-out sample's nearest class of its own code and nearest class of another. */
    std::vector<float> correct, wrong;
    for (const HeldOutRead &r :
         heldOutReads(weightAspect(baseHeldOut, fit.aspectWeight), dic.classes)) {
        if (!std::isfinite(r.own)) continue;
        ++fit.heldOut;
        correct.push_back(r.own);
        if (std::isfinite(r.other)) wrong.push_back(r.other);
        fit.top1 += r.own < r.other;
    }
    fit.limit = fitLimit(correct, wrong);
    dic.A = 0;
    dic.B = 1;
    dic.E = 0;
    dic.C = kLatinSureLimit / (0.35f * 0.8f * fit.limit);
    for (float d : correct) fit.correctSure += d <= fit.limit;
    for (float d : wrong) fit.wrongSure += d <= fit.limit;
    return fit;
}

}  // namespace dicgen
