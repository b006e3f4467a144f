/*
 * build.cpp: the main classifier made from the samples' features, and the data folder.
 *
 *   kMeans, makeClassifier, templateCodes, buildDataFolder
 *
 * Templates are means over the samples of one code, family and form, one per group of fonts
 * that draw the code alike (font_groups.h); the tree's three levels
 * are k-means clusterings of the templates' coarse vectors, each prototype linked to its
 * nearest parents and each template leafed under its nearest green prototypes. Every step is
 * seeded or ordered, so the same samples give the same bytes.
 */
#include "build.h"
#include "chn_folder.h"
#include "korean_folder.h"
#include "manifest.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <tuple>

#include "datafiles/dictionary_writers.h"
#include "enomen.h"
#include "ce_model.h"
#include "feature_cache.h"
#include "gb_set.h"
#include "font_groups.h"
#include "gold_model.h"
#include "template_dics.h"

namespace dicgen {

namespace {

namespace fs = std::filesystem;

}  // namespace

int32_t distanceWithin(const uint8_t *a, const uint8_t *b, int32_t dims, int32_t bound) {
    // The engine's coarse distance gives up after the group of eight that passes the bound,
    // in vector lanes and optimised in every configuration: the clustering's nearest-centre
    // search spends most of its time here.
    return eng::coarseDistance(a, b, dims, bound);
}

namespace {

/* The n nearest of the centres to v, nearest first (ties to the lower index). */
std::vector<int32_t> nearest(const uint8_t *v, const std::vector<std::vector<uint8_t>> &centres,
                             int32_t dims, int32_t n) {
    std::vector<std::pair<int32_t, int32_t>> best; /* distance, index; sorted */
    for (int32_t c = 0; c < static_cast<int32_t>(centres.size()); ++c) {
        const int32_t bound = static_cast<int32_t>(best.size()) < n ? INT32_MAX : best.back().first;
        const int32_t d = distanceWithin(v, centres[c].data(), dims, bound);
        if (static_cast<int32_t>(best.size()) == n && d >= bound) continue;
        const auto entry = std::make_pair(d, c);
        best.insert(std::upper_bound(best.begin(), best.end(), entry), entry);
        if (static_cast<int32_t>(best.size()) > n) best.pop_back();
    }
    std::vector<int32_t> out;
    for (const auto &b : best) out.push_back(b.second);
    return out;
}

struct TemplateKey {
    uint16_t code;
    uint8_t style;
    uint8_t turned;
    uint8_t apart = 0; /* the template group of the setting kept apart (templateOfSetting);
                          0 for the clean templates */
    uint8_t added = 0; /* 1: of the added faces (FontSource::added) */
    int32_t group = 0; /* the fonts' shape group (groupFonts) */
    bool operator<(const TemplateKey &o) const {
        return std::tie(code, style, turned, apart, added, group) <
               std::tie(o.code, o.style, o.turned, o.apart, o.added, o.group);
    }
};

/* Whether the sample is of an added face. */
bool ofAddedFace(const SampleFeature &s, const std::vector<bool> &addedFonts) {
    return s.font < addedFonts.size() && addedFonts[s.font];
}

/* Whether the sample's setting keeps its templates apart. */
bool isApart(const SampleFeature &s, const std::vector<uint8_t> &apartSettings) {
    return s.setting < apartSettings.size() && apartSettings[s.setting] != 0;
}

/* The template group of a sample: 0 clean; a kana's or kanji's degraded samples share one
 * group per kind of degradation, a digit's or Latin letter's have one per setting (their mean
 * over the settings, blobby, lay nearer sharp glyphs of other codes: a sharp 3 read as 5). */
uint8_t apartGroupOf(const SampleFeature &s, const std::vector<uint8_t> &apartSettings) {
    if (!isApart(s, apartSettings)) return 0;
    const uint8_t group = apartSettings[s.setting];
    return group >= 2 && !isLatinCode(s.code) ? 2 : group;
}

/* The samples of each code, family and form, split by the groups of fonts that give the code
 * alike shapes (groupFonts over the coarse features), so a face whose glyph lies far from the
 * others' keeps a template of its own instead of pulling their mean. The added faces' samples
 * are grouped apart from the base faces' (at most kMaxFontGroups groups), so the base faces'
 * templates stay what they alone give. */
std::map<TemplateKey, std::vector<size_t>> templateGroups(const std::vector<SampleFeature> &samples,
                                                          int32_t threads, int32_t fontGroups,
                                                          const std::vector<uint8_t> &apartSettings,
                                                          const std::vector<bool> &addedFonts) {
    std::map<TemplateKey, std::vector<size_t>> byKey;
    for (size_t i = 0; i < samples.size(); ++i) {
        const SampleFeature &s = samples[i];
        const uint8_t apart = apartGroupOf(s, apartSettings);
        const uint8_t added = ofAddedFace(s, addedFonts) ? 1 : 0;
        byKey[{s.code, s.style, s.turned, apart, added}].push_back(i);
    }
    std::vector<const std::pair<const TemplateKey, std::vector<size_t>> *> entries;
    for (const auto &entry : byKey) entries.push_back(&entry);
    std::vector<std::vector<int32_t>> groupOfFont(entries.size());
    parallelFor(static_cast<int32_t>(entries.size()), threads, [&](int32_t e) {
        std::vector<FontShape> shapes;
        double v[kCoarseBytes];
        for (size_t i : entries[e]->second) {
            const SampleFeature &s = samples[i];
            for (int32_t d = 0; d < kCoarseBytes; ++d) v[d] = s.coarse[d];
            addToFontShape(&shapes, s.font, v, kCoarseBytes);
        }
        for (FontShape &shape : shapes) finishFontShape(&shape);
        groupOfFont[e] = groupFonts(shapes, entries[e]->first.added ? kMaxFontGroups : fontGroups);
    });
    std::map<TemplateKey, std::vector<size_t>> groups;
    for (size_t e = 0; e < entries.size(); ++e) {
        for (size_t i : entries[e]->second) {
            TemplateKey key = entries[e]->first;
            key.group = groupOfFont[e][samples[i].font];
            groups[key].push_back(i);
        }
    }
    return groups;
}

/* A template's samples: those whose mean it is, and those of the templates merged into it
 * (mergeNearTemplates) that only widen its size classes. */
struct TemplateMembers {
    std::vector<size_t> mean;
    std::vector<size_t> covered;
};

/* The mean power-transformed directional feature of the samples. */
std::vector<float> meanPowerFeature(const std::vector<SampleFeature> &samples,
                                    const std::vector<size_t> &members) {
    std::vector<double> sum(kDirectionalBytes, 0);
    float power[kDirectionalBytes];
    for (size_t i : members) {
        powerFeature(samples[i].directional.data(), power);
        for (int32_t d = 0; d < kDirectionalBytes; ++d) sum[d] += power[d];
    }
    std::vector<float> out(kDirectionalBytes);
    for (int32_t d = 0; d < kDirectionalBytes; ++d) {
        out[d] =
            static_cast<float>(sum[d] / static_cast<double>(std::max<size_t>(1, members.size())));
    }
    return out;
}

/* Whether a template stays as it is: a clean template of the base faces (the read-back of the
 * training faces and the tree rest on them), and every template of a digit or Latin letter
 * (their degraded settings keep a template each: one mean over them read a sharp 3 as 5). */
bool keptAsItIs(const TemplateKey &key) {
    return (key.apart == 0 && key.added == 0) || isLatinCode(key.code) || key.added;
}

/* The other codes' templates each degraded template's samples are weighed against. */
constexpr int32_t kMergeRivals = 6;

/* Merges, per code and form, the degraded templates that add nothing to the read-back of their
 * own samples: every sample a degraded template reads right (nearer it than the kRivals
 * templates of other codes nearest it) lies, from the template that would take its place,
 * below ratio times its distance to the nearest of those rivals. Nearest pair first; a
 * degraded template near a kept one (keptAsItIs) is dropped, its samples only widening the
 * kept one's size classes; two degraded ones become one mean over both their samples (weighed
 * for the samples of both). Each template costs the engine's memory and a fine comparison on
 * every character whose candidates reach it. Return: templates dropped. */
size_t mergeNearTemplates(const std::vector<SampleFeature> &samples, float ratio, int32_t threads,
                          std::map<TemplateKey, TemplateMembers> *groups) {
    if (!(ratio > 0)) return 0;
    struct Item {
        TemplateKey key;
        std::vector<size_t> mean;
        std::vector<float> vec;
        bool kept;
        std::vector<int32_t> rivals; /* the nearest other codes' templates (indices of items) */
    };
    std::vector<Item> items;
    for (const auto &[key, members] : *groups)
        items.push_back({key, members.mean, {}, keptAsItIs(key), {}});
    const auto count = static_cast<int32_t>(items.size());
    parallelFor(count, threads,
                [&](int32_t i) { items[i].vec = meanPowerFeature(samples, items[i].mean); });
    parallelFor(count, threads, [&](int32_t i) {
        if (items[i].kept) return;
        std::vector<std::pair<float, int32_t>> best; /* sorted, at most kMergeRivals */
        for (int32_t j = 0; j < count; ++j) {
            if (items[j].key.code == items[i].key.code) continue;
            const bool full = static_cast<int32_t>(best.size()) == kMergeRivals;
            const float bound = full ? best.back().first : 3.0e38f;
            const float d = eng::fineDistance(items[i].vec.data(), items[j].vec.data(),
                                              kDirectionalBytes, bound);
            if (full && d >= bound) continue;
            const auto entry = std::make_pair(d, j);
            best.insert(std::upper_bound(best.begin(), best.end(), entry), entry);
            if (static_cast<int32_t>(best.size()) > kMergeRivals) best.pop_back();
        }
        for (const auto &b : best) items[i].rivals.push_back(b.second);
    });
    /* Whether the samples of from, read right by from's vector now, still read right by
     * vec: nearer it than ratio times the nearest rival. */
    auto stillRight = [&](const Item &from, const std::vector<float> &vec) {
        float power[kDirectionalBytes];
        for (size_t i : from.mean) {
            powerFeature(samples[i].directional.data(), power);
            float rival = 3.0e38f;
            for (int32_t r : from.rivals) {
                rival = std::min(
                    rival, eng::fineDistance(power, items[r].vec.data(), kDirectionalBytes, rival));
            }
            const float own = eng::fineDistance(power, from.vec.data(), kDirectionalBytes, 3.0e38f);
            if (own >= rival) continue; /* read wrong with its own template too */
            if (eng::fineDistance(power, vec.data(), kDirectionalBytes, 3.0e38f) >= ratio * rival)
                return false;
        }
        return true;
    };
    /* The buckets: the items of a code and form, in key order. */
    std::vector<std::pair<size_t, size_t>> buckets;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == 0 || items[i].key.code != items[i - 1].key.code ||
            items[i].key.turned != items[buckets.back().first].key.turned) {
            buckets.emplace_back(i, i + 1);
        } else {
            buckets.back().second = i + 1;
        }
    }
    /* Per bucket: the keys dropped and, for each, the key it went into. */
    std::vector<std::vector<std::pair<TemplateKey, TemplateKey>>> merges(buckets.size());
    parallelFor(static_cast<int32_t>(buckets.size()), threads, [&](int32_t b) {
        std::vector<Item> bucket(items.begin() + static_cast<std::ptrdiff_t>(buckets[b].first),
                                 items.begin() + static_cast<std::ptrdiff_t>(buckets[b].second));
        std::set<std::pair<size_t, size_t>> refused; /* by key order within the bucket */
        for (;;) {
            /* The nearest pair not yet refused, one of them degraded. */
            float best = 3.0e38f;
            size_t bi = 0, bj = 0;
            for (size_t i = 0; i < bucket.size(); ++i) {
                for (size_t j = i + 1; j < bucket.size(); ++j) {
                    if (bucket[i].kept && bucket[j].kept) continue;
                    if (refused.count({i, j})) continue;
                    const float d = eng::fineDistance(bucket[i].vec.data(), bucket[j].vec.data(),
                                                      kDirectionalBytes, best);
                    if (d < best) {
                        best = d;
                        bi = i;
                        bj = j;
                    }
                }
            }
            if (bi == bj) break;
            /* bucket[bi] (the earlier key) takes bucket[bj] unless only bucket[bj] is kept. */
            const size_t first = bi, second = bj;
            if (bucket[bj].kept) std::swap(bi, bj);
            Item &into = bucket[bi];
            std::vector<float> vec = into.vec;
            std::vector<size_t> mean = into.mean;
            if (!into.kept) {
                mean.insert(mean.end(), bucket[bj].mean.begin(), bucket[bj].mean.end());
                vec = meanPowerFeature(samples, mean);
            }
            if (!stillRight(bucket[bj], vec) || (!into.kept && !stillRight(into, vec))) {
                refused.insert({first, second});
                continue;
            }
            merges[b].emplace_back(bucket[bj].key, into.key);
            if (!into.kept) {
                into.mean = std::move(mean);
                into.vec = std::move(vec);
                into.rivals.insert(into.rivals.end(), bucket[bj].rivals.begin(),
                                   bucket[bj].rivals.end());
            }
            bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(bj));
            /* Indices past bj moved down: the refusals are weighed again. */
            refused.clear();
        }
    });
    size_t dropped = 0;
    for (const auto &bucket : merges) {
        for (const auto &[from, into] : bucket) {
            auto source = groups->find(from);
            TemplateMembers &target = groups->at(into);
            std::vector<size_t> &dest = keptAsItIs(into) ? target.covered : target.mean;
            dest.insert(dest.end(), source->second.mean.begin(), source->second.mean.end());
            target.covered.insert(target.covered.end(), source->second.covered.begin(),
                                  source->second.covered.end());
            groups->erase(source);
            ++dropped;
        }
    }
    return dropped;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool isKanji(uint16_t code) {
    return code >= 0x889F;
}

