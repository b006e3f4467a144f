/*
 * user_field_layout.h: the user-field layout driver with a build's own line and block chains.
 *
 *   Driver          UserFieldChains, layOutUserFields
 *   Chain helpers   cleanUserFieldComponents, relabelLineMembers, measureUserFieldLines,
 *                   mergeShortColumnsV
 *
 * CLGetLayoutfldFromUserfld is layOutUserFields with the engine's chains; a build that lays
 * its user fields out with other steps passes its own chains and keeps everything else: the
 * per-field set-up, labelling, clean-up and ruled lines, the numbering and the text-only image.
 */
#ifndef ENOMEN_LAYOUT_USER_FIELD_LAYOUT_H
#define ENOMEN_LAYOUT_USER_FIELD_LAYOUT_H

#include "enomen.h"

namespace eng {

struct UserFieldChains {
    /* The horizontal (letterDir 0 or 2) and vertical chains from the classified components of
     * one field into local's layoutFld. 1; -111. */
    int (*horizontal)(LayoutContext *ctx, CellStruct *local, const FLD *exclude);
    int (*vertical)(LayoutContext *ctx, CellStruct *local, const FLD *exclude);
    /* On a failure the user fields stay and only the four result lists are emptied (false:
     * every list of the CellStruct is freed). */
    bool keepUserFldOnFailure;
    /* A picture user field (form style 254) before it is copied as a picture: 1 when the build
     * laid it out itself into cells' result lists, 0 to copy it as a picture, -111 (nothing of
     * it left in cells). Null: every picture field is copied. */
    int (*pictureField)(const FLD *field, CellStruct *cells, ImageInfo *info, CPict *textPict,
                        RuledLinePair *ruledLines) = nullptr;
};

/* CLGetLayoutfldFromUserfld's arguments, results and statuses, with chains. */
int16_t layOutUserFields(CellStruct *cells, ImageInfo *info, CPict *textPict,
                         RuledLinePair *ruledLines, FLD *exclude, const UserFieldChains &chains);

/* Boxes inside earlier ones, long line-like boxes and boxes inside an excluded field deleted. */
void cleanUserFieldComponents(COMP_BOX **list, const FLD *exclude);
/* Every line's members labelled again from the page, members inside a member of a neighbouring
 * line of the block deleted. 1; -111. */
int relabelLineMembers(LayoutContext *ctx, const FLD *exclude);
/* The line height and spacing (vertical: column width and spacing) with their fallbacks. */
int measureUserFieldLines(LayoutContext *ctx, bool vertical);
/* Short columns (fewer than 4 members) merged into a column of their block within 170 %. */
int mergeShortColumnsV(LayoutContext *ctx);

}  // namespace eng

#endif
