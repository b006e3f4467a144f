/*
 * card_score.cpp: the front end scored on a folder of cards with known field texts.
 *
 *   Truth files   Truth, readTruth, cardFiles
 *   Scoring       readItem, scoreCards, report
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

namespace vq3ocr {

namespace {

namespace fs = std::filesystem;

struct Truth {
    int language = 0;
    std::vector<std::pair<int, std::string>> items;
};

bool parseNumber(const std::string &text, int &value) {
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
    if (!in || !std::getline(in, line) || !parseNumber(line, t.language) || t.language < 1 ||
        t.language > 4) {
        *error = path.string() + ": the first line is not a language option (1-4)";
        return std::nullopt;
    }
    for (int number = 2; std::getline(in, line); ++number) {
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
    for (const auto &entry : fs::directory_iterator(folder, ec)) {
        const fs::path &p = entry.path();
        if (p.extension() != ".truth" || p.filename().string().rfind("card-", 0) != 0) continue;
        fs::path image;
        for (const char *ext : {".png", ".jpg"}) {
            fs::path candidate = p;
            candidate.replace_extension(ext);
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
    if (cards.empty()) *error = folder + ": no card-NNN.truth file";
    std::sort(cards.begin(), cards.end());
    return cards;
}

/* An item's text, or "(error N)" when the getter fails. */
std::string readItem(int item) {
    int length = 0;
    int status = getOCRResult(item, nullptr, &length);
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
    return "item " + std::to_string(number);
}

std::string share(int verbatim, int expected) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", expected == 0 ? 0.0 : 100.0 * verbatim / expected);
    return text;
}

void report(CardScore &s) {
    ItemScore all;
    for (const auto &[number, score] : s.items) {
        s.report += "item " + std::to_string(number) + "\t" + itemName(number) + "\texpected " +
                    std::to_string(score.expected) + "\tverbatim " +
                    std::to_string(score.verbatim) + "\tshare " +
                    share(score.verbatim, score.expected) + "\n";
        all.expected += score.expected;
        all.verbatim += score.verbatim;
    }
    s.report += "overall\texpected " + std::to_string(all.expected) + "\tverbatim " +
                std::to_string(all.verbatim) + "\tshare " + share(all.verbatim, all.expected) +
                "\n";
    s.report += "doOCR failed:";
    if (s.failed.empty()) s.report += " none";
    for (const auto &[card, code] : s.failed) {
        s.report += " " + card + " (" + std::to_string(code) + ")";
    }
    char seconds[96];
    std::snprintf(seconds, sizeof seconds, "\nseconds per card: %.3f (%d cards)\n",
                  s.cards == 0 ? 0.0 : s.seconds / s.cards, s.cards);
    s.report += seconds;
}

}  // namespace

CardScore scoreCards(const std::string &folder, const ScoreOptions &options) {
    CardScore s;
    const auto cards = cardFiles(folder, &s.error);
    if (cards.empty()) return s;
    std::string misses;
    for (const auto &[truthPath, imagePath] : cards) {
        const auto truth = readTruth(truthPath, &s.error);
        if (!truth) return s;
        const std::string card = truthPath.stem().string();
        const std::string image = imagePath.string();
        int resolution = 0;
        if (setOCRlang(truth->language) != 0 ||
            (calcOCRImageResolution(image.c_str(), &resolution) == 0 &&
             setOCRResolution(resolution) != 0)) {
            s.error = card + ": the language or resolution cannot be set";
            return s;
        }
        ++s.cards;
        const auto start = std::chrono::steady_clock::now();
        const int code = doOCR(image.c_str());
        std::vector<std::string> read;
        if (code == 0) {
            for (const auto &item : truth->items) read.push_back(readItem(item.first));
        }
        s.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0) s.failed.push_back({card, code});
        for (size_t i = 0; i < truth->items.size(); ++i) {
            const auto &[number, expected] = truth->items[i];
            ItemScore &score = s.items[number];
            ++score.expected;
            if (code == 0 && read[i] == expected) {
                ++score.verbatim;
            } else if (options.misses) {
                misses += "miss\t" + card + "\t" + std::to_string(number) + "\t" + expected + "\t" +
                          (code == 0 ? read[i] : "(doOCR " + std::to_string(code) + ")") + "\n";
            }
        }
    }
    s.report = misses;
    report(s);
    return s;
}

}  // namespace vq3ocr
