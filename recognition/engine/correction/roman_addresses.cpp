/*
 * roman_addresses.cpp: Japanese addresses written in Latin letters.
 *
 *   Addresses      correctRomanJapaneseAddress, correctRomanTownNames, markJapanCountryWord,
 *                  correctRomanAddressFromPrefecture
 *   Card tests     mailDomainsNotJapanese, phoneHasJapanCountryCode, hasAddressKindChars,
 *                  resetAddressMarks
 *   Characters     mergeBracketOneIntoLetterD, lineHasContactLabel, splitRecgAtEmptyColumn,
 *                  cutBinaryRect, splitRecgAtColumn, hasKuSuffixAt
 *
 * A romanised address is found by its municipality in "tesq_cities_jp.dic" (a word-tree file
 * whose payload names the municipality's prefecture), confirmed by the prefecture written
 * after it, a postal code or the word Japan; the street line above it, a building word and
 * the town part before the municipality follow. Kinds: 'R' municipality and town, 'Q'
 * prefecture, 'O' postal code, 'I' country, 'S' street, 'T' building; the address number is
 * the step byte.
 */
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "engine_state.h"
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "enomen_kinds.h"
#include "correction/line_correction_stage.h"
#include "enomen_lists.h"
#include "correction/postal_stage.h"
#include "line_steps.h"
#include "correction/correction_stage.h"

namespace {

using namespace eng;

// A full-width code of a table character: letters, digits, - . : and the space.
constexpr uint16_t fw(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(sj::kCapA + (c - 'A'));
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(sj::kSmallA + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<uint16_t>(sj::kDigit0 + (c - '0'));
    if (c == '-') return sj::kMinus;
    if (c == '.') return sj::kPeriod;
    if (c == ':') return sj::kColon;
    return sj::kSpace;
}

template <size_t W, size_t N>
constexpr std::array<std::array<uint16_t, W>, N> table(const char *const (&words)[N]) {
    std::array<std::array<uint16_t, W>, N> t{};
    for (size_t i = 0; i < N; ++i) {
        for (size_t k = 0; k < W && words[i][k] != '\0'; ++k) t[i][k] = fw(words[i][k]);
    }
    return t;
}

constexpr const char *kPrefectureWords[49] = {
    "Hokkai",   "Aomori",    "Akita",     "Iwate",     "Miyagi",  "Yamagata", "Fukushima",
    "Niigata",  "Nagano",    "Gunma",     "Tochigi",   "Ibaragi", "Kanagawa", "Chiba",
    "Saitama",  "Tokyo",     "Yamanashi", "Shizuoka",  "Aichi",   "Gifu",     "Mie",
    "Wakayama", "Shiga",     "Nara",      "Kyoto",     "Osaka",   "Ishikawa", "Toyama",
    "Fukui",    "Hyogo",     "Hiroshima", "Yamaguchi", "Shimane", "Tottori",  "Okayama",
    "Kagawa",   "Tokushima", "Kochi",     "Ehime",     "Fukuoka", "Saga",     "Nagasaki",
    "Kumamoto", "Oita",      "Miyazaki",  "Kagoshima", "Okinawa", "Tbkyo",    "Ibaraki"};
constexpr const char *kSuffixWords[14] = {
    "-Prefecture", "-Metropolis", "Prefecture", "Metropolis", "-Pref.", "Pref.", "-Pref",
    "Pref",        "-Ken",        "Ken",        "-Do",        "-Fu",    "Do",    "Fu"};
constexpr const char *kBuildingWords[12] = {"Corporation", "Building", "Bldg.", "Bldg",
                                            "Bld.",        "Bildg.",   "Tower", "Center",
                                            "Floor",       "Annex",    "Plaza", "Heights"};
constexpr const char *kJapanWords[2] = {"Japan", "Japanese"};
constexpr const char *kContactLabels[25] = {
    "facsimile", "telephone", "cellular", "INTERNET", "HOMEPAGE", "Website", "Direct",
    "E-mail",    "Mobile",    "Email",    "NIFTY",    "phone",    "Skype",   "voice",
    "http",      "cel",       "Ext",      "F:X",      "FAX",      "PHS",     "PTE",
    "TEL",       "URL",       "Web",      "www"};
constexpr const char *kChomeWord[1] = {"Chome"};
constexpr const char *kOlderBuildingWords[8] = {"Building", "Bldg.",  "Bldg",  "Bld.",
                                                "Tower",    "Center", "Floor", "Annex"};
constexpr const char *kCountryWords[3] = {"Japan", "Jpn", "Jp"};

/* The prefecture names in the postal regions' order (index = prefecture number - 1); entry
 * 47, Ｔｂｋｙｏ, is a misreading of Tokyo; entry 48 spells entry 11 as it is mostly printed
 * and is written in its own spelling. */
constexpr auto romanPrefectureTable = table<9>(kPrefectureWords);
constexpr auto prefectureSuffixTable = table<11>(kSuffixWords);
constexpr auto buildingWordTable = table<11>(kBuildingWords);
constexpr auto japanWordTable = table<8>(kJapanWords);
constexpr auto contactLabelTable = table<9>(kContactLabels);
constexpr auto chomeWord = table<5>(kChomeWord);
constexpr auto olderBuildingWordTable = table<8>(kOlderBuildingWords);
constexpr auto romanCountryWordTable = table<5>(kCountryWords);

/* The prefectures of the older step: the 47 names in the postal regions' order, the first
 * spelled in full (Ｈｏｋｋａｉｄｏ). */
constexpr auto olderPrefectureTable = [] {
    std::array<std::array<uint16_t, 9>, 47> t{};
    for (size_t i = 1; i < t.size(); ++i) t[i] = romanPrefectureTable[i];
    constexpr const char *kHokkaido = "Hokkaido";
    for (size_t k = 0; kHokkaido[k] != '\0'; ++k) t[0][k] = fw(kHokkaido[k]);
    return t;
}();

constexpr int kTokyo = 15;
constexpr int kMisreadTokyo = 47;
constexpr int kIbaragi = 11;
constexpr int kIbarakiSpelling = 48;
constexpr int kBuildingCorporation = 0;
constexpr uint16_t kKanaD = 0x8284; /* ｄ */

bool isOneLikeLetter(uint16_t c) {
    return c == sj::cap('I') || c == sj::small('f') || c == sj::small('i') || c == sj::small('l');
}
bool isZeroLikeLetter(uint16_t c) {
    return c == sj::cap('O') || c == sj::small('o');
}
bool isClosingBracket(uint16_t c) {
    return c == sj::kRParen || (c >= 0x816C && c <= 0x817A && c % 2 == 0);
}
bool isSeparator(const RECG *r) {
    return r != nullptr && indexOfSeparatorCode(firstCode(r)) != 0;
}
// The character after r in reading order across lines, null at the text's end.
RECG *nextInText(FLD *list, RECG *r, bool *lineChanged = nullptr) {
    Cursor c;
    if (r == nullptr || !cursorAt(list, r, &c)) return nullptr;
    const int s = c.next();
    if (lineChanged != nullptr) *lineChanged = s >= 2;
    return s == 0 ? nullptr : c.recg;
}
LINE_FLD *lineOf(FLD *list, const RECG *r) {
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    if (r == nullptr || findRecgOwner(list, r, &fld, &line) != 1) return nullptr;
    return line;
}

// Every line with characters, in reading order.
std::vector<LINE_FLD *> textLines(FLD *list) {
    std::vector<LINE_FLD *> out;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != nullptr && l != f->Lp; l = l->Np) {
            if (l->Rrp != nullptr && l->Rrp->Np != l->Rrp && l->Rrp->Np->candCount > 0) {
                out.push_back(l);
            }
        }
    }
    return out;
}

