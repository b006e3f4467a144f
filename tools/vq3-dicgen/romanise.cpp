/*
 * romanise.cpp: readings in Latin letters.
 *
 *   romanise, capitalised, fullWidthUpper, fullWidthText
 */
#include "romanise.h"

#include "platform/text.h"
#include "vq/zq_string.h"

namespace dicgen {

namespace {

bool isVowel(char c) {
    return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o';
}

/* Long vowels as one vowel: "ou" and "uu" unless a vowel follows (いのうえ stays "inoue", its
 * う starting a syllable of its own), and "oo". */
std::string oneVowel(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        // The last letter has no neighbour to pair with, so it is kept and the loop ends.
        if (i + 1 >= text.size()) break;
        const char c = text[i], next = text[i + 1];
        // In "toukyou" neither u has a vowel after it, so both go and "tokyo" is left; in "inoue"
        // the e after the u keeps it. A doubled o loses its second letter whatever follows.
        const bool vowelAfter = i + 2 < text.size() && isVowel(text[i + 2]);
        if ((c == 'o' && next == 'o') || ((c == 'o' || c == 'u') && next == 'u' && !vowelAfter)) {
            ++i;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> romanise(const std::string &hiragana) {
    using platform::text::Transform;
    const auto units = platform::text::toUtf16(hiragana);
    if (!units || units->empty()) return std::nullopt;
    auto latin = platform::text::transform(*units, Transform::KanaLatin);
    if (!latin) return std::nullopt;
    // This must come before the letter test below, which would reject a vowel still carrying its
    // macron.
    latin = platform::text::transform(*latin, Transform::StripCombiningMarks);
    if (!latin) return std::nullopt;
    std::string out;
    for (char16_t c : *latin) {
        if (c == u'\'' || c == u'~') continue;
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        // One foreign character rejects the whole reading, so a caller never gets a word with
        // letters silently missing.
        if (c < u'a' || c > u'z') return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    out = oneVowel(out);
    if (out.empty()) return std::nullopt;
    return out;
}

std::string capitalised(std::string word) {
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z')
        word[0] = static_cast<char>(word[0] - 32);
    return word;
}

std::string fullWidthUpper(const std::string &word) {
    return fullWidthText(platform::text::toUpper(word));
}

// A failed conversion gives the empty string, the same result as empty input.
std::string fullWidthText(const std::string &ascii) {
    return vq::ZQString::convertToFullWidth(ascii).value_or(std::string());
}

}  // namespace dicgen
