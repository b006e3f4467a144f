/*
 * base/char_records_stage.h (stage header): the candidate codes and the working records of one
 * character recognition. The frame keeps the records in its engine state
 * (base/engine_state.h); the classifiers fill them and segmentation reads them, so they live in
 * the lowest stage that holds them.
 *
 *   Candidate codes     CAND_BLANK_CODE, CAND_MAX, CAND_LIST_SIZE, CAND_UNUSED_DIST,
 *                       CAND_BLANK_DIST, ENG_NO_CHARACTER
 *   Feature sizes       COARSE_FEATURE_SIZE, DIR_FEATURE_SIZE, DICT_SPACE_MAX
 *   Working records     CharPage, CharWork, CandEntry
 *
 * A RECG's candidates are up to 10 codes, best first, with distances 0 .. 0x7FFF (smaller is
 * better); unused places hold the full-width space 0x8140 with distance 0x7FFF. A box without a
 * character gets one candidate and ten 0x8140 codes with distances 1800, 1900, ..., 2700.
 */
#ifndef ENOMEN_CHAR_RECORDS_STAGE_H
#define ENOMEN_CHAR_RECORDS_STAGE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The full-width space: the code of an unused or blank candidate. */
#define CAND_BLANK_CODE 0x8140
/* Candidates a RECG holds; the matching keeps 7 of its own. */
#define CAND_MAX 10
#define CAND_LIST_SIZE 7
/* The distance of an unused candidate, and the first blank distance (then +100 each). */
#define CAND_UNUSED_DIST 0x7FFF
#define CAND_BLANK_DIST 1800

/* The status of a box without a character (turned into blank candidates by the entries). */
#define ENG_NO_CHARACTER (-10)

/* Sizes of the coarse (mesh) feature and the directional feature, and the largest dimension
 * of the dictionary space. */
#define COARSE_FEATURE_SIZE 196
#define DIR_FEATURE_SIZE 456
#define DICT_SPACE_MAX 456

/* The page a recognition reads: 1-bit rows, top first, the leftmost pixel in the high bit. */
typedef struct CharPage {
    const uint8_t *data;
    int32_t cje;    /* bytes per row */
    int32_t height; /* rows */
} CharPage;

/* The working record of the box in recognition. */
typedef struct CharWork {
    int32_t left, top, width, height;
    int16_t candCount;      /* written by the matching */
    uint8_t *dirFeature;    /* DIR_FEATURE_SIZE bytes */
    uint8_t *coarseFeature; /* COARSE_FEATURE_SIZE bytes */
    float *dictVector;      /* the dictionary-space vector */
} CharWork;

/* An entry of a candidate list of the matching (best first). */
typedef struct CandEntry {
    uint16_t code;
    uint32_t flags;    /* the template's flags word; bit 15 a learned template */
    uint8_t mark;      /* the template's mark byte; bit 0x20 the candidate flag */
    const void *templ; /* the template, null when none */
    int32_t dist;      /* raw coarse distance */
    float fineDist;    /* raw fine distance */
    float calDist;     /* calibrated distance */
} CandEntry;

#ifdef __cplusplus
}
#endif

#endif