bool overlapsAcross(const LINE_FLD *a, const LINE_FLD *b) {
    return a->box[0] < b->box[2] && b->box[0] < a->box[2];
}

// The nearest line below (above) ref that overlaps it across and lies less than 1.25 times
// ref's height from it; null when none.
LINE_FLD *lineBelow(FLD *list, const LINE_FLD *ref) {
    LINE_FLD *best = nullptr;
    for (LINE_FLD *l : textLines(list)) {
        if (l == ref || !overlapsAcross(l, ref) || l->box[1] <= ref->box[1]) continue;
        if ((l->box[1] - ref->box[3]) * 4 >= lineHeight(ref) * 5) continue;
        if (best == nullptr || l->box[1] < best->box[1]) best = l;
    }
    return best;
}
LINE_FLD *lineAbove(FLD *list, const LINE_FLD *ref) {
    LINE_FLD *best = nullptr;
    for (LINE_FLD *l : textLines(list)) {
        if (l == ref || !overlapsAcross(l, ref) || l->box[1] >= ref->box[1]) continue;
        if ((ref->box[1] - l->box[3]) * 4 >= lineHeight(ref) * 5) continue;
        if (best == nullptr || l->box[1] > best->box[1]) best = l;
    }
    return best;
}

// A line, or one below it in the geometry of an address.
bool onLineOrBelow(FLD *list, const LINE_FLD *ref, const LINE_FLD *line) {
    return line == ref || line == lineBelow(list, ref);
}

// Steps from r to the next character of the address: along the line, else onto the first
// character of the line below; null when there is none.
RECG *stepInAddress(FLD *list, RECG *r) {
    LINE_FLD *line = lineOf(list, r);
    if (line == nullptr) return nullptr;
    if (RECG *n = charAfter(r, line->Rrp)) return n;
    LINE_FLD *below = lineBelow(list, line);
    return below != nullptr ? below->Rrp->Np : nullptr;
}

// The gap before r on its line (its left minus the previous right), 0 at the line start.
int32_t gapBefore(const RECG *r, const RECG *head) {
    RECG *b = charBefore(r, head);
    return b == nullptr ? 0 : r->box[0] - b->box[2];
}

// Marks a character as the address marks it: kind, its first code and distance, the number.
void markAddress(RECG *r, uint8_t kind, int16_t number) {
    markChar(r, kind, static_cast<int8_t>(number));
}

// Writes a word over the characters from r (table spelling, codes written).
int writeWord(FLD *list, RECG *r, const uint16_t *word, int slots, uint8_t kind, int16_t dist,
              int16_t number) {
    Cursor c;
    if (!cursorAt(list, r, &c)) return 0;
    return applyWordAtPosition(list, &c.fld, &c.lineHead, &c.line, &c.recg, word, slots, kind, dist,
                               static_cast<int8_t>(number), 1);
}

// The capital-letter fixes at a word start of a street or building line.
void fixWordStart(RECG *r, const RECG *head, const LINE_FLD *line) {
    RECG *b = charBefore(r, head);
    if (b != nullptr && firstCode(b) != sj::kSpace) return;
    const uint16_t code = firstCode(r);
    if (code < sj::kSmallA || code > sj::kSmallZ) return;
    if (code == sj::small('l')) {
        SetCand(r, sj::cap('I'));
    } else if (isCaseAmbiguousLetter(code) && r->box[1] < line->box[1] + lineHeight(line) / 10) {
        SetCand(r, static_cast<uint16_t>(code - 0x21));
    }
}

// The postal code at p (rule 4 of the municipality walk): true when marked; *next the
// character the address goes on with.
bool isDigitLike(uint16_t c) {
    return isFullDigit(c) || isZeroLikeLetter(c) || isOneLikeLetter(c);
}
bool isPostalDashLike(uint16_t c) {
    return c == sj::kMinus || c == sj::kHyphen || c == 0x815B /* ー */ || c == 0x815C /* ― */ ||
           c == sj::kPeriod || c == sj::kFwComma || c == sj::kMiddleDot;
}

/* A postal code printed NNN-NNNN whose digits were read in part as the letters they look like
 * (１５ｏ－ｏｏ４２, ２ＯＩ－ＯＯＯ４), or whose dash was read as a period, a comma or a middle
 * dot (small print): when three digit-like characters, a dash-like mark and four digit-like
 * characters stand at p, each group holding a digit and no digit following, the letters become
 * their digits and the mark the minus. */
void settlePostalCodeShape(RECG *p, const RECG *head) {
    RECG *chars[8] = {};
    RECG *r = p;
    for (int i = 0; i < 8; ++i, r = charAfter(r, head)) {
        if (r == nullptr) return;
        chars[i] = r;
    }
    if (r != nullptr && isFullDigit(firstCode(r))) return;
    if (!isPostalDashLike(firstCode(chars[3]))) return;
    bool digitBefore = false, digitAfter = false;
    for (int i = 0; i < 8; ++i) {
        if (i == 3) continue;
        const uint16_t c = firstCode(chars[i]);
        if (!isDigitLike(c)) return;
        if (isFullDigit(c)) (i < 3 ? digitBefore : digitAfter) = true;
    }
    if (!digitBefore || !digitAfter) return;
    for (int i = 0; i < 8; ++i) {
        const uint16_t c = firstCode(chars[i]);
        if (i == 3) {
            if (c != sj::kMinus) SetCand(chars[i], sj::kMinus);
        } else if (!isFullDigit(c)) {
            SetCand(chars[i], isZeroLikeLetter(c) ? sj::kDigit0 : sj::kDigit1);
        }
    }
}

bool readPostalCode(FLD *list, RECG *p, int16_t number, bool separatorLastAllowed, RECG **next) {
    *next = p;
    LINE_FLD *line = lineOf(list, p);
    if (line == nullptr) return false;
    RECG *head = line->Rrp;
    settlePostalCodeShape(p, head);
    if (isOneLikeLetter(firstCode(p))) {
        SetCand(p, sj::kDigit1);
        RECG *second = charAfter(p, head);
        bool changed = false;
        if (second != nullptr && isZeroLikeLetter(firstCode(second))) {
            SetCand(second, sj::kDigit0);
            changed = true;
        } else if (second != nullptr && isOneLikeLetter(firstCode(second))) {
            SetCand(second, sj::kDigit1);
            changed = true;
        }
        RECG *third = changed ? charAfter(second, head) : nullptr;
        if (third != nullptr && isZeroLikeLetter(firstCode(third))) SetCand(third, sj::kDigit0);
        if (third != nullptr && isOneLikeLetter(firstCode(third))) SetCand(third, sj::kDigit1);
    }
    const int run = countDigitRun(list, head, p, 1);
    RECG *r1 = charAfter(p, head);
    RECG *r2 = r1 != nullptr ? charAfter(r1, head) : nullptr;
    RECG *r3 = r2 != nullptr ? charAfter(r2, head) : nullptr;
    if (run < 3 || !isFullDigit(firstCode(p)) || !isFullDigit(firstCode(r1)) ||
        !isFullDigit(firstCode(r2)) || (run > 3 && r3 != nullptr && isFullDigit(firstCode(r3)))) {
        return false;
    }
    const int limit = std::min(run, 8);
    std::vector<RECG *> marked;
    bool dashOrKanji = false, undone = false;
    RECG *r = p;
    for (int i = 0; i < limit && r != nullptr; ++i) {
        // Inside the run the digit count took as numerals, a letter O or l is the digit it
        // looks like ("123-O861").
        if (i > 0 && (isZeroLikeLetter(firstCode(r)) || isOneLikeLetter(firstCode(r)))) {
            SetCand(r, isZeroLikeLetter(firstCode(r)) ? sj::kDigit0 : sj::kDigit1);
        }
        const uint16_t code = firstCode(r);
        const bool kanaKanji = code > 0x829A;
        if (isFullDigit(code) || kanaKanji || (code == sj::kMinus && !dashOrKanji)) {
            if (kanaKanji || code == sj::kMinus) dashOrKanji = true;
            markAddress(r, KIND_POSTCODE, number);
            marked.push_back(r);
        } else if (!(separatorLastAllowed && i == limit - 1 && isSeparator(r))) {
            undone = true;
            break;
        }
        r = charAfter(r, head);
    }
    if (undone) {
        for (RECG *m : marked) {
            setKindByte(m, KIND_UNDETERMINED);
            setStepByte(m, 0);
            m->outCode = 0;
            m->score = 0;
        }
    }
    // The next part: the first non-separator at least a third of its line tall on an
    // overlapping line.
    RECG *from = marked.empty() ? p : marked.back();
    if (undone) {
        from = p;
        for (size_t i = 1; i < marked.size() + 1 && from != nullptr; ++i) {
            from = nextInText(list, from);
        }
    }
    RECG *n = from != nullptr ? nextInText(list, from) : nullptr;
    while (n != nullptr) {
        LINE_FLD *nl = lineOf(list, n);
        if (nl == nullptr || (nl != line && !overlapsAcross(nl, line))) {
            n = nullptr;
            break;
        }
        if (!isSeparator(n) && recgHeight(n) * 3 >= lineHeight(nl)) break;
        n = nextInText(list, n);
    }
    *next = n;
    return !undone;
}

