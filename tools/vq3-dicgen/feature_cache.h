/*
 * feature_cache.h: the main classifier's sample features kept between builds, so that a folder
 * made again after a change elsewhere in the engine skips the rendering and feature passes.
 *
 *   Key      featureCacheKey
 *   Files    loadCachedFeatures, storeCachedFeatures
 *
 * A cache file holds the features of one plan (fonts, characters, settings) computed by one
 * build of the code they run through. Its key is a digest of everything that decides them: the
 * bytes of the key files (the builds of that code, which the caller names), the bytes of the
 * font files, the render settings and the jobs. Any change gives another key, and the features
 * are computed again.
 */
#ifndef VQ3_DICGEN_FEATURE_CACHE_H
#define VQ3_DICGEN_FEATURE_CACHE_H

#include <optional>
#include <string>
#include <vector>

#include "sample_features.h"

namespace dicgen {

/* The key (32 hex digits) of the plan; nothing, with *error set, when a key file or a font
 * cannot be read. */
std::optional<std::string> featureCacheKey(const std::vector<std::string> &keyFiles,
                                           const std::vector<FontSource> &fonts,
                                           const std::vector<SampleJob> &jobs,
                                           const std::vector<RenderSetting> &settings,
                                           std::string *error);

/* The features kept under key in dir: false when there are none, or the file is damaged. */
bool loadCachedFeatures(const std::string &dir, const std::string &key,
                        std::vector<SampleFeature> *out);

/* Keeps the features under key in dir (created when missing), replacing the files of other
 * keys: false when they could not be written (the build goes on without). */
bool storeCachedFeatures(const std::string &dir, const std::string &key,
                         const std::vector<SampleFeature> &features);

}  // namespace dicgen

#endif
