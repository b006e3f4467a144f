/*
 * card_score.cpp: the front end scored on a folder of cards with known field texts.
 *
 *   Texts         foldText, codePoints, editDistance, approximatelyContains
 *   Causes        causeName, classifyMiss
 *   Truth files   Truth, readTruth, cardFiles
 *   Scoring       readItem, imageResolution, scoreCards
 *   Reports       textReport, jsonReport
 */
#include "card_score.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "item_printer.h"
#include "ocrfront14.h"
#include "platform/text.h"
#include "vktimgio.h"

namespace vq3ocr {

namespace {

namespace fs = std::filesystem;

/* The code points of a UTF-8 text (a bad byte stands for itself). */
std::u32string codePoints(const std::string &utf8) {
    // Each pass decodes one lead byte and the bytes after it, so the edit distances below count
    // characters rather than bytes: a wrong kana is one error, not up to three.
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // The mask keeps the payload bits of the lead byte. For E3 81 82, extra is 2 and the mask
        // 0x0F, so c starts at 3, becomes 0xC1 after the second byte and 0x3042 after the third.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        size_t k = 1;
        // A sequence cut off by the end of the text stops here. k is the number of bytes consumed,
        // at least 1, so the outer loop moves forward on every pass.
        for (; k <= static_cast<size_t>(extra) && i + k < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(c);
        i += k;
    }
    return out;
}

}  // namespace

// Normalising comes first, so that wide spaces which the compatibility form turns into plain ones
// fall under the white space rule too. The loop may test single bytes because every byte of a
// multi-byte UTF-8 character is 0x80 or above.
std::string foldText(const std::string &utf8) {
    const std::string normal = platform::text::compatibilityForm(utf8);
    std::string out;
    bool space = false;
    for (const char c : normal) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A run of white space is only remembered here and written when another character
            // follows. A leading run is dropped because out is still empty, a trailing one because
            // nothing follows: "  A \t B " gives "A B".
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// Keeps one row of the usual distance table instead of the whole of it: after pass i, row[j] is
// the distance between the first i characters of a and the first j of b. An empty a leaves the
// starting row, so the result is the length of b.
int editDistance(const std::u32string &a, const std::u32string &b) {
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old value has to be saved before row[j] is overwritten, since the next column
            // needs it as its diagonal.
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

bool approximatelyContains(const std::u32string &hay, const std::u32string &needle, int limit) {
    if (needle.empty()) return true;
    /* Edit distance of the needle against the best part of hay: the first row free. */
    std::vector<int> row(hay.size() + 1, 0);
    // Starting from a row of zeros lets a match begin anywhere in hay at no cost, while row[0] = i
    // charges for needle characters that have no counterpart.
    for (size_t i = 1; i <= needle.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= hay.size(); ++j) {
            const int up = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (needle[i - 1] != hay[j - 1])});
            diagonal = up;
        }
    }
    // The smallest value of the last row lets the match end anywhere as well. The needle "abc" in
    // "xxabdyy" gives 1, so it passes with limit 1 and fails with limit 0. With an empty hay only
    // row[0] is left, the needle's full length.
    return *std::min_element(row.begin(), row.end()) <= limit;
}

// These texts are the column labels of the text report and the cause of a listed miss in both
// formats. The keys of the JSON scores are spelled separately in jsonScore.
const char *causeName(MissCause cause) {
    switch (cause) {
        case MissCause::NotRead:
            return "not read";
        case MissCause::Misread:
            return "misread";
        case MissCause::WronglyAssigned:
            return "wrongly assigned";
        case MissCause::SplitOrJoined:
            return "split or joined";
    }
    return "";
}

