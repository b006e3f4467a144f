/*
 * correction.h: what the post-correction sources share.
 *
 *   Character codes    sj:: constants (Shift_JIS, the character in a comment)
 *   Field and kinds    kPictureArea, kCompanyKindSet
 *   Code classes       isSpaceCode, isFullDigit, isFullCapital, isFullSmall, isFullLatin,
 *                      isHiragana, isKatakana, isKanji, isKanjiNumeral, oneOf
 *   Words              codeCount
 *   Boxes              rectWidth, rectHeight, lineHeight
 *   RECG reading       firstCode, recgWidth, recgHeight
 *   Edits              unlinkAndFreeRecg, setRecgBox, setFirstCode, insertCodesAfter,
 *                      absorbRecg
 *   Line-end rules     correctAddressEnds, correctBulletinBoardId
 *   Positions          Cursor, cursorAt, charAfter, charBefore
 *   Word tables        japaneseBuildingWordTable, matchAndWriteWord
 *   Numerals           kNumeralTable, kPunctuationTable, numeralValue
 */
#ifndef ENOMEN_CORRECTION_H
#define ENOMEN_CORRECTION_H

#include <stdint.h>

#include <algorithm>
#include <initializer_list>

#include "enomen.h"
#include "enomen_correct.h"
#include "kana_ranges.h"
#include "rects.h"
#include "correction/correction_stage.h"

