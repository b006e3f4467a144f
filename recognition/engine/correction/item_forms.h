/*
 * item_forms.h: the tables and codes some item rules read of a build, and those rules' bodies
 * over them (recognition/engine/correction).
 *
 *   Company forms   CompanyFormWord, baseCompanyForms, markLogoBesideCompanyFormAs,
 *                   rerecogItemsAsUserFieldsAs
 *   Letter words    LetterWordForm, fixLetterWordsInDeptTitleAs
 *   Domain dots     DotPairForm, splitDotBeforePairAs
 *   Telephones      PhoneWordForm, mergePhoneLabelItemsAs
 *   The name line   NameLineForm, pickNameLineItemAs
 *   Mail readings   ReadingConversion, MailCharCodes, baseMailCharCodes, fixMailLetterAAs,
 *                   fixMailCaseByBaselineAs, fixUrlSlashesAndWwwAs, rerecogMailUrlCharsAs,
 *                   rerecogRecgRotated270As, MailItemForm, settleMailUrlItemsAs
 *
 * The base entry points (items_stage.h) are these bodies with the base engine's tables and
 * codes; a foreign build calls them with its own, so the rules stay one code.
 */
#ifndef ENOMEN_ITEM_FORMS_H
#define ENOMEN_ITEM_FORMS_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "correction/items_stage.h"
#include "enomen_records.h"

