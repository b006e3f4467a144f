/*
 * sqlite_errors.h: the exceptions of the SQLite wrapper (private to the database layer).
 */
#ifndef VQ_SQLITE_ERRORS_H
#define VQ_SQLITE_ERRORS_H

#include <string>

struct sqlite3;

namespace vq::sqlite {

/* Code 5 "データベースを開いていない" with empty appendix and description. */
[[noreturn]] void raiseNotOpen();

/* Code 4 with the message, the result code in "%d" as appendix and the description. */
[[noreturn]] void raiseFailure(const char *message, int resultCode, std::string description);

/* Code 4 with the message, the result code and the connection's current error message. */
[[noreturn]] void raiseFailure(const char *message, int resultCode, sqlite3 *db);

}  // namespace vq::sqlite

#endif
