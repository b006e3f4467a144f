/*
 * chn_check.h: `vq3-dicgen check-chn DATADIR_CHN`, the Chinese folder's GB classifier set read
 * back through the Chinese library's exports (InitRecgLibrary_CHN, RecognizeOneChar_CHN).
 *
 *   checkChineseFolder
 *
 * Renders of the set's training faces (Noto Sans and Serif CJK SC, the TC faces for the
 * traditional classes) at the held-out sizes (30 and 56 pixels), which no profile trains on:
 * the faces are in-sample, only the sizes are not. One line per face and group, the distance
 * histograms of right and wrong first candidates, the shares of right ones below 800 and wrong
 * ones below 900 per group, over the hanzi (level 1 in the SC faces, the traditional classes in
 * the TC faces) and over all, how many wrong ones are the same shape at another size (a small
 * kana and its large one, ｃ and Ｃ: only the line tells them apart), and the commonest wrong
 * readings.
 */
#ifndef VQ3_DICGEN_CHN_CHECK_H
#define VQ3_DICGEN_CHN_CHECK_H

#include <cstdint>
#include <string>

namespace dicgen {

/* Prints the report; every-th code of each group (1: every code). Return: 0, or 1 when the library
 * does not start on the folder or no face is installed. */
int checkChineseFolder(const std::string &folder, int32_t every, const std::string &fontsDir = {});

}  // namespace dicgen

#endif
