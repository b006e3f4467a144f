/*
 * sqlite_errors.cpp: the exceptions of the SQLite wrapper.
 *
 *   Raising           raiseNotOpen, raiseFailure
 */
#include "sqlite_errors.h"

#include <sqlite3.h>

#include "vq/zq_exception.h"

namespace vq::sqlite {

void raiseNotOpen() {
    ZQException::raise(kErrorDatabaseNotOpen, "データベースを開いていない", "", "");
}

void raiseFailure(const char *message, int resultCode, std::string description) {
    ZQException::raise(kErrorDatabase, message, std::to_string(resultCode), std::move(description));
}

void raiseFailure(const char *message, int resultCode, sqlite3 *db) {
    // Without a connection only the general text of the result code is available. sqlite3_errmsg
    // speaks of the latest call on db, so raise before using the connection again.
    const char *text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    // Copied at once, since SQLite owns the text.
    raiseFailure(message, resultCode, std::string(text != nullptr ? text : ""));
}

}  // namespace vq::sqlite
