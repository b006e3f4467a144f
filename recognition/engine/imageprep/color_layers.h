/*
 * color_layers.h: colour reduction to the representative colours, the mask of a rectangle's
 * dominant colour, empty colour layers, and the colour form search (an ink threshold, three
 * printed 80 mm lines and two fields re-binarised by their own colours; a card-sized
 * component). Internal; no stage calls them.
 *
 *   Reduction   reduceToRepreColors, maskPaletteIndex, dominantColorMask
 *   Layers      ColorLayer, makeColorLayers, appendLayerNode, freeLayerList,
 *               freeLayerListChecked
 *   Form search formInkThreshold, findCardSizedComponent, findThreeFormLines,
 *               binarizeColorFormFields
 *
 * Millimetres are whole pixels of the image's horizontal resolution, truncated.
 */
#ifndef ENOMEN_COLOR_LAYERS_H
#define ENOMEN_COLOR_LAYERS_H

#include <cstdint>

#include "color_cluster.h"
#include "enomen.h"

namespace eng {

/* -310: the rectangle has a single colour; -312: the form's lines or card were not found. */
constexpr int kErrSingleColour = -310;
constexpr int kErrFormNotFound = -312;

/*
 * reduceToRepreColors: out a copy of the image in which every pixel of the colour context's
 * rectangle (that of the extraction that made the list) of an 8-bit image takes the palette
 * index of its class's colour (the first colour inside its radius, else the nearest by squared
 * YIQ distance). Other pixels and depths are copied as they are.
 *   Return: 1; -111
 */
int reduceToRepreColors(const CPict *image, const int32_t rect[4], repre_info **list, CPict *out);
/* Every pixel of the rectangle (ordered, clipped) of an 8-bit image 255 where it holds the
 * palette index of the selected colour (the position itself when the list is shorter), else 0.
 * The selector is decoded as the colour binarisation decodes it.  Return: 1 */
int maskPaletteIndex(CPict *image8, const int32_t rect[4], RepreBinSelector *sel,
                     repre_info **list);
/*
 * dominantColorMask: out an 8-bit image (a 24-bit image goes through its palette form) in
 * which the rectangle's pixels of its dominant colour are 255 and its others 0.
 *   Return: 1; -310 one colour only; -132 other depths or an 8-bit image without palette; -111
 */
int dominantColorMask(const CPict *image, int32_t rect[4], CPict *out);

/* A layer: a 1-bit image of the source's size. The list is circular, doubly linked, with a
 * sentinel from the C heap; nodes come from MALLOC. The list does not own the images. */
struct ColorLayer {
    CPict *image;
    ColorLayer *prev, *next;
};

/* One white 1-bit layer of the image's size for each colour of the list (none for a missing or
 * empty list), in a new list in *layers; the images come from MALLOC.
 *   Return: 1; -111 (nothing made stays allocated) */
int makeColorLayers(const CPict *image, repre_info **colours, ColorLayer **layers);
/* A new empty node at the tail (the sentinel made for an empty list); null when short. */
ColorLayer *appendLayerNode(ColorLayer **layers);
/* Frees the nodes and the sentinel, not the images; *layers becomes null. */
void freeLayerList(ColorLayer **layers);
/* The same, doing nothing for a null pointer. */
void freeLayerListChecked(ColorLayer **layers);

/* Each channel halfway between the darkest and the brightest colour of the list, plus offset
 * and 30; a missing or empty list counts as black and white.  Return: 1 */
int formInkThreshold(repre_info **list, int16_t threshold[3], int16_t offset);
/* The box (left, top, right, bottom) of the first component of the rectangle of a 1-bit image
 * within 10 mm of 80 x 48 mm.  Return: 1; -312 none; -111 */
int findCardSizedComponent(const CPict *bin, const int32_t rect[4], int32_t box[4]);
/* With exactly three horizontal lines within 1 mm of 80 mm in the rectangle: the box from the
 * topmost line's left and top - 4 mm to its right and bottom + 44 mm.
 *   Return: 1; -312 not exactly three; -111 */
int findThreeFormLines(const CPict *bin, const int32_t rect[4], int32_t box[4]);
/*
 * binarizeColorFormFields: out the image binarised by the ink threshold of the colour image's
 * colours (mode 1 of the colour-form binarisation), then the two fields placed from the three
 * printed lines re-binarised by their own two colours (every pixel not of the field's most
 * populous colour black). A field whose colours cannot be told apart (a uniform field) keeps
 * the ink-threshold pixels.
 *   Return: 1; -312 the three lines were not found; -132; -111
 */
int binarizeColorFormFields(const CPict *image, CPict *colour, int32_t rect[4], CPict *out,
                            int16_t offset);

}  // namespace eng

#endif
