/*
 * kanji_readings.cpp: the per-kanji reading table from kanjidic.
 *
 *   Text     eucToShiftJis, readingOf, parseLine
 *   Table    kanjiReadingsFromKanjidic
 *   Source   kanjiReadingsSource
 *
 * kanjidic is EUC-JP text, one kanji a line: the kanji, its JIS code, letter-tagged numbers, its
 * readings (on in katakana, kun in hiragana with okurigana after "."), "T1" before the name
 * readings and "T2" before the radical names, and the meanings in braces.
 */
#include "kanji_readings.h"

#include <cstdio>
#include <map>

namespace dicgen {

namespace {

struct FixedRow {
    uint16_t kanji;
    std::vector<uint8_t> firstName, lastName;
};

/* Rows the table holds whatever the list says. */
const FixedRow kFixedRows[] = {
    {0x889F, {0xA0}, {0xA0}},                    // 亜 あ / あ
    {0x88A4, {0xA0, 0xA2}, {0xA0, 0xA2}},        // 愛 あい / あい
    {0x88A8, {0xAB}, {0xA0, 0xA8, 0xA2}},        // 葵 き / あおい
    {0x88A9, {0xA0, 0xA9, 0xCB}, {0xB9, 0xF1}},  // 茜 あかね / せん
    {0x8DDC, {0xB4, 0xA2}, {0xB4, 0xA2}},        // 剤 ざい / ざい
};

/* The Shift_JIS code of a two-byte EUC-JP character of JIS X 0208. */
uint16_t eucToShiftJis(uint8_t first, uint8_t second) {
    const int row = first - 0xA0, cell = second - 0xA0;
    int lead = (row + 1) / 2 + 0x80;
    if (lead >= 0xA0) lead += 0x40;
    int trail = row % 2 == 1 ? cell + 0x3F + (cell + 0x3F >= 0x7F ? 1 : 0) : cell + 0x9E;
    return static_cast<uint16_t>(lead << 8 | trail);
}

bool isEucPair(std::string_view s, size_t i) {
    return i + 1 < s.size() && static_cast<uint8_t>(s[i]) >= 0xA1 &&
           static_cast<uint8_t>(s[i + 1]) >= 0xA1;
}

/* The reading bytes of a kana token of one script (0xA4 hiragana, 0xA5 katakana, read as the
 * hiragana of the same cell): nothing unless it is 1 to 4 kana from あ to ん. */
std::optional<std::vector<uint8_t>> readingOf(std::string_view token, uint8_t script) {
    if (token.empty() || token.size() % 2 != 0 || token.size() > 8) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < token.size(); i += 2) {
        const auto first = static_cast<uint8_t>(token[i]);
        const int cell = static_cast<uint8_t>(token[i + 1]) - 0xA0;
        if (first != script || cell < 2 || cell > 83) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(cell + 0x9E));
    }
    return bytes;
}

struct LineReadings {
    uint16_t kanji = 0;
    std::vector<std::string> on, kun, names;
};

/* The kanji and its reading tokens (kun without okurigana and "-" marks); nothing for a line
 * that is no kanji line. */
std::optional<LineReadings> parseLine(std::string_view line) {
    if (!isEucPair(line, 0) || (line.size() > 2 && line[2] != ' ')) return std::nullopt;
    LineReadings r;
    r.kanji = eucToShiftJis(static_cast<uint8_t>(line[0]), static_cast<uint8_t>(line[1]));
    int mode = 0; /* 0 readings, 1 name readings, 2 radical names */
    size_t i = 2;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        if (line[i] == '{') {
            const size_t close = line.find('}', i);
            if (close == std::string_view::npos) break;
            i = close + 1;
            continue;
        }
        size_t end = line.find(' ', i);
        if (end == std::string_view::npos) end = line.size();
        std::string_view token = line.substr(i, end - i);
        i = end;
        if (token == "T1" || token == "T2") {
            mode = token == "T1" ? 1 : 2;
            continue;
        }
        if (mode == 2) continue;
        std::string kana;
        for (char c : token.substr(0, token.find('.'))) {
            if (c != '-') kana += c;
        }
        if (kana.empty()) continue;
        const auto script = static_cast<uint8_t>(kana[0]);
        if (script == 0xA4) {
            (mode == 1 ? r.names : r.kun).push_back(kana);
        } else if (script == 0xA5 && mode == 0) {
            r.on.push_back(kana);
        }
    }
    return r;
}

