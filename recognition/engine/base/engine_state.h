/*
 * engine_state.h: the engine frame's process-wide state, in one place.
 *
 *   Frame state          eng::frame (data folder, switches)
 *   Kept lists           pageRuledLines, keptRuledLinesB, keptRuledLinesC, segKeptRecgList
 *   Line tangents        lineTanTable, initLineTanTable
 *   Recognition context  currentLanguage, japaneseAddressFlag
 *   Segmentation         segParamDefaults, segParams, acceptDistanceLimit
 *   Run components       runComponentList (declared in enomen_segmentation.h)
 *   Line recognition     LineRecgState, lineRecgState, eng::resetLineRecgState
 *   Postal dictionaries  eng::postalDics (the seven open dictionary files)
 *   Classifier           eng::classifier (page record, working records,
 *                        rescaled character image, candidate list, mode words),
 *                        eng::clearClassifierState, eng::pageRecordView
 *
 * The state is unguarded: one recognition runs at a time per process. InitRecgLibrary and
 * TerminateRecgLibrary set and reset all of it.
 */
#ifndef ENOMEN_ENGINE_STATE_H
#define ENOMEN_ENGINE_STATE_H

#include "enomen_classify.h"
#include "enomen_records.h"
#include "segmentation/segmentation_stage.h"
#include "base/char_records_stage.h"

/* Entries of the line tangent table: tan(i degrees) for i = 0 to 40. */
#define LINE_TAN_ENTRIES 41

#ifdef __cplusplus
extern "C" {
#endif

/* The three kept ruled-line pairs of the stages; the first is the page's (setOneField hands it
 * to the field layout). */
extern RuledLinePair pageRuledLines;
extern RuledLinePair keptRuledLinesB;
extern RuledLinePair keptRuledLinesC;

/* The RECG list the character segmentation keeps between calls (nodes in the RECG pool). */
extern RECG *segKeptRecgList;
/* The recognition cache of the lattice path of Latin lines: one record per rectangle the Latin
 * classifier read since the start of the current line (nodes in the RECG pool). */
extern RECG *latticeKeptRecgList;

/* The segmentation parameters, per cent: slots 0 to 19 of the horizontal segmentation, 20 to
 * 36 of the vertical. The defaults are written once at the start; the working set, which every
 * rule reads, is copied from them before each layout or recognition run. */
#define SEG_PARAM_SLOTS 37
extern int32_t segParamDefaults[SEG_PARAM_SLOTS];
extern int32_t segParams[SEG_PARAM_SLOTS];
/* A first distance below this reads reliably while lines are cut (1100; 800 in the Chinese
 * build); every line's reliable distance starts from it. */
extern int16_t acceptDistanceLimit;

/* The recognition language of the card being read: 1 Japanese, 2 Latin, 0 both, -1 none. The
 * recognition stage sets it from its language argument; some post-correction steps set it to 1
 * while they run. */
extern int32_t currentLanguage;
/* Nonzero when the card's address was corrected with the romanised Japanese city and town
 * dictionaries; cleared at the start of each recognition. */
extern int32_t japaneseAddressFlag;

/* tan(i degrees), read by the line-cut and character-image builders. */
extern double lineTanTable[LINE_TAN_ENTRIES];
/* Fills lineTanTable. */
void initLineTanTable(void);

/* The language word of the field recognition; recogCharBox reads 2 as "both directions". */
extern int32_t currentLanguage;

/*
 * What line recognition knows of the field and of the line it works on: the sizes segmentation
 * expects, the sizes and counts measured from the line's readings, and a least-squares line
 * through the centres of the boxes whose position says where the character band lies. Filled
 * anew for every line; one line is recognised at a time.
 */
typedef struct LineRecgState {
    int16_t letterDir;   /* writing direction of the field: 0 horizontal, 1 vertical */
    int16_t charKindSet; /* the field's character-kind set (mode record charKind) */
    float fldCharW, fldCharH, fldLineH;              /* the FLD's rectW, rectH, lineH */
    float lineCharW, lineCharH, lineGapW, linePitch; /* the line's charW, charH, gapW, pitch */
    float meanW, meanH;                              /* measured mean box width and height */
    float fitSlope, fitIntercept;                    /* the fitted line (0 when not fitted) */
    float fitResidual;                               /* sum of squared residuals of the fit */
    int16_t fitCount;                                /* fit points, or -1 when fewer than 3 */
    int16_t alnumCount;         /* boxes reading as letters, digits, 0x827A..0x8280 */
    int16_t alnumMaxH;          /* tallest full-height alphanumeric box */
    int16_t xHeightMin;         /* shortest small-letter box (0x7FFF when none) */
    int16_t kanaMaxH, kanaMaxW; /* tallest and widest full-size kana box */
    int16_t japaneseCount;      /* boxes reading as kanji or kana */
    CutPathNode *pathNodes;     /* node array of the best-path search while it runs */
} LineRecgState;

extern LineRecgState lineRecgState;

#ifdef __cplusplus
}

