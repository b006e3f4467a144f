/*
 * vktalloc9.cpp: allocation wrappers.
 *
 *   General blocks:  MALLOC, CALLOC, REALLOC, FREE
 *   Image buffers:   IMALLOC, ICALLOC, IREALLOC, IFREE
 *   Test builds:     vktalloc9FailAfter, vktalloc9FailedCount, vktalloc9AllowedLeft
 *   Data files:      vktSetDataFileError, vktDataFileError, vktClearDataFileError
 *
 * Each wrapper forwards to the C allocator, so blocks of both families are interchangeable.
 * Released blocks of 256 KB or more are kept for the next request of about their size (up to
 * 48 MB of them, block_cache.h) instead of going back to the system, so that a card's page
 * images reuse the pages the previous ones faulted in; builds with AddressSanitizer keep none,
 * so that a use after release stays visible. Nothing is counted, except in fault-injection
 * builds, where one counter lets tests make the n-th allocation fail.
 */
#include "vktalloc9.h"

#include <malloc.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "block_cache.h"
#include "vkt_data_errors.h"

#ifdef VQ_FAULT_INJECTION
#include <atomic>

#include "vktalloc9_faults.h"

namespace {
std::atomic<long> g_allowed{-1};
std::atomic<long> g_failed{0};

// True when the next allocation is to fail.
bool injectFailure() {
    long left = g_allowed.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (left == 0) {
            g_failed.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        if (g_allowed.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
            return false;
        }
    }
    return false;
}
}  // namespace

extern "C" void vktalloc9FailAfter(long n) {
    g_failed.store(0, std::memory_order_relaxed);
    g_allowed.store(n < 0 ? -1 : n, std::memory_order_relaxed);
}

extern "C" long vktalloc9FailedCount(void) {
    return g_failed.load(std::memory_order_relaxed);
}

extern "C" long vktalloc9AllowedLeft(void) {
    return g_allowed.load(std::memory_order_relaxed);
}
#else
namespace {
constexpr bool injectFailure() {
    return false;
}
}  // namespace
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

// Never destroyed: blocks may be released by other libraries' static destructors at exit.
vktalloc::BlockCache &keptBlocks() {
    static auto *cache = new vktalloc::BlockCache(size_t{48} << 20);
    return *cache;
}

void *allocate(unsigned long size) {
    if (injectFailure()) return nullptr;
    if (kKeepBlocks) {
        if (void *p = keptBlocks().take(size)) return p;
    }
    return std::malloc(size);
}

void *allocateZeroed(unsigned long count, unsigned long size) {
    if (injectFailure()) return nullptr;
    if (kKeepBlocks && size != 0 && count <= ~0ul / size) {
        const unsigned long bytes = count * size;
        if (void *p = keptBlocks().take(bytes)) return std::memset(p, 0, bytes);
    }
    return std::calloc(count, size);
}

void *reallocate(void *p, unsigned long size) {
    if (injectFailure()) return nullptr;
    return std::realloc(p, size);
}

void release(void *p) {
    if (kKeepBlocks && p != nullptr && keptBlocks().keep(p, malloc_usable_size(p))) return;
    std::free(p);
}

}  // namespace

extern "C" {

void *MALLOC(unsigned long size) {
    return allocate(size);
}
void *CALLOC(unsigned long count, unsigned long size) {
    return allocateZeroed(count, size);
}
void *REALLOC(void *p, unsigned long size) {
    return reallocate(p, size);
}
void FREE(void *p, unsigned long) {
    release(p);
}

void *IMALLOC(unsigned long size) {
    return allocate(size);
}
void *ICALLOC(unsigned long count, unsigned long size) {
    return allocateZeroed(count, size);
}
void *IREALLOC(void *p, unsigned long size) {
    return reallocate(p, size);
}
void IFREE(void *p, unsigned long) {
    release(p);
}
}

namespace {
std::mutex g_dataErrorLock;
char g_dataError[512];
}  // namespace

extern "C" {

void vktSetDataFileError(const char *text) {
    std::lock_guard<std::mutex> hold(g_dataErrorLock);
    std::snprintf(g_dataError, sizeof g_dataError, "%s", text == nullptr ? "" : text);
}

const char *vktDataFileError(void) {
    return g_dataError;
}

void vktClearDataFileError(void) {
    std::lock_guard<std::mutex> hold(g_dataErrorLock);
    g_dataError[0] = '\0';
}
}