namespace eng {

namespace sj {
constexpr uint16_t kSpace = 0x8140;      /* 　 */
constexpr uint16_t kComma = 0x8141;      /* 、 */
constexpr uint16_t kFullStop = 0x8142;   /* 。 */
constexpr uint16_t kFwComma = 0x8143;    /* ， */
constexpr uint16_t kPeriod = 0x8144;     /* ． */
constexpr uint16_t kMiddleDot = 0x8145;  /* ・ */
constexpr uint16_t kColon = 0x8146;      /* ： */
constexpr uint16_t kSemicolon = 0x8147;  /* ； */
constexpr uint16_t kQuestion = 0x8148;   /* ？ */
constexpr uint16_t kExclaim = 0x8149;    /* ！ */
constexpr uint16_t kUnderscore = 0x8151; /* ＿ */
constexpr uint16_t kRepeat = 0x8158;     /* 々 */
constexpr uint16_t kShime = 0x8159;      /* 〆 */
constexpr uint16_t kMaru = 0x815A;       /* 〇 */
constexpr uint16_t kLongVowel = 0x815B;  /* ー */
constexpr uint16_t kHBar = 0x815C;       /* ― */
constexpr uint16_t kHyphen = 0x815D;     /* ‐ */
constexpr uint16_t kSlash = 0x815E;      /* ／ */
constexpr uint16_t kTilde = 0x8160;      /* ～ */
constexpr uint16_t kVBar = 0x8162;       /* ｜ */
constexpr uint16_t kLQuote = 0x8165;     /* ‘ */
constexpr uint16_t kRQuote = 0x8166;     /* ’ */
constexpr uint16_t kRDQuote = 0x8168;    /* ” */
constexpr uint16_t kLParen = 0x8169;     /* （ */
constexpr uint16_t kRParen = 0x816A;     /* ） */
constexpr uint16_t kLShell = 0x816B;     /* 〔 */
constexpr uint16_t kRShell = 0x816C;     /* 〕 */
constexpr uint16_t kLBrace = 0x816F;     /* ｛ */
constexpr uint16_t kLAngle = 0x8171;     /* 〈 */
constexpr uint16_t kRAngle = 0x8172;     /* 〉 */
constexpr uint16_t kLCorner = 0x8175;    /* 「 */
constexpr uint16_t kMinus = 0x817C;      /* － */
constexpr uint16_t kLess = 0x8183;       /* ＜ */
constexpr uint16_t kGreater = 0x8184;    /* ＞ */
constexpr uint16_t kAt = 0x8197;         /* ＠ */
constexpr uint16_t kTriangle = 0x81A5;   /* ▼ */
constexpr uint16_t kDigit0 = 0x824F;     /* ０ */
constexpr uint16_t kDigit1 = 0x8250;     /* １ */
constexpr uint16_t kDigit2 = 0x8251;     /* ２ */
constexpr uint16_t kDigit3 = 0x8252;     /* ３ */
constexpr uint16_t kDigit4 = 0x8253;     /* ４ */
constexpr uint16_t kDigit5 = 0x8254;     /* ５ */
constexpr uint16_t kDigit6 = 0x8255;     /* ６ */
constexpr uint16_t kDigit7 = 0x8256;     /* ７ */
constexpr uint16_t kDigit8 = 0x8257;     /* ８ */
constexpr uint16_t kDigit9 = 0x8258;     /* ９ */
constexpr uint16_t kCapA = 0x8260;       /* Ａ */
constexpr uint16_t kCapZ = 0x8279;       /* Ｚ */
constexpr uint16_t kSmallA = 0x8281;     /* ａ */
constexpr uint16_t kSmallZ = 0x829A;     /* ｚ */
/* A full-width Latin letter: the capital's code plus (letter - 'A'). */
constexpr uint16_t cap(char letter) {
    return static_cast<uint16_t>(kCapA + (letter - 'A'));
}
/* A full-width small letter: the small letter's code plus (letter - 'a'). */
constexpr uint16_t small(char letter) {
    return static_cast<uint16_t>(kSmallA + (letter - 'a'));
}
constexpr uint16_t kSmallI = small('i');  /* ｉ */
constexpr uint16_t kSmallL = small('l');  /* ｌ */
constexpr uint16_t kSmallW = small('w');  /* ｗ */
constexpr uint16_t kKu = 0x82AD;          /* く */
constexpr uint16_t kI = 0x8343;           /* イ */
constexpr uint16_t kShi = 0x8356;         /* シ */
constexpr uint16_t kTa = 0x835E;          /* タ */
constexpr uint16_t kTo = 0x8367;          /* ト */
constexpr uint16_t kNo = 0x836D;          /* ノ */
constexpr uint16_t kRe = 0x838C;          /* レ */
constexpr uint16_t kRo = 0x838D;          /* ロ */
constexpr uint16_t kN = 0x8393;           /* ン */
constexpr uint16_t kPostalMark = 0x81A7;  /* 〒 */
constexpr uint16_t kIchi = 0x88EA;        /* 一 */
constexpr uint16_t kIn = 0x88F5;          /* 員 */
constexpr uint16_t kKabu = 0x8A94;        /* 株 */
constexpr uint16_t kKuchi = 0x8CFB;       /* 口 */
constexpr uint16_t kSha = 0x8ED0;         /* 社 */
constexpr uint16_t kJu = 0x8F5C;          /* 十 */
constexpr uint16_t kDai = 0x91E3;         /* 代 */
constexpr uint16_t kCho = 0x92B7;         /* 長 */
constexpr uint16_t kHi = 0x93FA;          /* 日 */
constexpr uint16_t kBan = 0x94D4;         /* 番 */
constexpr uint16_t kHon = 0x967B;         /* 本 */
constexpr uint16_t kNiKanji = 0x93F1;     /* 二 */
constexpr uint16_t kCompanyMark = 0x878A; /* ㈱ */
constexpr uint16_t kLimitedMark = 0x878B; /* ㈲ */
constexpr uint16_t kDaihyoMark = 0x878C;  /* ㈹ */
constexpr uint16_t kTelMark = 0x8784;     /* ℡ */
constexpr uint16_t kTelMarkB = 0x869D;    /* the telephone-label mark of the extended row */
}  // namespace sj

/* The area type of a picture field (fmode areaType). */
constexpr uint8_t kPictureArea = 101;
/* The character-kind set company names are read again with. */
constexpr int32_t kCompanyKindSet = 20;

/* A space in either form: full width, or the one-byte space held in the high half. */
inline bool isSpaceCode(uint16_t c) {
    return c == sj::kSpace || c == 0x2000;
}
inline bool isFullDigit(uint16_t c) {
    return c >= sj::kDigit0 && c <= sj::kDigit9;
}
inline bool isFullCapital(uint16_t c) {
    return c >= sj::kCapA && c <= sj::kCapZ;
}
inline bool isFullSmall(uint16_t c) {
    return c >= sj::kSmallA && c <= sj::kSmallZ;
}
/* Full-width capitals and small letters, 0x8260..0x829A. */
inline bool isFullLatin(uint16_t c) {
    return c >= sj::kCapA && c <= sj::kSmallZ;
}
/* Katakana as the context rules read it, 0x8340..0x839D. */
inline bool isKatakanaRow(uint16_t c) {
    return c >= 0x8340 && c <= 0x839D;
}
/* First- and second-level kanji: above 0x889E. */
inline bool isKanji(uint16_t c) {
    return c > 0x889E;
}
/* 一 二 三 四 五 六 七 八 九 十. */
bool isKanjiNumeral(uint16_t c);
/* True when code is one of codes. */
inline bool oneOf(uint16_t code, std::initializer_list<uint16_t> codes) {
    for (uint16_t c : codes) {
        if (c == code) return true;
    }
    return false;
}

/* The codes of a word of a table row before its first 0, at most slots. */
inline int codeCount(const uint16_t *word, int slots) {
    int n = 0;
    while (n < slots && word[n] != 0) ++n;
    return n;
}

/* The width and height of a box (left, top, right, bottom), and of a line's box. */
inline int32_t rectWidth(const int32_t *box) {
    return box[2] - box[0] + 1;
}
inline int32_t rectHeight(const int32_t *box) {
    return box[3] - box[1] + 1;
}
inline int32_t lineHeight(const LINE_FLD *line) {
    return line->box[3] - line->box[1] + 1;
}

/* The first candidate, 0 for a RECG without candidates (a list head among them). */
inline uint16_t firstCode(const RECG *recg) {
    return recg != nullptr && recg->candCount > 0 ? recg->code[0] : 0;
}

/* Unlinks a RECG from its list and returns it to the pool. */
void unlinkAndFreeRecg(RECG *recg);
void setRecgBox(RECG *recg, int32_t left, int32_t top, int32_t right, int32_t bottom);
/* SetCand; a RECG without candidates gets code as its one candidate at dist. */
void setFirstCode(RECG *recg, uint16_t code, int16_t dist);
/* *pos becomes codes[0], copies with the further codes follow it, the box divided along x
 * (axis 0) or y (axis 1) in equal parts; *pos ends on the last one. 1 or -111. */
int insertCodesAfter(RECG **pos, const uint16_t *codes, int count, int axis);
/* recg takes its neighbour's outer edge along the writing direction (direction 1 vertical)
 * and covers it across the line; the neighbour is unlinked and freed. */
void absorbRecg(RECG *recg, RECG *other, int direction);

/* The mail and web address ends and the web address start of one line: 1 or -111. */
int correctAddressEnds(LINE_FLD *line, int direction);
/* The bulletin-board identifier at the end of a line whose last character has kind 'Y'. */
void correctBulletinBoardId(LINE_FLD *line);

/* A walker position over an FLD list, its six values moved together. */
struct Cursor {
    FLD *list = nullptr;
    FLD *fld = nullptr;
    LINE_FLD *lineHead = nullptr;
    LINE_FLD *line = nullptr;
    RECG *recgHead = nullptr;
    RECG *recg = nullptr;

