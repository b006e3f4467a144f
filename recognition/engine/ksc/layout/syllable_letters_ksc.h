/*
 * syllable_letters_ksc.h: the letters of one Hangul syllable gathered into one box.
 *
 *   Gathering   gatherStackedLettersH_KSC, lettersStackH_KSC
 *
 * A Hangul syllable is set as several components: its initial consonant, its vowel and its
 * final consonant, each apart from the others (호 is ㅎ over ㅗ, 한 is ㅎ and ㅏ over ㄴ).
 * Letters standing one above the other stop a line from growing past the syllable (each is
 * outside the other's centre band, and each stands in the other's union), and they make the
 * character size half the syllable's. The layout form of this build gathers them (the form's
 * stackedPiecesH) before the characters are sized and again before they are grouped into
 * lines (the relabellings between may bring letters back).
 */
#ifndef ENOMEN_KSC_SYLLABLE_LETTERS_KSC_H
#define ENOMEN_KSC_SYLLABLE_LETTERS_KSC_H

#include <stdint.h>

#include "enomen_records.h"

namespace eng {

/*
 * lettersStackH_KSC
 *   in:     a, b, two rectangles (left, top, right, bottom inclusive)
 *   Return: whether they are letters of one syllable stacked one above the other
 * Notes:
 *   1. Neither lies within the other, the wider is at most four times as wide as the narrower
 *      (a frame, a table's ruling or a picture around letters takes none of them), and they
 *      overlap along the row by at least half the narrower one's width.
 *   2. The white rows between them (none when they overlap across the row too) are at most
 *      15 % of the wider one's width.
 *   3. Their union stays character-shaped: its height at most 130 % of its width and its width
 *      at most twice its height (a line below a word, a letter of the next line and a dot over
 *      a stem stay apart).
 */
bool lettersStackH_KSC(const int32_t *a, const int32_t *b);

/*
 * lettersStackWithinH_KSC
 *   in:     a, b, two rectangles; syllableHeight, the height of a whole syllable
 *   Return: whether they are letters of one syllable stacked one above the other, measured
 *           against the syllable: as lettersStackH_KSC in its first note, the white rows
 *           between them at most 30 % of the wider one's width, the union at most 110 % of the
 *           syllable height high and at most twice as wide as high (a narrow final consonant
 *           under a narrow initial, or the low ㅡ of ㅢ)
 */
bool lettersStackWithinH_KSC(const int32_t *a, const int32_t *b, int32_t syllableHeight);

/*
 * gatherStackedLettersH_KSC
 *   in/out: head, a box list; sorted by top (stable), and every two boxes whose letters stack
 *           joined until none are left: the earlier takes the union and the members of the
 *           later (a box without members is taken as its rectangle), group 1 carried over, the
 *           later deleted
 *   Return: 1 (nothing is allocated: a box without members takes the other's list)
 * Notes:
 *   1. First by shape alone (lettersStackH_KSC), which gathers most stacked syllables; then
 *      the syllable height is the upper quartile of the heights, and the letters left stack
 *      against it (lettersStackWithinH_KSC).
 */
int gatherStackedLettersH_KSC(COMP_BOX *head);

/*
 * lettersBesideH_KSC
 *   in:     a, b, two rectangles
 *   Return: whether a consonant and the vowel to the right of it (가 is ㄱ beside ㅏ) stand
 *           side by side: b is a vertical vowel (at least twice as high as wide), a lies within
 *           b's rows give or take a tenth of b's height and ends left of b's right edge, the
 *           white columns between them are at most 15 % of b's height, and the union is at most
 *           110 % of its height wide
 */
bool lettersBesideH_KSC(const int32_t *a, const int32_t *b);

/*
 * gatherSyllableLettersH_KSC
 *   in/out: head, a box list: the stacked letters gathered (gatherStackedLettersH_KSC), then
 *           every consonant and the vowel to its right (lettersBesideH_KSC), then the stacked
 *           letters again; sorted by top
 *   Return: 1 (nothing allocated)
 * Notes:
 *   1. The virtual-resolution probe of this build measures these boxes (the form's
 *      wholeCharPiecesH): a whole syllable is the character whose size it measures. The layout
 *      gathers only the stacked letters: side by side, two narrow letters of a Latin word
 *      would pass for a consonant and its vowel.
 */
int gatherSyllableLettersH_KSC(COMP_BOX *head);

}  // namespace eng

#endif