// The country word at r: true when Ｊａｐａｎ was written; *after the character after it.
bool readCountryWord(FLD *list, RECG *r, int16_t number, RECG **after) {
    *after = r;
    int index = 0, covered = 0;
    int16_t dist = 0x7FFF;
    if (r == nullptr || kindByte(r) != KIND_UNDETERMINED ||
        findBestTableWord(list, r, &japanWordTable[0][0], 2, 8, &index, &dist, &covered, 0) == 0 ||
        index != 0 || covered <= 0) {
        return false;
    }
    // Ｊａｐａｎｅｓｅ read in full is no country word.
    int longer = 0;
    int16_t longerDist = 0x7FFF;
    if (findBestTableWord(list, r, &japanWordTable[1][0], 1, 8, &index, &longerDist, &longer, 0) !=
            0 &&
        longer > 5) {
        return false;
    }
    const int n = std::min(covered, 5);
    if (firstCode(r) != sj::cap('J')) SetCand(r, sj::cap('J'));
    uint16_t word[5] = {};
    for (int i = 0; i < n; ++i) word[i] = japanWordTable[0][i];
    LINE_FLD *line = lineOf(list, r);
    RECG *last = charOnLine(r, line->Rrp, n - 1);
    writeWord(list, r, word, n, KIND_COUNTRY, dist, number);
    *after = last != nullptr ? nextInText(list, last) : nullptr;
    return true;
}

// What one municipality found along the walk.
struct Municipality {
    RECG *start = nullptr;
    std::vector<uint16_t> word;
    std::vector<std::pair<RECG *, uint16_t>> suffixLetters;  // loosely read, set when written
    int16_t dist = 0;
    bool written = false;
};

void writeMunicipality(FLD *list, Municipality *m, int16_t number) {
    if (m->written) return;
    for (const auto &[r, code] : m->suffixLetters) SetCand(r, code);
    m->word.push_back(0);
    writeWord(list, m->start, m->word.data(), static_cast<int>(m->word.size()), KIND_CITY, m->dist,
              number);
    m->word.pop_back();
    m->written = true;
}

// The capital fixes and the street kind over a line from r back to its start: the leftmost
// character given 'S' (null when none); *digit when one of them is a digit.
RECG *markStreetBack(RECG *r, LINE_FLD *line, int16_t number, bool *digit, int32_t maxGap) {
    RECG *head = line->Rrp;
    RECG *leftmost = nullptr;
    for (RECG *c = r; c != nullptr; c = charBefore(c, head)) {
        if (maxGap > 0 && c != r) {
            RECG *later = charAfter(c, head);
            const RECG *earlier = c;
            if ((kindByte(c) == 0 || firstCode(c) == sj::kSpace) &&
                charBefore(c, head) != nullptr) {
                earlier = charBefore(c, head);
            }
            if (later != nullptr && later->box[0] - earlier->box[2] > maxGap) break;
        }
        fixWordStart(c, head, line);
        if (kindByte(c) == KIND_UNDETERMINED || kindByte(c) == 0) {
            markAddress(c, KIND_STREET, number);
            if (isFullDigit(firstCode(c))) *digit = true;
            leftmost = c;
        }
    }
    return leftmost;
}

void repairLine(LINE_FLD *line, ImageInfo *image) {
    correctionServices().insertWordSpaces(line, &image->pict[0]);
    fixLetterCaseInLine(line);
}

// The building word on a line from r on: its first character, row and covered count.
struct BuildingWord {
    RECG *at = nullptr;
    int row = 0;
    int length = 0;
    int16_t dist = 0;
};
BuildingWord findBuildingWord(FLD *list, RECG *from, const RECG *head) {
    BuildingWord found;
    for (RECG *r = from; r != nullptr; r = charAfter(r, head)) {
        int index = 0, covered = 0;
        int16_t dist = 0x7FFF;
        if (findBestTableWord(list, r, &buildingWordTable[0][0], 12, 11, &index, &dist, &covered,
                              0) == 0 ||
            covered < 1 || index == kBuildingCorporation) {
            continue;
        }
        found.at = r;
        found.row = index;
        found.length = std::min(covered, codeCount(buildingWordTable[index].data(), 11));
        found.dist = dist;
    }
    return found;
}

// The building part from the street run's start s: the position the town part starts from.
RECG *markBuilding(FLD *list, RECG *s, int16_t number, ImageInfo *image) {
    LINE_FLD *sLine = lineOf(list, s);
    if (sLine == nullptr) return s;
    BuildingWord b = findBuildingWord(list, s, sLine->Rrp);
    RECG *start = s;
    LINE_FLD *bLine = sLine;
    if (b.at == nullptr || b.at == s) {
        LINE_FLD *above = lineAbove(list, sLine);
        if (above == nullptr) return s;
        b = findBuildingWord(list, above->Rrp->Np, above->Rrp);
        if (b.at == nullptr || b.at == above->Rrp->Np) return s;
        start = above->Rrp->Np;
        bLine = above;
    }
    repairLine(bLine, image);
    RECG *head = bLine->Rrp;
    for (RECG *r = start; r != nullptr && r != b.at; r = charAfter(r, head)) {
        fixWordStart(r, head, bLine);
        const uint8_t k = kindByte(r);
        if (k == KIND_UNDETERMINED || k == KIND_STREET || k == 0)
            markAddress(r, KIND_BUILDING, number);
    }
    const uint8_t firstKind = kindByte(b.at);
    RECG *r = b.at;
    RECG *last = b.at;
    for (int n = 0; r != nullptr && n < b.length; r = charAfter(r, head)) {
        if (firstCode(r) == sj::kSpace) continue;
        if (kindByte(r) != firstKind) break;
        setKindByte(r, KIND_UNDETERMINED);
        last = r;
        ++n;
    }
    const int written =
        writeWord(list, b.at, buildingWordTable[b.row].data(), 11, KIND_BUILDING, b.dist, number);
    RECG *pos = charAfter(last, head);
    if (pos != nullptr && isClosingBracket(firstCode(pos))) {
        if (kindByte(pos) == KIND_UNDETERMINED || kindByte(pos) == KIND_STREET) {
            markAddress(pos, KIND_BUILDING, number);
        }
        pos = charAfter(pos, head);
    }
    if (written != 1 || pos == nullptr) return nextInText(list, last);
    RECG *from = pos;
    while (pos != nullptr && isSeparator(pos)) pos = charAfter(pos, head);
    while (pos != nullptr && isFullDigit(firstCode(pos))) pos = charAfter(pos, head);
    if (pos == nullptr) return nextInText(list, last);
    if (firstCode(pos) == sj::cap('F')) {
        for (RECG *c = from;; c = charAfter(c, head)) {
            const uint8_t k = kindByte(c);
            if (k == KIND_UNDETERMINED || k == KIND_STREET || k == 0) {
                markAddress(c, KIND_BUILDING, number);
            }
            if (c == pos) break;
        }
        pos = charAfter(pos, head);
    }
    if (pos != nullptr && isClosingBracket(firstCode(pos)) &&
        (kindByte(pos) == KIND_UNDETERMINED || kindByte(pos) == KIND_STREET)) {
        markAddress(pos, KIND_BUILDING, number);
    }
    return pos != nullptr ? pos : nextInText(list, last);
}