/* The typical width and height of every code, per cent of the median kanji's ink box (of the
 * clean glyphs: blur widens the ink). */
std::vector<datafiles::TypicalSize> typicalSizes(const std::vector<SampleFeature> &samples,
                                                 const std::vector<uint16_t> &codes,
                                                 const std::vector<uint8_t> &apartSettings,
                                                 const std::vector<bool> &addedFonts) {
    std::map<uint16_t, std::pair<std::vector<double>, std::vector<double>>> byCode;
    std::vector<double> kanjiW, kanjiH;
    for (const SampleFeature &s : samples) {
        if (s.turned || s.emSize == 0 || isApart(s, apartSettings) || ofAddedFace(s, addedFonts))
            continue;
        const double w = 100.0 * s.inkWidth / s.emSize, h = 100.0 * s.inkHeight / s.emSize;
        auto &entry = byCode[s.code];
        entry.first.push_back(w);
        entry.second.push_back(h);
        if (isKanji(s.code) && s.style != static_cast<uint8_t>(Style::Ascii)) {
            kanjiW.push_back(w);
            kanjiH.push_back(h);
        }
    }
    const double mw = kanjiW.empty() ? 100 : median(kanjiW);
    const double mh = kanjiH.empty() ? 100 : median(kanjiH);
    std::vector<datafiles::TypicalSize> out;
    for (uint16_t code : codes) {
        auto it = byCode.find(code);
        if (it == byCode.end()) continue;
        auto percent = [](double v, double m) {
            return static_cast<uint16_t>(std::clamp(std::lround(100.0 * v / m), 1L, 255L));
        };
        out.push_back(
            {code, percent(median(it->second.first), mw), percent(median(it->second.second), mh)});
    }
    return out;
}

}  // namespace

