/*
 * zq_sqlite_statements.cpp: statements of a connection.
 *
 *   Building blocks   Statement, createStatement, bindParams, readRows
 *   Running           executeNonQuery, executeReadAll, executeReadOne, executeScaler,
 *                     lastInsertRowId
 *   Helpers           bindValue, columnValue
 *
 * A Statement holds the connection's lock from its preparation until it is released, so a
 * failure on any path (an exception included) releases the statement and frees the lock.
 */
#include <sqlite3.h>

#include "record_values.h"
#include "sqlite_errors.h"
#include "vq/zq_sqlite.h"

namespace vq {
namespace {

constexpr const char *kReadFailed = "SQLの実行に失敗";

// The tests run in a fixed order, and the first accessor that returns a pointer decides the
// storage class. A boolean is bound as the integer 1 or 0, so it reads back through columnValue as
// an integer. A value that is none of the five tested types becomes SQL NULL.
void bindValue(sqlite3_stmt *statement, int position, const plist::Value &value) {
    if (const std::string *text = value.string()) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the parameter list need not outlive
        // the binding. The explicit length keeps text that holds a NUL byte whole.
        sqlite3_bind_text64(statement, position, text->data(), text->size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
    } else if (const plist::Data *data = value.data()) {
        // An empty blob is a zero-length BLOB, not NULL.
        const void *bytes = data->empty() ? static_cast<const void *>("") : data->data();
        sqlite3_bind_blob64(statement, position, bytes, data->size(), SQLITE_TRANSIENT);
    } else if (const int64_t *integer = value.integer()) {
        sqlite3_bind_int64(statement, position, *integer);
    } else if (const bool *flag = value.boolean()) {
        sqlite3_bind_int64(statement, position, *flag ? 1 : 0);
    } else if (const double *real = value.real()) {
        // A real is bound as the 64-bit integer that cutReal gives, so parameters do not go in as
        // SQLITE_FLOAT; only columns read back can be reals.
        sqlite3_bind_int64(statement, position, records::cutReal(*real));
    } else {
        sqlite3_bind_null(statement, position);
    }
}

// The value of one column of the current row, by its storage class.
plist::Value columnValue(sqlite3 *db, sqlite3_stmt *statement, int column) {
    // The type has to be asked before the column is fetched, because SQLite leaves it undefined
    // once a fetch has converted the value. Each case then uses the accessor of the same class, so
    // no conversion takes place.
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return plist::Value(static_cast<int64_t>(sqlite3_column_int64(statement, column)));
        case SQLITE_FLOAT:
            return plist::Value(sqlite3_column_double(statement, column));
        case SQLITE_NULL:
            return plist::Value(plist::Null{});
        case SQLITE_BLOB: {
            const auto *bytes =
                static_cast<const uint8_t *>(sqlite3_column_blob(statement, column));
            // The size is asked after the pointer, the order SQLite advises, so that it describes
            // the buffer just returned.
            int size = sqlite3_column_bytes(statement, column);
            // SQLite returns a null pointer for a zero-length blob as well as for a failed
            // allocation. The error code separates the two: out of memory raises, and a blob of
            // length 0 becomes empty Data.
            if (bytes == nullptr && sqlite3_errcode(db) == SQLITE_NOMEM) {
                sqlite::raiseFailure(kReadFailed, SQLITE_NOMEM, db);
            }
            return plist::Value(bytes == nullptr ? plist::Data()
                                                 : plist::Data(bytes, bytes + size));
        }
        // What remains is text. Even an empty text has a non-null pointer here, so null can only
        // mean that memory ran out. The byte count, not a terminator, sets the length of the
        // string.
        default: {
            const auto *text =
                reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
            if (text == nullptr) sqlite::raiseFailure(kReadFailed, SQLITE_NOMEM, db);
            return plist::Value(std::string(text, sqlite3_column_bytes(statement, column)));
        }
    }
}

}  // namespace

ZQSQLite::Statement::Statement(std::unique_lock<std::mutex> hold, sqlite3 *db,
                               sqlite3_stmt *statement)
    : hold_(std::move(hold)), db_(db), statement_(statement) {}

// Moving hands over both the lock and the handle. The source keeps a null handle, which
// sqlite3_finalize ignores, so the statement is finalized once.
ZQSQLite::Statement::Statement(Statement &&other) noexcept
    : hold_(std::move(other.hold_)), db_(other.db_), statement_(other.statement_) {
    other.statement_ = nullptr;
}

// The destructor body runs before the members are destroyed, so the statement is finalized while
// hold_ still has the lock.
ZQSQLite::Statement::~Statement() {
    sqlite3_finalize(statement_);
}

