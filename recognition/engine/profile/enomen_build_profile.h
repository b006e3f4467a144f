/*
 * enomen_build_profile.h: the base build's profile (libeNomenLib12).
 *
 *   Limits        kAcceptDistanceLimit
 *   Data files    kCodeSequenceFileName, kLatinDictionaryFileName, kLatinLearnedFileName
 *
 * Every build of the engine supplies this header from its own include folder (chn/profile for
 * the Chinese build), with the same names and its own values. Only sources that read a build
 * difference include it; they are compiled once per build, every other source once for all.
 */
#ifndef ENOMEN_BUILD_PROFILE_H
#define ENOMEN_BUILD_PROFILE_H

#ifndef ENOMEN_BUILD_PROFILED
#error "a source that includes the build profile is listed in BUILD_SOURCES of its stage"
#endif

#include <stdint.h>

namespace eng::profile {

/* The confident-recognition distance limit that the segmentation parameters start with. */
inline constexpr int16_t kAcceptDistanceLimit = 1100;

/* The start's code-sequence file and alphanumeric classifier files. */
inline constexpr const char *kCodeSequenceFileName = "transTbl.lin";
inline constexpr const char *kLatinDictionaryFileName = "quorv10english.lin";
inline constexpr const char *kLatinLearnedFileName = "quorv10englishlrn.lin";

}  // namespace eng::profile

#endif