// The town part before the municipality, from p: false when the address ended early.
bool markTownPart(FLD *list, RECG *p, int16_t number) {
    RECG *r = p;
    while (r != nullptr && kindByte(r) != KIND_STREET) r = nextInText(list, r);
    if (r == nullptr) return false;
    LINE_FLD *line = lineOf(list, r);
    // The town starts at the first letter that comes after a digit (or is the first street
    // character).
    RECG *t = nullptr;
    bool eligible = true, digitSeen = false;
    for (; r != nullptr; r = nextInText(list, r)) {
        if (kindByte(r) != KIND_STREET) {
            if (kindByte(r) == KIND_CITY) break;
            continue;
        }
        if (firstCode(r) == sj::kFwComma) {
            t = nextInText(list, r);
            if (t != nullptr && firstCode(t) == sj::kDigit0) SetCand(t, sj::cap('O'));
            break;
        }
        // A Latin letter: a digit misread as a Greek or Cyrillic letter (б for ６) starts no
        // town name.
        if ((isFullCapital(firstCode(r)) || isFullSmall(firstCode(r))) && eligible) {
            t = r;
            break;
        }
        // A bar after the number's digits before a small letter on its line is the town's
        // capital I (a sans-serif I is one bar; a town name starts with a capital): the town
        // starts at it, and the town tree reads it as the I.
        if (firstCode(r) == sj::kVBar && digitSeen) {
            LINE_FLD *own = lineOf(list, r);
            RECG *after = own != nullptr ? charAfter(r, own->Rrp) : nullptr;
            if (after != nullptr && isFullSmall(firstCode(after))) {
                t = r;
                break;
            }
        }
        digitSeen = digitSeen || isFullDigit(firstCode(r));
        eligible = digitSeen;
    }
    if (t == nullptr) return false;
    line = lineOf(list, t);
    RECG *head = line->Rrp;
    // The number's last characters read as letters (２－１－２０ read ２－１－２Ｏ, ５－１１－１１
    // read ５－１ｌ－ｌｌ, a ６ read ｄ): from a letter right after a digit to the word gap (a
    // space, or a gap wider than the one before the letter), before a Latin letter, up to four
    // characters that are digits, minus signs or letters like ０ and １ -- or one letter with a
    // digit among its candidates -- are the number's. The town starts behind the gap. So are
    // they from a one or zero read as a letter right after the number's dash (４－ｌｏ－９). A
    // wider gap before a minus or a digit (after the dash also before a lone one or zero read
    // as a letter) is no word gap: small print sets the dash apart from the digits by more than two
    // digits stand apart.
    const RECG *d = charBefore(t, head);
    const RECG *beforeDash =
        d != nullptr && firstCode(d) == sj::kMinus ? charBefore(d, head) : nullptr;
    const bool afterDigit = d != nullptr && isFullDigit(firstCode(d));
    const bool afterNumberDash = beforeDash != nullptr && isFullDigit(firstCode(beforeDash)) &&
                                 (isOneLikeLetter(firstCode(t)) || isZeroLikeLetter(firstCode(t)));
    if (afterDigit || afterNumberDash) {
        const int32_t inside = gapBefore(t, head);
        std::vector<RECG *> run;
        RECG *town = nullptr;
        for (RECG *q = t; q != nullptr && run.size() < 5; q = charAfter(q, head)) {
            run.push_back(q);
            RECG *next = charAfter(q, head);
            if (next == nullptr) break;
            const bool space = firstCode(next) == sj::kSpace;
            // A capital before a small letter starts a word whatever the gap before it: small
            // print sets the town's name as close to the number as the number's own digits.
            const RECG *second = charAfter(next, head);
            const bool capitalHead = isFullCapital(firstCode(next)) && second != nullptr &&
                                     isFullSmall(firstCode(second));
            if (space || capitalHead || next->box[0] - q->box[2] > inside) {
                const uint16_t c = firstCode(next);
                // A lone one or zero read as a letter (no letter after it) is the number's too.
                const RECG *afterNext = charAfter(next, head);
                const bool digitLike =
                    afterNumberDash && (isOneLikeLetter(c) || isZeroLikeLetter(c)) &&
                    !(afterNext != nullptr &&
                      (isFullCapital(firstCode(afterNext)) || isFullSmall(firstCode(afterNext))));
                if (!space && (c == sj::kMinus || isFullDigit(c) || digitLike)) continue;
                while (next != nullptr && firstCode(next) == sj::kSpace) {
                    next = charAfter(next, head);
                }
                if (next != nullptr &&
                    (isFullCapital(firstCode(next)) || isFullSmall(firstCode(next)))) {
                    town = next;
                }
                break;
            }
        }
        bool number = town != nullptr && run.size() <= 4;
        for (RECG *q : run) {
            const uint16_t c = firstCode(q);
            number = number && (isFullDigit(c) || c == sj::kMinus || isOneLikeLetter(c) ||
                                isZeroLikeLetter(c));
        }
        uint16_t digit = 0;
        if (!number && town != nullptr && run.size() == 1) {
            for (int i = 1; i < run[0]->candCount && i < 10 && digit == 0; ++i) {
                if (isFullDigit(run[0]->code[i])) digit = run[0]->code[i];
            }
        }
        if (number || digit != 0) {
            for (RECG *q : run) {
                const uint16_t c = firstCode(q);
                if (isZeroLikeLetter(c)) SetCand(q, sj::kDigit0);
                if (isOneLikeLetter(c)) SetCand(q, sj::kDigit1);
            }
            if (digit != 0) SetCand(run[0], digit);
            t = town;
        }
    }
    // A zero or one set apart before the town name belongs to it (Ｏｔｅｍａｃｈｉ, Ｉｃｈｉ...).
    if (RECG *b = charBefore(t, head)) {
        if ((firstCode(b) == sj::kDigit0 || firstCode(b) == sj::kDigit1) &&
            gapBefore(b, head) > t->box[0] - b->box[2] && charBefore(b, head) != nullptr) {
            SetCand(b, firstCode(b) == sj::kDigit0 ? sj::cap('O') : sj::cap('I'));
            t = b;
        }
    }
    RECG *b = charBefore(t, head);
    if (isOneLikeLetter(firstCode(t)) && b != nullptr && firstCode(b) == sj::kMinus) {
        SetCand(t, sj::kDigit1);
        RECG *n = charAfter(t, head);
        if (n != nullptr) {
            t = n;
            RECG *nn = charAfter(t, head);
            const uint16_t code = firstCode(t);
            // A space read after the zero is the word gap itself: the name starts behind it.
            const bool spaceAfter = nn != nullptr && firstCode(nn) == sj::kSpace;
            if ((code == sj::kDigit0 || code == sj::small('o') || code == sj::cap('O')) &&
                nn != nullptr && (spaceAfter || gapBefore(t, head) < nn->box[0] - t->box[2])) {
                SetCand(t, sj::kDigit0);
                t = nn;
                while (spaceAfter && charAfter(t, head) != nullptr && firstCode(t) == sj::kSpace) {
                    t = charAfter(t, head);
                }
            }
        }
    }
    int index = 0, covered = 0;
    int16_t dist = 0x7FFF;
    if (findBestTableWord(list, t, &chomeWord[0][0], 1, 5, &index, &dist, &covered, 0) != 0) {
        RECG *dash = charBefore(t, head);
        if (dash == nullptr) return false;
        if (firstCode(dash) == sj::kMinus) t = dash;
        RECG *d1 = charBefore(t, head);
        if (d1 == nullptr) return false;
        if (isFullDigit(firstCode(d1))) {
            RECG *after = charAfter(d1, head);
            t = d1;
            RECG *d2 = charBefore(d1, head);
            if (d2 != nullptr && isFullDigit(firstCode(d2)) && after != nullptr &&
                (d1->box[0] - d2->box[2]) * 4 < (after->box[0] - d1->box[2]) * 5) {
                t = d2;
            }
        }
    }
    for (RECG *c = t; c != nullptr; c = nextInText(list, c)) {
        if (kindByte(c) == KIND_CITY) return true;
        LINE_FLD *cl = lineOf(list, c);
        if (cl != line && !(overlapsAcross(cl, line) && cl->box[1] > line->box[1] &&
                            (cl->box[1] - line->box[3]) * 4 < lineHeight(line) * 5)) {
            continue;
        }
        if (kindByte(c) != KIND_UNDETERMINED) markAddress(c, KIND_CITY, number);
    }
    return false;
}

