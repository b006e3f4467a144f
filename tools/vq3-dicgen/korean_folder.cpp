/*
 * korean_folder.cpp: the Korean data folder (see korean_folder.h).
 *
 *   Codes   kscCharacter, kscCodeOf, kscNamedHanja, kscClasses, kscSubsetCodes
 *   Lists   kSurnameHanjaPairs, koreanSurnameList
 *   Folder  koreanFolderPath, writeKoreanFiles
 */
#include "korean_folder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "datafiles/dictionary_writers.h"
#include "other_files.h"
#include "platform/text.h"
#include "samples.h"

namespace dicgen {

namespace {

namespace fs = std::filesystem;
using platform::text::CodePage;

// Code page 949 also has two-byte codes with trail bytes below 0xA1, its extension beyond KS X
// 1001; the trail test shuts those out.
bool isKsCode(uint16_t code) {
    const unsigned lead = code >> 8, trail = code & 0xFF;
    return lead >= 0xA1 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE;
}

// Compares the code as a whole, without checking the trail byte. The 0 that kscCodeOf returns on
// failure falls below the range and counts as no hanja.
bool isHanjaCode(uint16_t code) {
    return code >= 0xCAA1 && code <= 0xFDFE;
}

// Text that cannot be converted gives an empty string, so callers simply see no characters.
// Surrogate pairs are joined: 0xD840 0xDC0B becomes 0x10000 + (0x40 << 10) + 0x0B = 0x2000B.
std::u32string utf32(const std::string &utf8) {
    std::u32string out;
    const auto units = platform::text::toUtf16(utf8);
    if (!units) return out;
    for (size_t i = 0; i < units->size(); ++i) {
        char32_t c = (*units)[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units->size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + ((*units)[++i] - 0xDC00);
        }
        out.push_back(c);
    }
    return out;
}

// The reverse of utf32 for one character, splitting those from 0x10000 up into a surrogate pair; a
// failed conversion gives an empty string.
std::string utf8Of(char32_t c) {
    std::u16string units;
    if (c >= 0x10000) {
        units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        units.push_back(static_cast<char16_t>(c));
    }
    return platform::text::fromUtf16(units).value_or("");
}

// Writes the bytes as they stand, so the caller must already have encoded the text in code page
// 949.
bool writeKoreanText(const fs::path &path, const std::string &text) {
    return datafiles::writeDataFile(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

// A 0 in the second place marks a one-character surname and ends the word when koreanSurnameList
// spells it out. In the last two rows the first code is the same on both sides and the second
// differs.
const SurnameHanjaPair kSurnameHanjaPairs[25] = {
    {{0xD0DD, 0}, {0xD1D1, 0}}, {{0xD7DD, 0}, {0xECB0, 0}}, {{0xD7F9, 0}, {0xECF7, 0}},
    {{0xEAF7, 0}, {0xD7B3, 0}}, {{0xD5D9, 0}, {0xE5C4, 0}}, {{0xF6D8, 0}, {0xE4A1, 0}},
    {{0xD7B1, 0}, {0xEAE5, 0}}, {{0xD6D4, 0}, {0xD2C6, 0}}, {{0xCBE7, 0}, {0xF3B3, 0}},
    {{0xD4FE, 0}, {0xD1DC, 0}}, {{0xD6DB, 0}, {0xD2CD, 0}}, {{0xD6AF, 0}, {0xE6F5, 0}},
    {{0xD5E5, 0}, {0xE5FB, 0}}, {{0xD7C1, 0}, {0xEBC1, 0}}, {{0xD7A3, 0}, {0xE9CC, 0}},
    {{0xCDCF, 0}, {0xCAB9, 0}}, {{0xD6D8, 0}, {0xD2CA, 0}}, {{0xD7E4, 0}, {0xECB6, 0}},
    {{0xD6A7, 0}, {0xE6E6, 0}}, {{0xD5C8, 0}, {0xD2A9, 0}}, {{0xD6F4, 0}, {0xD2E2, 0}},
    {{0xD1D5, 0}, {0xD2AF, 0}}, {{0xD2E6, 0}, {0xD7A7, 0}},
    {{0xE5E0, 0xD1D1}, {0xE5E0, 0xD0DD}}, {{0xD8D1, 0xF4EE}, {0xD8D1, 0xEFB7}},
};

// Without the stripping, "out/" would give "out/_KRN", a folder inside the base one, instead of
// "out_KRN". A lone "/" is kept.
std::string koreanFolderPath(const std::string &outDir) {
    std::string base = outDir;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "_KRN";
}

char32_t kscCharacter(uint16_t code) {
    if (!isKsCode(code)) return 0;
    const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    const auto utf8 = platform::text::decode(bytes, 2, CodePage::Uhc);
    if (!utf8) return 0;
    const std::u32string c = utf32(*utf8);
    // Private-use characters (0xE000 .. 0xF8FF) count as unmapped, as does a code that decodes to
    // more than one character.
    if (c.size() != 1 || (c[0] >= 0xE000 && c[0] <= 0xF8FF)) return 0;
    return c[0];
}

uint16_t kscCodeOf(char32_t character) {
    const std::string utf8 = utf8Of(character);
    const auto units = platform::text::toUtf16(utf8);
    if (!units) return 0;
    const auto bytes = platform::text::encode(*units, CodePage::Uhc);
    // ASCII encodes to one byte and so has no code here; two-byte extension codes are turned away
    // by isKsCode below.
    if (!bytes || bytes->size() != 2) return 0;
    const auto code = static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1]);
    return isKsCode(code) ? code : 0;
}

std::vector<std::string> koreanSurnameList() {
    std::vector<std::string> out;
    std::set<std::string> seen;
    // The set only detects repeats; the vector keeps the order of first appearance, so the hand
    // list stays in front.
    auto add = [&](const std::string &w) {
        if (!w.empty() && seen.insert(w).second) out.push_back(w);
    };
    for (const std::string &w : koreanSurnames()) add(w);
    for (const SurnameHanjaPair &p : kSurnameHanjaPairs) {
        for (const uint16_t *codes : {p.from, p.to}) {
            std::string word;
            for (int i = 0; i < 2 && codes[i] != 0; ++i) word += utf8Of(kscCharacter(codes[i]));
            add(word);
        }
    }
    return out;
}

std::vector<uint16_t> kscNamedHanja() {
    std::vector<uint16_t> out;
    std::vector<std::string> words = koreanSurnameList();
    words.insert(words.end(), koreanCityNames().begin(), koreanCityNames().end());
    for (const std::string &w : words) {
        for (char32_t c : utf32(w)) {
            // Hangul in the names has a KS X 1001 code too, but below the hanja range, so it is
            // dropped here.
            if (const uint16_t code = kscCodeOf(c); isHanjaCode(code)) out.push_back(code);
        }
    }
    /* A hanja encoded twice is printed under either code: both are classes. */
    for (size_t i = 0; i < kKscPrintedCodeCount; ++i) {
        const KscPrintedCode &p = kKscPrintedCodes[i];
        if (!p.foreign && isHanjaCode(p.code)) out.push_back(p.code);
    }
    // Sorting brings duplicates together for unique, and kscClasses relies on the ascending order
    // for its binary search.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<KscClass> kscClasses(const std::string &hanjaWords, size_t count, bool *ranked) {
    std::vector<KscClass> out;
    for (unsigned lead = 0xA1; lead <= 0xC8; ++lead) {
        // Rows 0xAD .. 0xAF, between the symbols and the Hangul, are skipped. Rows 0xB0 .. 0xC8
        // are 25 rows of 94 codes, the 2,350 syllables.
        if (lead > 0xAC && lead < 0xB0) continue;
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const auto code = static_cast<uint16_t>(lead << 8 | trail);
            const char32_t c = kscCharacter(code);
            if (c == 0) continue;
            // A turning character yields two classes with the same code, told apart by kind alone.
            if ((lead == 0xA1 || lead == 0xA3) && turnsInVerticalText(c)) {
                out.push_back({code, 1, c});
                out.push_back({code, 2, c});
            } else {
                out.push_back({code, 0, c});
            }
        }
    }
    /* Hanja: the named ones, then by occurrences in the word list, ties in code order. */
    std::map<char32_t, int64_t> occurrences;
    std::ifstream in(hanjaWords);
    // Tells whether the file opened, not whether it held usable lines. If it did not open, the
    // loop below reads nothing and all counts stay 0.
    if (ranked) *ranked = static_cast<bool>(in);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The hanja stand between the first and second colon; a line with fewer than two colons is
        // ignored. Characters are counted, not words, so one that occurs twice in a word counts
        // twice.
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        for (char32_t c : utf32(line.substr(first + 1, second - first - 1))) ++occurrences[c];
    }
    const std::vector<uint16_t> named = kscNamedHanja();
    std::vector<std::pair<int64_t, uint16_t>> others;
    for (unsigned lead = 0xCA; lead <= 0xFD; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const auto code = static_cast<uint16_t>(lead << 8 | trail);
            const char32_t c = kscCharacter(code);
            if (c == 0 || std::binary_search(named.begin(), named.end(), code)) continue;
            const auto it = occurrences.find(c);
            // The negated count makes an ascending sort put frequent hanja first: 7 and 5
            // occurrences become -7 and -5. Equal counts fall back to the lower code.
            others.push_back({-(it == occurrences.end() ? 0 : it->second), code});
        }
    }
    std::sort(others.begin(), others.end());
    std::vector<uint16_t> hanja = named;
    for (const auto &o : others) {
        if (out.size() + hanja.size() >= count) break;
        hanja.push_back(o.second);
    }
    // Reached with too many classes only when the named hanja alone overflow the room; those with
    // the highest codes are then cut. Symbols and Hangul are not trimmed, so the result can exceed
    // count if they do by themselves.
    if (out.size() + hanja.size() > count) hanja.resize(count > out.size() ? count - out.size() : 0);
    for (uint16_t code : hanja) out.push_back({code, 0, kscCharacter(code)});
    // The hanja were appended by rank, so code order has to be restored; comparing kinds puts the
    // upright twin (1) before the vertical class (2).
    std::stable_sort(out.begin(), out.end(), [](const KscClass &a, const KscClass &b) {
        return a.code != b.code ? a.code < b.code : a.kind < b.kind;
    });
    return out;
}

