/*
 * latin_classifier.cpp: the Latin classifier learned from rendered samples.
 *
 *   Samples    LatinSample, latinVector, collectSamples
 *   Classes    meanClasses
 *   Scale      squaredDistance, fitLimit, fitLatinClassifier
 *
 * Everything runs in a fixed order (fonts, codes, settings as given), so two runs over the same
 * fonts give the same bytes.
 */
#include "latin_classifier.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "char_features.h"
#include "code_set.h"

namespace dicgen {

namespace {

constexpr int kFeatureSize = datafiles::kLatinFeatureSize;

struct LatinSample {
    uint16_t code;
    Style style;
    std::vector<float> v;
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
 * identity projection); nothing when the feature cannot be computed. */
std::optional<std::vector<float>> latinVector(const GlyphImage &g, const PowerTables &p) {
    std::vector<int32_t> grid(eng::kGridRoom);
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
    for (const FontSource &font : fonts) {
        const auto renderer = GlyphRenderer::open(font);
        if (!renderer) continue;
        for (const auto &[code, character] : codes) {
            std::vector<std::pair<char32_t, Style>> forms;
            if (renderer->has(character)) forms.emplace_back(character, font.style);
            const char32_t twin = asciiTwin(character);
            if (font.proportional && twin != 0 && renderer->has(twin)) {
                forms.emplace_back(twin, Style::Ascii);
            }
            for (const auto &[drawn, style] : forms) {
                for (const RenderSetting &setting : settings) {
                    const auto image = renderer->render(drawn, setting);
                    if (!image) continue;
                    if (auto v = latinVector(*image, power)) {
                        samples.push_back({code, style, std::move(*v)});
                    }
                }
            }
        }
    }
    return samples;
}

/* One class per code and family: the mean of its samples, in code and family order. */
std::vector<datafiles::LatinClass> meanClasses(const std::vector<LatinSample> &samples) {
    std::map<std::pair<uint16_t, Style>, std::pair<std::vector<double>, size_t>> sums;
    for (const LatinSample &s : samples) {
        auto &[sum, count] = sums[{s.code, s.style}];
        sum.resize(kFeatureSize, 0.0);
        for (int j = 0; j < kFeatureSize; ++j) sum[j] += s.v[j];
        ++count;
    }
    std::vector<datafiles::LatinClass> classes;
    for (const auto &[key, total] : sums) {
        datafiles::LatinClass c;
        c.code = key.first;
        c.kind = 1;
        c.vec.resize(kFeatureSize);
        for (int j = 0; j < kFeatureSize; ++j) {
            c.vec[j] = static_cast<float>(total.first[j] / static_cast<double>(total.second));
        }
        classes.push_back(std::move(c));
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

}  // namespace

std::optional<LatinFit> fitLatinClassifier(const std::vector<FontSource> &fonts, Profile profile,
                                           const std::vector<uint16_t> &codes, std::string *error) {
    std::map<uint16_t, char32_t> characters;
    for (const CodeEntry &e : codeSet()) characters[e.sjis] = e.character;
    std::vector<std::pair<uint16_t, char32_t>> wanted;
    for (uint16_t code : codes) {
        if (const auto it = characters.find(code); it != characters.end()) {
            wanted.emplace_back(code, it->second);
        }
    }
    const PowerTables power;
    const auto training = collectSamples(fonts, wanted, trainingSettings(profile), power);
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
    dic.projection = datafiles::identityProjection(kFeatureSize);
    dic.classes = meanClasses(training);

    /* Each held-out sample's nearest class of its own code and nearest class of another. */
    const auto heldOut = collectSamples(fonts, wanted, heldOutSettings(), power);
    std::vector<float> correct, wrong;
    for (const LatinSample &s : heldOut) {
        float own = INFINITY, other = INFINITY;
        for (const auto &c : dic.classes) {
            const float d = squaredDistance(s.v, c.vec);
            float &slot = c.code == s.code ? own : other;
            slot = std::min(slot, d);
        }
        if (!std::isfinite(own)) continue;
        ++fit.heldOut;
        correct.push_back(own);
        if (std::isfinite(other)) wrong.push_back(other);
        fit.top1 += own < other;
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
