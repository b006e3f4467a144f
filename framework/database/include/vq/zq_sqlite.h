/*
 * vq/zq_sqlite.h: one connection to an SQLite database file.
 *
 *   The connection    ZQSQLite, databasePath, isOpened, open, openReadOnly, close, attach,
 *                     isSchemaName
 *   Transactions      begin, beginEx, commit, rollback, transaction, inTransaction
 *   Statements        executeNonQuery, executeReadAll, executeReadOne, executeScaler,
 *                     lastInsertRowId
 *   Building blocks   Statement, createStatement, bindParams, readRows
 *   Maintenance       vacuum, reIndex
 *
 * Every database of the framework is reached through a ZQSQLite: its owner opens it and hands
 * it (shared) to the table access objects, which run single statements through it. A
 * statement is SQL text with "?" placeholders and an array of parameter values bound by
 * position; values are never pasted into the text. A row comes back as a dictionary keyed by
 * result column name:
 *
 *   storage class   value                      parameter value   bound as
 *   INTEGER         plist integer (64-bit)     text              TEXT (its UTF-8 bytes)
 *   FLOAT           plist real (double)        data              BLOB
 *   TEXT            plist text                 integer, boolean  INTEGER
 *   BLOB            plist data                 real              INTEGER, cut towards zero
 *   NULL            plist::Null                anything else     NULL
 *
 * Failures raise ZQException: code 5 "データベースを開いていない" for a statement on a
 * connection that is not open, code 4 for every SQLite failure, with SQLite's result code as
 * appendix and its message as description. Transactions nest by a counter: only the outermost
 * begin starts one and only the matching commit commits; rollback undoes the outermost
 * transaction at once. A failed commit is rolled back, so no transaction is left open.
 *
 * Each connection has a lock held while a statement is prepared, bound, stepped, read and
 * released (and around the other operations on the handle), so threads may share one
 * connection for single statements. The transaction counter is shared by every user of the
 * connection: a transaction is one thread's affair.
 */
#ifndef VQ_ZQ_SQLITE_H
#define VQ_ZQ_SQLITE_H

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/plist.h"
#include "vq/export.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vq {

/* A result row: result column name to value. */
using SQLiteRow = plist::Dict;

/* The parameter values of a statement, bound to placeholders 1, 2, ... */
using SQLiteParams = plist::Array;

/* The most rows executeReadAll gives back. */
inline constexpr int64_t kSQLiteReadAllLimit = 99999999;

class VQ_API ZQSQLite {
public:
    /*
     * Statement: a prepared statement of one connection. It holds the connection's lock from
     * createStatement until it is destroyed, which also releases (finalizes) it.
     */
    class VQ_API Statement {
    public:
        Statement(Statement &&other) noexcept;
        Statement &operator=(Statement &&) = delete;
        Statement(const Statement &) = delete;
        ~Statement();

    private:
        friend class ZQSQLite;
        Statement(std::unique_lock<std::mutex> hold, sqlite3 *db, sqlite3_stmt *statement);
        std::unique_lock<std::mutex> hold_;
        sqlite3 *db_;
        sqlite3_stmt *statement_;
    };

    /*
     * ZQSQLite: a connection to the database file at the path, not yet open; touches no file.
     */
    explicit ZQSQLite(std::string databasePath);

    /* Closes the connection when it is still open (rolling back an open transaction). */
    ~ZQSQLite();

    ZQSQLite(const ZQSQLite &) = delete;
    ZQSQLite &operator=(const ZQSQLite &) = delete;

    /* databasePath: the path given at creation. */
    const std::string &databasePath() const noexcept { return databasePath_; }

    /* isOpened: a handle is held. */
    bool isOpened() const;

    /*
     * open: opens the file, creating an empty database when it is missing, and sets
     * "PRAGMA cache_size = 10000;" and "PRAGMA synchronous = NORMAL;".
     *   (1) Nothing when already open.
     *   (2) A file that cannot be opened raises code 4 "データベースが開けません。" and
     *       leaves the connection closed.
     *   (3) A failed pragma raises code 4 ("キャッシュサイズ設定に失敗しました。",
     *       "同期モード設定に失敗しました。") and leaves the connection open.
     */
    void open();

    /*
     * openReadOnly: opens an existing file for reading only, as open does otherwise: nothing is
     * ever written to the file (no statement can change it) and a missing file is not created.
     *   (1) Nothing when already open.
     *   (2) A file that is missing or cannot be opened raises code 4 "データベースが開けません。"
     *       and leaves the connection closed; a failed pragma raises as for open.
     */
    void openReadOnly();

    /*
     * close: rolls back an open transaction, then closes the handle; nothing when not open.
     *   (1) A failing rollback raises and leaves the connection open.
     *   (2) A failing close is logged ("データベースのクローズに失敗"), not raised; the
     *       handle is dropped in every case.
     */
    void close();

