/*
 * full_name.cpp: readings of a whole name, last and first name together.
 *
 *   Half width     getFullNameRuby, splitFullName, findLastNameLength
 *   Full width     getFullNameRubyZENKAKU
 *   Spaces         trimLeadingSpaces, trimTrailingSpaces
 *   Word prefixes  lookupWordPrefixes, readUserWordMatches, readWordMatches
 *
 * A full name is cut into its last-name and first-name part and each part is read with
 * get_ruby. The half-width form cuts at the first space or after the longest family-name word
 * (category '4') of the word dictionaries; the full-width form cuts at the first space, in
 * front of the first kana, or where both parts have a whole-name reading.
 */
#include <cstring>

#include "ruby_internal.h"

namespace wqruby {

namespace {

constexpr uint16_t kWideSpace = 0x8140;  // "　"
constexpr char kFamilyNameCategory = '4';
constexpr int kMaxChars = static_cast<int>(kReadingBytes);

// The bytes of the space at text (single-byte or full-width), 0 when none.
size_t spaceAt(const char *text) {
    if (text[0] == ' ') return 1;
    if (charBytes(text) == 2 && codeAt(text) == kWideSpace) return 2;
    return 0;
}

// The category filter with only the family-name category on.
void onlyFamilyNames() {
    RubyContext &c = context();
    std::memset(c.categories, 0, sizeof c.categories);
    c.categories[wqdic::categoryIndex(kFamilyNameCategory)] = 1;
}

// The name copied into a work buffer by whole characters, spaces trimmed at both ends.
void copyName(const char *text, char *name) {
    ReadingText copy(name, kReadingBytes);
    copy.putText(text);
    trimLeadingSpaces(name);
    trimTrailingSpaces(name);
}

// True when the part has a whole-name reading of the kind (user dictionary, then main).
bool hasNameReading(int kind, const char *part) {
    RubyContext &c = context();
    char reading[kReadingBytes];
    return lookupNameReading(c.userRuby, kind, part, reading, sizeof reading) == 1 ||
           lookupNameReading(c.ruby, kind, part, reading, sizeof reading) == 1;
}

// Last-name reading, the separator and first-name reading into out.
void joinReadings(const char *last, const char *first, short zenkaku, char *out) {
    char lastReading[kReadingBytes];
    char firstReading[kReadingBytes];
    get_ruby(WQRUBY_LAST_NAME, zenkaku, last, lastReading);
    get_ruby(WQRUBY_FIRST_NAME, zenkaku, first, firstReading);
    ReadingText joined(out, kReadingBytes);
    joined.putText(lastReading);
    if (zenkaku != 0) {
        joined.putCode(kWideSpace);
    } else {
        joined.put(" ", 1);
    }
    joined.putText(firstReading);
}

// The word matches of one dictionary with the category filter; the count or a negative code.
int matchesOf(bool user, const char *name, wqdic::WORD_MATCH *matches) {
    RubyContext &c = context();
    if (c.buffer == nullptr || name == nullptr) return 0;
    c.reader.matchCount = 0;
    const int status = user ? wqdic::matchUserWords(c.reader, c.userWords, name, matches, 0)
                            : wqdic::matchMainWords(c.reader, c.words, name, matches, 0);
    return status < 0 ? status : c.reader.matchCount;
}

}  // namespace

void trimLeadingSpaces(char *text) {
    size_t at = 0;
    while (const size_t n = spaceAt(text + at)) at += n;
    if (at != 0) std::memmove(text, text + at, std::strlen(text + at) + 1);
}

void trimTrailingSpaces(char *text) {
    size_t end = 0;  // the end of the last character that is not a space
    for (size_t at = 0; text[at] != '\0';) {
        const size_t space = spaceAt(text + at);
        const size_t n = space != 0 ? space : charBytes(text + at);
        at += n;
        if (space == 0) end = at;
    }
    text[end] = '\0';
}

int readUserWordMatches(const char *name, wqdic::WORD_MATCH *matches) {
    return matchesOf(true, name, matches);
}

int readWordMatches(const char *name, wqdic::WORD_MATCH *matches) {
    return matchesOf(false, name, matches);
}

int lookupWordPrefixes(const char *name, wqdic::WORD_MATCH *matches) {
    onlyFamilyNames();
    int count = 0;
    if (context().userWordsOpen) count = readUserWordMatches(name, matches);
    if (count <= 0) count = readWordMatches(name, matches);
    return count;
}

size_t findLastNameLength(const char *name) {
    for (size_t at = 0; name[at] != '\0'; at += charBytes(name + at)) {
        if (spaceAt(name + at) != 0) return at;
    }
    wqdic::WORD_MATCH matches[wqdic::kReadingsLimits.maxMatches];
    const int n = lookupWordPrefixes(name, matches);
    const size_t length = std::strlen(name);
    size_t longest = 0;
    for (int i = 0; i < n; ++i) {
        const size_t len = matches[i].len > 0 ? static_cast<size_t>(matches[i].len) : 0;
        if (len > longest && len <= length) longest = len;
    }
    return longest;
}

size_t splitFullName(char *name, size_t *firstAt) {
    trimLeadingSpaces(name);
    trimTrailingSpaces(name);
    const size_t length = std::strlen(name);
    const size_t last = findLastNameLength(name);
    if (last == 0 || last >= length) return 0;
    size_t at = last;
    while (const size_t n = spaceAt(name + at)) at += n;
    if (at >= length) return 0;
    *firstAt = at;
    return last;
}

/*
 * getFullNameRuby
 * Notes:
 *   1. The name is read over its first 255 bytes.
 */
int getFullNameRuby(const char *text, char *out) {
    RubyContext &c = context();
    std::memset(out, 0, kReadingBytes);
    const bool wordsHere = !isOpen(c.words);
    if (wordsHere || c.buffer == nullptr) {
        const int status = openWordDics();
        if (status != WQRUBY_OK) {
            if (wordsHere) closeWordDics();
            return status;
        }
    }
    bool readingsHere = false;
    if (openReadingDics(&readingsHere) != WQRUBY_OK) {
        if (wordsHere) closeWordDics();
        return WQRUBY_ERR_OPEN;
    }
    char name[kReadingBytes];
    copyName(text != nullptr ? text : "", name);
    size_t firstAt = 0;
    const size_t last = splitFullName(name, &firstAt);
    if (last != 0) {
        char lastName[kReadingBytes];
        std::memcpy(lastName, name, last);
        lastName[last] = '\0';
        joinReadings(lastName, name + firstAt, 0, out);
    } else {
        get_ruby(WQRUBY_LAST_NAME, 0, name, out);
    }
    if (readingsHere) closeReadingDics();
    if (wordsHere) closeWordDics();
    return WQRUBY_OK;
}

/*
 * getFullNameRubyZENKAKU
 * Notes:
 *   1. A kanji is a two-byte character whose lead byte is above 0x87; a kana split point is a
 *      character whose lead byte is 0x82 or 0x83.
 *   2. The split points tried are m, m + 1, m - 1, m + 2, m - 2 ... characters (m half the
 *      number of characters), as many as the name has characters, each strictly inside it.
 */
int getFullNameRubyZENKAKU(const char *text, char *out) {
    std::memset(out, 0, kReadingBytes);
    if (context().buffer == nullptr) return WQRUBY_OK;
    char name[kReadingBytes];
    copyName(text != nullptr ? text : "", name);

    size_t starts[kMaxChars + 1];
    int chars = 0;
    bool kanji = false;
    size_t space = 0;
    bool hasSpace = false;
    for (size_t at = 0; name[at] != '\0'; at += charBytes(name + at)) {
        starts[chars++] = at;
        if (!hasSpace && spaceAt(name + at) != 0) {
            hasSpace = true;
            space = at;
        }
        if (charBytes(name + at) == 2 && static_cast<uint8_t>(name[at]) > 0x87) kanji = true;
    }
    starts[chars] = std::strlen(name);
    if (!kanji) {
        get_ruby(WQRUBY_LAST_NAME, 1, name, out);
        return WQRUBY_OK;
    }
    char last[kReadingBytes];
    if (hasSpace) {
        std::memcpy(last, name, space);
        last[space] = '\0';
        size_t first = space;
        while (const size_t n = spaceAt(name + first)) first += n;
        joinReadings(last, name + first, 1, out);
        return WQRUBY_OK;
    }
    int firstKana = -1;
    for (int k = 0; k < chars && firstKana < 0; ++k) {
        const auto lead = static_cast<uint8_t>(name[starts[k]]);
        if (charBytes(name + starts[k]) == 2 && (lead == 0x82 || lead == 0x83)) firstKana = k;
    }
    if (firstKana > 0 && firstKana < chars - 1) {
        std::memcpy(last, name, starts[firstKana]);
        last[starts[firstKana]] = '\0';
        joinReadings(last, name + starts[firstKana], 1, out);
        return WQRUBY_OK;
    }
    const int middle = chars / 2;
    for (int step = 0; step < chars; ++step) {
        const int offset = (step + 1) / 2;
        const int point = step % 2 == 1 ? middle + offset : middle - offset;
        if (point <= 0 || point >= chars) continue;
        std::memcpy(last, name, starts[point]);
        last[starts[point]] = '\0';
        if (hasNameReading(WQRUBY_LAST_NAME, last) &&
            hasNameReading(WQRUBY_FIRST_NAME, name + starts[point])) {
            joinReadings(last, name + starts[point], 1, out);
            return WQRUBY_OK;
        }
    }
    get_ruby(WQRUBY_LAST_NAME, 1, name, out);
    return WQRUBY_OK;
}

}  // namespace wqruby
