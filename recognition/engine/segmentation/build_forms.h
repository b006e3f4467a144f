/*
 * build_forms.h: the steps of the line recogniser of a text field that a build chooses,
 * so that one driver serves the base's recognizeFieldLines and a foreign build's form of it.
 *
 *   eng::FieldLinesForm, eng::kBaseFieldLines, eng::recognizeFieldLinesAs,
 *   eng::loadFieldIntoLineState
 *   Passes a build varies   eng::splitWideSymbolBoxesBy (wide_symbols.cpp),
 *                           eng::forEachInRefineOrder (shape_rules.cpp)
 *   Rules in a set's codes  eng::insertWordSpacesIn, eng::setLineEndFlagsIn,
 *                           eng::setLineEndFlagVIn (field_finishing.cpp),
 *                           eng::isDigitLikeRecgIn, eng::preferDigitCandIn (digit_recut.cpp),
 *                           eng::fixTableNumberSeparatorsIn (field_finishing.cpp)
 *
 * The base names of the rules in a set's codes read the set of the build they are linked into
 * (lineCodeSet, line_code_set.h), so that their callers reach the build's form.
 */
#ifndef ENOMEN_FIELD_LINES_FORM_H
#define ENOMEN_FIELD_LINES_FORM_H

#include <stdint.h>

#include <functional>
#include <span>

#include "enomen_records.h"
#include "vkt_image_record.h"
#include "base/char_records_stage.h"
#include "segmentation/segmentation_stage.h"