// The order of the tests decides the answer, since one miss can fit several causes: exact evidence
// in the items comes first, then exact evidence in the lines, and character errors last.
// scoreCards calls it only for an item whose folded text differs from expected.
MissCause classifyMiss(const std::string &expected, int item,
                       const std::map<int, std::string> &items,
                       const std::vector<std::string> &lines) {
    const auto own = items.find(item);
    // An item absent from the map counts as empty, which also keeps it out of the misread test on
    // its own text.
    const std::string ownText = own == items.end() ? std::string() : own->second;
    for (const auto &[number, text] : items) {
        if (number != item && text == expected) return MissCause::WronglyAssigned;
    }
    for (const auto &[number, text] : items) {
        // The item's own text is included here: expected "Tokyo" against "Tokyo Branch" in any
        // item is a join.
        if (text.size() > expected.size() && text.find(expected) != std::string::npos) {
            return MissCause::SplitOrJoined;
        }
    }
    /* Parts in items: every byte of the text covered by items that are parts of it, its own
     * item among them or at least two. */
    std::vector<bool> covered(expected.size(), false);
    int parts = 0;
    bool ownPart = false;
    for (const auto &[number, text] : items) {
        // An empty text would be found at position 0 of everything and count as a part, so it is
        // left out.
        if (text.empty() || text.size() >= expected.size()) continue;
        const size_t at = expected.find(text);
        if (at == std::string::npos) continue;
        if (number != item && codePoints(text).size() < 2) continue; /* a stray character */
        std::fill(covered.begin() + static_cast<std::ptrdiff_t>(at),
                  covered.begin() + static_cast<std::ptrdiff_t>(at + text.size()), true);
        ++parts;
        ownPart |= number == item;
    }
    bool whole = true;
    // Spaces need no cover, because the split usually falls on one. For "John Smith" with "John"
    // and "Smith" in two items, bytes 0-3 and 5-9 are covered, byte 4 is the space, and parts is
    // 2.
    for (size_t i = 0; i < expected.size(); ++i) whole &= covered[i] || expected[i] == ' ';
    // A part in the item's own text is enough even if the rest was found nowhere. Parts that lie
    // only in other items must cover the whole text and be at least two.
    if (ownPart || (whole && parts >= 2)) return MissCause::SplitOrJoined;
    // No item holds the whole text at this point, so a line that does shows it was read but not
    // placed.
    for (const std::string &line : lines) {
        if (line.find(expected) != std::string::npos) return MissCause::WronglyAssigned;
    }
    /* Within a third of its length of errors; its own item with one error also when shorter
     * (a two-character name read with one character wrong). A line is searched only for texts
     * of three characters or more: one character of a short text is found anywhere. */
    const std::u32string wanted = codePoints(expected);
    // Integer division: 2 characters give 0, 3 give 1, 8 give 2. The 0 is what keeps short texts
    // out of the line search below.
    const int limit = static_cast<int>(wanted.size()) / 3;
    if (!ownText.empty() && editDistance(codePoints(ownText), wanted) <= std::max(1, limit)) {
        return MissCause::Misread;
    }
    for (const std::string &line : lines) {
        if (limit > 0 && approximatelyContains(codePoints(line), wanted, limit)) {
            return MissCause::Misread;
        }
    }
    // Also the answer when lines is empty because the caller gave no line reader and the items
    // showed nothing.
    return MissCause::NotRead;
}

