/*
 * ksc_segmentation.h: the Korean build's forms of the line cutting and of line recognition.
 *
 *   Fields        segmentFldChars_KSC, estimateFldCharSize_KSC, attachRubyLines_KSC
 *                 (segmentation_ksc.cpp)
 *   Cutting       mergePiecesByRecog_KSC, mergePiecesByRecogV_KSC, recogSegLatticeRuns_KSC,
 *                 recogSegLatticeRunsV_KSC, refineLineCutsByPitch_KSC (the two cut searches)
 *                 (segmentation_ksc.cpp); eng::kscSegForm, eng::kscRecutForm
 *   Reading       recognizeRecgChainByClassifier_KSC, compareChainSegmentations_KSC
 *   Best path     relaxCutGraphNode_KSC, relaxCutGraphRun_KSC (line_recognition_ksc.cpp)
 *   Line path     recognizeFieldLinesByClassifier_KSC, correctLatinCaseInChain_KSC,
 *                 correctLatinCaseBySize (line_recognition_ksc.cpp)
 *   Line passes   eng::kscLineCodes, applyRecognitionRules_KSC, applyLinePostRules_KSC
 *                 (line_recognition_ksc.cpp)
 *   Syllables     joinSyllablePieces_KSC (syllable_pieces_ksc.cpp)
 *   Candidates    foldTwinCandidates_KSC (candidate_slots_ksc.cpp)
 *
 * The engine's stages are written once and read the forms of the build they are linked into
 * (segmentation/build_forms.h): this build's forms carry the values that differ, and the
 * named operations here are those stages under this build's forms.
 */
#ifndef ENOMEN_KSC_SEGMENTATION_H
#define ENOMEN_KSC_SEGMENTATION_H

#include <stdint.h>

#include "enomen.h"
#include "segmentation/build_forms.h"
#include "segmentation/line_code_set.h"
#include "segmentation/segmentation_stage.h"

namespace eng {

/* The Korean forms (every base stage in this build reads them through segForm, recutForm and
 * lineCutForm). */
const SegForm &kscSegForm();
const RecutForm &kscRecutForm();
extern const LineCutForm kKscLineCutForm;

/* The line passes' codes of this build (lineCodeSet): the engine's key codes as they stand,
 * the neighbour classes in KS X 1001 (digits 0xA3B0-0xA3B9, letters 0xA3C1-0xA3DA and
 * 0xA3E1-0xA3FA, kana 0xA4A1-0xA4F3 and 0xA5A1-0xA5F4, the symbol rows, ideographs outside
 * 0xA1A0-0xA9FF, the six numerals with 0xB0CB, 0xBEC5 and 0xCAAE), KS symbols in the re-cut
 * comparison. */
const LineCodeSet &kscLineCodes();

/* KS X 1001 symbols: row 1, row 3 but its letters and digits, 0xA6D9-0xA6FF, row 9. */
bool isKsSymbol(uint16_t code);

}  // namespace eng

/* The engine's insertFldSpaces with the blank 0xA1A1 in every inserted space (distance 0,
 * one candidate) and the Latin word spaces' threshold from estimateRunWordGap. Return: 1;
 * -111. */
int segmentFldChars_KSC(FLD *fld, CPict *page, CellStruct *cells);

/* On a line's result chain: a Hangul syllable's pieces that the best path kept apart (a
 * syllable or a jamo or symbol next to a jamo or symbol, within one character's pitch along
 * the line) joined into one record when their union reads as a Hangul syllable below the
 * line's reliable distance and closer than each syllable among them. Return: 1; the
 * classifier's status. */
int joinSyllablePieces_KSC(CPict *page, const FLD *fld, LINE_FLD *line);

/* On a line's result chain: a twin of another script (Ο О of Ｏ, ─ ━ of ―, 一 of ㅡ) after a
 * code of its shape taken out of a candidate list; a flat stroke of a horizontal line read
 * again with the classifier's whole list, the underscore, overline and box-drawing strokes
 * behind its other readings when it stands in the middle of the line. Return: 1; -110. */
int foldTwinCandidates_KSC(CPict *page, const FLD *fld, LINE_FLD *line);
/* The engine's estimate of a field's regular boxes (PASS 1, the others -1) with the second
 * selection admitting heights of 0.5 to 1.5 times the width; the size words stay. 1. */
