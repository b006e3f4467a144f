/*
 * fault_runs.h: running an operation with every allocation in turn refused (test builds with
 * VQ_FAULT_INJECTION).
 *
 *   vqtest::runUntilNoRefusal
 */
#ifndef VQTEST_FAULT_RUNS_H
#define VQTEST_FAULT_RUNS_H

#ifdef VQ_FAULT_INJECTION
#include <cstdint>

#include "vktalloc9_faults.h"

namespace vqtest {

// Runs call() with the allocations after the first n refused, for n = 0, 1, 2, ... (each one
// up to dense, then in steps of step), until a run meets no refusal; check(status, n) sees
// every run that met one. Returns the status of the run that went through.
template <class Call, class Check>
int16_t runUntilNoRefusal(long dense, long step, Call call, Check check) {
    for (long failAt = 0;; failAt += failAt < dense ? 1 : step) {
        vktalloc9FailAfter(failAt);
        const int16_t status = call();
        const long refused = vktalloc9FailedCount();
        vktalloc9FailAfter(-1);
        if (refused == 0) return status;
        check(status, failAt);
    }
}

}  // namespace vqtest

#endif
#endif
