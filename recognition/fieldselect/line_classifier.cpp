/*
 * line_classifier.cpp: the per-line classification of field selection.
 *
 *   Driver        classifyItemLine
 *   Classifier    classifyLineEntries, finishLineEntries
 *   Entries       initLineEntries, splitUndecidedRanges, setRangeKind, clearMailUrlKinds,
 *                 hasNoUndecidedEntry
 *
 * Every line of a card gets one entry per character; the rule families (names, company
 * forms, numbers, mail, addresses, postal codes, keyword ranges) run over the entries in a
 * fixed order, final passes settle what they leave, and the driver writes the kinds into the
 * characters, moves the chosen codes to the front of their candidates and carries the card's
 * state (a postal label waiting for its number, the second address block) to the next line.
 */
#include <cstring>
#include <initializer_list>

#include "char_codes.h"
#include "char_tests.h"
#include "line_rules.h"
#include "select_alloc.h"
#include "select_context.h"

namespace wqs {

namespace {

constexpr uint16_t kChome[2] = {0x929A, 0x96DA};                         // 丁目
constexpr uint16_t kDial[5] = {0x835F, 0x8343, 0x8384, 0x838B, 0x8343};  // ダイヤルイ
constexpr uint16_t kShikiLike[3] = {0x8EAE, 0x8E4F, 0x93F3};             // 式 三 弐
constexpr uint16_t kPostBox[3] = {0x8E84, 0x8F91, 0x94A0};               // 私書箱
constexpr uint16_t kAgency[3] = {0x91E3, 0x979D, 0x9358};                // 代理店
// Marks that join a number to its label (．，’：－).
constexpr uint16_t kLabelMarks[5] = {0x8144, 0x8143, 0x8166, 0x8146, kMinus};

constexpr int kMaxRanges = 30;
// Room for the longest line and the zero entry behind it.
constexpr int kEntryRoom = kMaxLineEntries + 1;

bool between(char k, char low, char high) {
    return k >= low && k <= high;
}
bool isLabelKind(char k) {
    return k == '1' || k == '2' || k == '4';
}
bool isNumberOrLabel(char k) {
    return isNumberKind(k) || between(k, '1', '4');
}

// Three consecutive characters with the three codes among their candidates.
bool hasWord3(const SEL_LINE *line, int n, const uint16_t (&word)[3]) {
    for (int o = 0; o + 2 < n; ++o) {
        if (hasCodeAt(line, o, word[0]) && hasCodeAt(line, o + 1, word[1]) &&
            hasCodeAt(line, o + 2, word[2]))
            return true;
    }
    return false;
}

// The postal scan: the first postal code read from positions 0 to n-4 (at least position 0)
// has its digits normalised and is marked 'O'.
void postalScan(SEL_LINE *line, int n, SEL_ENTRY *entries, char *state) {
    const LineState &ls = context().line;
    const int last = n - 4 > 0 ? n - 4 : 0;
    for (int j = 0; j <= last; ++j) {
        if (findPostalCode(line, 0, n, j, entries, state) != 1) continue;
        if (ls.postalStart < 0 || ls.postalEnd < 0 || ls.postalStart == n) continue;
        normalisePostalDigits(line);
        markPostalCode(line, 0, entries);
        return;
    }
}

bool anyAddressOrNumber(const SEL_ENTRY &e) {
    return between(e.kind, 'P', 'S') || isNumberKind(e.kind);
}

// The keyword class of each undecided range decides its kind.
void classifyRanges(SEL_LINE *line, int n, SEL_ENTRY *entries) {
    bool lineFlag = anyAddressOrNumber(entries[0]);
    for (int i = 1; i < n && !lineFlag; ++i) lineFlag = anyAddressOrNumber(entries[i]);
    int ranges[kMaxRanges][2];
    const int count = splitUndecidedRanges(line, n, entries, ranges);
    for (int r = 0; r < count; ++r) {
        const int o = ranges[r][0];
        int u = ranges[r][1] - o + 1;
        int h = classifyKeywordRange(line, o, u);
        if (h == kNoClass && u > 1 && hasCodeAt(line, o + u - 1, kConcurrentKen)) {
            --u;
            h = classifyKeywordRange(line, o, u);
        }
        const int last = o + u - 1;
        if (h == kCompanyOrDepartmentClass && lineFlag &&
            (testDepartmentRange(line, o, 0, u, entries) == 1 ||
             testCompanyRange(line, o, u, entries) == 1))
            continue;
        switch (h) {
            case kCompanyClass:
            case kCompanyOrDepartmentClass:
                if (context().line.companyForm != 0) {
                    setRangeKind(line, 'c', o, last, entries);
                } else if (h == kCompanyOrDepartmentClass) {
                    setRangeKind(line, 'E', o, last, entries);
                } else if (testCompanyRange(line, o, u, entries) != 1) {
                    setRangeKind(line, 'C', o, last, entries);
                }
                break;
            case kDepartmentClass:
                if (testDepartmentRange(line, o, 0, u, entries) != 1)
                    setRangeKind(line, 'E', o, last, entries);
                break;
            case kTitleClass:
                if (splitTitleRange(line, o, 0, u, entries) != 1)
                    setRangeKind(line, 'D', o, last, entries);
                break;
            case kBuildingClass:
                if (classifyBuildingRange(line, o, u, entries) != 1)
                    setRangeKind(line, 'T', o, last, entries);
                break;
            case kAgencyClass:
                if (testAgencyRange(line, o, u, entries) != 1)
                    setRangeKind(line, '6', o, last, entries);
                break;
            default:
                if (n <= 20 && ranges[r][1] == n - 1 &&
                    classifyNameOrTitle(line, o, 1, u, entries) != 2)
                    classifyNameOrTitle(line, o, 0, u, entries);
                break;
        }
    }
}

}  // namespace

void initLineEntries(const SEL_LINE *line, int n, SEL_ENTRY *entries) {
    for (int i = 0; i < n; ++i) {
        clearEntry(entries[i]);
        if (firstCode(line, i) == kBlank) {
            entries[i].kind = 'L';
            entries[i].fixed = 1;
        }
    }
    entries[n] = SEL_ENTRY{};
    LineState &ls = context().line;
    ls.prefectureEnd = ls.cityEnd = ls.townEnd = -1;
    ls.streetStart = ls.streetEnd = -1;
    ls.postalLabelStart = ls.postalStart = ls.postalEnd = -1;
    ls.postcodeCount = 0;
}

int splitUndecidedRanges(const SEL_LINE *line, int n, SEL_ENTRY *entries, int (*ranges)[2]) {
    int count = 0;
    for (int i = 0; i < n && count < kMaxRanges;) {
        if (!isUndecided(entries[i])) {
            ++i;
            continue;
        }
        int b = i;
        while (i < n && isUndecided(entries[i])) ++i;
        if (i - b == 1) {
            setEntryCode(entries[b], '7', firstCode(line, b), 0);
            continue;
        }
        ranges[count][0] = b;
        ranges[count][1] = i - 1;
        ++count;
    }
    return count;
}

void setRangeKind(const SEL_LINE *line, char kind, int first, int last, SEL_ENTRY *entries) {
    for (int i = first; i <= last; ++i) setEntryCode(entries[i], kind, firstCode(line, i), 0);
}

void clearMailUrlKinds(int n, SEL_ENTRY *entries) {
    for (int i = 0; i < n; ++i) {
        const char k = entries[i].kind;
        if (k == '5' || between(k, 'X', 'Z')) clearEntry(entries[i]);
    }
}

int hasNoUndecidedEntry(int n, const SEL_ENTRY *entries) {
    for (int i = 0; i < n; ++i) {
        if (isUndecided(entries[i])) return 0;
    }
    return 1;
}

namespace {

/* The undecided entries, names and companies inside an address line, and a lone space. */
void finishUndecidedAndNames(SEL_LINE *line, int n, SEL_ENTRY *entries) {
    // 1. Undecided entries are not assigned.
    for (int i = 0; i < n; ++i) {
        if (isUndecided(entries[i])) setEntryCode(entries[i], '7', firstCode(line, i), 0);
    }
    // 2. Names and companies inside an address line.
    {
        int names = 0, address = 0;
        bool stopped = false;
        for (int i = 0; i < n && !stopped; ++i) {
            if (between(entries[i].kind, 'A', 'E')) ++names;
            if (between(entries[i].kind, 'O', 'S')) {
                if (names == 0) stopped = true;
                ++address;
            }
        }
        if (!stopped && names >= 2 && address >= 2) {
            for (int i = 0; i < n; ++i) {
                if (between(entries[i].kind, 'A', 'E')) entries[i].kind = '0';
            }
        }
    }
    // 3. A lone full-width space inside a long line.
    if (n > 6) {
        int spaces = 0, at = -1;
        for (int i = 0; i < n; ++i) {
            if (entries[i].kind == 'L') {
                ++spaces;
                at = i;
            }
        }
        if (spaces == 1 && at > 0) entries[at].kind = entries[at - 1].kind;
    }
}

/* Number runs too short for a number, postcode digits after a label and stray postcode runs. */
void undoShortRunsAndStrayPostcodes(int n, SEL_ENTRY *entries) {
    // 4. Too few digits for a number.
    for (char kind : {'U', 'V', 'W'}) {
        int count = 0;
        for (int i = 0; i < n; ++i) count += entries[i].kind == kind ? 1 : 0;
        if (count >= 6) continue;
        for (int i = 0; i < n; ++i) {
            if (entries[i].kind == kind) entries[i].kind = '7';
        }
    }
    // 5. A number label followed by postcode digits, and a postcode before an address.
    for (int i = 0; i + 1 < n; ++i) {
        if (!isLabelKind(entries[i].kind) || entries[i + 1].kind != 'O') continue;
        for (int j = i + 1; j < n; ++j) {
            if (entries[j].kind == 'O') entries[j].kind = '7';
        }
        break;
    }
    for (int i = 0; i + 1 < n; ++i) {
        if (entries[i].kind != '8' || entries[i + 1].kind != 'O') continue;
        for (int j = i + 1; j + 1 < n; ++j) {
            if (entries[j].kind != 'O' || !between(entries[j + 1].kind, 'P', 'S')) continue;
            for (int k = 0; k < i; ++k) entries[k].kind = '0';
            break;
        }
        break;
    }
    // 6. 〒 and three digits.
    for (int u = 0; u <= n - 5; ++u) {
        if (entryCode(entries[u]) != kPostMark) continue;
        if (!isFullDigit(entries[u + 1].code) || !isFullDigit(entries[u + 2].code) ||
            !isFullDigit(entries[u + 3].code))
            continue;
        entries[u].kind = '8';
        for (int j = u + 1; j <= u + 3; ++j) entries[j].kind = 'O';
        if (u < n - 7 && entryCode(entries[u + 4]) == kMinus && isFullDigit(entries[u + 5].code) &&
            isFullDigit(entries[u + 6].code)) {
            for (int j = u + 4; j <= u + 6; ++j) entries[j].kind = 'O';
        }
    }
    // 7. A postcode run of exactly 4 or 7 that something follows.
    for (int i = 0; i < n;) {
        if (entries[i].kind != 'O') {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && entries[j].kind == 'O') ++j;
        if ((j - i == 4 || j - i == 7) && j < n) entries[j - 1].kind = '7';
        i = j;
    }
}

/* The brackets and a closing slash of a telephone number. */
void mendTelephoneMarks(SEL_LINE *line, int n, SEL_ENTRY *entries) {
    // 8. Unbalanced brackets of a telephone number.
    {
        int balance = 0;
        for (int i = 0; i < n; ++i) {
            if (entries[i].kind != 'U') continue;
            if (entryCode(entries[i]) == kOpenParen) ++balance;
            if (entryCode(entries[i]) == kCloseParen) --balance;
        }
        const uint16_t wanted = balance == -1 ? kOpenParen : balance == 1 ? kCloseParen : 0;
        for (int i = 0; i < n && wanted != 0; ++i) {
            if (entries[i].kind != 'U' || entryCode(entries[i]) == wanted ||
                !hasCodeAt(line, i, wanted))
                continue;
            putCodeBytes(wanted, entries[i].code);
            break;
        }
    }
    // 9. A slash ending a telephone number.
    for (int i = n - 1; i >= 0; --i) {
        if (entries[i].kind != 'U' || entries[i + 1].kind == 'U') continue;
        if (entryCode(entries[i]) == kSlash && i > 0) entries[i].kind = '8';
        break;
    }
}

/* Opening symbols and the fixed words that decide their lines (丁目, ダイヤルイン, 株式会社,
 * ーーー, 私書箱, 代理店). */
void applyFixedWords(SEL_LINE *line, int n, SEL_ENTRY *entries) {
    // 10. Symbols opening a company, title or department line.
    if (between(entries[0].kind, 'C', 'E')) {
        for (int i = 0; i < n && between(entries[i].kind, 'C', 'E'); ++i) {
            if (!isSymbolBytes(entries[i].code) || entryCode(entries[i]) == kOpenParen) break;
            entries[i].kind = '8';
        }
    }
    // 11. 丁目 after a postcode: the text between is the street.
    for (int o = 0; o < n - 2; ++o) {
        if (digitClassOfChar(&line->chars[o]) == 0 || !hasCodeAt(line, o + 1, kChome[0]) ||
            !hasCodeAt(line, o + 2, kChome[1]))
            continue;
        if (o > 0) {
            int p = o - 1;
            while (p >= 0 && entries[p].kind != 'O') --p;
            if (p > 0) {
                for (int j = p; j <= o + 2; ++j) {
                    if (entries[j].kind == '7') entries[j].kind = 'S';
                }
            }
        }
        break;
    }
    // 12. ダイヤルイン is no text of its own.
    for (int o = 0; o < n - 4; ++o) {
        bool all = true;
        for (int j = 0; j < 5 && all; ++j) all = hasCodeAt(line, o + j, kDial[j]);
        if (!all) continue;
        for (int j = o; j <= o + 5 && j < n; ++j) {
            if (!isNumberOrLabel(entries[j].kind)) entries[j].kind = '7';
        }
        break;
    }
    // 13. 株式会社 read with look-alikes.
    if (n > 3 && entries[0].kind == '7') {
        for (int o = 0; entries[o].kind == '7' && o + 3 < n; ++o) {
            const bool first = hasCodeAt(line, o, kKabu);
            const bool second = hasCodeAt(line, o + 1, kShikiLike[0]) ||
                                hasCodeAt(line, o + 1, kShikiLike[1]) ||
                                hasCodeAt(line, o + 1, kShikiLike[2]);
            int score = first && second ? 3 : first ? 2 : second ? 1 : 0;
            if (hasCodeAt(line, o + 2, kKai)) ++score;
            if (hasCodeAt(line, o + 2, kSha) || hasCodeAt(line, o + 3, kSha)) ++score;
            if (score > 2) {
                for (int j = 0; j < n; ++j) entries[j].kind = 'c';
                break;
            }
        }
    }
    // 14. A rule line ーーー.
    for (int o = 0; o + 2 < n; ++o) {
        const uint16_t c = firstCode(line, o);
        if (!hasCodeAt(line, o, kLongVowel) || !hasCodeAt(line, o + 1, kLongVowel) ||
            !hasCodeAt(line, o + 2, kLongVowel) || firstCode(line, o + 1) != c ||
            firstCode(line, o + 2) != c)
            continue;
        for (int j = 0; j < n; ++j) {
            if (!isNumberOrLabel(entries[j].kind)) entries[j].kind = '7';
        }
        break;
    }
    // 15. 私書箱 is an address.
    if (hasWord3(line, n, kPostBox)) {
        for (int j = 0; j < n; ++j) {
            if (entries[j].kind == '7') entries[j].kind = 'P';
        }
    }
    // 16. 代理店 is an agency line.
    if (hasWord3(line, n, kAgency)) {
        for (int j = 0; j < n; ++j) entries[j].kind = '6';
    }
}

/* Numbers without a label, marks between a label and its number, and a line of labels. */
void finishNumbersAndLabels(SEL_LINE *line, int n, SEL_ENTRY *entries) {
    // 17. Numbers without a label.
    classifyFaxByLetters(line, 0, n, entries);
    classifyUnlabelledPhone(line, 0, n, entries);
    // 18. Marks between a label and its number, and hyphens read as other dashes.
    for (int p = 2; p <= n - 4; ++p) {
        if (!isNumberKind(entries[p].kind)) continue;
        const uint16_t c = entryCode(entries[p]);
        bool labelMark = false;
        for (uint16_t m : kLabelMarks) labelMark = labelMark || c == m;
        if (labelMark && isLabelKind(entries[p - 1].kind)) {
            entries[p].kind = entries[p - 1].kind;
        } else if (c == kMiddleDot || c == kLongVowel || c == kUnderscore || c == kKanjiOne) {
            if (isFullDigit(entries[p + 1].code) && isFullDigit(entries[p + 2].code) &&
                isFullDigit(entries[p - 1].code) && isFullDigit(entries[p - 2].code) &&
                (c == kMiddleDot || isFullDigit(entries[p + 3].code)))
                putCodeBytes(kMinus, entries[p].code);
        }
    }
    // 19. A line of labels.
    int drops = 0;
    for (int i = 0; i < n; ++i) drops += entries[i].kind == '8' ? 1 : 0;
    if (drops >= n / 2) {
        for (int i = 0; i < n; ++i) {
            if (entries[i].kind == 'U' || entries[i].kind == 'O') entries[i].kind = '8';
        }
    }
}

}  // namespace

/*
 * finishLineEntries: the final passes of the classifier, in their order.
 * Notes:
 *   1. What the rules left undecided becomes '7'; names and companies inside an address
 *      become '0'; short number runs, stray postcode digits and label lines are undone;
 *      fixed words (丁目, ダイヤルイン, 株式会社 read with look-alikes, 私書箱, 代理店) decide
 *      their lines.
 */
void finishLineEntries(SEL_LINE *line, int n, SEL_ENTRY *entries) {
    finishUndecidedAndNames(line, n, entries);
    undoShortRunsAndStrayPostcodes(n, entries);
    mendTelephoneMarks(line, n, entries);
    applyFixedWords(line, n, entries);
    finishNumbersAndLabels(line, n, entries);
}

/*
 * classifyLineEntries
 * Notes:
 *   1. A rule that decides the whole line early (a name, a Latin name split by the
 *      dictionary, a company legal form) ends the classification without the final passes.
 *   2. A line shorter than 4 characters that holds no address suffix runs the postal scan at
 *      its first position, so that a line made only of 〒 hands its number to the next line.
 */
int classifyLineEntries(SEL_LINE *line, int fieldClass, int n, SEL_ENTRY *entries, char *state,
                        int mode) {
    if (line == nullptr || entries == nullptr || state == nullptr || n < 1 || n > kMaxLineEntries ||
        n > line->count)
        return 1;
    clearWordLattice();
    context().line.titleSuffixLength = 0;
    initLineEntries(line, n, entries);
    matchKeywordList(line, 0, kCommonWordList, n);
    if ((n >= 3 && n <= 5) || fieldClass == 21) {
        if (classifyNameOrTitle(line, 0, 0, n, entries) == 2) return 1;
        initLineEntries(line, n, entries);
    }
    if ((mode == 1 || mode == 2) && splitLatinName(line, 0, n, entries, mode) == 2) return 1;
    if (((n < 6 && *state == '7') || *state == 'C') &&
        continueCompanyForm(line, n, entries, state) == 1)
        return 1;

    bool ranges = true;
    if (n >= 4) postalScan(line, n, entries, state);
    classifyPhoneNumbers(line, 0, n, entries, state);
    classifyMailUrl(line, 0, n, entries);
    if (findAddressSuffixes(line, 0, n, entries) == 0) {
        postalScan(line, n, entries, state);
    } else if (classifyAddressLine(line, 0, n, entries) == 2) {
        initLineEntries(line, n, entries);
        if (classifyKeywordRange(line, 0, n) < 1) {
            ranges = false;
        } else if (n >= 4) {
            postalScan(line, n, entries, state);
        }
    } else {
        int fixed = 0;
        bool undecided = false;
        for (int i = 0; i < n; ++i) {
            fixed += entries[i].fixed == 1 ? 1 : 0;
            undecided = undecided || isUndecided(entries[i]);
        }
        if (fixed >= 1 && fixed <= 5) {
            for (int i = 0; i < n; ++i) clearEntry(entries[i]);
            if (n >= 4) postalScan(line, n, entries, state);
        } else if (!undecided) {
            ranges = false;
        } else if (n >= 4) {
            postalScan(line, n, entries, state);
        }
    }
    if (ranges) classifyRanges(line, n, entries);
    finishLineEntries(line, n, entries);
    return 1;
}

/*
 * classifyItemLine
 * Notes:
 *   1. A line of more than 500 characters, or one whose entries cannot be allocated, is left
 *      as the engine gave it.
 *   2. Address text keeps its digits as read (their replacement digits are dropped); the
 *      card's second postal code, address, telephone and fax take the lower-case kinds.
 *   3. Entries left '7' do not overwrite the engine's kind of their character.
 */
int classifyItemLine(SEL_LINE *line, int16_t *fieldClass, uint8_t *lineKind, char *companyState,
                     int mode) {
    if (line == nullptr) return 1;
    const int n = line->count;
    if (n > kMaxLineEntries || n < 0) return 0;
    auto *entries = static_cast<SEL_ENTRY *>(selCalloc(kEntryRoom, sizeof(SEL_ENTRY)));
    if (entries == nullptr) return 0;
    for (int i = 0; i < n; ++i) {
        SEL_CHAR &c = line->chars[i];
        int near = 0;
        if (c.candCount > 0) {
            const int limit = c.cand[0].dist * 14 / 10;
            while (near < c.candCount && near < kMaxCands && c.cand[near].dist <= limit) ++near;
        }
        c.nearCount = static_cast<uint8_t>(near);
    }
    classifyLineEntries(line, fieldClass != nullptr ? *fieldClass : 0, n, entries, companyState,
                        mode);

    for (int i = 0; i < n; ++i) {
        if (!between(entries[i].kind, 'P', 'S')) continue;
        SEL_CHAR &c = line->chars[i];
        for (int k = 0; k < c.candCount && k < kMaxCands; ++k) {
            if (isFullDigitCode(c.cand[k].repl)) c.cand[k].repl = 0;
        }
    }

    CardState &card = context().card;
    for (int i = 0; i < n; ++i) {
        char k = entries[i].kind;
        if (k == 'O') {
            card.postalPending = 0;
            card.postalFromDigits = 0;
        } else if (k == 'U' && card.postalPending) {
            k = 'O';
            card.postalFromDigits = 1;
        }
        if (k == 'O') {
            card.postalSeen = 1;
            if (card.secondPostal) k = 'o';
        }
        if (card.addressSeen == 0 && (k == 'P' || k == 'S')) card.addressSeen = 1;
        if (card.secondAddress && between(k, 'P', 'S')) {
            k = static_cast<char>(k + ('a' - 'A'));
            card.addressSeen = 2;
        }
        if (card.addressSeen == 2 && k == 'T') k = 't';
        if (k == 'U') {
            card.telSeen = 1;
            if (card.secondTel) k = 'u';
        }
        if (k == 'V') {
            card.faxSeen = 1;
            if (card.secondFax) k = 'v';
        }
        entries[i].kind = k;
        if (k != '7') line->chars[i].kind = static_cast<uint8_t>(k);
    }
    if (card.postalFromDigits) card.postalPending = 0;
    if (card.postalSeen) card.secondPostal = 1;
    if (card.addressSeen == 1) card.secondAddress = 1;
    if (card.telSeen) card.secondTel = 1;
    if (card.faxSeen) card.secondFax = 1;

    int counts[256] = {};
    for (int i = 0; i < n; ++i) ++counts[static_cast<uint8_t>(entries[i].kind)];
    int dominant = 0;
    for (int k = 1; k < 256; ++k) {
        if (counts[k] > counts[dominant]) dominant = k;
    }
    if (lineKind != nullptr) *lineKind = static_cast<uint8_t>(n > 0 ? dominant : 0);

    for (int i = 0; i < n; ++i) {
        const uint16_t code = entryCode(entries[i]);
        if (code != kBlank) promoteCharCandidate(&line->chars[i], code);
    }
    selFree(entries);
    return 0;
}

}  // namespace wqs