/* The first token of the list that is a reading of the script. */
std::optional<std::vector<uint8_t>> firstReading(const std::vector<std::string> &tokens,
                                                 uint8_t script) {
    for (const auto &t : tokens) {
        if (auto bytes = readingOf(t, script)) return bytes;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<KanjiReading>> kanjiReadingsFromKanjidic(std::string_view text,
                                                                   std::string *error) {
    std::map<uint16_t, KanjiReading> rows;
    bool anyKanji = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const auto line = parseLine(text.substr(start, end - start));
        start = end + 1;
        if (!line) continue;
        anyKanji = true;
        if (line->kanji < kFirstReadingKanji || line->kanji > kLastReadingKanji) continue;
        auto kun = firstReading(line->kun, 0xA4);
        auto on = firstReading(line->on, 0xA5);
        auto name = firstReading(line->names, 0xA4);
        auto firstName = name ? name : kun ? kun : on;
        auto lastName = kun ? kun : on ? on : firstName;
        if (!firstName) continue;
        rows[line->kanji] = KanjiReading{line->kanji, *firstName, *lastName};
    }
    if (!anyKanji) {
        if (error != nullptr) *error = "no kanji line (is this kanjidic?)";
        return std::nullopt;
    }
    for (const FixedRow &f : kFixedRows)
        rows[f.kanji] = KanjiReading{f.kanji, f.firstName, f.lastName};
    std::vector<KanjiReading> table;
    table.reserve(rows.size());
    for (auto &[kanji, row] : rows) table.push_back(std::move(row));
    return table;
}

namespace {

/* A C array body of byte values, 16 a line. */
void appendBytes(std::string &out, const std::vector<uint8_t> &bytes) {
    char item[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += i % 16 == 0 ? "    " : " ";
        std::snprintf(item, sizeof item, "0x%02X,", bytes[i]);
        out += item;
        if (i % 16 == 15 || i + 1 == bytes.size()) out += '\n';
    }
}

void appendStarts(std::string &out, const std::vector<uint16_t> &starts) {
    char item[16];
    for (size_t i = 0; i < starts.size(); ++i) {
        out += i % 12 == 0 ? "    " : " ";
        std::snprintf(item, sizeof item, "%u,", static_cast<unsigned>(starts[i]));
        out += item;
        if (i % 12 == 11 || i + 1 == starts.size()) out += '\n';
    }
}

}  // namespace

std::string kanjiReadingsSource(const std::vector<KanjiReading> &rows) {
    std::vector<uint8_t> keys, first, last;
    std::vector<uint16_t> firstStarts{0}, lastStarts{0};
    for (const auto &r : rows) {
        keys.push_back(static_cast<uint8_t>(r.kanji >> 8));
        keys.push_back(static_cast<uint8_t>(r.kanji & 0xFF));
        first.insert(first.end(), r.firstName.begin(), r.firstName.end());
        last.insert(last.end(), r.lastName.begin(), r.lastName.end());
        firstStarts.push_back(static_cast<uint16_t>(first.size()));
        lastStarts.push_back(static_cast<uint16_t>(last.size()));
    }
    std::string out =
        "/*\n"
        " * Generated by vq3-dicgen readings from kanjidic: the built-in per-kanji readings\n"
        " * (kanji_readings.h). Do not edit.\n"
        " */\n"
        "#include \"kanji_readings.h\"\n\n"
        "namespace wqruby {\n\n";
    out += "const int kKanjiReadingCount = " + std::to_string(rows.size()) + ";\n\n";
    out += "const uint8_t kKanjiReadingKeys[] = {\n";
    appendBytes(out, keys);
    out += "};\n\nconst uint16_t kFirstNameReadingStarts[] = {\n";
    appendStarts(out, firstStarts);
    out += "};\n\nconst uint16_t kLastNameReadingStarts[] = {\n";
    appendStarts(out, lastStarts);
    out += "};\n\nconst uint8_t kFirstNameReadings[] = {\n";
    appendBytes(out, first);
    out += "};\n\nconst uint8_t kLastNameReadings[] = {\n";
    appendBytes(out, last);
    out += "};\n\n}  // namespace wqruby\n";
    return out;
}

}  // namespace dicgen