// A letter of a municipality suffix as read: its own letter, or for the i of "shi" the
// capital I or the l that small print often reads it as.
bool isSuffixLetter(uint16_t read, uint16_t letter) {
    return read == letter ||
           (letter == sj::small('i') && (read == sj::cap('I') || read == sj::small('l')));
}

// The romanised suffix n places on from recg that belongs to the municipality word: a ward's
// "-ku" or a city's "-shi", the dash read as the hyphen or the minus, or as a period or a
// middle dot (the short dash of small print). Its codes are added to the word, the dash as
// read (a period or a dot as the minus, the dash a Latin card prints) and the letters as they
// are spelt, so the prefecture is looked for behind it; the characters read loosely are noted,
// to be set to those codes when the word is written.
void appendMunicipalitySuffix(RECG *recg, const RECG *head, int n, Municipality *m) {
    static constexpr std::array<uint16_t, 3> kSuffixes[] = {
        {sj::small('k'), sj::small('u'), 0}, {sj::small('s'), sj::small('h'), sj::small('i')}};
    RECG *dash = charOnLine(recg, head, n);
    const uint16_t d = firstCode(dash);
    const bool shortDash = d == sj::kPeriod || d == sj::kMiddleDot;
    if (dash == nullptr || (d != sj::kHyphen && d != sj::kMinus && !shortDash)) return;
    for (const auto &suffix : kSuffixes) {
        const size_t letters = suffix[2] != 0 ? 3 : 2;
        std::vector<uint16_t> codes{shortDash ? sj::kMinus : d};
        std::vector<std::pair<RECG *, uint16_t>> loose;
        if (shortDash) loose.emplace_back(dash, sj::kMinus);
        RECG *r = dash;
        while (codes.size() <= letters && (r = charAfter(r, head)) != nullptr &&
               isSuffixLetter(firstCode(r), suffix[codes.size() - 1])) {
            const uint16_t letter = suffix[codes.size() - 1];
            if (firstCode(r) != letter) loose.emplace_back(r, letter);
            codes.push_back(letter);
        }
        if (codes.size() == letters + 1) {
            m->word.insert(m->word.end(), codes.begin(), codes.end());
            m->suffixLetters = std::move(loose);
            return;
        }
    }
}

