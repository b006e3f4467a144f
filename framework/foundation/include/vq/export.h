/*
 * vq/export.h: the export mark of the framework library VQ-3Library.
 *
 * The library is built with hidden symbols; what its users may call is marked VQ_API.
 */
#ifndef VQ_EXPORT_H
#define VQ_EXPORT_H

// A program that compiles framework sources into itself defines VQ_API as empty, so they stay
// hidden there.
#ifndef VQ_API
#define VQ_API __attribute__((visibility("default")))
#endif

#endif
