/*
 * recognize_one_char_ksc.cpp: the Korean build's single-character reader.
 *
 *   RecognizeOneChar_KSC
 */
#include "enomen_ksc.h"
#include "ksc_stage.h"

/*
 * RecognizeOneChar_KSC
 *   in:  pict, the page; left, top, right, bottom, the box (corners in either order)
 *   out: count, the number of candidates; codes, dists, their KS X 1001 codes and distances
 *        (room for 10 each)
 *   Return: 1; 0 a null argument; -111 no memory
 * Notes:
 *   1. The Chinese build's reader (eng::recognizeOneCharWith) with the Korean box reader and
 *      subset selection: the box, ordered and clipped to the page, is read with subset 0; a
 *      box with nothing on the page gives the blank list (0xA1A1).
 */
int RecognizeOneChar_KSC(CPict *pict, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         int16_t *count, int16_t *codes, int16_t *dists) {
    return eng::recognizeOneCharWith(pict, left, top, right, bottom, count, codes, dists,
                                     recognizeBoxByClassifier_KSC,
                                     eng::selectClassifierSubset_KSC);
}
