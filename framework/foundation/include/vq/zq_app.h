/*
 * vq/zq_app.h: the running application: its restart and its terminate request.
 *
 *   Restarting        restart, timings, ZQAppTimings
 *   Terminating       terminate, isTerminating
 */
#ifndef VQ_ZQ_APP_H
#define VQ_ZQ_APP_H

#include <chrono>

#include "vq/export.h"

namespace vq {

/* The timing of the restart; tests shorten it. */
struct ZQAppTimings {
    std::chrono::milliseconds restartDelay{3000}; /* wait before the program starts again */
};

class VQ_API ZQApp {
public:
    /*
     * restart: starts the running program again (platform::app::programPath, no arguments)
     * after timings().restartDelay, from a helper process without a shell, then terminates.
     *   (1) When the helper cannot be made (the program is no executable file),
     *       std::system_error leaves the call and nothing terminates.
     */
    static void restart();

    /* terminate: sets the terminating flag, then asks the program to terminate
     * (platform::app::requestTerminate runs the handler the program registered). */
    static void terminate();

    /* isTerminating: true once terminate was called. */
    static bool isTerminating();

    /* timings: the restart's timing, for the whole process. */
    static ZQAppTimings &timings();
};

}  // namespace vq

#endif
