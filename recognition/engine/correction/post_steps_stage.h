/*
 * correction/post_steps_stage.h (stage header): the post steps that the recognition stage runs over
 * a recognised card, and the steps of its own they are made of.
 *
 *   Sequence          runPostCorrectionSteps (declared in correction_stage.h)
 *   Mail and URLs     correctMailUrlFields, rerecogKanaKanjiLines
 *   Address driver    correctAddressFields
 *   Certification     substituteKeywordRuns
 *   Vertical postcode resetWideVerticalKindOCodes, rerecogPostalMarks
 *   Picture areas     resolvePictureFlds
 *   Classification    classifyFieldItems, classifyFieldItemsBasic
 *
 * Every step takes the head of the recognised FLD list. "Text image" is the stage's second
 * ImageInfo, whose first record holds only the pixels of the text lines; the steps recognise
 * characters again on it.
 */
#ifndef ENOMEN_POST_STEPS_H
#define ENOMEN_POST_STEPS_H

#include <stdint.h>

#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The language values of the post steps. */
enum {
    POST_LANG_NONE = -1,    /* no correction: only the kind reset */
    POST_LANG_BOTH = 0,     /* the Latin address route and the Japanese postal steps */
    POST_LANG_JAPANESE = 1, /* Japanese card */
    POST_LANG_LATIN = 2     /* Latin card */
};

/* The address modes of correctAddressFields (compared unsigned; 2 and above are Latin). */
enum {
    ADDRESS_MODE_AUTO = 0,     /* romanised Japanese city dictionary first, then the Latin one */
    ADDRESS_MODE_JAPANESE = 1, /* the Japanese city and town steps, the flag set in any case */
    ADDRESS_MODE_LATIN = 2     /* only the Latin city dictionary; the flag stays 0 */
};

/*
 * correctMailUrlFields
 *   in/out: list; image, the text image
 *   in:     language
 *   Return: 0 for a missing or empty list, else 1 (language -1 changes nothing)
 * Notes:
 *   1. Latin cards first have their kana and kanji lines read again; then every kind 0 becomes
 *      '7' and the labelled mail and web addresses and the unlabelled mail addresses are marked.
 */
int correctMailUrlFields(FLD *list, ImageInfo *image, int16_t language);

/*
 * rerecogKanaKanjiLines
 *   in/out: list; image, the text image
 *   Return: 1
 * Notes:
 *   1. A line of a text field holding a kana, kanji or later-row character (first code above
 *      0x829E) is read again and the new candidates merged into its characters; one such
 *      character alone between two characters up to 0x829D does not count, one that starts or
 *      ends the line always does.
 */
int rerecogKanaKanjiLines(FLD *list, ImageInfo *image);

/*
 * correctAddressFields
 *   in/out: list; image, the text image
 *   in:     language (-1, 0 both, 1 Japanese, 2 Latin, other: Japanese without the postal
 *           steps and the output conversion); addressMode (ADDRESS_MODE_*)
 *   Return: 0 for a missing or empty list, else 1 (failures of the sub-steps are not passed on)
 * Notes:
 *   1. Addresses, postal codes, phone and fax numbers, companies, titles, departments and
 *      keywords are found and written; the replacement codes are then made the first
 *      candidates and the context post-correction runs again. Latin cards end with their codes
 *      converted for output: half-width, or kept full-width when japaneseAddressFlag is set.
 *   2. Sub-steps that need the Japanese reading rules run with currentLanguage 1; it is put
 *      back after each of them, also when the step fails.
 */
int correctAddressFields(FLD *list, ImageInfo *image, int16_t language, int32_t addressMode);

/*
 * substituteKeywordRuns
 *   in/out: list
 *   in:     image, language: not used
 *   Return: 1
 * Notes:
 *   1. In horizontal text fields a certification word (ＩＳＯ９００１, ＩＳＯ－１４００１ and
 *      their common misreadings) or a registration number (ＪＱＡ－ＥＭ or ＪＱＡ－ＱＭ and
 *      four digits) that does not end its line gets kind '8', with the characters after it of
 *      similar height and spacing. Codes are not changed.
 */
int substituteKeywordRuns(FLD *list, ImageInfo *image, int16_t language);

/*
 * resetWideVerticalKindOCodes
 *   in/out: list
 *   Return: 0 for a missing or empty list, else 1
 * Notes:
 *   1. In vertical text fields a postcode character ('O') wider than tall takes its first
 *      candidate as replacement code, unless that is a vertical stroke (｜ １ Ｉ ｌ), which in a
 *      turned number is most likely a minus.
 */
int resetWideVerticalKindOCodes(FLD *list);

/*
 * resolvePictureFlds
 *   in/out: list
 *   in:     image, the page (its first record, 1-bit, goes to the region classifier);
 *           language, not used
 *   Return: 1
 * Notes:
 *   1. From the mean line size S of the card: picture fields absorb small text fields touching
 *      them, small text beside a picture gets kind 'g', lines of oversized glyphs get 'G', and
 *      a text field made mostly of them becomes a picture field (areaType 101).
 */
int resolvePictureFlds(FLD *list, ImageInfo *image, int16_t language);

/*
 * rerecogPostalMarks
 *   in/out: list; image, the text image
 *   Return: 1 when the number beside a postal mark of a vertical card was read again and
 *           spliced into the mark's line, else 0 (the list then is as it was)
 */
int rerecogPostalMarks(FLD *list, ImageInfo *image);

/* The classification of every line into items, and its short form for Japanese cards run after
 * the third classifier. The result is not looked at by the sequence. */
int classifyFieldItems(FLD *list, ImageInfo *image, int16_t language);
int classifyFieldItemsBasic(FLD *list, ImageInfo *image, int16_t language);

#ifdef __cplusplus
}

namespace eng {
/* resolvePictureFlds; with mergeBeside a small text field beside a picture is absorbed into it
 * (the picture widened over it, the field deleted) instead of its first line getting 'g'. */
int resolvePictureFldsAs(FLD *list, ImageInfo *image, bool mergeBeside);
}  // namespace eng
#endif

#endif
