/*
 * rvt820/rvt820_export.h: the export mark of the driver library (libRVT820Driver).
 */
#ifndef RVT820_RVT820_EXPORT_H
#define RVT820_RVT820_EXPORT_H

#define RVT820_API __attribute__((visibility("default")))

#endif
