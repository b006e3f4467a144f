/*
 * form_templates.h: printed forms described by their long ruled lines and their fields,
 * registered in a folder database and matched against a page.
 *
 *   Parameters, weights  kFormTemplateParamCount, formTemplateParams, formTemplateWeights,
 *                        scaleFormTemplateParams (initFormTemplateParams and
 *                        initFormTemplateOffsets are declared with the frame's stage services)
 *   Features             countLongHLines, countLongVLines, countLongRuledLines,
 *                        sumLongHLineLength, sumLongVLineLength, sumLongRuledLineLength,
 *                        countLongHLinesCrossingX, countLongLineCrossings, countHLineBands,
 *                        countVLineBands, computeTemplateFeatures
 *   Scores               TemplateScore, sortTemplateScoresDesc, printTemplateFeatures
 *   Database             FormTemplateDb, registerFormTemplate, writeTemplateFeature,
 *                        buildTemplateFilePath, readTemplateCount, loadTemplateIndexFlags,
 *                        buildTemplatePathFromIndex, loadFormTemplate, setFormTemplateFlag
 *   Matching             matchFormTemplate, selectNextFormTemplate, templateFeatureAgreement,
 *                        matchTemplateRuledLines, findBestTemplateOffset,
 *                        scoreLineOverlapAtOffset
 *   Engine state         FormTemplateState, formTemplateState
 *
 * A database is a folder with an index file (features, flags and file names of up to 300
 * templates) and one file per template ("@X" and six digits) holding its long lines and its
 * fields. Integers in both files are 32-bit little-endian. None of these is exported.
 */
#ifndef ENOMEN_FORM_TEMPLATES_H
#define ENOMEN_FORM_TEMPLATES_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "enomen.h"