std::vector<std::vector<uint8_t>> kMeans(const std::vector<const uint8_t *> &vectors, int32_t dims,
                                         int32_t k, uint32_t seed, int32_t iterations,
                                         int32_t threads) {
    const int32_t n = static_cast<int32_t>(vectors.size());
    k = std::min(k, n);
    std::vector<std::vector<uint8_t>> centres;
    if (k <= 0) return centres;
    /* Seeds: k distinct vectors drawn by a fixed generator. */
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) order[i] = i;
    std::mt19937 random(seed);
    for (int32_t i = 0; i < k; ++i) {
        const int32_t j = i + static_cast<int32_t>(random() % static_cast<uint32_t>(n - i));
        std::swap(order[i], order[j]);
        centres.emplace_back(vectors[order[i]], vectors[order[i]] + dims);
    }
    std::vector<int32_t> member(static_cast<size_t>(n), -1);
    for (int32_t round = 0; round < iterations; ++round) {
        std::vector<int32_t> next(static_cast<size_t>(n));
        parallelFor(n, threads,
                    [&](int32_t i) { next[i] = nearest(vectors[i], centres, dims, 1)[0]; });
        if (next == member) break;
        member = std::move(next);
        std::vector<std::vector<int64_t>> sums(static_cast<size_t>(k),
                                               std::vector<int64_t>(dims, 0));
        std::vector<int64_t> counts(static_cast<size_t>(k), 0);
        for (int32_t i = 0; i < n; ++i) {
            ++counts[member[i]];
            for (int32_t d = 0; d < dims; ++d) sums[member[i]][d] += vectors[i][d];
        }
        for (int32_t c = 0; c < k; ++c) {
            if (counts[c] == 0) continue; /* an empty cluster keeps its centre */
            for (int32_t d = 0; d < dims; ++d) {
                centres[c][d] = static_cast<uint8_t>((sums[c][d] + counts[c] / 2) / counts[c]);
            }
        }
    }
    return centres;
}

