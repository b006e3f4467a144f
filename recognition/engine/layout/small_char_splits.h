/*
 * small_char_splits.h: the steps the small-character splits (small_char_splits.cpp) run around
 * their fixed selection, acceptance and splice, so that a build can give its own.
 *
 *   Steps    SmallCharSplitSteps, baseSmallCharSplitSteps
 *   Driver   splitSmallCharsWith
 *
 * The base names (splitLeadingSmallCharsH and the others) run the build's layout form's table
 * (LayoutBuildForm::smallCharSplits), or the base table when the form names none.
 */
#ifndef ENOMEN_SMALL_CHAR_SPLITS_H
#define ENOMEN_SMALL_CHAR_SPLITS_H

#include <cstdint>

#include "enomen.h"

namespace eng {

struct SmallCharSplitSteps {
    /* The run's copies grouped into lines (the work context's compList), horizontal splits. */
    int (*groupLinesH)(LayoutContext *ctx, int32_t gap);
    /* The same for the leading and the trailing vertical split. */
    int (*groupLeadingV)(LayoutContext *ctx, int32_t gap);
    int (*groupTrailingV)(LayoutContext *ctx, int32_t gap);
    /* The row cuts of a horizontal run's profile: 1 (cuts allocated when count > 0); 0 no clean
     * valley; -111. */
    int (*rowValleys)(int32_t **rows, int32_t *count, const int32_t *profile, int32_t n,
                      const COMP_BOX *group, const LayoutContext *ctx);
    /* The run's tall boxes cut at those rows. 1; -111. */
    int (*cutAtRows)(COMP_BOX **list, const int32_t *rows, int32_t count, LayoutContext *ctx);
    /* Whether the new lines of a horizontal run read better apart than as one box: 1 yes; 0 no;
     * a failing reading's status. */
    int (*readsApart)(const COMP_BOX *lines, CPict *page);
    /* The work context is allocated (and released on every way out) rather than kept in the
     * operation's frame. */
    bool workContextOnHeap;
};

/* The engine's steps: the split grouping drivers (plain for the leading vertical run), the
 * engine's valleys and row cuts, charsRecogniseApart, the work context in the frame. */
const SmallCharSplitSteps &baseSmallCharSplitSteps();

/* One of the four splits with the given steps (vertical: columns; leading: the line's head).
 * 1; -111. */
int splitSmallCharsWith(const SmallCharSplitSteps &steps, LayoutContext *ctx, bool vertical,
                        bool leading);

}  // namespace eng

#endif
