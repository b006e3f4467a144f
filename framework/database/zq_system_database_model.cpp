/*
 * zq_system_database_model.cpp: the system database's lifecycle and first run.
 *
 *   Lifecycle         instance, initialize, terminate, db, tables
 *   Helpers           restrictMode
 */
#include <filesystem>
#include <system_error>

#include "file_paths.h"
#include "system_database_tables.h"
#include "vq/zq_exception.h"
#include "vq/zq_file.h"
#include "vq/zq_guid.h"
#include "vq/zq_vessaro_file_constants.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// Gives the item at the path exactly the owner's permissions (the file keeps access passes).
void restrictMode(const std::string &path, fs::perms permissions) {
    std::error_code error;
    fs::permissions(path, permissions, fs::perm_options::replace, error);
    if (error) {
        ZQException::raise(kErrorFileCreate, "アクセス権の設定に失敗しました。", path,
                           error.message());
    }
}

}  // namespace

ZQSystemDatabaseModel &ZQSystemDatabaseModel::instance() {
    static ZQSystemDatabaseModel *model = new ZQSystemDatabaseModel();
    return *model;
}

std::shared_ptr<ZQSystemDatabaseModel::Tables> ZQSystemDatabaseModel::tables() const {
    return tables_.get();
}

void ZQSystemDatabaseModel::initialize() {
    std::string folder = ZQVessaroFileConstants::systemDatabaseFolderPath();
    if (!ZQFile::existsDir(folder)) ZQFile::createDir(folder);
    restrictMode(folder, fs::perms::owner_all);

    if (std::shared_ptr<Tables> former = tables()) former->connection->close();
    auto database = std::make_shared<ZQSQLite>(ZQVessaroFileConstants::systemDatabaseFilePath());
    auto current = std::make_shared<Tables>(database);
    tables_.set(current);
    database->open();
    restrictMode(database->databasePath(), fs::perms::owner_read | fs::perms::owner_write);

    current->systemSettings.createTable();
    current->devices.createTable();
    current->libraries.createTable();
    current->stocks.createTable();
    current->serialNumbers.createTable();
    current->commonSettings.createTable();

    // The first run (no settings row yet) writes the settings row and, unless a library
    // already has the default card folder, the default library: all or nothing.
    database->inTransaction([&] {
        if (current->systemSettings.selectOne()) return;
        ZQSystemSettingsData settings;
        settings.setUserName(paths::loginName());
        current->systemSettings.insert(settings);
        std::string cards = ZQVessaroFileConstants::defaultNameCardDataFolderPath();
        if (current->libraries.selectOneByPath(cards)) return;
        ZQLibraryManagementData library;
        library.setLibraryId(ZQGuid::createNewId());
        library.setLibraryName("ライブラリ");
        library.setPath(cards);
        library.setDisplayOrder(1);
        current->libraries.insert(library);
    });
}

void ZQSystemDatabaseModel::terminate() {
    std::shared_ptr<Tables> current = tables();
    if (!current || current->terminated) return;
    current->connection->close();
    auto closed = std::make_shared<Tables>(*current);
    closed->terminated = true;
    tables_.set(closed);
}

std::shared_ptr<ZQSQLite> ZQSystemDatabaseModel::db() const {
    std::shared_ptr<Tables> current = tables();
    if (!current || current->terminated) return nullptr;
    return current->connection;
}

}  // namespace vq