namespace eng {

/* ---- Company forms (company_items.cpp) ---- */

/* A company-form word; a table ends with a row of length 0 and is searched in its order. */
struct CompanyFormWord {
    uint16_t codes[6];
    int32_t length;
};
const CompanyFormWord *baseCompanyForms();
int markLogoBesideCompanyFormAs(FLD_ITEM *items, ImageInfo *page, FLD *list,
                                const CompanyFormWord *forms);
int rerecogItemsAsUserFieldsAs(FLD_ITEM *items, ImageInfo *page, const CompanyFormWord *forms);
/* A mark drawn before a line's text and read as bracket-like pieces ("(())", "((!))", "（〉"):
 * the head of the characters up to the first two letters, digits or kanji/kana in a row, at
 * most limit long, all of it mark pieces (symbols, or letters read from a single stroke) and
 * spaces, with at least two symbols, the first character a symbol, and apart from the text
 * after it. Returns the head's length, 0 when there is none. */
size_t bracketMarkHead(const std::vector<const RECG *> &chars, size_t limit);

/* ---- Letter words of titles and departments (lookalike_items.cpp) ---- */

struct LetterWordForm {
    /* The longest misread letter word spelt from chars[at] (n characters): its length and
     * *word its spelling; 0 when none. */
    int (*wordAt)(RECG *const *chars, int n, int at, const uint16_t **word);
    /* A character that may border a letter word. */
    bool (*isNeighbour)(uint16_t code);
};
int fixLetterWordsInDeptTitleAs(FLD_ITEM *items, const LetterWordForm &form);

/* ---- A dot merged into the first letter of a domain ending (mail_url_chars.cpp) ---- */

struct DotPairForm {
    uint16_t first[2];  /* the ending's first letter, small and capital */
    uint16_t second[2]; /* its second letter */
    uint16_t dots[2];   /* characters before the pair that already stand for the dot */
    uint16_t dot;       /* the code of the dot made */
};
/* The dot split off in the first address segment of every horizontal mail and web item: 0. */
int splitDotBeforePairAs(FLD_ITEM *items, CPict *page, const DotPairForm &form);

/* ---- Telephone label items (phone_items.cpp) ---- */

struct PhoneWordForm {
    const uint16_t *phoneWords; /* rows of 10 codes */
    int phoneRows;
    const uint16_t *annotations; /* rows of 10 codes */
    int annotationRows;
    const uint16_t *qualityMarks; /* 2 rows of 14 codes */
    const int32_t *qualityMarkLengths;
    /* A label letter standing alone before its number (T, F, M, D). */
    bool (*isCapital)(uint16_t code);
};
/* mergePhoneLabelItems over a build's word tables: 0. */
int mergePhoneLabelItemsAs(FLD_ITEM *items, FLD *list, const PhoneWordForm &form);

/* ---- The name line (company_items.cpp) ---- */

struct NameLineForm {
    bool (*isKanjiOrKana)(uint16_t code); /* the name's own characters */
    bool (*isLatin)(uint16_t code);
    /* A character that keeps a neighbour line from joining the name (symbols, digits and
     * Latin letters). */
    bool (*breaksNameText)(uint16_t code);
};
/* pickNameLineItem with a build's character classes: 0. */
int pickNameLineItemAs(FLD_ITEM *items, int language, const NameLineForm &form);

/* ---- Mail characters read again (mail_url_chars.cpp, mail_url_items.cpp) ---- */

/* A build's conversion of the alphanumeric classifier's reading into its own codes, run on
 * every record the classifier filled before its codes are compared or copied; null for none. */
using ReadingConversion = void (*)(RECG *reading);

/* The codes and rules of the mail and web character fixes (fixMailLetterA,
 * fixMailCaseByBaseline, fixUrlSlashesAndWww) of a build. */
struct MailCharCodes {
    uint16_t smallA, capitalA, digit0, digit9;
    uint16_t smallD, smallG, smallI, smallJ, smallL, smallO, smallP, smallQ, smallV, smallW, smallY;
    uint16_t capitalI, capitalJ, capitalO, capitalP, capitalW;
    uint16_t dot, middleDot, wideDot, openQuote, closeQuote, at, openParen, closeParen, slash,
        colon, wave, longVowel, vBar, minus, underscore;
    uint16_t extraToA;  /* a third character read again as 'ａ' besides ｏ and ｑ (0 none) */
    uint16_t dOpening;  /* the character that a following '１' or 'ｌ' joins into 'ｄ' */
    uint16_t nineForAt; /* a further character an at-sign may have been read as (0 none) */
    /* The main classifier's reading of a missing at-sign: any candidate up to the distance
     * 2,000 (true) or the first one only. */
    bool atAmongCands;
    /* Null, or a code of the code-sequence table in the build's codes. */
    uint16_t (*convertCode)(uint16_t code);
    /* Null (the correction services' split), or the build's split of a sequence code. */
    int (*splitSequence)(RECG *recg, uint8_t direction);
    bool (*isSymbol)(uint16_t code);
    bool (*isRereadable)(uint16_t code);
    ReadingConversion convert;
    /* Null, or called after the character-kind set of a re-read is made active. */
    void (*onKindSet)(int32_t kindSet);
    /* The small letters whose tops give the x-height. */
    const char *xHeightLetters;
    /* Without an x-height, letters alike in both cases take their case from their top against
     * the baseline when characters of sure full height exist. */
    bool sureHeightCaseRule;
    /* A '９' reaching below the baseline and not above the x-height becomes 'ｇ'. */
    bool nineToG;
};
const MailCharCodes &baseMailCharCodes();
/* fixMailLetterA, fixMailCaseByBaseline and fixUrlSlashesAndWww with a build's codes: 0. */
int fixMailLetterAAs(FLD_ITEM *items, CPict *page, const MailCharCodes &codes);
int fixMailCaseByBaselineAs(FLD_ITEM *items, CPict *page, const MailCharCodes &codes);
int fixUrlSlashesAndWwwAs(FLD_ITEM *items, CPict *page, const MailCharCodes &codes);
/* rerecogMailUrlChars with a build's codes: 0. */
int rerecogMailUrlCharsAs(FLD_ITEM *items, CPict *page, const MailCharCodes &codes);

/* What settleMailUrlItems reads of a build. */
struct MailItemForm {
    /* Null, or the build's conversion of a sub-field the line recognition read again. */
    void (*convertFields)(FLD *fields);
    /* The language the labelled mail step gets on a turned segment and on a long line. */
    int turnedLanguage;
    int lineLanguage;
    /* A leading 'Ｍ' that reads as the mail mark is split off as a label. */
    bool splitMailMarks;
    uint16_t underscore;
};
/* settleMailUrlItems with a build's form: 0, or the status of a failed turned reading. */
int settleMailUrlItemsAs(FLD_ITEM *items, ImageInfo *image, FLD *list, const MailItemForm &form);

/* rerecogRecgRotated270 with the reading converted before it is copied. */
int rerecogRecgRotated270As(CPict *page, RECG *recg, ReadingConversion convert);

}  // namespace eng

#endif
