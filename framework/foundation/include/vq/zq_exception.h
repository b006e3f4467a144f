/*
 * vq/zq_exception.h: the framework's exception.
 *
 *   Error codes       kErrorFileCreate ... kErrorParameter
 *   The exception     ZQException, ZQException::raise
 *   Reading it        errorCode, localizedMessage, appendix, localizedDescription, description,
 *                     callStack
 *
 * Operations that meet a broken environment (a file that cannot be created, a database that
 * cannot be opened) raise ZQException; loops and request handlers catch it, log its text with
 * ZQLog::error and carry on. Its text is "[code]message(appendix, description)" and, on the
 * following lines, the call stack at the moment it was made. It is the platform's exception
 * (platform::Exception) named "ZQException" with the reason "reason", so a caller that catches
 * the platform's exception catches it too.
 */
#ifndef VQ_ZQ_EXCEPTION_H
#define VQ_ZQ_EXCEPTION_H

#include <cstdint>
#include <string>

#include "platform/exception.h"
#include "vq/export.h"

namespace vq {

/* The failure classes of the framework. Nothing branches on them: they travel in the text. */
inline constexpr int32_t kErrorFileCreate = 1; /* a file or folder cannot be created or copied */
inline constexpr int32_t kErrorFileMove = 2;   /* a file cannot be moved */
inline constexpr int32_t kErrorFileDelete = 3; /* a file or folder cannot be deleted */
inline constexpr int32_t kErrorDatabase = 4;   /* a database statement failed */
inline constexpr int32_t kErrorDatabaseNotOpen = 5; /* a statement on a connection not open */
inline constexpr int32_t kErrorParameter = 13;      /* a bad parameter or bad device data */

class VQ_API ZQException : public platform::Exception {
public:
    /*
     * ZQException: stores the four values and the call stack of the caller.
     *   errorCode     the failure class (above)
     *   message       the failure in words
     *   appendix      the object of the failure (a path, a number, a value), may be empty
     *   description   the detail, usually the system's or SQLite's own message, may be empty
     */
    ZQException(int32_t errorCode, std::string message, std::string appendix,
                std::string description);

    /*
     * raise: makes the exception and throws it; never returns.
     */
    [[noreturn]] static void raise(int32_t errorCode, std::string message, std::string appendix,
                                   std::string description);

    int32_t errorCode() const noexcept { return errorCode_; }
    const std::string &localizedMessage() const noexcept { return message_; }
    const std::string &appendix() const noexcept { return appendix_; }
    /* detail: the description given when it was made (without code, message or call stack). */
    const std::string &detail() const noexcept { return description_; }

    /* The call stack when the exception was made, one frame a line. */
    const std::string &callStack() const noexcept { return callStack_; }

    /*
     * localizedDescription, description: the composed text "[%d]%@(%@, %@)\n%@" of the code,
     * message, appendix, description and call stack. what() gives the same text.
     */
    const std::string &localizedDescription() const noexcept { return composed_; }
    const std::string &description() const noexcept { return composed_; }
    const char *what() const noexcept override { return composed_.c_str(); }

    /* name() and reason() (platform::Exception) are "ZQException" and "reason". */

private:
    int32_t errorCode_;
    std::string message_;
    std::string appendix_;
    std::string description_;
    std::string callStack_;
    std::string composed_;
};

}  // namespace vq

#endif