datafiles::ClassifierFolder makeClassifier(const std::vector<SampleFeature> &samples,
                                           int32_t threads, int32_t fontGroups,
                                           const std::vector<uint8_t> &apartSettings,
                                           const std::vector<bool> &addedFonts, float mergeRatio) {
    datafiles::ClassifierFolder folder;
    std::map<TemplateKey, TemplateMembers> groups;
    for (auto &[key, members] :
         templateGroups(samples, threads, fontGroups, apartSettings, addedFonts)) {
        groups[key].mean = std::move(members);
    }
    mergeNearTemplates(samples, mergeRatio, threads, &groups);
    std::map<uint16_t, bool> hasTurned;
    for (const SampleFeature &s : samples) {
        if (s.turned) hasTurned[s.code] = true;
    }

    /* Blue templates and fine templates, one per key in key order (so a code's fine templates
     * are one run); the template of each sample. */
    std::vector<TemplateKey> keys;
    std::vector<size_t> templateOf(samples.size(), 0);
    for (const auto &[key, group] : groups) {
        const std::vector<size_t> &members = group.mean;
        for (size_t i : members) templateOf[i] = keys.size();
        datafiles::CoarseTemplate blue;
        blue.code = key.code;
        std::vector<int64_t> sum(kCoarseBytes, 0);
        std::vector<double> fine(kDirectionalBytes, 0);
        uint8_t sizeClass = 0;
        float power[kDirectionalBytes];
        for (size_t i : members) {
            const SampleFeature &s = samples[i];
            for (int32_t d = 0; d < kCoarseBytes; ++d) sum[d] += s.coarse[d];
            powerFeature(s.directional.data(), power);
            for (int32_t d = 0; d < kDirectionalBytes; ++d) fine[d] += power[d];
            sizeClass |= s.sizeClass;
        }
        for (size_t i : group.covered) sizeClass |= samples[i].sizeClass;
        const auto count = static_cast<int64_t>(members.size());
        for (int32_t d = 0; d < kCoarseBytes; ++d) {
            blue.vec[d] = static_cast<uint8_t>((sum[d] + count / 2) / count);
        }
        if (key.turned) {
            sizeClass |= 0x40;
        } else if (hasTurned.count(key.code)) {
            sizeClass |= 0x80;
        }
        blue.sizeClass = sizeClass;
        datafiles::FineTemplate f;
        f.code = key.code;
        f.sizeClass = sizeClass;
        f.vec.resize(kDirectionalBytes);
        for (int32_t d = 0; d < kDirectionalBytes; ++d) {
            f.vec[d] = static_cast<float>(fine[d] / static_cast<double>(count));
        }
        /* The norms the engine would compute at its start, computed here as it computes
         * them, so the start only reads them. */
        blue.norm = std::sqrt(
            static_cast<float>(eng::dotBytes(kCoarseBytes, blue.vec.data(), blue.vec.data())));
        float squares = 0;
        for (int32_t d = 0; d < kDirectionalBytes; ++d) squares += f.vec[d] * f.vec[d];
        f.norm = std::sqrt(squares);
        folder.blue.push_back(blue);
        folder.fine.templates.push_back(std::move(f));
        keys.push_back(key);
    }

    /* The tree: its levels cluster the base faces' clean templates (so the blurred glyphs'
     * templates do not draw prototypes away from the sharp ones, and added faces leave the
     * tree as it was); every template is leafed. */
    std::vector<const uint8_t *> vectors, cleanVectors;
    for (size_t t = 0; t < folder.blue.size(); ++t) {
        vectors.push_back(folder.blue[t].vec.data());
        if (!keys[t].apart && !keys[t].added) cleanVectors.push_back(folder.blue[t].vec.data());
    }
    std::vector<std::vector<uint8_t>> levels[3];
    for (int32_t l = 0; l < 3; ++l) {
        levels[l] =
            kMeans(cleanVectors, kCoarseBytes, kTreeSizes[l], 1000u + l, l == 2 ? 8 : 16, threads);
    }
    auto prototypes = [](const std::vector<std::vector<uint8_t>> &centres, bool groups) {
        std::vector<datafiles::Prototype> out;
        for (size_t i = 0; i < centres.size(); ++i) {
            datafiles::Prototype p;
            p.group = groups ? static_cast<uint32_t>(i) : 0;
            std::copy(centres[i].begin(), centres[i].end(), p.vec.begin());
            out.push_back(p);
        }
        return out;
    };
    folder.red = prototypes(levels[0], false);
    folder.yellow = prototypes(levels[1], false);
    folder.green = prototypes(levels[2], true);
    auto link = [threads](const std::vector<std::vector<uint8_t>> &children,
                          const std::vector<std::vector<uint8_t>> &parents) {
        std::vector<std::vector<int32_t>> near(children.size());
        parallelFor(static_cast<int32_t>(children.size()), threads, [&](int32_t c) {
            near[c] = nearest(children[c].data(), parents, kCoarseBytes, kParentLinks);
        });
        std::vector<datafiles::Link> out;
        std::vector<uint8_t> linked(parents.size(), 0);
        for (size_t c = 0; c < children.size(); ++c) {
            for (int32_t p : near[c]) {
                out.push_back({static_cast<uint32_t>(p), static_cast<uint32_t>(c)});
                linked[p] = 1;
            }
        }
        /* A parent no child counts among its nearest (a k-means centre left far from every
         * member) still leads to its nearest child: the engine refuses a prototype without
         * links. */
        for (size_t p = 0; p < parents.size(); ++p) {
            if (linked[p] || children.empty()) continue;
            const int32_t c = nearest(parents[p].data(), children, kCoarseBytes, 1)[0];
            out.push_back({static_cast<uint32_t>(p), static_cast<uint32_t>(c)});
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const auto &a, const auto &b) { return a.parent < b.parent; });
        return out;
    };
    folder.redLinks = link(levels[1], levels[0]);
    folder.yellowLinks = link(levels[2], levels[1]);
    std::vector<std::vector<int32_t>> leafGroups(vectors.size());
    parallelFor(static_cast<int32_t>(vectors.size()), threads, [&](int32_t t) {
        leafGroups[t] = nearest(vectors[t], levels[2], kCoarseBytes, kLeafGreens);
    });
    std::vector<uint8_t> hasLeaf(levels[2].size(), 0);
    for (size_t t = 0; t < vectors.size(); ++t) {
        for (int32_t g : leafGroups[t]) {
            folder.greenLeaves.push_back(
                {0, 0, static_cast<uint32_t>(g), static_cast<uint32_t>(t)});
            hasLeaf[g] = 1;
        }
    }
    /* Likewise a green prototype no template counts among its nearest holds its nearest
     * template. */
    std::vector<std::vector<uint8_t>> templateVectors;
    for (size_t g = 0; g < levels[2].size(); ++g) {
        if (hasLeaf[g]) continue;
        if (templateVectors.empty()) {
            for (const auto &t : folder.blue)
                templateVectors.emplace_back(t.vec.begin(), t.vec.end());
        }
        const int32_t t = nearest(levels[2][g].data(), templateVectors, kCoarseBytes, 1)[0];
        folder.greenLeaves.push_back({0, 0, static_cast<uint32_t>(g), static_cast<uint32_t>(t)});
    }
    std::stable_sort(folder.greenLeaves.begin(), folder.greenLeaves.end(),
                     [](const auto &a, const auto &b) { return a.group < b.group; });

    /* The fine dictionary: identity projection over the whole power-transformed feature. */
    datafiles::FineDictionary &fine = folder.fine;
    fine.h0 = powerH0();
    fine.h1 = powerH1();
    fine.D = fine.F = kDirectionalBytes;
    fine.S = 0;
    fine.projection.assign(kDirectionalBytes, std::vector<float>(kDirectionalBytes, 0.0f));
    for (int32_t k = 0; k < kDirectionalBytes; ++k) fine.projection[k][k] = 1;
    fine.A = 0;
    fine.B = 1;
    fine.ambiguity.fill(0);

    /* Calibration: the calibrated fine distance of a sample to its own template, a x d + b,
     * fitted by least squares to its calibrated coarse distance (d / 1000 + d / norm). The
     * engine computes (d - A) / B x 0.9 x G2 + G1 with G1 and G2 scaled by 0.9 at load. */
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int64_t m = 0;
    float power[kDirectionalBytes];
    size_t clean = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const SampleFeature &s = samples[i];
        if (isApart(s, apartSettings) || ofAddedFace(s, addedFonts) || clean++ % 3 != 0) continue;
        const size_t t = templateOf[i];
        const auto &blue = folder.blue[t];
        const int32_t dc =
            eng::coarseDistance(s.coarse.data(), blue.vec.data(), kCoarseBytes, INT32_MAX);
        const double norm = std::sqrt(
            static_cast<double>(eng::dotBytes(kCoarseBytes, blue.vec.data(), blue.vec.data())));
        const double y = dc / 1000.0 + (norm > 0 ? dc / norm : 0);
        powerFeature(s.directional.data(), power);
        const double x =
            eng::fineDistance(power, fine.templates[t].vec.data(), kDirectionalBytes, 3.0e38f);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++m;
    }
    double a = 1, b = 0;
    const double det = m * sxx - sx * sx;
    if (m > 1 && det > 0) {
        a = (m * sxy - sx * sy) / det;
        b = (sy - a * sx) / m;
    }
    if (!(a > 0)) {
        a = m > 0 && sx > 0 ? sy / sx : 1;
        b = 0;
    }
    fine.G2 = static_cast<float>(a / 0.81);
    fine.G1 = static_cast<float>(b / 0.9);
    fine.sizes = typicalSizes(samples, templateCodes(folder), apartSettings, addedFonts);

    folder.secondOpinion.assign(65535, 0);
    return folder;
}