// Codes go from Shift_JIS through Unicode to KS X 1001, and those that fail at a step are left
// out. A subset outside 1 .. 5 gives an empty list.
std::vector<uint16_t> kscSubsetCodes(int subset) {
    constexpr int kKinds[] = {33, 34, 35, 36, 5};
    if (subset < 1 || subset > 5) return {};
    std::vector<uint16_t> out;
    for (uint16_t sjis : kindSetCodes(kKinds[subset - 1], {})) {
        const uint8_t bytes[2] = {static_cast<uint8_t>(sjis >> 8), static_cast<uint8_t>(sjis)};
        const auto utf8 = platform::text::decode(bytes, sjis > 0xFF ? 2 : 1, CodePage::ShiftJis);
        if (!utf8) continue;
        const std::u32string c = utf32(*utf8);
        if (c.size() != 1) continue;
        if (const uint16_t code = kscCodeOf(c[0]); code != 0) out.push_back(code);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Stops at the first failure and leaves the files written before it in place.
std::string writeKoreanFiles(const std::string &dir, const datafiles::KoreanClassifierFolder &set) {
    const fs::path out(dir);
    const struct {
        const char *name;
        std::vector<std::string> words;
    } lists[] = {{"cityName_KRN.dic", koreanCityNames()}, {"sei_KRN.dic", koreanSurnameList()}};
    for (const auto &l : lists) {
        const auto bytes = datafiles::ksNameListBytes(l.words);
        if (!bytes) return std::string(l.name) + ": a word code page 949 cannot hold";
        if (!writeKoreanText(out / l.name, "# " + std::string(l.name) + ": one word a line\n" + *bytes)) {
            return std::string(l.name) + " cannot be written";
        }
    }
    // The caller's set is const, so a copy takes the subset codes, replacing whatever its subsets
    // held. Index s holds subset s + 1; an index past the fifth would get an empty list.
    datafiles::KoreanClassifierFolder k = set;
    for (size_t s = 0; s < k.subsets.size(); ++s) {
        k.subsets[s] = kscSubsetCodes(static_cast<int>(s) + 1);
    }
    if (!datafiles::writeKoreanClassifierFolder(out / "GBKDic", k)) {
        return "GBKDic: the Korean classifier set cannot be written";
    }
    return "";
}

}  // namespace dicgen
