/*
 * run_labelling.h: the one-pass run labelling that both libraries' component labellers share.
 *
 *   Run-node pool        engine_common::runNodePool (initRunNodePool is in common_boxes.h)
 *   Labelling            engine_common::LabelRules, engine_common::labelRuns
 *   Steps                engine_common::LabelState, appendEngineRunSeg, startRunComponent,
 *                        freeRunSegList, scaleBoxRect
 *
 * The labelling walks the rows of a rectangle once, keeping the black runs of two rows and the
 * components still open as RUN_SEG nodes in a ring behind a head node. A component ends in the
 * first row that no run of it reaches; it then becomes a box or, under the minimum size, is
 * erased. What differs between the image library's labeller (under the speck removal) and the
 * engine's (with its scale and pixel counts) is carried by LabelRules.
 */
#ifndef ENGINE_COMMON_RUN_LABELLING_H
#define ENGINE_COMMON_RUN_LABELLING_H

#include <stdint.h>

#include "box_records.h"
#include "node_pool.h"
#include "vkt_image_record.h"

namespace engine_common {

using RunNodePool = eng::NodePool<RUN_SEG, &RUN_SEG::next>;

/* The library's run-segment pool: 300 nodes a block, 10 table entries, growth 10 in the engine;
 * 500, 20 and 10 in the image library. */
RunNodePool &runNodePool();

/* A black run of a row and the component it belongs to (null until assigned). */
struct RunEntry {
    int32_t from;
    int32_t to;
    RUN_SEG *comp;
};

struct LabelRules {
    int32_t scale;    /* box coordinates are the component's times the scale */
    int32_t minSize;  /* least width plus height kept, in image pixels */
    int32_t maxCount; /* kept components at which the labelling gives up with 0 */
    bool keep;        /* small components stay in the image */
    bool carryCount;  /* boxes take the component's pixel count (else 0) */
    bool freePool;    /* the run-node pool is freed at the end (else its nodes returned) */
};

/* Size classes: kept components by (width + height) / 5, sizes 0 to 49. */
constexpr int kSizeClasses = 10;

struct LabelState {
    RunEntry *prev = nullptr; /* runs of the row above */
    RunEntry *cur = nullptr;  /* runs of the current row */
    int32_t prevCount = 0;
    int32_t curCount = 0;
    RUN_SEG *open = nullptr; /* head of the ring of open components */
    COMP_BOX **list = nullptr;
    CPict *image = nullptr;
    const LabelRules *rules = nullptr;
    int32_t kept = 0;
    int32_t classes[kSizeClasses] = {};
};

/* A new node at the end of the open ring (the head made first); null when no node. */
RUN_SEG *appendEngineRunSeg(LabelState &state);
/* A component of the one run of the row: box = the run on the row, pixel count its length;
 * recorded as the run's component. 1 or -111. */
int startRunComponent(LabelState &state, int32_t run, int32_t row);
/* Every open component and the head back to the pool; the ring becomes empty. */
void freeRunSegList(LabelState &state);
/* The box's four sides = the component's times the scale, pixelCount the component's. 1. */
int scaleBoxRect(COMP_BOX *box, const RUN_SEG *comp, int32_t scale);

/*
 * labelRuns: labels the black 8-connected components of image inside xFrom..xTo by
 * yFrom..yTo (already clamped to the image, not empty) and appends a box per kept component
 * to *list, in the order the components end.
 *   Return: 1; 0 the kept count reached rules.maxCount; -111 out of memory. On 0 and -111 the
 *           whole list is freed (*list null).
 * Notes:
 *   1. When one of the size classes 0, 1, 2 holds over 5000 kept components, every box of the
 *      list up to that class's limit (4, 9, 14; sizes of the box as stored) is deleted and,
 *      unless keep is set, erased from the image at its image coordinates (box / scale).
 */
int labelRuns(COMP_BOX **list, CPict *image, int32_t xFrom, int32_t yFrom, int32_t xTo, int32_t yTo,
              const LabelRules &rules);

}  // namespace engine_common

#endif
