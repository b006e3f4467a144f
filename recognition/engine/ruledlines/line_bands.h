/*
 * line_bands.h: erasing ruled lines band by band. Each ruled line to erase gets a narrow band
 * around it; the line is found again at pixel level as line candidates of a context over the
 * band (the turned view for vertical lines), erased, and the characters it touched rebuilt.
 *
 *   Bands           LineBand, CrossingMark, LineBandSet, freeLineBandSet,
 *                   selectRuledLinesInRect, clipAndWidenLineBands, markLineCrossings
 *   Shared state    LineRestoreState, lineRestoreState, emptyLineRestoreContexts
 *   Contexts        setLineDeleteContextParams, copyContextParams
 *   Passes          deleteVLinesInBands, deleteHLinesInBands
 *   Line search     buildBandLineCands, checkHBandLineCands, checkVBandLineCands,
 *                   dropHLineCandsOffLine, dropVLineCandsOffLine, refineBandLineCands,
 *                   buildBandRunComps, keepShortVLineWithStrokes
 *   Filters         removeUntouchedRunComps, removeCompsAtHCrossings, removeCompsAtVCrossings,
 *                   checkHBandCrowding, checkVBandCrowding, paintRunCompExtraRuns
 *
 * Context fields used by the passes: refLength2 the reference length (the band size, pixels),
 * refLength the long-run length (1.2 x the band size, halved while no line is found),
 * pipelineSwitch the restore mode, frameKind 1 (no frame). A turned band context keeps its
 * rectangle in page coordinates; its runs have x' = H - 1 - y, y' = x. The band checks take
 * the page row of a turned position x' as W' - x' (W' = imageWidth, the page height).
 * Status: 1, -111 out of memory.
 */
#ifndef ENOMEN_LINE_BANDS_H
#define ENOMEN_LINE_BANDS_H

#include <cstdint>

#include "enomen.h"
#include "base/run_analysis_stage.h"

/* Where another line meets a band's line: pos, the x on a horizontal band, the y on a
 * vertical one; kind 1 the other line ends here, 2 starts here, 3 passes through. */
struct CrossingMark {
    int32_t pos;
    int16_t kind;
    CrossingMark *next;
};

/* One ruled line to erase: its end points as stored, its band (inclusive) and the crossings,
 * newest first. */
struct LineBand {
    int32_t x0, y0, x1, y1;
    int32_t left, top, right, bottom;
    CrossingMark *crossings;
    LineBand *next;
};

struct LineBandSet {
    LineBand *horizontal = nullptr;
    LineBand *vertical = nullptr;
    int16_t crossTol = 0; /* 0.5 mm in pixels, rounded */
};

/* The two contexts shared by the line deletion and the frame restoration (the page view and
 * the turned view) and the restoration's outputs flag (1 characters wanted, -1 lines only). */
struct LineRestoreState {
    RunCompStruct page;
    RunCompStruct turned;
    int16_t outputsFlag;
};
extern LineRestoreState lineRestoreState;

/* Both shared contexts emptied (their lists released, their parameters kept). */
void emptyLineRestoreContexts();

void freeLineBandSet(LineBandSet *set);
int selectRuledLinesInRect(const RuledLinePair *lines, const int32_t *rect, LineBandSet *set);
void clipAndWidenLineBands(int16_t resolution, int32_t hHalf, int32_t vHalf, const int32_t *rect,
                           LineBandSet *set);
int markLineCrossings(int16_t resolution, LineBandSet *set);
void setLineDeleteContextParams(const LineDeleteParams *params, RunCompStruct *page,
                                RunCompStruct *turned);
void copyContextParams(RunCompStruct *to, const RunCompStruct *from);
int deleteVLinesInBands(CPict *work, LineBandSet *set, const RunCompStruct *page,
                        const RunCompStruct *turned);
int deleteHLinesInBands(const CPict *input, LineBandSet *set, const RunCompStruct *page,
                        CPict *work);

int buildBandLineCands(const LineBand *band, RunCompStruct *ctx);
/* 0 build again (long-run length halved), 1 settled, -111. */
int checkHBandLineCands(RunCompStruct *ctx, const LineBand *band, int32_t tolerance);
int checkVBandLineCands(RunCompStruct *ctx, const LineBand *band, int32_t tolerance);
void dropHLineCandsOffLine(RunCompStruct *ctx, int32_t tolerance, int16_t x0, int16_t y0,
                           int16_t x1, int16_t y1);
void dropVLineCandsOffLine(RunCompStruct *ctx, int32_t tolerance, int16_t x0, int16_t y0,
                           int16_t x1, int16_t y1);
int refineBandLineCands(const LineBand *band, RunCompStruct *ctx);
int buildBandRunComps(const LineBand *band, RunCompStruct *ctx);
int keepShortVLineWithStrokes(const LineBandSet *set, const LineBand *band, RunCompStruct *turned);

void removeUntouchedRunComps(RunCompStruct *ctx);
void removeCompsAtHCrossings(RunCompStruct *ctx, const LineBand *band, int16_t crossTol);
void removeCompsAtVCrossings(RunCompStruct *ctx, const LineBand *band, int16_t crossTol);
/* 2 both band edges crowded for the reference length (nothing is rebuilt), else 1. */
int checkHBandCrowding(const RunCompStruct *ctx);
int checkVBandCrowding(const RunCompStruct *ctx);
void paintRunCompExtraRuns(const RunCompStruct *ctx, CPict *image);

#endif
