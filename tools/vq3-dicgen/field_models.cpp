/*
 * field_models.cpp: the name model and the company-name pair model of field selection, counted
 * on generated cards (field_models.h).
 *
 *   Cards        trainingCards
 *   Characters   Box, CardChar, lineClass, cardChars
 *   Name model   gridCell, neighbourClass, countNameStatistics
 *   Pair model   countCompanyPairs
 *   The build's part writeFieldModels
 */
#include "field_models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "datafiles/dictionary_writers.h"
#include "datafiles/postal_writers.h"
#include "synthetic_images.h"

namespace dicgen {

namespace {

using makecard::CardContent;

/* The card's size in millimetres and the resolution its boxes are counted at, as a scan. */
constexpr double kCardWidth = 91, kCardHeight = 55, kDpi = 600;

int32_t pixels(double millimetres) {
    return static_cast<int32_t>(std::lround(millimetres * kDpi / 25.4));
}

/* The class of a block by the card item it holds, as the name model numbers them: 0 name, 1
 * company, 2 title, 3 department, 4 mail, 5 web address, 6 address, 7 telephone, 10 other. */
int itemClass(int item) {
    switch (item) {
        case 1:
        case 2:
            return 0;
        case 5:
            return 1;
        case 7:
            return 2;
        case 8:
            return 3;
        case 10:
            return 4;
        case 11:
            return 5;
        case 9:
        case 107:
        case 108:
            return 7;
        default:
            return item >= 101 && item <= 106 ? 6 : 10;
    }
}

/* The class of a printed line: that of the longest item text it holds (other when none). */
int lineClass(const CardContent &card, const std::string &text) {
    const std::string wide = makecard::fullWidth(text);
    size_t longest = 0;
    int klass = 10;
    for (const makecard::CardItem &item : card.items) {
        if (item.text.size() > longest && (wide.find(item.text) != std::string::npos ||
                                           text.find(item.text) != std::string::npos)) {
            longest = item.text.size();
            klass = itemClass(item.number);
        }
    }
    return klass;
}

struct Box {
    int32_t top, bottom, left, right;
};

struct CardChar {
    Box box;
    int klass;
    int line;
};

/* The code points of a UTF-8 text. */
std::vector<char32_t> codePoints(const std::string &utf8) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t v = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + k < utf8.size(); ++k) {
            v = (v << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(v);
        i += static_cast<size_t>(n);
    }
    return out;
}

/* The ink box of one character set at em size (millimetres) with its cell starting at x: a
 * full-width character fills most of its em square; a Latin letter, digit or mark is narrower
 * and only capitals, digits and letters with ascenders reach the cap height. Returns the
 * advance. */
double charBox(char32_t c, double x, double top, double em, Box *box) {
    if (c >= 0x80) {
        *box = {pixels(top + 0.06 * em), pixels(top + 0.94 * em), pixels(x + 0.06 * em),
                pixels(x + 0.94 * em)};
        return em;
    }
    const bool tall =
        (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        std::string_view("bdfhklt@/()").find(static_cast<char>(c)) != std::string_view::npos;
    const bool mark =
        std::string_view(".,:;-_'").find(static_cast<char>(c)) != std::string_view::npos;
    const double height = mark ? 0.12 : tall ? 0.72 : 0.52;
    const double width = mark ? 0.12 : 0.5;
    const double baseline = top + 0.8 * em;
    *box = {pixels(baseline - height * em), pixels(baseline), pixels(x + 0.05 * em),
            pixels(x + (0.05 + width) * em)};
    return 0.6 * em;
}

/* Every printed character of a card with its box (pixels) and its block's class; spaces
 * print nothing. */
std::vector<CardChar> cardChars(const CardContent &card) {
    std::vector<CardChar> chars;
    for (size_t l = 0; l < card.lines.size(); ++l) {
        const makecard::PrintedLine &line = card.lines[l];
        if (line.vertical) continue;
        const int klass = lineClass(card, line.text);
        double x = line.left;
        for (const char32_t c : codePoints(line.text)) {
            if (c == U' ' || c == U'\u3000') {
                x += c == U' ' ? 0.33 * line.size : line.size;
                continue;
            }
            Box box{};
            x += charBox(c, x, line.top, line.size, &box);
            chars.push_back({box, klass, static_cast<int>(l)});
        }
    }
    return chars;
}

/* The grid cell of a box on a card of width x height pixels, as field selection computes it. */
int gridCell(const Box &b, int32_t width, int32_t height) {
    int x = ((b.left + b.right) / 2 + width / 14) / (width / 7);
    int y = ((b.top + b.bottom) / 2 + height / 14) / (height / 7);
    x = std::clamp(x, 0, 6);
    y = std::clamp(y, 0, 6);
    return y * 7 + x;
}

double verticalOverlap(const Box &a, const Box &b) {
    const int32_t overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    if (overlap < 0) return 0;
    return std::max(static_cast<double>(overlap + 1) / (a.bottom - a.top + 1),
                    static_cast<double>(overlap + 1) / (b.bottom - b.top + 1));
}

/* The classes of the blocks before and after character i, as field selection's neighbour
 * search finds them (11 where there is none): candidates are the characters of other blocks
 * whose class is a field's (below 8) and differs from i's. */
std::pair<int, int> neighbourClasses(const std::vector<CardChar> &chars, size_t i) {
    const CardChar &c = chars[i];
    int before = -1, after = -1, above = -1, below = -1;
    for (size_t k = 0; k < chars.size(); ++k) {
        const CardChar &o = chars[k];
        if (o.line == c.line || o.klass >= 8 || o.klass == c.klass) continue;
        const int ki = static_cast<int>(k);
        const bool level = verticalOverlap(o.box, c.box) > 0.5;
        if (level && o.box.left < c.box.left &&
            (before < 0 || o.box.right >= chars[before].box.right)) {
            before = ki;
        }
        if (level && o.box.right > c.box.right &&
            (after < 0 || o.box.left <= chars[after].box.left)) {
            after = ki;
        }
        if (o.box.bottom < c.box.top) {
            if (above < 0) {
                above = ki;
            } else {
                const Box &a = chars[above].box;
                const bool same = verticalOverlap(o.box, a) > 0.5;
                if ((same && o.box.left >= a.left) || (!same && o.box.top >= a.bottom)) above = ki;
            }
        }
        if (o.box.top > c.box.bottom) {
            if (below < 0) {
                below = ki;
            } else {
                const Box &b = chars[below].box;
                const bool same = verticalOverlap(o.box, b) > 0.5;
                if ((same && o.box.left <= b.left) || (!same && o.box.bottom <= b.top)) below = ki;
            }
        }
    }
    if (before < 0) before = above;
    if (after < 0) after = below;
    return {before < 0 ? 11 : chars[before].klass, after < 0 ? 11 : chars[after].klass};
}

/* Counts a character of class klass in the 13 entries at base: its class's and all. */
void count(std::vector<int32_t> &table, size_t base, int klass) {
    ++table[base + static_cast<size_t>(klass)];
    ++table[base + 12];
}

}  // namespace

std::vector<CardContent> trainingCards(const makecard::SampleList &samples, int count,
                                       uint64_t seed) {
    vqtest::Random random(seed);
    std::vector<CardContent> cards;
    cards.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int n = 0; n < count; ++n) {
        CardContent card = makecard::makeCardContent(samples, makecard::Layout::Japanese, random);
        /* The whole card moved by up to 8 mm down or up and 12 mm across, its type 85 to 120
         * per cent of today's, kept on the card. */
        const double scale = 0.85 + 0.35 * random.unit();
        const double dx = -4 + 16 * random.unit(), dy = -8 + 16 * random.unit();
        for (makecard::PrintedLine &line : card.lines) {
            line.size *= scale;
            line.left = std::clamp(line.left * scale + dx, 2.0, kCardWidth - 10);
            line.top = std::clamp(line.top * scale + dy, 1.0, kCardHeight - line.size - 1);
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

datafiles::NameStatistics countNameStatistics(const std::vector<CardContent> &cards) {
    datafiles::NameStatistics model;
    const int32_t width = pixels(kCardWidth), height = pixels(kCardHeight);
    for (const CardContent &card : cards) {
        const std::vector<CardChar> chars = cardChars(card);
        /* The company name's mean character size (integer, as the stage computes it). */
        int64_t companySum = 0, companyCount = 0;
        for (const CardChar &c : chars) {
            if (c.klass != 1) continue;
            companySum += std::max(c.box.right - c.box.left, c.box.bottom - c.box.top) + 1;
            ++companyCount;
        }
        const int32_t companyMean =
            companyCount > 0 ? static_cast<int32_t>(companySum / companyCount) : 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            const CardChar &c = chars[i];
            const int32_t size = std::max(c.box.right - c.box.left, c.box.bottom - c.box.top) + 1;
            count(model.position, static_cast<size_t>(gridCell(c.box, width, height)) * 13,
                  c.klass);
            const double relSize = static_cast<double>(size) / height;
            const int bin = std::min(59, static_cast<int>(100 * relSize * 3));
            count(model.size, static_cast<size_t>(bin) * 13, c.klass);
            if (companyMean > 0) {
                const int r = std::min(29, static_cast<int>(size * 10.0 / companyMean + 0.5));
                /* [class][1][r]: the size against class 1's (the company's) mean. */
                ++model.relative[static_cast<size_t>((c.klass * 13 + 1) * 30 + r)];
                ++model.relative[static_cast<size_t>((12 * 13 + 1) * 30 + r)];
            }
            const auto [a, b] = neighbourClasses(chars, i);
            ++model.neighbour[static_cast<size_t>((a * 13 + c.klass) * 13 + b)];
            ++model.neighbour[static_cast<size_t>((a * 13 + 12) * 13 + b)];
            count(model.tail, 0, c.klass);
        }
    }
    return model;
}

datafiles::CharacterPairs countCompanyPairs(const std::vector<CardContent> &cards) {
    std::map<uint16_t, int64_t> chars;
    std::map<std::pair<uint16_t, uint16_t>, int64_t> pairs;
    int64_t charTotal = 0, pairTotal = 0;
    for (const CardContent &card : cards) {
        for (const makecard::PrintedLine &line : card.lines) {
            if (lineClass(card, line.text) != 1) continue;
            const auto codes = datafiles::sjisCodes(makecard::fullWidth(line.text));
            if (!codes) continue;
            for (size_t k = 0; k < codes->size(); ++k) {
                const uint16_t c = (*codes)[k];
                if (c == 0x8140) continue; /* the ideographic space prints nothing */
                ++chars[c];
                ++charTotal;
                if (k + 1 < codes->size() && (*codes)[k + 1] != 0x8140) {
                    ++pairs[{c, (*codes)[k + 1]}];
                    ++pairTotal;
                }
            }
        }
    }
    /* Per million, rounded up, so that a character or pair seen at all counts. */
    auto perMillion = [](int64_t n, int64_t total) {
        return static_cast<int32_t>((n * 1000000 + total - 1) / total);
    };
    datafiles::CharacterPairs model;
    for (const auto &[c, n] : chars) model.add(c, perMillion(n, charTotal));
    for (const auto &[p, n] : pairs) model.pair(p.first, p.second, perMillion(n, pairTotal));
    return model;
}

int writeFieldModels(const std::string &folder, Profile profile) {
    std::string error;
    const auto samples =
        makecard::readSampleList(folder + "/samples.txt", &error, makecard::WordPart::Training);
    if (!samples) {
        std::fprintf(stderr, "vq3-dicgen: the field models: %s\n", error.c_str());
        return 1;
    }
    const int n = kFieldModelCards[profile == Profile::Ci ? 0 : 1];
    const std::vector<CardContent> cards = trainingCards(*samples, n, 125);
    const datafiles::NameStatistics names = countNameStatistics(cards);
    const datafiles::CharacterPairs pairs = countCompanyPairs(cards);
    for (const auto &[name, bytes] :
         {std::pair{"statistics.data", datafiles::nameStatisticsBytes(names)},
          std::pair{"bigram.data", datafiles::characterPairBytes(pairs)}}) {
        if (!datafiles::writeDataFile(folder + "/" + name, bytes)) {
            std::fprintf(stderr, "vq3-dicgen: %s/%s cannot be written\n", folder.c_str(), name);
            return 1;
        }
    }
    std::printf(
        "statistics.data, bigram.data: counted on %d cards of today's Japanese layout (training "
        "words and faces, moved and scaled); %zu company characters, %zu pairs\n",
        n, pairs.codes.size(), pairs.pairs.size());
    return 0;
}

}  // namespace dicgen