std::vector<uint16_t> templateCodes(const datafiles::ClassifierFolder &folder) {
    std::vector<uint16_t> codes;
    for (const auto &t : folder.blue) {
        if (codes.empty() || codes.back() != t.code) codes.push_back(t.code);
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

namespace {

/* Writes the Chinese folder into chnTmp (made afresh): the GB set fitted on the Chinese faces
 * and the other Chinese files. Return: "" or why it failed. */
std::string writeChineseFolder(const BuildOptions &options, const std::vector<FontSource> &fonts,
                               const fs::path &chnTmp) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    std::error_code ec;
    fs::remove_all(chnTmp, ec);
    if (!fs::create_directories(chnTmp, ec)) return "cannot create " + chnTmp.string();
    GbSetOptions gbOptions;
    gbOptions.profile = options.profile;
    gbOptions.fontsDir = options.fontsDir;
    gbOptions.workers = options.workers;
    gbOptions.codeStride = options.codeStride;
    gbOptions.cacheDir = options.cacheDir;
    gbOptions.cacheKeyFiles = options.cacheKeyFiles;
    std::string gbError;
    const auto gb = fitGbClassifierSet(gbOptions, &gbError);
    if (gb) {
        std::string faces;
        for (const std::string &f : gb->faces) faces += (faces.empty() ? "" : ", ") + f;
        std::printf(
            "GBKDic: %d real classes, %d of them with samples, %d samples%s (%s); %d "
            "principal axes, then 125 discriminant axes; scale %.4g: check distance of the "
            "right class %.0f, of the nearest other %.0f (medians of training samples, each "
            "left out of its class's mean; %.1f %% of the right ones below 800), in %.1f s\n",
            gb->realClasses, gb->coveredClasses, gb->samples, gb->cached ? " from the cache" : "",
            faces.c_str(), gb->pcaAxes, gb->scale, gb->rightMedian, gb->wrongMedian,
            gb->rightBelow800, seconds());
    } else {
        std::fprintf(stderr, "vq3-dicgen: the GB classifier set stays inert: %s\n",
                     gbError.c_str());
    }
    const std::string chnFailed = writeChineseFiles(chnTmp.string(), fonts, options.profile,
                                                    options.fontsDir, gb ? &gb->folder : nullptr);
    if (!chnFailed.empty()) return chnTmp.string() + ": " + chnFailed;
    std::printf("the Chinese folder in %.1f s\n", seconds());
    return "";
}

/* Writes the Korean folder into kscTmp (made afresh): the Korean set fitted on the Noto CJK KR
 * faces (inert without them) and the name lists. Return: "" or why it failed. */
std::string writeKoreanFolder(const BuildOptions &options, const fs::path &kscTmp) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    std::error_code ec;
    fs::remove_all(kscTmp, ec);
    if (!fs::create_directories(kscTmp, ec)) return "cannot create " + kscTmp.string();
    GbSetOptions setOptions;
    setOptions.profile = options.profile;
    setOptions.fontsDir = options.fontsDir;
    setOptions.workers = options.workers;
    setOptions.cacheDir = options.cacheDir;
    setOptions.cacheKeyFiles = options.cacheKeyFiles;
    std::string error;
    bool ranked = false;
    const std::string words = options.hanjaWords.empty() ? kHanjaWordList : options.hanjaWords;
    const auto fit = fitKoreanClassifierSet(setOptions, words, &ranked, &error);
    datafiles::KoreanClassifierFolder folder = datafiles::inertKoreanClassifierFolder();
    if (fit) {
        folder.set = fit->folder.set;
        std::string faces;
        for (const std::string &f : fit->faces) faces += (faces.empty() ? "" : ", ") + f;
        std::printf(
            "GBKDic (Korean): %d classes (hanja %s), %d of them with samples, %d samples%s "
            "(%s); %d principal axes, then 125 discriminant axes; scale %.4g: check distance "
            "of the right class %.0f, of the nearest other %.0f (%.1f %% of the right ones "
            "below 800), in %.1f s\n",
            fit->realClasses, ranked ? "ranked by the hanja word list" : "in code order",
            fit->coveredClasses, fit->samples, fit->cached ? " from the cache" : "", faces.c_str(),
            fit->pcaAxes, fit->scale, fit->rightMedian, fit->wrongMedian, fit->rightBelow800,
            seconds());
        if (!ranked) {
            std::fprintf(stderr, "vq3-dicgen: %s not found (libhangul-data): hanja in code order\n",
                         words.c_str());
        }
    } else {
        std::fprintf(stderr, "vq3-dicgen: the Korean classifier set stays inert: %s\n",
                     error.c_str());
    }
    const std::string failed = writeKoreanFiles(kscTmp.string(), folder);
    if (!failed.empty()) return kscTmp.string() + ": " + failed;
    std::printf("the Korean folder in %.1f s\n", seconds());
    return "";
}

/* Renames the finished Chinese or Korean folder into place. Return: "" or why it failed. */
std::string placeChineseFolder(const fs::path &chnTmp, const fs::path &chnOut) {
    std::error_code ec;
    if (fs::exists(chnOut, ec)) fs::remove_all(chnOut, ec);
    fs::rename(chnTmp, chnOut, ec);
    if (ec)
        return "cannot rename " + chnTmp.string() + " to " + chnOut.string() + ": " + ec.message();
    std::printf("wrote %s\n", chnOut.string().c_str());
    return "";
}

}  // namespace

