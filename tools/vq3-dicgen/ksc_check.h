/*
 * ksc_check.h: `vq3-dicgen check-ksc DATADIR_KRN`, the Korean folder's set read back through the
 * Korean library's exports (InitRecgLibrary_KSC, RecognizeOneChar_KSC).
 *
 *   checkKoreanFolder
 *
 * Prints each file's size and the class count by group, then reads renders at the held-out
 * sizes (30 and 56 pixels) of the training faces (Noto Sans and Serif CJK KR: in-sample faces,
 * untrained sizes) and of the held-out faces (Baekmuk Gulim, Dotum and Batang, never trained
 * on): top-1 and top-5 per face and group (Hangul, hanja, symbols, digits and letters), the
 * histograms of the reported values of right and wrong first candidates, and the shares of
 * right and wrong ones below 1,100. A hanja KS X 1001 encodes twice read as its other code is
 * counted apart, not as wrong. Then the coarse stage's recall: the share of those renders whose
 * first candidate is the class that the fine distance over every upright class of the written
 * files ("KTR.dic", "KLD.dic", "KSU.dic") puts first. Last, "TEL 02-1234-5678" set in the ASCII
 * glyphs of the two Korean faces and of DejaVu Sans at 42 pixels, each character read alone:
 * how many full-width codes are first and among the first three. NanumGothic and
 * NanumMyeongjo are reserved for an independent check and are never read here.
 */
#ifndef VQ3_DICGEN_KSC_CHECK_H
#define VQ3_DICGEN_KSC_CHECK_H

#include <cstdint>
#include <string>

namespace dicgen {

/* Prints the report; every-th class of each group (1: every class). Return: 0, or 1 when the
 * library does not start on the folder. */
int checkKoreanFolder(const std::string &folder, int32_t every);

}  // namespace dicgen

#endif