// The address of the municipality at c; returns whether it was taken and the character the
// walk goes on after.
bool readAddressAt(FLD *list, RECG *c, FILE *cityFile, int16_t *number, ImageInfo *image) {
    LINE_FLD *line = lineOf(list, c);
    RECG *head = line->Rrp;
    uint16_t *codes = nullptr;
    uint8_t payload[8] = {};
    int16_t avgDist = 0;
    int length = 0;
    if (matchWordInDicFile(list, c, cityFile, &codes, payload, &avgDist, &length) <= 0 ||
        length < 3 || charOnLine(c, head, length - 1) == nullptr) {
        std::free(codes);
        return false;
    }
    Municipality m;
    m.start = c;
    m.dist = avgDist;
    m.word.assign(codes, codes + length);
    std::free(codes);
    // A name that several prefectures' municipalities share (top bits 01, the set of those
    // prefectures behind) counts only when one of them is written after it.
    const bool shared = (payload[0] & 0xC0) == 0x40;
    if (((payload[0] & 0xC0) != 0x80 && !shared) || lineHasContactLabel(line, c) != 0 ||
        hasLatinLetterInRun(c, head, length) == 0) {
        return false;
    }
    appendMunicipalitySuffix(c, head, length, &m);
    const int n = static_cast<int>(m.word.size());
    RECG *wordLast = charOnLine(c, head, n - 1);

    // Behind the word: over wide gaps and separators, onto the line below where needed.
    const int32_t w = line->lineWord[0] > 0 ? line->lineWord[0] : meanLineCharWidth(line);
    RECG *pos = stepInAddress(list, wordLast);
    auto wideGap = [&](RECG *r) {
        LINE_FLD *l = lineOf(list, r);
        return l != nullptr && gapBefore(r, l->Rrp) > 3 * w;
    };
    if (pos != nullptr && wideGap(pos)) {
        LINE_FLD *below = lineBelow(list, lineOf(list, pos));
        pos = below != nullptr ? below->Rrp->Np : nullptr;
    }
    while (pos != nullptr && isSeparator(pos)) {
        pos = stepInAddress(list, pos);
        if (pos != nullptr && wideGap(pos)) {
            LINE_FLD *below = lineBelow(list, lineOf(list, pos));
            pos = below != nullptr ? below->Rrp->Np : nullptr;
        }
    }
    if (pos != nullptr && firstCode(pos) > 0x829A && splitRecgAtEmptyColumn(&pos, image) == 1 &&
        isSeparator(pos)) {
        LINE_FLD *pl = lineOf(list, pos);
        if (RECG *n2 = charAfter(pos, pl->Rrp)) pos = n2;
    }

    // The prefecture, which must be the municipality's own.
    bool prefecture = false, postal = false, country = false;
    int prefIndex = -1, prefCovered = 0;
    int16_t prefDist = 0x7FFF;
    if (pos != nullptr && kindByte(pos) == KIND_UNDETERMINED &&
        findBestTableWord(list, pos, &romanPrefectureTable[0][0], 49, 9, &prefIndex, &prefDist,
                          &prefCovered, 0) != 0) {
        const int p = prefIndex == kMisreadTokyo      ? kTokyo
                      : prefIndex == kIbarakiSpelling ? kIbaragi
                                                      : prefIndex;
        uint8_t set[8] = {};
        makeStateBitSet(p, set);
        prefecture =
            shared ? (set[7 - p / 8] & payload[7 - p / 8]) != 0 : std::equal(set, set + 8, payload);
        if (!prefecture) {
            // Another prefecture's name is left as it is; the postal code may follow it.
            RECG *last = pos;
            for (int i = 1; i < prefCovered && last != nullptr; ++i) last = nextInText(list, last);
            RECG *behind = last != nullptr ? nextInText(list, last) : nullptr;
            while (behind != nullptr && isSeparator(behind)) behind = nextInText(list, behind);
            if (behind != nullptr && onLineOrBelow(list, lineOf(list, pos), lineOf(list, behind))) {
                pos = behind;
            }
        }
    }
    if (shared && !prefecture) return false;
    if (prefecture) {
        const int p = prefIndex == kMisreadTokyo ? kTokyo : prefIndex; /* the spelling written */
        LINE_FLD *pl = lineOf(list, pos);
        const int nameLength = codeCount(romanPrefectureTable[p].data(), 9);
        std::vector<uint16_t> name(romanPrefectureTable[p].begin(),
                                   romanPrefectureTable[p].begin() + nameLength);
        RECG *behind = charOnLine(pos, pl->Rrp, nameLength);
        int suffix = 0, suffixCovered = 0;
        int16_t suffixDist = 0x7FFF;
        int suffixChars = 0;
        if (behind != nullptr && kindByte(behind) == KIND_UNDETERMINED &&
            findBestTableWord(list, behind, &prefectureSuffixTable[0][0], 14, 11, &suffix,
                              &suffixDist, &suffixCovered, 0) != 0) {
            const int sl = codeCount(prefectureSuffixTable[suffix].data(), 11);
            name.insert(name.end(), prefectureSuffixTable[suffix].begin(),
                        prefectureSuffixTable[suffix].begin() + sl);
            suffixChars = suffixCovered;
        }
        writeMunicipality(list, &m, *number);
        // Characters between the municipality and the prefecture on one line belong to it, but
        // for the separators before the prefecture ("Chiyoda-ku, Tokyo 100-0005"): they are
        // dropped, so the municipality ends with its own letters.
        if (lineOf(list, pos) == line) {
            for (RECG *r = charAfter(charOnLine(c, head, n - 1), head); r != nullptr && r != pos;
                 r = charAfter(r, head)) {
                if (kindByte(r) == KIND_UNDETERMINED) markAddress(r, KIND_CITY, *number);
            }
            for (RECG *r = charBefore(pos, head);
                 r != nullptr && isSeparator(r) && kindByte(r) == KIND_CITY;
                 r = charBefore(r, head)) {
                markAddress(r, KIND_DROP, *number);
            }
        }
        RECG *prefLast = charOnLine(pos, pl->Rrp, nameLength + suffixChars - 1);
        name.push_back(0);
        writeWord(list, pos, name.data(), static_cast<int>(name.size()), KIND_PREFECTURE, prefDist,
                  *number);
        // The postal code behind it, on its line or the line below.
        pos = prefLast != nullptr ? nextInText(list, prefLast) : nullptr;
        while (pos != nullptr && isSeparator(pos)) pos = nextInText(list, pos);
        if (pos != nullptr && !onLineOrBelow(list, pl, lineOf(list, pos))) pos = nullptr;
    }
    if (pos != nullptr) {
        RECG *next = nullptr;
        postal = readPostalCode(list, pos, *number, true, &next);
        pos = next;
        if (postal && !prefecture) writeMunicipality(list, &m, *number);
    }
    // The country word, and a postal code after it.
    RECG *after = nullptr;
    if (pos != nullptr && readCountryWord(list, pos, *number, &after)) {
        country = true;
        LINE_FLD *cl = lineOf(list, pos);
        if (!postal) {
            RECG *p = after;
            while (p != nullptr && isSeparator(p)) p = nextInText(list, p);
            if (p != nullptr && (isFullDigit(firstCode(p)) || isOneLikeLetter(firstCode(p))) &&
                onLineOrBelow(list, cl, lineOf(list, p))) {
                RECG *next = nullptr;
                postal = readPostalCode(list, p, *number, false, &next);
            }
        }
        if (!prefecture) writeMunicipality(list, &m, *number);
    } else if (prefecture && !postal && pos != nullptr) {
        // A postal code among the last 8 characters of the prefecture's line.
        LINE_FLD *pl = lineOf(list, pos);
        RECG *last = lastCharOf(pl);
        if (last != nullptr && isClosingBracket(firstCode(last))) last = charBefore(last, pl->Rrp);
        int remaining = 0;
        for (RECG *r = pos; r != nullptr && r != last; r = charAfter(r, pl->Rrp)) ++remaining;
        RECG *p = pos;
        for (; remaining >= 8 && p != nullptr; --remaining) p = charAfter(p, pl->Rrp);
        while (p != nullptr && isSeparator(p)) p = nextInText(list, p);
        if (p != nullptr && (isFullDigit(firstCode(p)) || isOneLikeLetter(firstCode(p)))) {
            RECG *next = nullptr;
            postal = readPostalCode(list, p, *number, false, &next);
        }
    }
    if (!prefecture && !postal && !country) return false;

    // The street line: the character before c, on c's line or the line above it.
    RECG *streetEnd = charBefore(c, head);
    if (streetEnd == nullptr) {
        LINE_FLD *above = lineAbove(list, line);
        streetEnd = above != nullptr ? lastCharOf(above) : nullptr;
    }
    if (streetEnd == nullptr) return true;
    LINE_FLD *streetLine = lineOf(list, streetEnd);
    repairLine(streetLine, image);
    bool digit = false;
    RECG *s = markStreetBack(streetEnd, streetLine, *number, &digit, 0);
    if (s == nullptr) return true;
    if (!digit) {
        LINE_FLD *upper = lineAbove(list, streetLine);
        if (upper == nullptr || lineHasDigitCand(upper) == 0) return true;
        bool upperDigit = false;
        for (RECG *r = upper->Rrp->Np; r != upper->Rrp && r->candCount > 0; r = r->Np) {
            upperDigit = upperDigit || isFullDigit(firstCode(r));
        }
        if (!upperDigit) return true;
        for (RECG *r = s; r != nullptr && kindByte(r) == KIND_STREET;
             r = charAfter(r, streetLine->Rrp)) {
            setKindByte(r, KIND_CITY);
        }
        repairLine(upper, image);
        const int32_t uw = upper->lineWord[0] > 0 ? upper->lineWord[0] : meanLineCharWidth(upper);
        RECG *upperStart =
            markStreetBack(lastCharOf(upper), upper, *number, &upperDigit, uw * 5 / 4);
        if (upperStart != nullptr) s = upperStart;
    }
    RECG *p = markBuilding(list, s, *number, image);
    if (p == nullptr) p = s;
    if (markTownPart(list, p, *number)) ++*number;
    return true;
}

// Reads the union of two boxes as one character: the result's first code and distance.
bool readUnion(RECG *a, RECG *b, ImageInfo *image, RECG *into) {
    setRecgBox(into, std::min(a->box[0], b->box[0]), std::min(a->box[1], b->box[1]),
               std::max(a->box[2], b->box[2]), std::max(a->box[3], b->box[3]));
    return readPart(into, image, nullptr) == 1 && into->candCount > 0 && into->dist[0] < 1800;
}

}  // namespace

int mergeBracketOneIntoLetterD(FLD *list, ImageInfo *image) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    for (;;) {
        RECG *r = c.recg;
        RECG *n = charAfter(r, c.recgHead);
        const uint16_t code = firstCode(r);
        const bool open = code == sj::kLParen || (code >= 0x816B && code <= 0x8179 && code % 2);
        const uint16_t nc = firstCode(n);
        if (open && n != nullptr && r->box[1] > c.line->box[1] + lineHeight(c.line) / 10 &&
            (nc == sj::kDigit1 || nc == sj::cap('I') || nc == sj::small('i') ||
             nc == sj::small('l'))) {
            RECG *merged = allocRecg();
            if (merged == nullptr) return ENG_ERR_MEMORY;
            if (readUnion(r, n, image, merged)) {
                SetCand(merged, kKanaD);
                merged->PASS = r->PASS;
                setKindByte(merged, kindByte(r));
                setStepByte(merged, stepByte(r));
                merged->outCode = merged->code[0];
                merged->score = merged->dist[0];
                RECG *parts[1] = {merged};
                unlinkAndFreeRecg(n);
                replaceByParts(r, parts, 1);
                c.recg = merged;
            } else {
                freeRecg(merged);
            }
        }
        if (c.next() == 0) return 1;
    }
}

