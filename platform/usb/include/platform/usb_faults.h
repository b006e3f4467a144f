/*
 * platform/usb_faults.h: refusing the driver side's allocations on purpose (test builds).
 *
 *   failAllocationsAfter, refusedAllocationCount
 *
 * Present only in builds configured with VQ_FAULT_INJECTION. After failAllocationsAfter(n)
 * the first n allocations (Buffer::withCapacity, Task::mapReadOnlyCopy) succeed and every later
 * one fails, until failAllocationsAfter(-1) turns refusals off again.
 */
#ifndef PLATFORM_USB_FAULTS_H
#define PLATFORM_USB_FAULTS_H

#ifdef VQ_FAULT_INJECTION

#include "platform/export.h"

namespace platform::usb {

VQ_PLATFORM_API void failAllocationsAfter(long n);
/* Allocations refused since the last failAllocationsAfter call. */
VQ_PLATFORM_API long refusedAllocationCount();

}  // namespace platform::usb

#endif
#endif
