/*
 * enomen_build_profile.h: the Chinese build's profile (libeNomenLibCHN1).
 *
 *   Limits        kAcceptDistanceLimit
 *   Data files    kCodeSequenceFileName, kLatinDictionaryFileName, kLatinLearnedFileName
 *
 * The base build's header (recognition/engine/profile) has the same names with the base
 * values; this folder (chn/profile) comes first in the Chinese build's include path. Only
 * sources that read a build difference include it. The limit is the Chinese build's
 * confident-recognition limit (800 where the base holds 1,100).
 */
#ifndef ENOMEN_CHN_BUILD_PROFILE_H
#define ENOMEN_CHN_BUILD_PROFILE_H

#ifndef ENOMEN_BUILD_PROFILED
#error "a source that includes the build profile is listed in BUILD_SOURCES of its stage"
#endif

#include <stdint.h>

namespace eng::profile {

/* The confident-recognition distance limit that the segmentation parameters start with. */
inline constexpr int16_t kAcceptDistanceLimit = 800;

/* The start's code-sequence file and alphanumeric classifier files. */
inline constexpr const char *kCodeSequenceFileName = "transTbl_chn.lin";
inline constexpr const char *kLatinDictionaryFileName = "quorv10english_chn.lin";
inline constexpr const char *kLatinLearnedFileName = "quorv10englishlrn_chn.lin";

}  // namespace eng::profile

#endif