int lineHasContactLabel(LINE_FLD *line, RECG *recg) {
    if (line == nullptr || line->Rrp == nullptr) return 0;
    RECG *head = line->Rrp;
    for (RECG *r = head->Np; r != head && r->candCount > 0; r = r->Np) {
        if (firstCode(r) == sj::kAt) return 1;
    }
    for (RECG *r = head->Np; r != head && r != recg && r->candCount > 0; r = r->Np) {
        for (const auto &label : contactLabelTable) {
            const int n = codeCount(label.data(), 9);
            RECG *t = r;
            int k = 0;
            for (; k < n && t != nullptr; ++k, t = charAfter(t, head)) {
                const uint16_t code = firstCode(t);
                if (code != label[k] && code != label[k] + 33) break;
            }
            if (k == n) return 1;
        }
    }
    return 0;
}

int hasKuSuffixAt(RECG *recg, const RECG *head, int n) {
    RECG *a = charOnLine(recg, head, n);
    RECG *b = a != nullptr ? charAfter(a, head) : nullptr;
    RECG *c = b != nullptr ? charAfter(b, head) : nullptr;
    return c != nullptr && firstCode(a) == sj::kHyphen && firstCode(b) == sj::small('k') &&
                   firstCode(c) == sj::small('u')
               ? 3
               : 0;
}

int cutBinaryRect(const CPict *page, const int32_t *rect, uint8_t **pixels, int32_t *width,
                  int32_t *height) {
    *pixels = nullptr;
    if (page == nullptr || page->data == nullptr || page->depth != 1 || rect[0] < 0 ||
        rect[1] < 0 || rect[2] < rect[0] || rect[3] < rect[1] || rect[2] >= page->cje * 8 ||
        rect[3] >= page->height) {
        return ENG_ERR_DIC_MEMORY;
    }
    *width = rect[2] - rect[0] + 1;
    *height = rect[3] - rect[1] + 1;
    uint8_t *out = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(*width) * *height, 1));
    if (out == nullptr) return ENG_ERR_MEMORY;
    for (int32_t y = 0; y < *height; ++y) {
        const unsigned char *row = page->data + static_cast<size_t>(rect[1] + y) * page->cje;
        for (int32_t x = 0; x < *width; ++x) {
            const int32_t px = rect[0] + x;
            out[static_cast<size_t>(y) * *width + x] = (row[px / 8] & (0x80 >> (px % 8))) ? 1 : 0;
        }
    }
    *pixels = out;
    return 1;
}

int splitRecgAtColumn(RECG **recg, int32_t column, ImageInfo *image) {
    RECG *r = *recg;
    RECG *parts[2];
    if (!takeRecgs(parts, 2)) return ENG_ERR_MEMORY;
    setRecgBox(parts[0], r->box[0], r->box[1], column - 1, r->box[3]);
    setRecgBox(parts[1], column, r->box[1], r->box[2], r->box[3]);
    for (RECG *p : parts) {
        const int status = readPart(p, image, nullptr);
        if (status != 1 || p->candCount <= 0 || p->dist[0] >= 1800) {
            for (RECG *q : parts) freeRecg(q);
            return status == -111 ? -111 : 1;
        }
    }
    for (RECG *p : parts) {
        p->PASS = r->PASS;
        setKindByte(p, kindByte(r));
        setStepByte(p, stepByte(r));
        p->outCode = p->code[0];
        p->score = p->dist[0];
    }
    replaceByParts(r, parts, 2);
    *recg = parts[0];
    return 1;
}

int splitRecgAtEmptyColumn(RECG **recg, ImageInfo *image) {
    RECG *r = *recg;
    int32_t box[4] = {r->box[0], r->box[1], r->box[2], r->box[3]};
    clipToPage(box, image);
    uint8_t *pixels = nullptr;
    int32_t width = 0, height = 0;
    const int cut = cutBinaryRect(&image->pict[0], box, &pixels, &width, &height);
    if (cut != 1) return cut == -111 ? -111 : 0;
    std::vector<int> ink(width, 0);
    int total = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) ink[x] += pixels[static_cast<size_t>(y) * width + x];
    }
    std::free(pixels);
    for (int v : ink) total += v;
    if (total == 0) return 0;
    int column = -1;
    for (int32_t x = width - 1; x > 0; --x) {
        if (ink[x] == 0) {
            column = x;
            break;
        }
    }
    if (column <= 0) return 0;
    return splitRecgAtColumn(recg, box[0] + column, image);
}

int correctRomanJapaneseAddress(FLD *list, FILE *cityFile, int16_t *addressNumber, ImageInfo *image,
                                RECG **cityPosition) {
    Cursor c;
    if (!firstTextChar(list, &c) || cityFile == nullptr) return 0;
    mergeBracketOneIntoLetterD(list, image);
    if (!firstTextChar(list, &c)) return 0;
    int result = 0;
    for (;;) {
        if (kindByte(c.recg) == KIND_UNDETERMINED) {
            // Wide middle dots of the line are dashes.
            for (RECG *r = c.recgHead->Np; r != c.recgHead && r->candCount > 0; r = r->Np) {
                if (firstCode(r) == sj::kMiddleDot && recgWidth(r) > 2 * recgHeight(r)) {
                    SetCand(r, sj::kHyphen);
                }
            }
            if (readAddressAt(list, c.recg, cityFile, addressNumber, image)) {
                result = 1;
                if (cityPosition != nullptr) *cityPosition = c.recg;
            }
            if (!cursorAt(list, c.recg, &c)) return result;
        }
        if (c.next() == 0) return result;
    }
}

int correctRomanTownNames(FLD *list, FILE *townFile, ImageInfo *image, RECG *cityPosition) {
    Cursor c;
    if (!firstTextChar(list, &c) || cityPosition == nullptr) return 0;
    for (;;) {
        RECG *before = charBefore(c.recg, c.recgHead);
        if (kindByte(c.recg) == KIND_CITY &&
            (before == nullptr ||
             (firstCode(before) != sj::kSpace && firstCode(before) != sj::kFwComma &&
              kindByte(before) != KIND_CITY))) {
            uint16_t *codes = nullptr;
            uint8_t payload[8] = {};
            int16_t avgDist = 0;
            int length = 0;
            matchTownWordInDicFile(list, c.recg, townFile, &codes, payload, &avgDist, &length);
            if (length > 2) {
                if (c.recg == cityPosition) {
                    std::free(codes);
                    return 1;
                }
                RECG *last = c.recg;
                for (int i = 1; i < length; ++i) {
                    last = charAfter(last, c.recgHead);
                    if (last == nullptr || last == cityPosition) {
                        std::free(codes);
                        return last == nullptr ? 0 : 1;
                    }
                }
                RECG *after = charAfter(last, c.recgHead);
                RECG *n = after;
                while (n != nullptr && n != cityPosition && isSeparator(n))
                    n = charAfter(n, c.recgHead);
                if (n == cityPosition && after != nullptr && kindByte(after) == KIND_CITY) {
                    std::vector<uint16_t> word(codes, codes + length);
                    word.push_back(0);
                    LINE_FLD *line = c.line;
                    writeWord(list, c.recg, word.data(), length + 1, KIND_CITY, avgDist,
                              stepByte(c.recg));
                    insertGapSpaces(line, image);
                    fixLetterCaseInLine(line);
                }
            }
            std::free(codes);
        }
        if (c.next() == 0) return 1;
    }
}

