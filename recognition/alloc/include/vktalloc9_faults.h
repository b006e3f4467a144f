/*
 * vktalloc9_faults.h: allocation-failure injection for tests.
 *
 * Present only in builds configured with VQ_FAULT_INJECTION. After vktalloc9FailAfter(n), the
 * first n allocations through the eight wrappers succeed and every later one returns null, until
 * vktalloc9FailAfter(-1) turns injection off again. Releases are never affected.
 */
#ifndef VKTALLOC9_FAULTS_H
#define VKTALLOC9_FAULTS_H

#include "vktalloc9.h"

#ifdef __cplusplus
extern "C" {
#endif

VKTALLOC9_API void vktalloc9FailAfter(long n);
/* Number of allocations refused since the last vktalloc9FailAfter call. */
VKTALLOC9_API long vktalloc9FailedCount(void);
/* Allocations still allowed before the first refusal (-1 while injection is off): after a run
 * that met no refusal, n minus this is the number of allocations the run made. */
VKTALLOC9_API long vktalloc9AllowedLeft(void);

#ifdef __cplusplus
}
#endif

#endif
