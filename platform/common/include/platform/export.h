/*
 * platform/export.h: the export mark of the platform layers.
 *
 * The layers are compiled into the libraries and programs that link them, with hidden symbols.
 * What a layer offers its users is marked VQ_PLATFORM_API, so that the framework library, which
 * carries the layers, exports them, and a program that links the framework uses that one copy
 * (one clock, one random source, one set of registered names per process).
 */
#ifndef PLATFORM_EXPORT_H
#define PLATFORM_EXPORT_H

#define VQ_PLATFORM_API __attribute__((visibility("default")))

#endif