int estimateFldCharSize_KSC(FLD *fld);

/* The ruby lines of a field put into their base lines (the engine's mergeRubyIntoLines; a
 * vertical field to its vertical walk): a ruby line's inserted blanks go first, and a ruby
 * line then without characters is passed over with its base line. Return: 1; -111. */
int attachRubyLines_KSC(FLD *fld);

/* The piece-pair merge of a horizontal line (the engine's body): the NO + RE read as RU rule on
 * 0x836D, 0x838C, 0x838B below 1,100, unions never made of 0x8140 or 0x878A-0x878C, no at-sign
 * rule. Return: 1; -111; a recognition's status. */
int mergePiecesByRecog_KSC(LINE_FLD *line, CPict *page);
/* The vertical merge: a run of more than two pieces shorter than the limit resumes at the first
 * piece that reaches it. */
int mergePiecesByRecogV_KSC(LINE_FLD *line, CPict *page);
/* The pitch refinement with the Korean cut searches (colon 0x8146, 0x836A and 0x93F1 from the
 * left, 0x8146 from the right, between neighbours above 0x829E; pieces judged by
 * isRecgWidthFitForCode at 30). */
int refineLineCutsByPitch_KSC(LINE_FLD *line, int16_t side, int16_t limit, CPict *page);
/* The merge alternatives, horizontal and vertical, runs of undecided records broken at the
 * 21st (PASS 30), the boxes read through recognizeBoxCached_CHN. */
int recogSegLatticeRuns_KSC(LINE_FLD *line, CPict *page);
int recogSegLatticeRunsV_KSC(LINE_FLD *line, CPict *page);

/* A RECG and, first, its ring of alternatives up to stop read by the Korean classifier on the
 * current recognition's page; a RECG with a first code is left as it is. Return: 1; -110. */
int recognizeRecgChainByClassifier_KSC(RECG *stop, RECG *recg);

/* The best-path step weighed by distance alone (factor 1), and the run over it. */
int relaxCutGraphNode_KSC(const fmode *mode, LINE_FLD *line, RECG *head, RECG *p, RECG *after,
                          CutPathNode *nodes, int32_t i);
int relaxCutGraphRun_KSC(const fmode *mode, LINE_FLD *line, RECG *head, RECG *first, RECG *after);

/* The classifier line path: for every line the records and their alternatives read by the
 * Korean classifier, the line measured, correctLatinCaseInChain_KSC, the result chain along the
 * best path weighed by distance alone; no punctuation or shape corrections after a line.
 * Return: 1; -110 a result chain not built; -3 no page or lines; a step's status. */
int recognizeFieldLinesByClassifier_KSC(CPict *page, FLD *fld);
/* correctLatinCaseBySize on every record of the chain from recg (rings first) with a proper
 * rectangle read above 669. */
void correctLatinCaseInChain_KSC(const LINE_FLD *line, RECG *head, RECG *recg);
/* The letter-case and small-form decisions by size in this build's classes: 1 when changed. */
int correctLatinCaseBySize(const LINE_FLD *line, const RECG *head, RECG *recg);

/* The line-size collectors of measureLineCharSizes in the Korean classes (KS row-3 letters and
 * digits, the KS kana rows and the engine's full-size kana, KS ideographs): the counts and
 * extremes of the boxes from first up to head with the number of fit points (read below 960,
 * not PASS 5 or -2, 0.8 to 1.3 times the line's size), and the centres of the fit points (n of
 * each). */
int32_t accumulateCharSizeStats_KSC(RECG *head, RECG *first);
void collectSizeSamples_KSC(RECG *head, RECG *first, float *xs, float *ys, int32_t n);

/* The engine's rule passes with the Korean classes (no rule for 0x8291; 0x82AD made 0x8183
 * only before 0x8183 or 0x8171). Return: 1; -110 out of memory. */
int applyRecognitionRules_KSC(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
                              RECG *first);
int applyLinePostRules_KSC(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
                           RECG *first);
/* The re-cut comparison of a stretch (first .. last) with a re-cut chain (fresh): a KS symbol
 * takes the re-cut's first code among its candidates when that is a KS symbol too. 1 when the
 * re-cut wins. */
int compareChainSegmentations_KSC(LINE_FLD *line, RECG *fresh, RECG *first, RECG *last);

#endif
