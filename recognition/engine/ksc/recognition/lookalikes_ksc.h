/*
 * lookalikes_ksc.h: the Korean build's settling of characters read as the look-alike of a Latin
 * letter or mark of another script (Greek, Cyrillic, roman numerals, inverted marks, bars, the
 * soft hyphen) inside Latin text, of syllables whose right stroke was read as a bar, and of
 * the case of Latin letters that differ in size alone.
 */
#ifndef ENOMEN_KSC_LOOKALIKES_H
#define ENOMEN_KSC_LOOKALIKES_H

#include <stdint.h>

#include "enomen_records.h"

namespace eng {

/* The full-width Latin letter a KS X 1001 code of another script is drawn as (Ｃ for the
 * Cyrillic С, ｐ for the Greek ρ, ｉ for ¡), 0 when it has none. */
uint16_t latinTwinOf_KSC(uint16_t code);

/* Whether the code is a Greek or Cyrillic letter, a roman numeral, ¡ or a box-drawing bar
 * (│ ┃): a character that a card's Latin words (mail and web addresses, names, titles) are
 * misread as. */
bool isForeignLookalike_KSC(uint16_t code);

/*
 * settleLatinLookalikes_KSC
 *   in/out: line, one text line (null or empty: nothing)
 *   in:     vertical, non-zero for a line of vertical writing
 * Notes:
 *   0. First, digits read as a symbol-row code (З for ３, θ for ９, ¹ for １): inside a run of
 *      digits, number marks (level strokes, ． ， · （ ） and the blank) and such codes (a digit
 *      twin, a digit among the candidates, a code drawn as two digits), with two digits or
 *      more, each takes its twin or the digit offered (one the run reads first at under half
 *      the distance passed over); one far shorter than the digits keeps
 *      its code, one half as long again as the widest digit too, except Ю ю (10), ＂ ″ ∥
 *      (11) and ⒧ (00) in horizontal writing, split into the two digits (a copy inserted).
 *   1. A run of foreign look-alikes next to a full-width Latin letter (before or after the run)
 *      is Latin: each takes its Latin twin (a bar: Ｉ after a capital, or first before one;
 *      else ｌ), else, with Latin letters on both sides, its best Latin letter candidate (μ of
 *      μm stays); a run between other characters (a Greek or Russian word) keeps its codes.
 *   2. A soft hyphen (never drawn in print) becomes the hyphen-minus '－'.
 *   3. A middle dot '·' or dot above '˙' after a Latin letter or digit (and before nothing, a
 *      letter, a digit or a comma) that sits on their baseline (its centre less than a third of
 *      the lower neighbour's height above it) is the full stop '．'.
 *   4. Horizontal lines: a syllable's right ㅣ stroke cut off and read as a bar (초 ┃ for 최,
 *      Ο ｜ for 이) is joined back to the piece before it when the pair is one syllable's box
 *      and no Latin letter or digit stands beside it.
 *   5. Horizontal lines: a Latin letter whose small form is its capital drawn smaller (C O S V W
 *      X Z) takes the case its height gives against the line's letters of x-height (a e m n r
 *      u) and of full height (the other capitals, b d f h k l).
 *   Codes change through SetCand (the code becomes the first candidate).
 */
void settleLatinLookalikes_KSC(LINE_FLD *line, int vertical);

}  // namespace eng

#endif
