/*
 * vq/olddevices.h: the chief header of the older card-device generations.
 *
 *   Reading a device's files       vq/zq_older_device_files.h
 *   Records, marks, file names     vq/zq_olmera_records.h
 *   Settings and box tables        vq/zq_olmera_settings_tables.h
 *   Card tables                    vq/zq_olmera_name_cards.h
 *   Image tables                   vq/zq_olmera_box_images.h
 *   Bookmarks and my lists         vq/zq_olmera_groups.h
 *   PC backup databases            vq/zq_olmera_pc_backups.h
 *   First generation: card files   vq/zq_olmera_card_files.h
 *   Group, serial, backup files    vq/zq_olmera_files.h
 *   Backup blocks decoder          vq/zq_huffman.h
 */
#ifndef VQ_OLDDEVICES_H
#define VQ_OLDDEVICES_H

#include "vq/zq_older_device_files.h"
#include "vq/zq_olmera_records.h"
#include "vq/zq_olmera_settings_tables.h"
#include "vq/zq_olmera_name_cards.h"
#include "vq/zq_olmera_box_images.h"
#include "vq/zq_olmera_groups.h"
#include "vq/zq_olmera_pc_backups.h"
#include "vq/zq_huffman.h"
#include "vq/zq_olmera_card_files.h"
#include "vq/zq_olmera_files.h"

#endif