namespace {

// Items stay in file order and duplicates are kept, so a number listed twice in a truth file is
// scored twice.
struct Truth {
    int language = 0;
    std::vector<std::pair<int, std::string>> items;
};

bool parseNumber(const std::string &text, int &value) {
    // Six digits at most keep the value below 1,000,000, so the sum below cannot overflow an int.
    // Signs, blanks and a trailing carriage return are refused by the digit test; value means
    // something only when the result is true.
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

std::optional<Truth> readTruth(const fs::path &path, std::string *error) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    Truth t;
    // The tests run left to right: the language is compared with its range only after a line was
    // read and parsed. Later code relies on 1 to 4.
    if (!in || !std::getline(in, line) || !parseNumber(line, t.language) || t.language < 1 ||
        t.language > 4) {
        *error = path.string() + ": the first line is not a language option (1-4)";
        return std::nullopt;
    }
    // Counts from 2 because the language line is already consumed. Comment lines count as well, so
    // the number in an error message matches the file.
    for (int number = 2; std::getline(in, line); ++number) {
        if (!line.empty() && line[0] == '#') continue; /* how the card was made */
        // Only the first tab separates; later ones belong to the text. An empty line has no tab
        // and is therefore an error, while an empty text after the tab is accepted.
        const size_t tab = line.find('\t');
        int item = 0;
        if (tab == std::string::npos || !parseNumber(line.substr(0, tab), item)) {
            *error = path.string() + ":" + std::to_string(number) + ": not NUMBER<TAB>TEXT";
            return std::nullopt;
        }
        t.items.push_back({item, line.substr(tab + 1)});
    }
    return t;
}

/* The cards of the folder, by name: each truth file with its image. */
std::vector<std::pair<fs::path, fs::path>> cardFiles(const std::string &folder,
                                                     std::string *error) {
    std::vector<std::pair<fs::path, fs::path>> cards;
    std::error_code ec;
    // With an error code given, a folder that cannot be opened yields an empty loop instead of an
    // exception, and ec is looked at afterwards.
    for (const auto &entry : fs::directory_iterator(folder, ec)) {
        const fs::path &p = entry.path();
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        if (p.extension() != ".truth" || p.filename().string().rfind("card-", 0) != 0) continue;
        fs::path image;
        for (const char *ext : {".png", ".jpg"}) {
            fs::path candidate = p;
            candidate.replace_extension(ext);
            // There is no break, so the .jpg is taken when both images exist.
            if (fs::exists(candidate)) image = candidate;
        }
        if (image.empty()) {
            *error = p.string() + ": no card-NNN.png or card-NNN.jpg beside it";
            return {};
        }
        cards.push_back({p, image});
    }
    if (ec) {
        *error = folder + ": " + ec.message();
        return {};
    }
    // The caller recognises failure by the empty list, so an empty folder must set the error too.
    if (cards.empty()) *error = folder + ": no card-NNN.truth file";
    // Directory order is unspecified; sorting by path makes the run and the list of misses come
    // out in the same order each time.
    std::sort(cards.begin(), cards.end());
    return cards;
}

/* An item's text, or "(error N)" when the getter fails. */
std::string readItem(int item) {
    // Two calls: the first has no buffer and serves to learn the length, the second fills a string
    // of that size.
    int length = 0;
    int status = getOCRResult(item, nullptr, &length);
    // The error text takes the place of the item's text, so it is compared with the truth like any
    // other and shows up in the list of misses.
    if (status != 0) return "(error " + std::to_string(status) + ")";
    std::string text(static_cast<size_t>(length), '\0');
    status = getOCRResult(item, text.data(), &length);
    if (status != 0) return "(error " + std::to_string(status) + ")";
    return text;
}

std::string itemName(int number) {
    for (const ItemName &n : itemNames()) {
        if (n.number == number) return n.name;
    }
    // Truth files may name numbers that itemNames does not list; they still get a label in the
    // reports.
    return "item " + std::to_string(number);
}

std::string percent(int part, int whole) {
    char text[32];
    // A share of nothing is shown as 0.0% rather than divided by zero; 3 of 8 gives 37.5%.
    std::snprintf(text, sizeof text, "%.1f%%", whole == 0 ? 0.0 : 100.0 * part / whole);
    return text;
}

std::string scoreFields(const ItemScore &s) {
    std::string out = "expected " + std::to_string(s.expected) + "\tverbatim " +
                      std::to_string(s.verbatim) + "\tshare " + percent(s.verbatim, s.expected) +
                      "\tfound " + std::to_string(s.found) + "\tfound share " +
                      percent(s.found, s.expected);
    // The index is the value of MissCause. A new cause needs this loop, the one in jsonScore with
    // its keys, and the size of ItemScore::causes changed together.
    for (int c = 0; c < 4; ++c) {
        out += std::string("\t") + causeName(static_cast<MissCause>(c)) + " " +
               std::to_string(s.causes[c]);
    }
    return out;
}

double secondsPerCard(const CardScore &s) {
    return s.cards == 0 ? 0.0 : s.seconds / s.cards;
}

std::string textReport(const CardScore &s, const ScoreOptions &options) {
    std::string out;
    if (options.misses) {
        for (const Miss &m : s.misses) {
            out += "miss\t" + m.card + "\t" + std::to_string(m.item) + "\t" + m.expected + "\t" +
                   m.read + "\t" + causeName(m.cause) + "\n";
        }
    }
    // The map is ordered, so rows come by ascending item number.
    for (const auto &[number, score] : s.items) {
        out += "item " + std::to_string(number) + "\t" + itemName(number) + "\t" +
               scoreFields(score) + "\n";
    }
    out += "overall\t" + scoreFields(s.overall) + "\n";
    out += "japanese cards\t" + scoreFields(s.japanese) + "\n";
    out += "latin cards\t" + scoreFields(s.latin) + "\n";
    // The Japanese and Latin rows are printed even when all zero. This one depends on scored
    // items, not on cards: a Chinese card whose truth lists no item does not bring it out.
    if (s.chinese.expected > 0) out += "chinese cards\t" + scoreFields(s.chinese) + "\n";
    if (s.korean.expected > 0) out += "korean cards\t" + scoreFields(s.korean) + "\n";
    out += "doOCR failed:";
    if (s.failed.empty()) out += " none";
    for (const auto &[card, code] : s.failed) out += " " + card + " (" + std::to_string(code) + ")";
    char seconds[96];
    // The leading newline ends the "doOCR failed:" line, which is built without one.
    std::snprintf(seconds, sizeof seconds, "\nseconds per card: %.3f (%d cards)\n",
                  secondsPerCard(s), s.cards);
    return out + seconds;
}

std::string jsonString(const std::string &text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string jsonScore(const ItemScore &s) {
    std::string out = "{\"expected\": " + std::to_string(s.expected) +
                      ", \"verbatim\": " + std::to_string(s.verbatim) +
                      ", \"found\": " + std::to_string(s.found);
    // In the order of the MissCause values, since the loop uses one index for both the key and the
    // count.
    static const char *const kKeys[] = {"not_read", "misread", "wrongly_assigned",
                                        "split_or_joined"};
    for (int c = 0; c < 4; ++c)
        out += ", \"" + std::string(kKeys[c]) + "\": " + std::to_string(s.causes[c]);
    return out + "}";
}

std::string jsonReport(const CardScore &s, const ScoreOptions &options) {
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.3f", secondsPerCard(s));
    std::string out = "{\"cards\": " + std::to_string(s.cards) +
                      ", \"seconds_per_card\": " + seconds + ",\n \"failed\": [";
    for (size_t i = 0; i < s.failed.size(); ++i) {
        out += (i ? ", " : "") + std::string("{\"card\": ") + jsonString(s.failed[i].first) +
               ", \"code\": " + std::to_string(s.failed[i].second) + "}";
    }
    out += "],\n \"overall\": " + jsonScore(s.overall) +
           ",\n \"japanese\": " + jsonScore(s.japanese) + ",\n \"latin\": " + jsonScore(s.latin) +
           (s.chinese.expected > 0 ? ",\n \"chinese\": " + jsonScore(s.chinese) : std::string()) +
           (s.korean.expected > 0 ? ",\n \"korean\": " + jsonScore(s.korean) : std::string()) +
           ",\n \"items\": [";
    bool first = true;
    for (const auto &[number, score] : s.items) {
        std::string entry = jsonScore(score);
        // Position 1 is just behind the opening brace, so the item's number and name go before the
        // scores: {"expected": 4, ...} becomes {"item": 7, "name": "...", "expected": 4, ...}.
        entry.insert(1, "\"item\": " + std::to_string(number) +
                            ", \"name\": " + jsonString(itemName(number)) + ", ");
        out += (first ? "\n  " : ",\n  ") + entry;
        first = false;
    }
    out += "]";
    // Without the option the key is left out altogether, so a reader can tell "not asked for" from
    // an empty list.
    if (options.misses) {
        out += ",\n \"misses\": [";
        for (size_t i = 0; i < s.misses.size(); ++i) {
            const Miss &m = s.misses[i];
            out += (i ? ",\n  " : "\n  ") + std::string("{\"card\": ") + jsonString(m.card) +
                   ", \"item\": " + std::to_string(m.item) +
                   ", \"expected\": " + jsonString(m.expected) +
                   ", \"read\": " + jsonString(m.read) +
                   ", \"cause\": " + jsonString(causeName(m.cause)) + "}";
        }
        out += "]";
    }
    return out + "}\n";
}

// A cause is passed exactly when the item is not verbatim, so expected equals verbatim plus the
// sum of the causes. found overlaps with the causes: a wrongly assigned text can count in both.
void count(ItemScore &s, bool verbatim, bool found, std::optional<MissCause> cause) {
    ++s.expected;
    s.verbatim += verbatim;
    s.found += found;
    if (cause) ++s.causes[static_cast<int>(*cause)];
}

}  // namespace

int imageResolution(const std::string &path, std::string *why) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        *why = path + ": no such file";
        return 0;
    }
    if (!fs::is_regular_file(path, ec)) {
        *why = path + ": not a file";
        return 0;
    }
    // The stream lives only as long as this if statement, so the file is closed again before the
    // image library opens it.
    if (std::ifstream probe(path, std::ios::binary); !probe) {
        *why = path + ": cannot be read (no permission)";
        return 0;
    }
    CPict pict;
    InitCPictInfo(&pict);
    // The filename field takes a pointer to writable characters, hence a copy of the const path,
    // which must outlive the probe.
    std::string name = path;
    pict.filename = name.data();
    const int16_t status = LookImageInfo(&pict);
    // The characters belong to name, so the pointer is withdrawn before the structure goes to
    // ClearCPictInfo.
    pict.filename = nullptr;
    // Copied out before the structure is cleared. The status is tested only after that, so the
    // clearing happens on failure as well.
    const int dpi = pict.xres;
    ClearCPictInfo(&pict);
    if (status <= 0) {
        *why = path + ": not an image file that can be read (PNG, JPEG, TIFF, BMP or Sun " +
               "raster; probe status " + std::to_string(status) + ")";
        return 0;
    }
    // Both bounds are included: 300 and 1200 are kept, while 200, 1201 or a missing value of 0
    // give 600. A success is therefore never 0, which callers take as failure.
    return dpi >= 300 && dpi <= 1200 ? dpi : 600;
}

