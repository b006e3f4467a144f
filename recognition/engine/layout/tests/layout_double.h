/*
 * layout_double.h: stand-ins of the later stages the layout calls, linked into the layout's
 * tests in place of the real stages (beside the frame's own double, stage_double.cpp). Each
 * records what it was handed and answers what the test scripts.
 *
 *   layoutdouble::state, layoutdouble::reset
 */
#ifndef ENOMEN_LAYOUT_DOUBLE_H
#define ENOMEN_LAYOUT_DOUBLE_H

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "enomen.h"
#include "segmentation/field_recog_stage.h"

namespace layoutdouble {

// What one region layout was handed.
struct RegionCall {
    std::array<int32_t, 8> rects;  // labelling window, region
    fmode mode;
    int16_t runMode;
    CellStruct *out;
    LayoutContext *ctx;
    CPict *pict, *orgPict, *altPict;
    RuledLinePair *ruledLines;
    FLD *delfld;
    RECG *delp;
};

// What classifyLargeRegions saw of the lines grouped before it.
struct GroupingCall {
    std::array<int32_t, 4> labelRect;
    int32_t lines;       // groups of compList
    int32_t characters;  // their members
};

struct Double {
    std::vector<std::string> calls;  // names of the stand-ins called, in order

    // The region layout: recorded, then the script runs (default: 1, nothing made).
    std::vector<RegionCall> regions;
    std::function<int(const RegionCall &)> regionRun;

    // The large-box passes, where a test wraps them (large_box_wraps.cpp): recorded, then the
    // script or a status other than 1 answers in place of the real pass.
    std::vector<GroupingCall> groupings;
    std::function<int(LayoutContext *)> largeRegions;  // classifyLargeRegions
    int pictureRegionsResult = 1;                      // deleteCharBoxesInPictureRegions
    int markPicturesResult = 1;                        // mergeAndMarkPictureBoxes
    int noiseDropResult = 1;                           // recogAndDropNoiseFlds

    // The classifiers: recogCharBox and recogCharBoxEng write the distance the script gives
    // for a box (default 0) and answer their results. A box-image script, when set, answers
    // recogCharBox instead: it sees the image handed in (a cut-out box, perhaps turned) with
    // the rectangle, writes the candidates and gives the status.
    std::function<int(const CPict &, RECG &)> boxImage;
    std::vector<int16_t> levelsAtRecognition;  // the recognition level at each recogCharBox
    int16_t recgLevel = 3;                     // getRecgLevel, setRecgLevel
    std::function<int16_t(const RECG &)> distance;
    std::function<int16_t(const RECG &)> latinDistance;
    int recogResult = 1;
    int recogEngResult = 1;
    int selectResult = 1;
    int zoomResult = 1;
    std::vector<int32_t> selectedSets;
    std::vector<int16_t> lineModes;

    // The skew estimator: estimateSkewAngle answers skewStatus with skewAngle and records the
    // writing direction it was given; rotateBinImage records the angle and answers
    // rotateResult without touching the page.
    int skewStatus = 1;
    double skewAngle = 0;
    // When not empty, each call answers the first of these (taken off) in place of skewStatus.
    std::vector<int> skewStatuses;
    std::vector<int16_t> skewDirections;
    std::vector<double> rotations;
    int rotateResult = 1;
};

Double &state();
void reset();

}  // namespace layoutdouble

#endif
