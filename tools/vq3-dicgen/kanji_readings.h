/*
 * kanji_readings.h: the per-kanji reading table of the kana readings library, made from
 * kanjidic, and its generated source.
 *
 *   Table    KanjiReading, kanjiReadingsFromKanjidic
 *   Source   kanjiReadingsSource
 *
 * A reading is 1 to 4 full-width hiragana from あ to ん, kept as the second bytes of their
 * Shift_JIS codes (the first is always 0x82).
 */
#ifndef VQ3_DICGEN_KANJI_READINGS_H
#define VQ3_DICGEN_KANJI_READINGS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dicgen {

/* The first and last kanji a table may hold (Shift_JIS). */
constexpr uint16_t kFirstReadingKanji = 0x889F;
constexpr uint16_t kLastReadingKanji = 0xEA9E;

struct KanjiReading {
    uint16_t kanji = 0;             /* Shift_JIS */
    std::vector<uint8_t> firstName; /* second bytes of the hiragana */
    std::vector<uint8_t> lastName;
};

/*
 * kanjiReadingsFromKanjidic: the table of the kanji of kanjidic (its EUC-JP text) from
 * kFirstReadingKanji to kLastReadingKanji, ascending.
 *   Return: the rows; nothing, with *error set, when the text holds no kanji line
 * Notes:
 *   1. First-name reading: the first of the kanji's name readings that is 1 to 4 hiragana, else
 *      the first such kun reading (without its okurigana after "." and the "-" marks), else the
 *      first such on reading turned to hiragana. Last-name reading: the kun, else the on
 *      reading, chosen the same way; a kanji that has neither takes its first-name reading.
 *   2. A kanji for which no reading qualifies is left out (the unit kanji such as 粁, whose
 *      readings are longer than four kana).
 *   3. Five rows are fixed whatever the list says: 亜 あ/あ, 愛 あい/あい, 葵 き/あおい,
 *      茜 あかね/せん, 剤 ざい/ざい (first-name/last-name).
 */
std::optional<std::vector<KanjiReading>> kanjiReadingsFromKanjidic(std::string_view text,
                                                                   std::string *error);

/* The C++ source of the readings library's table (its kanji_readings.h declarations). */
std::string kanjiReadingsSource(const std::vector<KanjiReading> &rows);

}  // namespace dicgen

#endif
