/*
 * romanise.h: readings in Latin letters as cards print them.
 *
 *   romanise, capitalised, fullWidthUpper, fullWidthText
 *
 * A hiragana reading goes through ICU's kana-to-Latin transliteration; long vowels are
 * written as one vowel, as cards print them (おう, おお and うう, and the macrons of the
 * transliteration: とうきょう gives "tokyo", おおさか "osaka"; an う before a vowel starts a
 * syllable and stays: いのうえ gives "inoue"), and the apostrophe after ん is left out
 * ("shinichi").
 */
#ifndef VQ3_DICGEN_ROMANISE_H
#define VQ3_DICGEN_ROMANISE_H

#include <optional>
#include <string>

namespace dicgen {

/* The reading in lower-case ASCII letters; nothing when it holds anything the
 * transliteration leaves as it is (a kanji, a mark). */
std::optional<std::string> romanise(const std::string &hiragana);

/* The word with its first letter raised ("yokohama" gives "Yokohama"). */
std::string capitalised(std::string word);

/* The word upper-cased (platform::text::toUpper) in full width ("yamada" gives "ＹＡＭＡＤＡ"). */
std::string fullWidthUpper(const std::string &word);

/* The ASCII text in full width, a space as the full-width space ("San Jose" gives
 * "Ｓａｎ　Ｊｏｓｅ"). */
std::string fullWidthText(const std::string &ascii);

}  // namespace dicgen

#endif
