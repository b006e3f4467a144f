/*
 * mail_urls.cpp: mail addresses, URLs and BBS identifiers of a line.
 *
 *   classifyMailUrl, scanMailUrlKeywords, matchMailUrlWord, scanMailUrlLine
 *
 * A keyword ('5') names the text after it: 'X' mail, 'Z' URL, 'Y' BBS identifier. Without a
 * keyword a mail address is known by its "＠" and dots, an identifier by three letters and
 * five digits. The codes of the text are then chosen among the candidates for what such text
 * can hold: lower case after "＠" and in URLs, ｗｗｗ after two slashes.
 */
#include "char_codes.h"
#include "char_tests.h"
#include "line_rules.h"
#include "select_context.h"

namespace wqs {

namespace {

// Characters are compared as two-byte Shift_JIS codes of the full-width forms. Capitals and small
// letters each fill one unbroken ascending range, which the range tests and the fixed offset in
// lowerCase rely on.
constexpr uint16_t kAt = 0x8197;          // ＠
constexpr uint16_t kFullStop = 0x8142;    // 。
constexpr uint16_t kKatakanaNo = 0x836D;  // ノ
constexpr uint16_t kCircle = 0x819B;     // ○
constexpr uint16_t kSmallI = 0x8289, kSmallD = 0x8284, kSmallC = 0x8283, kSmallO = 0x828F;
constexpr uint16_t kSmallJ = 0x828A, kSmallP = 0x8290;
constexpr uint16_t kCapitalE = 0x8264, kSmallE = 0x8285;
constexpr uint16_t kFirstLatin = 0x829E;  // codes below: Latin, digits and symbols

constexpr int kMailUrlWordWidth = 15;
// These numbers are row positions in kMailUrlWords, and the tests below use them as ranges: 0 to 4
// mail, 5 to 10 URL, 11 and up BBS. Inserting or moving a row means changing them too.
constexpr int kLastMailWord = 4;
constexpr int kInternetWord = 0, kInternetKanaWord = 1, kMailKanaWord = 3, kUrlWord = 5;
constexpr int kHttpFullWord = 8, kHttpWord = 9, kHttpMisreadWord = 10;
constexpr int kFirstBbsWord = 11;

const uint16_t kMailUrlWords[][15] = {
    {0x8268, 0x826D, 0x8273, 0x8264, 0x8271, 0x826D, 0x8264, 0x8273}, /* ＩＮＴＥＲＮＥＴ */
    {0x8343, 0x8393, 0x835E, 0x815B, 0x836C, 0x8362, 0x8367}, /* インターネット */
    {0x8264, 0x828D, 0x8281, 0x8289, 0x828C}, /* Ｅｍａｉｌ */
    {0x8381, 0x815B, 0x838B}, /* メール */
    {0x8268, 0x817C, 0x826D, 0x8264, 0x8273}, /* Ｉ－ＮＥＴ */
    {0x8274, 0x8271, 0x826B}, /* ＵＲＬ */
    {0x8267, 0x826E, 0x826C, 0x8264, 0x826F, 0x8260, 0x8266, 0x8264}, /* ＨＯＭＥＰＡＧＥ */
    {0x837A, 0x815B, 0x8380, 0x8379, 0x815B, 0x8357}, /* ホームページ */
    {0x8288, 0x8294, 0x8294, 0x8290, 0x8146, 0x815E, 0x815E, 0x8297, 0x8297, 0x8297}, /* ｈｔｔｐ：／／ｗｗｗ */
    {0x8288, 0x8294, 0x8294, 0x8290}, /* ｈｔｔｐ */
    {0x8288, 0x93F9, 0x8290}, /* ｈ廿ｐ */
    {0x826D, 0x8268, 0x8265, 0x8273, 0x8278, 0x817C, 0x8272, 0x8285, 0x8292, 0x8296, 0x8285}, /* ＮＩＦＴＹ－Ｓｅｒｖｅ */
    {0x826D, 0x8268, 0x8265, 0x8273, 0x8278, 0x8272, 0x8264, 0x8271, 0x8275, 0x8264}, /* ＮＩＦＴＹＳＥＲＶＥ */
    {0x826D, 0x8268, 0x8265, 0x8273, 0x8278}, /* ＮＩＦＴＹ */
    {0x8260, 0x8272, 0x8260, 0x8267, 0x8268, 0x826D, 0x8264, 0x8273}, /* ＡＳＡＨＩＮＥＴ */
};

// The table is passed as a flat pointer, so the row count 15 and the width must match the array's
// shape. Shorter words are padded with zero codes by the initialiser.
const KeywordTable kMailUrlTable{&kMailUrlWords[0][0], 15, kMailUrlWordWidth};

bool isMailWord(int k) { return k >= 0 && k <= kLastMailWord; }
bool isBbsWord(int k) { return k >= kFirstBbsWord; }
bool isHttpWord(int k) { return k >= kHttpFullWord && k <= kHttpMisreadWord; }

// Ａ is 0x8260 and ａ is 0x8281, hence the offset 0x21; a code outside the capitals comes back
// unchanged.
uint16_t lowerCase(uint16_t code) {
    return code >= 0x8260 && code <= 0x8279 ? static_cast<uint16_t>(code + 0x21) : code;
}
bool isCapital(uint16_t code) { return code >= 0x8260 && code <= 0x8279; }
bool isSmallLetter(uint16_t code) { return code >= 0x8281 && code <= 0x829A; }

// Records beyond kMailRecords are dropped silently. The position is where the text behind a
// keyword, or a recognised shape, begins.
void addRecord(char cls, int position) {
    LineState &l = context().line;
    if (l.mailRecordCount >= kMailRecords) return;
    l.mailClass[l.mailRecordCount] = cls;
    l.mailPosition[l.mailRecordCount] = position;
    ++l.mailRecordCount;
}

}  // namespace

// Returns the length of the keyword at pos with its trailing marks, 0 for none and -1 where the
// first character may be a colon or period. The index is set only on success, so a rejected match
// leaves -1 in it.
int matchMailUrlWord(const SEL_LINE *line, int pos, int avail, int *index) {
    *index = -1;
    const int end = pos + avail;
    if (avail <= 0 || end > line->count) return 0;
    if (hasCandidateCodeAt(line, pos, kColon) || hasCandidateCodeAt(line, pos, kPeriod)) return -1;
    int k = 0;
    int length = findBestKeywordMatch(line, pos, avail, kMailUrlTable, &k);
    if (length == 0) return 0;
    // Two of the three characters of "-id" are enough, so one misread character does not lose the
    // suffix: ＮＩＦＴＹ then grows from 5 to 8. The bound keeps all three inside the range.
    if (isBbsWord(k) && pos + length + 2 < end) {
        const int p = pos + length;
        const int agree = (hasCandidateCodeAt(line, p, kMinus) ? 1 : 0) +
                          (hasCandidateCodeAt(line, p + 1, kSmallI) ? 1 : 0) +
                          (hasCandidateCodeAt(line, p + 2, kSmallD) ? 1 : 0);
        if (agree >= 2) length += 3;  // the member's "-id"
    }
    if (pos + length < end && (hasCandidateCodeAt(line, pos + length, kColon) ||
                               hasCandidateCodeAt(line, pos + length, kPeriod)))
        ++length;
    // "Internet" is often just the first half of a caption, so a keyword directly behind it
    // decides the class. インターネット followed by ＵＲＬ gives length 7 + 3 = 10 and the index of ＵＲＬ.
    if ((k == kInternetWord || k == kInternetKanaWord) && pos + length < end) {
        int second = 0;
        const int more = findBestKeywordMatch(line, pos + length, end - pos - length,
                                              kMailUrlTable, &second);
        if (more > 0) {
            k = second;
            length += more;
        }
    }
    const int rest = end - (pos + length);
    // Away from the line's first character a mail word may be ordinary text, so at least two
    // address marks must follow. "＠" counts from any candidate, the dots and commas only from the
    // first.
    if (isMailWord(k) && pos > 0) {
        int marks = 0;
        for (int i = pos + length; i < end; ++i) {
            const uint16_t f = firstCode(line, i);
            if (hasCandidateCodeAt(line, i, kAt) || f == kComma || f == kFullStop ||
                f == kFullComma || f == kPeriod || f == kMiddleDot)
                ++marks;
        }
        if (marks <= 1) return 0;
    }
    // URL and BBS words need twice their own length of text behind them: ＵＲＬ with its colon is 4
    // long and needs 8 more characters.
    if (k >= kUrlWord && rest < 2 * length) return 0;
    *index = k;
    return length;
}

namespace {

// The mail shape: "＠" and dots, or the pieces ｃｏ and ｊｐ next to a dot.
void findMailShape(const SEL_LINE *line, int start, int n, const SEL_ENTRY *entries,
                   int *mailEnd) {
    bool at = false, dot = false, piece = false;
    int runStart = -1;
    for (int i = start; i < n; ++i) {
        if (!isUndecided(entries[i])) continue;
        // runStart moves to the beginning of each new undecided run, so after the loop it holds
        // the last one.
        if (i == start || !isUndecided(entries[i - 1])) runStart = i;
        if (i > start && hasCandidateCodeAt(line, i, kAt)) at = true;
        if (i > start + 3 && hasCandidateCodeAt(line, i, kPeriod)) dot = true;
        if (hasCandidateCodeAt(line, i, kPeriod) && i + 2 < n) {
            const bool co = hasCandidateCodeAt(line, i + 1, kSmallC) &&
                            hasCandidateCodeAt(line, i + 2, kSmallO);
            const bool jp = hasCandidateCodeAt(line, i + 1, kSmallJ) &&
                            hasCandidateCodeAt(line, i + 2, kSmallP);
            if (co || jp) piece = true;
            // mailEnd is exclusive. With the first dot of ．ｃｏ．ｊｐ at 10, ｐ is at 15 and mailEnd
            // becomes 16.
            if (co && i + 5 < n && hasCandidateCodeAt(line, i + 3, kPeriod) &&
                hasCandidateCodeAt(line, i + 4, kSmallJ) && firstCode(line, i + 5) == kSmallP)
                *mailEnd = i + 6;
            // Text such as "E-" directly behind ．ｊｐ starts something new, so the address ends
            // after ｐ: a dot at 10 gives 13.
            if (jp && i + 4 < n &&
                (hasCandidateCodeAt(line, i + 3, kCapitalE) ||
                 hasCandidateCodeAt(line, i + 3, kSmallE)) &&
                hasCandidateCodeAt(line, i + 4, kMinus))
                *mailEnd = i + 3;
        }
        if (i > start &&
            (hasCandidateCodeAt(line, i - 1, kSmallC) ||
             hasCandidateCodeAt(line, i - 1, kSmallJ)) &&
            hasCandidateCodeAt(line, i, kPeriod))
            piece = piece || hasCandidateCodeAt(line, i - 1, kSmallC) ||
                    hasCandidateCodeAt(line, i - 1, kSmallJ);
    }
    if (runStart < 0) return;
    // A run that opens with Ｅ may carry its own caption. A colon among its first eight characters,
    // with no Latin candidate to contradict it, moves the address start behind it.
    if (n - start > 9 && runStart == start && hasCandidateCodeAt(line, start, kCapitalE)) {
        for (int i = start; i < start + 8 && i < n; ++i) {
            if (hasCandidateCodeAt(line, i, kColon) && !hasLatinCandidate(&line->chars[i])) {
                runStart = i + 1;
                break;
            }
        }
    }
    if (at && (dot || piece)) addRecord('X', runStart);
}

// Three letters (at most two of them Ｉ, ｌ or ｏ) and five digits at the end of the line.
void findBbsShape(const SEL_LINE *line, int start, int n, const SEL_ENTRY *entries) {
    if (n - start <= 7) return;
    int ambiguous = 0;
    // With n = 20 the letters must stand at 12 to 14 and the digits at 15 to 19. The first failing
    // character ends the test without a record.
    for (int i = n - 8; i < n - 5; ++i) {
        const SEL_CHAR *c = &line->chars[i];
        if (!isUndecided(entries[i]) || !hasLatinCandidate(c)) return;
        const uint16_t f = c->cand[0].code;
        if (f == kCapitalI || f == kSmallL || f == kSmallO) ++ambiguous;
    }
    if (ambiguous > 2) return;
    for (int i = n - 5; i < n; ++i) {
        if (!isUndecided(entries[i]) || digitClassOfCandidates(&line->chars[i]) != 1) return;
    }
    addRecord('Y', n - 8);
}

}  // namespace

// Appends to the records in context().line and does not reset their count, so the caller must set
// it to 0 first. Keywords are tried first; the mail shape and then the BBS shape are tried only
// while no record exists.
int scanMailUrlKeywords(const SEL_LINE *line, int start, int n, SEL_ENTRY *entries,
                        int *mailEnd) {
    *mailEnd = 0;
    if (start < 0 || n > line->count || n - start <= 0) return 0;
    bool mailSeen = false;
    // A keyword must begin in the first two thirds of the range, leaving room for its text: for
    // start 0 and n 30, h stays below 20.
    for (int h = start; h < start + 2 * (n - start) / 3;) {
        int k = -1;
        const int length = matchMailUrlWord(line, h, n - h, &k);
        if (length <= 0 || (h > start && hasCandidateCodeAt(line, h - 1, kAt)) ||
            (isMailWord(k) && mailSeen) ||
            (k == kMailKanaWord && h > 2 && h + 2 < n && entries[h].kind == '1' &&
             entries[h + 1].kind == '1' && entries[h + 2].kind == '1')) {
            ++h;
            continue;
        }
        // When Latin text follows, this word is passed over unlabelled, leaving the decision to a
        // later keyword or to the shape tests.
        if (k == kInternetKanaWord) {
            bool addressFollows = false;
            for (int i = h + length; i < n; ++i) addressFollows |= firstCode(line, i) < kFirstLatin;
            if (addressFollows) {
                h += length;
                continue;
            }
        }
        // cls is for the text behind the keyword, kind for the keyword's own characters. An http
        // word is itself part of the URL and gets 'Z' instead of the caption kind '5'.
        char cls = isMailWord(k) ? 'X' : isBbsWord(k) ? 'Y' : 'Z';
        char kind = isHttpWord(k) ? 'Z' : isBbsWord(k) ? 'Y' : '5';
        if (isBbsWord(k)) {
            // A possible "＠" close to a provider name makes the text a mail address. For h = 10
            // and length 5 the places checked are 7 to 9 and 15 to 24, the word itself being left
            // out.
            bool atNear = false;
            for (int i = h - 3; i < h + length + 10 && i < n; ++i) {
                if (i >= start && (i < h || i >= h + length) && hasCandidateCodeAt(line, i, kAt))
                    atNear = true;
            }
            if (atNear) {
                cls = 'X';
                kind = '5';
            }
        }
        for (int i = h; i < h + length; ++i) setEntryCode(entries[i], kind, firstCode(line, i), 0);
        addRecord(cls, h + length);
        // Earlier labels behind the keyword are withdrawn because classifyMailUrl labels undecided
        // entries only. The first entry of kind '1' to '4' stops the clearing.
        for (int i = h + length; i < n && !(entries[i].kind >= '1' && entries[i].kind <= '4'); ++i)
            clearEntry(entries[i]);
        const int after = h + length;
        // Only a mail address lets the search go on, and only with a free record and at least
        // three characters left.
        if (context().line.mailRecordCount >= kMailRecords || cls != 'X' || after >= n - 2) break;
        mailSeen = true;
        // Go on behind the address: past the first "．" after its "＠".
        int next = after;
        for (int i = after; i < n; ++i) {
            if (!hasCandidateCodeAt(line, i, kAt)) continue;
            for (int j = i + 1; j < n; ++j) {
                if (!hasCandidateCodeAt(line, j, kPeriod)) continue;
                next = j + 1;
                // A second dot within four places is passed as well, as in ｃｏ．ｊｐ: dots at 9 and 12
                // make the search resume at 13.
                for (int m = j + 1; m <= j + 4 && m < n; ++m) {
                    if (hasCandidateCodeAt(line, m, kPeriod)) {
                        next = m + 1;
                        break;
                    }
                }
                break;
            }
            break;
        }
        h = next;
    }
    if (context().line.mailRecordCount == 0) findMailShape(line, start, n, entries, mailEnd);
    if (context().line.mailRecordCount == 0) findBbsShape(line, start, n, entries);
    return context().line.mailRecordCount > 0 ? 1 : 0;
}

// Finds keywords and records without labelling the address text itself; classifyMailUrl does that.
// Ranges under five characters give 0.
int scanMailUrlLine(const SEL_LINE *line, int start, int n, SEL_ENTRY *entries, int *mailEnd) {
    context().line.mailRecordCount = 0;
    *mailEnd = 0;
    if (n - start < 5) return 0;
    return scanMailUrlKeywords(line, start, n, entries, mailEnd);
}

namespace {

bool isMailUrlKind(char k) {
    return k == 'X' || k == 'Y' || k == 'Z';
}

// The first candidate an address can hold, or 0.
uint16_t addressCode(const SEL_CHAR *c) {
    const int count = c->candCount > kMaxCands ? kMaxCands : c->candCount;
    for (int k = 0; k < count; ++k) {
        const uint16_t code = c->cand[k].code;
        // Candidates are tried in rank order, so a lookalike ranked first wins over a letter
        // ranked later: 。 before ｏ yields a period.
        if (code == kAt || code == kSlash || code == kPeriod || code == kUnderscore ||
            code == kLongVowel || code == kMinus || (code >= kZero && code <= 0x829A))
            return code;
        if (code == kFullStop || code == kComma || code == kFullComma) return kPeriod;
        if (code == kMiddleDot) return kMinus;
    }
    return 0;
}

void setCode(SEL_ENTRY &e, uint16_t code) {
    putCodeBytes(code, e.code);
    e.fixed = 1;
}

// The first candidate of the wanted kind: a capital (a small letter raised) or a digit.
uint16_t candidateOfKind(const SEL_CHAR *c, bool letter) {
    const int count = c->candCount > kMaxCands ? kMaxCands : c->candCount;
    for (int k = 0; k < count; ++k) {
        const uint16_t code = c->cand[k].code;
        if (letter && isCapital(code)) return code;
        if (letter && isSmallLetter(code)) return static_cast<uint16_t>(code - 0x21);
        if (!letter && isFullDigitCode(code)) return code;
    }
    return 0;
}

}  // namespace

// The steps depend on their order: the scan supplies records, the records give kinds, and the
// kinds select which code corrections apply. Returns 0 for under five characters, a range outside
// the line or no record.
int classifyMailUrl(const SEL_LINE *line, int start, int n, SEL_ENTRY *entries) {
    if (start < 0 || n > line->count || n - start <= 4) return 0;
    context().line.mailRecordCount = 0;
    int mailEnd = 0;
    if (!scanMailUrlKeywords(line, start, n, entries, &mailEnd)) return 0;
    const LineState &l = context().line;
    for (int r = 0; r < l.mailRecordCount; ++r) {
        const char cls = l.mailClass[r];
        const int from = l.mailPosition[r];
        // A mailEnd of 0, or one not behind this record, means the text runs to the end of the
        // line.
        const int to = mailEnd > from ? mailEnd : n;
        int taken = 0;
        for (int i = from; i < to; ++i) {
            if (cls == 'Y' && taken >= 7 && n - from > 12) break;
            if (isUndecided(entries[i])) {
                entries[i].kind = cls;
                ++taken;
            }
        }
    }
    const int last = l.mailPosition[l.mailRecordCount - 1];
    // A mail keyword can fill the whole line, leaving no text whose codes need choosing.
    if (last >= n) return 1;
    // Starting at the last record keeps the codes the scan gave its keyword. Where no candidate
    // fits an address, the entry's code stays as it is.
    for (int i = last; i < n; ++i) {
        if (!isMailUrlKind(entries[i].kind)) continue;
        const uint16_t code = addressCode(&line->chars[i]);
        if (code != 0) setCode(entries[i], code);
    }
    // A slash ending an address is no part of it, except at the end of a URL line.
    for (int i = start; i < n; ++i) {
        if (!isMailUrlKind(entries[i].kind)) continue;
        // Neighbouring entries of kinds 'X', 'Y' and 'Z' count as one run, and only its last
        // character is tested.
        int end = i;
        while (end + 1 < n && isMailUrlKind(entries[end + 1].kind)) ++end;
        if (entryCode(entries[end]) == kSlash && !(entries[end].kind == 'Z' && end == n - 1))
            entries[end].kind = '8';
        i = end;
    }
    bool afterAt = false;
    for (int i = start; i < n; ++i) {
        SEL_ENTRY &e = entries[i];
        if (e.kind != 'X') continue;
        const uint16_t code = entryCode(e);
        if (code == kAt) afterAt = true;
        // Before "＠" digits and capitals are kept, since they can be meant. Behind it zero and ○
        // become ｏ and capitals are lowered; going left to right, a Ｊ is already ｊ when the dot
        // after it is tested.
        if (!afterAt) continue;
        if (code == kZero || code == kCircle) {
            setCode(e, kSmallO);
        } else if (code == kPeriod && i >= 2 && entryCode(entries[i - 2]) == kPeriod &&
                   entryCode(entries[i - 1]) == kSmallJ) {
            setCode(e, kSmallP);  // ．ｊ． is ．ｊｐ
        } else if (isCapital(code)) {
            setCode(e, lowerCase(code));
        }
    }
    int count = 0;
    for (int i = last; i < n; ++i) {
        SEL_ENTRY &e = entries[i];
        if (e.kind != 'Y') continue;
        // The first three accepted characters must be letters, later ones digits. An ８ in third
        // place with Ｂ among its candidates becomes Ｂ.
        const bool letter = count < 3;
        const uint16_t code = entryCode(e);
        if ((letter && isCapital(code)) || (!letter && isFullDigitCode(code))) {
            ++count;
            continue;
        }
        const uint16_t fixed = candidateOfKind(&line->chars[i], letter);
        if (fixed != 0) {
            setCode(e, fixed);
            ++count;
        } else {
            // A character with no candidate of the wanted kind breaks the identifier, so the
            // pattern starts again with three letters.
            count = 0;
        }
    }
    int slashes = 0;
    for (int i = start; i < n; ++i) {
        SEL_ENTRY &e = entries[i];
        if (e.kind != 'Z') continue;
        uint16_t code = entryCode(e);
        // Thin slanted or upright strokes are taken as slashes, but １ only as the line's last
        // character, because elsewhere it can be a real digit.
        if (code == kKatakanaNo || code == kQuote || (code == kOne && i == n - 1)) {
            setCode(e, kSlash);
            code = kSlash;
        }
        if (code == kSlash) {
            // Slashes inside an http keyword count too, since the loop begins at start. The bound
            // asks for at least two characters behind the second slash; one possible ｗ among the
            // next three turns all 'Z' entries there into ｗ.
            if (++slashes == 2 && i + 3 < n + 1) {
                bool w = false;
                for (int j = i + 1; j <= i + 3 && j < n; ++j)
                    w = w || hasCandidateCodeAt(line, j, kSmallW) ||
                        hasCandidateCodeAt(line, j, kCapitalW);
                if (w) {
                    for (int j = i + 1; j <= i + 3 && j < n; ++j) {
                        if (entries[j].kind == 'Z') setCode(entries[j], kSmallW);
                    }
                }
            }
        }
        code = entryCode(e);
        if (isCapital(code)) setCode(e, lowerCase(code));
    }
    return 1;
}

}  // namespace wqs
