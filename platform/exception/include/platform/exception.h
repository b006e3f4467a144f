/*
 * platform/exception.h: the platform's exception, a name and a reason.
 *
 *   The exception     Exception, name, reason, what
 *
 * Failures that the system reports by the platform's own exception class (a device volume
 * that cannot be listed, a device file of the wrong length) raise this class or one derived
 * from it; the framework's ZQException derives from it too, so a caller that catches the
 * platform's exception catches every one of them. Its destructor is defined out of line, so
 * the type's identity lives in the one library that carries the layer (VQ-3Library) and an
 * exception raised in one library is caught as this class in another.
 */
#ifndef PLATFORM_EXCEPTION_H
#define PLATFORM_EXCEPTION_H

#include <exception>
#include <string>

#include "platform/export.h"

namespace platform {

class VQ_PLATFORM_API Exception : public std::exception {
public:
    /*
     * Exception: an exception with its name (what kind of failure) and its reason (the
     * detail: a path, a length, a message).
     */
    Exception(std::string name, std::string reason);
    ~Exception() override;

    Exception(const Exception &) = default;
    Exception &operator=(const Exception &) = default;

    const std::string &name() const noexcept { return name_; }
    const std::string &reason() const noexcept { return reason_; }

    /* what: "<name>: <reason>" (a derived class may give a text of its own). */
    const char *what() const noexcept override;

private:
    std::string name_;
    std::string reason_;
    std::string text_;
};

}  // namespace platform

#endif