CardScore scoreCards(const std::string &folder, const ScoreOptions &options) {
    CardScore s;
    const auto cards = cardFiles(folder, &s.error);
    if (cards.empty()) return s;
    for (const auto &[truthPath, imagePath] : cards) {
        const auto truth = readTruth(truthPath, &s.error);
        // Returns in the loop leave the scores of earlier cards in s but no report, so a caller
        // has to look at error before using the numbers.
        if (!truth) return s;
        const std::string card = truthPath.stem().string();
        const std::string image = imagePath.string();
        const int resolution = imageResolution(image, &s.error);
        if (resolution == 0) return s;
        // Both settings differ from card to card and have to be in place before doOCR runs.
        if (setOCRlang(truth->language) != 0 || setOCRResolution(resolution) != 0) {
            s.error = card + ": the language or resolution cannot be set";
            return s;
        }
        // Counted before recognition, so a card on which doOCR fails still enters the average
        // time, as its seconds do.
        ++s.cards;
        const auto start = std::chrono::steady_clock::now();
        const int code = doOCR(image.c_str());
        std::map<int, std::string> read;
        if (code == 0) {
            // Fetching the items is part of the measured time; folding and classifying are not.
            for (const ItemName &n : itemNames()) read[n.number] = readItem(n.number);
        }
        s.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0) s.failed.push_back({card, code});
        // Kept apart from read, so that comparisons use the folded text while a listed miss shows
        // what the item really gave.
        std::map<int, std::string> folded;
        for (const auto &[number, text] : read) folded[number] = foldText(text);
        std::vector<std::string> lines;
        if (code == 0 && options.lines != nullptr) {
            // The reader returns the lines of the last run, so they must be fetched before the
            // next card is recognised.
            for (const std::string &line : options.lines()) lines.push_back(foldText(line));
        }
        // A reference into s: counting through it below updates the row of this card's language.
        // The last branch is language 1, as readTruth lets nothing else through.
        ItemScore &language = truth->language == 2   ? s.latin
                              : truth->language == 3 ? s.chinese
                              : truth->language == 4 ? s.korean
                                                     : s.japanese;
        for (const auto &[number, expectedText] : truth->items) {
            const std::string expected = foldText(expectedText);
            // An item number not among those read is added to folded as an empty text, and so
            // matches only an empty expected text.
            const bool verbatim = code == 0 && folded[number] == expected;
            bool found = verbatim;
            for (const auto &[other, text] : folded) {
                // An empty text would be found in every item, so it can count as found only by
                // being verbatim.
                found |= !expected.empty() && text.find(expected) != std::string::npos;
            }
            std::optional<MissCause> cause;
            if (!verbatim) {
                // When doOCR failed there are no items or lines to judge by, so every item of the
                // card counts as not read.
                cause =
                    code == 0 ? classifyMiss(expected, number, folded, lines) : MissCause::NotRead;
                s.misses.push_back(
                    {card, number, expectedText,
                     code == 0 ? read[number] : "(doOCR " + std::to_string(code) + ")", *cause});
            }
            // The entry is created on first use, so the report lists the item numbers that the
            // truth files name, not all that the front end gives.
            count(s.items[number], verbatim, found, cause);
            count(language, verbatim, found, cause);
            count(s.overall, verbatim, found, cause);
        }
    }
    // Reached only when every card went through the loop; a card that doOCR refused is listed as
    // failed and does not stop the run.
    s.report = options.json ? jsonReport(s, options) : textReport(s, options);
    return s;
}

}  // namespace vq3ocr
