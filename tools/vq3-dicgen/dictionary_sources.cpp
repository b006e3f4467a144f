/*
 * dictionary_sources.cpp: reading skkdic-extra's lists and the IPA dictionary's names.
 *
 *   Files      findSources
 *   Lines      eucLines (private), readSkkFile
 *   Postcodes  readPostalEntries, readOfficeEntries
 *   Places     readPlaceReadings
 *   Names      readNames
 *   Text       isHiraganaOnly
 */
#include "dictionary_sources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "platform/text.h"
#include "samples.h"
#include "vq/zq_string.h"

namespace dicgen {

namespace {

// Ties one field of SourcePaths to the installed file that fills it. The pointer to member lets
// findSources set all fields in one loop, so a new source needs a field and a row in the table
// below.
struct KnownSource {
    std::string SourcePaths::*member;
    const char *path;
};

// The order of the rows decides which file findSources reports when more than one is missing. With
// a sources directory given, only the last component of each path counts.
const KnownSource kKnownSources[] = {
    {&SourcePaths::zipcode, "/usr/share/skk/SKK-JISYO.zipcode"},
    {&SourcePaths::officeZipcode, "/usr/share/skk/SKK-JISYO.office.zipcode"},
    {&SourcePaths::geo, "/usr/share/skk/SKK-JISYO.geo"},
    {&SourcePaths::names, "/usr/share/mecab/dic/ipadic/Noun.name.csv"},
};

/* Each line of an EUC-JP file as UTF-8, line ends removed; a line that does not decode is
 * passed over. With marks (UTF-8), only the lines whose bytes hold one of them are decoded.
 * Nothing when the file cannot be read. */
std::optional<std::vector<std::string>> eucLines(const std::string &path,
                                                 const std::vector<std::string> &marks = {}) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> eucMarks;
    // The marks are turned into EUC-JP once so that raw lines can be searched without decoding
    // them. A mark that cannot be encoded is dropped; if all given marks drop out, none_of over
    // the empty list is true and every line is skipped.
    for (const std::string &m : marks) {
        const auto bytes = platform::text::encode(m, platform::text::CodePage::EucJp);
        if (bytes) eucMarks.emplace_back(bytes->begin(), bytes->end());
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // This is a coarse filter: a mark may sit anywhere in the line, and a byte match can even
        // straddle two characters. Callers that need an exact prefix test the decoded address
        // again with inPrefectures.
        if (!marks.empty() &&
            std::none_of(eucMarks.begin(), eucMarks.end(),
                         [&](const std::string &m) { return line.find(m) != std::string::npos; })) {
            continue;
        }
        auto text = platform::text::decode(reinterpret_cast<const uint8_t *>(line.data()),
                                           line.size(), platform::text::CodePage::EucJp);
        if (text) lines.push_back(std::move(*text));
    }
    // getline stops the loop at the end of the file and on a read error alike; bad() tells them
    // apart, so a partly read file is not returned as complete.
    if (in.bad()) return std::nullopt;
    return lines;
}

std::vector<std::string> splitOn(const std::string &text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Running i up to text.size() itself closes the last part. Empty parts are kept, so field
    // positions hold: "a,,b" gives "a", "", "b", and an empty text gives one empty part.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool isPostcode(const std::string &key) {
    return key.size() == 7 &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/* Whether the address begins with one of the prefectures (any, when none is given). */
bool inPrefectures(const std::string &address, const std::vector<std::string> &prefectures) {
    return prefectures.empty() ||
           std::any_of(prefectures.begin(), prefectures.end(),
                       [&](const std::string &p) { return address.rfind(p, 0) == 0; });
}

// A failed conversion becomes an empty string, which isHiraganaOnly rejects, so readNames drops
// the entry.
std::string hiragana(const std::string &kana) {
    return vq::ZQString::convertToHiragana(kana).value_or(std::string());
}

}  // namespace

// Works on UTF-16 units because each kana takes several bytes in UTF-8. The long vowel mark lies
// outside the ぁ to ん range and is allowed separately; empty or undecodable text gives false.
bool isHiraganaOnly(const std::string &text) {
    const auto units = platform::text::toUtf16(text);
    if (!units || units->empty()) return false;
    return std::all_of(units->begin(), units->end(),
                       [](char16_t c) { return (c >= u'ぁ' && c <= u'ん') || c == u'ー'; });
}

// All sources or none: the first one not found ends the search, with its bare file name in
// *missing if the caller passed a pointer. The error_code form of is_regular_file keeps an
// unreadable path from throwing.
std::optional<SourcePaths> findSources(const std::string &dir, std::string *missing) {
    SourcePaths paths;
    std::error_code ec;
    for (const KnownSource &k : kKnownSources) {
        const std::string name = std::filesystem::path(k.path).filename().string();
        std::string path;
        if (dir.empty()) {
            if (std::filesystem::is_regular_file(k.path, ec)) path = k.path;
        } else {
            path = findBelow(dir, name);
        }
        if (path.empty()) {
            if (missing != nullptr) *missing = name;
            return std::nullopt;
        }
        paths.*k.member = path;
    }
    return paths;
}

// Splits each line into a key and its candidates. For "1000001 /東京都千代田区千代田/", the separator is
// found at 7, the key is the first 7 bytes, and splitting from byte 9 gives the address and an
// empty part from the closing slash, which is dropped.
std::optional<std::vector<SkkEntry>> readSkkFile(const std::string &path,
                                                 const std::vector<std::string> &marks) {
    const auto lines = eucLines(path, marks);
    if (!lines) return std::nullopt;
    std::vector<SkkEntry> entries;
    for (const std::string &line : *lines) {
        if (line.empty() || line[0] == ';') continue;
        const size_t space = line.find(" /");
        if (space == std::string::npos || space == 0) continue;
        SkkEntry entry;
        entry.key = line.substr(0, space);
        for (std::string c : splitOn(line.substr(space + 2), '/')) {
            // Text after a semicolon is an annotation. It goes before the empty check, so a
            // candidate holding nothing else is dropped too.
            const size_t note = c.find(';');
            if (note != std::string::npos) c.erase(note);
            if (!c.empty()) entry.candidates.push_back(std::move(c));
        }
        if (!entry.candidates.empty()) entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::vector<PostalEntry>> readPostalEntries(
    const std::string &path, const std::vector<std::string> &prefectures) {
    const auto entries = readSkkFile(path, prefectures);
    if (!entries) return std::nullopt;
    std::vector<PostalEntry> out;
    for (const SkkEntry &e : *entries) {
        if (!isPostcode(e.key)) continue;
        for (const std::string &address : e.candidates) {
            // The marks only chose lines; one line can list addresses of several prefectures, so
            // each candidate is tested by itself.
            if (inPrefectures(address, prefectures)) out.push_back({e.key, address});
        }
    }
    // unique removes only neighbouring duplicates, so the sort has to come first. It also makes
    // the result independent of the order in the file.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(),
                          [](const auto &a, const auto &b) {
                              return a.digits == b.digits && a.address == b.address;
                          }),
              out.end());
    return out;
}

std::optional<std::vector<OfficeEntry>> readOfficeEntries(
    const std::string &path, const std::vector<std::string> &prefectures) {
    const auto entries = readSkkFile(path, prefectures);
    if (!entries) return std::nullopt;
    std::vector<OfficeEntry> out;
    for (const SkkEntry &e : *entries) {
        if (!isPostcode(e.key)) continue;
        for (const std::string &c : e.candidates) {
            // A candidate reads "office @ address". One without the separator or with no office
            // before it is passed over; at + 3 skips the separator's three bytes.
            const size_t at = c.find(" @ ");
            if (at == std::string::npos || at == 0) continue;
            const std::string address = c.substr(at + 3);
            if (inPrefectures(address, prefectures))
                out.push_back({e.key, c.substr(0, at), address});
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Turns the list round, from reading to names into name to readings. Each name's readings keep the
// order of the file, without repeats.
std::optional<PlaceReadings> readPlaceReadings(const std::string &path) {
    const auto entries = readSkkFile(path);
    if (!entries) return std::nullopt;
    PlaceReadings out;
    for (const SkkEntry &e : *entries) {
        /* Keys of okurigana entries and of prefixes or suffixes (">ばし") are no readings of
         * whole names. */
        if (!isHiraganaOnly(e.key)) continue;
        for (const std::string &name : e.candidates) {
            auto &readings = out[name];
            if (std::find(readings.begin(), readings.end(), e.key) == readings.end()) {
                readings.push_back(e.key);
            }
        }
    }
    return out;
}

bool NameEntry::operator<(const NameEntry &o) const {
    // false sorts before true, so negating family puts family names ahead of given names. Within
    // one name the lower cost comes first, which readNames relies on.
    const bool given = !family, otherGiven = !o.family;
    return std::tie(given, name, cost, reading) < std::tie(otherGiven, o.name, o.cost, o.reading);
}

std::optional<std::vector<NameEntry>> readNames(const std::string &path) {
    const auto lines = eucLines(path);
    if (!lines) return std::nullopt;
    std::vector<NameEntry> out;
    for (const std::string &line : *lines) {
        /* surface, left id, right id, cost, 名詞, 固有名詞, 人名, 姓 or 名, ..., reading, sound */
        const std::vector<std::string> f = splitOn(line, ',');
        // The size test must come first, since it guards the accesses up to f[11], the reading.
        if (f.size() < 12 || f[6] != "人名" || (f[7] != "姓" && f[7] != "名")) continue;
        NameEntry entry;
        entry.name = f[0];
        entry.reading = hiragana(f[11]);
        entry.family = f[7] == "姓";
        // stoi throws when the cost is not a number or does not fit an int; such a line is
        // skipped.
        try {
            entry.cost = std::stoi(f[3]);
        } catch (...) {
            continue;
        }
        if (entry.name.empty() || !isHiraganaOnly(entry.reading)) continue;
        out.push_back(std::move(entry));
    }
    /* A name listed twice with one reading keeps its lowest cost. */
    std::sort(out.begin(), out.end());
    // The cost is left out of the key on purpose. After the sort, a name and reading listed with
    // costs 5000 and 7000 meets the set first with 5000, and the second insert fails. The kept
    // entries stay sorted.
    std::set<std::tuple<bool, std::string, std::string>> seen;
    std::vector<NameEntry> kept;
    for (NameEntry &e : out) {
        if (seen.insert({e.family, e.name, e.reading}).second) kept.push_back(std::move(e));
    }
    return kept;
}

}  // namespace dicgen