int buildDataFolder(const BuildOptions &options) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    auto fail = [](const std::string &why) {
        std::fprintf(stderr, "vq3-dicgen: %s\n", why.c_str());
        return 1;
    };
    std::string outDir = options.outDir;
    while (outDir.size() > 1 && outDir.back() == '/') outDir.pop_back();
    if (outDir.empty()) return fail("no output folder");
    std::error_code ec;
    const fs::path out(outDir), tmp(outDir + ".tmp");
    const bool chn = options.chn || options.chnOnly;
    const std::string chnDir = chn ? chineseFolderPath(outDir) : std::string();
    const fs::path chnOut(chnDir), chnTmp(chnDir + ".tmp");
    const bool ksc = options.ksc || options.kscOnly;
    const std::string kscDir = ksc ? koreanFolderPath(outDir) : std::string();
    const fs::path kscOut(kscDir), kscTmp(kscDir + ".tmp");
    const bool only = options.chnOnly || options.kscOnly;
    for (const std::string &dir : {only ? std::string() : outDir, chnDir, kscDir}) {
        if (dir.empty() || !fs::exists(dir, ec)) continue;
        if (!fs::is_directory(dir, ec)) return fail(dir + " exists and is not a folder");
        if (!fs::is_empty(dir, ec) && !options.force) {
            return fail(dir + " is not empty (--force replaces it)");
        }
    }

    const auto fonts = findFonts(options.fontsDir, options.profile);
    for (const FontSource &f : fonts) {
        if (const std::string why = refusedFont(f); !why.empty()) return fail(why);
    }
    std::vector<GlyphRenderer> renderers;
    bool japanese = false;
    for (const FontSource &f : fonts) {
        auto r = GlyphRenderer::open(f);
        if (!r) return fail("cannot read the font " + f.path);
        renderers.push_back(std::move(*r));
        japanese |= f.style != Style::Ascii;
    }
    if (!japanese) return fail("no Japanese font found (IPAGothic, IPAMincho and their kin)");
    for (const FontSource &f : fonts)
        std::printf("font %-18s %s\n", f.name.c_str(), f.path.c_str());
    if (only) {
        if (options.chnOnly) {
            const std::string chnFailed = writeChineseFolder(options, fonts, chnTmp);
            if (!chnFailed.empty()) return fail(chnFailed);
        }
        if (options.kscOnly) {
            const std::string kscFailed = writeKoreanFolder(options, kscTmp);
            if (!kscFailed.empty()) return fail(kscFailed);
        }
        for (const auto &[tmpDir, outPath] :
             {std::pair{chnTmp, chnOut}, std::pair{kscTmp, kscOut}}) {
            if (outPath.empty() || !fs::exists(tmpDir, ec)) continue;
            const std::string placeFailed = placeChineseFolder(tmpDir, outPath);
            if (!placeFailed.empty()) return fail(placeFailed);
        }
        std::printf("in %.1f s\n", seconds());
        return 0;
    }

    std::vector<CodeEntry> codes;
    const auto all = codeSet();
    for (size_t i = 0; i < all.size(); i += static_cast<size_t>(std::max(1, options.codeStride))) {
        codes.push_back(all[i]);
    }
    const auto jobs = sampleJobs(fonts, renderers, codes);
    const auto settings = trainingSettings(options.profile);
    std::vector<SampleFeature> samples;
    std::optional<std::string> cacheKey;
    if (!options.cacheDir.empty()) {
        std::string why;
        cacheKey = featureCacheKey(options.cacheKeyFiles, fonts, jobs, settings, &why);
        if (!cacheKey) std::fprintf(stderr, "vq3-dicgen: no feature cache: %s\n", why.c_str());
    }
    const bool cached = cacheKey && loadCachedFeatures(options.cacheDir, *cacheKey, &samples);
    if (!cached) {
        if (!computeFeatures(fonts, jobs, settings, options.workers, &samples)) {
            return fail("the features could not be computed");
        }
        if (cacheKey && !storeCachedFeatures(options.cacheDir, *cacheKey, samples)) {
            std::fprintf(stderr, "vq3-dicgen: cannot keep the features in %s\n",
                         options.cacheDir.c_str());
        }
    }
    std::printf("samples: %zu (%zu characters x %zu settings)%s in %.1f s\n", samples.size(),
                jobs.size(), settings.size(), cached ? " from the cache" : "", seconds());

    const std::vector<uint8_t> apartGroups = apartTemplateGroups(settings);
    std::vector<bool> addedFonts;
    for (const FontSource &f : fonts) addedFonts.push_back(f.added);
    const auto folder = makeClassifier(samples, options.workers, options.fontGroups, apartGroups,
                                       addedFonts, options.mergeRatio);
    const auto covered = templateCodes(folder);
    std::printf(
        "templates: %zu blue over %zu codes; tree %zu red, %zu yellow, %zu green, "
        "%zu leaves; fine G1 %.4f G2 %.6f, in %.1f s\n",
        folder.blue.size(), covered.size(), folder.red.size(), folder.yellow.size(),
        folder.green.size(), folder.greenLeaves.size(), folder.fine.G1, folder.fine.G2, seconds());
    std::printf(
        "choices: identity projection (D = F = 456, S = 0), h0 = 127^0.9, "
        "h1 = 255^0.7, A = 0, B = 1, ambiguity values 0 (the fine stage always runs at "
        "level 2 and above), second-opinion and pair tables empty\n");

    std::string goldError;
    /* The gold classifier learns the clean samples: the blurred card glyphs' spread in its
     * discriminant read no more cards. */
    const auto gold =
        fitGoldModel(samples, options.workers, &goldError,
                     std::vector<bool>(apartGroups.begin(), apartGroups.end()), addedFonts);
    if (!gold) return fail("the gold classifier: " + goldError);
    std::printf(
        "quorv10gold.lin: %d classes, %d of them with samples, %d samples; %d principal axes, "
        "then 150 discriminant axes; output scale %.4g: distance / 256 of the right class "
        "%.0f, of the nearest other %.0f (medians), in %.1f s\n",
        static_cast<int>(datafiles::kGoldClasses), gold->coveredClasses, gold->samples,
        gold->pcaAxes, gold->outputScale, gold->rightMedian, gold->secondMedian, seconds());

    std::string ceError;
    const auto ce = fitCeModel(fonts, gold->model, options.profile, options.codeStride,
                               options.workers, &ceError);
    if (!ce) return fail("the ce classifier: " + ceError);
    std::printf(
        "quorv10gold_ce.lin, ceNSB.dic: %d classes, %d of them with samples, %d samples; the "
        "gold projection; 100 main axes of the pooled within-class covariance; divisor %.4g, "
        "addend %.4g: discriminant distance of the right class %.0f (90th percentile), of "
        "the nearest other %.0f (10th percentile), in %.1f s\n",
        static_cast<int>(datafiles::kCeClasses), ce->coveredClasses, ce->samples, ce->divisor,
        ce->addend, ce->rightP90, ce->wrongP10, seconds());

    fs::remove_all(tmp, ec);
    if (!fs::create_directories(tmp, ec)) return fail("cannot create " + tmp.string());
    const std::string failed = datafiles::writeClassifierFolder(tmp.string() + "/", folder);
    if (!failed.empty()) return fail("cannot write " + failed);
    if (writeOtherFiles(tmp.string(), covered, fonts, options.profile, options.sourcesDir,
                        options.fontGroups, options.workers) != 0) {
        return fail("the other data files could not be written");
    }
    if (!datafiles::writeDataFile(tmp.string() + "/quorv10gold.lin",
                                  datafiles::goldFileBytes(gold->model))) {
        return fail("cannot write quorv10gold.lin");
    }
    const std::string ceFailed = writeCeModel(tmp.string(), *ce);
    if (!ceFailed.empty()) return fail("cannot write " + ceFailed);
    /* The second-opinion table, from the main classifier's reads of the written folder. */
    const GoldCheck check = checkGoldAndFlagCodes(tmp.string(), fonts, codes);
    if (check.initStatus != ENG_OK) {
        return fail("the engine does not start on " + tmp.string() + " (status " +
                    std::to_string(check.initStatus) + ")");
    }
    if (!check.table.empty()) {
        if (!datafiles::writeDataFile(tmp.string() + "/KwCharTbl.dat", check.table)) {
            return fail("cannot write KwCharTbl.dat");
        }
        std::printf(
            "KwCharTbl.dat: %d codes flagged (the gold classes, and codes in-sample IPAGothic "
            "renders at untrained sizes of the gold classes are read as at level 2, first or "
            "within %d of the right code: %d near ties); top-1 of %d: level 2 %d, gold "
            "classifier %d (%.2f %%), in %.1f s\n",
            check.flagged, kNearTieGap, check.nearTies, check.heldOut, check.mainTop1,
            check.goldTop1, check.heldOut ? 100.0 * check.goldTop1 / check.heldOut : 0.0,
            seconds());
    } else {
        std::printf("KwCharTbl.dat: all zero (no IPAGothic to read back)\n");
    }
    /* The ci profile reads back every 4th class, the full one all. */
    const int32_t ceStride = options.profile == Profile::Ci ? 4 : 1;
    const CeCheck ceCheck = checkCeModel(tmp.string(), fonts, ceStride * options.codeStride);
    std::printf(
        "ce classifier: in-sample IPAGothic renders at untrained sizes of every %d. class "
        "read back: top-1 %d of %d (%.2f %%), in %.1f s\n",
        ceStride * options.codeStride, ceCheck.top1, ceCheck.heldOut,
        ceCheck.heldOut ? 100.0 * ceCheck.top1 / ceCheck.heldOut : 0.0, seconds());
    const std::string manifestFailed = writeManifest(tmp.string());
    if (!manifestFailed.empty()) return fail(manifestFailed);
    if (options.chn) {
        const std::string chnFailed = writeChineseFolder(options, fonts, chnTmp);
        if (!chnFailed.empty()) return fail(chnFailed);
    }
    if (options.ksc) {
        const std::string kscFailed = writeKoreanFolder(options, kscTmp);
        if (!kscFailed.empty()) return fail(kscFailed);
    }
    if (fs::exists(out, ec)) fs::remove_all(out, ec);
    fs::rename(tmp, out, ec);
    if (ec) return fail("cannot rename " + tmp.string() + " to " + outDir + ": " + ec.message());
    if (options.chn) {
        const std::string placeFailed = placeChineseFolder(chnTmp, chnOut);
        if (!placeFailed.empty()) return fail(placeFailed);
    }
    if (options.ksc) {
        const std::string placeFailed = placeChineseFolder(kscTmp, kscOut);
        if (!placeFailed.empty()) return fail(placeFailed);
    }
    std::printf("wrote %s in %.1f s\n", outDir.c_str(), seconds());
    return 0;
}

}  // namespace dicgen
