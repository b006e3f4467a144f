/*
 * system_database_tables.h: the connection and access objects the system database model
 * owns (private to the database layer).
 */
#ifndef VQ_SYSTEM_DATABASE_TABLES_H
#define VQ_SYSTEM_DATABASE_TABLES_H

#include <memory>

#include "vq/zq_system_database_model.h"

namespace vq {

/*
 * The model publishes one of these at initialize and replaces it at terminate; an operation
 * works on the one it read, so a concurrent initialize never pulls the tables from under it.
 */
struct ZQSystemDatabaseModel::Tables {
    explicit Tables(std::shared_ptr<ZQSQLite> database)
        : connection(database),
          systemSettings(database),
          devices(database),
          libraries(database),
          stocks(database),
          serialNumbers(database),
          commonSettings(database) {}

    std::shared_ptr<ZQSQLite> connection; /* shared by the six access objects */
    bool terminated = false;              /* db() answers null, the objects keep the connection */
    ZQSystemSettingsDao systemSettings;
    ZQDeviceManagementDao devices;
    ZQLibraryManagementDao libraries;
    ZQStockManagementDao stocks;
    ZQSerialNumbersDao serialNumbers;
    ZQCommonSettingsDao commonSettings;
};

}  // namespace vq

#endif
