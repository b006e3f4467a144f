/*
 * vq/zq_widget_timings.h: the waits of the framework's widgets.
 *
 *   The record        ZQWidgetTimings (animationInterval)
 *   Reading it        ZQWidgetTimings::current
 *   Replacing it      ZQWidgetTimings::set, ZQWidgetTimings::reset
 *
 * The defaults are the widgets' own values; tests replace them with shorter ones.
 */
#ifndef VQ_ZQ_WIDGET_TIMINGS_H
#define VQ_ZQ_WIDGET_TIMINGS_H

#include <chrono>

#include "vq/export.h"

namespace vq {

struct VQ_API ZQWidgetTimings {
    /* How long each image of ZQAnimationImageView stays: 0.2 s. */
    std::chrono::milliseconds animationInterval{200};

    /* current: a copy of the process's record (the defaults until set is called). */
    static ZQWidgetTimings current();
    /* set: replaces the process's record; later waits use the new values. */
    static void set(const ZQWidgetTimings &timings);
    /* reset: the defaults again. */
    static void reset();
};

}  // namespace vq

#endif
