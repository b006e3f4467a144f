/*
 * line_groups_ksc.cpp: the Korean character re-cuts and region merging.
 *
 *   Reading          kscRecutReading (and eng::recutReading, the engine's cuts in this build)
 *   Re-cuts          splitRecgInThree_KSC, splitRecgInFour_KSC, resegmentPairWithMinus_KSC
 *   Region merging   robustMeanRegionBoxArea_KSC, mergeRegionsPass_KSC
 *
 * A piece is trimmed top and bottom by the Korean trimming and left and right by the engine's,
 * and read by the Korean classifier while a classifier mode is set, by the dictionary path
 * otherwise. Its digits are the full-width digits and the look-alikes I and l of KS X 1001 row 3
 * (which GB 2312 shares). A piece the engine's aspect rule leaves without candidates reads the
 * minus 0x817C (wider than 1.5 heights) or the one 0x8250 (narrower than half its height).
 */
#include "line_groups_ksc.h"

#include <algorithm>
#include <array>

#include "chn_stage.h"
#include "ksc_stage.h"
#include "ksc_correction.h"
#include "recut_provisional.h"
#include "segmentation/field_recog_stage.h"
#include "segmentation/line_code_set.h"
#include "segmentation/segmentation_stage.h"

namespace {

// The characters of row 3 the digit tests name (digits and Latin letters), Shift_JIS to KS.
uint16_t ksRow3Of(uint16_t base) {
    if (base >= 0x824F && base <= 0x8258) return static_cast<uint16_t>(0xA3B0 + (base - 0x824F));
    if (base >= 0x8260 && base <= 0x8279) return static_cast<uint16_t>(0xA3C1 + (base - 0x8260));
    if (base >= 0x8281 && base <= 0x829A) return static_cast<uint16_t>(0xA3E1 + (base - 0x8281));
    return eng::kNoLineCode;
}

// Only the digit test and preference read this set: its mapping of row 3, nothing else.
eng::LineCodeSet ksDigitSet() {
    eng::LineCodeSet set{};
    set.of = ksRow3Of;
    return set;
}

const eng::LineCodeSet kKsDigitCodes = ksDigitSet();

constexpr std::array<uint16_t, 4> kRefusedFourth = {0x815C, 0x815D, 0x817C, 0x88EA};

int trimPiece(RECG *piece, const CPict *page) {
    const int status = eng::shrinkRectTopBottomToInk_KSC(piece->box, page);
    if (status != ENG_OK) return status;
    return shrinkRectLeftRightToInk(piece->box, page);
}

int readPiece(RECG *piece, CPict *page) {
    if (eng::getClassifierMode() != 0) return recognizeBoxByClassifier_KSC(page, piece);
    return recognizeBoxByDictionary(page, piece, nullptr);
}

int isDigitLike(const RECG *piece) {
    return eng::isDigitLikeRecgIn(kKsDigitCodes, piece);
}

int preferDigit(RECG *piece) {
    return eng::preferDigitCandIn(kKsDigitCodes, piece);
}

// The engine's aspect rule; a piece it leaves without candidates takes the dash or the one
// at the distance its first candidate had.
void dropByAspect(RECG *piece) {
    const bool had = piece->candCount > 0;
    const int16_t firstDistance = piece->dist[0];
    dropCandsByAspect(piece);
    if (!had || piece->candCount != 0) return;
    const int64_t w = piece->box[2] - piece->box[0] + 1, h = piece->box[3] - piece->box[1] + 1;
    uint16_t code = 0;
    if (2 * w > 3 * h) code = eng::kKscRecutMinus;
    if (2 * w < h) code = eng::kKscRecutOne;
    if (code == 0) return;
    piece->code[0] = code;
    piece->dist[0] = firstDistance;
    piece->candCount = 1;
    piece->outCode = code;
}

bool refusedFourth(uint16_t code) {
    return std::find(kRefusedFourth.begin(), kRefusedFourth.end(), code) != kRefusedFourth.end();
}

int findMinus(RECG *piece, int16_t *dist) {
    return eng::getCodeDistanceWithLookalikes_KSC(piece, eng::kKscRecutMinus, dist);
}

}  // namespace

eng::RecutReading eng::kscRecutReading() {
    return {trimPiece,    readPiece,     isDigitLike,    preferDigit,
            dropByAspect, refusedFourth, kKscRecutMinus, findMinus};
}

eng::RecutReading eng::recutReading() {
    return kscRecutReading();
}

int eng::splitRecgInThree_KSC(RECG **pos, CPict *page) {
    return trySplitRecgInThreeWith(kscRecutReading(), pos, page);
}

/* splitRecgInFour_KSC: the fourth piece also fails when it reads first as 0x815C, 0x815D,
 * 0x817C or 0x88EA; the three-way cut is tried first for a box unbroken in its middle. */
int eng::splitRecgInFour_KSC(RECG **pos, CPict *page) {
    return trySplitRecgInFourWith(kscRecutReading(), pos, page);
}

int eng::resegmentPairWithMinus_KSC(RECG **pos, CPict *page) {
    return trySplitOffDashBetweenWith(kscRecutReading(), pos, page);
}

int64_t eng::robustMeanRegionBoxArea_KSC(const LayoutRegion *head) {
    return meanRegionBoxArea(head);
}

/* mergeRegionsPass_KSC: the engine's pass; this build's layout form restricts the look-ahead
 * of the horizontal continuation (oneBoxRegionLookAhead). */
int32_t eng::mergeRegionsPass_KSC(LayoutRegion *head, const CPict *page) {
    return mergeRegionsPass(head, page);
}
