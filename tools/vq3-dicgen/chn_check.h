/*
 * chn_check.h: `vq3-dicgen check-chn DATADIR_CHN`, the Chinese folder's GB classifier set read
 * back through the Chinese library's exports (InitRecgLibrary_CHN, RecognizeOneChar_CHN).
 *
 *   checkChineseFolder
 *
 * Renders of the set's training faces (Noto Sans and Serif CJK SC, the TC faces for the
 * traditional classes) at the held-out sizes (30 and 56 pixels), which no profile trains on:
 * the faces are in-sample, only the sizes are not. One line per face and group, the distance
 * histograms of right and wrong first candidates and the shares of right ones below 800 and
 * wrong ones below 900.
 */
#ifndef VQ3_DICGEN_CHN_CHECK_H
#define VQ3_DICGEN_CHN_CHECK_H

#include <cstdint>
#include <string>

namespace dicgen {

/* Prints the report; every-th code of each group (1: all). Return: 0, or 1 when the library
 * does not start on the folder or no face is installed. */
int checkChineseFolder(const std::string &folder, int32_t every, const std::string &fontsDir = {});

}  // namespace dicgen

#endif
