/*
 * vq/database.h: the chief header of the framework's database layer.
 *
 *   Connections        ZQSQLite (vq/zq_sqlite.h)
 *   Record properties  Property, OptionalText, OptionalInteger (vq/zq_property.h)
 *   System database    ZQSystemDatabaseModel (vq/zq_system_database_model.h)
 *   Devices            ZQDeviceManagementData, ZQDeviceManagementDao (vq/zq_device_management.h)
 *   Libraries, stocks  ZQLibraryManagementData, ZQStockManagementData, their Daos,
 *                      ZQFemuroConstants (vq/zq_library_stock.h)
 *   Settings tables    ZQSystemSettingsData, ZQSerialNumberData, ZQSystemSettingsDao,
 *                      ZQSerialNumbersDao, ZQCommonSettingsDao (vq/zq_settings_tables.h)
 *   Typed settings     ZQCommonSettings, ZQPadding (vq/zq_common_settings.h)
 *   Other records      ZQScanImageData, ZQMorvBackupHeaderData, ZQMorvBackupEntryData
 *                      (vq/zq_scan_backup_records.h)
 *   Card database      ZQNameCardData (vq/zq_name_card_data.h), ZQNameCardDao
 *                      (vq/zq_name_card_dao.h), ZQGroupMasterData, ZQGroupRelationData and
 *                      their Daos (vq/zq_groups.h), ZQFreeHandMemoData, ZQFreeHandMemoLineData,
 *                      ZQFreeHandMemoConstants (vq/zq_free_hand_memo.h), ZQDatabaseSettingsDao
 *                      (vq/zq_database_settings.h)
 *
 * Every class is in namespace vq. Table access objects (suffix Dao) share one opened
 * ZQSQLite; records (suffix Data) turn into and from dictionaries of plist::Value.
 */
#ifndef VQ_DATABASE_H
#define VQ_DATABASE_H

#include "vq/zq_common_settings.h"
#include "vq/zq_database_settings.h"
#include "vq/zq_device_management.h"
#include "vq/zq_free_hand_memo.h"
#include "vq/zq_groups.h"
#include "vq/zq_library_stock.h"
#include "vq/zq_name_card_dao.h"
#include "vq/zq_name_card_data.h"
#include "vq/zq_property.h"
#include "vq/zq_scan_backup_records.h"
#include "vq/zq_settings_tables.h"
#include "vq/zq_sqlite.h"
#include "vq/zq_system_database_model.h"

#endif