namespace eng {

/* Statuses of the form templates beside the engine's own. */
enum {
    ENG_ERR_NO_TEMPLATE_PATH = -125, /* the template file's path could not be made */
    ENG_ERR_NO_FORM_TEMPLATE = -160, /* no template, or none scores enough */
    ENG_ERR_NO_NEXT_TEMPLATE = -170  /* no candidate left for the next template */
};

/* ---- Parameters and weights ---- */

constexpr int kFormTemplateParamCount = 12;

/* Working values: 0, 1 shortest long horizontal, vertical line; 2, 3 length tolerances in
 * percent; 5, 7 position tolerances across horizontal, vertical lines; the rest carried. */
extern int32_t formTemplateParams[kFormTemplateParamCount];
/* Weights of features 0 to 9 in the coarse score; the last two carried. */
extern int32_t formTemplateWeights[kFormTemplateParamCount];

/* The working values for a page of dpi: the lengths and position tolerances become
 * (int)(default x dpi x 0.004), the percentages and the last two are copied. */
void scaleFormTemplateParams(int16_t dpi);

/* ---- Features of a page's ruled lines (a null pair or list counts 0) ---- */

constexpr int kTemplateFeatureCount = 10;

int32_t countLongHLines(const RuledLinePair *pair);
int32_t countLongVLines(const RuledLinePair *pair);
int32_t countLongRuledLines(const RuledLinePair *pair);
/* Sums of the long lines' lengths, each divided by 8; feature 5 adds the two divided sums. */
int32_t sumLongHLineLength(const RuledLinePair *pair);
int32_t sumLongVLineLength(const RuledLinePair *pair);
int32_t sumLongRuledLineLength(const RuledLinePair *pair);
/* Long horizontal lines with x0 < 4 x cje < x1. */
int32_t countLongHLinesCrossingX(const RuledLinePair *pair, int32_t cje);
/* Pairs of long lines that cross, within the snap distances of the ruled-line parameters. */
int32_t countLongLineCrossings(const RuledLinePair *pair);
/* 50-pixel bands below height (8 x cje) holding the y0 (x0) of a long horizontal (vertical)
 * line. */
int32_t countHLineBands(const RuledLinePair *pair, int32_t height);
int32_t countVLineBands(const RuledLinePair *pair, int32_t cje);
/* Features 0 to 9 of the pair on a page of bytes per line cje and height. */
void computeTemplateFeatures(int32_t *features, const RuledLinePair *pair, int32_t cje,
                             int32_t height);

/* ---- Scores ---- */

struct TemplateScore {
    int32_t templateNo;
    double score;
};

/* Stable insertion sort, highest score first. 1. */
int sortTemplateScoresDesc(TemplateScore *pairs, int32_t count);

/* ---- Database ---- */

constexpr int kFormTemplateTextSize = 1024;
constexpr int32_t kFormTemplateCapacity = 300;
constexpr long kTemplateIndexSize = 90576;
/* Where the index holds feature k of template t: 4 bytes at kFeaturesAt + 4 x (300 k + t). */
constexpr long kFeaturesAt = 576;

struct FormTemplateDb {
    char folder[kFormTemplateTextSize];    /* folder of the template files */
    char indexPath[kFormTemplateTextSize]; /* path of the index file */
    char name[kFormTemplateTextSize];      /* registration: the name; loading: the name read */
    int32_t count;                         /* templates, as last read from the index */
    int32_t currentTemplate;               /* chosen by the last matching, -1 none */
    int32_t currentCandidate;              /* its position in the candidate list */
    int32_t candidateCount;
    TemplateScore *candidates; /* best first; engineCalloc, owned by the record */
};

/*
 * registerFormTemplate
 *   in:  db (folder, index path and name set), fields, the page's lines and page
 *   Return: 1; -150 no field; -121 folder, index or template file not made or opened;
 *           -123 the index is not one (short, wrong magic, count outside 0..300);
 *           -122 the index is full or a write failed; -125 no template path; -132 null db
 *           or page
 * Notes:
 *   1. The template file, the features, the flag byte (0) and the name entry are written
 *      before the count is raised, so a failure leaves the index's count as it was.
 *   2. db->count becomes the new count.
 */
int registerFormTemplate(FormTemplateDb *db, const FLD *fields, const RuledLinePair *lines,
                         const CPict *page);
/* Writes the value of feature k for template t. 1, or -122 after closing index. */
int writeTemplateFeature(int32_t k, int32_t t, int32_t value, FILE *index);
/* folder, "/" unless it ends in "/" or "\\", prefix, db->count in six digits. 1; 0 empty. */
int buildTemplateFilePath(std::string *path, const FormTemplateDb *db, const char *prefix);
/* The count of an index checked to be one. 1; -123. */
int readTemplateCount(int32_t *count, FILE *index);
/* Opens db's index for reading, sets db->count and *count, and hands out the flag bytes
 * (engineCalloc, null for none). 1 with the index open; -121; -123, -111 with it closed. */
int loadTemplateIndexFlags(FILE **index, FormTemplateDb *db, uint8_t **flags, int32_t *count);
/* folder, separator and name entry t, which must read "@X" and six digits. 1; -123. */
int buildTemplatePathFromIndex(std::string *path, const FormTemplateDb *db, int32_t t, FILE *index);
/*
 * loadFormTemplate
 *   out: fields (appended to), lines (both lists freed first, then filled, fixed 1)
 *   in:  t, db, name (kFormTemplateTextSize bytes, receives the template's name), modePointer
 *        (put into every field's mode record), index (open; left open)
 *   Return: 1; -121 template file not opened; -123 name entry or template file unreadable or
 *           inconsistent with its size; -111 (fields read so far stay)
 */
int loadFormTemplate(FLD **fields, RuledLinePair *lines, int32_t t, FormTemplateDb *db, char *name,
                     RubyInfo *modePointer, FILE *index);
/* Writes flag 0, 1 (takes part in matching) or 254 for template t. 1; -132 bad flag or t;
 * -121; -123; -122. */
int setFormTemplateFlag(FormTemplateDb *db, int32_t t, int32_t flag);

/* ---- Matching ---- */

/*
 * matchFormTemplate
 *   out: fields, lines: the best template moved onto the page (freed first)
 *   in:  db, pageLines, page, modePointer, threshold (percent)
 *   out: score, the best candidate's line score (also when it is rejected)
 *   Return: 1; -160 no template or the best below threshold; -121; -123; -111
 */
int matchFormTemplate(FLD **fields, RuledLinePair *lines, FormTemplateDb *db,
                      const RuledLinePair *pageLines, const CPict *page, RubyInfo *modePointer,
                      int32_t threshold, double *score);
/* The next candidate after the current one reaching threshold whose flag is 1, loaded and
 * moved. 1; -170 no list, threshold not below the best score or none left; -160; loading's. */
int selectNextFormTemplate(FLD **fields, RuledLinePair *lines, FormTemplateDb *db,
                           const RuledLinePair *pageLines, const CPict *unused,
                           RubyInfo *modePointer, int32_t threshold, double *score);
/* The template's lines and field boxes moved to the best offset; score at it. A template
 * without fields stays with score 0. 1. */
int matchTemplateRuledLines(double *score, FLD *fields, const RuledLinePair *pageLines,
                            RuledLinePair *templateLines, int32_t threshold);
int findBestTemplateOffset(double *score, FLD *fields, const RuledLinePair *pageLines,
                           RuledLinePair *templateLines, int32_t *dx, int32_t *dy,
                           int32_t threshold);
/* How well a template's stored feature value agrees with the page's, 0 to 100, given the
 * largest and smallest stored value of that feature over the index. */
int64_t templateFeatureAgreement(int64_t stored, int64_t page, int64_t largest, int64_t smallest);
/* Percent of the template's long lines, moved by (dx, dy), that the page's lines cover. */
double scoreLineOverlapAtOffset(const RuledLinePair *pageLines, const RuledLinePair *templateLines,
                                int32_t dx, int32_t dy);

/* ---- The engine's own form-template state (printTemplateFeatures reads it) ---- */

struct FormTemplateState {
    FormTemplateDb db;
    RuledLinePair lines;
    CPict page;
};

extern FormTemplateState formTemplateState;

/* The count of the engine's database, the index offsets and the features of its page. */
void printTemplateFeatures();

}  // namespace eng

#endif
