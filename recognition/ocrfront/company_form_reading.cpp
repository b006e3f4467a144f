/*
 * company_form_reading.cpp: a company reading without the reading of its legal form.
 *
 *   removeCompanyFormReading
 *
 * First the 16 form readings, at the start or the end of the reading; then the 15
 * abbreviation readings in brackets, at the start or the end. The first hit ends the search.
 */
#include <cstring>
#include <string_view>

#include "sjis_text.h"
#include "text_cleanup.h"

namespace ocrfront {

namespace {

// Company forms, in order: かぶしきかいしゃ かぶしきがいしゃ ゆうげんかいしゃ ゆうげんがいしゃ
// ざいだんほうじん しゃだんほうじん がっこうほうじん しゅうきょうほうじん ごうしかいしゃ
// ごうしがいしゃ ごうめいかいしゃ ごうめいがいしゃ そうごかいしゃ そうごがいしゃ
// いりょうほうじん どくりつぎょうせいほうじん
constexpr std::string_view kForms[] = {
    "\x82\xA9\x82\xD4\x82\xB5\x82\xAB\x82\xA9\x82\xA2\x82\xB5\x82\xE1",
    "\x82\xA9\x82\xD4\x82\xB5\x82\xAB\x82\xAA\x82\xA2\x82\xB5\x82\xE1",
    "\x82\xE4\x82\xA4\x82\xB0\x82\xF1\x82\xA9\x82\xA2\x82\xB5\x82\xE1",
    "\x82\xE4\x82\xA4\x82\xB0\x82\xF1\x82\xAA\x82\xA2\x82\xB5\x82\xE1",
    "\x82\xB4\x82\xA2\x82\xBE\x82\xF1\x82\xD9\x82\xA4\x82\xB6\x82\xF1",
    "\x82\xB5\x82\xE1\x82\xBE\x82\xF1\x82\xD9\x82\xA4\x82\xB6\x82\xF1",
    "\x82\xAA\x82\xC1\x82\xB1\x82\xA4\x82\xD9\x82\xA4\x82\xB6\x82\xF1",
    "\x82\xB5\x82\xE3\x82\xA4\x82\xAB\x82\xE5\x82\xA4\x82\xD9\x82\xA4\x82\xB6\x82\xF1",
    "\x82\xB2\x82\xA4\x82\xB5\x82\xA9\x82\xA2\x82\xB5\x82\xE1",
    "\x82\xB2\x82\xA4\x82\xB5\x82\xAA\x82\xA2\x82\xB5\x82\xE1",
    "\x82\xB2\x82\xA4\x82\xDF\x82\xA2\x82\xA9\x82\xA2\x82\xB5\x82\xE1",
    "\x82\xB2\x82\xA4\x82\xDF\x82\xA2\x82\xAA\x82\xA2\x82\xB5\x82\xE1",
    "\x82\xBB\x82\xA4\x82\xB2\x82\xA9\x82\xA2\x82\xB5\x82\xE1",
    "\x82\xBB\x82\xA4\x82\xB2\x82\xAA\x82\xA2\x82\xB5\x82\xE1",
    "\x82\xA2\x82\xE8\x82\xE5\x82\xA4\x82\xD9\x82\xA4\x82\xB6\x82\xF1",
    "\x82\xC7\x82\xAD\x82\xE8\x82\xC2\x82\xAC\x82\xE5\x82\xA4\x82\xB9\x82\xA2\x82\xD9\x82\xA4"
    "\x82\xB6\x82\xF1",
};

// Abbreviations, in order: かぶ ゆう し めい な そう あい ざい しゃ がく まなぶ しゅう そう い
// どく
constexpr std::string_view kAbbreviations[] = {
    "\x82\xA9\x82\xD4",
    "\x82\xE4\x82\xA4",
    "\x82\xB5",
    "\x82\xDF\x82\xA2",
    "\x82\xC8",
    "\x82\xBB\x82\xA4",
    "\x82\xA0\x82\xA2",
    "\x82\xB4\x82\xA2",
    "\x82\xB5\x82\xE1",
    "\x82\xAA\x82\xAD",
    "\x82\xDC\x82\xC8\x82\xD4",
    "\x82\xB5\x82\xE3\x82\xA4",
    "\x82\xBB\x82\xA4",
    "\x82\xA2",
    "\x82\xC7\x82\xAD",
};

// Bracket pairs: full width （） ［］ ｛｝ ＜＞, half width () [] {} <>.
constexpr std::string_view kFullOpeners[] = {"\x81\x69", "\x81\x6D", "\x81\x6F", "\x81\x83"};
constexpr std::string_view kFullClosers[] = {"\x81\x6A", "\x81\x6E", "\x81\x70", "\x81\x84"};
constexpr std::string_view kHalfOpeners[] = {"(", "[", "{", "<"};
constexpr std::string_view kHalfClosers[] = {")", "]", "}", ">"};

enum class Width { None, Full, Half };

// True when offset starts a character of the text (not the trail byte of one).
bool charStartsAt(std::string_view text, size_t offset) {
    size_t at = 0;
    while (at < offset) at += charBytes(text.data() + at);
    return at == offset;
}

// The bracket of either width at the start of text: its width and length.
template <size_t N>
Width bracketAtStart(std::string_view text, const std::string_view (&full)[N],
                     const std::string_view (&half)[N], size_t *length) {
    for (std::string_view b : full) {
        if (text.substr(0, b.size()) == b) {
            *length = b.size();
            return Width::Full;
        }
    }
    for (std::string_view b : half) {
        if (text.substr(0, b.size()) == b) {
            *length = b.size();
            return Width::Half;
        }
    }
    return Width::None;
}

// The bracket of either width at the end of text (at a character start): width and length.
template <size_t N>
Width bracketAtEnd(std::string_view text, const std::string_view (&full)[N],
                   const std::string_view (&half)[N], size_t *length) {
    for (int pass = 0; pass < 2; ++pass) {
        for (std::string_view b : pass == 0 ? full : half) {
            if (text.size() >= b.size() && text.substr(text.size() - b.size()) == b &&
                charStartsAt(text, text.size() - b.size())) {
                *length = b.size();
                return pass == 0 ? Width::Full : Width::Half;
            }
        }
    }
    return Width::None;
}

size_t write(std::string_view text, char *destination, size_t destinationSize) {
    TextOut out(destination, destinationSize);
    for (size_t at = 0; at < text.size();) {
        const size_t n = std::min(charBytes(text.data() + at), text.size() - at);
        if (!out.put(text.data() + at, n)) break;
        at += n;
    }
    return out.length();
}

}  // namespace

/*
 * removeCompanyFormReading
 * Notes:
 *   1. A form or abbreviation at the end counts only where a character starts.
 *   2. An opener at the start takes the abbreviation right after it and a closer of its own
 *      width right after that; a closer at the end takes the abbreviation right before it and
 *      an opener of its own width right before that.
 */
size_t removeCompanyFormReading(const char *reading, char *destination, size_t destinationSize) {
    const std::string_view text(reading);
    for (std::string_view form : kForms) {
        if (text.size() < form.size()) continue;
        if (text.substr(0, form.size()) == form) {
            return write(text.substr(form.size()), destination, destinationSize);
        }
        const size_t at = text.size() - form.size();
        if (text.substr(at) == form && charStartsAt(text, at)) {
            return write(text.substr(0, at), destination, destinationSize);
        }
    }
    for (std::string_view abbreviation : kAbbreviations) {
        size_t openLength = 0;
        const Width open = bracketAtStart(text, kFullOpeners, kHalfOpeners, &openLength);
        if (open != Width::None) {
            const std::string_view rest = text.substr(openLength);
            size_t closeLength = 0;
            if (rest.substr(0, abbreviation.size()) == abbreviation &&
                bracketAtStart(rest.substr(abbreviation.size()), kFullClosers, kHalfClosers,
                               &closeLength) == open) {
                return write(rest.substr(abbreviation.size() + closeLength), destination,
                             destinationSize);
            }
        }
        size_t closeLength = 0;
        const Width close = bracketAtEnd(text, kFullClosers, kHalfClosers, &closeLength);
        if (close == Width::None) continue;
        const std::string_view head = text.substr(0, text.size() - closeLength);
        if (head.size() < abbreviation.size() ||
            head.substr(head.size() - abbreviation.size()) != abbreviation) {
            continue;
        }
        const std::string_view before = head.substr(0, head.size() - abbreviation.size());
        size_t openLength2 = 0;
        if (bracketAtEnd(before, kFullOpeners, kHalfOpeners, &openLength2) == close) {
            return write(before.substr(0, before.size() - openLength2), destination,
                         destinationSize);
        }
    }
    return write(text, destination, destinationSize);
}

}  // namespace ocrfront
