/*
 * platform/words.h: Japanese text cut into words, each with its reading.
 *
 *   Words             Word, tokenize
 *   Dictionary        setDictionaryFolder
 *
 * Backed by MeCab with the IPA dictionary in UTF-8 (Debian's mecab-ipadic-utf8). The reading
 * of a word is the dictionary's, in katakana; a word the dictionary does not hold (a Latin
 * name, a number, a rare katakana word) has none.
 */
#ifndef PLATFORM_WORDS_H
#define PLATFORM_WORDS_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform::words {

/* One word of a text: its characters as they stand in the text and its reading. */
struct Word {
    std::string surface;
    std::optional<std::string> reading;

    bool operator==(const Word &) const = default;
};

/*
 * tokenize: the words of UTF-8 text, in order.
 *   (1) Spaces between words are not words. The empty text has no words. Bytes that are not
 *       UTF-8 are cut into words of their own, without readings.
 *   (2) Returns nothing when no dictionary can be opened, or when the one opened is not in
 *       UTF-8; the reason is kept for lastError.
 *   (3) Any thread may call it: the dictionary is opened once and shared, each call parses
 *       with its own tagger.
 */
VQ_PLATFORM_API std::optional<std::vector<Word>> tokenize(std::string_view utf8);

/*
 * setDictionaryFolder: the folder of the compiled dictionary that tokenize opens next.
 *   (1) Without a folder (the default), "/var/lib/mecab/dic/ipadic-utf8" is used when it holds
 *       a dictionary, else the one MeCab's configuration ("/etc/mecabrc") names.
 *   (2) The dictionary open now is closed once no call uses it any more.
 */
VQ_PLATFORM_API void setDictionaryFolder(std::optional<std::string> folder);

/* lastError: why the dictionary could not be opened; empty after a successful open. */
VQ_PLATFORM_API std::string lastError();

}  // namespace platform::words

#endif
