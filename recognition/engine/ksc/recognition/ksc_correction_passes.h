/*
 * ksc_correction_passes.h: the Korean correction sequence and its short passes, on KS X 1001
 * codes.
 *
 *   Sequence     runCorrectionPasses_KSC; its step record KscCorrectionSteps,
 *                kscCorrectionSteps, resetKscCorrectionSteps (correction_passes_ksc.cpp)
 *   Mail, web    labelMailWebAddresses_KSC, markMailAddresses_KSC, kscMailUrlForm
 *                (mail_web_ksc.cpp)
 *   Short passes matchKeywordWordsStep_KSC, renumberAddressItems_KSC, countAddressItems_KSC,
 *                markOfficeLines_KSC, markBuildingLines_KSC, matchAndWriteWord_KSC,
 *                resolvePictureFlds_KSC
 */
#ifndef ENOMEN_KSC_CORRECTION_PASSES_H
#define ENOMEN_KSC_CORRECTION_PASSES_H

#include <stdint.h>
#include <stdio.h>

#include "enomen.h"

namespace eng {

struct Cursor;
struct MailUrlForm;

/* ---- Mail and web addresses ---- */

/* Label words (28 rows of 15) and mail domain suffixes (49 rows of 7), KS codes. */
extern const uint16_t kMailWebLabels_KSC[28][15];
extern const uint16_t kMailDomainSuffixes_KSC[49][7];
/* The mail steps' Korean form (codes, rows, rules). */
const MailUrlForm &kscMailUrlForm();
/* Labels and their addresses: 0 for an empty list, a negative recognition status, else 1
 * with the final e-mail counter stored at *mailNumber. Language 2 skips the provider words. */
int labelMailWebAddresses_KSC(FLD *list, ImageInfo *image, int16_t *mailNumber, int language);
/* Addresses found by ＠ and a domain suffix on its line, numbered from *mailNumber (raised
 * per address): 1, 0 for an empty list, or a negative recognition status. */
int markMailAddresses_KSC(FLD *list, ImageInfo *image, int16_t *mailNumber);

/* ---- Short passes ---- */

/* The marks around a building name: opening （ ＜ ［ 【 and the full-width space, closing
 * ） ＞ ］ 】. */
extern const uint16_t kOpeningMarks_KSC[5];
extern const uint16_t kClosingMarks_KSC[4];

/* Permit and certificate words (the engine's Shift_JIS tables) at a line start: kind '8'. */
int matchKeywordWordsStep_KSC(FLD *list);
/* The number of address runs (kinds 'Q' to 'T' sharing a step byte). */
int countAddressItems_KSC(FLD *list);
/* Address, office, telephone-like and postal numbers set in text order: 1, 0 without text. */
int renumberAddressItems_KSC(FLD *list);
/* An office word alone on its line before an address: kind 'M', the address's number. */
int markOfficeLines_KSC(FLD *list);
/* A building word behind an address: its line kind 'T' with the address number. */
int markBuildingLines_KSC(FLD *list);
/* The engine's matchAndWriteWord (the build's search and writer). */
int matchAndWriteWord_KSC(FLD *list, Cursor *position, const uint16_t *table, int width, int count,
                          uint8_t kind, int16_t number, int *index);
/* The engine's resolvePictureFlds, a text field beside a picture merged into it (no 'g'). */
int resolvePictureFlds_KSC(FLD *list, ImageInfo *image, int16_t language);

/* ---- The sequence ---- */

/* The steps the sequence runs, through one record so that a test can log the order. */
struct KscCorrectionSteps {
    int (*fillRecgKindCodes)(FLD *list);
    int (*labelMailWebAddresses)(FLD *list, ImageInfo *image, int16_t *mailNumber, int language);
    int (*markMailAddresses)(FLD *list, ImageInfo *image, int16_t *mailNumber);
    int (*correctPostalCodes)(FLD *list, ImageInfo *image, int32_t unused);
    int (*classifyNumberItems)(FLD *list, ImageInfo *image);
    int (*correctProvinceCityFields)(FLD *list, FILE *postal, FILE *address, ImageInfo *image);
    int (*correctCityFields)(FLD *list, FILE *postal, FILE *address, int16_t *addressNumber,
                             ImageInfo *image);
    int (*renumberAddressItems)(FLD *list);
    int (*markOfficeLines)(FLD *list);
    int (*markCompanyNames)(FLD *list);
    int (*markTitles)(FLD *list, int32_t unused1, int32_t unused2);
    int (*markDepartments)(FLD *list);
    int (*labelPersonNames)(FLD *list);
    int (*matchKeywordWordsStep)(FLD *list);
    int (*markBuildingLines)(FLD *list);
    int (*applyRecgReplacementCodes)(FLD *list);
    int (*PostCorrect)(FLD *list);
};
KscCorrectionSteps &kscCorrectionSteps();
void resetKscCorrectionSteps();

/* The Korean correction sequence: 0 for an empty list, 1 otherwise (language -1: 1 at once,
 * nothing run). */
int runCorrectionPasses_KSC(FLD *list, ImageInfo *image, int16_t language);

}  // namespace eng

#endif