#include <cstdio>

namespace eng {

/* The postal and address dictionaries, open from openPostalDics to closePostalDics (null when
 * not open). */
struct PostalDicFiles {
    FILE *zip = nullptr;         /* "tesq_zip_b.dic": towns by prefecture and city */
    FILE *cityTree = nullptr;    /* "tesq_toshi_b.dic": municipality names */
    FILE *postal = nullptr;      /* "tesq_addr_b.dic": 7-digit postal codes */
    FILE *cityName = nullptr;    /* "tesq_toshi_gb.dic": municipality names by city code */
    FILE *latinCities = nullptr; /* "tesq_cities.dic": Western city names */
    FILE *jpCities = nullptr;    /* "tesq_cities_jp.dic": romanised municipality names */
    FILE *jpTowns = nullptr;     /* "tesq_towns_jp.dic": romanised town names */
};

extern PostalDicFiles postalDics;

struct FrameState {
    char *folder = nullptr; /* kept data folder, ending in "/"; null when not started */
    int postalDicSts = 0;   /* 1: post-correction uses the postal dictionaries */
    int winCallSts = 1;     /* stored for the caller only */
};

extern FrameState frame;

/* The main classifier's per-recognition state and mode words. */
struct ClassifierState {
    CharPage page{};         /* the page of the last recognition */
    CharWork work{};         /* the box in recognition */
    CharWork rescaledWork{}; /* the ink box on the rescaled image */
    CPict rescaled{};        /* the enlarged character image (data null when none) */
    /* The candidate list: a guard entry, CAND_LIST_SIZE entries and a spare. */
    CandEntry candStore[CAND_LIST_SIZE + 2]{};
    int16_t recgLevel = 0;    /* 0 until the dictionaries load; 1, 2 or 3 */
    int16_t charZoom = 0;     /* 0 normal, 1 linear, 2 Lagrange */
    int16_t lineRecgMode = 2; /* 1, 2 or 3 */
};

extern ClassifierState classifier;

/* The entries of the candidate list (candStore + 1). */
inline CandEntry *candidateList() {
    return classifier.candStore + 1;
}

/* A 1-bit CPict over a page record's pixels (they stay the record's owner's). */
inline CPict pageRecordView(const CharPage *page) {
    CPict p;
    InitCPictInfo(&p);
    p.data = const_cast<uint8_t *>(page->data);
    p.cje = page->cje;
    p.width = page->cje * 8;
    p.height = page->height;
    p.depth = 1;
    return p;
}

/* Sets the classifier's state and currentLanguage to their start values (the rescaled image
 * must have been released by the dictionaries' release). */
void clearClassifierState();

/* lineRecgState back to its start: zero, xHeightMin 0x7FFF, fitCount -1, no node array. */
void resetLineRecgState();

/* Empties the six kept ruled-line heads, the segmentation's kept list and the result history
 * (without freeing: their nodes go with the pools), and resets the recognition context
 * (currentLanguage, japaneseAddressFlag) to 0. */
void clearKeptLists();

}  // namespace eng
#endif

#endif