// Takes the lock before looking at db_, so the connection cannot be swapped between the check and
// the prepare by code that uses the same lock. The lock is a plain std::mutex: a thread that still
// holds a Statement must release it before it creates another on this connection.
ZQSQLite::Statement ZQSQLite::createStatement(const std::string &sql) {
    std::unique_lock<std::mutex> hold(lock_);
    if (db_ == nullptr) sqlite::raiseNotOpen();
    sqlite3_stmt *statement = nullptr;
    // The tail pointer is not asked for, so only the first statement of the text is compiled; a
    // second one after a semicolon does not run.
    int result = sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
    if (result != SQLITE_OK) {
        sqlite::raiseFailure("SQLステートメントの作成に失敗", result, db_);
    }
    // Text with only blanks or comments prepares with SQLITE_OK but gives no handle, so it needs
    // its own check.
    if (statement == nullptr) {
        sqlite::raiseFailure("SQLステートメントの作成に失敗", SQLITE_MISUSE,
                             "the text holds no statement");
    }
    return Statement(std::move(hold), db_, statement);
}

// SQLite counts positions from 1, so params[0] goes to position 1. The shorter side ends the loop:
// with 3 placeholders and 2 values the third stays NULL, and with 2 placeholders a third value is
// ignored.
void ZQSQLite::bindParams(Statement &statement, const SQLiteParams &params) {
    int count = sqlite3_bind_parameter_count(statement.statement_);
    for (size_t i = 0; i < params.size() && i < static_cast<size_t>(count); ++i) {
        bindValue(statement.statement_, static_cast<int>(i + 1), params[i]);
    }
}

// Steps until the rows end or the limit is reached. The limit is tested after the step, so with a
// limit of 1 and two matching rows the second row is stepped onto but not read.
std::vector<SQLiteRow> ZQSQLite::readRows(Statement &statement, int64_t limit) {
    std::vector<SQLiteRow> rows;
    sqlite3_stmt *handle = statement.statement_;
    for (;;) {
        int result = sqlite3_step(handle);
        if (result == SQLITE_DONE || result == SQLITE_OK) return rows;
        if (result != SQLITE_ROW) sqlite::raiseFailure(kReadFailed, result, statement.db_);
        if (static_cast<int64_t>(rows.size()) >= limit) return rows;
        SQLiteRow row;
        int columns = sqlite3_column_count(handle);
        for (int column = 0; column < columns; ++column) {
            const char *name = sqlite3_column_name(handle, column);
            if (name == nullptr) sqlite::raiseFailure(kReadFailed, SQLITE_NOMEM, statement.db_);
            // Rows are keyed by column name, so when two columns share a name the later one wins.
            // Joined queries need aliases to keep both.
            row.insert_or_assign(std::string(name), columnValue(statement.db_, handle, column));
        }
        rows.push_back(std::move(row));
    }
}

// Steps the statement once. A row as the first result counts as success and is dropped.
void ZQSQLite::executeNonQuery(const std::string &sql, const SQLiteParams &params) {
    Statement statement = createStatement(sql);
    bindParams(statement, params);
    int result = sqlite3_step(statement.statement_);
    if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE) {
        sqlite::raiseFailure("SQLの実行に失敗しました。", result, statement.db_);
    }
}

std::vector<SQLiteRow> ZQSQLite::executeReadAll(const std::string &sql,
                                                const SQLiteParams &params) {
    Statement statement = createStatement(sql);
    bindParams(statement, params);
    return readRows(statement, kSQLiteReadAllLimit);
}

std::optional<SQLiteRow> ZQSQLite::executeReadOne(const std::string &sql,
                                                  const SQLiteParams &params) {
    Statement statement = createStatement(sql);
    bindParams(statement, params);
    // A limit of 1 stops the reading after one row, whatever the query itself would return.
    std::vector<SQLiteRow> rows = readRows(statement, 1);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

// Tells two empty outcomes apart: no row gives nullopt, while a row whose first column is NULL
// gives a Value holding Null. An aggregate such as max() over no rows is the second case.
std::optional<plist::Value> ZQSQLite::executeScaler(const std::string &sql,
                                                    const SQLiteParams &params) {
    Statement statement = createStatement(sql);
    bindParams(statement, params);
    int result = sqlite3_step(statement.statement_);
    if (result == SQLITE_DONE || result == SQLITE_OK) return std::nullopt;
    if (result != SQLITE_ROW) sqlite::raiseFailure(kReadFailed, result, statement.db_);
    if (sqlite3_column_count(statement.statement_) == 0) return std::nullopt;
    // columnValue copies the data out, so the result stays valid after the statement is finalized
    // on return.
    return columnValue(statement.db_, statement.statement_, 0);
}

// SQLite keeps this number per connection, so read it before another insert runs on the same
// connection. The lock is not held between that insert and this query.
int64_t ZQSQLite::lastInsertRowId() {
    return records::scalarInteger(executeScaler("select last_insert_rowid();"));
}

}  // namespace vq
