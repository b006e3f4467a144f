/*
 * look_alike.h: characters a lone character's shape cannot tell apart, for the read-backs.
 *
 *   Size twins   largeKana, sameShapeOtherSize
 *   Face twins   drawnAlike, alikeOnceScaled
 */
#ifndef VQ3_DICGEN_LOOK_ALIKE_H
#define VQ3_DICGEN_LOOK_ALIKE_H

#include "samples.h"

namespace dicgen {

/* The large kana of a small one (ぁ -> あ, ッ -> ツ, ヵ -> カ); the character itself otherwise. */
char32_t largeKana(char32_t c);

/* Whether two characters are drawn alike and differ in size alone, so that only the line they
 * sit in tells them apart: a small kana and its large one, a letter whose small form is its
 * capital made smaller (c o s v w x z, full width). The box a classifier sees has no em. */
bool sameShapeOtherSize(char32_t a, char32_t b);

/* Whether the face draws two characters alike: their inks at 48 pixels boxes within a pixel,
 * at most one pixel in 16 differing at the best shift (Α and Ａ, │ and ｜). */
bool drawnAlike(const GlyphRenderer &renderer, char32_t a, char32_t b);

/* Whether the face draws two characters alike once each ink box is scaled to the other's, as a
 * lone character's box is read without its line: the boxes' aspects within a fifth of each
 * other, and the inks, each resampled to 16 x 16 cells, differing in at most one cell in eight
 * of those either inks (カ and 力, a bar l and ┃, ○ and Ｏ). */
bool alikeOnceScaled(const GlyphRenderer &renderer, char32_t a, char32_t b);

}  // namespace dicgen

#endif
