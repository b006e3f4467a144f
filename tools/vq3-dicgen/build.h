/*
 * build.h: the data folder made from fonts: the main classifier's templates and tree, and the
 * folder written beside its final place and renamed when complete.
 *
 *   Classifier  kTreeSizes, kParentLinks, kLeafGreens, distanceWithin, kMeans, makeClassifier,
 *               templateCodes
 *   Folder      BuildOptions, buildDataFolder
 *   Threads     parallelFor
 *   Statistics  upperMedian
 */
#ifndef VQ3_DICGEN_BUILD_H
#define VQ3_DICGEN_BUILD_H

#include <cstdint>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/classifier_writers.h"
#include "font_groups.h"
#include "sample_features.h"

namespace dicgen {

/* Runs fn(i) for i in 0 .. n - 1 on threads threads, each a contiguous share. */
template <class Fn>
void parallelFor(int32_t n, int32_t threads, Fn fn) {
    threads = std::max(1, std::min(threads, n));
    std::vector<std::thread> running;
    for (int32_t t = 1; t < threads; ++t) {
        running.emplace_back([=, &fn] {
            for (int32_t i = static_cast<int32_t>(int64_t{n} * t / threads);
                 i < static_cast<int32_t>(int64_t{n} * (t + 1) / threads); ++i) {
                fn(i);
            }
        });
    }
    for (int32_t i = 0; i < static_cast<int32_t>(int64_t{n} / threads); ++i) fn(i);
    for (auto &th : running) th.join();
}

/* The upper median of the values (the element at half the count, sorted); 0 when empty. */
inline double upperMedian(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/* Prototypes of the red, yellow and green levels (fewer when there are fewer templates). */
constexpr int32_t kTreeSizes[3] = {32, 256, 2048};
/* Parents a yellow or green prototype is linked to (three: with two, the coarse search misses
 * the nearest template of about 0.6 % of held-out renders), green prototypes a template is
 * leafed under. */
constexpr int32_t kParentLinks = 3;
constexpr int32_t kLeafGreens = 3;

/* The squared distance of two byte vectors of dims values, given up (returning a value above
 * bound) once it passes bound. */
int32_t distanceWithin(const uint8_t *a, const uint8_t *b, int32_t dims, int32_t bound);

/* Seeded k-means of byte vectors of dims values (count vectors): k centres (fewer when there
 * are fewer vectors), each the rounded mean of its members. threads share the assignments; the
 * result does not depend on their number. */
std::vector<std::vector<uint8_t>> kMeans(const std::vector<const uint8_t *> &vectors, int32_t dims,
                                         int32_t k, uint32_t seed, int32_t iterations,
                                         int32_t threads = 1);

/*
 * makeClassifier: the main classifier's files from the training samples: blue templates per
 * code, family and form, one per group of fonts that draw the code alike, at most fontGroups
 * (groupFonts; 1: the mean over every font) (mean coarse feature, ORed size classes, 0x40 on a
 * turned form and 0x80 on its upright twin), the k-means tree, and the fine dictionary (identity
 * projection, mean power-transformed directional features, calibration fitted to the coarse one,
 * typical sizes). The samples of a setting apartSettings gives a group above 0 (indexed by
 * SampleFeature::setting, apartTemplateGroups) make templates of their own beside the clean
 * ones: one per group for the digits and Latin letters, one per group 1 and one for every
 * group from 2 for the other codes. The samples of a font addedFonts marks (indexed by
 * SampleFeature::font, FontSource::added) make templates of their own too, grouped by shape
 * among the added faces alone (at most kMaxFontGroups), left out of the tree's clustering, the
 * calibration and the typical sizes: the base faces' templates and the tree stay as they were.
 * With mergeRatio above 0 a kana's or kanji's degraded template goes into another template of
 * its code when every training sample it reads right (nearer it than the 6 other codes'
 * templates nearest it) lies within mergeRatio times its distance to the nearest of those from
 * the template that takes its place (a clean one, whose size classes it widens, or the mean
 * of both degraded ones); nearest pair first.
 */
datafiles::ClassifierFolder makeClassifier(const std::vector<SampleFeature> &samples,
                                           int32_t threads = 1, int32_t fontGroups = 1,
                                           const std::vector<uint8_t> &apartSettings = {},
                                           const std::vector<bool> &addedFonts = {},
                                           float mergeRatio = 0);

/* The codes that have templates, ascending, once each. */
std::vector<uint16_t> templateCodes(const datafiles::ClassifierFolder &folder);

struct BuildOptions {
    std::string outDir;
    Profile profile = Profile::Ci;
    std::string fontsDir;   /* empty: the Debian paths */
    std::string sourcesDir; /* the dictionaries' Debian data; empty: the Debian paths */
    bool force = false;     /* replace a non-empty outDir */
    bool chn = false;       /* also the Chinese folder beside outDir (chn_folder.h) */
    bool chnOnly = false;   /* the Chinese folder alone (outDir is neither made nor touched) */
    bool ksc = false;       /* also the Korean folder beside outDir (korean_folder.h) */
    bool kscOnly = false;   /* the Korean folder alone (outDir is neither made nor touched) */
    std::string hanjaWords; /* the hanja word list ranking the Korean set's hanja */
    int32_t workers = 2;
    int32_t codeStride = 1; /* N > 1: every Nth code only, a quick build for the tests */
    /* Where the main classifier's sample features are kept between builds (empty: nowhere),
     * and the files whose bytes join their key: the builds of the code the features run
     * through (the feature and classifier libraries, the renderer). */
    std::string cacheDir;
    std::vector<std::string> cacheKeyFiles;
    /* The most templates, and Latin classes, a code keeps per family and form. */
    int32_t fontGroups = 1;
    /* A degraded template whose samples read right stay within this share of their distance
     * to the nearest other codes' templates from another template of its code is merged into
     * it (makeClassifier, mergeRatio); 0: none. */
    float mergeRatio = 0;
};

/* Makes the folder (written as outDir.tmp, renamed when complete), with chn also the Chinese
 * folder and with ksc the Korean one (likewise): 0, or 1 after printing why. */
int buildDataFolder(const BuildOptions &options);

}  // namespace dicgen

#endif
