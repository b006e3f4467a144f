/*
 * vq/olddevices.h: the chief header of the older card-device generations.
 *
 *   Reading a device's files       vq/zq_older_device_files.h
 *   Records, marks, file names     vq/zq_olmera_records.h
 *   Settings and box tables        vq/zq_olmera_settings_tables.h
 */
#ifndef VQ_OLDDEVICES_H
#define VQ_OLDDEVICES_H

#include "vq/zq_older_device_files.h"
#include "vq/zq_olmera_records.h"
#include "vq/zq_olmera_settings_tables.h"

#endif