    /*
     * attach: attaches the database file at the path under the schema name
     * ("ATTACH DATABASE ? AS ?", both bound).
     *   (1) The name must match [A-Za-z_][A-Za-z0-9_]*; any other raises code 13
     *       "データベースの連結に失敗しました。" with the name as appendix.
     *   (2) A failing attach (a schema name already in use, too many attached files) raises
     *       code 4 "データベースの連結に失敗しました。".
     */
    void attach(const std::string &path, const std::string &name);

    /* isSchemaName: the name is a plain identifier, [A-Za-z_][A-Za-z0-9_]*, which may stand in
     * SQL text as a schema name. */
    static bool isSchemaName(const std::string &name);

    /* lastInsertRowId: the row id of the last insert on this connection (full 64 bits). */
    int64_t lastInsertRowId();

    /*
     * begin, beginEx: at counter 0 run "BEGIN DEFERRED" (beginEx "BEGIN EXCLUSIVE"); then
     * count one more.
     *   (1) Inside an open transaction they only count (beginEx does not make an open deferred
     *       transaction exclusive).
     *   (2) A failing BEGIN raises code 4 "トランザクションの開始に失敗しました。" and leaves
     *       the counter at 0; a connection not open raises code 5.
     */
    void begin();
    void beginEx();

    /*
     * commit: counts one less; the commit that brings the counter to 0 runs "COMMIT".
     *   (1) At counter 0 nothing runs and nothing is raised.
     *   (2) A failing COMMIT is followed by "ROLLBACK" and raises code 4
     *       "トランザクションのコミットに失敗しました。"; the counter is 0 and no transaction
     *       is left open.
     */
    void commit();

    /*
     * rollback: at counter 0 nothing runs. Otherwise the counter becomes 0 and "ROLLBACK"
     * undoes the whole outermost transaction, whatever the depth.
     *   (1) When SQLite has already ended the transaction (after some errors it rolls back by
     *       itself), nothing runs. A failing ROLLBACK raises code 4
     *       "トランザクションのロールバックに失敗しました。".
     */
    void rollback();

    /* transaction: the nesting counter; 0 when no transaction is open through this object. */
    int64_t transaction() const;

    /*
     * inTransaction: runs the work between begin and commit and gives back its result.
     *   (1) When the work or the commit raises, the transaction is rolled back and the
     *       exception leaves unchanged (a failure of that rollback is not raised over it).
     *   (2) Inside a caller's transaction it only nests: the caller's commit decides.
     */
    template <typename Work>
    auto inTransaction(Work &&work) {
        begin();
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                commit();
            } else {
                auto result = work();
                commit();
                return result;
            }
        } catch (...) {
            rollbackQuietly();
            throw;
        }
    }

    /* vacuum, reIndex: run "VACUUM" and "REINDEX"; failures raise code 4
     * ("VACUUMに失敗しました。", "REINDEXに失敗しました。"). */
    void vacuum();
    void reIndex();

    /*
     * executeNonQuery: runs the first statement of the text for its effect.
     *   (1) The statement steps once: a query runs its first step only, and only the first
     *       statement of a text holding several runs.
     *   (2) Code 5 when not open; code 4 "SQLステートメントの作成に失敗" when the text does not
     *       prepare (or holds no statement); code 4 "SQLの実行に失敗しました。" when the step
     *       fails (for instance a primary-key conflict).
     */
    void executeNonQuery(const std::string &sql, const SQLiteParams &params = {});

    /*
     * executeReadAll: every row of the first statement of the text (at most
     * kSQLiteReadAllLimit). A failing step raises code 4 "SQLの実行に失敗".
     */
    std::vector<SQLiteRow> executeReadAll(const std::string &sql, const SQLiteParams &params = {});

    /* executeReadOne: the first row, or nothing when there is none. */
    std::optional<SQLiteRow> executeReadOne(const std::string &sql,
                                            const SQLiteParams &params = {});

    /*
     * executeScaler: the value of the first row's first result column, or nothing when there
     * is no row.
     */
    std::optional<plist::Value> executeScaler(const std::string &sql,
                                              const SQLiteParams &params = {});

    /*
     * createStatement: prepares the first statement of the text and takes the connection's
     * lock until the statement is destroyed. Code 5 when not open; code 4
     * "SQLステートメントの作成に失敗" when the text does not prepare or holds no statement.
     */
    Statement createStatement(const std::string &sql);

    /* bindParams: binds the values to placeholders 1, 2, ... as in the table above; values
     * beyond the statement's placeholders are ignored. */
    static void bindParams(Statement &statement, const SQLiteParams &params);

    /*
     * readRows: steps the statement and collects at most limit rows.
     *   (1) A failing step raises code 4 "SQLの実行に失敗".
     */
    static std::vector<SQLiteRow> readRows(Statement &statement, int64_t limit);

private:
    void openWith(int flags);
    void runLocked(const char *sql, const char *failureMessage);
    void beginWith(const char *sql);
    void rollbackLocked();
    void rollbackQuietly() noexcept;

    const std::string databasePath_;
    mutable std::mutex lock_;
    sqlite3 *db_ = nullptr;
    int64_t transaction_ = 0;
};

}  // namespace vq

#endif