int markJapanCountryWord(FLD *list) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    for (;;) {
        RECG *after = nullptr;
        if (kindByte(c.recg) == KIND_UNDETERMINED && readCountryWord(list, c.recg, 1, &after)) {
            return 1;
        }
        if (c.next() == 0) return 0;
    }
}

int mailDomainsNotJapanese(FLD *list) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 1;
    const int saved = currentLanguage;
    currentLanguage = 1;
    bool found = false, foreign = false;
    for (;;) {
        if (kindAnyBlock(kindByte(c.recg)) == KIND_MAIL) {
            int index = 0, covered = 0;
            int16_t dist = 0x7FFF;
            if (findBestTableWord(list, c.recg, &domainSuffixTable[0][0], 24, 6, &index, &dist,
                                  &covered, 0) != 0 &&
                covered > 0) {
                found = true;
                if (index >= 18 && index <= 22) foreign = true;
            }
        }
        if (c.next() == 0) break;
    }
    currentLanguage = saved;
    return found && !foreign ? 0 : 1;
}

int phoneHasJapanCountryCode(FLD *list) {
    for (const LINE_FLD *line : textLines(list)) {
        RECG *head = line->Rrp;
        for (RECG *r = head->Np; r != nullptr; r = charAfter(r, head)) {
            const uint8_t k = kindAnyBlock(kindByte(r));
            RECG *before = charBefore(r, head);
            const bool starts = (k == KIND_TEL || k == KIND_FAX) &&
                                (before == nullptr || kindAnyBlock(kindByte(before)) != k);
            if (!starts) continue;
            // The run's first digit.
            RECG *d = r;
            while (d != nullptr && kindAnyBlock(kindByte(d)) == k && !isFullDigit(firstCode(d))) {
                d = charAfter(d, head);
            }
            if (d == nullptr || kindAnyBlock(kindByte(d)) != k || firstCode(d) != sj::kDigit8)
                continue;
            RECG *one = charAfter(d, head);
            if (one == nullptr || firstCode(one) != sj::kDigit1) continue;
            RECG *after = charAfter(one, head);
            const bool bracketed = before != nullptr && firstCode(before) == sj::kLParen;
            if (!bracketed || (after != nullptr && firstCode(after) == sj::kRParen)) return 1;
        }
    }
    return 0;
}

int hasAddressKindChars(FLD *list) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    for (;;) {
        switch (kindAnyBlock(kindByte(c.recg))) {
            case KIND_COUNTRY:
            case KIND_PLACE:
            case KIND_POSTCODE:
            case KIND_ADDRESS_OTHER:
            case KIND_PREFECTURE:
            case KIND_CITY:
            case KIND_STREET:
            case KIND_BUILDING:
                return 1;
            default:
                break;
        }
        if (c.next() == 0) return 0;
    }
}

int resetAddressMarks(FLD *list) {
    if (list == nullptr || list->Np == list) return 1;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != nullptr && l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (RECG *r = l->Rrp->Np; r != l->Rrp;) {
                RECG *next = r->Np;
                if (r->candCount > 0 && firstCode(r) == sj::kSpace) {
                    unlinkAndFreeRecg(r);
                    r = next;
                    continue;
                }
                const uint8_t k = kindByte(r);
                if (k != KIND_LOGO && k != KIND_LOGO_TEXT && k != KIND_DROP) {
                    setKindByte(r, KIND_UNDETERMINED);
                    setStepByte(r, 0);
                    r->outCode = 0;
                    r->score = 0;
                }
                for (int i = 0; i + 1 < r->candCount && i + 1 < 10; ++i) {
                    if (r->dist[i] >= r->dist[i + 1]) {
                        std::swap(r->code[i], r->code[i + 1]);
                        std::swap(r->dist[i], r->dist[i + 1]);
                    }
                }
                r = next;
            }
        }
    }
    return 1;
}

namespace {

/* The municipality of the word tree that ends right before the prefecture at pref on its line
 * (a comma or space between them allowed): its start, codes and distance; false when none. */
bool municipalityBefore(FLD *list, RECG *pref, const RECG *head, FILE *wordTree,
                        Municipality *found) {
    for (RECG *s = head->Np; s != nullptr && s != pref; s = charAfter(s, head)) {
        if (kindByte(s) != KIND_UNDETERMINED) continue;
        uint16_t *codes = nullptr;
        uint8_t payload[8] = {};
        int16_t dist = 0;
        int length = 0;
        const int status = matchWordInDicFile(list, s, wordTree, &codes, payload, &dist, &length);
        if (status > 0 && length > 0 && codes != nullptr) {
            RECG *end = charOnLine(s, head, length);
            while (end != nullptr && end != pref && isSeparator(end)) end = charAfter(end, head);
            if (end == pref) {
                found->start = s;
                found->word.assign(codes, codes + codeCount(codes, length + 8));
                found->dist = dist;
                found->written = false;
            }
        }
        std::free(codes);
    }
    return found->start != nullptr;
}

}  // namespace

int correctRomanAddressFromPrefecture(FLD *list, FILE *wordTree, int16_t *addressNumber) {
    Cursor c;
    if (addressNumber == nullptr || !firstTextChar(list, &c)) return 0;
    int result = 0;
    do {
        RECG *r = c.recg;
        if (kindByte(r) != KIND_UNDETERMINED) continue;
        int index = 0, covered = 0;
        int16_t dist = 0x7FFF;
        if (findBestTableWord(list, r, &olderPrefectureTable[0][0], 47, 9, &index, &dist, &covered,
                              1) <= 0 ||
            covered <= 0) {
            continue;
        }
        RECG *head = c.recgHead;
        Municipality m;
        if (!municipalityBefore(list, r, head, wordTree, &m)) continue;
        const int16_t number = *addressNumber;
        RECG *afterPrefecture = charOnLine(r, head, covered);
        // What precedes the municipality on its line: the street, a building word 'T'.
        for (RECG *s = head->Np; s != nullptr && s != m.start;) {
            int b = 0, bc = 0;
            int16_t bd = 0x7FFF;
            if (kindByte(s) == KIND_UNDETERMINED &&
                findBestTableWord(list, s, &olderBuildingWordTable[0][0], 8, 8, &b, &bd, &bc, 1) >
                    0 &&
                bc > 0 && charOnLine(s, head, bc - 1) != nullptr) {
                RECG *next = charOnLine(s, head, bc);
                writeWord(list, s, olderBuildingWordTable[b].data(), 8, KIND_BUILDING, bd, number);
                s = next;
                continue;
            }
            if (kindByte(s) == KIND_UNDETERMINED) markAddress(s, KIND_STREET, number);
            s = charAfter(s, head);
        }
        writeMunicipality(list, &m, number);
        writeWord(list, r, olderPrefectureTable[index].data(), 9, KIND_PREFECTURE, dist, number);
        // The postal code and the country word behind the prefecture.
        for (RECG *t = afterPrefecture; t != nullptr;) {
            if (kindByte(t) != KIND_UNDETERMINED || isSeparator(t)) {
                t = charAfter(t, head);
                continue;
            }
            RECG *next = nullptr;
            if (isFullDigit(firstCode(t)) && readPostalCode(list, t, number, true, &next)) {
                t = next != nullptr && lineOf(list, next) == lineOf(list, r) ? next : nullptr;
                continue;
            }
            int w = 0, wc = 0;
            int16_t wd = 0x7FFF;
            if (findBestTableWord(list, t, &romanCountryWordTable[0][0], 3, 5, &w, &wd, &wc, 1) >
                    0 &&
                wc > 0) {
                writeWord(list, t, romanCountryWordTable[w].data(), 5, KIND_COUNTRY, wd, number);
            }
            break;
        }
        *addressNumber = static_cast<int16_t>(number + 1);
        result = 1;
        cursorToLineEnd(&c, c.fld, c.line);
    } while (c.next() != 0);
    return result;
}
