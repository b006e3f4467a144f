/*
 * zq_sqlite.cpp: the connection, its transactions and maintenance.
 *
 *   The connection    ZQSQLite, ~ZQSQLite, isOpened, open, openReadOnly, openWith, close,
 *                     attach, isSchemaName
 *   Transactions      begin, beginEx, commit, rollback, transaction, rollbackQuietly
 *   Maintenance       vacuum, reIndex
 *   Helpers           runLocked, beginWith, rollbackLocked
 *
 * Every operation on the handle runs under the connection's lock, so an error message is
 * always read by the thread whose call failed.
 */
#include <sqlite3.h>

#include "sqlite_errors.h"
#include "vq/zq_exception.h"
#include "vq/zq_log.h"
#include "vq/zq_sqlite.h"

namespace vq {
namespace {

// Shared by the two ways attach can fail: a refused name and an error from SQLite.
constexpr const char *kAttachFailed = "データベースの連結に失敗しました。";

}  // namespace

// Keeps the path and opens nothing; open or openReadOnly has to follow before any work on the
// database.
ZQSQLite::ZQSQLite(std::string databasePath) : databasePath_(std::move(databasePath)) {}

ZQSQLite::~ZQSQLite() {
    // An exception leaving a destructor would end the program, so a failure of close is caught
    // here. The lock taken by close has been released by then, so it can be taken again.
    try {
        close();
    } catch (const ZQException &) {
        // The rollback failed: closing the handle undoes the transaction all the same.
        std::lock_guard<std::mutex> hold(lock_);
        if (db_ != nullptr) sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool ZQSQLite::isOpened() const {
    std::lock_guard<std::mutex> hold(lock_);
    return db_ != nullptr;
}

// Creates the file if it does not exist, whereas openReadOnly fails on a missing file.
void ZQSQLite::open() {
    openWith(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void ZQSQLite::openReadOnly() {
    openWith(SQLITE_OPEN_READONLY);
}

void ZQSQLite::openWith(int flags) {
    std::lock_guard<std::mutex> hold(lock_);
    // An open connection is kept as it is, even if the flags differ: openReadOnly after open
    // leaves it writable.
    if (db_ != nullptr) return;
    sqlite3 *db = nullptr;
    int result = sqlite3_open_v2(databasePath_.c_str(), &db, flags, nullptr);
    if (result != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and the message belongs to
        // it. The text is therefore copied before the handle is closed. Without a handle, the
        // result code supplies the message.
        std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
        sqlite3_close_v2(db);
        sqlite::raiseFailure("データベースが開けません。", result, std::move(message));
    }
    // The handle must be in place before the next steps, because runLocked works on db_. Both
    // settings are made at each opening; the cache size is counted in pages.
    db_ = db;
    transaction_ = 0;
    runLocked("PRAGMA cache_size = 10000;", "キャッシュサイズ設定に失敗しました。");
    runLocked("PRAGMA synchronous = NORMAL;", "同期モード設定に失敗しました。");
}

void ZQSQLite::close() {
    std::lock_guard<std::mutex> hold(lock_);
    if (db_ == nullptr) return;
    // Ends an open transaction at any nesting depth, so uncommitted work is discarded. If this
    // throws, db_ stays set and the destructor closes the handle.
    if (transaction_ > 0) rollbackLocked();
    int result = sqlite3_close_v2(db_);
    if (result != SQLITE_OK) ZQLog::error("データベースのクローズに失敗", sqlite3_errmsg(db_));
    db_ = nullptr;
    transaction_ = 0;
}

// Accepts ASCII letters, digits and "_", with no digit in front: "stock_2" passes, while "2stock",
// "a-b" and the empty name do not.
bool ZQSQLite::isSchemaName(const std::string &name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

void ZQSQLite::attach(const std::string &path, const std::string &name) {
    if (!isSchemaName(name)) {
        ZQException::raise(kErrorParameter, kAttachFailed, name, "invalid schema name");
    }
    std::lock_guard<std::mutex> hold(lock_);
    if (db_ == nullptr) sqlite::raiseNotOpen();
    sqlite3_stmt *statement = nullptr;
    // Path and name are bound as parameters, so quotes in a path need no escaping.
    int result = sqlite3_prepare_v2(db_, "ATTACH DATABASE ? AS ?", -1, &statement, nullptr);
    if (result == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, path.data(), static_cast<int>(path.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, name.data(), static_cast<int>(name.size()),
                          SQLITE_TRANSIENT);
        result = sqlite3_step(statement);
    }
    // Read before the statement is finalized and while the lock is held, as a later call on the
    // handle could replace the message.
    std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE && result != SQLITE_OK) {
        sqlite::raiseFailure(kAttachFailed, result, std::move(message));
    }
}

void ZQSQLite::begin() {
    beginWith("BEGIN DEFERRED");
}

void ZQSQLite::beginEx() {
    beginWith("BEGIN EXCLUSIVE");
}

// Transactions nest by counting, and just the outermost begin reaches SQLite. A beginEx inside a
// deferred transaction therefore does not make it exclusive. The count rises after BEGIN has
// succeeded, so a failed begin needs no commit or rollback.
void ZQSQLite::beginWith(const char *sql) {
    std::lock_guard<std::mutex> hold(lock_);
    if (db_ == nullptr) sqlite::raiseNotOpen();
    if (transaction_ == 0) runLocked(sql, "トランザクションの開始に失敗しました。");
    ++transaction_;
}

// Two begins need two commits: the first lowers the count from 2 to 1 and runs no SQL, the second
// reaches 0 and runs COMMIT. Without an open transaction the call does nothing, which is also what
// an outer commit meets after an inner rollback.
void ZQSQLite::commit() {
    std::lock_guard<std::mutex> hold(lock_);
    if (transaction_ <= 0) {
        transaction_ = 0;
        return;
    }
    if (--transaction_ > 0) return;
    int result = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) return;
    std::string message = sqlite3_errmsg(db_);
    // A COMMIT that failed (a busy file, a deferred constraint) leaves the transaction open:
    // end it, so the next begin starts afresh and no lock on the file stays held.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite::raiseFailure("トランザクションのコミットに失敗しました。", result, std::move(message));
}

void ZQSQLite::rollback() {
    std::lock_guard<std::mutex> hold(lock_);
    rollbackLocked();
}

// Undoes the whole transaction, not just the innermost level. The count is cleared first, so it is
// right even if ROLLBACK throws.
void ZQSQLite::rollbackLocked() {
    if (transaction_ == 0) return;
    transaction_ = 0;
    // SQLite ends a transaction by itself after some errors, such as a full disk. A ROLLBACK would
    // then fail for want of a transaction, so autocommit is checked first.
    if (db_ == nullptr || sqlite3_get_autocommit(db_)) return;
    runLocked("ROLLBACK", "トランザクションのロールバックに失敗しました。");
}

// For places where another failure is already being handled: the rollback error goes to the log
// and does not replace the first one.
void ZQSQLite::rollbackQuietly() noexcept {
    try {
        rollback();
    } catch (const ZQException &failure) {
        ZQLog::error(failure.localizedMessage(), failure.description());
    }
}

// Returns the nesting depth: 0 means no transaction, 2 means a begin within a begin.
int64_t ZQSQLite::transaction() const {
    std::lock_guard<std::mutex> hold(lock_);
    return transaction_;
}

// SQLite refuses VACUUM inside a transaction, so commit or roll back first.
void ZQSQLite::vacuum() {
    std::lock_guard<std::mutex> hold(lock_);
    if (db_ == nullptr) sqlite::raiseNotOpen();
    runLocked("VACUUM", "VACUUMに失敗しました。");
}

void ZQSQLite::reIndex() {
    std::lock_guard<std::mutex> hold(lock_);
    if (db_ == nullptr) sqlite::raiseNotOpen();
    runLocked("REINDEX", "REINDEXに失敗しました。");
}

// The caller must hold lock_ and have an open handle. The mutex is not recursive, so code under
// the lock calls this helper or rollbackLocked, not the public methods that lock again.
void ZQSQLite::runLocked(const char *sql, const char *failureMessage) {
    int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) sqlite::raiseFailure(failureMessage, result, db_);
}

}  // namespace vq