    int next() { return stepToNextChar(list, &fld, &lineHead, &line, &recgHead, &recg); }
    int prev() { return stepToPrevChar(list, &fld, &lineHead, &line, &recgHead, &recg); }
    bool vertical() const { return fld->mode.letterDir == 1; }
};
/* The position of recg (findRecgOwner): true, or false when it is not in the list. */
bool cursorAt(FLD *list, RECG *recg, Cursor *cursor);
/* The character after (before) recg on its line, null at the line's end (start). */
RECG *charAfter(const RECG *recg, const RECG *lineHead);
RECG *charBefore(const RECG *recg, const RECG *lineHead);
/* Whether a label letter stands apart as a label before the digit that follows it (and its
 * mark, which ends at markEnd; the letter itself when it has none): the letter first on its
 * line or its own height from what stands before it, the digit a quarter of that height from
 * markEnd and more than twice the widest gap between the digit and the three characters after
 * it away, as a label stands and the letters of a word or an address do not. */
bool standsApartAsLabel(const RECG *letter, const RECG *markEnd, const RECG *digit,
                        const RECG *lineHead);

/* Building words of Japanese addresses, 10 words of 5 codes: Ｂｌｄｇ． センター タワー ビル
 * 号館 号室 階 号 内 Ｆ. */
extern const uint16_t japaneseBuildingWordTable[10][5];

/* The best word of a table (count words of width codes) at the position, written with kind,
 * its distance and the number as step byte; the position moves behind it. 0 nothing matched;
 * the match's step level; 2 (3) when the position moved to another line (field); 4 when the
 * text ended behind the word. *index the word's row. */
int matchAndWriteWord(FLD *list, Cursor *position, const uint16_t *table, int width, int count,
                      uint8_t kind, int16_t number, int *index);

/* ０..９ [0..9], 一..十 [10..19], 〇 [20]. */
extern const uint16_t kNumeralTable[21];
/* － ， ． ・ ： ； （ ） ＋. */
extern const uint16_t kPunctuationTable[9];
/* The value of a numeral-table index: 0..9, 1..10 for 一..十, 0 for 〇. */
int numeralValue(int index);

}  // namespace eng

#endif