namespace eng {

struct FieldLinesForm {
    /* The field's active kind set comes from its kind-check set (mode word kindTag), and its
     * charKind set is selected only when that is not 0; else from charKind, selected when
     * charKind is not 0. */
    bool kindCheckSetUp;
    /* Reads a working-list record and, first, its ring of alternatives. */
    int (*readChain)(RECG *head, RECG *recg, LINE_FLD *line, int16_t direction);
    /* The field's mean kanji distance, a line folded into it, and the Latin-run step. */
    int (*fieldMean)(const FLD *fld, int16_t *mean, int16_t *count);
    int (*lineStats)(const LINE_FLD *line, int16_t *mean, int16_t *count);
    int (*latinRuns)(FLD *fld, LINE_FLD *line, CPict *page, int16_t fieldMean);
    /* The Latin-run step runs on ruby lines too. */
    bool latinRunsOnRuby;
    int (*splitWideSymbols)(const CharPage *page, LINE_FLD *line, RECG *head, RECG *first);
    void (*refineCuts)(const CharPage *page, LINE_FLD *line, RECG *head, RECG *first);
    int (*pairContext)(CPict *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first);
    /* The look-alike rules and the marks-and-small-kana rules of the second pass (the base:
     * fixLookalikesByContext, fixMarksAndSmallKana). */
    int (*lookalikeRules)(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
                          RECG *first);
    int (*markRules)(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first);
};

/* The base engine's steps. */
extern const FieldLinesForm kBaseFieldLines;

/* recognizeFieldLines with the form's steps (direction handed to readChain). */
int recognizeFieldLinesAs(const FieldLinesForm &form, CPict *page, FLD *fld, int16_t direction);

/* The field's direction, the active set number activeSet and its rectW, rectH and lineH into
 * lineRecgState. Return: 1; -3 the state's page record has no pixels or no size, no field or
 * line list, or letterDir 2 or more. */
int loadFieldIntoLineState(const FLD *fld, int16_t activeSet);

/* splitWideSymbolBoxes over the records for which readsAsWide holds (the base: ∞, or ㈱ ㈲ ㈹
 * read above 1700). */
int splitWideSymbolBoxesBy(bool (*readsAsWide)(const RECG *), const CharPage *page, LINE_FLD *line,
                           RECG *head, RECG *first);
/* The records of the list from recg up to head in the order refineRecgCuts takes them: each
 * record's ring of alternatives first (not followed from a PASS 60 record), the farthest
 * first, then the records from the end of the list back; only recg (with its ring) when it is
 * an alternative. */
void forEachInRefineOrder(RECG *head, RECG *recg, const std::function<void(RECG *)> &visit);

/* The codes and limits of the line cutting's stages that differ between builds. The stage
 * bodies are written once and read the forms of the build they are linked into (segForm:
 * seg_form_base.cpp, recutForm: recut_form_base.cpp in the base; a foreign build leaves those
 * sources out and defines its own), so every caller of a stage reaches the build's form. */
struct SegForm {
    /* The full-size characters (the base: level-1 and level-2 kanji), the digits and Latin
     * letters, and the width scaling of a box by its code. */
    bool (*isFullSize)(uint16_t c);
    bool (*isDigitOrLatin)(uint16_t c);
    bool (*isLatinLetter)(uint16_t c);
    int32_t (*scaleWidth)(uint16_t code, int32_t width);
    /* The size, width and height tests of a reading against the line's sizes (1 fits). */
    int (*sizeFits)(const RECG *recg, const LINE_FLD *line, int16_t percent);
    int (*widthFits)(const RECG *recg, const LINE_FLD *line, int16_t percent);
    int (*heightFits)(const RECG *recg, const LINE_FLD *line, int16_t percent);
    /* Hiragana and katakana. */
    bool (*isKana)(uint16_t c);
    /* Small punctuation and thin characters (the splitters of wide and tall boxes). */
    bool (*isSmallPunct)(uint16_t c);
    bool (*isThinChar)(uint16_t c);
    /* The isolated-box marks: a first box never reads firstNot, a later one never laterNot. */
    uint16_t firstNot;
    uint16_t laterNot[2];
    /* The vertical piece-pair merge keeps apart the look-alike unions (二, ニ, Ｔ, 丁). */
    bool unionLookalikes;
    /* The merge alternatives break a run of undecided records at its runBreak-th record
     * (PASS 30), horizontally and vertically. */
    int runBreak;
    /* The fit of a piece that the cut searches of a wide box keep (1 fits). */
    int (*cutPieceFits)(const RECG *recg, const LINE_FLD *line, int16_t percent);
    /* The vertical piece-pair merge, on a run of more than two pieces that stays shorter than
     * its limit: true resumes after the run's widest gap when that gap is wider than the first
     * piece is tall; false resumes at the first piece at which the limit is reached. */
    bool resumeAfterWidestGap;
    /* The blank: the code of the spaces a field's segmentation inserts and of their empty
     * candidate slots. */
    uint16_t blankCode;
    /* The word-gap threshold of a Latin-mode line's word spaces (the list of its characters, the
     * threshold out, the expected character width); 1. Null: the layout's
     * estimateWordGapThreshold. */
    int (*latinWordGap)(RECG *list, int32_t *threshold, int32_t charSize);
    /* The second selection of a field's regular boxes admits heights up to this many times the
     * width (the first: 0.7 to 1.3). */
    double fallbackAspectHigh;
    /* The ruby walk of a horizontal field takes a ruby line's inserted blanks out first and
     * passes over a ruby line left without characters together with its base line. */
    bool rubyDropsBlanks;
};

/* The re-cut passes' codes and limits (the cut rules of horizontal lines). */
struct RecutForm {
    /* A company mark re-cut above markDist; another reading above doubtfulDist between two
     * neighbours whose first codes lie above kanaEnd; the infinity sign cut in halves; a
     * four-way cut refused when its fourth piece reads refusedFourth. */
    bool (*isCompanyMark)(uint16_t c);
    int32_t markDist;
    int32_t doubtfulDist;
    uint16_t kanaEnd;
    uint16_t infinity;
    bool (*refusedFourth)(uint16_t c);
    /* The candidates a wide (narrow) box loses, and the code it gets through SetCand when none
     * is left (0: none). */
    bool (*isNarrowShape)(uint16_t c);
    bool (*isWideShape)(uint16_t c);
    uint16_t wideFallback;
    uint16_t narrowFallback;
    /* "(X)" re-cut as zeros: the brackets, the two letters and the zero. */
    uint16_t openParen, closeParen, capitalX, smallX, zero;
    /* The dash re-cuts: the minus, whether a piece holds it (1, with its distance), the flat
     * dots that pass as a minus, the members of a digit run. */
    uint16_t minus;
    int (*findMinus)(RECG *piece, int16_t *dist);
    bool (*isFlatDot)(uint16_t c);
    bool (*isRunDigit)(uint16_t c);
    /* The piece-pair merge: the NO + RE read as RU rule, the at sign that spoils the pair
     * ahead, the unions never formed, the small marks exempt from the PASS 120 marking. */
    uint16_t pieceNo, pieceRe, pieceRu, atSign;
    bool (*neverJoined)(uint16_t c);
    bool (*isSmallMark)(uint16_t c);
    /* The splitters of wide boxes: the start of the kana rows, the colon and the two-stroke
     * pieces a cut may leave. */
    uint16_t kanaStart;
    uint16_t colon, twoStrokeKana, twoStrokeKanji;
};

extern const RecutForm kBaseRecutForm;
const RecutForm &recutForm();

/* What the digit and dash re-cuts read their pieces with: the trimming to ink, the reading,
 * the digit test and preference, the aspect rule, the fourth pieces refused, the minus and its
 * search. The base names of the cuts read the build's reading (recutReading:
 * recut_reading_base.cpp in the base, the forms and the base readers; a foreign build that
 * reads its pieces otherwise leaves that source out and defines its own). */
struct RecutReading {
    int (*trim)(RECG *piece, const CPict *page);
    int (*read)(RECG *piece, CPict *page);
    int (*isDigitLike)(const RECG *piece);
    int (*preferDigit)(RECG *piece);
    void (*dropByAspect)(RECG *piece);
    bool (*refusedFourth)(uint16_t code);
    uint16_t minus;
    int (*findMinus)(RECG *piece, int16_t *dist);
};
/* trimPiece, readPieceDirect, isDigitLikeRecg, preferDigitCand, dropCandsByAspect and the
 * build's recut form. */
RecutReading recutReadingOfForms();
RecutReading recutReading();
int trySplitRecgInThreeWith(const RecutReading &reading, RECG **pos, CPict *page);
int trySplitRecgInFourWith(const RecutReading &reading, RECG **pos, CPict *page);
int trySplitOffDashBetweenWith(const RecutReading &reading, RECG **pos, CPict *page);
extern const SegForm kBaseSegForm;
const SegForm &segForm();

/* The three stages of the horizontal line cut (cutLineIntoChars) that a build replaces: the
 * piece-pair merge, the pitch refinement (side 0 from the left, 1 from the right) and the
 * merge alternatives. lineCutForm: line_cut_form_base.cpp in the base, left out by a foreign
 * build that defines its own. */
struct LineCutForm {
    int (*mergePiecePairs)(LINE_FLD *line, CPict *page);
    int (*refineByPitch)(LINE_FLD *line, int16_t side, int16_t limit, CPict *page);
    int (*buildAlternatives)(LINE_FLD *line, CPict *page);
};
extern const LineCutForm kBaseLineCutForm;
const LineCutForm &lineCutForm();

/* buildMergeAlternatives with the size base of its limit given. */
int buildMergeAlternativesFrom(LINE_FLD *line, CPict *page, int32_t sizeBase);
/* cutTallBoxesV with its threshold multiplied by factor (truncated). */
int cutTallBoxesVScaled(LINE_FLD *line, int16_t mode, int16_t direction, int16_t limit,
                        CPict *page, double factor);

/* The lattice path's choices of a build: the kind set a field that asks for its own is read
 * with, and whether every field read is spelling-corrected (the base: only while the Japanese
 * address switch is on). latticeForm: lattice_form_base.cpp in the base, left out by a
 * foreign build that defines its own. */
struct LatticeForm {
    int (*selectFieldKindSet)(int32_t charKind);
    bool spellAlways;
    /* The steps a build gives in its own form; null (as in the base's form) is the base step.
     *   readLine      recogLineByLattice: the preparation, cut and alternatives of one line
     *   fitLine       measureLatinLine: the reference lines of a line's result list
     *   punctuation, caseRule, codeRule
     *                 rulePunctuationByPosition, ruleCaseByTopLine, ruleCandByCode
     *   finishField   after the lines: spaces, line ends and the italic words
     *                 (insertFldSpaces, setLineEndFlags, recogFldByLattice)
     *   layoutFields  layoutFieldsForRecognition, for a page rectangle's temporary field
     *   weighNode     cutCostFactorEng, the weight of a node of the best path
     * spellNever: no field is spelling-corrected, whatever the Japanese address switch. */
    int (*readLine)(LINE_FLD *line, const fmode *mode, CPict *page);
    int (*fitLine)(LINE_FLD *line, RECG *head, RECG *first);
    int (*punctuation)(CPict *page, LINE_FLD *line, RECG *head, RECG *first);
    int (*caseRule)(CPict *page, LINE_FLD *line, RECG *head, RECG *first);
    int (*codeRule)(CPict *page, LINE_FLD *line, RECG *head, RECG *first);
    int (*finishField)(FLD *fld, CPict *image, CellStruct *cells);
    int (*layoutFields)(CellStruct *cells, CPict *pict, CPict *orgPict, int16_t runMode);
    /* cutCostFactorEng: the weight of a node of the best path */
    float (*weighNode)(CPict *page, const LINE_FLD *line, const RECG *cand, const RECG *ref);
    bool spellNever;
};
extern const LatticeForm kBaseLatticeForm;
const LatticeForm &latticeForm();
int recogFldListByLatticeAs(const LatticeForm &form, FLD *list, CPict *image, CellStruct *cells);
int recogOneFldByLatticeAs(const LatticeForm &form, FLD *fld, CPict *image, CellStruct *cells);
/* recogFldLinesByLattice and recogRectToRecgList with the form's steps. */
int recogFldLinesByLatticeAs(const LatticeForm &form, CPict *image, FLD *fld);
int recogRectToRecgListAs(const LatticeForm &form, CPict *image, int32_t left, int32_t top,
                          int32_t right, int32_t bottom, fmode *mode, RECG **out);

/* The letter, digit and mark classes of the lattice path's line steps and case rules (the
 * base's: the Shift_JIS full-width letters and digits, the marks 0x8140-0x81FF). */
struct LatticeClasses {
    bool (*isCapital)(uint16_t code);
    bool (*isSmallLetter)(uint16_t code);
    bool (*isLetter)(uint16_t code);
    bool (*isDigit)(uint16_t code);
    /* marks that markIsolatedLatinBoxes never fixes */
    bool (*isMark)(uint16_t code);
};
extern const LatticeClasses kShiftJisLatticeClasses;
/* initLineSegStats, measureLatinLine, markIsolatedLatinBoxes, ruleCaseByTopLine and
 * ruleCandByBaselinePos with the classes given. */
int initLineSegStatsIn(const LatticeClasses &k, LINE_FLD *line);
int measureLatinLineIn(const LatticeClasses &k, LINE_FLD *line, RECG *head, RECG *first);
int markIsolatedLatinBoxesIn(const LatticeClasses &k, LINE_FLD *line);
int ruleCaseByTopLineIn(const LatticeClasses &k, LINE_FLD *line, RECG *head, RECG *first);
int ruleCandByBaselinePosIn(const LatticeClasses &k, LINE_FLD *line, RECG *recg);
/* rulePunctuationByPosition; without inkTest the final choice between comma and period looks
 * at the box's proportions alone. */
int rulePunctuationByPositionIn(bool inkTest, CPict *page, LINE_FLD *line, RECG *head,
                                RECG *first);

/* How the lattice path reads a box and cuts pieces (the base's: recogBoxWithCache over
 * copyComponentsOutside and appendRecg, pieces trimmed by shrinkRectTopBottomToInk and passed
 * over when the trim finds no ink). */
struct LatticeBoxReading {
    int (*copyOutside)(const uint8_t *bits, int32_t cje, int32_t height, const int32_t *rect,
                       CPict *out, const int32_t *excludeA, const int32_t *excludeB);
    RECG *(*appendToCache)(RECG **list);
    int (*trimPiece)(int32_t *rect, const CPict *page);
    bool readInklessPieces;
};
extern const LatticeBoxReading kBaseLatticeBoxReading;
int recogBoxWithCacheBy(const LatticeBoxReading &how, CPict *page, RECG *recg, RECG *prev,
                        RECG *next, RECG **cache, LINE_FLD *line);
int recogLineBoxesBy(const LatticeBoxReading &how, LINE_FLD *line, CPict *page);
int cutWideBoxesByLatticeBy(const LatticeBoxReading &how, LINE_FLD *line, CPict *page);
/* buildMergeAlternativesEng reading through how; with widthLimitOnly every merged span is
 * limited by the factor times the expected width (the base: the larger expected size, the
 * width only across a wide gap). */
int buildMergeAlternativesEngBy(const LatticeBoxReading &how, LINE_FLD *line, CPict *page,
                                int16_t mode, bool widthLimitOnly);

/* A labelling of a rectangle's run components into runComponentList
 * (labelRunComponentsInRect's arguments and results), and copyComponentsOutside over it. */
using RunLabelling = int (*)(const uint8_t *bits, int32_t cje, int32_t height,
                             const int32_t *rect);
int copyComponentsOutsideBy(RunLabelling label, const uint8_t *bits, int32_t cje, int32_t height,
                            const int32_t *rect, CPict *out, const int32_t *excludeA,
                            const int32_t *excludeB);

/* The factor on a node's distance in the lattice path's best path (cutCostFactorEng's
 * arguments). */
using PathNodeWeight = float (*)(CPict *page, const LINE_FLD *line, const RECG *cand,
                                 const RECG *ref);
/* cutCostFactorEng with the classes given; without blankRule a blank read at 1500 is weighed
 * like any other node. */
float cutCostFactorIn(const LatticeClasses &k, bool blankRule, CPict *page, const LINE_FLD *line,
                      const RECG *cand, const RECG *ref);
/* buildBestPathChainEng, bestPathOverRunEng and relaxCutNodeEng weighing by weigh. */
int buildBestPathChainEngBy(PathNodeWeight weigh, CPict *page, LINE_FLD *line, RECG *head,
                            RECG **result);
int bestPathOverRunEngBy(PathNodeWeight weigh, CPict *page, LINE_FLD *line, RECG *head,
                         RECG *first, RECG *after);
int relaxCutNodeEngBy(PathNodeWeight weigh, CPict *page, LINE_FLD *line, RECG *p, RECG *after,
                      CutPathNode *nodes, int32_t i);

struct LineCodeSet;
/* insertWordSpaces, setLineEndFlags, setLineEndFlagV, isDigitLikeRecg and preferDigitCand with
 * the characters they name (letters, digits, 、。，．, 」, the space, Ｉ ｌ １) in k's codes. */
int insertWordSpacesIn(const LineCodeSet &k, LINE_FLD *line, CPict *page);
int setLineEndFlagsIn(const LineCodeSet &k, FLD *fld);
int setLineEndFlagVIn(const LineCodeSet &k, LINE_FLD *line, FLD *fld);
int isDigitLikeRecgIn(const LineCodeSet &k, const RECG *recg);
int preferDigitCandIn(const LineCodeSet &k, RECG *recg);
/* fixTableNumberSeparators with the symbols that may stand between a table line's digit runs
 * given (the base's: ＋ − ￥ ＄ ￡ ％ ＠ △ ▲ ▽ ▼ ↑ ↓ in Shift_JIS). 1. */
int fixTableNumberSeparatorsIn(std::span<const uint16_t> symbols, FLD *fld);

}  // namespace eng

#endif
